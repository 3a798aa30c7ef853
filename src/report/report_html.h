// The plan report: one self-contained HTML page (inline CSS and SVG, no
// script, nothing fetched) with, per person on a printed page of its own, a
// plain sentence in calendar years, the chart of the fund, the assumptions,
// the sensitivity grid and the year table; then a totals page with each
// person's line of the GENERAL MENU, amounts in full.
//
// Calendar years: row t of a person's table is the college year that starts
// in the fall of the report's year plus t, so a person who is A now and
// starts college at B starts in the fall of (report year + the row of B - A).
#pragma once

#include <string>
#include <vector>

#include "plan/market_paths.h"
#include "plan/planning.h"
#include "report/plan_analysis.h"
#include "report/report_date.h"

namespace morva::report {

// Every person in use, analysed.
std::vector<PersonAnalysis> analyseAll(const PlanningData& data);

// The sentence that opens a person's page, as plain text (not escaped), e.g.
// "To pay for Mary's 6 years of college, fall 2037 to spring 2043, add $7,515
// to the fund now, or save $83.41 a month from now until August 2037, on top
// of what is already planned."
std::string summarySentence(const PersonAnalysis& analysis, const ReportDate& date);

// The whole report, its chances on the market paths of `model`. `source`
// says where the data came from, for the heading ("the data files", "the
// demonstration sample").
std::string reportHtml(const PlanningData& data, const ReportDate& date, const MarketModel& model,
                       const std::string& source);

}  // namespace morva::report
