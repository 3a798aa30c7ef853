/*
 * Checks the text functions by calling them directly on fixed inputs and comparing whole strings,
 * mostly from tables with one row per case. The rows sit at the edges where the rules change:
 * ties, carries, signs that vanish, non-finite values, malformed UTF-8 and the characters that
 * force quoting. The tests share nothing and can run in any order.
 */
#include "report/report_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace morva::report {
namespace {

TEST(ReportText, AmountsInFull) {
  struct Case {
    // The float literals in the table widen to double and bring the single's own error along, as a
    // figure held as a float would.
    double value;
    const char* dollars;
    const char* cents;
    const char* plain;  // the exports' form
  };
  // 999999.5 tests the carry into a new comma group, -0.4 a sign that goes in whole dollars but
  // stays in cents, and the largest float the branch of plainCents from 2^53 on.
  const Case cases[] = {
      {0, "$0", "$0.00", "0.00"},
      {1260.17f, "$1,260", "$1,260.17", "1260.17"},
      {816.6321f, "$817", "$816.63", "816.63"},
      {2345678, "$2,345,678", "$2,345,678.00", "2345678.00"},
      {-806.88f, "-$807", "-$806.88", "-806.88"},
      {999999.5, "$1,000,000", "$999,999.50", "999999.50"},
      {0.5, "$1", "$0.50", "0.50"},
      {-0.4, "$0", "-$0.40", "-0.40"},
      {-0.004, "$0", "$0.00", "0.00"},  // no minus sign before a figure that rounds to nothing
      {-0.006, "$0", "-$0.01", "-0.01"},
      {83.405, "$83", "$83.41", "83.41"},
      {0.125, "$0", "$0.13", "0.13"},  // an exact half cent rounds away from zero
      {-0.125, "$0", "-$0.13", "-0.13"},
      {12345678901.0, "$12,345,678,901", "$12,345,678,901.00", "12345678901.00"},
      {std::numeric_limits<float>::max(), nullptr, nullptr, "340282346638528859811704183484516925440.00"},
      {std::numeric_limits<double>::quiet_NaN(), "n/a", "n/a", ""},
      {-std::numeric_limits<double>::infinity(), "n/a", "n/a", ""},
  };
  for (const Case& c : cases) {
    // A null expectation leaves that form unchecked for the row; the largest float is compared in
    // its plain form only.
    if (c.dollars) {
      EXPECT_EQ(dollars(c.value), c.dollars) << c.value;
    }
    if (c.cents) {
      EXPECT_EQ(dollarsAndCents(c.value), c.cents) << c.value;
    }
    EXPECT_EQ(plainCents(c.value), c.plain) << c.value;
  }
}

TEST(ReportText, NumbersAndRates) {
  EXPECT_EQ(percent(8), "8.00%");
  // 7.255 has to be rounded up by the code before printing, as "%.2f" works from the stored binary
  // value.
  EXPECT_EQ(percent(7.255), "7.26%");
  EXPECT_EQ(plainNumber(7), "7");
  EXPECT_EQ(plainNumber(7.5), "7.5");
  // Reaches the replacement of "-0" by "0".
  EXPECT_EQ(plainNumber(-0.001), "0");
  EXPECT_EQ(plainNumber(NAN), "n/a");
}

TEST(ReportText, ExactNumbersReadBackToTheSameSingle) {
  // 1e30f and 1e-30f are values whose shortest form would normally use an exponent; fixed form
  // must spell out the zeros.
  const float values[] = {0, 1260.17f, 2345678, -27269.39f, 0.1f, 1e30f, -3.4e38f, 1e-30f, 83.41f};
  for (float v : values) {
    const std::string text = exactNumber(v);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    // Exact equality is intended, since the text must give back the same float. NaN equals
    // nothing, itself included, so it is checked apart from this loop.
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
  }
  EXPECT_EQ(exactNumber(1260.17f), "1260.17");
  EXPECT_EQ(exactNumber(NAN), "");
}

TEST(ReportText, HtmlEscapeShowsTextAsTyped) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  // Text that already looks like a reference is escaped again, so the reader sees it as typed. The
  // surrogate row gives three replacements: ED fails on the decoded value, then A0 and 80 each
  // fail as lead bytes.
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"&amp;", "&amp;amp;"},
      {"O'Neil \"Jr\"", "O&#39;Neil &quot;Jr&quot;"},
      {"a\x01\x1b[2Jb\x7f", "a??[2Jb?"},
      {"Zo\xc3\xab", "Zo\xc3\xab"},                  // UTF-8 kept
      {"Zo\xeb", "Zo&#xFFFD;"},                      // a lone Latin-1 byte is not UTF-8
      {"\xed\xa0\x80", "&#xFFFD;&#xFFFD;&#xFFFD;"},  // an encoded surrogate is not UTF-8
      {"\xe2\x82", "&#xFFFD;&#xFFFD;"},              // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(htmlEscape(c.text), c.escaped) << c.text;
}

TEST(ReportText, CsvFields) {
  struct Case {
    const char* text;
    const char* field;
  };
  // A minus sign counts only in first place: "-2" gets the apostrophe, "Ann-Marie" stays bare. An
  // empty text stays an empty field, without quotes.
  const Case cases[] = {
      {"Mary", "Mary"},
      {"", ""},
      {"Smith, John", "\"Smith, John\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "\"'+1\""},
      {"-2", "\"'-2\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"Ann-Marie", "Ann-Marie"},
  };
  for (const Case& c : cases) EXPECT_EQ(csvText(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace morva::report
