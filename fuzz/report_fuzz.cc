// Damaged data files and hostile names into the plan report, the CSV export
// and the JSON export.
//
// The input is laid out as for the data files target: a scene byte, then
// bytes 1-2 and 3-4 (low byte first) the lengths of "EDD1.DAT" and
// "EDW(N).DAT", 0xFFFF for a file that is not there; "EDX(N).DAT" is the
// rest. Bits 0-1 of the scene byte pick the report's date (see kDates); bit 2
// makes the whole "EDW(N).DAT" the report's source text, so that any bytes at
// any length reach the heading.
//
// The data is loaded as the report's option loads it, then written as the
// HTML report and as the CSV export. Checked, besides no crash or sanitizer
// report:
//  - the HTML is well formed: valid UTF-8, no control byte but LF and tab,
//    every element closed in order (the void elements and the self-closing
//    tags of the SVG excepted), no element that the HTML parser would close
//    or move by itself (a block inside an open p, a cell outside a row, HTML
//    inside the SVG), attributes in double quotes, each once; no script but
//    the what-if's own (one inline script with no attribute, which fetches
//    and imports nothing, and each person's paths as plain text of digits,
//    "x", ":", "," and "|"), no event handler, nothing fetched;
//  - every text is escaped: no raw ">" in text, no raw "<" or ">" in an
//    attribute, every "&" starts a known character reference; and each
//    person's name (and the first college's), when it is UTF-8 with no
//    control byte, is read back from the decoded text as it is, so that a
//    name is neither left raw nor escaped twice;
//  - the CSV reads back by RFC 4180: CR LF line ends, a field with a comma, a
//    quote, CR or LF quoted with its quotes doubled, no quote in an unquoted
//    field, the header's 10 fields on every line; each computed person's rows
//    numbered from 0 with their calendar years, the name as it is, each byte
//    that is not UTF-8 as "?" (with the apostrophe that keeps a spreadsheet
//    from taking it for a formula), the figures as plain decimals; each
//    person either has rows or is refused;
//  - the JSON reads back by the strict reader (RFC 8259, valid UTF-8): one
//    object a person in use, computable exactly when the CSV has its rows and
//    then with as many rows, the name read back as it is when it is UTF-8
//    (control bytes and all: they are escaped, not dropped).
//
// The market paths are few (kModel), so that an input stays quick.
//
// MORVA_FUZZ_SHOW=1 writes the report, the CSV and the JSON of each input to
// standard error.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/stop.h"
#include "console/utf8.h"
#include "fuzz/fuzz_support.h"
#include "plan/compute.h"
#include "plan/data_files.h"
#include "plan/planning.h"
#include "report/csv_export.h"
#include "report/json_export.h"
#include "report/json_parse_for_tests.h"
#include "report/report_date.h"
#include "report/report_html.h"

namespace {

using namespace morva;
using fuzz::check;
using fuzz::fail;

constexpr size_t kHeader = 5;
constexpr unsigned kAbsent = 0xFFFF;

// The report's dates: a day of today, the epoch (also the date of a clock
// that can not be read), a leap day, and the last date SOURCE_DATE_EPOCH can
// name (15 digits of seconds: a year of eight digits).
const report::ReportDate kDates[4] = {
    {2026, 12, 21}, {1970, 1, 1}, {2000, 2, 29}, report::utcDate(static_cast<std::time_t>(999999999999999LL))};

const MarketModel kModel{kDefaultVolatility, 100, kDefaultMarketSeed};

void writeFile(const char* name, const uint8_t* bytes, size_t size) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  check(static_cast<bool>(out), std::string("cannot write ") + name);
}

// Takes the next file of the input: `length` bytes, or none when absent.
std::string takeFile(const char* name, unsigned length, const uint8_t*& at, size_t& left) {
  if (length == kAbsent) return {};
  const size_t size = std::min<size_t>(length, left);
  writeFile(name, at, size);
  std::string bytes(reinterpret_cast<const char*>(at), size);
  at += size;
  left -= size;
  return bytes;
}

// Where a check failed: the text around `at`.
std::string around(const std::string& text, size_t at) {
  const size_t from = at > 120 ? at - 120 : 0;
  return " at byte " + std::to_string(at) + ": ..." + fuzz::visible(std::string_view(text).substr(from, 240), 240);
}

// Length of the well-formed UTF-8 sequence at text[i] (1 for ASCII), or 0.
size_t utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t code = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// True when the text is valid UTF-8 with no control byte: what the report
// shows unchanged (an escaping writer turns anything else into something else).
bool showsAsItIs(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u < 0x20 || u == 0x7F) return false;
    const size_t length = utf8Length(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t'; }

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A well-formedness checker for the report's HTML: a tag stack over the
// document, with the few rules of the HTML parser that would otherwise close
// or move an element behind the writer's back. Text is decoded into text()
// (tags become line ends) for reading the names back.
class HtmlChecker {
 public:
  explicit HtmlChecker(const std::string& html) : html_(html) {}

  void run() {
    checkBytes();
    const std::string_view doctype = "<!DOCTYPE html>";
    check(html_.compare(0, doctype.size(), doctype) == 0, "the report does not start with " + std::string(doctype));
    at_ = doctype.size();
    while (at_ < html_.size()) {
      if (html_[at_] == '<') {
        tag();
      } else {
        textRun();
      }
    }
    if (!stack_.empty()) fail("the report ends with <" + stack_.back() + "> open");
    check(rootSeen_, "the report has no html element");
  }

  const std::string& text() const { return text_; }

 private:
  [[noreturn]] void bad(const std::string& what, size_t where) { fail("HTML: " + what + around(html_, where)); }

  // Valid UTF-8 throughout, no control byte but LF and tab.
  void checkBytes() {
    for (size_t i = 0; i < html_.size();) {
      const auto u = static_cast<unsigned char>(html_[i]);
      if ((u < 0x20 && u != '\n' && u != '\t') || u == 0x7F) bad("control byte " + std::to_string(u), i);
      const size_t length = utf8Length(html_, i);
      if (length == 0) bad("byte that is not UTF-8", i);
      i += length;
    }
  }

  bool inSvg() const { return std::find(stack_.begin(), stack_.end(), "svg") != stack_.end(); }

  // A character reference at at_ ('&'); appends what it stands for to `out`.
  void reference(std::string& out) {
    const size_t start = at_;
    const size_t semicolon = html_.find(';', start);
    if (semicolon == std::string::npos || semicolon - start > 12) bad("raw & (not a character reference)", start);
    const std::string_view body = std::string_view(html_).substr(start + 1, semicolon - start - 1);
    uint32_t code = 0;
    if (body.size() >= 2 && body[0] == '#') {
      const bool hex = body[1] == 'x' || body[1] == 'X';
      const std::string_view digits = body.substr(hex ? 2 : 1);
      if (digits.empty()) bad("raw & (not a character reference)", start);
      for (char c : digits) {
        const bool ok = isAsciiDigit(c) || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!ok) bad("raw & (not a character reference)", start);
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(isAsciiDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
        if (code > 0x10FFFF) bad("character reference beyond Unicode", start);
      }
      if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code <= 0xDFFF))
        bad("character reference to a control or a surrogate", start);
    } else {
      static const std::pair<std::string_view, uint32_t> kNamed[] = {
          {"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},     {"apos", '\''},
          {"nbsp", 0xA0},    {"middot", 0xB7},  {"ndash", 0x2013},  {"mdash", 0x2014}, {"hellip", 0x2026},
          {"times", 0xD7},   {"minus", 0x2212}, {"thinsp", 0x2009}, {"ensp", 0x2002},  {"emsp", 0x2003},
          {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C},  {"rdquo", 0x201D}, {"bull", 0x2022},
          {"rarr", 0x2192},  {"larr", 0x2190},  {"deg", 0xB0},      {"plusmn", 0xB1},  {"copy", 0xA9},
          {"asymp", 0x2248}, {"le", 0x2264},    {"ge", 0x2265},     {"sect", 0xA7},    {"para", 0xB6}};
      if (body.empty() || !isAsciiLetter(body[0])) bad("raw & (not a character reference)", start);
      const auto known =
          std::find_if(std::begin(kNamed), std::end(kNamed), [&](const auto& e) { return e.first == body; });
      if (known == std::end(kNamed)) bad("unknown character reference &" + std::string(body) + ";", start);
      code = known->second;
    }
    report::testing::appendUtf8(out, code);
    at_ = semicolon + 1;
  }

  void textRun() {
    const std::string& parent = stack_.empty() ? std::string() : stack_.back();
    const size_t start = at_;
    bool blank = true;
    while (at_ < html_.size() && html_[at_] != '<') {
      const char c = html_[at_];
      if (c == '>') bad("raw > in text", at_);
      if (!isSpace(c)) blank = false;
      if (c == '&') {
        reference(text_);
        continue;
      }
      text_ += c;
      ++at_;
    }
    if (blank) return;
    if (stack_.empty()) bad("text outside the html element", start);
    // Text in a table but outside its cells is moved before the table.
    if (!inSvg() && isOneOf(parent, {"table", "thead", "tbody", "tfoot", "tr", "colgroup", "ul", "ol", "head", "html"}))
      bad("text directly inside <" + parent + ">", start);
  }

  std::string tagName() {
    const size_t start = at_;
    if (at_ >= html_.size() || !isAsciiLetter(html_[at_])) bad("< that starts no tag (raw < in text?)", start);
    while (at_ < html_.size() && (isAsciiLetter(html_[at_]) || isAsciiDigit(html_[at_]) || html_[at_] == '-')) ++at_;
    return html_.substr(start, at_ - start);
  }

  void tag() {
    const size_t start = at_;
    text_ += '\n';
    if (html_.compare(at_, 4, "<!--") == 0) {
      const size_t end = html_.find("-->", at_ + 4);
      if (end == std::string::npos) bad("comment not closed", start);
      at_ = end + 3;
      return;
    }
    if (html_.compare(at_, 2, "</") == 0) {
      at_ += 2;
      const std::string name = tagName();
      while (at_ < html_.size() && isSpace(html_[at_])) ++at_;
      if (at_ >= html_.size() || html_[at_] != '>') bad("end tag </" + name + " not ended by >", start);
      ++at_;
      if (stack_.empty()) bad("</" + name + "> with no element open", start);
      if (stack_.back() != name) bad("</" + name + "> closes <" + stack_.back() + ">", start);
      stack_.pop_back();
      return;
    }
    if (html_.compare(at_, 2, "<!") == 0 || html_.compare(at_, 2, "<?") == 0) bad("declaration in the body", start);
    ++at_;
    const std::string name = tagName();
    attributes(name, start);
    bool selfClosing = false;
    if (html_.compare(at_, 2, "/>") == 0) {
      selfClosing = true;
      at_ += 2;
    } else if (at_ < html_.size() && html_[at_] == '>') {
      ++at_;
    } else {
      bad("tag <" + name + " not ended by >", start);
    }
    open(name, selfClosing, start);
  }

  void attributes(const std::string& element, size_t start) {
    std::vector<std::string> seen;
    for (;;) {
      const size_t before = at_;
      while (at_ < html_.size() && isSpace(html_[at_])) ++at_;
      if (at_ >= html_.size()) bad("tag <" + element + " not ended", start);
      if (html_[at_] == '>' || html_.compare(at_, 2, "/>") == 0) return;
      if (at_ == before) bad("attributes of <" + element + "> not apart", at_);
      const size_t nameStart = at_;
      while (at_ < html_.size() && (isAsciiLetter(html_[at_]) || isAsciiDigit(html_[at_]) || html_[at_] == '-' ||
                                    html_[at_] == ':' || html_[at_] == '_'))
        ++at_;
      if (at_ == nameStart) bad("bad attribute in <" + element + ">", at_);
      std::string name = html_.substr(nameStart, at_ - nameStart);
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
      if (std::find(seen.begin(), seen.end(), lower) != seen.end())
        bad("attribute " + name + " twice in <" + element + ">", nameStart);
      seen.push_back(lower);
      if (lower.compare(0, 2, "on") == 0) bad("event handler " + name + " in <" + element + ">", nameStart);
      if (at_ >= html_.size() || html_[at_] != '=') continue;  // an attribute with no value
      ++at_;
      if (at_ >= html_.size() || html_[at_] != '"') bad("value of " + name + " not in double quotes", at_);
      ++at_;
      std::string value;
      while (at_ < html_.size() && html_[at_] != '"') {
        const char c = html_[at_];
        if (c == '<' || c == '>') bad(std::string("raw ") + c + " in the value of " + name, at_);
        if (c == '&') {
          reference(value);
          continue;
        }
        value += c;
        ++at_;
      }
      if (at_ >= html_.size()) bad("value of " + name + " not closed", nameStart);
      ++at_;
      if ((lower == "href" || lower == "xlink:href") && (value.empty() || value[0] != '#'))
        bad("a link out of the page in <" + element + ">", nameStart);
      if (lower == "src" || lower == "srcset" || lower == "action" || lower == "formaction")
        bad("something fetched by <" + element + ">", nameStart);
    }
  }

  // The elements that close an open p.
  static bool closesParagraph(const std::string& name) {
    return isOneOf(name, {"address",    "article", "aside",   "blockquote", "details", "div",  "dl",  "fieldset",
                          "figcaption", "figure",  "footer",  "form",       "h1",      "h2",   "h3",  "h4",
                          "h5",         "h6",      "header",  "hr",         "main",    "menu", "nav", "ol",
                          "p",          "pre",     "section", "table",      "ul"});
  }

  // The HTML elements that end the SVG they appear in.
  static bool breaksOutOfSvg(const std::string& name) {
    return isOneOf(
        name, {"b",    "big", "blockquote", "body", "br",    "center", "code",   "dd",  "div", "dl",    "dt", "em",
               "h1",   "h2",  "h3",         "h4",   "h5",    "h6",     "head",   "hr",  "i",   "img",   "li", "menu",
               "meta", "ol",  "p",          "pre",  "small", "span",   "strong", "sub", "sup", "table", "u",  "ul"});
  }

  void open(const std::string& name, bool selfClosing, size_t start) {
    const bool svg = inSvg();
    const std::string parent = stack_.empty() ? std::string() : stack_.back();
    if (name == "script" && !svg) {
      script(start);
      return;
    }
    if (isOneOf(name, {"script", "iframe", "frame", "object", "embed", "link", "base", "form", "img"}))
      bad("<" + name + "> in a report with no script that fetches nothing", start);
    if (stack_.empty()) {
      if (rootSeen_ || name != "html") bad("<" + name + "> outside the html element", start);
      rootSeen_ = true;
    }
    if (parent == "title" || parent == "style") bad("<" + name + "> inside <" + parent + ">", start);
    if (svg) {
      if (breaksOutOfSvg(name)) bad("HTML element <" + name + "> inside the SVG", start);
      if (selfClosing) return;
      stack_.push_back(name);
      return;
    }
    const bool isVoid = isOneOf(
        name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"});
    if (selfClosing && !isVoid && name != "svg") bad("<" + name + "/> (an HTML element is not closed by />)", start);
    if (closesParagraph(name)) {
      for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (*it == "p") bad("<" + name + "> inside an open <p>", start);
        if (isOneOf(*it, {"table", "td", "th", "caption", "html", "button"})) break;
      }
    }
    if (isOneOf(name, {"td", "th"}) && parent != "tr") bad("<" + name + "> outside a row", start);
    if (name == "tr" && !isOneOf(parent, {"table", "thead", "tbody", "tfoot"})) bad("<tr> outside a table", start);
    if (isOneOf(parent, {"table", "thead", "tbody", "tfoot"}) &&
        !isOneOf(name, {"caption", "colgroup", "thead", "tbody", "tfoot", "tr"}))
      bad("<" + name + "> directly inside <" + parent + ">", start);
    if (parent == "tr" && !isOneOf(name, {"td", "th"})) bad("<" + name + "> directly inside <tr>", start);
    if (name == "li" && !isOneOf(parent, {"ul", "ol", "menu"})) bad("<li> outside a list", start);
    if (isOneOf(name, {"html", "head", "body"}) && !stack_.empty() && !(name != "html" && parent == "html"))
      bad("<" + name + "> inside <" + parent + ">", start);
    if (isVoid || selfClosing) return;
    if (name == "style") {
      // CSS is raw text up to its end tag.
      const size_t end = html_.find("</style>", at_);
      if (end == std::string::npos) bad("<style> not closed", start);
      if (html_.substr(at_, end - at_).find('<') != std::string::npos) bad("< inside the style", start);
      at_ = end + std::strlen("</style>");
      return;
    }
    stack_.push_back(name);
  }

  // A script is raw text up to its end tag: the report's one inline script
  // (no attribute), or a person's what-if paths as plain text.
  void script(size_t start) {
    const std::string tag = html_.substr(start, at_ - start);
    const size_t end = html_.find("</script>", at_);
    if (end == std::string::npos) bad("<script> not closed", start);
    const std::string body = html_.substr(at_, end - at_);
    if (tag == "<script>") {
      if (scriptSeen_) bad("a second inline script", start);
      scriptSeen_ = true;
      for (const char* piece : {"fetch(", "XMLHttpRequest", "import", "http", "src", "eval(", "Function(", "<!--",
                                "innerHTML", "document.write"})
        if (body.find(piece) != std::string::npos) bad(std::string("the script uses ") + piece, start);
    } else {
      const std::string prefix = "<script type=\"text/plain\" class=\"whatif-paths\" data-person=\"";
      if (tag.compare(0, prefix.size(), prefix) != 0) bad("a script that is not the report's own: " + tag, start);
      if (body.find_first_not_of("0123456789x:,|") != std::string::npos) bad("what-if paths of other bytes", start);
    }
    at_ = end + std::strlen("</script>");
  }

  const std::string& html_;
  bool scriptSeen_ = false;
  size_t at_ = 0;
  std::vector<std::string> stack_;
  bool rootSeen_ = false;
  std::string text_;
};

// The name the report and the export give a person: its trailing blanks
// dropped, or "Person n" when nothing is left.
std::string shownName(const PersonPlan& person, int number) {
  std::string name = person.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name.empty() ? "Person " + std::to_string(number) : name;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void checkHtml(const std::string& html, const PlanningData& data) {
  HtmlChecker checker(html);
  checker.run();
  const std::string& text = checker.text();
  for (int n = 1; n <= data.personsInUse(); ++n) {
    const PersonPlan& p = data.person(n);
    const std::string name = shownName(p, n);
    if (showsAsItIs(name))
      check(text.find(name) != std::string::npos,
            "HTML: the name of person " + std::to_string(n) + " [" + fuzz::visible(name) + "] is not in the text");
    const std::string college = trimmed(p.college(1).name);
    if (p.collegeCount >= 1 && showsAsItIs(college))
      check(text.find(college) != std::string::npos, "HTML: the first college of person " + std::to_string(n) + " [" +
                                                         fuzz::visible(college) + "] is not in the text");
  }
}

// The CSV read back by RFC 4180: records of fields, each record ended by CR
// LF. Fails on anything a strict reader would refuse.
std::vector<std::vector<std::string>> parseCsv(const std::string& csv) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  size_t i = 0;
  while (i < csv.size()) {
    std::string field;
    if (csv[i] == '"') {
      ++i;
      for (;;) {
        if (i >= csv.size()) fail("CSV: quoted field not closed" + around(csv, i));
        if (csv[i] == '"') {
          if (i + 1 < csv.size() && csv[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += csv[i++];
      }
    } else {
      while (i < csv.size() && csv[i] != ',' && csv[i] != '\r' && csv[i] != '\n') {
        if (csv[i] == '"') fail("CSV: quote in a field that is not quoted" + around(csv, i));
        field += csv[i++];
      }
    }
    record.push_back(std::move(field));
    if (i >= csv.size()) fail("CSV: the last line has no CR LF" + around(csv, i));
    if (csv[i] == ',') {
      ++i;
      continue;
    }
    if (csv.compare(i, 2, "\r\n") != 0)
      fail("CSV: a field goes on after its quote, or a bare CR or LF" + around(csv, i));
    i += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  return records;
}

// "0", "-12", "1260.17": a decimal with no exponent; "" for a figure that is
// not finite.
bool plainDecimal(const std::string& field) {
  size_t i = field[0] == '-' ? 1 : 0;
  const size_t digits = i;
  while (i < field.size() && isAsciiDigit(field[i])) ++i;
  if (i == digits) return false;
  if (i < field.size() && field[i] == '.') {
    const size_t fraction = ++i;
    while (i < field.size() && isAsciiDigit(field[i])) ++i;
    if (i == fraction) return false;
  }
  return i == field.size();
}

// Checks the CSV; returns each person's number of rows in it (index n).
std::vector<int> checkCsv(const report::CsvExport& out, const PlanningData& data, const report::ReportDate& date) {
  const auto records = parseCsv(out.csv);
  check(!records.empty(), "CSV: no header");
  std::string header;
  for (const std::string& f : records[0]) header += (header.empty() ? "" : ",") + f;
  check(records[0].size() == 10 && header == report::kCsvHeader, "CSV: header is " + fuzz::visible(header));
  std::vector<int> rowsOf(static_cast<size_t>(data.personsInUse()) + 1, 0);
  int lastPerson = 0;
  for (size_t r = 1; r < records.size(); ++r) {
    const auto& f = records[r];
    const std::string where = "CSV line " + std::to_string(r + 1);
    check(f.size() == 10, where + " has " + std::to_string(f.size()) + " fields, not 10");
    const int person = std::atoi(f[0].c_str());
    check(f[0] == std::to_string(person) && person >= 1 && person <= data.personsInUse() && person >= lastPerson,
          where + ": person " + fuzz::visible(f[0]));
    lastPerson = person;
    const int row = rowsOf[static_cast<size_t>(person)]++;
    check(f[2] == std::to_string(row),
          where + ": row " + fuzz::visible(f[2]) + ", " + std::to_string(row) + " expected");
    check(f[3] == std::to_string(report::firstFall(date) + row), where + ": year " + fuzz::visible(f[3]));
    // A byte that is not UTF-8 is U+FFFD in the CSV, as in the report and the JSON.
    const std::string name = utf8Replaced(shownName(data.person(person), person));
    const bool formula = std::string_view("=+-@\t\r").find(name[0]) != std::string_view::npos;
    check(f[1] == (formula ? "'" + name : name),
          where + ": name [" + fuzz::visible(f[1]) + "], [" + fuzz::visible(name) + "] expected");
    for (size_t k = 4; k < 10; ++k)
      check(f[k].empty() || plainDecimal(f[k]),
            where + ": field " + std::to_string(k + 1) + " is " + fuzz::visible(f[k]));
  }
  for (int n = 1; n <= data.personsInUse(); ++n) {
    const std::string refusal = "person " + std::to_string(n) + " (" + utf8Shown(shownName(data.person(n), n)) + "): ";
    const bool refused = out.refusals.find(refusal) != std::string::npos;
    check(refused != (rowsOf[static_cast<size_t>(n)] > 0),
          "CSV: person " + std::to_string(n) + (refused ? " is refused and has rows" : " has no rows and no refusal"));
  }
  return rowsOf;
}

void checkJson(const std::string& json, const PlanningData& data, const std::vector<int>& csvRowsOf) {
  std::string error;
  const report::testing::JsonValue doc = report::testing::JsonReader::read(json, error);
  check(error.empty(), "JSON: " + error + around(json, 0));
  const auto& persons = doc["persons"].items;
  check(persons.size() == static_cast<size_t>(data.personsInUse()),
        "JSON: " + std::to_string(persons.size()) + " persons, not " + std::to_string(data.personsInUse()));
  for (int n = 1; n <= data.personsInUse(); ++n) {
    const auto& p = persons[static_cast<size_t>(n - 1)];
    const std::string where = "JSON person " + std::to_string(n);
    const std::string name = utf8Replaced(shownName(data.person(n), n));
    check(p["name"].text == name,
          where + ": name [" + fuzz::visible(p["name"].text) + "], [" + fuzz::visible(name) + "] expected");
    const size_t csvRows = static_cast<size_t>(csvRowsOf[static_cast<size_t>(n)]);
    check(p["computable"].boolean == (csvRows > 0), where + ": computable is not as the CSV has it");
    check(p["rows"].items.size() == csvRows,
          where + ": " + std::to_string(p["rows"].items.size()) + " rows, the CSV " + std::to_string(csvRows));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  static fuzz::ScratchDir dir;
  if (size < kHeader) return 0;
  fuzz::ScratchDir::Inside inside(dir);

  const report::ReportDate& date = kDates[input[0] & 3];
  const bool namesAsSource = input[0] & 4;
  const unsigned summaryLength = input[1] | (input[2] << 8);
  const unsigned namesLength = input[3] | (input[4] << 8);
  const uint8_t* at = input + kHeader;
  size_t left = size - kHeader;
  takeFile(kSummaryFileName, summaryLength, at, left);
  const std::string names = takeFile(kNamesFileName, namesLength, at, left);
  writeFile(kValuesFileName, at, left);
  const std::string source = namesAsSource ? names : std::string("the data files");

  PlanningData data;
  try {
    readAllData(data);  // as the report and the exports read the data files
  } catch (const FatalStop& stop) {
    // The files are readable: no stop may come from their content.
    fail("stop message: " + stop.stopLine() + " (" + stop.cause() + ")");
  }

  const report::CsvExport csv = report::exportCsv(data, date);
  if (std::getenv("MORVA_FUZZ_SHOW")) {
    std::fwrite(csv.csv.data(), 1, csv.csv.size(), stderr);
    std::fwrite(csv.refusals.data(), 1, csv.refusals.size(), stderr);
  }
  const std::vector<int> csvRowsOf = checkCsv(csv, data, date);

  const std::string json = report::exportJson(data, date, kModel);
  if (std::getenv("MORVA_FUZZ_SHOW")) std::fwrite(json.data(), 1, json.size(), stderr);
  checkJson(json, data, csvRowsOf);

  const std::string html = report::reportHtml(data, date, source, kModel);
  if (std::getenv("MORVA_FUZZ_SHOW")) std::fwrite(html.data(), 1, html.size(), stderr);
  checkHtml(html, data);
  return 0;
}
