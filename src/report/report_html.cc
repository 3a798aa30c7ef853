#include "report/report_html.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plan/compute.h"
#include "report/html_writer.h"
#include "report/report_chart.h"
#include "report/report_text.h"

namespace morva::report {

namespace {

constexpr const char* kRefusalTitle = "**** PLAN CAN NOT BE COMPUTED ****";
constexpr const char* kRefusalAdvice = "Please Correct the Data with Edit Existing Information.";

// Print: every page a person, fitting the smaller of Letter and A4 (A4's width,
// Letter's height) inside 10 mm margins; on screen, one column of pages.
constexpr const char* kStyle = R"(
:root { color-scheme: light; }
body { font-family: Helvetica, Arial, sans-serif; color: #111; background: #fff; margin: 0 auto;
  max-width: 190mm; padding: 6mm 8mm; font-size: 10pt; line-height: 1.3;
  -webkit-print-color-adjust: exact; print-color-adjust: exact; }
section.page { border-bottom: 1px solid #bbb; padding-bottom: 5mm; margin-bottom: 8mm; }
p.runner { color: #555; font-size: 8pt; margin: 0 0 1mm; border-bottom: 2px solid #1f5fa8; padding-bottom: 1mm; }
h2 { font-size: 13pt; margin: 0 0 2mm; }
h3 { font-size: 9.5pt; margin: 0 0 1mm; }
p.summary { font-size: 11pt; background: #f1f5fb; border-left: 4px solid #1f5fa8; padding: 2mm 3mm; margin: 0 0 2mm; }
figure.chart { margin: 0 0 1mm; }
figure.chart svg { width: 100%; height: auto; display: block; }
p.legend { font-size: 8pt; margin: 0 0 2mm; }
p.legend span.key { white-space: nowrap; margin-right: 4mm; }
span.swatch { display: inline-block; width: 18px; height: 0; vertical-align: middle; margin-right: 3px; }
@SWATCHES@div.facts { display: flex; gap: 5mm; align-items: flex-start; margin-bottom: 2mm; }
div.facts > div.assumptions { flex: 1.15 1 0; }
div.facts > div.sensitivity { flex: 1 1 0; }
td.starts, table.colleges td:first-child { white-space: nowrap; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 0.6pt 4pt; text-align: left; vertical-align: top; }
th { font-weight: bold; }
.num { text-align: right; white-space: nowrap; }
table.assumptions, table.colleges, table.grid { font-size: 8pt; }
table.colleges { margin-bottom: 1mm; }
table.colleges th, table.grid th, table.years th, table.totals th { border-bottom: 1px solid #999; }
table.grid td { border: 1px solid #ddd; }
table.grid td.own { border: 2px solid #1f5fa8; background: #f1f5fb; font-weight: bold; }
table.grid span.mark { display: block; font-size: 6.5pt; color: #1f5fa8; font-weight: normal; }
p.note { font-size: 7pt; color: #555; margin: 0.5mm 0 0; }
table.years { width: 100%; font-size: 8.5pt; }
table.years tr.college td { background: #fbeeee; }
table.years tr.begin td, table.years tr.end td { border-top: 1px solid #999; font-style: italic; }
.neg { color: #b00020; }
table.totals { width: 100%; font-size: 9pt; }
table.totals tr.sum td, table.totals tr.sum th { border-top: 2px solid #555; font-weight: bold; }
div.refusal { border: 2px solid #b00020; padding: 3mm 4mm; margin: 2mm 0 3mm; font-family: "Courier New", monospace; }
div.refusal p { margin: 1mm 0; }
@page { margin: 10mm; }
@media print {
  body { max-width: none; padding: 0; font-size: 8pt; line-height: 1.15; }
  section.page { border: none; margin: 0; padding: 0; break-after: page; page-break-after: always; break-inside: avoid; }
  section.page:last-of-type { break-after: auto; page-break-after: auto; }
  p.summary { font-size: 9.5pt; padding: 1.5mm 3mm; }
  table.assumptions, table.colleges, table.grid { font-size: 7.5pt; }
  th, td { padding: 0.3pt 4pt; }
  table.years { font-size: 7pt; line-height: 1.1; }
  table.years td, table.years th { padding: 0.1pt 4pt; }
}
)";

// The style sheet, the legend's swatches in the chart's own colours.
std::string styleSheet() {
  std::string style = kStyle;
  const std::string swatches = std::string("span.swatch.plan { border-top: 3px solid ") + kChartColours.plan +
                               "; }\nspan.swatch.lump { border-top: 3px dashed " + kChartColours.lump +
                               "; }\nspan.swatch.monthly { border-top: 3px dotted " + kChartColours.monthly +
                               "; }\nspan.swatch.cost { height: 8px; background: " + kChartColours.cost + "; }\n";
  style.replace(style.find("@SWATCHES@"), std::strlen("@SWATCHES@"), swatches);
  return style;
}

std::string yearsText(float years) {
  const std::string n = plainNumber(years);
  return n + (n == "1" ? " year" : " years");
}

std::string possessive(const std::string& name) { return name + "'s"; }

// A row counted from the report's year, as a calendar year. A row worked
// out from a damaged figure may lie far outside any plan; it is held within
// reach of an int first.
int calendarYear(const ReportDate& date, double row) {
  if (!std::isfinite(row)) row = 0;
  return date.year + static_cast<int>(std::clamp(row, -1e9, 1e9));
}

// "until August 2037": the monthly deposits run from row I to the year
// before the first college year, so they end in the summer before it starts.
std::string depositEnd(const PersonAnalysis& a, const ReportDate& date) {
  return std::string("until August ") + std::to_string(date.year + a.firstCollegeRow);
}

void cell(HtmlWriter& w, const std::string& text, const char* cls = nullptr) {
  if (cls)
    w.element("td", {{"class", cls}}, text);
  else
    w.element("td", text);
}

void amountCell(HtmlWriter& w, double value, bool cents = false) {
  const bool negative = std::isfinite(value) && std::round(std::fabs(value) * (cents ? 100 : 1)) > 0 && value < 0;
  cell(w, cents ? dollarsAndCents(value) : dollars(value), negative ? "num neg" : "num");
}

void writeRunner(HtmlWriter& w, const ReportDate& date, const std::string& source, const std::string& where) {
  w.open("p", {{"class", "runner"}})
      .text("MORVA Education Financial Planner")
      .markup(" &middot; ")
      .text("plan report of " + longDate(date))
      .markup(" &middot; ")
      .text(source)
      .markup(" &middot; ")
      .text(where)
      .close()
      .markup("\n");
}

void legendKey(HtmlWriter& w, const char* swatch, const std::string& text) {
  w.open("span", {{"class", "key"}}).open("span", {{"class", swatch}}).close().text(text).close();
}

void writeLegend(HtmlWriter& w, const PersonAnalysis& a) {
  w.open("p", {{"class", "legend"}}).text("End balance of each year: ");
  legendKey(w, "swatch plan", "the plan as it stands");
  if (a.withLumpSum) legendKey(w, "swatch lump", "with " + dollars(a.plan.lumpSumNeeded) + " added now");
  if (a.withMonthly)
    legendKey(w, "swatch monthly", "saving " + dollarsAndCents(a.plan.monthlyDepositNeeded) + " a month from now");
  legendKey(w, "swatch cost", "college cost of the year");
  w.close().markup("\n");
}

void headCell(HtmlWriter& w, const char* text, bool number = true) {
  if (number)
    w.element("th", {{"class", "num"}}, text);
  else
    w.element("th", text);
}

void writeAssumptions(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date) {
  const PersonPlan& p = a.plan;
  const int colleges = p.collegesInUse();
  w.open("div", {{"class", "assumptions"}}).element("h3", "Assumptions").markup("\n");
  w.open("table", {{"class", "colleges"}}).open("tr");
  headCell(w, "College", false);
  headCell(w, "Starts", false);
  for (const char* head : {"Years", "Cost a year today", "Inflation", "Total cost"}) headCell(w, head);
  w.close().markup("\n");
  for (int c = 1; c <= colleges; ++c) {
    const CollegePlan& college = p.college(c);
    w.open("tr");
    cell(w, std::to_string(c) + ". " + college.name);
    std::string starts = "age " + plainNumber(college.startAge);
    if (a.computed()) starts += ", fall " + std::to_string(date.year + a.table.collegeStartRows[c - 1]);
    cell(w, starts, "starts");
    cell(w, plainNumber(college.years), "num");
    amountCell(w, college.yearlyCost);
    cell(w, percent(college.inflationRate), "num");
    if (a.computed())
      amountCell(w, college.adjustedCost);
    else
      w.open("td", {{"class", "num"}}).markup("&ndash;").close();
    w.close().markup("\n");
  }
  w.close().markup("\n");
  w.open("table", {{"class", "assumptions"}}).markup("\n");
  const auto line = [&](const std::string& label, const std::string& value) {
    w.open("tr").element("th", label).element("td", value).close().markup("\n");
  };
  line("Current age", plainNumber(p.currentAge));
  line("Growth rate of the fund, after tax", percent(p.growthRate) + " a year");
  line("Current education fund", dollars(p.currentFund));
  if (p.lumpSumAmount > 0) {
    const double row = std::isfinite(p.lumpSumYear) ? lumpSumRowHalfEven(p.lumpSumYear) : 0;
    line("Planned lump sum", dollars(p.lumpSumAmount) +
                                 (row == 0 ? std::string(" now") : " in " + std::to_string(calendarYear(date, row))));
  } else {
    line("Planned lump sum", "none");
  }
  if (p.monthlyAmount > 0) {
    std::string text = dollarsAndCents(p.monthlyAmount) + " a month";
    const double from = std::isfinite(p.monthlyStartYear) ? std::min(monthlyRowCeiling(p.monthlyStartYear), 1000.0) : 0;
    text += from == 0 ? std::string(" from now") : " from " + std::to_string(calendarYear(date, from));
    if (a.computed()) text += a.firstCollegeRow > from ? " " + depositEnd(a, date) : " (none before college starts)";
    line("Planned monthly contributions", text);
  } else {
    line("Planned monthly contributions", "none");
  }
  line("Date of this report", longDate(date));
  w.close().close().markup("\n");
}

// Column heads of the grid: the rates themselves when the colleges share
// one, else the change.
std::string inflationHead(const PersonPlan& p, float step) {
  const int colleges = p.collegesInUse();
  bool shared = colleges >= 1;
  for (int c = 2; c <= colleges; ++c) shared = shared && p.college(c).inflationRate == p.college(1).inflationRate;
  if (shared) return percent(double(p.college(1).inflationRate) + step);
  if (step == 0) return "as planned";
  return step < 0 ? "1 point lower" : "1 point higher";
}

void writeGrid(HtmlWriter& w, const PersonAnalysis& a) {
  w.open("div", {{"class", "sensitivity"}}).element("h3", "How sure is the figure?").markup("\n");
  w.open("table", {{"class", "grid"}}).open("tr", {{"class", "head"}}).element("th", "");
  w.element("th", {{"class", "num"}, {"colspan", "3"}}, "College inflation").close().markup("\n");
  w.open("tr", {{"class", "head"}}).element("th", "Growth");
  for (float step : kInflationSteps) w.element("th", {{"class", "num"}}, inflationHead(a.plan, step));
  w.close().markup("\n");
  bool replaced = false;
  for (size_t g = 0; g < kGrowthSteps.size(); ++g) {
    const bool rowReplaced = a.grid[g][0].growthReplaced || a.grid[g][1].growthReplaced || a.grid[g][2].growthReplaced;
    replaced = replaced || rowReplaced;
    w.open("tr", {{"class", "rate"}}).element("th", percent(a.grid[g][0].growthRate) + (rowReplaced ? "*" : ""));
    for (size_t i = 0; i < kInflationSteps.size(); ++i) {
      const GridCell& c = a.grid[g][i];
      const bool own = kGrowthSteps[g] == 0 && kInflationSteps[i] == 0;
      w.open("td", {{"class", own ? "cell num own" : "cell num"}});
      if (c.computed) {
        w.element("span", {{"class", "need-lump"}}, dollars(c.lumpSumNeeded)).voidElement("br");
        w.element("span", {{"class", "need-monthly"}}, dollarsAndCents(c.monthlyDepositNeeded));
      } else {
        w.element("span", {{"class", "none"}}, "can not be computed");
      }
      if (own) w.element("span", {{"class", "mark"}}, "this plan");
      w.close();
    }
    w.close().markup("\n");
  }
  w.close().markup("\n");
  w.open("p", {{"class", "note"}})
      .text(
          "Each cell: the lump sum needed now, and below it the monthly deposit needed, computed again with that "
          "growth rate and college inflation.");
  if (replaced) w.text(" * A growth rate of 0 is computed as 1%.");
  w.close().close().markup("\n");
}

void writeYearTable(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date) {
  const YearTable& table = a.table;
  w.open("table", {{"class", "years"}}).open("tr");
  headCell(w, "Year", false);
  for (const char* head : {"Age", "Additions", "Earnings", "Balance", "Disbursement", "Balance after"})
    headCell(w, head);
  w.close().markup("\n");
  w.open("tr", {{"class", "begin"}}).element("td", "Begin").element("td", "").element("td", "").element("td", "");
  amountCell(w, a.plan.currentFund);
  w.element("td", "");
  amountCell(w, a.plan.currentFund);
  w.close().markup("\n");
  for (int t = 0; t < a.rows(); ++t) {
    const YearRow& row = table.rows[t];
    w.open("tr", {{"class", row.disbursement != 0 ? "row college" : "row"}});
    cell(w, std::to_string(date.year + t));
    cell(w, plainNumber(double(a.plan.currentAge) + t), "num");
    amountCell(w, row.additions);
    amountCell(w, row.earnings);
    amountCell(w, row.balance);
    amountCell(w, row.disbursement);
    amountCell(w, row.endBalance);
    w.close().markup("\n");
  }
  w.open("tr", {{"class", "end"}});
  w.element("td", {{"colspan", "4"}}, table.smallBalanceNote ? "End (small balance due to rounding)" : "End");
  amountCell(w, table.rows[a.lastRow].endBalance);
  amountCell(w, a.plan.adjustedTotalCost);
  w.element("td", "").close().markup("\n").close().markup("\n");
}

void writePerson(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date, const std::string& source,
                 int persons) {
  const std::string id = "person-" + std::to_string(a.number);
  w.open("section", {{"class", "page person"}, {"id", id}}).markup("\n");
  writeRunner(w, date, source, "person " + std::to_string(a.number) + " of " + std::to_string(persons));
  w.element("h2", std::to_string(a.number) + ". " + displayName(a.plan, a.number)).markup("\n");
  if (!a.computed()) {
    w.open("div", {{"class", "refusal"}}).element("p", {{"class", "refusal-title"}}, kRefusalTitle);
    w.element("p", refusalText(a.result)).element("p", kRefusalAdvice).close().markup("\n");
    w.open("div", {{"class", "facts"}});
    writeAssumptions(w, a, date);
    w.close().markup("\n").close().markup("\n");
    return;
  }
  w.element("p", {{"class", "summary"}}, summarySentence(a, date)).markup("\n");
  w.open("figure", {{"class", "chart"}}).markup("\n");
  chartSvg(w, a, date.year);
  w.close().markup("\n");
  writeLegend(w, a);
  w.open("div", {{"class", "facts"}});
  writeAssumptions(w, a, date);
  writeGrid(w, a);
  w.close().markup("\n");
  writeYearTable(w, a, date);
  w.close().markup("\n");
}

void writeTotals(HtmlWriter& w, const std::vector<PersonAnalysis>& all, const ReportDate& date,
                 const std::string& source) {
  w.open("section", {{"class", "page totals"}, {"id", "totals"}}).markup("\n");
  writeRunner(w, date, source, "totals");
  w.element("h2", "Totals").markup("\n");
  w.open("table", {{"class", "totals"}}).open("tr");
  headCell(w, "#");
  headCell(w, "Name", false);
  for (const char* head : {"Age", "Col", "Yrs", "Adjusted total cost", "Current college fund",
                           "Lump sum or to fund now", "Monthly deposit"})
    headCell(w, head);
  w.close().markup("\n");
  PlanTotals totals;
  for (const PersonAnalysis& a : all) {
    const PersonPlan& p = a.plan;
    totals.add(p, a.result);
    w.open("tr", {{"class", a.computed() ? "person" : "person refused"}});
    cell(w, std::to_string(a.number), "num");
    cell(w, displayName(p, a.number));
    cell(w, plainNumber(p.currentAge), "num");
    cell(w, plainNumber(p.collegeCount), "num");
    if (!a.computed()) {
      w.element("td", {{"colspan", "5"}, {"class", "refused"}}, kRefusalTitle).close().markup("\n");
      continue;
    }
    cell(w, plainNumber(p.totalYears), "num");
    amountCell(w, p.adjustedTotalCost);
    amountCell(w, p.currentFund);
    amountCell(w, p.lumpSumNeeded);
    amountCell(w, p.monthlyDepositNeeded, true);
    w.close().markup("\n");
  }
  if (all.empty())
    w.open("tr", {{"class", "empty"}}).element("td", {{"colspan", "9"}}, "No persons are set up.").close().markup("\n");
  w.open("tr", {{"class", "sum"}}).element("th", {{"colspan", "5"}}, "Totals");
  amountCell(w, totals.adjustedTotalCost);
  amountCell(w, totals.currentFund);
  amountCell(w, totals.lumpSumNeeded);
  amountCell(w, totals.monthlyDepositNeeded, true);
  w.close().markup("\n").close().markup("\n");
  const int refused = totals.leftOut;
  if (refused > 0)
    w.element("p", {{"class", "note"}},
              std::to_string(refused) +
                  (refused == 1 ? " plan can not be computed and is" : " plans can not be computed and are") +
                  " left out of the totals.")
        .markup("\n");
  w.element("p", {{"class", "note"}}, "Every figure is computed afresh for this report from the data as it stands.")
      .markup("\n");
  w.close().markup("\n");
}

}  // namespace

std::vector<PersonAnalysis> analyseAll(const PlanningData& data) {
  std::vector<PersonAnalysis> all;
  for (int n = 1; n <= data.personsInUse(); ++n) all.push_back(analysePerson(data.person(n), n));
  return all;
}

std::string summarySentence(const PersonAnalysis& a, const ReportDate& date) {
  const PersonPlan& p = a.plan;
  const std::string name = displayName(p, a.number);
  if (!(p.totalYears > 0)) return "No college years are planned for " + name + ".";
  const std::string span = yearsText(p.totalYears) + " of college, fall " +
                           std::to_string(date.year + a.firstCollegeRow) + " to spring " +
                           std::to_string(date.year + a.lastRow + 1);
  if (std::round(p.lumpSumNeeded) <= 0)
    return possessive(name) + " plan as it stands pays for " + span + "; nothing more needs to be added.";
  std::string text =
      "To pay for " + possessive(name) + " " + span + ", add " + dollars(p.lumpSumNeeded) + " to the fund now";
  if (std::round(double(p.monthlyDepositNeeded) * 100) > 0) {
    text += ", or save " + dollarsAndCents(p.monthlyDepositNeeded) + " a month ";
    text += a.firstCollegeRow >= 1 ? "from now " + depositEnd(a, date) : std::string("for the next 12 months");
  }
  return text + ", on top of what is already planned.";
}

std::string reportHtml(const PlanningData& data, const ReportDate& date, [[maybe_unused]] const MarketModel& model,
                       const std::string& source) {
  const std::vector<PersonAnalysis> all = analyseAll(data);
  std::string out;
  out.reserve(16384 + all.size() * 24576);
  HtmlWriter w(out);
  w.markup("<!DOCTYPE html>\n").open("html", {{"lang", "en"}}).markup("\n").open("head").markup("\n");
  w.voidElement("meta", {{"charset", "utf-8"}}).markup("\n");
  w.voidElement("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}}).markup("\n");
  w.element("title", "MORVA Education Plan Report, " + longDate(date)).markup("\n");
  w.open("style").markup(styleSheet()).close().markup("\n").close().markup("\n").open("body").markup("\n");
  for (const PersonAnalysis& a : all) writePerson(w, a, date, source, static_cast<int>(all.size()));
  writeTotals(w, all, date, source);
  w.close().markup("\n").close().markup("\n");
  return out;
}

}  // namespace morva::report
