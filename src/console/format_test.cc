#include "console/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace morva {
namespace {

struct FreeCase {
  float value;
  const char* expected;
};

TEST(FormatFreeTest, WritesSignSevenDigitsAndTrailingBlank) {
  const FreeCase cases[] = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {7.0f, " 7 "},
      {-3.0f, "-3 "},
      {7.5f, " 7.5 "},
      {0.25f, " .25 "},
      {-0.5f, "-.5 "},
      {100.0f, " 100 "},
      {4000.0f, " 4000 "},
      {2345678.0f, " 2345678 "},
      {9999999.0f, " 9999999 "},
      {-1234.5f, "-1234.5 "},
      // The single's exact value, not a rounded double, is what rounds.
      {0.1f, " .1 "},
      {0.3f, " .3 "},
      {123456.7f, " 123456.7 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      // An eighth digit of 5 rounds up in magnitude, also on an exact half.
      {1234567.5f, " 1234568 "},
      {1234568.5f, " 1234569 "},
      {-1234568.5f, "-1234569 "},
      // The carry of the rounding moves the point: 0.00999999978 is .01.
      {0.0099999998f, " .01 "},
      // Up to seven places after the point stay fixed.
      {0.001234f, " .001234 "},
      {0.0000001f, " .0000001 "},
  };
  for (const FreeCase& c : cases) {
    EXPECT_EQ(formatFree(c.value), c.expected) << "value " << c.value;
  }
}

TEST(FormatFreeTest, UsesExponentFormBeyondSevenPlaces) {
  const FreeCase cases[] = {
      {10000000.0f, " 1E+07 "},         {23456789.0f, " 2.345679E+07 "},
      {-23456789.0f, "-2.345679E+07 "}, {0.02345679f, " 2.345679E-02 "},
      {0.0000001234f, " 1.234E-07 "},   {0.00000001f, " 1E-08 "},
      {FLT_MAX, " 3.402823E+38 "},      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
  };
  for (const FreeCase& c : cases) {
    EXPECT_EQ(formatFree(c.value), c.expected) << "value " << c.value;
  }
}

TEST(FormatFreeTest, NonFiniteValuesAreNamed) {
  EXPECT_EQ(formatFree(std::numeric_limits<float>::quiet_NaN()), " NaN ");
  EXPECT_EQ(formatFree(std::numeric_limits<float>::infinity()), " Inf ");
  EXPECT_EQ(formatFree(-std::numeric_limits<float>::infinity()), "-Inf ");
}

struct MaskCase {
  const char* mask;
  float value;
  const char* expected;
};

void expectMasks(const MaskCase* begin, const MaskCase* end) {
  for (const MaskCase* c = begin; c != end; ++c) {
    EXPECT_EQ(formatMask(c->mask, c->value), c->expected) << "mask [" << c->mask << "] value " << c->value;
  }
}

TEST(FormatMaskTest, PlacesDigitsRightAlignedBetweenLiterals) {
  const MaskCase cases[] = {
      {"#", 3.0f, "3"},
      {"#", 0.0f, "0"},
      {"##", 7.0f, " 7"},
      {"##", 12.0f, "12"},
      {"##", -7.0f, "-7"},
      {"##", 0.0f, " 0"},
      {" ##", 5.0f, "  5"},
      {"   ##", 12.0f, "   12"},
      {"              ##", 3.0f, "               3"},
      {"###", 42.0f, " 42"},
      {"####", 1991.0f, "1991"},
      {"#####", 12345.0f, "12345"},
      {"/#", 4.0f, "/4"},
      {"$######", 4000.0f, "$  4000"},
      {"$######.##", 2345.5f, "$  2345.50"},
      {"    $###.##", 83.41f, "    $ 83.41"},
      {"    $###.##", 177.92f, "    $177.92"},
      {" $####.##", 1234.5f, " $1234.50"},
      {"     $####.##", 83.41f, "     $  83.41"},
      {"##.##", 5.0f, " 5.00"},
      {"##.##", -1.5f, "-1.50"},
      {"   ##.##", 7.25f, "    7.25"},
      {"##.##%", 5.0f, " 5.00%"},
      {"##.##%", 7.25f, " 7.25%"},
      {"##.##%", 8.0f, " 8.00%"},
      {"##.##%", 0.0f, " 0.00%"},
      {" ##.##%", 6.5f, "  6.50%"},
  };
  expectMasks(std::begin(cases), std::end(cases));
}

TEST(FormatMaskTest, GroupsThousandsWhenTheFieldHasAComma) {
  const MaskCase cases[] = {
      {"$###,###", 58557.0f, "$ 58,557"},
      {"$###,###", 0.0f, "$      0"},
      {"$###,###", 1000.0f, "$  1,000"},
      {"$###,###", 999.0f, "$    999"},
      {"$###,###", -999.0f, "$   -999"},
      {"$###,###", -1000.0f, "$ -1,000"},
      {"$###,###", 999999.4f, "$999,999"},
      {" $###,###", 1234.0f, " $  1,234"},
      {"  $###,###", 58557.19f, "  $ 58,557"},
      {"     $###,###", 7515.23f, "     $  7,515"},
      {"$#,###,###", 2345678.0f, "$2,345,678"},
      {"$#,###,###", 500.0f, "$      500"},
      {"$#,###,###", -12922.01f, "$  -12,922"},
      {"$#,###,###", -27269.39f, "$  -27,269"},
      {"    $#,###,###", 1000000.0f, "    $1,000,000"},
      {"     $#,###,###", 886.0f, "     $      886"},
      {"        $#,###,###", 12345.0f, "        $   12,345"},
  };
  expectMasks(std::begin(cases), std::end(cases));
}

TEST(FormatMaskTest, RoundsTheSingleItselfHalfAwayFromZero) {
  const MaskCase cases[] = {
      // 12.345f is 12.3450002670..., above the half.
      {"##.##", 12.345f, "12.35"},
      // 2.675f is 2.6749999523..., below it, though seven digits read 2.675000.
      {"##.##", 2.675f, " 2.67"},
      {"##.##", 0.005f, " 0.00"},
      // Exact halves round away from zero.
      {"##", 0.5f, " 1"},
      {"##", 2.5f, " 3"},
      {"##", -2.5f, "-3"},
      {"##.##", 0.125f, " 0.13"},
      {"##", 0.49f, " 0"},
      // A value that rounds to zero shows no sign.
      {"##", -0.4f, " 0"},
      {"##.##", -0.004f, " 0.00"},
      // Every digit of the single counts, also beyond seven significant ones.
      {"     $#,###,###", 1269.49951171875f, "     $    1,269"},
      {"$###,###", 137965.47f, "$137,965"},
      {"$######.##", 234567.89f, "$234567.89"},
      {"$###,###", 12345678.0f, "$%12,345,678"},
      {"$#,###,###", 12345678.0f, "$%12,345,678"},
  };
  expectMasks(std::begin(cases), std::end(cases));
}

TEST(FormatMaskTest, ZeroBeforeThePointOnlyInAFreePosition) {
  const MaskCase cases[] = {
      {"##.##", 0.5f, " 0.50"}, {"##.##", -0.5f, "-0.50"}, {"#.##", 0.5f, "0.50"},
      {"#.##", -0.5f, "-.50"},  {".##", 0.25f, ".25"},
  };
  expectMasks(std::begin(cases), std::end(cases));
}

TEST(FormatMaskTest, OverflowWritesPercentThenTheNumber) {
  const MaskCase cases[] = {
      {"##", 123.0f, "%123"},
      {"##", -15.0f, "%-15"},
      {"$###,###", 2345678.0f, "$%2,345,678"},
      // The rounding itself can widen the number.
      {"$###,###", 999999.5f, "$%1,000,000"},
      {"##.##", 99.995f, "%100.00"},
      {".##", -0.25f, "%-.25"},
      // Up to four positions beyond the field the number is written in full.
      {"##", 123456.0f, "%123456"},
      {"##", -12345.0f, "%-12345"},
      // Further beyond, in exponent form.
      {"##", 1234567.0f, "%1.234567E+06"},
      {"##", -123456.0f, "%-1.23456E+05"},
      {"$###,###", 1e9f, "$%1E+09"},
      {"#", FLT_MAX, "%3.402823E+38"},
      {"##.##", 1e8f, "%1E+08"},
  };
  expectMasks(std::begin(cases), std::end(cases));
  // The rest of the line moves right.
  EXPECT_EQ(formatMask("##|", 123.0f), "%123|");
}

TEST(FormatMaskTest, NonFiniteValuesOverflowTheirField) {
  EXPECT_EQ(formatMask("$##", std::numeric_limits<float>::quiet_NaN()), "$%NaN");
  EXPECT_EQ(formatMask("##", std::numeric_limits<float>::infinity()), "%Inf");
  EXPECT_EQ(formatMask("##", -std::numeric_limits<float>::infinity()), "%-Inf");
}

struct ValuesCase {
  const char* mask;
  std::initializer_list<float> values;
  const char* expected;
};

TEST(FormatMaskTest, SeveralValuesRestartTheMaskLiteralsFirst) {
  const ValuesCase cases[] = {
      {"   $###,###", {1000.0f, 25000.0f, 300000.0f}, "   $  1,000   $ 25,000   $300,000"},
      {"     $#,###,###",
       {1.0f, 22.0f, 333.0f, 4444.0f},
       "     $        1     $       22     $      333     $    4,444"},
      {"##.##%", {5.0f, 7.25f}, " 5.00% 7.25%"},
      // A mask with two fields: the values fill them in turn; when the values
      // run out the text ends before the next field.
      {"## ##|", {1.0f, 2.0f, 3.0f}, " 1  2| 3 "},
      {"$##", {}, "$"},
      // An overflow widens only its own column.
      {" ##", {5.0f, 123.0f, 6.0f}, "  5 %123  6"},
  };
  for (const ValuesCase& c : cases) {
    EXPECT_EQ(formatMask(c.mask, c.values), c.expected) << "mask [" << c.mask << "]";
  }
  EXPECT_EQ(formatMask("     $#,###,###", {1.0f, 22.0f, 333.0f, 4444.0f}).size(), 4u * 15u);
}

// A mask without a field writes its literals once for each value.
TEST(FormatMaskTest, CharactersOutsideAFieldAreLiterals) {
  EXPECT_EQ(formatMask("", 5.0f), "");
  EXPECT_EQ(formatMask("TOTAL", 5.0f), "TOTAL");
  EXPECT_EQ(formatMask("ab", {1.0f, 2.0f}), "abab");
  EXPECT_EQ(formatMask("ab", {}), "ab");
  // A "," or "." that does not join two parts of a field is a literal.
  EXPECT_EQ(formatMask("##, ##.", {1.0f, 2.0f}), " 1,  2.");
  EXPECT_EQ(formatMask(",## .", 7.0f), ", 7 .");
}

}  // namespace
}  // namespace morva
