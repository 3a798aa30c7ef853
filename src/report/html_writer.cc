/*
 * Appends markup piece by piece to the caller's string, with a stack of open tag names from which
 * close() takes the end tag. Tag and attribute names are written as they stand; text and attribute
 * values pass through htmlEscape.
 */
#include "report/html_writer.h"

#include "report/report_text.h"

namespace morva::report {

HtmlWriter& HtmlWriter::text(std::string_view text) {
  out_ += htmlEscape(text);
  return *this;
}

HtmlWriter& HtmlWriter::markup(std::string_view literal) {
  out_ += literal;
  return *this;
}

void HtmlWriter::startTag(std::string_view tag, std::initializer_list<Attribute> attributes) {
  out_ += '<';
  out_ += tag;
  for (const Attribute& a : attributes) {
    out_ += ' ';
    out_ += a.name;
    out_ += "=\"";
    out_ += htmlEscape(a.value);
    out_ += '"';
  }
}

HtmlWriter& HtmlWriter::open(std::string_view tag, std::initializer_list<Attribute> attributes) {
  startTag(tag, attributes);
  out_ += '>';
  open_.emplace_back(tag);
  return *this;
}

HtmlWriter& HtmlWriter::close() {
  // With nothing open, a close() writes nothing.
  if (open_.empty()) return *this;
  out_ += "</";
  out_ += open_.back();
  out_ += '>';
  open_.pop_back();
  return *this;
}

HtmlWriter& HtmlWriter::element(std::string_view tag, std::initializer_list<Attribute> attributes,
                                std::string_view text) {
  open(tag, attributes);
  // this-> is needed because the parameter text hides the method of the same name.
  this->text(text);
  return close();
}

HtmlWriter& HtmlWriter::shape(std::string_view tag, std::initializer_list<Attribute> attributes) {
  // Not put on the stack, as in voidElement: a close() after it would end the element around it.
  startTag(tag, attributes);
  out_ += "/>";
  return *this;
}

HtmlWriter& HtmlWriter::voidElement(std::string_view tag, std::initializer_list<Attribute> attributes) {
  startTag(tag, attributes);
  out_ += '>';
  return *this;
}

}  // namespace morva::report
