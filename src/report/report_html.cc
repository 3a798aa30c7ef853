#include "report/report_html.h"

#include <cmath>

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
span.swatch.plan { border-top: 3px solid #1f5fa8; }
span.swatch.lump { border-top: 3px dashed #2e8b57; }
span.swatch.monthly { border-top: 3px dotted #d07a10; }
span.swatch.cost { height: 8px; background: #e8a0a0; }
div.facts { display: flex; gap: 5mm; align-items: flex-start; margin-bottom: 2mm; }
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

std::string yearsText(float years) {
  const std::string n = plainNumber(years);
  return n + (n == "1" ? " year" : " years");
}

std::string possessive(const std::string& name) { return name + "'s"; }

// The row the lump-sum year selects, as the computation picks it: the
// nearest, halves to even.
int rowOfYear(float year) { return std::isfinite(year) ? static_cast<int>(std::nearbyint(year)) : 0; }

// The first row at or after the monthly start year, which the computation
// compares with each row as typed (a year of 0 or less is now).
int firstMonthlyRow(float year) {
  if (!std::isfinite(year) || year <= 0) return 0;
  return static_cast<int>(std::min(std::ceil(double(year)), 1000.0));
}

// "until August 2037": the monthly deposits run from row I to the year
// before the first college year, so they end in the summer before it starts.
std::string depositEnd(const PersonAnalysis& a, const ReportDate& date) {
  return std::string("until August ") + std::to_string(date.year + a.firstCollegeRow);
}

void cell(std::string& out, const std::string& text, const char* cls = nullptr) {
  out += cls ? std::string("<td class=\"") + cls + "\">" : std::string("<td>");
  out += text;
  out += "</td>";
}

void amountCell(std::string& out, double value, bool cents = false) {
  const bool negative = std::isfinite(value) && std::round(std::fabs(value) * (cents ? 100 : 1)) > 0 && value < 0;
  cell(out, cents ? dollarsAndCents(value) : dollars(value), negative ? "num neg" : "num");
}

void writeRunner(std::string& out, const ReportDate& date, const std::string& source, const std::string& where) {
  out += "<p class=\"runner\">MORVA Education Financial Planner &middot; plan report of " + longDate(date) +
         " &middot; " + htmlEscape(source) + " &middot; " + where + "</p>\n";
}

void writeLegend(std::string& out, const PersonAnalysis& a) {
  out += "<p class=\"legend\">End balance of each year: <span class=\"key\"><span class=\"swatch plan\"></span>the plan "
         "as it stands</span>";
  if (a.withLumpSum)
    out += "<span class=\"key\"><span class=\"swatch lump\"></span>with " + dollars(a.plan.lumpSumNeeded) +
           " added now</span>";
  if (a.withMonthly)
    out += "<span class=\"key\"><span class=\"swatch monthly\"></span>saving " +
           dollarsAndCents(a.plan.monthlyDepositNeeded) + " a month from now</span>";
  out += "<span class=\"key\"><span class=\"swatch cost\"></span>college cost of the year</span></p>\n";
}

void writeAssumptions(std::string& out, const PersonAnalysis& a, const ReportDate& date) {
  const PersonPlan& p = a.plan;
  const int colleges = (p.collegeCount >= 1 && p.collegeCount <= 3) ? static_cast<int>(p.collegeCount) : 0;
  out += "<div class=\"assumptions\"><h3>Assumptions</h3>\n";
  out += "<table class=\"colleges\"><tr><th>College</th><th>Starts</th><th class=\"num\">Years</th>"
         "<th class=\"num\">Cost a year today</th><th class=\"num\">Inflation</th><th class=\"num\">Total cost</th></tr>\n";
  for (int c = 1; c <= colleges; ++c) {
    const CollegePlan& college = p.college(c);
    out += "<tr>";
    cell(out, std::to_string(c) + ". " + htmlEscape(college.name));
    std::string starts = "age " + plainNumber(college.startAge);
    const double startRow = double(college.startAge) - p.currentAge;
    if (a.computed() && std::isfinite(startRow))
      starts += ", fall " + std::to_string(date.year + static_cast<int>(collegeRowOf(startRow)));
    cell(out, starts, "starts");
    cell(out, plainNumber(college.years), "num");
    amountCell(out, college.yearlyCost);
    cell(out, percent(college.inflationRate), "num");
    if (a.computed())
      amountCell(out, college.adjustedCost);
    else
      cell(out, "&ndash;", "num");
    out += "</tr>\n";
  }
  out += "</table>\n<table class=\"assumptions\">\n";
  const auto line = [&](const std::string& label, const std::string& value) {
    out += "<tr><th>" + label + "</th><td>" + value + "</td></tr>\n";
  };
  line("Current age", plainNumber(p.currentAge));
  line("Growth rate of the fund, after tax", percent(p.growthRate) + " a year");
  line("Current education fund", dollars(p.currentFund));
  if (p.lumpSumAmount > 0) {
    const int row = rowOfYear(p.lumpSumYear);
    line("Planned lump sum", dollars(p.lumpSumAmount) +
                                 (row == 0 ? std::string(" now") : " in " + std::to_string(date.year + row)));
  } else {
    line("Planned lump sum", "none");
  }
  if (p.monthlyAmount > 0) {
    std::string text = dollarsAndCents(p.monthlyAmount) + " a month";
    const int from = firstMonthlyRow(p.monthlyStartYear);
    text += from == 0 ? std::string(" from now") : " from " + std::to_string(date.year + from);
    if (a.computed()) text += a.firstCollegeRow > from ? " " + depositEnd(a, date) : " (none before college starts)";
    line("Planned monthly contributions", text);
  } else {
    line("Planned monthly contributions", "none");
  }
  line("Date of this report", longDate(date));
  out += "</table></div>\n";
}

// Column heads of the grid: the rates themselves when the colleges share
// one, else the change.
std::string inflationHead(const PersonPlan& p, float step) {
  const int colleges = static_cast<int>(p.collegeCount);
  bool shared = colleges >= 1;
  for (int c = 2; c <= colleges; ++c) shared = shared && p.college(c).inflationRate == p.college(1).inflationRate;
  if (shared) return percent(double(p.college(1).inflationRate) + step);
  if (step == 0) return "as planned";
  return step < 0 ? "1 point lower" : "1 point higher";
}

void writeGrid(std::string& out, const PersonAnalysis& a) {
  out += "<div class=\"sensitivity\"><h3>How sure is the figure?</h3>\n"
         "<table class=\"grid\"><tr class=\"head\"><th></th><th class=\"num\" colspan=\"3\">College inflation</th></tr>\n"
         "<tr class=\"head\"><th>Growth</th>";
  for (float step : kInflationSteps) out += "<th class=\"num\">" + inflationHead(a.plan, step) + "</th>";
  out += "</tr>\n";
  bool replaced = false;
  for (size_t g = 0; g < kGrowthSteps.size(); ++g) {
    const bool rowReplaced = a.grid[g][0].growthReplaced || a.grid[g][1].growthReplaced || a.grid[g][2].growthReplaced;
    replaced = replaced || rowReplaced;
    out += "<tr class=\"rate\"><th>" + percent(a.grid[g][0].growthRate) + (rowReplaced ? "*" : "") + "</th>";
    for (size_t i = 0; i < kInflationSteps.size(); ++i) {
      const GridCell& c = a.grid[g][i];
      const bool own = kGrowthSteps[g] == 0 && kInflationSteps[i] == 0;
      out += own ? "<td class=\"cell num own\">" : "<td class=\"cell num\">";
      if (c.computed) {
        out += "<span class=\"need-lump\">" + dollars(c.lumpSumNeeded) + "</span><br><span class=\"need-monthly\">" +
               dollarsAndCents(c.monthlyDepositNeeded) + "</span>";
      } else {
        out += "<span class=\"none\">can not be computed</span>";
      }
      if (own) out += "<span class=\"mark\">this plan</span>";
      out += "</td>";
    }
    out += "</tr>\n";
  }
  out += "</table>\n<p class=\"note\">Each cell: the lump sum needed now, and below it the monthly deposit needed, "
         "computed again with that growth rate and college inflation.";
  if (replaced) out += " * A growth rate of 0 is computed as 1%.";
  out += "</p></div>\n";
}

void writeYearTable(std::string& out, const PersonAnalysis& a, const ReportDate& date) {
  const YearTable& table = a.table;
  out += "<table class=\"years\"><tr><th>Year</th><th class=\"num\">Age</th><th class=\"num\">Additions</th>"
         "<th class=\"num\">Earnings</th><th class=\"num\">Balance</th><th class=\"num\">Disbursement</th>"
         "<th class=\"num\">Balance after</th></tr>\n";
  out += "<tr class=\"begin\"><td>Begin</td><td></td><td></td><td></td>";
  amountCell(out, a.plan.currentFund);
  out += "<td></td>";
  amountCell(out, a.plan.currentFund);
  out += "</tr>\n";
  for (int t = 0; t < a.rows(); ++t) {
    const YearRow& row = table.rows[t];
    out += row.disbursement != 0 ? "<tr class=\"row college\">" : "<tr class=\"row\">";
    cell(out, std::to_string(date.year + t));
    cell(out, plainNumber(double(a.plan.currentAge) + t), "num");
    amountCell(out, row.additions);
    amountCell(out, row.earnings);
    amountCell(out, row.balance);
    amountCell(out, row.disbursement);
    amountCell(out, row.endBalance);
    out += "</tr>\n";
  }
  out += std::string("<tr class=\"end\"><td colspan=\"4\">") +
         (table.smallBalanceNote ? "End (small balance due to rounding)" : "End") + "</td>";
  amountCell(out, table.rows[a.lastRow].endBalance);
  amountCell(out, a.plan.adjustedTotalCost);
  out += "<td></td></tr>\n</table>\n";
}

void writePerson(std::string& out, const PersonAnalysis& a, const ReportDate& date, const std::string& source,
                 int persons) {
  const std::string name = htmlEscape(displayName(a.plan, a.number));
  out += "<section class=\"page person\" id=\"person-" + std::to_string(a.number) + "\">\n";
  writeRunner(out, date, source, "person " + std::to_string(a.number) + " of " + std::to_string(persons));
  out += "<h2>" + std::to_string(a.number) + ". " + name + "</h2>\n";
  if (!a.computed()) {
    out += std::string("<div class=\"refusal\"><p class=\"refusal-title\">") + kRefusalTitle + "</p><p>" +
           htmlEscape(refusalText(a.result)) + "</p><p>" + kRefusalAdvice + "</p></div>\n";
    out += "<div class=\"facts\">";
    writeAssumptions(out, a, date);
    out += "</div>\n</section>\n";
    return;
  }
  out += "<p class=\"summary\">" + htmlEscape(summarySentence(a, date)) + "</p>\n";
  out += "<figure class=\"chart\">\n" + chartSvg(a, date.year) + "</figure>\n";
  writeLegend(out, a);
  out += "<div class=\"facts\">";
  writeAssumptions(out, a, date);
  writeGrid(out, a);
  out += "</div>\n";
  writeYearTable(out, a, date);
  out += "</section>\n";
}

void writeTotals(std::string& out, const std::vector<PersonAnalysis>& all, const ReportDate& date,
                 const std::string& source) {
  out += "<section class=\"page totals\" id=\"totals\">\n";
  writeRunner(out, date, source, "totals");
  out += "<h2>Totals</h2>\n";
  out += "<table class=\"totals\"><tr><th class=\"num\">#</th><th>Name</th><th class=\"num\">Age</th>"
         "<th class=\"num\">Col</th><th class=\"num\">Yrs</th><th class=\"num\">Adjusted total cost</th>"
         "<th class=\"num\">Current college fund</th><th class=\"num\">Lump sum or to fund now</th>"
         "<th class=\"num\">Monthly deposit</th></tr>\n";
  // Summed as the GENERAL MENU sums them: singles, person by person.
  float cost = 0, fund = 0, lump = 0, monthly = 0;
  int refused = 0;
  for (const PersonAnalysis& a : all) {
    const PersonPlan& p = a.plan;
    out += a.computed() ? "<tr class=\"person\">" : "<tr class=\"person refused\">";
    cell(out, std::to_string(a.number), "num");
    cell(out, htmlEscape(displayName(p, a.number)));
    cell(out, plainNumber(p.currentAge), "num");
    cell(out, plainNumber(p.collegeCount), "num");
    if (!a.computed()) {
      ++refused;
      out += std::string("<td colspan=\"5\" class=\"refused\">") + kRefusalTitle + "</td></tr>\n";
      continue;
    }
    cell(out, plainNumber(p.totalYears), "num");
    amountCell(out, p.adjustedTotalCost);
    amountCell(out, p.currentFund);
    amountCell(out, p.lumpSumNeeded);
    amountCell(out, p.monthlyDepositNeeded, true);
    out += "</tr>\n";
    cost = cost + p.adjustedTotalCost;
    fund = fund + p.currentFund;
    lump = lump + p.lumpSumNeeded;
    monthly = monthly + p.monthlyDepositNeeded;
  }
  if (all.empty()) out += "<tr class=\"empty\"><td colspan=\"9\">No persons are set up.</td></tr>\n";
  out += "<tr class=\"sum\"><th colspan=\"5\">Totals</th>";
  amountCell(out, cost);
  amountCell(out, fund);
  amountCell(out, lump);
  amountCell(out, monthly, true);
  out += "</tr>\n</table>\n";
  if (refused > 0)
    out += "<p class=\"note\">" + std::to_string(refused) +
           (refused == 1 ? " plan can not be computed and is" : " plans can not be computed and are") +
           " left out of the totals.</p>\n";
  out += "<p class=\"note\">Every figure is computed afresh for this report from the data as it stands.</p>\n";
  out += "</section>\n";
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
  std::string text = "To pay for " + possessive(name) + " " + span + ", add " + dollars(p.lumpSumNeeded) +
                     " to the fund now";
  if (std::round(double(p.monthlyDepositNeeded) * 100) > 0) {
    text += ", or save " + dollarsAndCents(p.monthlyDepositNeeded) + " a month ";
    text += a.firstCollegeRow >= 1 ? "from now " + depositEnd(a, date) : std::string("for the next 12 months");
  }
  return text + ", on top of what is already planned.";
}

std::string reportHtml(const PlanningData& data, const ReportDate& date, const std::string& source) {
  const std::vector<PersonAnalysis> all = analyseAll(data);
  std::string out;
  out.reserve(16384 + all.size() * 24576);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>MORVA Education Plan Report, " + longDate(date) + "</title>\n<style>" + kStyle + "</style>\n"
         "</head>\n<body>\n";
  for (const PersonAnalysis& a : all) writePerson(out, a, date, source, static_cast<int>(all.size()));
  writeTotals(out, all, date, source);
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace morva::report
