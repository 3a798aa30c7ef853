// A strict JSON reader (RFC 8259) for the tests and the fuzz target: it
// takes exactly the grammar and nothing more. No comment, no trailing comma,
// no leading zero or lone point in a number, no NaN, no control character or
// bad escape in a string, no lone surrogate, no byte that is not UTF-8, no
// key twice in one object, one value and white space alone around it.
// Numbers keep their text, so that a test can see how a figure was written.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morva::report::testing {

// Appends the UTF-8 form of the code point `code`.
inline void appendUtf8(std::string& out, unsigned code) {
  // The code picks the shortest form that holds the value: U+00E9 gives C3 A9, U+20AC gives E2 82
  // AC and U+1F600 gives F0 9F 98 80. It does not check for surrogates or values above 10FFFF;
  // string() sorts those out before it calls.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The kind tells which fields count. In an object, names[k] belongs to items[k], so the two lists
// must keep the same length; in an array names stays empty.
struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::string text;                // a string's decoded UTF-8, or a number as written
  std::vector<JsonValue> items;    // an array's items; an object's member values
  std::vector<std::string> names;  // an object's member names, in their order

  bool isNull() const { return kind == Kind::Null; }
  // Gives 0 for a value without text, such as null or an array, so a caller that must tell these
  // apart checks the kind as well.
  double number() const { return std::strtod(text.c_str(), nullptr); }
  // The member of that name; a null value when there is none.
  const JsonValue& operator[](std::string_view name) const {
    // One shared null that outlives the call, so a chain like doc["a"]["b"] is valid even when "a"
    // is absent. Other results point into this value and live only as long as it does.
    static const JsonValue missing;
    for (size_t k = 0; k < names.size(); ++k)
      if (names[k] == name) return items[k];
    return missing;
  }
  bool has(std::string_view name) const {
    for (const std::string& n : names)
      if (n == name) return true;
    return false;
  }
  const std::vector<std::string>& keys() const { return names; }
};

// A recursive descent over one cursor, at_. Each grammar method starts on the first byte of its
// element and returns true with at_ just past it, or false with error_ set; callers pass the false
// straight up.
class JsonReader {
 public:
  // Reads `text` as one JSON document; on a fault `error` says what and
  // where, and the value is null.
  static JsonValue read(std::string_view text, std::string& error) {
    JsonReader reader(text);
    JsonValue value;
    error.clear();
    // The last condition is reached only after a good value, so its fail reports left-over text
    // and nothing else.
    if (reader.space() && reader.value(value, 0) && reader.space() && reader.at_ < text.size())
      reader.fail("text after the document");
    if (!reader.error_.empty()) {
      error = reader.error_;
      // What was read before the fault is dropped, so no caller sees half a document.
      return {};
    }
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool fail(const std::string& what) {
    // Only the first fault is kept, with the place where it was met: [1,] gives "a value expected
    // at byte 3".
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
    return false;
  }
  bool atEnd() const { return at_ >= text_.size(); }
  // The zero given at the end matches nothing in the grammar, so most methods need no end check of
  // their own. string() does check, to tell an open string from a zero byte.
  char peek() const { return atEnd() ? '\0' : text_[at_]; }

  // The result tells whether a fault has been met so far, not whether any white space was found.
  bool space() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
    return error_.empty();
  }

  bool literal(std::string_view word) {
    // A word cut short, such as tru, does not match. Letters after a full word are left to the
    // caller, which expects a separator or the end.
    if (text_.substr(at_, word.size()) != word) return fail("a bad literal");
    at_ += word.size();
    return true;
  }

  bool value(JsonValue& v, int depth) {
    // Bounds the recursion, so that a long run of opening brackets can not exhaust the stack. The
    // outermost value has depth 0, so depth 64 still passes.
    if (depth > 64) return fail("nested too deep");
    switch (peek()) {
      case '{': return object(v, depth);
      case '[': return array(v, depth);
      case '"': v.kind = JsonValue::Kind::String; return string(v.text);
      case 't': v.kind = JsonValue::Kind::Boolean, v.boolean = true; return literal("true");
      case 'f': v.kind = JsonValue::Kind::Boolean; return literal("false");
      case 'n': v.kind = JsonValue::Kind::Null; return literal("null");
      // Everything else is tried as a number, so NaN, +1, .5 and an empty text all end in "a value
      // expected".
      default: v.kind = JsonValue::Kind::Number; return number(v.text);
    }
  }

  bool object(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::Object;
    ++at_;
    space();
    if (peek() == '}') return ++at_, true;
    for (;;) {
      std::string name;
      // Reached again after each comma, so a trailing comma fails here on the closing brace.
      if (peek() != '"') return fail("a key expected");
      if (!string(name)) return false;
      if (v.has(name)) return fail("the key \"" + name + "\" twice");
      space();
      if (peek() != ':') return fail("':' expected");
      ++at_;
      space();
      JsonValue member;
      if (!value(member, depth + 1)) return false;
      // Name and value are added together, only once the value is complete, which keeps the two
      // lists in step.
      v.names.push_back(std::move(name));
      v.items.push_back(std::move(member));
      space();
      if (peek() == '}') return ++at_, true;
      if (peek() != ',') return fail("',' or '}' expected");
      ++at_;
      space();
    }
  }

  bool array(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::Array;
    ++at_;
    space();
    if (peek() == ']') return ++at_, true;
    for (;;) {
      JsonValue item;
      // After a comma a value must follow; the closing bracket of [1,] is not one.
      if (!value(item, depth + 1)) return false;
      v.items.push_back(std::move(item));
      space();
      if (peek() == ']') return ++at_, true;
      if (peek() != ',') return fail("',' or ']' expected");
      ++at_;
      space();
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number(std::string& out) {
    const size_t start = at_;
    if (peek() == '-') ++at_;
    // A leading 0 ends the whole part. In 01 the 1 is left unread and the caller refuses it.
    if (peek() == '0') {
      ++at_;
    } else if (digit(peek())) {
      while (digit(peek())) ++at_;
    } else {
      return fail("a value expected");
    }
    if (peek() == '.') {
      ++at_;
      if (!digit(peek())) return fail("a digit after the point expected");
      while (digit(peek())) ++at_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!digit(peek())) return fail("a digit of the exponent expected");
      while (digit(peek())) ++at_;
    }
    // The text is kept as it was written, so 0.50 and 0.5 stay different for a test.
    out.assign(text_.substr(start, at_ - start));
    return true;
  }

  bool hex4(unsigned& code) {
    code = 0;
    for (int k = 0; k < 4; ++k, ++at_) {
      const char c = peek();
      const unsigned d = digit(c)                 ? unsigned(c - '0')
                         : (c >= 'a' && c <= 'f') ? unsigned(c - 'a' + 10)
                         : (c >= 'A' && c <= 'F') ? unsigned(c - 'A' + 10)
                                                  : 16;
      // The cursor still stands on the offending character, or at the end of a text cut short, so
      // the message names that byte.
      if (d == 16) return fail("a bad \\u escape");
      code = code * 16 + d;
    }
    return true;
  }

  // One UTF-8 sequence as it stands, checked.
  bool utf8(std::string& out) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text_[k]); };
    const unsigned char lead = byte(at_);
    size_t length = 0;
    unsigned code = 0, min = 0;
    // The lead bytes C0 and C1 could only begin overlong forms and F5 and above only values past
    // 10FFFF; 80 to BF never begin a sequence. All of them fall through to the fault.
    if (lead >= 0xC2 && lead <= 0xDF)
      length = 2, code = lead & 0x1F, min = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3, code = lead & 0x0F, min = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4, code = lead & 0x07, min = 0x10000;
    else
      return fail("a byte that is not UTF-8");
    // Must come before the loop, which reads the following bytes without a check of its own.
    if (at_ + length > text_.size()) return fail("UTF-8 cut short");
    for (size_t k = 1; k < length; ++k) {
      if ((byte(at_ + k) & 0xC0) != 0x80) return fail("a byte that is not UTF-8");
      code = (code << 6) | (byte(at_ + k) & 0x3F);
    }
    // The lead byte alone does not settle it: E0 80 AF decodes to 2F, below the minimum 800, and
    // ED A0 80 to the surrogate D800. at_ has not moved, so the fault points to the lead byte.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return fail("not UTF-8");
    out.append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  // Reads keys and string values alike and appends to out, so the caller hands in an empty string.
  bool string(std::string& out) {
    ++at_;  // the opening quote
    for (;;) {
      if (atEnd()) return fail("a string not closed");
      const unsigned char c = static_cast<unsigned char>(peek());
      if (c == '"') return ++at_, true;
      if (c < 0x20) return fail("a control character in a string");
      if (c >= 0x80) {
        if (!utf8(out)) return false;
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        ++at_;
        continue;
      }
      ++at_;
      const char e = peek();
      // Steps past the escape letter first, since hex4 expects the cursor on the first digit; the
      // default case steps back so that the fault names the letter.
      ++at_;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!hex4(code)) return false;
          if (code >= 0xDC00 && code <= 0xDFFF) return fail("a lone low surrogate");
          if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (text_.substr(at_, 2) != "\\u") return fail("a lone high surrogate");
            at_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("a lone high surrogate");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default: --at_; return fail("a bad escape");
      }
    }
  }

  // Only a view: the caller's text must live until read returns. The values hold copies.
  std::string_view text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace morva::report::testing
