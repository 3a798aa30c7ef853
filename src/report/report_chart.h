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

#include <string>

#include "report/html_writer.h"
#include "report/plan_analysis.h"

namespace morva::report {

inline constexpr double kChartWidth = 720;
inline constexpr double kChartHeight = 210;

// The chart's colours, which the legend's swatches show too.
struct ChartColours {
  const char* plan;
  const char* lump;
  const char* monthly;
  const char* cost;
};
inline constexpr ChartColours kChartColours = {"#1f5fa8", "#2e8b57", "#d07a10", "#e8a0a0"};

// Writes the chart. `firstYear` is the calendar year of row 0.
// REQUIRES: analysis.computed().
void chartSvg(HtmlWriter& w, const PersonAnalysis& analysis, int firstYear);

}  // namespace morva::report
