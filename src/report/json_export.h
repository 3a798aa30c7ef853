// Every person's plan, year table and chances on the market paths, and the
// family's, as one JSON document for other programs (TOLVERM --export json).
//
//   report_date   "2026-12-21"
//   model         volatility (percent a year), paths, seed, first_row_months
//                 (the months of row 0, from the report's month to August)
//   persons       one object a person in use, in order: number, name,
//                 computable, plan (the items as entered: growth_rate,
//                 current_fund, lump_sum, lump_sum_year, monthly_deposit,
//                 monthly_start, and colleges, each with name, start_age,
//                 years, cost_today, inflation); a plan that can not be
//                 computed has its reason and no figures; a computed one
//                 adjusted_total_cost, lump_sum_needed,
//                 monthly_deposit_needed (the screens' figures),
//                 lump_sum_now, monthly_from_now (the least that pay every
//                 row timed to the report's day), rows (row, year, age,
//                 additions, earnings, balance, disbursement, end_balance:
//                 the year table timed so, row t in the school year that
//                 starts in the fall of firstFall + t), and risk
//                 (chance_as_planned, chance_with_lump_sum_needed and
//                 chance_with_monthly_needed with lump_sum_now or
//                 monthly_from_now, lump_sum_for_90, lump_sum_for_75,
//                 monthly_for_90, monthly_for_75; with lump_sum_now, on the
//                 paths still short, shortfall_p50 and shortfall_p90 (0 when
//                 none is) and first_short_year, the fall in which the
//                 median one first falls short (null when none is); and
//                 end_balance_p10, end_balance_p50, end_balance_p90: one
//                 figure a row, with lump_sum_now added)
//   family        yearly_disbursements: each calendar year in which a bill
//                 is paid, in order, with its total and by_person, a list of
//                 {number, amount} of the persons who pay in it; the total is
//                 the sum of those amounts to the cent; chance_as_planned,
//                 chance_with_lump_sums_needed (each person's lump_sum_now
//                 added), chance_with_lump_sums_for_90 (each person's lump
//                 sum for 90 % added), null when no plan is computed
//
// Chances are fractions (0.4023); money is dollars with two decimals, a
// figure that is not finite null. The same data, date and model give the
// same bytes. The document ends with a line feed.
#pragma once

#include <string>

#include "plan/market_paths.h"
#include "plan/planning.h"
#include "report/report_date.h"
#include "report/report_html.h"

namespace morva::report {

std::string exportJson(const PlanningData& data, const ReportDate& date, const MarketModel& model,
                       const PathsProgress& progress = nullptr);

}  // namespace morva::report
