// The one way the exports write JSON (RFC 8259): keys and strings go in
// escaped, always; numbers in the forms below, never in exponent form, and a
// figure that is not finite as null. The document is valid UTF-8: bytes of a
// text that are not UTF-8 become U+FFFD.
//
// Objects and arrays are written one member a line, indented by two spaces,
// or on one line (Layout::OneLine), as for a row of a table; everything
// inside a one-line container stays on its line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morva::report {

// `text` as a JSON string with its quotes: " and \ escaped, every control
// character (U+0000 to U+001F, U+007F) as \u00XX, U+2028 and U+2029 as
// \u2028 and \u2029 (JavaScript reads them as line ends), other UTF-8 as it
// stands, each byte that is not UTF-8 as \ufffd.
std::string jsonString(std::string_view text);

class JsonWriter {
 public:
  enum class Layout { Lines, OneLine };

  // Appends to `out`.
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& beginObject(Layout layout = Layout::Lines);
  JsonWriter& endObject();
  JsonWriter& beginArray(Layout layout = Layout::Lines);
  JsonWriter& endArray();
  // The key of the object's next member; its value follows.
  JsonWriter& key(std::string_view name);

  JsonWriter& string(std::string_view text);
  JsonWriter& integer(std::int64_t value);
  JsonWriter& unsignedInteger(std::uint64_t value);
  // Dollars and cents: two decimals, rounded half away from zero (7515.23).
  JsonWriter& money(double value);
  // A single in the shortest decimal form that reads back to it (7, 12.5).
  JsonWriter& single(float value);
  // A double in the shortest decimal form that reads back to it (0.4023).
  JsonWriter& fraction(double value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();

 private:
  struct Open {
    char close;  // '}' or ']'
    bool oneLine;
    int members = 0;
  };
  void beforeValue();
  void newLine();
  JsonWriter& begin(char open, char close, Layout layout);
  JsonWriter& end();
  std::string& out_;
  std::vector<Open> open_;
  bool afterKey_ = false;
};

}  // namespace morva::report
