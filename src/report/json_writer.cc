/*
 * Turns a sequence of calls into JSON text that is appended to one output string, with commas,
 * line breaks and indentation put in on the way. Each value method first calls beforeValue, which
 * works from two pieces of state: the stack of open containers and a flag set by key. The caller
 * has to give each key one value and each begin its end.
 */
#include "report/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "report/report_text.h"

namespace morva::report {

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = utf8Length(text, i);
    if (length == 0) {
      out += "\\ufffd";
      // Moving on by one byte, not by a presumed length, keeps a valid character that follows a
      // broken one.
      ++i;
      continue;
    }
    if (length > 1) {
      const std::string_view sequence = text.substr(i, length);
      if (sequence == "\xE2\x80\xA8")
        out += "\\u2028";
      else if (sequence == "\xE2\x80\xA9")
        out += "\\u2029";
      else
        out.append(sequence);
      i += length;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      // Six characters and the closing zero fit into the eight; c is at most 7F here.
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  out += '"';
  return out;
}

void JsonWriter::newLine() {
  out_ += '\n';
  // Two spaces for each open container, so end has to pop before it calls this.
  out_.append(2 * open_.size(), ' ');
}

// The separator before a member of the innermost container: a comma after
// the first, then a new line or a space.
void JsonWriter::beforeValue() {
  // key has already written the separator and counted the member, so a key and its value count as
  // one.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (open_.empty()) return;
  Open& in = open_.back();
  if (in.members++ > 0) out_ += ',';
  if (!in.oneLine)
    newLine();
  else if (in.members > 1)
    out_ += ' ';
}

JsonWriter& JsonWriter::begin(char open, char close, Layout layout) {
  beforeValue();
  // Whatever stands inside a one-line container stays on that line, whichever layout it asks for.
  const bool inLine = !open_.empty() && open_.back().oneLine;
  out_ += open;
  open_.push_back({close, inLine || layout == Layout::OneLine});
  return *this;
}

JsonWriter& JsonWriter::end() {
  // Needs an open container. The bracket comes from the stack, so endObject and endArray both
  // close the innermost one.
  const Open closing = open_.back();
  open_.pop_back();
  if (!closing.oneLine && closing.members > 0) newLine();
  out_ += closing.close;
  return *this;
}

JsonWriter& JsonWriter::beginObject(Layout layout) { return begin('{', '}', layout); }
JsonWriter& JsonWriter::endObject() { return end(); }
JsonWriter& JsonWriter::beginArray(Layout layout) { return begin('[', ']', layout); }
JsonWriter& JsonWriter::endArray() { return end(); }

JsonWriter& JsonWriter::key(std::string_view name) {
  beforeValue();
  out_ += jsonString(name);
  out_ += ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  beforeValue();
  out_ += jsonString(text);
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
  beforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::unsignedInteger(std::uint64_t value) {
  beforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::money(double value) {
  beforeValue();
  const std::string text = plainCents(value);
  out_ += text.empty() ? "null" : text;
  return *this;
}

JsonWriter& JsonWriter::single(float value) {
  beforeValue();
  const std::string text = exactNumber(value);
  out_ += text.empty() ? "null" : text;
  return *this;
}

JsonWriter& JsonWriter::fraction(double value) {
  beforeValue();
  // to_chars would write nan or inf here, which JSON does not have.
  if (!std::isfinite(value)) {
    out_ += "null";
    return *this;
  }
  char buffer[512];
  // Without a precision this gives the fewest digits that read back as the same double, in any
  // locale. The smallest double takes 324 decimals in fixed form, so 512 bytes are enough.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  out_.append(buffer, result.ptr);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  beforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  out_ += "null";
  return *this;
}

}  // namespace morva::report
