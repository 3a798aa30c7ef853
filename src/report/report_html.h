// The plan report: one self-contained HTML page (inline CSS and SVG, one
// small script of its own, nothing fetched) with, per person on a printed
// page of its own, the decision first (what it takes to pay every bill in 9
// of 10 possible futures of the market, the fixed-rate figures and what they
// mean, the chance of each choice in calibrated words, two arrays of 100
// futures and what a short future means in dollars and dates), the chart of
// the fund, the assumptions, the figures for faster or slower growth and
// costs, and the year table; then the family page: the family's college
// years and their costs by year in one table, the family's chance on its one
// market, each person's figures with amounts in full, today's costs beside
// the national averages, and at the end how the figures are made.
//
// Every figure a person's page acts on is the report's own fixed-rate
// figure (PersonAnalysis::lumpSumNow and monthlyFromNow, rows timed from the
// report's month); the planning screens' figures are named once a page with
// why they differ. On screen (never in print) the script shows each
// person's "try other amounts" box, whose chances it works out from the
// per-path amounts the page carries; without script the page reads the same
// less that box.
//
// Calendar years: row t of a person's table is the college year that starts
// in the fall of firstFall(date) plus t (row 0 the school year in progress or
// about to start, shown as its months from the report's month to August), so
// a person who is A now and starts college at B starts in the fall of
// (firstFall + the row of B - A).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plan/market_paths.h"
#include "plan/planning.h"
#include "report/plan_analysis.h"
#include "report/report_date.h"

namespace morva::report {

// How far the market paths are, 0 to 1, told now and then while a report
// of many paths is made.
using PathsProgress = std::function<void(double done)>;

// Every person in use, analysed; with a model, on its market paths too.
std::vector<PersonAnalysis> analyseAll(const PlanningData& data, const MarketModel* model = nullptr,
                                       const PathsProgress& progress = nullptr);

// The fixed-rate sentence of a person's page, as plain text (not escaped),
// e.g. "To pay for Mary's 6 years of college, fall 2037 to spring 2043, add
// $7,963 to the fund now, or save $90.12 a month from December 2026 to August
// 2037, on top of what is already planned."
std::string summarySentence(const PersonAnalysis& analysis, const ReportDate& date);

// What it takes to pay every bill in 9 of 10 of the futures of the market,
// as plain text, e.g. "To pay every bill in 9 of 10 possible futures of the
// market, add $25,600 now,
// or save $222 a month from December 2026 to August 2037 on top of the $50.00
// a month already planned." The 90% amounts are rounded up: a lump sum to
// the $100, a deposit to the dollar, as the page's table shows them.
// REQUIRES: analysis.risk.
std::string riskSentence(const PersonAnalysis& analysis, const ReportDate& date);

// The calibrated words for a chance (0 to 1): "virtually certain" above 99%,
// "very likely" from 90%, "likely" from 66%, "about as likely as not" from
// 33%, "unlikely" from 10%, "very unlikely" below.
const char* chanceWords(double chance);

// A chance as the page shows it: whole percents, "91 %".
std::string chanceText(double chance);

// The 90% and 75% amounts as shown: a lump sum rounded up to the $100, a
// monthly deposit to the dollar (infinite stays infinite).
double shownLumpSum(double amount);
double shownMonthly(double amount);

// The whole report. `source` says where the data came from, for the heading
// ("the data files", "the demonstration sample"). `savedOn`, the day the data
// files were last saved: when it is more than 90 days before `date`, the
// report's first line says so.
std::string reportHtml(const PlanningData& data, const ReportDate& date, const std::string& source,
                       const MarketModel& model = MarketModel{}, const PathsProgress& progress = nullptr,
                       const std::optional<ReportDate>& savedOn = std::nullopt);

}  // namespace morva::report
