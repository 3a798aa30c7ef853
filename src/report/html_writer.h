// The one way the report writes HTML and SVG: text goes in escaped, and so
// does every attribute value; markup goes in as it stands only through
// markup(), which takes the report's own literal markup and nothing made
// from the data.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace morva::report {

// An attribute of an element; its value is text and is escaped.
struct Attribute {
  std::string_view name;
  std::string_view value;
};

class HtmlWriter {
 public:
  // Appends to `out`.
  explicit HtmlWriter(std::string& out) : out_(out) {}

  // Text, escaped (& < > " ' as references, control bytes as "?", bytes that
  // are not UTF-8 as U+FFFD).
  HtmlWriter& text(std::string_view text);
  // The report's own markup, as it stands: a literal, never data.
  HtmlWriter& markup(std::string_view literal);

  // <tag name="value" ...>; close() ends the innermost element opened.
  HtmlWriter& open(std::string_view tag, std::initializer_list<Attribute> attributes = {});
  HtmlWriter& close();
  // open, text, close.
  HtmlWriter& element(std::string_view tag, std::initializer_list<Attribute> attributes, std::string_view text);
  HtmlWriter& element(std::string_view tag, std::string_view text) { return element(tag, {}, text); }
  // An element that has no content: <tag .../> in SVG, <tag ...> for HTML's
  // void elements (br, meta).
  HtmlWriter& shape(std::string_view tag, std::initializer_list<Attribute> attributes);
  HtmlWriter& voidElement(std::string_view tag, std::initializer_list<Attribute> attributes = {});

  // The elements open now, innermost last.
  const std::vector<std::string>& openElements() const { return open_; }

 private:
  void startTag(std::string_view tag, std::initializer_list<Attribute> attributes);
  std::string& out_;
  std::vector<std::string> open_;
};

}  // namespace morva::report
