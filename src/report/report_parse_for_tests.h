// Reading back what the report wrote, for the tests: pages, table cells,
// amounts as numbers, and the SVG shapes and labels of a chart. Plain text
// search over the written bytes: what a reader of the file would find.
#pragma once

#include "plan/market_paths.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace morva::report::testing {

// A few market paths for the tests whose subject is not the paths.
inline const MarketModel kFewPaths{12, 200, kDefaultMarketSeed};

// The text between the first `open` at or after `from` and the next `close`.
inline std::string between(const std::string& text, const std::string& open, const std::string& close,
                           size_t from = 0) {
  const size_t a = text.find(open, from);
  if (a == std::string::npos) return {};
  const size_t b = text.find(close, a + open.size());
  if (b == std::string::npos) return {};
  return text.substr(a + open.size(), b - a - open.size());
}

// Every piece that starts with `open` (up to the end of its tag) and ends at
// `close`; the tag's own text is included.
inline std::vector<std::string> elements(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> out;
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const size_t end = text.find(close, at);
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end + close.size() - at));
  }
  return out;
}

// The printed pages: each <section class="page ...">.
inline std::vector<std::string> pages(const std::string& html) {
  return elements(html, "<section class=\"page", "</section>");
}

// The contents of the cells (<td ...>...</td> and <th ...>...</th>) of a row.
inline std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  for (size_t at = 0;;) {
    const size_t td = row.find("<td", at), th = row.find("<th", at);
    const size_t open = std::min(td, th);
    if (open == std::string::npos) break;
    const bool isTd = open == td;
    const size_t start = row.find('>', open) + 1;
    const size_t end = row.find(isTd ? "</td>" : "</th>", start);
    out.push_back(row.substr(start, end - start));
    at = end;
  }
  return out;
}

// Rows of class `rowClass` (prefix) of the table of class `tableClass`.
inline std::vector<std::vector<std::string>> tableRows(const std::string& page, const std::string& tableClass,
                                                       const std::string& rowClass) {
  const std::string table = between(page, "<table class=\"" + tableClass + "\">", "</table>");
  std::vector<std::vector<std::string>> out;
  for (const std::string& row : elements(table, "<tr class=\"" + rowClass, "</tr>")) out.push_back(cells(row));
  return out;
}

// An amount as written ("$1,260.17", "-$807"); NaN for anything else.
inline double amount(std::string text) {
  bool negative = false;
  if (!text.empty() && text[0] == '-') negative = true, text.erase(0, 1);
  if (text.empty() || text[0] != '$') return NAN;
  std::string digits;
  for (char c : text.substr(1)) {
    if (c == ',') continue;
    if ((c < '0' || c > '9') && c != '.') return NAN;
    digits += c;
  }
  if (digits.empty()) return NAN;
  const double v = std::strtod(digits.c_str(), nullptr);
  return negative ? -v : v;
}

// The value of attribute `name` in the first tag of `element`.
inline std::string attribute(const std::string& element, const std::string& name) {
  return between(element.substr(0, element.find('>')), " " + name + "=\"", "\"");
}

inline std::vector<std::pair<double, double>> points(const std::string& polyline) {
  std::vector<std::pair<double, double>> out;
  const std::string list = attribute(polyline, "points");
  const char* p = list.c_str();
  char* end = nullptr;
  while (*p != '\0') {
    const double x = std::strtod(p, &end);
    if (end == p || *end != ',') break;
    const double y = std::strtod(end + 1, &end);
    out.emplace_back(x, y);
    p = end;
    while (*p == ' ') ++p;
  }
  return out;
}

// The text inside an element: "<text ...>$10,000</text>" -> "$10,000".
inline std::string inner(const std::string& element) {
  const size_t a = element.find('>') + 1;
  return element.substr(a, element.rfind("</") - a);
}

}  // namespace morva::report::testing
