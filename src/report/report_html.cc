/*
 * Turns a family's planning data into one self-contained HTML page, with its style sheet and
 * script inside it. reportHtml sets the market model to the report's month, has analyseAll compute
 * every person and the family's markets, and then writes a page a person, the family's page and
 * the account of the method. The writers only read the finished PersonAnalysis values; the parts
 * about chances need `risk`, which analyseAll sets for computed plans when a model is given. The
 * small text helpers decide together what counts as an amount worth showing, so that sentences,
 * tables and legend agree. Years are counted from firstFall of the report's date.
 */
#include "report/report_html.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "plan/compute.h"
#include "plan/market_history.h"
#include "plan/portfolio.h"
#include "report/html_writer.h"
#include "report/national_costs.h"
#include "report/report_chart.h"
#include "report/report_text.h"

namespace morva::report {

namespace {

// Shown on the person's own page and again in that person's row of the family's totals, so both
// places name a refused plan in the same words.
constexpr const char* kRefusalTitle = "**** PLAN CAN NOT BE COMPUTED ****";
constexpr const char* kRefusalAdvice = "Please Correct the Data with Edit Existing Information.";

// Print: every page a person, fitting the smaller of Letter and A4 (A4's width,
// Letter's height) inside 10 mm margins, the year table at 9 pt; on screen,
// one column of pages, and on a narrow screen (a phone) the side-by-side
// blocks one under the other and each wide table scrolling in its own box.
constexpr const char* kStyle = R"(
:root { color-scheme: light; }
body { font-family: Helvetica, Arial, sans-serif; color: #111; background: #fff; margin: 0 auto;
  max-width: 200mm; padding: 6mm 6mm; font-size: 10pt; line-height: 1.3;
  -webkit-print-color-adjust: exact; print-color-adjust: exact; }
p.stale { background: #fff4d6; border: 2px solid #c98a00; padding: 2mm 3mm; margin: 0 0 3mm; font-weight: bold; }
section.page { border-bottom: 1px solid #bbb; padding-bottom: 5mm; margin-bottom: 8mm; }
p.runner { color: #555; font-size: 8pt; margin: 0 0 1mm; border-bottom: 2px solid #1f5fa8; padding-bottom: 1mm; }
h2 { font-size: 13pt; margin: 0 0 2mm; }
h3 { font-size: 9.5pt; margin: 0 0 1mm; }
div.decision { background: #f1f5fb; border-left: 4px solid #1f5fa8; padding: 2mm 3mm; margin: 0 0 2mm; }
div.decision p { margin: 0 0 1.2mm; }
p.summary { font-size: 11pt; }
p.lead { font-size: 9pt; color: #333; }
div.choices { display: flex; flex-wrap: wrap; gap: 2mm 5mm; align-items: flex-start; }
table.chances { font-size: 8.5pt; }
table.chances span.words, table.chances td.words { color: #333; font-style: italic; }
table.chances td.chance { white-space: nowrap; }
div.icons { display: flex; flex-wrap: wrap; gap: 2mm 4mm; }
figure.icons { margin: 0; width: 26mm; font-size: 7.5pt; }
figure.icons svg { width: 22mm; height: 22mm; display: block; }
p.shortfall { font-size: 9pt; }
p.screens { font-size: 8pt; color: #444; margin: 0 0 2mm; }
figure.chart { margin: 0 0 1mm; }
figure.chart svg { width: 100%; height: auto; display: block; }
p.legend { font-size: 8pt; margin: 0 0 2mm; }
p.legend span.key { white-space: nowrap; margin-right: 4mm; }
span.swatch { display: inline-block; width: 18px; height: 0; vertical-align: middle; margin-right: 3px; }
@SWATCHES@div.facts { display: flex; flex-wrap: wrap; gap: 2mm 5mm; align-items: flex-start; margin-bottom: 2mm; }
div.facts > div { flex: 1 1 auto; min-width: 0; max-width: 100%; }
div.scroll { overflow-x: auto; max-width: 100%; }
td.starts, table.colleges td:first-child { white-space: nowrap; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 0.6pt 4pt; text-align: left; vertical-align: top; }
th { font-weight: bold; }
.num { text-align: right; white-space: nowrap; }
table.assumptions, table.colleges, table.grid, table.costs { font-size: 8pt; }
table.colleges { margin-bottom: 1mm; }
table.colleges th, table.grid th, table.years th, table.totals th, table.chances th.col, table.costs th.col,
table.yearly th { border-bottom: 1px solid #999; }
table.grid td { border: 1px solid #ddd; }
table.grid td.own { border: 2px solid #1f5fa8; background: #f1f5fb; font-weight: bold; }
table.grid span.mark { display: block; font-size: 6.5pt; color: #1f5fa8; font-weight: normal; }
table.chances th { font-weight: normal; }
table.chances th.col { font-weight: bold; }
p.note { font-size: 7pt; color: #555; margin: 0.5mm 0 0; }
div.facts p.note, div.facts h3 { width: 0; min-width: 100%; }
table.years { width: 100%; font-size: 9pt; }
table.years td:first-child, table.years th:first-child, table.yearly td:first-child, table.yearly th:first-child {
  position: sticky; left: 0; background: #fff; white-space: nowrap; }
table.years tr.college td { background: #fbeeee; }
table.years tr.begin td, table.years tr.end td { border-top: 1px solid #999; font-style: italic; }
.neg { color: #b00020; }
table.totals { width: 100%; font-size: 8.5pt; }
table.totals th { vertical-align: bottom; }
table.totals tr.sum td, table.totals tr.sum th { border-top: 2px solid #555; font-weight: bold; }
p.family { margin: 0 0 1.5mm; }
table.yearly { font-size: 8pt; margin: 0 0 2mm; }
table.yearly td, table.yearly th { padding: 0.2pt 4pt; }
table.yearly tr.sum td { border-top: 1px solid #999; font-weight: bold; }
div.refusal { border: 2px solid #b00020; padding: 3mm 4mm; margin: 2mm 0 3mm; font-family: "Courier New", monospace; }
div.refusal p { margin: 1mm 0; }
p.nocollege { font-size: 11pt; background: #f1f5fb; border-left: 4px solid #1f5fa8; padding: 2mm 3mm; }
div.whatif { border: 1px dashed #1f5fa8; padding: 1.5mm 3mm; margin: 1mm 0 0; background: #fff; }
div.whatif label { display: inline-block; margin: 0 4mm 1mm 0; white-space: nowrap; }
div.whatif input { width: 7em; font: inherit; }
div.whatif output { font-weight: bold; white-space: nowrap; }
div.method { font-size: 9pt; max-width: 150mm; }
div.others { margin: 0 0 2mm; }
table.others { font-size: 8pt; }
table.others th.col { border-bottom: 1px solid #999; }
p.worst { margin: 0.5mm 0 0; }
div.others-printed { display: none; font-size: 7pt; margin: 0 0 2mm; }
table.others-printed th.col { border-bottom: 1px solid #999; }
div.method h3 { font-size: 11pt; }
div.method p { margin: 0 0 1mm; }
@page { margin: 10mm; }
@media screen and (max-width: 640px) {
  body { padding: 3mm 2mm; }
  figure.chart { overflow-x: auto; }
  figure.chart svg { min-width: 600px; }
  table.totals { font-size: 7.5pt; }
  table.totals th, table.totals td { padding: 0.6pt 2pt; }
  table.totals td:nth-child(2) { word-break: break-word; }
  table.chances { font-size: 8pt; }
  table.chances th, table.chances td { padding: 0.6pt 2pt; }
  table.chances td.chance { white-space: normal; }
  table.chances span.words { display: block; }
}
@media print {
  body { max-width: none; padding: 0; font-size: 8pt; line-height: 1.15; }
  p.stale { padding: 1mm 2mm; margin: 0 0 1mm; }
  section.page { border: none; margin: 0; padding: 0; break-after: page; page-break-after: always; break-inside: avoid; }
  section.page:last-of-type { break-after: auto; page-break-after: auto; }
  div.scroll { overflow: visible; }
  div.whatif { display: none; }
  div.others { display: none; }
  div.others-printed { display: block; }
  h2 { font-size: 12pt; margin: 0 0 1mm; }
  div.decision { padding: 1mm 3mm; margin: 0 0 1mm; }
  div.decision p { margin: 0 0 0.3mm; }
  p.summary { font-size: 9pt; }
  p.lead, p.shortfall { font-size: 8pt; }
  table.chances { font-size: 7.5pt; }
  div.choices { flex-wrap: nowrap; }
  div.icons { flex-direction: row; flex-wrap: nowrap; }
  figure.icons { width: 24mm; font-size: 6.5pt; line-height: 1.05; }
  figure.icons svg { width: 12mm; height: 12mm; }
  div.sensitivity h3 { font-size: 8.5pt; }
  div.facts { flex-wrap: nowrap; justify-content: space-between; }
  div.facts > div { flex: 0 0 auto; }
  p.screens { font-size: 7pt; margin: 0 0 1mm; }
  figure.chart svg { max-height: 32mm; }
  p.legend { margin: 0 0 1mm; font-size: 7.5pt; }
  table.assumptions, table.colleges, table.grid, table.costs { font-size: 7.5pt; }
  th, td { padding: 0.2pt 4pt; }
  div.facts { margin-bottom: 1mm; }
  table.years { font-size: 9pt; line-height: 1; }
  table.years td, table.years th { padding: 0 4pt; }
  div.method { font-size: 8.5pt; }
}
)";

// The style sheet, the legend's swatches in the chart's own colours.
std::string styleSheet() {
  // The swatches are built here from kChartColours and kPersonColours instead of being written
  // into kStyle, so a colour changed for the charts changes in the legend too.
  std::string style = kStyle;
  const std::string swatches = std::string("span.swatch.plan { border-top: 3px solid ") + kChartColours.plan +
                               "; }\nspan.swatch.lump { border-top: 3px dashed " + kChartColours.lump +
                               "; }\nspan.swatch.monthly { border-top: 3px dotted " + kChartColours.monthly +
                               "; }\nspan.swatch.cost { height: 8px; background: " + kChartColours.cost +
                               "; }\nspan.swatch.band { height: 8px; background: " + kChartColours.band +
                               "; }\nspan.swatch.median { border-top: 2px dashed " + kChartColours.median + "; }\n";
  std::string persons;
  // The classes count from 1, as the rects of the family chart and the keys of writeFamilyYears
  // do: the first colour belongs to person-1.
  for (size_t p = 0; p < kPersonColours.size(); ++p)
    persons +=
        "span.swatch.person-" + std::to_string(p + 1) + " { height: 8px; background: " + kPersonColours[p] + "; }\n";
  // The marker must stay in kStyle: if find did not meet it, the position given to replace would
  // be past the end and replace would throw std::out_of_range.
  style.replace(style.find("@SWATCHES@"), std::strlen("@SWATCHES@"), swatches + persons);
  return style;
}

// The singular is chosen from the printed number and not from the float, so the word agrees with
// what the reader sees beside it.
std::string yearsText(float years) {
  const std::string n = plainNumber(years);
  return n + (n == "1" ? " year" : " years");
}

std::string possessive(const std::string& name) { return name + "'s"; }

// A row counted from the report's year, as a calendar year. A row worked
// out from a damaged figure may lie far outside any plan; it is held within
// reach of an int first.
int calendarYear(const ReportDate& date, double row) {
  // A row that is not finite counts as row 0, the report's first fall. The limit of 1e9 leaves
  // room for the year to be added without passing the largest int of 32 bits.
  if (!std::isfinite(row)) row = 0;
  return firstFall(date) + static_cast<int>(std::clamp(row, -1e9, 1e9));
}

std::string monthYear(int month, int year) { return std::string(monthName(month)) + " " + std::to_string(year); }
std::string shortMonth(int month) { return std::string(monthName(month)).substr(0, 3); }

// The monthly deposits from now run from the report's month to the August
// before the first college year (row 0's August at least).
int depositEndYear(const PersonAnalysis& a, const ReportDate& date) {
  // Row t ends in the August of firstFall + t + 1, so the August before college row 11 is that of
  // firstFall + 11: with a first fall of 2026, 2037. When college is already under way in row 0
  // the deposits still run to the end of that row, August 2027.
  return firstFall(date) + std::max(1, a.firstCollegeRow);
}

// "from December 2026 to August 2037".
std::string monthlySpan(const PersonAnalysis& a, const ReportDate& date) {
  return "from " + monthYear(date.month, date.year) + " to August " + std::to_string(depositEndYear(a, date));
}

// Row 0 as its months: "Jan–Aug 2027", "Jul 2026–Aug 2027"; a later row as
// its school year: "2027–28".
std::string rowLabel(const ReportDate& date, int row) {
  // Only two digits of the spring are shown, and they need a leading zero early in a century: the
  // school year from fall 2099 ends in 2100, whose remainder 0 must appear as 00.
  const int fall = firstFall(date) + row;
  if (row > 0) {
    const std::string spring = std::to_string((fall + 1) % 100);
    return std::to_string(fall) + "\u2013" + (spring.size() < 2 ? "0" + spring : spring);
  }
  const int endYear = fall + 1;
  // From January to June the report's year is already the year in which row 0 ends, so it is
  // written once. From July on the row starts in one calendar year and ends in the next, and both
  // are named.
  if (date.year == endYear) return shortMonth(date.month) + "\u2013Aug " + std::to_string(endYear);
  return shortMonth(date.month) + " " + std::to_string(date.year) + "\u2013Aug " + std::to_string(endYear);
}

void cell(HtmlWriter& w, const std::string& text, const char* cls = nullptr) {
  if (cls)
    w.element("td", {{"class", cls}}, text);
  else
    w.element("td", text);
}

void amountCell(HtmlWriter& w, double value, bool cents = false) {
  // Red is kept for amounts that still show as negative after rounding: -0.40 in whole dollars
  // rounds to nothing and stays plain, while the same value shown with cents is marked. A value
  // that is not finite is never marked.
  const bool negative = std::isfinite(value) && std::round(std::fabs(value) * (cents ? 100 : 1)) > 0 && value < 0;
  cell(w, cents ? dollarsAndCents(value) : dollars(value), negative ? "num neg" : "num");
}

// The separators are entities and go through markup; the date, the source and the place in the
// report go through text.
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

// `swatch` is the class list of an empty span that the style sheet gives its size and colour, so a
// new key needs a matching rule in styleSheet as well.
void legendKey(HtmlWriter& w, const char* swatch, const std::string& text) {
  w.open("span", {{"class", "key"}}).open("span", {{"class", swatch}}).close().text(text).close();
}

// Whether an amount shows as more than nothing: a whole dollar, or a cent.
bool showsDollars(double value) { return std::isfinite(value) && std::round(value) > 0; }
// Half a cent is the border: 0.004 does not show and 0.006 does. Negative amounts and infinity do
// not show either, so a false answer can mean that no amount exists as well as that none is
// needed.
bool showsCents(double value) { return std::isfinite(value) && std::round(value * 100) > 0; }

// Follows the same conditions as chartSvg: a key for the lump sum, the monthly deposit or the
// market band appears only when the chart draws that shape. A change to one needs the same change
// in the other.
void writeLegend(HtmlWriter& w, const PersonAnalysis& a) {
  w.open("p", {{"class", "legend"}}).text("End balance of each year: ");
  legendKey(w, "swatch plan", "the plan as it stands");
  if (a.withLumpSum) legendKey(w, "swatch lump", "with " + dollars(a.lumpSumNow) + " added now");
  if (a.withMonthly)
    legendKey(w, "swatch monthly", "saving " + dollarsAndCents(a.monthlyFromNow) + " a month more from now");
  legendKey(w, "swatch cost", "college cost of the year");
  if (a.risk) {
    // The band reaches from the 10th to the 90th percentile of each year, which leaves one future
    // in ten above it and one in ten below, hence the 8 in 10.
    legendKey(w, "swatch band",
              "8 in 10 of the futures of the market lie in the band" +
                  (showsDollars(a.lumpSumNow) ? ", with " + dollars(a.lumpSumNow) + " added now"
                                              : std::string(", as planned")));
    legendKey(w, "swatch median", "the middle one");
  }
  w.close().markup("\n");
}

// A whole number of the 100: "41 of 100".
std::string ofHundred(double chance) { return std::to_string(std::llround(chance * 100)) + " of 100"; }

std::string ordinal(int n) {
  static const char* const kWords[] = {"first", "second",  "third",  "fourth", "fifth",
                                       "sixth", "seventh", "eighth", "ninth",  "tenth"};
  if (n >= 1 && n <= 10) return kWords[n - 1];
  return std::to_string(n) + "th";
}

// "$50.00 a month already planned" or "what is already planned".
std::string onTopOf(const PersonAnalysis& a) {
  if (std::isfinite(a.plan.monthlyAmount) && a.plan.monthlyAmount > 0)
    return "the " + dollarsAndCents(a.plan.monthlyAmount) + " a month already planned";
  return "what is already planned";
}

// "6 years of college, fall 2037 to spring 2043".
std::string collegeSpan(const PersonAnalysis& a, const ReportDate& date) {
  // The last row's school year ends in the spring after its fall, hence the added 1. With a first
  // fall of 2026, college rows 11 to 16 run from fall 2037 to spring 2043.
  return yearsText(a.plan.totalYears) + " of college, fall " + std::to_string(firstFall(date) + a.firstCollegeRow) +
         " to spring " + std::to_string(firstFall(date) + a.lastRow + 1);
}

// Needs `risk` to be set, which writeDecision has checked. When the lump sum shows as nothing the
// plan already pays at its own rate, so the chance quoted is that of the plan as it stands.
std::string fixedSentence(const PersonAnalysis& a) {
  const PersonRisk& r = *a.risk;
  const std::string rate = percent(a.plan.growthRate);
  if (!showsDollars(a.lumpSumNow))
    return "As it stands the plan pays every bill if the fund earns " + rate + " every year; it does so in " +
           ofHundred(r.chanceAsPlanned) + " of them.";
  std::string text = "The fixed-rate figure, " + dollars(a.lumpSumNow) + " now";
  // The monthly amount and its chance further down hang on the same test, so the sentence does not
  // quote a chance for an amount it has not named.
  if (showsCents(a.monthlyFromNow)) text += " or " + dollarsAndCents(a.monthlyFromNow) + " a month";
  text += ", pays every bill only if the fund earns exactly " + rate + " every year: in " +
          ofHundred(r.chanceWithLumpSumNeeded) + " of them with the lump sum";
  if (showsCents(a.monthlyFromNow))
    text += ", in " + ofHundred(r.chanceWithMonthlyNeeded) + " with the monthly deposit";
  return text + ".";
}

// With the fixed-rate lump sum added now, what the futures that still fall
// short come to, in dollars and dates.
std::string shortfallSentence(const PersonAnalysis& a, const ReportDate& date) {
  const PersonRisk& r = *a.risk;
  const std::string with =
      showsDollars(a.lumpSumNow) ? "With " + dollars(a.lumpSumNow) + " added now" : std::string("As the plan stands");
  // Besides giving the good news its own sentence, this keeps the share below from being divided
  // by an empty list of paths.
  if (r.shortPaths == 0 || r.lumpSumNeeded.empty()) return with + ", no future of the market falls short.";
  // With 4,100 short paths out of 10,000 the share is 0.41, printed as 41 of 100.
  const double share = double(r.shortPaths) / double(r.lumpSumNeeded.size());
  std::string text = with + ", " + ofHundred(share) + " futures still fall short. In half of those the fund runs " +
                     dollars(r.shortfallP50) + " or more below zero";
  if (r.firstShortRow >= 0) {
    text += ", first in fall " + std::to_string(firstFall(date) + r.firstShortRow);
    // Counts years of college from 1: a first short row of 15 with college from row 12 is the
    // fourth year. A fund that runs short before college gives a number below 1, and the mention
    // of the college year is then left out.
    const int year = r.firstShortRow - a.firstCollegeRow + 1;
    if (year >= 1) text += ", " + possessive(displayName(a.plan, a.number)) + " " + ordinal(year) + " year of college";
  }
  return text + "; in the worst 1 in 10 of them, " + dollars(r.shortfallP90) + " or more.";
}

// The planning screens' own figures, and why they are not the report's.
std::string screensSentence(const PersonAnalysis& a, const ReportDate& date) {
  // `plan` still holds the figures computePerson wrote, because analysePerson replaces only the
  // table when it re-times the rows. They are printed beside the report's own so that a reader who
  // compares the two finds the difference explained.
  const std::string figures =
      dollars(a.plan.lumpSumNeeded) + " now or " + dollarsAndCents(a.plan.monthlyDepositNeeded) + " a month";
  // With a first row of 12 months the two no longer differ in timing, so the second wording speaks
  // only of the monthly formula.
  if (a.firstRowMonths != 12)
    return "The planning screens count this school year as a whole year from September " +
           std::to_string(firstFall(date)) + ": " + figures + "; this report counts its " +
           std::to_string(a.firstRowMonths) + " months from " + monthYear(date.month, date.year) + ".";
  return "The planning screens show " + figures +
         ", the monthly deposit worked out by their own formula rather than on the year rows to the cent.";
}

// The number and the words sit in separate spans so that the style sheet can put the words on a
// line of their own on a narrow screen.
void chanceCell(HtmlWriter& w, double chance) {
  w.open("td", {{"class", "chance"}}).element("span", {{"class", "pct"}}, chanceText(chance)).text(" ");
  w.element("span", {{"class", "words"}}, chanceWords(chance)).close();
}

// The chance of each choice: as planned, the fixed-rate figures, and the
// amounts for 3 of 4 and 9 of 10, each as a lump sum now or a monthly
// deposit from now.
void writeChances(HtmlWriter& w, const PersonAnalysis& a) {
  const PersonRisk& r = *a.risk;
  w.open("table", {{"class", "chances"}}).open("tr");
  w.element("th", {{"class", "col"}}, "Choice");
  w.element("th", {{"class", "col num"}}, "Added now");
  w.element("th", {{"class", "col"}}, "Every bill paid");
  w.element("th", {{"class", "col num"}}, "Or a month more");
  w.element("th", {{"class", "col"}}, "Every bill paid").close().markup("\n");
  // The plan as it stands is written whatever its chance, with its amount cells blank, since the
  // rows after it are to be compared with it.
  w.open("tr", {{"class", "choice as-planned"}}).element("th", "As the plan stands");
  cell(w, "", "num");
  chanceCell(w, r.chanceAsPlanned);
  cell(w, "", "num");
  cell(w, "");
  w.close().markup("\n");
  // Writes one choice, or nothing when neither of its amounts shows. A missing half is filled with
  // two blank cells, which keeps the five columns in line. The monthly amount comes as text
  // because the fixed-rate row gives it to the cent and the other rows to the dollar.
  const auto row = [&](const char* cls, const std::string& label, double lump, bool lumpShown, double lumpChance,
                       const std::string& monthly, bool monthlyShown, double monthlyChance) {
    if (!lumpShown && !monthlyShown) return;
    w.open("tr", {{"class", std::string("choice ") + cls}}).element("th", label);
    if (lumpShown) {
      amountCell(w, lump);
      chanceCell(w, lumpChance);
    } else {
      cell(w, "", "num");
      cell(w, "");
    }
    if (monthlyShown) {
      cell(w, monthly, "num");
      chanceCell(w, monthlyChance);
    } else {
      cell(w, "", "num");
      cell(w, "");
    }
    w.close().markup("\n");
  };
  row("fixed-rate", "The fixed-rate figure", a.lumpSumNow, showsDollars(a.lumpSumNow), r.chanceWithLumpSumNeeded,
      dollarsAndCents(a.monthlyFromNow), showsCents(a.monthlyFromNow), r.chanceWithMonthlyNeeded);
  // Rounded up before the chances are looked up, so that each percentage belongs to the amount
  // printed beside it and not to the slightly smaller exact one. A lump sum of 7,912 is printed as
  // 8,000, and the chance quoted is the chance with 8,000.
  const double lump75 = shownLumpSum(r.lumpSumFor75), lump90 = shownLumpSum(r.lumpSumFor90);
  const double monthly75 = shownMonthly(r.monthlyFor75), monthly90 = shownMonthly(r.monthlyFor90);
  // The chances are worked out before `row` decides what to show, so chanceWithLumpSum and
  // chanceWithMonthly are also called with amounts that are 0 or not finite; the results for those
  // are not printed.
  row("for-75", "For 3 of 4", lump75, showsDollars(lump75), r.chanceWithLumpSum(lump75), dollars(monthly75),
      showsDollars(monthly75), r.chanceWithMonthly(monthly75));
  row("for-90", "For 9 of 10", lump90, showsDollars(lump90), r.chanceWithLumpSum(lump90), dollars(monthly90),
      showsDollars(monthly90), r.chanceWithMonthly(monthly90));
  w.close().markup("\n");
}

// Rounds the chance exactly as ofHundred does, so the number of filled squares is the number in
// the caption. The caption also serves as the label read out for the drawing.
void iconFigure(HtmlWriter& w, const char* cls, double chance, const std::string& with) {
  const std::string caption = with + ": " + ofHundred(chance) + " paid";
  w.open("figure", {{"class", std::string("icons ") + cls}});
  iconArraySvg(w, static_cast<int>(std::llround(chance * 100)), caption);
  w.element("figcaption", caption).close().markup("\n");
}

// Path k's lines as whole cents, the smallest cent at least the amount ("x"
// for a part that is never met).
void appendCents(std::string& out, double value) {
  // 9e13 dollars are 9e15 cents, just under 2 to the power 53, up to which a double holds every
  // whole number. A larger amount could not be given to the cent and is treated as out of reach.
  if (!std::isfinite(value) || value > 9e13) {
    out += 'x';
    return;
  }
  // Rounding up means the amount typed in reaches the line: 12.341 becomes 1235 cents. The 1e-6
  // keeps a product that lies a hair above a whole cent from costing one more. At least 1 is
  // written because the script reads a 0 like an x, as a part that no amount meets.
  const double cents = std::max(1.0, std::ceil(value * 100 - 1e-6));
  out += std::to_string(static_cast<long long>(cents));
}

// whatIfStart has one entry more than there are paths; the lines of path k lie from whatIfStart[k]
// up to but not including whatIfStart[k + 1]. A path without lines leaves nothing between its
// bars, and the script counts it as paid whatever is typed: 1200:300,x:500||4000:90 holds three
// paths, the second of them empty.
std::string whatIfPaths(const PersonRisk& r) {
  std::string out;
  // About 16 characters a line, plus one bar a path. This only sets aside room; a longer text
  // still grows as needed.
  out.reserve(r.whatIfLines.size() * 16 + r.whatIfStart.size());
  for (std::size_t k = 0; k + 1 < r.whatIfStart.size(); ++k) {
    if (k > 0) out += '|';
    for (std::uint32_t j = r.whatIfStart[k]; j < r.whatIfStart[k + 1]; ++j) {
      if (j > r.whatIfStart[k]) out += ',';
      appendCents(out, r.whatIfLines[j].lump);
      out += ':';
      appendCents(out, r.whatIfLines[j].monthly);
    }
  }
  return out;
}

// More than one offset means at least one path. The places that take whatIfStart.size() - 1 as the
// number of paths rely on this test having passed.
bool hasWhatIf(const PersonAnalysis& a) { return a.risk && a.risk->whatIfStride > 0 && a.risk->whatIfStart.size() > 1; }

// The block is written hidden and the script takes the attribute away, so a reader without scripts
// does not meet controls that do nothing. The ids, such as p3-lump and p3-month, are those the
// script looks up and accepts in the address's fragment; they must change together.
void writeWhatIf(HtmlWriter& w, const PersonAnalysis& a) {
  if (!hasWhatIf(a)) return;
  const std::string p = "p" + std::to_string(a.number);
  const std::size_t paths = a.risk->whatIfStart.size() - 1;
  w.open("div", {{"class", "whatif"}, {"id", p + "-whatif"}, {"hidden", "hidden"}});
  w.element("h3", "Try other amounts").markup("\n");
  w.open("label").text("Extra lump sum now: $");
  w.voidElement("input", {{"type", "number"}, {"id", p + "-lump"}, {"min", "0"}, {"step", "100"}, {"value", "0"}});
  w.close().open("label").text("Extra a month from now: $");
  w.voidElement("input", {{"type", "number"}, {"id", p + "-month"}, {"min", "0"}, {"step", "10"}, {"value", "0"}});
  w.close().markup("\n").open("p").text("Every bill of " + possessive(displayName(a.plan, a.number)) + " paid in ");
  w.element("output", {{"id", p + "-whatif-chance"}}, "");
  w.text(" of the futures; every bill of the whole family in ");
  w.element("output", {{"class", "family-whatif"}}, "");
  // dollars gives the grouping of the digits, and substr(1) drops the dollar sign, since this is a
  // count of paths. The same is done for the other counts in the report.
  w.text(" (on " + dollars(double(paths)).substr(1) + " of the futures, every other amount of the family as tried).");
  w.close().close().markup("\n");
  // A script element of type text/plain is not run; the browser keeps its content as text for the
  // real script to read. The data consists of digits, x, colons, commas and bars, none of which
  // has a meaning in HTML.
  w.open("script", {{"type", "text/plain"}, {"class", "whatif-paths"}, {"data-person", std::to_string(a.number)}});
  w.text(whatIfPaths(*a.risk)).close().markup("\n");
}

// Without market paths there are no chances to give, and the box holds only the fixed-rate
// sentence. With them it leads with the amount for 9 of 10, then the fixed-rate figure and its
// chance, the table of choices, the squares and what a shortfall would come to.
void writeDecision(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date) {
  w.open("div", {{"class", "decision"}}).markup("\n");
  if (!a.risk) {
    w.element("p", {{"class", "summary"}}, summarySentence(a, date)).markup("\n").close().markup("\n");
    return;
  }
  const PersonRisk& r = *a.risk;
  const std::string name = displayName(a.plan, a.number);
  w.element("p", {{"class", "summary"}}, riskSentence(a, date)).markup("\n");
  w.element("p", {{"class", "lead"}},
            possessive(name) + " " + collegeSpan(a, date) + ", tried on " +
                dollars(double(r.lumpSumNeeded.size())).substr(1) + " possible futures of the market. " +
                fixedSentence(a))
      .markup("\n");
  w.open("div", {{"class", "choices"}});
  writeChances(w, a);
  w.open("div", {{"class", "icons"}});
  const double lump90 = shownLumpSum(r.lumpSumFor90);
  // The first array shows the plan as it stands when the fixed-rate lump sum is nothing. The
  // second appears only for a finite amount above zero, since showsDollars refuses the rest.
  if (showsDollars(a.lumpSumNow))
    iconFigure(w, "fixed-rate", r.chanceWithLumpSumNeeded, dollars(a.lumpSumNow) + " now");
  else
    iconFigure(w, "fixed-rate", r.chanceAsPlanned, "As planned");
  if (showsDollars(lump90)) iconFigure(w, "for-90", r.chanceWithLumpSum(lump90), dollars(lump90) + " now");
  w.close().close().markup("\n");
  w.element("p", {{"class", "shortfall"}}, shortfallSentence(a, date)).markup("\n");
  writeWhatIf(w, a);
  w.close().markup("\n");
}

void headCell(HtmlWriter& w, const char* text, bool number = true) {
  if (number)
    w.element("th", {{"class", "num"}}, text);
  else
    w.element("th", text);
}

// Also used for plans that were refused or have no college, so everything that comes out of the
// computation is asked for only when computed() holds. A null `model` leaves out the line about
// the futures of the market.
void writeAssumptions(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date, const MarketModel* model) {
  const PersonPlan& p = a.plan;
  const int colleges = p.collegesInUse();
  w.open("div", {{"class", "assumptions"}}).element("h3", "Assumptions").markup("\n");
  if (colleges > 0) {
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
      // collegeStartRows counts from 0 while the colleges count from 1. For a refused plan only
      // the age entered is shown.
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
  }
  w.open("table", {{"class", "assumptions"}}).markup("\n");
  // Adds one row with a label and its value to the table opened just above, so it may be called
  // only until that table is closed.
  const auto line = [&](const std::string& label, const std::string& value) {
    w.open("tr").element("th", label).element("td", value).close().markup("\n");
  };
  line("Current age", plainNumber(p.currentAge));
  line("Growth rate of the fund, after tax", percent(p.growthRate) + " a year");
  line("Current education fund", dollars(p.currentFund));
  // Written as a comparison with 0 so that a damaged amount that is not a number also falls to
  // "none", since such a value compares false.
  if (p.lumpSumAmount > 0) {
    // The row is worked out by the computation's own rounding, so the year named here is the year
    // whose row takes the lump sum. Row 0 reads as now; with a first fall of 2026, row 3 reads as
    // 2029.
    const double row = std::isfinite(p.lumpSumYear) ? lumpSumRowHalfEven(p.lumpSumYear) : 0;
    line("Planned lump sum", dollars(p.lumpSumAmount) +
                                 (row == 0 ? std::string(" now") : " in " + std::to_string(calendarYear(date, row))));
  } else {
    line("Planned lump sum", "none");
  }
  if (p.monthlyAmount > 0) {
    std::string text = dollarsAndCents(p.monthlyAmount) + " a month";
    // The start is taken up to a whole row and held to 1,000, so that a damaged start year gives a
    // year within reach and not an absurd one. A start that is not finite counts as now.
    const double from = std::isfinite(p.monthlyStartYear) ? std::min(monthlyRowCeiling(p.monthlyStartYear), 1000.0) : 0;
    text += from == 0 ? std::string(" from now") : " from " + std::to_string(calendarYear(date, from));
    // Deposits stop when college starts, so a start in or after the first college row leaves no
    // month to pay in: a start in row 5 with college from row 5 is reported as none.
    if (a.computed())
      text += a.firstCollegeRow > from ? " until August " + std::to_string(firstFall(date) + a.firstCollegeRow)
                                       : " (none before college starts)";
    line("Planned monthly contributions", text);
  } else {
    line("Planned monthly contributions", "none");
  }
  if (model)
    line("Futures of the market", dollars(model->paths).substr(1) + " (how they are made: at the end of the report)");
  line("Date of this report", longDate(date));
  w.close().close().markup("\n");
}

// Column heads of the grid: the rates themselves when the colleges share
// one, else the change.
std::string inflationHead(const PersonPlan& p, float step) {
  // A person without colleges has no rate to share, so `shared` starts false for them. The rates
  // are compared exactly: they count as shared only when the stored values are equal, and then a
  // rate of 5 heads its columns with 4, 5 and 6 percent.
  const int colleges = p.collegesInUse();
  bool shared = colleges >= 1;
  for (int c = 2; c <= colleges; ++c) shared = shared && p.college(c).inflationRate == p.college(1).inflationRate;
  if (shared) return percent(double(p.college(1).inflationRate) + step);
  // The words name a change of exactly one point, as kInflationSteps holds -1, 0 and 1. Other
  // steps there would need other words here.
  if (step == 0) return "as planned";
  return step < 0 ? "1 point lower" : "1 point higher";
}

void writeGrid(HtmlWriter& w, const PersonAnalysis& a) {
  w.open("div", {{"class", "sensitivity"}})
      .element("h3", "If the fund grows faster or slower, or costs rise faster or slower")
      .markup("\n");
  w.open("div", {{"class", "scroll"}}).open("table", {{"class", "grid"}}).open("tr", {{"class", "head"}});
  w.element("th", "Growth \u2193 College inflation \u2192");
  for (float step : kInflationSteps) w.element("th", {{"class", "num"}}, inflationHead(a.plan, step));
  w.close().markup("\n");
  bool replaced = false;
  for (size_t g = 0; g < kGrowthSteps.size(); ++g) {
    // A cell that could not be computed leaves growthReplaced false, so all three inflation
    // columns are asked and one replaced cell is enough to star the row. The three indexes are
    // written out and depend on kInflationSteps having three entries.
    const bool rowReplaced = a.grid[g][0].growthReplaced || a.grid[g][1].growthReplaced || a.grid[g][2].growthReplaced;
    replaced = replaced || rowReplaced;
    // The first cell's rate stands for the row: analysePerson sets growthRate before it tries the
    // computation, so it is there even when the cell was refused.
    w.open("tr", {{"class", "rate"}}).element("th", percent(a.grid[g][0].growthRate) + (rowReplaced ? "*" : ""));
    for (size_t i = 0; i < kInflationSteps.size(); ++i) {
      const GridCell& c = a.grid[g][i];
      // The steps are constants and the middle ones are exactly 0, so comparing floats with 0 is
      // reliable here. This cell holds the plan's own rates and gets the frame and the mark.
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
      .text("Each cell: the lump sum now, or the monthly deposit from now, that pays every bill.");
  if (replaced) w.text(" * A growth rate of 0 is computed as 1%.");
  w.close().close().markup("\n");
}

void writeYearTable(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date) {
  const YearTable& table = a.table;
  w.open("table", {{"class", "years"}}).open("tr");
  headCell(w, "School year", false);
  for (const char* head : {"Age", "Additions", "Earnings", "Balance", "Disbursement", "Balance after"})
    headCell(w, head);
  w.close().markup("\n");
  // Seven cells as in the rows below. No year has passed yet, so the fund as entered stands both
  // as the balance and as the balance after.
  w.open("tr", {{"class", "begin"}}).element("td", "Begin").element("td", "").element("td", "").element("td", "");
  amountCell(w, a.plan.currentFund);
  w.element("td", "");
  amountCell(w, a.plan.currentFund);
  w.close().markup("\n");
  for (int t = 0; t < a.rows(); ++t) {
    const YearRow& row = table.rows[t];
    // A year with a bill gets the class that the style sheet tints. The test is on the amount and
    // not on the row's place, so a year between two colleges stays plain.
    w.open("tr", {{"class", row.disbursement != 0 ? "row college" : "row"}});
    cell(w, rowLabel(date, t));
    cell(w, plainNumber(double(a.plan.currentAge) + t), "num");
    amountCell(w, row.additions);
    amountCell(w, row.earnings);
    amountCell(w, row.balance);
    amountCell(w, row.disbursement);
    amountCell(w, row.endBalance);
    w.close().markup("\n");
  }
  w.open("tr", {{"class", "end"}});
  // The first cell spans four columns, and the three that follow bring the row to seven. The total
  // cost stands under the disbursements it sums up.
  w.element("td", {{"colspan", "4"}}, table.smallBalanceNote ? "End (small balance due to rounding)" : "End");
  amountCell(w, table.rows[a.lastRow].endBalance);
  amountCell(w, a.plan.adjustedTotalCost);
  w.element("td", "").close().markup("\n").close().markup("\n");
}

// Why a plan can not be computed, and what to change, in a parent's words.
const char* refusalHelp(ComputeResult result) {
  // Each result has its own text. The first gives an empty one, since a computed plan has nothing
  // to explain, and the return after the switch does the same for a value outside the list.
  switch (result) {
    case ComputeResult::Computed: return "";
    case ComputeResult::BadCollegeCount:
      return "The number of colleges is not 1, 2 or 3: enter it again in TOLVER with Edit Existing Information.";
    case ComputeResult::NotANumber:
      return "One of the entries is not a usable number, as when a data file is damaged: enter the person's figures "
             "again in TOLVER with Edit Existing Information.";
    case ComputeResult::StartsBeforeCurrentAge:
      return "The first college starts at an age below the current age: raise the college's starting age, or enter "
             "the current age again.";
    case ComputeResult::TooManyRows:
      return "The last college year is more than 31 years from now: start the colleges at a younger age, or plan "
             "fewer years.";
    case ComputeResult::NoRows:
      return "The plan ends before it begins: check the current age and each college's starting age and years.";
    case ComputeResult::CollegeOutsideTable:
      return "A college year falls outside the plan's years: check each college's starting age and years, the "
             "colleges in the order they are attended.";
    case ComputeResult::ResultNotFinite:
      return "The rates or amounts are too large to give figures: check the growth rate, the inflation rates and "
             "the amounts.";
  }
  return "";
}

// A market beside the chosen one, in a parent's words.
// For the family (no one person's rate), growthRate is NaN.
std::string otherMarketLabel(const OtherMarketFigures& f, float growthRate) {
  const MarketHistory& history = marketHistory();
  const std::string span = std::to_string(history.firstYear) + "–" + std::to_string(history.lastYear);
  // The portfolio is asked first because the plan's own rate is described by its rate and
  // volatility alone. The market kind matters only for the mixes below.
  if (f.model.portfolio == PortfolioKind::Plan)
    return (std::isnan(growthRate) ? std::string("Each plan's own rate")
                                   : "The plan's own " + percent(growthRate) + " a year") +
           " on average, swinging " + percent(f.model.volatility) + " a year";
  const std::string mix = f.model.portfolio == PortfolioKind::AgeBased
                              ? "An age-based mix of stocks, bonds and bills"
                              : std::string("A ") + portfolioName(f.model.portfolio) + " mix";
  // On history the years come from the figures themselves, because only the start years actually
  // used count. The other two kinds name the whole span of the history the years are drawn from.
  if (f.model.market == MarketKind::History)
    return mix + ", each start year from " + std::to_string(f.firstStartYear) + " to " +
           std::to_string(f.lastStartYear) + " as it came (" + std::to_string(f.paths) + " futures)";
  if (f.model.market == MarketKind::Bootstrap) return mix + ", in runs of 5 years of " + span + " picked at random";
  return mix + ", in years drawn at random like those of " + span;
}

// "The worst start years, with $7,970 added now: a plan started in 1968
// would have left Mary $68,400 short, first in fall 2041, her fourth year;
// one started in 1969, ...".
std::string worstStartsSentence(const OtherMarketFigures& f, const PersonAnalysis& a, const ReportDate& date) {
  if (f.worst.empty()) return "";
  const std::string name = displayName(a.plan, a.number);
  std::string text = "The worst start years";
  text += showsDollars(a.lumpSumNow) ? ", with " + dollars(a.lumpSumNow) + " added now: " : std::string(": ");
  for (std::size_t k = 0; k < f.worst.size(); ++k) {
    const OtherMarketFigures::WorstStart& worst = f.worst[k];
    const int year = worst.firstShortRow - a.firstCollegeRow + 1;
    text += k == 0 ? "a plan started in " + std::to_string(worst.startYear) + " would have left " + name + " "
                   : "; one started in " + std::to_string(worst.startYear) + ", ";
    // Rounded to the nearest 100 dollars for a sentence: 68,437 becomes 684.37 hundreds, then 684,
    // and is printed as 68,400.
    text += dollars(std::round(worst.shortfall / 100) * 100) + " short, first in fall " +
            std::to_string(firstFall(date) + worst.firstShortRow);
    // The year of college is given for the first start year alone, which keeps the sentence short.
    // A shortfall before college gives a number below 1 and is not described as a year of college.
    if (k == 0 && year >= 1) text += ", " + possessive(name) + " " + ordinal(year) + " year of college";
  }
  return text + ".";
}

// The same plan on the markets beside the chosen one.
void writeOtherMarkets(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date) {
  // Meant for the screen: the print rules hide this block and show the table of
  // writeOtherMarketsPrinted in its place. A figure added to one is missing on the other medium
  // until it is added there too.
  if (a.otherMarkets.empty()) return;
  w.open("div", {{"class", "others"}}).element("h3", "The same plan on other markets").markup("\n");
  w.open("div", {{"class", "scroll"}}).open("table", {{"class", "others"}}).open("tr");
  w.element("th", {{"class", "col"}}, "Market");
  w.element("th", {{"class", "col num"}}, "As planned");
  w.element("th", {{"class", "col num"}}, "With the fixed-rate lump sum");
  w.element("th", {{"class", "col num"}}, "Lump sum for 9 of 10").close().markup("\n");
  for (const OtherMarketFigures& f : a.otherMarkets) {
    w.open("tr").element("td", otherMarketLabel(f, a.plan.growthRate));
    w.element("td", {{"class", "num"}}, chanceText(f.chanceAsPlanned));
    w.element("td", {{"class", "num"}}, chanceText(f.chanceWithLumpSumNeeded));
    // An infinite amount means that no lump sum brings the plan to 9 of 10 on this market, which
    // is said in words.
    w.element("td", {{"class", "num"}},
              std::isfinite(f.lumpSumFor90) ? dollars(shownLumpSum(f.lumpSumFor90)) : std::string("no amount"));
    w.close().markup("\n");
  }
  w.close().close().markup("\n");
  for (const OtherMarketFigures& f : a.otherMarkets)
    if (!f.worst.empty()) w.element("p", {{"class", "note worst"}}, worstStartsSentence(f, a, date)).markup("\n");
  w.close().markup("\n");
}

// On paper each person's page has no room for the other markets: they are
// printed together, a line a person, on the last page.
void writeOtherMarketsPrinted(HtmlWriter& w, const std::vector<PersonAnalysis>& all, const ReportDate& date) {
  // The heads come from the first person who has figures on other markets, and each later person's
  // cells are written in that person's own order. The columns therefore depend on otherMarkets
  // being filled in one order for everybody, as the loop in analyseAll does.
  const PersonAnalysis* first = nullptr;
  for (const PersonAnalysis& a : all)
    if (!first && !a.otherMarkets.empty()) first = &a;
  if (!first) return;
  w.open("div", {{"class", "others-printed"}}).element("h3", "Each plan on other markets").markup("\n");
  w.open("table", {{"class", "others-printed"}}).open("tr");
  w.element("th", {{"class", "col"}}, "Person");
  // NaN asks otherMarketLabel for wording that fits every person, since one column covers plans
  // with different growth rates.
  for (const OtherMarketFigures& f : first->otherMarkets)
    w.element("th", {{"class", "col"}}, otherMarketLabel(f, std::numeric_limits<float>::quiet_NaN()));
  w.element("th", {{"class", "col"}}, "Worst start year").close().markup("\n");
  for (const PersonAnalysis& a : all) {
    if (a.otherMarkets.empty()) continue;
    w.open("tr").element("td", displayName(a.plan, a.number));
    std::string worst;
    for (const OtherMarketFigures& f : a.otherMarkets) {
      w.element("td",
                chanceText(f.chanceAsPlanned) + " as planned, " + chanceText(f.chanceWithLumpSumNeeded) +
                    " with the fixed-rate lump sum; " +
                    (std::isfinite(f.lumpSumFor90) ? dollars(shownLumpSum(f.lumpSumFor90)) : std::string("none")) +
                    " for 9 of 10");
      // One cell holds the worst start year, so a later market with such years would replace an
      // earlier one's. The first entry of `worst` is the one printed.
      if (!f.worst.empty())
        worst = std::to_string(f.worst[0].startYear) + ": " + dollars(std::round(f.worst[0].shortfall / 100) * 100) +
                " short, fall " + std::to_string(firstFall(date) + f.worst[0].firstShortRow);
    }
    w.element("td", worst).close().markup("\n");
  }
  w.close().close().markup("\n");
}

// With an asset portfolio, a thin strip under the chart: each year's mix of
// stocks, bonds and bills.
void writeMixStrip(HtmlWriter& w, const PersonAnalysis& a, const MarketModel& model, const ReportDate& date) {
  // The plan's own rate has no mix of assets behind it, so there is nothing to draw and no figure
  // is written.
  if (model.portfolio == PortfolioKind::Plan) return;
  const int rows = a.rows();
  const PersonPortfolio portfolio = personPortfolio(model.portfolio, a.firstCollegeRow, rows, model.fee);
  const int width = 720, height = 14;
  const double column = double(width) / rows;
  w.open("figure", {{"class", "mix"}});
  std::string svg = "<svg viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"Each year's mix of stocks, bonds and bills\">";
  char buffer[160];
  for (int t = 0; t < rows; ++t) {
    const Mix& mix = portfolio.mix[static_cast<std::size_t>(t)];
    double y = 0;
    const int parts[3] = {mix.stocks, mix.bonds, mix.bills};
    // The colours follow the order of `parts`, stocks, bonds and bills, and the caption names them
    // as dark, light and grey; the three must be changed together.
    const char* colors[3] = {"#1f5fa8", "#8fb3de", "#d9d9d9"};
    for (int k = 0; k < 3; ++k) {
      // The parts are percentages, so 60 takes 8.4 of the strip's 14 units. `y` runs on from part
      // to part and stacks them from the top, and a part of 0 writes no rectangle.
      const double h = height * parts[k] / 100.0;
      if (h <= 0) continue;
      // Each column starts half a unit in and is one unit narrower than its share, which leaves a
      // thin gap between years. snprintf cuts off at the buffer's size, so longer attributes would
      // need a larger buffer.
      std::snprintf(buffer, sizeof buffer, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"%s\"/>",
                    t * column + 0.5, y, column - 1, h, colors[k]);
      svg += buffer;
      y += h;
    }
  }
  svg += "</svg>";
  w.markup(svg);
  const Mix first = portfolio.mix[0];
  w.element("figcaption", {{"class", "legend"}},
            "The fund's mix each year, stocks (dark), bonds (light) and bills (grey): " + std::to_string(first.stocks) +
                "/" + std::to_string(first.bonds) + "/" + std::to_string(first.bills) + " in " +
                std::to_string(firstFall(date)) + "–" + std::to_string((firstFall(date) + 1) % 100) +
                ", rebalanced every year, less a fee of " + percent(model.fee) + " a year.");
  w.close().markup("\n");
}

// Written as a negated comparison so that a total that is not a number also counts as no college.
// writePerson and summarySentence both ask it, so that the page and the sentence agree.
bool noCollege(const PersonAnalysis& a) { return a.plan.collegesInUse() == 0 || !(a.plan.totalYears > 0); }

// Writes one of three pages: the refusal with its advice, a short page for a plan without college,
// or the full page. The first two return early and close the section themselves, so an element
// added to the opening must be closed on all three ways out.
void writePerson(HtmlWriter& w, const PersonAnalysis& a, const ReportDate& date, const std::string& source, int persons,
                 const MarketModel& model) {
  const std::string id = "person-" + std::to_string(a.number);
  w.open("section", {{"class", "page person"}, {"id", id}}).markup("\n");
  writeRunner(w, date, source, "person " + std::to_string(a.number) + " of " + std::to_string(persons));
  const std::string name = displayName(a.plan, a.number);
  w.element("h2", std::to_string(a.number) + ". " + name).markup("\n");
  // Asked before anything else, since the tables, the college span and the chart below rest on
  // figures that only a computed plan has. The assumptions are still shown, so that the entry to
  // correct can be found.
  if (!a.computed()) {
    w.open("div", {{"class", "refusal"}}).element("p", {{"class", "refusal-title"}}, kRefusalTitle);
    w.element("p", refusalText(a.result)).element("p", kRefusalAdvice).close().markup("\n");
    w.element("p", {{"class", "refusal-help"}}, refusalHelp(a.result)).markup("\n");
    w.open("div", {{"class", "facts"}});
    writeAssumptions(w, a, date, nullptr);
    w.close().markup("\n").close().markup("\n");
    return;
  }
  if (noCollege(a)) {
    w.element("p", {{"class", "nocollege"}},
              "No college is planned for " + name +
                  ". To plan one, enter a college with Edit Existing Information "
                  "in TOLVER.")
        .markup("\n");
    w.open("div", {{"class", "facts"}});
    writeAssumptions(w, a, date, nullptr);
    w.close().markup("\n").close().markup("\n");
    return;
  }
  writeDecision(w, a, date);
  w.element("p", {{"class", "screens"}}, screensSentence(a, date)).markup("\n");
  w.open("figure", {{"class", "chart"}}).markup("\n");
  // The chart counts its years from the same first fall as the year table, so a point and its row
  // carry the same year.
  chartSvg(w, a, firstFall(date));
  w.close().markup("\n");
  writeMixStrip(w, a, model, date);
  writeLegend(w, a);
  w.open("div", {{"class", "facts"}});
  // The line about the futures of the market is passed on only when this person's chances were
  // worked out on them.
  writeAssumptions(w, a, date, a.risk ? &model : nullptr);
  writeGrid(w, a);
  w.close().markup("\n");
  writeOtherMarkets(w, a, date);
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
  // `any` tells whether a bill has been met at all, because row 0 is a valid first year and cannot
  // double as a sign of none.
  int first = 0, last = -1;
  bool any = false;
  for (const PersonAnalysis& a : all) {
    if (!a.computed()) continue;
    for (int t = 0; t < a.rows(); ++t) {
      // Row t means the same school year for every person, since all plans count from the report's
      // first fall. That is what allows their rows to be added up by index.
      if (a.table.rows[t].disbursement == 0) continue;
      first = any ? std::min(first, t) : t;
      last = any ? std::max(last, t) : t;
      any = true;
    }
  }
  std::vector<FamilyYear> years;
  // Years without a bill between the first and the last are kept, so the chart's years run on
  // without a gap. When nobody has a bill the loop does not start and the result is empty.
  for (int t = first; any && t <= last; ++t) {
    FamilyYear year;
    year.year = firstFall(date) + t;
    // Every person gets an entry, with 0 for a refused plan or a year past the plan's end. The
    // place in byPerson thus equals the place in `all`, on which writeFamilyYears and the chart's
    // colours rely.
    for (const PersonAnalysis& a : all) {
      const double amount = a.computed() && t < a.rows() ? double(a.table.rows[t].disbursement) : 0.0;
      year.byPerson.push_back(amount);
      // An amount that is not finite would spoil the total for good, so it is kept in byPerson but
      // not added.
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
  // Only a strictly larger total moves the choice, so of two equally dear years the earlier one is
  // named.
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
  // One table: a column a person with college years, and the total.
  std::vector<size_t> columns;
  // The table has columns only for persons with at least one bill, which keeps it narrow.
  // `columns` holds places in `all`, so the lookups in byPerson still find the right person; the
  // legend above names everybody.
  for (size_t p = 0; p < all.size(); ++p) {
    bool any = false;
    for (const FamilyYear& year : years) any = any || year.byPerson[p] != 0;
    if (any) columns.push_back(p);
  }
  w.open("div", {{"class", "scroll"}}).open("table", {{"class", "yearly"}}).open("tr");
  headCell(w, "School year", false);
  for (size_t p : columns) w.element("th", {{"class", "num"}}, displayName(all[p].plan, all[p].number));
  headCell(w, "Total");
  w.close().markup("\n");
  // One sum for each person in `all`, indexed by person and not by column, so persons without a
  // column simply keep a 0 that is not printed.
  std::vector<double> sums(all.size(), 0.0);
  double sum = 0;
  for (const FamilyYear& year : years) {
    w.open("tr", {{"class", "year"}});
    // Adding 100 and dropping the first digit pads the year to two digits: 2027 gives 28 plus 100,
    // printed as 28, and 2099 gives 0 plus 100, printed as 00.
    cell(w, std::to_string(year.year) + "\u2013" + std::to_string((year.year + 1) % 100 + 100).substr(1));
    for (size_t p : columns) {
      if (year.byPerson[p] != 0)
        amountCell(w, year.byPerson[p]);
      else
        cell(w, "", "num");
      if (std::isfinite(year.byPerson[p])) sums[p] += year.byPerson[p];
    }
    amountCell(w, year.total);
    sum += year.total;
    w.close().markup("\n");
  }
  w.open("tr", {{"class", "sum"}});
  cell(w, "All years");
  for (size_t p : columns) amountCell(w, sums[p]);
  amountCell(w, sum);
  w.close().markup("\n").close().close().markup("\n");
}

void writeFamilyChance(HtmlWriter& w, const std::vector<PersonAnalysis>& all) {
  // `risks`, `fixed` and `for90` grow together, one entry for each person with computed chances,
  // because familyChance pairs each risk with the amount at the same place. Skipping a person must
  // skip all three.
  std::vector<PersonRisk> risks;
  std::vector<double> fixed, for90;
  std::vector<std::string> leftOut;
  for (const PersonAnalysis& a : all) {
    if (!a.computed()) leftOut.push_back(displayName(a.plan, a.number));
    if (!a.risk || !a.risk->computed) continue;
    risks.push_back(*a.risk);
    // A fixed-rate figure below zero would mean taking money out, so it counts as nothing added.
    fixed.push_back(std::max(0.0, a.lumpSumNow));
    // The rounded amount is used, as in the person's own table, so the family's chance belongs to
    // the amounts the reader has seen.
    for90.push_back(shownLumpSum(a.risk->lumpSumFor90));
  }
  if (risks.empty()) return;
  // A list of zeros stands for the plans as they are: one amount for each risk, none of them
  // adding anything.
  const double asPlanned = familyChance(risks, std::vector<double>(risks.size(), 0.0));
  const double withFixed = familyChance(risks, fixed);
  const double with90 = familyChance(risks, for90);
  w.element("h3", "How likely is it enough for the whole family?").markup("\n");
  std::string text = "On the family's one market, every bill of every person is paid in " + ofHundred(asPlanned) +
                     " futures as the plans stand, in " + ofHundred(withFixed) +
                     " with each person's fixed-rate lump sum added now, and in " + ofHundred(with90) +
                     " with each person's lump sum for 9 of 10 added now.";
  // The explanation is given only when the printed number is below 90: a chance of 0.897 is shown
  // as 90 of 100 and needs none. With a single person there are no bad futures of others to
  // explain.
  if (risks.size() >= 2 && std::llround(with90 * 100) < 90)
    text +=
        " That is fewer than 90 of 100: each person's amount covers that person's own bad futures, and the "
        "persons' bad futures are not all the same ones, so together more of them fall short somewhere.";
  if (!leftOut.empty())
    text += " " + namesList([&] {
              // Each name becomes a possessive before the list is joined, so that the text reads
              // correctly in front of "plan" or "plans".
              std::vector<std::string> names;
              for (const std::string& n : leftOut) names.push_back(possessive(n));
              return names;
            }()) +
            (leftOut.size() == 1 ? " plan can not be computed and is left out."
                                 : " plans can not be computed and are left out.");
  w.element("p", {{"class", "family chance"}}, text).markup("\n");
  w.open("table", {{"class", "chances family-chance"}}).markup("\n");
  const auto row = [&](const std::string& label, double chance) {
    w.open("tr", {{"class", "chance"}}).element("th", label);
    w.element("td", {{"class", "num"}}, chanceText(chance));
    w.element("td", {{"class", "words"}}, chanceWords(chance)).close().markup("\n");
  };
  row("As the plans stand", asPlanned);
  row("With each fixed-rate lump sum added now", withFixed);
  row("With each lump sum for 9 of 10 added now", with90);
  w.close().markup("\n");
  // The whole family on the markets beside (the same in each person's).
  const PersonAnalysis* shown = nullptr;
  // The family's figures are the same in each person's list, because analyseAll copies them there,
  // so the first person who has a list will do.
  for (const PersonAnalysis& a : all)
    if (!shown && !a.otherMarkets.empty()) shown = &a;
  if (shown) {
    w.element("p", {{"class", "family"}}, "The whole family on other markets:").markup("\n");
    w.open("div", {{"class", "scroll"}}).open("table", {{"class", "others family-others"}}).open("tr");
    w.element("th", {{"class", "col"}}, "Market");
    w.element("th", {{"class", "col num"}}, "As the plans stand");
    w.element("th", {{"class", "col num"}}, "With each fixed-rate lump sum").close().markup("\n");
    for (const OtherMarketFigures& f : shown->otherMarkets) {
      w.open("tr").element("td", otherMarketLabel(f, std::numeric_limits<float>::quiet_NaN()));
      w.element("td", {{"class", "num"}}, chanceText(f.familyAsPlanned));
      w.element("td", {{"class", "num"}}, chanceText(f.familyWithLumpSums)).close().markup("\n");
    }
    w.close().close().markup("\n");
  }
  bool whatIf = false;
  // The block is written when at least one person has lines to try. Like the persons' blocks it
  // stays hidden until the script shows it and fills in the chance.
  for (const PersonAnalysis& a : all) whatIf = whatIf || hasWhatIf(a);
  if (whatIf) {
    w.open("div", {{"class", "whatif"}, {"id", "family-whatif"}, {"hidden", "hidden"}}).open("p");
    w.text("With the amounts tried on each person's page, every bill of the whole family is paid in ");
    w.element("output", {{"id", "family-whatif-chance"}}, "").text(" of the futures.").close().close().markup("\n");
  }
}
// Each college's cost a year today as entered, beside the national averages.
void writeTodaysCosts(HtmlWriter& w, const std::vector<PersonAnalysis>& all) {
  // Shows what was entered and not what was computed, so a refused plan is listed as well. Only
  // persons without a college in use are passed over.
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
    // The national figures go through the same amountCell as the family's own, so the two tables
    // show money alike.
    amountCell(w, cost.yearly);
    w.close().markup("\n");
  }
  w.close();
  w.element("p", {{"class", "note"}},
            std::string("Average cost of attendance (") + kNationalCostsCovers + "): " + kNationalCostsSource + ".");
  w.close().close().markup("\n");
}

// How the figures are made, at the end of the report.
void writeMethod(HtmlWriter& w, const ReportDate& date, const MarketModel& model, std::size_t whatIfPaths) {
  const int m = model.firstRowMonths;
  // Names the months of row 0 from the model, to which reportHtml gave the count for the report's
  // date. A report made in August or in another month thus describes its own first row.
  const std::string firstRow = "from " + monthYear(date.month, date.year) + " to August " +
                               std::to_string(firstFall(date) + 1) + ", " + std::to_string(m) +
                               (m == 1 ? " month" : " months");
  w.open("div", {{"class", "method"}, {"id", "method"}}).element("h3", "How the figures are made").markup("\n");
  w.element("p",
            "The fixed-rate figures. Each person's fund grows at the plan's own growth rate, after tax, every year "
            "alike, and each college's cost a year rises by its own inflation rate. The first row of each year table "
            "runs " +
                firstRow +
                ": in it the fund grows for those months only and takes the monthly deposits of those months; "
                "every later row is a school year from September to August. The lump sum now and the monthly "
                "deposit from now are the least, to the cent, with which every year's bills are paid; a cent less "
                "leaves a bill unpaid. A bill is paid when no year ends with the fund below zero (to the half "
                "cent).")
      .markup("\n");
  const MarketHistory& history = marketHistory();
  const std::string years = std::to_string(history.firstYear) + " to " + std::to_string(history.lastYear);
  // On history with a mix of assets the number of paths follows from the start years that cover
  // the plans, so no count is quoted. In the other cases the model's own count is printed.
  const std::string paths = model.market == MarketKind::History && model.portfolio != PortfolioKind::Plan
                                ? "one market path for each start year from " + std::to_string(history.firstYear) +
                                      " that has every year of the plans in the table"
                                : dollars(model.paths).substr(1) + " market paths";
  std::string market;
  // With the plan's own rate one volatility describes the draws. With a mix, the text names the
  // portfolio, the fee and how the years are chosen, and tells that college costs move with each
  // path's inflation.
  if (model.portfolio == PortfolioKind::Plan) {
    market =
        "In each, every year's return of the fund is drawn at random around the plan's own rate, with a "
        "volatility (the usual spread of one year's return) of " +
        percent(model.volatility) + " a year, the first row's for its months; the whole family shares one market.";
  } else {
    market = std::string("Each fund holds the ") + portfolioName(model.portfolio) +
             " mix of stocks, bonds and bills, rebalanced every year, less a fee of " + percent(model.fee) +
             " a year; each year of a path brings the returns of stocks, bonds and bills and the inflation of one "
             "year: " +
             (model.market == MarketKind::History     ? "the years as they came, one path for each start year"
              : model.market == MarketKind::Bootstrap ? "runs of 5 years in a row of " + years + ", picked at random"
                                                      : "drawn at random to move as those of " + years + " did") +
             ". On a path each college's cost rises by its own inflation rate plus that year's inflation above or "
             "below its average of " +
             percent(history.cbar) + ". The whole family shares one market.";
  }
  // Start years taken as they came involve no drawing, so the sentence about the seed is left out
  // for them under the same condition that chose the wording of the paths.
  w.element("p", "The possible futures of the market. The chances come from " + paths + ". " + market +
                     (model.market == MarketKind::History && model.portfolio != PortfolioKind::Plan
                          ? std::string(" ")
                          : " The seed, " + std::to_string(model.seed) +
                                ", fixes the draws, so that the report made again shows the same figures. ") +
                     "The amounts for 9 of 10 "
                     "and 3 of 4 are the least with which that share of the paths pay every bill, a lump sum rounded "
                     "up to the $100 and a monthly deposit to the dollar. The chart's band holds the 10th to the 90th "
                     "percentile of each year's end balance, its dashed line the median. A shortfall is the most a "
                     "path's fund falls below zero; \"half of those\" is the median and \"the worst 1 in 10\" the "
                     "90th percentile of the paths that fall short.")
      .markup("\n");
  // The volatility, the make-up of the mix and the number of paths are written out in this text
  // and not read from a model. They must be kept in step with the markets that
  // familyOnOtherMarkets tries.
  w.element("p",
            "The same plan on other markets: on the plan's own rate swinging 12.00% a year, and on an age-based "
            "mix (90% stocks 16 years or more before college, moving a tenth a year or two to bonds, and in "
            "college three quarters bonds and a quarter bills) in years drawn like those of " +
                years +
                " and in each start year as it came, at most 10,000 paths each. The yearly returns of "
                "US stocks (the S&P 500 with dividends), 10-year Treasury bonds and 3-month bills, and "
                "the inflation of the CPI, " +
                years + ": " + history.source)
      .markup("\n");
  // Repeats in words the borders that chanceWords applies; a border moved there has to be moved
  // here.
  w.element("p",
            "The words for a chance: virtually certain above 99 in 100, very likely 90 to 99, likely 66 to 90, about "
            "as likely as not 33 to 66, unlikely 10 to 33, very unlikely below 10.")
      .markup("\n");
  // With 0 paths no person has the controls, so the paragraph about them is left out.
  if (whatIfPaths > 0)
    w.element("p", "On screen, \"Try other amounts\" works its chances out in the page on " +
                       dollars(double(whatIfPaths)).substr(1) +
                       " of the paths (every one, or as many chosen evenly among more), as the report does.")
        .markup("\n");
  w.element("p",
            "Left out: taxes beyond what the after-tax growth rate allows for, fees and charges, financial aid, "
            "grants and scholarships, loans, and any change of plans.")
      .markup("\n");
  w.element("p", {{"class", "hypothetical"}},
            "These projections are hypothetical: they show what the figures entered would give if the assumptions "
            "held. They do not reflect actual investment results and are not guarantees of future results; the fund "
            "may earn more or less, and college may cost more or less, than shown here.")
      .markup("\n");
  w.close().markup("\n");
}

// Writes two sections: the family's totals, and the account of the method, which also carries the
// other markets for print. Refused plans keep a row in the table of figures but add nothing to its
// sums, and a note below tells how many were left out.
void writeFamily(HtmlWriter& w, const std::vector<PersonAnalysis>& all, const ReportDate& date,
                 const std::string& source, const MarketModel& model) {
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
  for (const char* head : {"Age", "Col", "Yrs", "Total cost", "Fund now", "Lump sum now", "Or a month"})
    headCell(w, head);
  w.close().markup("\n");
  // The sums add the unrounded figures in double. A printed total can therefore differ by a dollar
  // from the sum of the printed rows: 100.40 twice shows as 100 and 100, and the total as 201.
  double cost = 0, fund = 0, lump = 0, monthly = 0;
  int refused = 0;
  for (const PersonAnalysis& a : all) {
    const PersonPlan& p = a.plan;
    w.open("tr", {{"class", a.computed() ? "person" : "person refused"}});
    cell(w, std::to_string(a.number), "num");
    cell(w, displayName(p, a.number));
    cell(w, plainNumber(p.currentAge), "num");
    cell(w, plainNumber(p.collegeCount), "num");
    if (!a.computed()) {
      ++refused;
      // Four cells are already written, so a span of five fills the nine columns. The `continue`
      // that follows keeps the person out of the sums.
      w.element("td", {{"colspan", "5"}, {"class", "refused"}}, kRefusalTitle).close().markup("\n");
      continue;
    }
    cell(w, plainNumber(p.totalYears), "num");
    amountCell(w, p.adjustedTotalCost);
    amountCell(w, p.currentFund);
    amountCell(w, a.lumpSumNow);
    amountCell(w, a.monthlyFromNow, true);
    w.close().markup("\n");
    cost += p.adjustedTotalCost;
    fund += p.currentFund;
    lump += a.lumpSumNow;
    monthly += a.monthlyFromNow;
  }
  if (all.empty())
    w.open("tr", {{"class", "empty"}}).element("td", {{"colspan", "9"}}, "No persons are set up.").close().markup("\n");
  // The heading spans the five columns that are not added up; the four sums stand under cost,
  // fund, lump sum and monthly deposit.
  w.open("tr", {{"class", "sum"}}).element("th", {{"colspan", "5"}}, "Totals");
  amountCell(w, cost);
  amountCell(w, fund);
  amountCell(w, lump);
  amountCell(w, monthly, true);
  w.close().markup("\n").close().markup("\n").close().markup("\n");
  if (refused > 0)
    w.element("p", {{"class", "note"}},
              std::to_string(refused) +
                  (refused == 1 ? " plan can not be computed and is" : " plans can not be computed and are") +
                  " left out of the totals.")
        .markup("\n");
  w.element("p", {{"class", "note"}},
            "Every figure is computed afresh for this report from the data as it stands: the lump sum now and the "
            "monthly deposit from " +
                monthYear(date.month, date.year) + " are the fixed-rate figures of each person's page.")
      .markup("\n");
  writeTodaysCosts(w, all);
  w.close().markup("\n");
  // How the figures are made: the report's last printed page.
  std::size_t whatIfPaths = 0;
  // The method's text names one number of paths for the whole report; when several persons have
  // lines, the last one's count is used.
  for (const PersonAnalysis& a : all)
    if (hasWhatIf(a)) whatIfPaths = a.risk->whatIfStart.size() - 1;
  w.open("section", {{"class", "method"}, {"id", "how"}}).markup("\n");
  writeRunner(w, date, source, "how the figures are made");
  // Printed here because the persons' pages hide their tables of other markets on paper.
  writeOtherMarketsPrinted(w, all, date);
  writeMethod(w, date, model, whatIfPaths);
  w.close().markup("\n");
}

// The what-if: each person's paths as "lump:monthly" lines in whole cents
// ("x" never met), a path's lines joined by ",", the paths by "|". A path
// pays with L added now and M a month more when, for each of its lines,
// L / lump + M / monthly >= 1. The controls' values may come from the
// address's fragment, "#p1-lump=25000&p1-month=100".
constexpr const char* kWhatIfScript = R"(
(function () {
  "use strict";
  var people = [];
  var blocks = document.querySelectorAll("script.whatif-paths");
  function part(text) { return text === "x" ? 0 : Number(text); }
  for (var b = 0; b < blocks.length; b++) {
    var n = blocks[b].getAttribute("data-person");
    var paths = blocks[b].textContent.split("|").map(function (path) {
      if (path === "") return [];
      return path.split(",").map(function (line) {
        var two = line.split(":");
        return [part(two[0]), part(two[1])];
      });
    });
    people.push({ paths: paths, lump: document.getElementById("p" + n + "-lump"),
      month: document.getElementById("p" + n + "-month"), out: document.getElementById("p" + n + "-whatif-chance") });
  }
  if (people.length === 0) return;
  function amount(input) { var v = Number(input.value); return isFinite(v) && v > 0 ? v : 0; }
  function pays(lines, lump, month) {
    for (var j = 0; j < lines.length; j++) {
      var line = lines[j];
      var reach = (line[0] ? lump * 100 / line[0] : 0) + (line[1] ? month * 100 / line[1] : 0);
      if (!(reach >= 1)) return false;
    }
    return true;
  }
  function show(out, paid, count) {
    out.textContent = Math.round(paid / count * 100) + " %";
    out.setAttribute("data-paid", String(paid));
    out.setAttribute("data-paths", String(count));
  }
  function update() {
    var count = people[0].paths.length;
    for (var p = 1; p < people.length; p++) count = Math.min(count, people[p].paths.length);
    var all = [];
    for (var k = 0; k < count; k++) all.push(true);
    for (var q = 0; q < people.length; q++) {
      var person = people[q], lump = amount(person.lump), month = amount(person.month), paid = 0;
      for (var i = 0; i < count; i++) {
        if (pays(person.paths[i], lump, month)) paid++;
        else all[i] = false;
      }
      show(person.out, paid, count);
    }
    var family = 0;
    for (var f = 0; f < count; f++) if (all[f]) family++;
    var outs = document.querySelectorAll("output.family-whatif, #family-whatif-chance");
    for (var o = 0; o < outs.length; o++) show(outs[o], family, count);
  }
  function fromAddress() {
    var pairs = window.location.hash.replace(/^#/, "").split("&");
    for (var i = 0; i < pairs.length; i++) {
      var kv = pairs[i].split("=");
      var input = /^p\d+-(lump|month)$/.test(kv[0]) ? document.getElementById(kv[0]) : null;
      if (!input || kv.length !== 2) continue;
      try {
        input.value = decodeURIComponent(kv[1]);
      } catch (e) {
        input.value = "0";
      }
    }
    update();
  }
  var boxes = document.querySelectorAll("div.whatif");
  for (var d = 0; d < boxes.length; d++) boxes[d].removeAttribute("hidden");
  for (var r = 0; r < people.length; r++) {
    people[r].lump.addEventListener("input", update);
    people[r].month.addEventListener("input", update);
  }
  window.addEventListener("hashchange", fromAddress);
  fromAddress();
})();
)";

// Days since 1970-01-01 of a calendar date.
long long daysOf(const ReportDate& d) {
  // January and February are counted as the last months of the year before, which puts the leap
  // day at the very end of the counting year. The days before a month then follow one pattern in
  // leap years and others alike.
  const int y = d.month <= 2 ? d.year - 1 : d.year;
  // Eras are blocks of 400 years. Integer division rounds toward zero, so negative years are
  // shifted by 399 first to round down.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  // The day within a year that starts on 1 March, counted from 0. January becomes month 10 there:
  // 153 times 10 plus 2 is 1532, a fifth of that is 306, so 1 January is day 306.
  const long long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 checks the constant: counting year 1969 gives era 4 and year 369 of it, doe is
  // 134685 + 92 - 3 + 306 = 135080, and 584388 + 135080 - 719468 is 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

// Computes the persons one by one, then, with a model, runs the whole family on the chosen market
// and on the others beside it. `plans` and `all` are filled in step, and the risks of each market
// are read by the same index, so a person's place must not change in between. A null model gives
// the fixed-rate figures only.
std::vector<PersonAnalysis> analyseAll(const PlanningData& data, const MarketModel* model,
                                       const PathsProgress& progress) {
  std::vector<PersonAnalysis> all;
  std::vector<PersonPlan> plans;
  const int persons = data.personsInUse();
  // The persons' rows and the market paths must share the length of the first row, so it is taken
  // from the model; without one the first row is a whole year.
  const int months = model ? model->firstRowMonths : 12;
  for (int n = 1; n <= persons; ++n) {
    plans.push_back(data.person(n));
    // No shocks are passed: the chances come from the family's joint run further down, where every
    // person meets the same market.
    all.push_back(analysePerson(plans.back(), n, nullptr, months));
    // Reports a share for each person only when no markets follow. With a model the whole range
    // from 0 to 1 is divided between the two market runs.
    if (progress && !model) progress(double(n) / persons);
  }
  if (model) {
    // The whole family on its one market at once, then on the markets
    // shown beside it.
    const auto part = [&](double from, double to) {
      // Fits the progress of one run into its slice of the whole: halfway through the slice from
      // 0.6 to 1 it reports 0.8. The inner function holds its own copies, and an empty `progress`
      // gives an empty function in return.
      return progress ? PathsProgress([=](double done) { progress(from + (to - from) * done); }) : PathsProgress();
    };
    // The chosen market has to be run first, since familyOnOtherMarkets is handed its result.
    FamilyOnMarket chosen = familyOnMarket(plans, *model, part(0, 0.6));
    const std::vector<FamilyOnMarket> others = familyOnOtherMarkets(plans, chosen, part(0.6, 1));
    // `fixed` holds the lump sums found on the chosen market, and the same amounts are tried on
    // every other market, so the chances compare one plan of action. A person without a finite
    // amount gets 0.
    std::vector<double> none(all.size(), 0), fixed(all.size(), 0);
    for (std::size_t k = 0; k < all.size(); ++k)
      if (chosen.risks[k].computed && std::isfinite(chosen.risks[k].lumpSumNow)) fixed[k] = chosen.risks[k].lumpSumNow;
    for (const FamilyOnMarket& market : others) {
      OtherMarketFigures figures;
      figures.model = market.model;
      figures.paths = market.paths;
      // Only markets made of start years have this list; its first and last entries give the span
      // that the label prints. On the others both stay 0.
      if (!market.startYears.empty()) {
        figures.firstStartYear = market.startYears.front();
        figures.lastStartYear = market.startYears.back();
      }
      // The family's figures are worked out once for each market and then travel with the copy of
      // `figures` made for every person.
      figures.familyAsPlanned = familyChance(market.risks, none);
      figures.familyWithLumpSums = familyChance(market.risks, fixed);
      for (std::size_t k = 0; k < all.size(); ++k) {
        // A person needs a computed plan and a computed risk on this market; otherwise the market
        // is not added to that person's list.
        if (!all[k].computed() || !market.risks[k].computed) continue;
        const PersonRisk& r = market.risks[k];
        OtherMarketFigures person = figures;
        person.chanceAsPlanned = r.chanceAsPlanned;
        person.chanceWithLumpSumNeeded = r.chanceWithLumpSumNeeded;
        person.lumpSumFor90 = r.lumpSumFor90;
        // A worst path is known by its number, and on such a market path k began in startYears[k],
        // which turns the number into a calendar year.
        if (!market.startYears.empty())
          for (const PersonRisk::ShortPath& worst : r.worstPaths)
            person.worst.push_back(
                {market.startYears[static_cast<std::size_t>(worst.path)], worst.shortfall, worst.firstShortRow});
        all[k].otherMarkets.push_back(person);
      }
    }
    // Done last because the risks are moved out of `chosen`: the lump sums above and the run on
    // the other markets still read them. A refused plan keeps an empty `risk`, which the writers
    // take as having no chances to show.
    for (std::size_t k = 0; k < all.size(); ++k)
      if (all[k].computed()) all[k].risk = std::move(chosen.risks[k]);
  }
  return all;
}

const char* chanceWords(double chance) {
  if (chance > 0.99) return "virtually certain";
  if (chance >= 0.90) return "very likely";
  if (chance >= 0.66) return "likely";
  if (chance >= 0.33) return "about as likely as not";
  if (chance >= 0.10) return "unlikely";
  return "very unlikely";
}

// Rounded to the nearest whole percent, by the same rule as ofHundred, so 0.876 reads 88 % here
// and 88 of 100 in a sentence.
std::string chanceText(double chance) { return std::to_string(std::llround(chance * 100)) + " %"; }

// Rounds up to the next 100 dollars, so the amount shown still reaches the share of futures it was
// found for: 7,912 becomes 8,000. The 1e-9 keeps an amount that is already a whole hundred but
// carries a trace of rounding from going up by another 100. Negative amounts become 0, and one
// that is not finite passes through as the sign that none exists.
double shownLumpSum(double amount) {
  if (!std::isfinite(amount)) return amount;
  return std::max(0.0, std::ceil(amount / 100 - 1e-9) * 100);
}

// The same for a monthly deposit, to the whole dollar: 41.20 becomes 42 and 42 stays 42.
double shownMonthly(double amount) {
  if (!std::isfinite(amount)) return amount;
  return std::max(0.0, std::ceil(amount - 1e-9));
}

// The sentence for a report without chances. It settles the case without college first, because
// the span of college years would have nothing to name.
std::string summarySentence(const PersonAnalysis& a, const ReportDate& date) {
  const std::string name = displayName(a.plan, a.number);
  if (noCollege(a)) return "No college is planned for " + name + ".";
  const std::string span = collegeSpan(a, date);
  if (!showsDollars(a.lumpSumNow))
    return possessive(name) + " plan as it stands pays for " + span + "; nothing more needs to be added.";
  std::string text =
      "To pay for " + possessive(name) + " " + span + ", add " + dollars(a.lumpSumNow) + " to the fund now";
  // The monthly deposit is offered only when it comes to at least a cent, so the sentence does not
  // suggest saving nothing.
  if (showsCents(a.monthlyFromNow))
    text += ", or save " + dollarsAndCents(a.monthlyFromNow) + " a month " + monthlySpan(a, date);
  return text + ", on top of " + onTopOf(a) + ".";
}

// Needs `risk`; writeDecision calls it only after that test. The amounts are rounded as in the
// table of choices, so the sentence and the table name the same figures.
std::string riskSentence(const PersonAnalysis& a, const ReportDate& date) {
  const PersonRisk& r = *a.risk;
  const double lump = shownLumpSum(r.lumpSumFor90), monthly = shownMonthly(r.monthlyFor90);
  // Has to come before the next test: showsDollars is false for infinity too, and a plan that no
  // lump sum can bring to 9 of 10 would otherwise be described as needing nothing more.
  if (!std::isfinite(lump)) return "No lump sum added now pays every bill in 9 of 10 possible futures of the market.";
  if (!showsDollars(lump))
    return "The plan as it stands pays every bill in 9 of 10 possible futures of the market or more; nothing more is "
           "needed.";
  std::string text = "To pay every bill in 9 of 10 possible futures of the market, add " + dollars(lump) + " now";
  if (showsDollars(monthly)) text += ", or save " + dollars(monthly) + " a month " + monthlySpan(a, date);
  return text + ", on top of " + onTopOf(a) + ".";
}

std::string reportHtml(const PlanningData& data, const ReportDate& date, const std::string& source,
                       const MarketModel& given, const PathsProgress& progress,
                       const std::optional<ReportDate>& savedOn) {
  // The caller's model is copied and two settings are replaced: the first row gets the months that
  // belong to the report's date, and the lines for the what-if controls are kept. Both must be set
  // before analyseAll, which reads the model.
  MarketModel model = given;
  model.firstRowMonths = monthsToAugust(date.month);
  model.keepWhatIf = true;
  const std::vector<PersonAnalysis> all = analyseAll(data, &model, progress);
  std::string out;
  // An estimate of the page's length that spares repeated growing of the string; a longer report
  // is not cut.
  out.reserve(16384 + all.size() * 24576);
  HtmlWriter w(out);
  w.markup("<!DOCTYPE html>\n").open("html", {{"lang", "en"}}).markup("\n").open("head").markup("\n");
  w.voidElement("meta", {{"charset", "utf-8"}}).markup("\n");
  w.voidElement("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}}).markup("\n");
  w.element("title", "MORVA Education Plan Report, " + longDate(date)).markup("\n");
  w.open("style").markup(styleSheet()).close().markup("\n").close().markup("\n").open("body").markup("\n");
  // More than 90 days are needed: figures saved 90 days before bring no note, and 91 days do. A
  // saved date after the report's own gives a negative number and no note either.
  if (savedOn && daysOf(date) - daysOf(*savedOn) > 90)
    w.element("p", {{"class", "stale"}},
              "Figures as saved on " + std::to_string(savedOn->day) + " " + monthName(savedOn->month) + " " +
                  std::to_string(savedOn->year) + ": update the ages, the fund and the costs in TOLVER.")
        .markup("\n");
  for (const PersonAnalysis& a : all) writePerson(w, a, date, source, static_cast<int>(all.size()), model);
  writeFamily(w, all, date, source, model);
  bool whatIf = false;
  for (const PersonAnalysis& a : all) whatIf = whatIf || hasWhatIf(a);
  // Written at the end of the body because the script looks up the inputs and the path data as
  // soon as it runs, so they must already be in the page. It is left out when no person has lines
  // to try.
  if (whatIf) w.open("script").markup(kWhatIfScript).close().markup("\n");
  w.close().markup("\n").close().markup("\n");
  return out;
}

}  // namespace morva::report
