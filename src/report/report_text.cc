/*
 * Turns the report's and the export's figures and strings into text, with no state kept between
 * calls. The dollar functions share one helper that rounds to whole cents or dollars first and
 * splits the result afterwards, so a carry reaches the dollars; plainCents follows the same order
 * without the dollar sign and commas. Rates and plain numbers are rounded before printf sees them,
 * so printf has no tie left to settle. The HTML escaper steps through its text by utf8Length,
 * while the CSV writer has its bytes made valid first and then decides on quoting.
 */
#include "report/report_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "console/utf8.h"

namespace morva::report {

namespace {

// Digits of a non-negative whole number held in a double, with commas.
std::string groupedDigits(double whole) {
  // The largest double has 309 digits before the point, so 400 characters hold any finite value.
  char buffer[400];
  // Whole numbers that fit take the quick integer conversion; larger ones
  // (only a damaged data file gives them) the full decimal expansion.
  std::string digits;
  // 9e18 lies just under 2^63 (about 9.22e18); casting a double beyond the range of long long is
  // undefined.
  if (whole < 9e18) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(whole)).ptr;
    digits.assign(buffer, end);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.0f", whole);
    digits = buffer;
  }
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in where the digits still to come are a multiple of three: 2345678 has n = 7,
    // so before i = 1 (6 left) and i = 4 (3 left).
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Half away from zero at `decimals` places, worked on the exact value of the
// single (a double holds it exactly).
double roundAway(double value, int decimals) {
  // Any `decimals` other than 2 means whole units. Rounding here matters for exact ties: printf
  // alone would commonly turn 0.125 into 0.12, this gives 0.13.
  const double scale = decimals == 2 ? 100.0 : 1.0;
  return std::round(value * scale) / scale;
}

std::string amount(double value, int decimals) {
  if (!std::isfinite(value)) return "n/a";
  const double scale = decimals == 2 ? 100.0 : 1.0;
  const double units = std::round(std::fabs(value) * scale);  // cents or dollars, half away from zero
  // The sign depends on the rounded units, so -0.004 (0 cents) gets none.
  const bool negative = value < 0 && units > 0;
  std::string text = negative ? "-$" : "$";
  // Splitting after rounding keeps the parts consistent: 1.999 is 200 units, so 2 dollars and 00
  // cents, not 1 dollar and 100 cents.
  text += groupedDigits(std::floor(units / scale));
  if (decimals == 2) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, ".%02d", static_cast<int>(std::fmod(units, 100.0)));
    text += buffer;
  }
  return text;
}

}  // namespace

std::string dollars(double value) { return amount(value, 0); }
std::string dollarsAndCents(double value) { return amount(value, 2); }

std::string plainCents(double value) {
  if (!std::isfinite(value)) return "";
  char buffer[400];
  // From 2^53 on every double is a whole number: its own digits, with no
  // scaling by 100 to move them.
  if (std::fabs(value) >= 0x1p53) {
    // Here %.0f writes the minus sign itself.
    std::snprintf(buffer, sizeof buffer, "%.0f.00", value);
    return buffer;
  }
  const double cents = std::round(std::fabs(value) * 100.0);  // half away from zero
  // The sign is written separately because the dollars may be 0: -0.4 is 40 cents, and floor(0.4)
  // alone would lose the minus of "-0.40".
  std::snprintf(buffer, sizeof buffer, "%s%.0f.%02d", value < 0 && cents > 0 ? "-" : "", std::floor(cents / 100.0),
                static_cast<int>(std::fmod(cents, 100.0)));
  return buffer;
}

size_t utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  if (at >= text.size()) return 0;
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned min = 0;
  unsigned code = 0;
  // C0 and C1 could only begin overlong forms, and F5 upwards only codes past U+10FFFF, so they
  // fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the continuation bytes without a bounds check of its
  // own.
  if (at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 AB gives (3 << 6) | 0x2B = 0xEB.
    code = (code << 6) | (byte(at + k) & 0x3F);
  }
  // Catches what the lead byte cannot show: E0 80 80 decodes to 0, below 0x800; ED A0 80 to the
  // surrogate D800; F4 90 80 80 to 0x110000.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string percent(double value) {
  if (!std::isfinite(value)) return "n/a";
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f%%", roundAway(value, 2));
  return buffer;
}

std::string plainNumber(double value) {
  if (!std::isfinite(value)) return "n/a";
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", roundAway(value, 2));
  // The two decimals guarantee a point, which stops the trimming of zeros: 100 goes "100.00",
  // "100.", "100".
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A small negative such as -0.001 rounds to negative zero and arrives here as "-0".
  if (text == "-0") text = "0";
  return text;
}

std::string exactNumber(float value) {
  if (!std::isfinite(value)) return "";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  // to_chars writes no terminating zero, so the string is built from the end pointer.
  return std::string(buffer, result.ptr);
}

std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t length = utf8Length(text, i);
      if (length == 0) {
        out += "&#xFFFD;";
        // Moving on by one byte lets a valid character right after a bad byte still be found.
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // Tab, CR and LF count as control bytes here too.
      default: out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

std::string csvText(std::string_view field) {
  const std::string shown = utf8Shown(field);
  const std::string_view text = shown;
  const bool formula = !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' ||
                                         text[0] == '\t' || text[0] == '\r');
  // A formula is quoted even without a comma or quote in it: +1 becomes "'+1" with the apostrophe
  // inside the quotes.
  const bool quote = formula || text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (!quote) return std::string(text);
  std::string out = "\"";
  if (formula) out += '\'';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

const char* monthName(int month) {
  static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  // Out of range gives an empty string, not null, so the result can be printed unchecked.
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

}  // namespace morva::report
