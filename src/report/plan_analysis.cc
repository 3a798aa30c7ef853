/*
 * Works out the figures a report gives for one person: the year table timed to a first row of a
 * given number of months, the fixed-rate amounts, the same plan with those amounts added, and a
 * grid of shifted rates. analysePerson drives it; computePerson must accept the plan before
 * anything else is derived, and a refusal ends the work with the remaining fields at their
 * defaults. The variants are worked out on copies, so the caller's plan stays as it was given.
 */
#include "report/plan_analysis.h"

#include <cmath>
#include <limits>

namespace morva::report {

namespace {

// The lump sum and monthly figures of a whole dollar or cent or less change
// nothing a family can see; such a series would only repeat the plan's own.
bool worthAdding(float amount, float unit) { return std::isfinite(amount) && amount >= unit / 2; }

}  // namespace

// computePerson fills the table's other fields; runFund is then handed the same rows to write with
// the new first row. The fund plan is read from `person`, not from the computed copy.
std::optional<YearTable> retimedTable(const PersonPlan& person, int firstRowMonths, double lump, double monthly) {
  PersonPlan computed = person;
  YearTable table;
  FundPlan fund;
  if (computePerson(computed, table) != ComputeResult::Computed || fundPlanOf(person, fund) != ComputeResult::Computed)
    return std::nullopt;
  fund.firstRowMonths = firstRowMonths;
  fund.currentFund = static_cast<float>(double(fund.currentFund) + lump);
  std::array<GrowthRate, kMaxYearRows> rates;
  planRatesOf(fund, rates.data());
  table.begin = fund.currentFund;
  runFund(fund, rates.data(), static_cast<float>(monthly), table.rows.data());
  for (int t = 0; t < fund.rowCount; ++t) {
    const YearRow& r = table.rows[t];
    for (float v : {r.additions, r.earnings, r.balance, r.disbursement, r.endBalance})
      if (!std::isfinite(v)) return std::nullopt;
  }
  return table;
}

std::string displayName(const PersonPlan& person, int number) {
  std::string name = person.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return "Person " + std::to_string(number);
  return name;
}

namespace {

// The fixed-rate figures of a plan with a first row of `months`; infinity
// for a plan that can not be computed.
ExactAmounts exactAmountsFor(const PersonPlan& person, int months) {
  FundPlan fund;
  // Infinity fails the isfinite tests in analysePerson, so a plan refused here marks its grid cell
  // as not computed.
  if (fundPlanOf(person, fund) != ComputeResult::Computed)
    return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  fund.firstRowMonths = months;
  return exactAmountsOf(fund);
}

}  // namespace

PersonAnalysis analysePerson(const PersonPlan& person, int number, const MarketShocks* shocks, int firstRowMonths) {
  PersonAnalysis a;
  a.number = number;
  a.plan = person;
  a.firstRowMonths = firstRowMonths;
  a.result = computePerson(a.plan, a.table);
  if (!a.computed()) return a;
  const std::optional<YearTable> timed = retimedTable(person, firstRowMonths);
  if (!timed) {
    a.result = ComputeResult::ResultNotFinite;
    return a;
  }
  a.table = *timed;

  const PersonPlan& plan = a.plan;
  a.lastRow = a.rows() - 1;
  a.firstCollegeRow = a.table.firstCollegeRow;
  const ExactAmounts fixed = exactAmountsFor(person, firstRowMonths);
  a.lumpSumNow = fixed.lumpSumNow;
  a.monthlyFromNow = fixed.monthlyFromNow;

  // An amount under half the unit adds no series: 0.40 dollars is skipped, 0.60 is kept. The
  // monthly test works alike at half a cent.
  if (worthAdding(static_cast<float>(a.lumpSumNow), 1))
    a.withLumpSum = retimedTable(person, firstRowMonths, a.lumpSumNow, 0);
  if (worthAdding(static_cast<float>(a.monthlyFromNow), 0.01f))
    a.withMonthly = retimedTable(person, firstRowMonths, 0, a.monthlyFromNow);
  if (shocks) a.risk = personRisk(person, *shocks);

  const int colleges = plan.collegesInUse();
  for (size_t g = 0; g < kGrowthSteps.size(); ++g) {
    for (size_t i = 0; i < kInflationSteps.size(); ++i) {
      GridCell& cell = a.grid[g][i];
      PersonPlan variant = plan;
      cell.growthRate = static_cast<float>(double(plan.growthRate) + kGrowthSteps[g]);
      cell.inflationStep = kInflationSteps[i];
      variant.growthRate = cell.growthRate;
      for (int c = 1; c <= colleges; ++c)
        variant.college(c).inflationRate =
            static_cast<float>(double(variant.college(c).inflationRate) + kInflationSteps[i]);
      YearTable table;
      PersonPlan computed = variant;
      cell.computed = computePerson(computed, table) == ComputeResult::Computed;
      if (!cell.computed) continue;
      // The computation may replace the rate it was given; a difference from the rate asked for
      // marks the cell.
      cell.growthReplaced = computed.growthRate != cell.growthRate;
      const ExactAmounts exact = exactAmountsFor(variant, firstRowMonths);
      // A cell can pass computePerson and still have no finite amount, so it is withdrawn before
      // the figures are stored.
      if (!std::isfinite(exact.lumpSumNow) || !std::isfinite(exact.monthlyFromNow)) {
        cell.computed = false;
        continue;
      }
      cell.lumpSumNeeded = static_cast<float>(exact.lumpSumNow);
      cell.monthlyDepositNeeded = static_cast<float>(exact.monthlyFromNow);
    }
  }
  return a;
}

}  // namespace morva::report
