// The path runs: the computation's own row rules run over many market paths
// at once, 32 paths to a run on lanes of vector parts, and the search on
// each path for the least lump sum now and monthly deposit from now with
// which it pays every bill.
//
// A path's row grows by exp(mu + s Z) on the plan portfolio (the person's
// part exp(mu / 12) and the market's exp(s Z / 12) of the monthly growth,
// a first row of m months by m months of exp(mu / 12) exp(s Z / sqrt(12 m))),
// or by the mix of its year's returns less the fee with an asset portfolio,
// whose costs then grow with the year's inflation. A path's lump sum comes
// from one run where its fund stays at or above zero (the rows then move in
// proportion to the amount added); the few others run again, raised by what
// they lacked, until they do.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "plan/compute.h"
#include "plan/lane_rows.h"
#include "plan/market_paths.h"
#include "plan/portfolio.h"

namespace morva {

// A person of the family on the market, while the paths run.
struct PersonJob {
  bool computed = false;
  FundPlan plan;
  double fixedLumpSum = 0, fixedMonthly = 0;
  double monthlyGrowth = 1;  // the person's factor of the monthly growth
  GrowthRate planRate;       // every row's rate without volatility
  GrowthRate firstRate;      // row 0's, for its months
  // An asset portfolio: its mix in each row, and each row's cost as typed
  // over (1 + its college's inflation / 100)^t, the part the path's years
  // replace.
  bool assets = false;
  PersonPortfolio portfolio;
  std::array<double, kMaxYearRows> costOverTyped{};
  // While its group runs, in the band's memory (familyRisk's): row t of
  // path i at ends[t * paths + i], with the fixed-rate lump sum; and of each
  // path's rows so: the lowest end balance and the first row short by half a
  // cent or more (-1 for none).
  float* ends = nullptr;
  float* lowest = nullptr;
  std::int8_t* firstShort = nullptr;
  PersonRisk* risk = nullptr;
  // The what-if's lines of every whatIfStride-th path (none for 0).
  int whatIfStride = 0;
  struct PathLines {
    std::array<WhatIfLine, kMaxYearRows> lines;
    int count = 0;
  };
  std::vector<PathLines> whatIf;
};

// The person's factor of the monthly growth exp(mu / 12), and the market's
// exp(s Z / 12) (a first row of m months: exp(s Z / sqrt(12 m))).
double personMonthlyGrowth(float growthRate, float volatility);
double marketMonthlyGrowth(float volatility, float shock, int months = 12);

// marketMonthlyGrowth of each lane's shock, the same bits, many at once
// (built as the runs are for the level of laneLevel()).
void marketGrowthLanes(float volatility, int months, const lanes::Singles& shocks, lanes::Doubles& growth);

// The monthly growth of a year's rate (percent) of an asset portfolio,
// exp(ln(1 + rate / 100) / 12), a year losing no more than the whole fund;
// and the same bits for each lane's rate at once (built as the runs are).
double monthlyGrowthOfYear(float rate);
void monthlyGrowthOfYears(const lanes::Singles& rates, lanes::Doubles& growth);

// The paths run in slices of at most this many, a thread a slice at a time;
// a slice's paths that need another run are run again together.
inline constexpr int kSlice = 1024;

// What a slice works in (a few megabytes): made once for each thread that
// runs slices at the same time, and taken by the slices in turn, so that a
// call's many slices do not each make their own.
struct SliceWork;
class SliceWorkPool {
 public:
  SliceWorkPool();
  ~SliceWorkPool();
  SliceWorkPool(const SliceWorkPool&) = delete;
  SliceWorkPool& operator=(const SliceWorkPool&) = delete;
  // A work free or made anew (std::bad_alloc when none can be made).
  SliceWork& take();
  // Back to the free ones; never fails.
  void give(SliceWork& work) noexcept;

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<SliceWork>> made_;
  std::vector<SliceWork*> free_;
};

// Paths first to last - 1 (at most kSlice of them) for every person of the
// group: each path's amounts (and what-if lines) into the person's risk, and
// its end balances with the fixed-rate lump sum into job.ends.
void runSlice(const std::vector<PersonJob*>& persons, const MarketShocks& shocks, int first, int last,
              SliceWorkPool& pool);

// The rows of runFundRows on lanes, built as the runs are for the level of
// laneLevel() (for the tests of every level).
void runLaneRows(const FundPlan& plan, const lanes::Singles& start, const LaneRate* rates, const lanes::Singles& extra,
                 LaneRow* rows);

// The benchmark's floor of the runs: one pass of the row rules over every
// path of every person on the lanes, each block's rates made from the
// market's part of the monthly growth (worked out before, in `prepared`),
// and nothing else: no second runs, no amounts, no band. Returns a sum of
// the end balances, so that nothing is left out.
struct OnePassInputs {
  std::vector<FundPlan> plans;
  std::vector<double> personGrowth;  // each plan's factor of the monthly growth
  int firstRowMonths = 12;
  std::vector<std::array<lanes::Doubles, kMaxYearRows>> market;  // each block's
};
OnePassInputs onePassInputs(const std::vector<PersonPlan>& persons, const MarketShocks& shocks);
double onePass(const OnePassInputs& prepared);

// Without volatility every path is the plan at its own rate, whose amounts
// are the fixed-rate figures to the cent.
void fixedRateFigures(PersonJob& job);
// The what-if's lines into the person's risk, path after path.
void keptWhatIf(PersonJob& job);

}  // namespace morva
