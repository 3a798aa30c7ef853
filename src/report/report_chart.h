// The chart of one person's fund, as inline SVG: the end balance of every
// row of the year table for the plan as it stands and, when there are, for
// the plan with the lump sum needed added now and the plan with the monthly
// deposit needed paid from now; each college year's cost as a bar; the x
// axis in calendar years and ages, the y axis in dollars with the zero line
// marked.
//
// Shapes, by class: polyline "plan", "lump", "monthly" (one point per row, in
// row order); rect "cost" (one per row with a disbursement); line "zero";
// text "ylabel" (an amount, centred on its grid line's y); text "xyear" and
// "xage" (centred on their row's x). Every coordinate is finite.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/html_writer.h"
#include "report/plan_analysis.h"

namespace morva::report {

inline constexpr double kChartWidth = 720;
inline constexpr double kChartHeight = 210;
inline constexpr double kFamilyChartHeight = 160;
// The charts' text, in the drawing's units: 17 of its 720 across, so that a
// chart printed 32 mm high still shows it at 7 pt.
inline constexpr double kChartFontSize = 17;

// The chart's colours, which the legend's swatches show too.
struct ChartColours {
  const char* plan;
  const char* lump;
  const char* monthly;
  const char* cost;
  const char* band;    // the market paths' 10th to 90th percentile
  const char* median;  // and their median
};
inline constexpr ChartColours kChartColours = {"#1f5fa8", "#2e8b57", "#d07a10", "#e8a0a0", "#cfd9ea", "#5a6f8f"};

// One colour a person in the family's chart, persons 1 to 10.
inline constexpr std::array<const char*, 10> kPersonColours = {"#1f5fa8", "#d07a10", "#2e8b57", "#b03a5b", "#7a5cb0",
                                                               "#8c6d1f", "#2a9aa8", "#c2185b", "#5d7b2e", "#6d6d6d"};

// Writes the chart. `firstYear` is the calendar year of row 0. With the
// market paths, the band of their 10th to 90th percentile of each year's end
// balance (polygon "band") and their median (polyline "median") lie behind
// the lines. REQUIRES: analysis.computed().
void chartSvg(HtmlWriter& w, const PersonAnalysis& analysis, int firstYear);

// One year of the family's chart: each person's disbursements of the year.
struct FamilyYear {
  int year = 0;                  // the calendar year of the fall
  std::vector<double> byPerson;  // in the order of `names`
  double total = 0;
};

// The family's college costs by calendar year, each person's stacked in
// the person's colour (rects "person-N", N the person's place in byPerson).
void familyChartSvg(HtmlWriter& w, const std::vector<FamilyYear>& years);

// 100 futures as a 10 x 10 array of squares, the `paid` of them filled and
// grouped first, row by row from the top left (rects "icon paid", "icon
// short"); `label` read out for it.
void iconArraySvg(HtmlWriter& w, int paid, const std::string& label);

}  // namespace morva::report
