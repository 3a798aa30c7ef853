// What the report says about one person, all of it from computePerson: the
// plan as it stands, the same plan with the lump sum needed added now, the
// plan with the monthly deposit needed paid from now (when it has no monthly
// contributions of its own), and the lump sum and monthly deposit needed for
// growth and college inflation rates around the plan's own; and how the plan
// fares on the market paths of the family.
//
// Every figure is computed on a copy; the person given is never changed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "plan/compute.h"
#include "plan/market_paths.h"
#include "plan/planning.h"

namespace morva::report {

// One cell of the sensitivity grid.
struct GridCell {
  float growthRate = 0;     // the rate asked for (the plan's K plus the row's offset)
  float inflationStep = 0;  // points added to every college's inflation rate
  bool computed = false;
  bool growthReplaced = false;  // a growth rate of 0, computed as 1
  float lumpSumNeeded = 0;
  float monthlyDepositNeeded = 0;
};

inline constexpr std::array<float, 5> kGrowthSteps = {-2, -1, 0, 1, 2};
inline constexpr std::array<float, 3> kInflationSteps = {-1, 0, 1};

struct PersonAnalysis {
  int number = 0;   // person number 1 to 10
  PersonPlan plan;  // the person with the figures computePerson wrote
  ComputeResult result = ComputeResult::Computed;
  YearTable table;                       // the plan as it stands
  std::optional<YearTable> withLumpSum;  // the current fund raised by lumpSumNeeded
  // The plan with monthlyDepositNeeded a month saved from now until the
  // first college year, on top of what is planned.
  std::optional<YearTable> withMonthly;
  std::optional<PersonRisk> risk;  // on the family's market paths (computed plans)
  // grid[g][i]: growth rate K + kGrowthSteps[g], inflation E + kInflationSteps[i].
  std::array<std::array<GridCell, kInflationSteps.size()>, kGrowthSteps.size()> grid{};
  int firstCollegeRow = 0;  // the row of the first college year (as the computation places it)
  int lastRow = 0;          // the table's last row, the last college year

  bool computed() const { return result == ComputeResult::Computed; }
  int rows() const { return table.rowsInUse(); }
};

// Analyses person `number` of the plan (a copy of `person`); with `shocks`,
// on the market paths too.
PersonAnalysis analysePerson(const PersonPlan& person, int number, const MarketShocks* shocks = nullptr);

// The person's name for sentences and headings: the name with its trailing
// blanks dropped, or "Person n" when it is empty.
std::string displayName(const PersonPlan& person, int number);

}  // namespace morva::report
