#include "report/report_html.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plan/compute.h"
#include "report/html_writer.h"
#include "report/national_costs.h"
#include "report/report_chart.h"
#include "report/report_text.h"

namespace morva::report {

namespace {

constexpr const char* kRefusalTitle = "**** PLAN CAN NOT BE COMPUTED ****";
constexpr const char* kRefusalAdvice = "Please Correct the Data with Edit Existing Information.";

// Print: every page a person, fitting the smaller of Letter and A4 (A4's width,
// Letter's height) inside 10 mm margins, the year table at 9 pt; on screen,
// one column of pages, and on a narrow screen (a phone) the side-by-side
// blocks one under the other and each wide table scrolling in its own box.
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
div.facts > div.assumptions { flex: 1.35 1 0; min-width: 0; }
div.facts > div.sensitivity { flex: 1 1 0; min-width: 0; }
div.facts > div { min-width: 0; }
div.scroll { overflow-x: auto; max-width: 100%; }
td.starts, table.colleges td:first-child { white-space: nowrap; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 0.6pt 4pt; text-align: left; vertical-align: top; }
th { font-weight: bold; }
.num { text-align: right; white-space: nowrap; }
table.assumptions, table.colleges, table.grid, table.risk, table.costs { font-size: 8pt; }
table.colleges { margin-bottom: 1mm; }
table.colleges th, table.grid th, table.years th, table.totals th, table.risk th.col, table.costs th.col,
table.yearly th { border-bottom: 1px solid #999; }
table.grid td { border: 1px solid #ddd; }
table.grid td.own { border: 2px solid #1f5fa8; background: #f1f5fb; font-weight: bold; }
table.grid span.mark { display: block; font-size: 6.5pt; color: #1f5fa8; font-weight: normal; }
div.risk { display: flex; gap: 5mm; align-items: flex-start; margin: 0 0 2mm; }
div.risk > div.words { flex: 1 1 0; min-width: 0; }
div.risk p { margin: 0 0 1mm; }
div.risk p.chance { font-size: 9.5pt; }
table.risk th { font-weight: normal; }
table.risk th.col { font-weight: bold; }
p.note { font-size: 7pt; color: #555; margin: 0.5mm 0 0; }
table.years { width: 100%; font-size: 9pt; }
table.years tr.college td { background: #fbeeee; }
table.years tr.begin td, table.years tr.end td { border-top: 1px solid #999; font-style: italic; }
.neg { color: #b00020; }
table.totals { width: 100%; font-size: 9pt; }
table.totals tr.sum td, table.totals tr.sum th { border-top: 2px solid #555; font-weight: bold; }
p.family { margin: 0 0 1.5mm; }
div.yearly { columns: 4 9em; column-gap: 5mm; font-size: 8pt; margin: 0 0 2mm; }
table.yearly { width: 100%; }
table.yearly td, table.yearly th { padding: 0.2pt 3pt; }
div.refusal { border: 2px solid #b00020; padding: 3mm 4mm; margin: 2mm 0 3mm; font-family: "Courier New", monospace; }
div.refusal p { margin: 1mm 0; }
@page { margin: 10mm; }
@media screen and (max-width: 640px) {
  body { padding: 3mm; }
  div.facts, div.risk { flex-direction: column; }
  div.facts > div, div.risk > div { width: 100%; }
}
@media print {
  body { max-width: none; padding: 0; font-size: 8pt; line-height: 1.15; }
  section.page { border: none; margin: 0; padding: 0; break-after: page; page-break-after: always; break-inside: avoid; }
  section.page:last-of-type { break-after: auto; page-break-after: auto; }
  div.scroll { overflow: visible; }
  h2 { font-size: 12pt; margin: 0 0 1mm; }
  p.summary { font-size: 9.5pt; padding: 1.2mm 3mm; margin: 0 0 1mm; }
  figure.chart svg { max-height: 34mm; }
  p.legend { margin: 0 0 1mm; font-size: 7.5pt; }
  table.assumptions, table.colleges, table.grid, table.risk, table.costs { font-size: 7.5pt; }
  th, td { padding: 0.2pt 4pt; }
  div.facts { margin-bottom: 1mm; }
  div.risk { margin: 0 0 1mm; }
  div.risk p { margin: 0 0 0.5mm; }
  div.risk p.chance { font-size: 8.5pt; }
  table.years { font-size: 9pt; line-height: 1.05; }
  table.years td, table.years th { padding: 0 4pt; }
}
)";

// The style sheet, the legend's swatches in the chart's own colours.
std::string styleSheet() {
  std::string style = kStyle;
  const std::string swatches = std::string("span.swatch.plan { border-top: 3px solid ") + kChartColours.plan +
                               "; }\nspan.swatch.lump { border-top: 3px dashed " + kChartColours.lump +
                               "; }\nspan.swatch.monthly { border-top: 3px dotted " + kChartColours.monthly +
                               "; }\nspan.swatch.cost { height: 8px; background: " + kChartColours.cost +
                               "; }\nspan.swatch.band { height: 8px; background: " + kChartColours.band +
                               "; }\nspan.swatch.median { border-top: 2px dashed " + kChartColours.median + "; }\n";
  std::string persons;
  for (size_t p = 0; p < kPersonColours.size(); ++p)
    persons +=
        "span.swatch.person-" + std::to_string(p + 1) + " { height: 8px; background: " + kPersonColours[p] + "; }\n";
  style.replace(style.find("@SWATCHES@"), std::strlen("@SWATCHES@"), swatches + persons);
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
  return firstFall(date) + static_cast<int>(std::clamp(row, -1e9, 1e9));
}

// "until August 2037": the monthly deposits run from row I to the year
// before the first college year, so they end in the summer before it starts.
std::string depositEnd(const PersonAnalysis& a, const ReportDate& date) {
  return std::string("until August ") + std::to_string(firstFall(date) + a.firstCollegeRow);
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
  if (a.risk) {
    const double added = std::max(0.0f, a.plan.lumpSumNeeded);
    legendKey(w, "swatch band",
              "10th to 90th percentile of the market paths" +
                  (std::round(added) > 0 ? ", with " + dollars(added) + " added now" : std::string(", as planned")));
    legendKey(w, "swatch median", "their median");
  }
  w.close().markup("\n");
}

// A whole number of the 100: "41 of 100".
std::string ofHundred(double chance) { return std::to_string(std::llround(chance * 100)) + " of 100"; }
std::string percentOf(double chance) { return std::to_string(std::llround(chance * 100)) + "%"; }

// An amount to be sure of, rounded up: a lump sum to the $100, a monthly
// deposit to the dollar.
std::string roundedUp(double value, double unit) { return dollars(std::ceil(value / unit - 1e-9) * unit); }

// The monthly deposits' span: "from now until August 2037", or "for the
// next 12 months" when college starts now.
std::string monthlySpan(const PersonAnalysis& a, const ReportDate& date) {
  return a.firstCollegeRow >= 1 ? "from now " + depositEnd(a, date) : std::string("for the next 12 months");
}

void writeRisk(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date) {
  const PersonRisk& r = *a.risk;
  const double added = std::max(0.0f, a.plan.lumpSumNeeded);
  w.open("div", {{"class", "risk"}}).open("div", {{"class", "words"}});
  w.element("h3", "How likely is it enough?").markup("\n");
  w.element("p", {{"class", "chance"}}, riskSentence(a, date)).markup("\n");
  w.open("p", {{"class", "chances"}}).text("Chance that every bill is paid: ");
  w.element("span", {{"class", "as-planned"}}, percentOf(r.chanceAsPlanned)).text(" as the plan stands, ");
  w.element("span", {{"class", "with-lump-sum"}}, percentOf(r.chanceWithLumpSumNeeded));
  w.text(" with " + dollars(added) + " added now.").close().markup("\n").close();
  w.open("div", {{"class", "scroll"}}).open("table", {{"class", "risk amounts"}}).open("tr").element("th", "");
  w.element("th", {{"class", "col num"}}, "For a 90% chance");
  w.element("th", {{"class", "col num"}}, "For a 75% chance").close().markup("\n");
  w.open("tr", {{"class", "lump"}}).element("th", "Lump sum added now");
  amountCell(w, r.lumpSumFor90);
  amountCell(w, r.lumpSumFor75);
  w.close().markup("\n");
  w.open("tr", {{"class", "monthly"}}).element("th", "Or a month " + monthlySpan(a, date));
  amountCell(w, r.monthlyFor90, true);
  amountCell(w, r.monthlyFor75, true);
  w.close().markup("\n").close().close();
  w.close().markup("\n");
}

// "10,000 market paths of 12% volatility a year, seed 1989".
std::string modelText(const MarketModel& model) {
  return dollars(model.paths).substr(1) + " market paths of " + percent(model.volatility) +
         " volatility a year, seed " + std::to_string(model.seed);
}

void headCell(HtmlWriter& w, const char* text, bool number = true) {
  if (number)
    w.element("th", {{"class", "num"}}, text);
  else
    w.element("th", text);
}

void writeAssumptions(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date, const MarketModel* model) {
  const PersonPlan& p = a.plan;
  const int colleges = p.collegesInUse();
  w.open("div", {{"class", "assumptions"}}).element("h3", "Assumptions").markup("\n");
  w.open("div", {{"class", "scroll"}}).open("table", {{"class", "colleges"}}).open("tr");
  headCell(w, "College", false);
  headCell(w, "Starts", false);
  for (const char* head : {"Years", "Cost a year today", "Inflation", "Total cost"}) headCell(w, head);
  w.close().markup("\n");
  for (int c = 1; c <= colleges; ++c) {
    const CollegePlan& college = p.college(c);
    w.open("tr");
    cell(w, std::to_string(c) + ". " + college.name);
    std::string starts = "age " + plainNumber(college.startAge);
    if (a.computed()) starts += ", fall " + std::to_string(firstFall(date) + a.table.collegeStartRows[c - 1]);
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
  w.close().close().markup("\n");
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
  if (model) line("Market model", modelText(*model));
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
  w.open("div", {{"class", "scroll"}})
      .open("table", {{"class", "grid"}})
      .open("tr", {{"class", "head"}})
      .element("th", "");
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
  w.close().close().markup("\n");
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
    cell(w, std::to_string(firstFall(date) + t));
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

void writePerson(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date, const std::string& source, int persons,
                 const MarketModel& model) {
  const std::string id = "person-" + std::to_string(a.number);
  w.open("section", {{"class", "page person"}, {"id", id}}).markup("\n");
  writeRunner(w, date, source, "person " + std::to_string(a.number) + " of " + std::to_string(persons));
  w.element("h2", std::to_string(a.number) + ". " + displayName(a.plan, a.number)).markup("\n");
  if (!a.computed()) {
    w.open("div", {{"class", "refusal"}}).element("p", {{"class", "refusal-title"}}, kRefusalTitle);
    w.element("p", refusalText(a.result)).element("p", kRefusalAdvice).close().markup("\n");
    w.open("div", {{"class", "facts"}});
    writeAssumptions(w, a, date, nullptr);
    w.close().markup("\n").close().markup("\n");
    return;
  }
  w.element("p", {{"class", "summary"}}, summarySentence(a, date)).markup("\n");
  w.open("figure", {{"class", "chart"}}).markup("\n");
  chartSvg(w, a, firstFall(date));
  w.close().markup("\n");
  writeLegend(w, a);
  if (a.risk) writeRisk(w, a, date);
  w.open("div", {{"class", "facts"}});
  writeAssumptions(w, a, date, a.risk ? &model : nullptr);
  writeGrid(w, a);
  w.close().markup("\n");
  w.open("div", {{"class", "scroll"}});
  writeYearTable(w, a, date);
  w.close().markup("\n");
  w.close().markup("\n");
}

// "Mary", "Mary and John", "Mary, John and Ann".
std::string namesList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// The family's college years: each calendar year from the first fall with a
// bill to the last, every computed person's bills of that year.
std::vector<FamilyYear> familyYears(const std::vector<PersonAnalysis>& all, const ReportDate& date) {
  int first = 0, last = -1;
  bool any = false;
  for (const PersonAnalysis& a : all) {
    if (!a.computed()) continue;
    for (int t = 0; t < a.rows(); ++t) {
      if (a.table.rows[t].disbursement == 0) continue;
      first = any ? std::min(first, t) : t;
      last = any ? std::max(last, t) : t;
      any = true;
    }
  }
  std::vector<FamilyYear> years;
  for (int t = first; any && t <= last; ++t) {
    FamilyYear year;
    year.year = firstFall(date) + t;
    for (const PersonAnalysis& a : all) {
      const double amount = a.computed() && t < a.rows() ? double(a.table.rows[t].disbursement) : 0.0;
      year.byPerson.push_back(amount);
      if (std::isfinite(amount)) year.total += amount;
    }
    years.push_back(year);
  }
  return years;
}

void writeFamilyYears(HtmlWriter& w, const std::vector<PersonAnalysis>& all, const ReportDate& date) {
  const std::vector<FamilyYear> years = familyYears(all, date);
  if (years.empty()) {
    w.element("p", {{"class", "family years"}}, "No college years are planned.").markup("\n");
    return;
  }
  size_t dearest = 0;
  for (size_t k = 1; k < years.size(); ++k)
    if (years[k].total > years[dearest].total) dearest = k;
  std::vector<std::string> atCollege;
  for (size_t p = 0; p < all.size(); ++p)
    if (years[dearest].byPerson[p] != 0) atCollege.push_back(displayName(all[p].plan, all[p].number));
  w.element("p", {{"class", "family years"}},
            "The family's college years run from fall " + std::to_string(years.front().year) + " to spring " +
                std::to_string(years.back().year + 1) + ". The dearest is the year from fall " +
                std::to_string(years[dearest].year) + ", " + dollars(years[dearest].total) + " in all, with " +
                namesList(atCollege) + " at college.")
      .markup("\n");
  w.open("figure", {{"class", "chart family"}}).markup("\n");
  familyChartSvg(w, years);
  w.close().markup("\n");
  w.open("p", {{"class", "legend"}}).text("College costs of each year: ");
  for (size_t p = 0; p < all.size(); ++p)
    legendKey(w, ("swatch person-" + std::to_string(p % kPersonColours.size() + 1)).c_str(),
              displayName(all[p].plan, all[p].number));
  w.close().markup("\n");
  w.open("div", {{"class", "yearly"}}).open("table", {{"class", "yearly"}}).open("tr");
  headCell(w, "Year", false);
  headCell(w, "Total");
  w.close().markup("\n");
  for (const FamilyYear& year : years) {
    w.open("tr", {{"class", "year"}});
    cell(w, std::to_string(year.year));
    amountCell(w, year.total);
    w.close().markup("\n");
  }
  w.close().close().markup("\n");
}

void writeFamilyChance(HtmlWriter& w, const std::vector<PersonAnalysis>& all) {
  std::vector<PersonRisk> risks;
  std::vector<double> needed, for90;
  for (const PersonAnalysis& a : all) {
    if (!a.risk) continue;
    risks.push_back(*a.risk);
    needed.push_back(std::max(0.0f, a.plan.lumpSumNeeded));
    for90.push_back(a.risk->lumpSumFor90);
  }
  if (risks.empty()) return;
  const double asPlanned = familyChance(risks, std::vector<double>(risks.size(), 0.0));
  const double withNeeded = familyChance(risks, needed);
  const double with90 = familyChance(risks, for90);
  w.element("h3", "How likely is it enough for the whole family?").markup("\n");
  w.element("p", {{"class", "family chance"}},
            "On the family's one market, every bill of every person is paid in " + ofHundred(asPlanned) +
                " paths as the plans stand, in " + ofHundred(withNeeded) +
                " with each person's lump sum needed added now, and in " + ofHundred(with90) +
                " with each person's lump sum for a 90% chance added now.")
      .markup("\n");
  w.open("table", {{"class", "risk family-chance"}}).markup("\n");
  const auto row = [&](const std::string& label, double chance) {
    w.open("tr", {{"class", "chance"}}).element("th", label);
    w.element("td", {{"class", "num"}}, percentOf(chance)).close().markup("\n");
  };
  row("As the plans stand", asPlanned);
  row("With each lump sum needed added now", withNeeded);
  row("With each lump sum for a 90% chance added now", with90);
  w.close().markup("\n");
}

// Each college's cost a year today as entered, beside the national averages.
void writeTodaysCosts(HtmlWriter& w, const std::vector<PersonAnalysis>& all) {
  w.element("h3", "Today's costs beside the family's").markup("\n");
  w.open("div", {{"class", "facts costs"}}).open("div", {{"class", "scroll"}});
  w.open("table", {{"class", "costs entered"}}).open("tr");
  w.element("th", {{"class", "col"}}, "Person");
  w.element("th", {{"class", "col"}}, "Each college's cost a year today, as entered").close().markup("\n");
  for (const PersonAnalysis& a : all) {
    const int colleges = a.plan.collegesInUse();
    if (colleges == 0) continue;
    std::string text;
    for (int c = 1; c <= colleges; ++c)
      text += (c > 1 ? "; " : "") + a.plan.college(c).name + " " + dollars(a.plan.college(c).yearlyCost);
    w.open("tr").element("td", displayName(a.plan, a.number)).element("td", text).close().markup("\n");
  }
  w.close().close();
  w.open("div").open("table", {{"class", "costs national"}}).open("tr");
  w.element("th", {{"class", "col"}}, std::string("National average, ") + kNationalCostsYear);
  w.element("th", {{"class", "col num"}}, "A year").close().markup("\n");
  for (const NationalCost& cost : kNationalCosts) {
    w.open("tr").element("td", cost.kind);
    amountCell(w, cost.yearly);
    w.close().markup("\n");
  }
  w.close();
  w.element("p", {{"class", "note"}},
            std::string("Average cost of attendance (") + kNationalCostsCovers + "): " + kNationalCostsSource + ".");
  w.close().close().markup("\n");
}

void writeFamily(HtmlWriter& w, const std::vector<PersonAnalysis>& all, const ReportDate& date,
                 const std::string& source) {
  w.open("section", {{"class", "page totals family"}, {"id", "totals"}}).markup("\n");
  writeRunner(w, date, source, "the family");
  w.element("h2", "The family").markup("\n");
  writeFamilyYears(w, all, date);
  writeFamilyChance(w, all);
  w.element("h3", "Each person's figures").markup("\n");
  w.open("div", {{"class", "scroll"}});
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
  w.close().markup("\n").close().markup("\n").close().markup("\n");
  const int refused = totals.leftOut;
  if (refused > 0)
    w.element("p", {{"class", "note"}},
              std::to_string(refused) +
                  (refused == 1 ? " plan can not be computed and is" : " plans can not be computed and are") +
                  " left out of the totals.")
        .markup("\n");
  w.element("p", {{"class", "note"}}, "Every figure is computed afresh for this report from the data as it stands.")
      .markup("\n");
  writeTodaysCosts(w, all);
  w.close().markup("\n");
}

}  // namespace

std::vector<PersonAnalysis> analyseAll(const PlanningData& data, const MarketModel* model,
                                       const PathsProgress& progress) {
  std::vector<PersonAnalysis> all;
  std::vector<PersonPlan> plans;
  const int persons = data.personsInUse();
  const int months = model ? model->firstRowMonths : 12;
  for (int n = 1; n <= persons; ++n) {
    plans.push_back(data.person(n));
    all.push_back(analysePerson(plans.back(), n, nullptr, months));
    if (progress && !model) progress(double(n) / persons);
  }
  if (model) {
    // The whole family on its one market at once.
    std::vector<PersonRisk> risks = familyRisk(plans, MarketShocks(*model, familyRows(plans)), progress);
    for (std::size_t k = 0; k < all.size(); ++k)
      if (all[k].computed()) all[k].risk = std::move(risks[k]);
  }
  return all;
}

std::string summarySentence(const PersonAnalysis& a, const ReportDate& date) {
  const PersonPlan& p = a.plan;
  const std::string name = displayName(p, a.number);
  if (!(p.totalYears > 0)) return "No college years are planned for " + name + ".";
  const std::string span = yearsText(p.totalYears) + " of college, fall " +
                           std::to_string(firstFall(date) + a.firstCollegeRow) + " to spring " +
                           std::to_string(firstFall(date) + a.lastRow + 1);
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

std::string riskSentence(const PersonAnalysis& a, const ReportDate& date) {
  const PersonRisk& r = *a.risk;
  const double added = std::max(0.0f, a.plan.lumpSumNeeded);
  std::string text = std::round(added) > 0 ? "With " + dollars(added) + " added now the fund pays every bill in " +
                                                 ofHundred(r.chanceWithLumpSumNeeded) + " market paths"
                                           : "As the plan stands the fund pays every bill in " +
                                                 ofHundred(r.chanceAsPlanned) + " market paths";
  if (!std::isfinite(r.lumpSumFor90)) return text + "; in fewer than 90 of 100 whatever is added now.";
  if (std::round(r.lumpSumFor90) <= 0) return text + "; nothing more is needed to be 90% sure.";
  text += "; to be 90% sure, add " + roundedUp(r.lumpSumFor90, 100) + " now";
  if (std::isfinite(r.monthlyFor90) && r.monthlyFor90 > 0)
    text += " or save " + roundedUp(r.monthlyFor90, 1) + " a month " + monthlySpan(a, date);
  return text + ".";
}

std::string reportHtml(const PlanningData& data, const ReportDate& date, const std::string& source,
                       const MarketModel& given, const PathsProgress& progress,
                       const std::optional<ReportDate>& /*savedOn*/) {
  MarketModel model = given;
  model.firstRowMonths = monthsToAugust(date.month);
  model.keepWhatIf = true;
  const std::vector<PersonAnalysis> all = analyseAll(data, &model, progress);
  std::string out;
  out.reserve(16384 + all.size() * 24576);
  HtmlWriter w(out);
  w.markup("<!DOCTYPE html>\n").open("html", {{"lang", "en"}}).markup("\n").open("head").markup("\n");
  w.voidElement("meta", {{"charset", "utf-8"}}).markup("\n");
  w.voidElement("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}}).markup("\n");
  w.element("title", "MORVA Education Plan Report, " + longDate(date)).markup("\n");
  w.open("style").markup(styleSheet()).close().markup("\n").close().markup("\n").open("body").markup("\n");
  for (const PersonAnalysis& a : all) writePerson(w, a, date, source, static_cast<int>(all.size()), model);
  writeFamily(w, all, date, source);
  w.close().markup("\n").close().markup("\n");
  return out;
}

}  // namespace morva::report
