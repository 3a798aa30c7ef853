// What the report says about one person, from the computation's rows timed
// to the report's day: row 0 runs from the report's month to the August that
// ends its school year (firstRowMonths), every later row is a school year.
// The plan as it stands, the same plan with the fixed-rate lump sum added
// now, the plan with the fixed-rate monthly deposit paid from now on top of
// what is planned, and those two figures for growth and college inflation
// rates around the plan's own; and how the plan fares on the market paths of
// the family. The screens' own figures (a whole first year) stay in `plan`.
//
// Every figure is computed on a copy; the person given is never changed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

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
  float lumpSumNeeded = 0;      // the fixed-rate figures of the cell's plan
  float monthlyDepositNeeded = 0;
};

inline constexpr std::array<float, 5> kGrowthSteps = {-2, -1, 0, 1, 2};
inline constexpr std::array<float, 3> kInflationSteps = {-1, 0, 1};

// The person's plan on one of the markets shown beside the chosen one
// (otherMarkets), and the whole family's chance there.
struct OtherMarketFigures {
  MarketModel model;
  int paths = 0;
  double chanceAsPlanned = 0, chanceWithLumpSumNeeded = 0, lumpSumFor90 = 0;
  // On history: the start years of the paths, and the three that fall
  // furthest short with the fixed-rate lump sum.
  int firstStartYear = 0, lastStartYear = 0;
  struct WorstStart {
    int startYear = 0;
    double shortfall = 0;
    int firstShortRow = 0;
  };
  std::vector<WorstStart> worst;
  double familyAsPlanned = 0, familyWithLumpSums = 0;  // every computed person's bills
};

struct PersonAnalysis {
  int number = 0;   // person number 1 to 10
  PersonPlan plan;  // the person with the figures computePerson wrote (the screens')
  ComputeResult result = ComputeResult::Computed;
  int firstRowMonths = 12;  // the months of row 0
  // The fixed-rate figures: the least lump sum added now, and the least
  // monthly deposit from now until the first college year on top of what is
  // planned, with which the rows pay every bill (exactAmountsOf).
  double lumpSumNow = 0, monthlyFromNow = 0;
  YearTable table;                       // the plan as it stands, re-timed
  std::optional<YearTable> withLumpSum;  // the current fund raised by lumpSumNow
  // The plan with monthlyFromNow a month saved from now until the first
  // college year, on top of what is planned.
  std::optional<YearTable> withMonthly;
  std::optional<PersonRisk> risk;                // on the family's market paths (computed plans)
  std::vector<OtherMarketFigures> otherMarkets;  // on the markets beside (computed plans)
  // grid[g][i]: growth rate K + kGrowthSteps[g], inflation E + kInflationSteps[i].
  std::array<std::array<GridCell, kInflationSteps.size()>, kGrowthSteps.size()> grid{};
  int firstCollegeRow = 0;  // the row of the first college year (as the computation places it)
  int lastRow = 0;          // the table's last row, the last college year

  bool computed() const { return result == ComputeResult::Computed; }
  int rows() const { return table.rowsInUse(); }
};

// Analyses person `number` of the plan (a copy of `person`) with a first row
// of `firstRowMonths` (1 to 14); with `shocks`, on the market paths too
// (their model's firstRowMonths should be the same).
PersonAnalysis analysePerson(const PersonPlan& person, int number, const MarketShocks* shocks = nullptr,
                             int firstRowMonths = 12);

// The rows of the person's plan with a first row of `firstRowMonths`, with
// `lump` added to the current fund now and `monthly` a month from now until
// the first college year on top of what is planned; the table's other
// fields as the computation finds them. nullopt when the plan can not be
// computed or a figure is not finite.
std::optional<YearTable> retimedTable(const PersonPlan& person, int firstRowMonths, double lump = 0,
                                      double monthly = 0);

// The person's name for sentences and headings: the name with its trailing
// blanks dropped, or "Person n" when it is empty.
std::string displayName(const PersonPlan& person, int number);

}  // namespace morva::report
