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

}  // namespace

std::string displayName(const PersonPlan& person, int number) {
  std::string name = person.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return "Person " + std::to_string(number);
  return name;
}

PersonAnalysis analysePerson(const PersonPlan& person, int number) {
  PersonAnalysis a;
  a.number = number;
  a.plan = person;
  a.result = computePerson(a.plan, a.table);
  if (!a.computed()) return a;

  const PersonPlan& plan = a.plan;
  a.lastRow = a.rows() - 1;
  // College 1 starts on the row the computation places it on; a cleared
  // person has no college and starts at row 0.
  a.firstCollegeRow = 0;
  if (plan.collegeCount >= 1) {
    const float start = static_cast<float>(double(plan.college(1).startAge) - plan.currentAge);
    a.firstCollegeRow = static_cast<int>(collegeRowOf(start));
  }

  if (worthAdding(plan.lumpSumNeeded, 1)) {
    PersonPlan funded = plan;
    funded.currentFund = static_cast<float>(double(funded.currentFund) + plan.lumpSumNeeded);
    a.withLumpSum = recomputed(funded);
  }
  if (plan.monthlyAmount == 0 && worthAdding(plan.monthlyDepositNeeded, 0.01f)) {
    PersonPlan saving = plan;
    saving.monthlyAmount = plan.monthlyDepositNeeded;
    saving.monthlyStartYear = 0;
    a.withMonthly = recomputed(saving);
  }

  const int colleges = static_cast<int>(plan.collegeCount);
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
