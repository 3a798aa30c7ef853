#include "report/plan_analysis.h"

#include <cmath>

namespace morva::report {

namespace {

// The lump sum and monthly figures of a whole dollar or cent or less change
// nothing a family can see; such a series would only repeat the plan's own.
bool worthAdding(float amount, float unit) { return std::isfinite(amount) && amount >= unit / 2; }

std::optional<YearTable> recomputed(PersonPlan person) {
  YearTable table;
  if (computePerson(person, table) != ComputeResult::Computed) return std::nullopt;
  return table;
}

// The plan's rows with `monthly` a month saved from now until the first
// college year on top of what is planned, through the computation's own row
// rules; nothing when a figure is not finite.
std::optional<YearTable> withMonthlyDeposit(const PersonPlan& person, float monthly) {
  FundPlan fund;
  if (fundPlanOf(person, fund) != ComputeResult::Computed) return std::nullopt;
  std::array<GrowthRate, kMaxYearRows> rates;
  rates.fill(growthRateOf(fund.growthRate));
  YearTable table;
  table.rowCount = static_cast<float>(fund.rowCount);
  table.begin = fund.currentFund;
  runFund(fund, rates.data(), monthly, table.rows.data());
  for (int t = 0; t < fund.rowCount; ++t) {
    const YearRow& r = table.rows[t];
    for (float v : {r.additions, r.earnings, r.balance, r.disbursement, r.endBalance})
      if (!std::isfinite(v)) return std::nullopt;
  }
  return table;
}

}  // namespace

std::string displayName(const PersonPlan& person, int number) {
  std::string name = person.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return "Person " + std::to_string(number);
  return name;
}

PersonAnalysis analysePerson(const PersonPlan& person, int number, const MarketShocks* shocks) {
  PersonAnalysis a;
  a.number = number;
  a.plan = person;
  a.result = computePerson(a.plan, a.table);
  if (!a.computed()) return a;

  const PersonPlan& plan = a.plan;
  a.lastRow = a.rows() - 1;
  a.firstCollegeRow = a.table.firstCollegeRow;

  if (worthAdding(plan.lumpSumNeeded, 1)) {
    PersonPlan funded = plan;
    funded.currentFund = static_cast<float>(double(funded.currentFund) + plan.lumpSumNeeded);
    a.withLumpSum = recomputed(funded);
  }
  if (worthAdding(plan.monthlyDepositNeeded, 0.01f))
    a.withMonthly = withMonthlyDeposit(person, plan.monthlyDepositNeeded);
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
      cell.computed = computePerson(variant, table) == ComputeResult::Computed;
      if (!cell.computed) continue;
      cell.growthReplaced = variant.growthRate != cell.growthRate;
      cell.lumpSumNeeded = variant.lumpSumNeeded;
      cell.monthlyDepositNeeded = variant.monthlyDepositNeeded;
    }
  }
  return a;
}

}  // namespace morva::report
