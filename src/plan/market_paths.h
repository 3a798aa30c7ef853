// How likely the money is to be enough: the family's plans on many market
// paths instead of one fixed growth rate.
//
// The model. Path i has a standard normal shock Z[i, t] for each row t, the
// same for every person of the family (one market). A person's fund grows in
// row t of path i by the factor exp(mu + s Z[i, t]), s = volatility / 100,
// mu = ln(1 + K/100) - s^2/2, so that the factor is 1 + K/100 on average (K
// the person's growth rate, 1 where the plan reads 0). The path's rows are
// the computation's own row rules with 100 (factor - 1) as the row's rate.
// A path succeeds when no row ends below zero (to the half cent).
//
// The shocks depend on the seed, the path and the row alone: the draws of
// std::mt19937_64, whose output the C++ standard fixes (made by Twister64,
// which draws the same and skips quickly), made normal by Box-Muller, 31 a
// path in order. Two plans, or one plan with a lump sum added, are measured
// on the very same paths.
//
// The paths run 32 at a time through the row rules (lanes of vector parts),
// the family's persons on the same runs of shocks, on several threads.
//
// The amounts for a chance q are found on the paths themselves: for each
// path the smallest lump sum added now (or extra monthly deposit from now
// until the first college year) with which it succeeds, then the amount
// that at least q of the paths need no more than.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "plan/compute.h"
#include "plan/market_source.h"
#include "plan/planning.h"
#include "plan/portfolio.h"

namespace morva {

inline constexpr float kDefaultVolatility = 12;
inline constexpr int kDefaultPaths = 10000;
inline constexpr std::uint64_t kDefaultMarketSeed = 1989;

struct MarketModel {
  float volatility = kDefaultVolatility;  // percent a year, 0 to 50
  int paths = kDefaultPaths;              // 100 to 1,000,000
  std::uint64_t seed = kDefaultMarketSeed;
  int threads = 0;  // the threads the paths run on; 0: as many as the machine has, up to 16
  // Where the years' returns come from, and what each person's fund holds;
  // the fee (percent a year, 0 to 3) is taken from an asset portfolio's
  // rate, never from plan's.
  MarketKind market = MarketKind::Lognormal;
  PortfolioKind portfolio = PortfolioKind::Plan;
  float fee = kDefaultFee;
};

// The family's market: Z[i, t] for every path i and row t.
class MarketShocks {
 public:
  explicit MarketShocks(const MarketModel& model);
  const MarketModel& model() const { return model_; }
  int paths() const { return model_.paths; }
  // The shocks of path i, rows 0 to 30.
  const float* path(int i) const { return shocks_.data() + static_cast<std::size_t>(i) * kMaxYearRows; }

 private:
  MarketModel model_;
  std::vector<float> shocks_;
};

// The growth rate of row t of a path: 100 (exp(mu + s Z) - 1) percent for a
// plan's rate K (taken as the computation takes it); K itself when s is 0.
float pathGrowthPercent(float growthRate, float volatility, float shock);

// One person on every path of the market.
struct PersonRisk {
  bool computed = false;
  ComputeResult result = ComputeResult::Computed;
  // Per path: the smallest lump sum added to the current fund now, and the
  // smallest extra monthly deposit from now until the first college year,
  // with which the path pays every bill (0 or less: the plan as it stands
  // does, with that much to spare).
  std::vector<double> lumpSumNeeded;
  std::vector<double> monthlyNeeded;
  double chanceAsPlanned = 0;          // the share of paths paid as the plan stands
  double chanceWithLumpSumNeeded = 0;  // with the screens' lump sum added now
  double lumpSumFor90 = 0, lumpSumFor75 = 0;
  double monthlyFor90 = 0, monthlyFor75 = 0;
  // Per row: the 10th, 50th and 90th percentile of the end balance with the
  // screens' lump sum added now.
  int rows = 0;
  std::array<float, kMaxYearRows> endBalanceP10{}, endBalanceP50{}, endBalanceP90{};

  // The smallest amount that at least the share q of the paths need no more
  // than (q in 0 to 1).
  double lumpSumFor(double q) const;
  double monthlyFor(double q) const;
  // The share of the paths paid with `amount` added now.
  double chanceWithLumpSum(double amount) const;
};

// Every person of a family on the paths of `shocks`, worked out on the
// model's threads (the figures do not depend on their number). `progress`,
// when given, hears the share of the work done, now and then.
std::vector<PersonRisk> familyRisk(const std::vector<PersonPlan>& persons, const MarketShocks& shocks,
                                   const std::function<void(double done)>& progress = nullptr);
// One person on the paths of `shocks`: a family of one.
PersonRisk personRisk(const PersonPlan& person, const MarketShocks& shocks,
                      const std::function<void(double done)>& progress = nullptr);

// The share of the paths on which every bill of every person is paid, each
// person p with extra[p] added to the fund now (persons not computed left
// out).
double familyChance(const std::vector<PersonRisk>& persons, const std::vector<double>& extra);

// The smallest value that at least the share q of `values` do not exceed.
double quantileAtLeast(std::vector<double> values, double q);

}  // namespace morva
