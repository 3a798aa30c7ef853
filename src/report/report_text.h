// Text pieces of the plan report and the CSV export: amounts in full (no
// mask, so nothing overflows), calendar dates, and escaping for HTML and for
// CSV fields.
//
// Amounts are rounded half away from zero, as the masks of the screens do. A
// value that is not finite (a damaged data file) is written "n/a", never as
// digits, so that nothing written can be mistaken for a figure.
#pragma once

#include <string>
#include <string_view>

namespace morva::report {

// Whole dollars with thousands commas: 2345678 -> "$2,345,678", -806.9 -> "-$807".
std::string dollars(double value);
// Dollars and cents: 1260.17 -> "$1,260.17", -0.006 -> "-$0.01".
std::string dollarsAndCents(double value);
// Dollars and cents as a plain number for the exports, rounded as
// dollarsAndCents rounds: 816.6321f -> "816.63", 2345678 -> "2345678.00",
// -0.006 -> "-0.01", -0.004 -> "0.00". "" when not finite.
std::string plainCents(double value);
// A percent rate with two decimals: 7.25 -> "7.25%".
std::string percent(double value);
// A plain number with up to two decimals and no trailing zeros: 7 -> "7",
// 7.5 -> "7.5", 7.25 -> "7.25" (ages, years, counts).
std::string plainNumber(double value);
// The float's shortest decimal form that reads back to the same float, never
// in exponent form: 1260.17f -> "1260.17", 2345678 -> "2345678". "" when not
// finite.
std::string exactNumber(float value);

// The length of the well-formed UTF-8 sequence that starts at text[at] (1 to
// 4), or 0 when the bytes there are not one (a stray continuation byte, an
// overlong form, a surrogate, a sequence cut short, the end of the text). An
// ASCII byte is 1.
size_t utf8Length(std::string_view text, size_t at);

// Text for HTML: & < > " ' as character references; control bytes as "?";
// bytes that are not UTF-8 as U+FFFD.
std::string htmlEscape(std::string_view text);
// One CSV field (RFC 4180), valid UTF-8 (a byte that is not UTF-8 is "?",
// as on the screen): quoted when it holds a comma, a quote, CR or LF, quotes
// doubled. A text that a spreadsheet would take for a formula (starting
// with =, +, -, @, tab or CR) gets a leading apostrophe and is quoted.
std::string csvText(std::string_view text);

// English month name, 1 to 12.
const char* monthName(int month);

}  // namespace morva::report
