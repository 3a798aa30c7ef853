/*
 * Draws the report's pictures as inline SVG through an HtmlWriter: one person's fund over the
 * years, the family's costs stacked by year, and a ten by ten array of squares. Both charts first
 * gather the amounts they will draw, let scaleFor choose round limits that take in zero, and then
 * turn each amount into a height with Scale::y. SVG paints in document order, so the order of the
 * calls decides what lies on top. Amounts that are not finite are drawn as 0.
 */
#include "report/report_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "report/report_text.h"

namespace morva::report {

namespace {

// The left margin holds the dollar labels, which end 6 units before the plot. The bottom margin of
// 47 holds two lines of labels, with baselines 23 and 41 units below the plot.
constexpr double kLeft = 100;
constexpr double kRight = 12;
constexpr double kTop = 10;
constexpr double kBottom = 47;

// A value fit for a coordinate: a damaged figure that is not finite counts 0.
double finite(double v) { return std::isfinite(v) ? v : 0; }

// Coordinates stay inside the drawing, so two decimals always fit.
std::string number(double v) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, finite(v), std::chars_format::fixed, 2).ptr;
  return std::string(buffer, end);
}

// 1, 2 or 5 times a power of ten, at least `rough`.
double niceStep(double rough) {
  if (!(rough > 0) || !std::isfinite(rough)) return 1;
  // A rough step of 3,400 gives a power of 1,000; 1,000 and 2,000 are too small, so the step is
  // 5,000.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= rough) return m * power;
  // Reached only when rounding in log10 or pow leaves ten times the power just under `rough`.
  return 10 * power;
}

// Maps amounts to heights. SVG's y grows downward, so `high` lands on plotTop and `low` on
// plotBottom; y() divides by high - low, which must therefore not be 0.
struct Scale {
  double low = 0, high = 1, step = 1;
  double plotTop = kTop, plotBottom = kChartHeight - kBottom;
  double y(double v) const { return plotTop + (high - finite(v)) / (high - low) * (plotBottom - plotTop); }
};

// Both limits start at 0, so the zero line is within the scale. Amounts from -3,000 to 34,000 span
// 37,000; a fifth of that is 7,400, the step becomes 10,000 and the limits -10,000 and 40,000.
Scale scaleFor(const std::vector<double>& values) {
  double low = 0, high = 0;
  for (double v : values) {
    low = std::min(low, finite(v));
    high = std::max(high, finite(v));
  }
  // Without a spread, as when every amount is 0, a range of 1,000 keeps Scale::y from dividing by
  // zero.
  if (high - low <= 0) high = low + 1000;
  Scale s;
  s.step = niceStep((high - low) / 5);
  s.low = std::floor(low / s.step) * s.step;
  s.high = std::ceil(high / s.step) * s.step;
  if (!(s.high > s.low)) s.high = s.low + s.step;
  return s;
}

// Draws the end balances of the first `rows` rows; `xs` must hold that many centres. A null
// `dashes` leaves the dash attribute out and gives a solid line.
void polyline(HtmlWriter& w, const char* cls, const char* colour, const char* width, const char* dashes,
              const YearTable& table, int rows, const std::vector<double>& xs, const Scale& s) {
  std::string points;
  for (int t = 0; t < rows; ++t) {
    if (t > 0) points += ' ';
    points += number(xs[t]) + "," + number(s.y(table.rows[t].endBalance));
  }
  if (dashes)
    w.shape("polyline", {{"class", cls},
                         {"fill", "none"},
                         {"stroke", colour},
                         {"stroke-width", width},
                         {"stroke-dasharray", dashes},
                         {"points", points}});
  else
    w.shape("polyline",
            {{"class", cls}, {"fill", "none"}, {"stroke", colour}, {"stroke-width", width}, {"points", points}});
  w.markup("\n");
}

void line(HtmlWriter& w, const char* cls, double x1, double y1, double x2, double y2, const char* colour,
          const char* width) {
  w.shape("line", {{"class", cls},
                   {"x1", number(x1)},
                   {"y1", number(y1)},
                   {"x2", number(x2)},
                   {"y2", number(y2)},
                   {"stroke", colour},
                   {"stroke-width", width}});
  w.markup("\n");
}

// The chart's svg element, `height` high.
void openChart(HtmlWriter& w, double height, const char* label) {
  w.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                 {"viewBox", "0 0 " + number(kChartWidth) + " " + number(height)},
                 {"role", "img"},
                 {"aria-label", label},
                 {"font-family", "Helvetica, Arial, sans-serif"},
                 {"font-size", number(kChartFontSize)}});
  w.markup("\n");
}

// The grid lines of the scale, each with its amount at the left.
void gridLines(HtmlWriter& w, const Scale& s, double plotLeft, double plotRight) {
  // Rounded because the quotient of two doubles may fall just under the whole number, and
  // truncation would then lose the top line. Five steps give six lines, both limits included.
  const int ticks = static_cast<int>(std::llround((s.high - s.low) / s.step));
  for (int i = 0; i <= ticks; ++i) {
    const double v = s.low + i * s.step;
    const double y = s.y(v);
    line(w, "grid", plotLeft, y, plotRight, y, "#d8d8d8", "0.8");
    w.element("text",
              {{"class", "ylabel"},
               {"x", number(plotLeft - 6)},
               {"y", number(y)},
               {"text-anchor", "end"},
               {"dominant-baseline", "middle"}},
              dollars(v));
    w.markup("\n");
  }
}

}  // namespace

void chartSvg(HtmlWriter& w, const PersonAnalysis& a, int firstYear) {
  // At least one row, so that the width of a band is not divided by zero.
  const int rows = std::max(1, a.rows());
  const YearTable& plan = a.table;

  std::vector<double> values;
  for (int t = 0; t < rows; ++t) {
    // Every series that is drawn takes part, so that no line leaves the plot; the median needs no
    // entry, as it lies between the 10th and 90th percentiles.
    values.push_back(plan.rows[t].endBalance);
    values.push_back(plan.rows[t].disbursement);
    if (a.withLumpSum) values.push_back(a.withLumpSum->rows[t].endBalance);
    if (a.withMonthly) values.push_back(a.withMonthly->rows[t].endBalance);
    if (a.risk) {
      values.push_back(a.risk->endBalanceP10[t]);
      values.push_back(a.risk->endBalanceP90[t]);
    }
  }
  const Scale s = scaleFor(values);
  const double plotLeft = kLeft, plotRight = kChartWidth - kRight;
  // The plot is 608 wide: with 16 rows a band is 38 and the first centre lies at 119.
  const double band = (plotRight - plotLeft) / rows;
  std::vector<double> xs;
  for (int t = 0; t < rows; ++t) xs.push_back(plotLeft + (t + 0.5) * band);

  openChart(w, kChartHeight, "Fund balance at the end of each year");
  gridLines(w, s, plotLeft, plotRight);

  // The market paths behind everything else.
  if (a.risk) {
    std::string spread;
    for (int t = 0; t < rows; ++t)
      spread += (t > 0 ? " " : "") + number(xs[t]) + "," + number(s.y(a.risk->endBalanceP90[t]));
    // The outline runs along the 90th percentile from left to right and comes back along the 10th,
    // so the polygon encloses the space between them.
    for (int t = rows - 1; t >= 0; --t) spread += " " + number(xs[t]) + "," + number(s.y(a.risk->endBalanceP10[t]));
    w.shape("polygon", {{"class", "band"}, {"fill", kChartColours.band}, {"stroke", "none"}, {"points", spread}});
    w.markup("\n");
    std::string median;
    for (int t = 0; t < rows; ++t)
      median += (t > 0 ? " " : "") + number(xs[t]) + "," + number(s.y(a.risk->endBalanceP50[t]));
    w.shape("polyline", {{"class", "median"},
                         {"fill", "none"},
                         {"stroke", kChartColours.median},
                         {"stroke-width", "1.6"},
                         {"stroke-dasharray", "5 3"},
                         {"points", median}});
    w.markup("\n");
  }

  // College costs as bars from the zero line.
  const double zeroY = s.y(0);
  for (int t = 0; t < rows; ++t) {
    const double cost = finite(plan.rows[t].disbursement);
    if (cost == 0) continue;
    const double y = s.y(cost);
    // min and fabs keep the rectangle's height positive on whichever side of the zero line the
    // cost falls.
    w.shape("rect", {{"class", "cost"},
                     {"x", number(xs[t] - band * 0.35)},
                     {"y", number(std::min(y, zeroY))},
                     {"width", number(band * 0.7)},
                     {"height", number(std::fabs(zeroY - y))},
                     {"fill", kChartColours.cost}});
    w.markup("\n");
  }

  line(w, "zero", plotLeft, zeroY, plotRight, zeroY, "#000000", "1.4");
  line(w, "axis", plotLeft, s.plotTop, plotLeft, s.plotBottom, "#555555", "0.8");

  // Drawn before the plan's own line, so that where the lines meet the plan as it stands stays
  // visible.
  if (a.withMonthly) polyline(w, "monthly", kChartColours.monthly, "2", "2 3", *a.withMonthly, rows, xs, s);
  if (a.withLumpSum) polyline(w, "lump", kChartColours.lump, "2", "7 4", *a.withLumpSum, rows, xs, s);
  polyline(w, "plan", kChartColours.plan, "2.4", nullptr, plan, rows, xs, s);
  for (int t = 0; t < rows; ++t) {
    w.shape("circle", {{"cx", number(xs[t])},
                       {"cy", number(s.y(plan.rows[t].endBalance))},
                       {"r", "2.6"},
                       {"fill", kChartColours.plan}});
    w.markup("\n");
  }

  w.element(
      "text",
      {{"class", "xcaption"}, {"x", number(plotLeft - 22)}, {"y", number(s.plotBottom + 23)}, {"text-anchor", "end"}},
      "Year");
  w.markup("\n");
  w.element("text",
            {{"class", "xcaption"},
             {"x", number(plotLeft - 22)},
             {"y", number(s.plotBottom + 41)},
             {"text-anchor", "end"},
             {"fill", "#555555"}},
            "Age");
  w.markup("\n");

  // Calendar years and ages under the rows, thinned to about 12 labels.
  const int every = (rows + 11) / 12;
  for (int t = 0; t < rows; ++t) {
    if (t % every != 0 && t != rows - 1) continue;
    // With 30 rows every third year has a label and so has the last row, 29; row 27 is dropped
    // because only 2 rows separate the two.
    if (t != rows - 1 && t % every == 0 && rows - 1 - t < every && t != 0) continue;  // room for the last one
    const std::string x = number(xs[t]);
    w.element("text", {{"class", "xyear"}, {"x", x}, {"y", number(s.plotBottom + 23)}, {"text-anchor", "middle"}},
              std::to_string(firstYear + t));
    w.markup("\n");
    w.element(
        "text",
        {{"class", "xage"}, {"x", x}, {"y", number(s.plotBottom + 41)}, {"text-anchor", "middle"}, {"fill", "#555555"}},
        plainNumber(double(a.plan.currentAge) + t));
    w.markup("\n");
  }
  w.close().markup("\n");
}

void familyChartSvg(HtmlWriter& w, const std::vector<FamilyYear>& years) {
  const int count = std::max<int>(1, static_cast<int>(years.size()));
  std::vector<double> values = {0};
  for (const FamilyYear& y : years) values.push_back(y.total);
  Scale s = scaleFor(values);
  // Set after scaleFor, whose plotBottom belongs to the taller chart; 28 units leave room for the
  // one line of years.
  s.plotBottom = kFamilyChartHeight - 28;
  const double plotLeft = kLeft, plotRight = kChartWidth - kRight;
  const double band = (plotRight - plotLeft) / count;

  openChart(w, kFamilyChartHeight, "The family's college costs by year");
  gridLines(w, s, plotLeft, plotRight);
  const int every = (count + 11) / 12;
  for (size_t k = 0; k < years.size(); ++k) {
    const FamilyYear& year = years[k];
    const double x = plotLeft + (double(k) + 0.15) * band;
    double below = 0;
    // `p` counts persons without a bill too, so a person keeps one colour in every year. Each bar
    // starts where the one under it ended: 5,000 on top of 8,000 spans 8,000 to 13,000.
    for (size_t p = 0; p < year.byPerson.size(); ++p) {
      const double amount = finite(year.byPerson[p]);
      if (!(amount > 0)) continue;
      const double top = s.y(below + amount), bottom = s.y(below);
      w.shape("rect", {{"class", "person-" + std::to_string(p + 1)},
                       {"x", number(x)},
                       {"y", number(top)},
                       {"width", number(band * 0.7)},
                       {"height", number(bottom - top)},
                       {"fill", kPersonColours[p % kPersonColours.size()]}});
      w.markup("\n");
      below += amount;
    }
    if (static_cast<int>(k) % every == 0 || k + 1 == years.size()) {
      w.element("text",
                {{"class", "xyear"},
                 {"x", number(x + band * 0.35)},
                 {"y", number(s.plotBottom + 23)},
                 {"text-anchor", "middle"}},
                std::to_string(year.year));
      w.markup("\n");
    }
  }
  line(w, "zero", plotLeft, s.y(0), plotRight, s.y(0), "#000000", "1.4");
  w.close().markup("\n");
}

void iconArraySvg(HtmlWriter& w, int paid, const std::string& label) {
  // A count outside the array is held to 0 or 100. With 41 paid, four whole rows and the first
  // square of the fifth are filled.
  paid = std::clamp(paid, 0, 100);
  constexpr double kCell = 11, kSquare = 9;
  w.open("svg", {{"class", "icons"},
                 {"viewBox", "0 0 " + number(10 * kCell) + " " + number(10 * kCell)},
                 {"role", "img"},
                 {"aria-label", label}});
  for (int k = 0; k < 100; ++k) {
    const bool isPaid = k < paid;
    w.shape("rect", {{"class", isPaid ? "icon paid" : "icon short"},
                     {"x", number((k % 10) * kCell + 1)},
                     {"y", number((k / 10) * kCell + 1)},
                     {"width", number(kSquare)},
                     {"height", number(kSquare)},
                     {"rx", "1.5"},
                     {"fill", isPaid ? kChartColours.plan : "#ffffff"},
                     {"stroke", isPaid ? kChartColours.plan : "#b00020"},
                     {"stroke-width", "1"}});
  }
  w.close();
}

}  // namespace morva::report
