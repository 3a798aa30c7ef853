// The plan report: one self-contained HTML page (inline CSS and SVG, no
// script, nothing fetched) with, per person on a printed page of its own, a
// plain sentence in calendar years, the chart of the fund, the assumptions,
// the sensitivity grid, how likely the money is to be enough on the family's
// market paths, and the year table; then the family page: the family's
// college years and their costs by year, the family's chance on its one
// market, each person's line of the GENERAL MENU with amounts in full, and
// today's costs beside the national averages.
//
// Calendar years: row t of a person's table is the college year that starts
// in the fall of firstFall(date) plus t (row 0 the school year in progress or
// about to start), so a person who is A now and starts college at B starts
// in the fall of (firstFall + the row of B - A).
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

// The sentence that opens a person's page, as plain text (not escaped), e.g.
// "To pay for Mary's 6 years of college, fall 2037 to spring 2043, add $7,515
// to the fund now, or save $83.41 a month from now until August 2037, on top
// of what is already planned."
std::string summarySentence(const PersonAnalysis& analysis, const ReportDate& date);

// The sentence of a person's market paths, as plain text, e.g. "With $7,515
// added now the fund pays every bill in 41 of 100 market paths; to be 90%
// sure, add $25,800 now or save $224 a month from now until August 2037."
// The 90% amounts are rounded up: a lump sum to the $100, a deposit to the
// dollar. REQUIRES: analysis.risk.
std::string riskSentence(const PersonAnalysis& analysis, const ReportDate& date);

// The whole report. `source` says where the data came from, for the heading
// ("the data files", "the demonstration sample").
std::string reportHtml(const PlanningData& data, const ReportDate& date, const std::string& source,
                       const MarketModel& model = MarketModel{}, const PathsProgress& progress = nullptr,
                       const std::optional<ReportDate>& savedOn = std::nullopt);

}  // namespace morva::report
