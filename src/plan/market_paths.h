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
// The most paths the what-if keeps (chosen evenly among more).
inline constexpr int kWhatIfPaths = 10000;
inline constexpr std::uint64_t kDefaultMarketSeed = 1989;

struct MarketModel {
  float volatility = kDefaultVolatility;  // percent a year, 0 to 50
  int paths = kDefaultPaths;              // 100 to 1,000,000
  std::uint64_t seed = kDefaultMarketSeed;
  int threads = 0;  // the threads the paths run on; 0: as many as the machine has, up to 16
  // The months of row 0 (1 to 14), as the plans' FundPlan counts them: row
  // 0 of a path grows by exp(mu m/12 + s sqrt(m/12) Z).
  int firstRowMonths = 12;
  // Whether each path keeps what the what-if of the report needs
  // (PersonRisk::whatIfLines).
  bool keepWhatIf = false;
  // Where the paths' years come from and what every person's fund holds:
  // the plan's own rate with the volatility's swings (plan, on lognormal
  // shocks, as above), or a mix of stocks, bonds and bills on the years of
  // `market`, less the yearly fee (percent), the costs growing with each
  // year's inflation.
  MarketKind market = MarketKind::Lognormal;
  PortfolioKind portfolio = PortfolioKind::Plan;
  float fee = kDefaultFee;
};

// The family's market: Z[i, t] for every path i and row t on the plan
// portfolio; the years of the model's market for the paths' first `rows`
// rows with an asset portfolio (on history, a path a start year that has
// `rows` years in the table).
class MarketShocks {
 public:
  explicit MarketShocks(const MarketModel& model, int rows = kMaxYearRows);
  const MarketModel& model() const { return model_; }
  int paths() const { return years_ ? years_->paths() : model_.paths; }
  // The shocks of path i, rows 0 to 30 (plan portfolio).
  const float* path(int i) const { return shocks_.data() + static_cast<std::size_t>(i) * kMaxYearRows; }
  // The market's years (asset portfolios), else null.
  const MarketPaths* years() const { return years_ ? &*years_ : nullptr; }

 private:
  MarketModel model_;
  std::vector<float> shocks_;
  std::optional<MarketPaths> years_;
};

// The most rows of the family's computed plans (1 with none).
int familyRows(const std::vector<PersonPlan>& persons);

// The markets a plan is shown on beside the chosen one, with the chosen
// model's seed, paths, threads and first row: the plan's own rate at the
// default volatility, age-based on lognormal years, age-based on history.
std::vector<MarketModel> otherMarkets(const MarketModel& chosen);

// The growth rate of row t of a path: 100 (exp(mu + s Z) - 1) percent for a
// plan's rate K (taken as the computation takes it); K itself when s is 0.
// For a row of other than 12 months, its growth over those months:
// 100 (exp(mu m/12 + s sqrt(m/12) Z) - 1).
float pathGrowthPercent(float growthRate, float volatility, float shock, int months = 12);

// What the extras on a path must reach for it to pay every bill: the path
// pays with L added now and M a month more from now when L / lump + M /
// monthly >= 1 for each of its lines (a line of infinite parts is never
// met; a path with no line pays as planned).
struct WhatIfLine {
  double lump = 0, monthly = 0;
};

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
  // The fixed-rate figures: the least lump sum now and monthly deposit from
  // now with which the plan's rows at its own rate pay every bill
  // (exactAmountsOf).
  double lumpSumNow = 0, monthlyFromNow = 0;
  double chanceAsPlanned = 0;          // the share of paths paid as the plan stands
  double chanceWithLumpSumNeeded = 0;  // with the fixed-rate lump sum added now
  double chanceWithMonthlyNeeded = 0;  // with the fixed-rate monthly deposit from now
  double lumpSumFor90 = 0, lumpSumFor75 = 0;
  double monthlyFor90 = 0, monthlyFor75 = 0;
  // With the fixed-rate lump sum added now, on the paths that still fall
  // short: how many, the 50th and 90th percentile of the shortfall (the most
  // the fund's end balance is below zero), and the row in which the path of
  // the median shortfall first falls short (-1 with no such path).
  int shortPaths = 0;
  double shortfallP50 = 0, shortfallP90 = 0;
  int firstShortRow = -1;
  // The (at most) three paths that fall furthest short with the fixed-rate
  // lump sum, the worst first (on history: the worst start years).
  struct ShortPath {
    int path = 0;
    double shortfall = 0;
    int firstShortRow = 0;
  };
  std::vector<ShortPath> worstPaths;
  // With MarketModel::keepWhatIf, for every whatIfStride-th path (at most
  // 10,000 paths, chosen evenly): the k-th of them, path k x whatIfStride,
  // has the lines whatIfLines[whatIfStart[k]] to whatIfLines[whatIfStart[k +
  // 1] - 1].
  int whatIfStride = 0;
  std::vector<std::uint32_t> whatIfStart;
  std::vector<WhatIfLine> whatIfLines;
  // Per row: the 10th, 50th and 90th percentile of the end balance with the
  // fixed-rate lump sum added now.
  int rows = 0;
  std::array<float, kMaxYearRows> endBalanceP10{}, endBalanceP50{}, endBalanceP90{};

  // The smallest amount that at least the share q of the paths need no more
  // than (q in 0 to 1).
  double lumpSumFor(double q) const;
  double monthlyFor(double q) const;
  // The share of the paths paid with `amount` added now.
  double chanceWithLumpSum(double amount) const;
  // The share of the paths paid with `amount` a month more from now.
  double chanceWithMonthly(double amount) const;
  // Whether the k-th path kept for the what-if pays with `lump` added now
  // and `monthly` a month more.
  bool paysWith(std::size_t k, double lump, double monthly) const;
  // The share of the paths kept for the what-if that pay so.
  double chanceWith(double lump, double monthly) const;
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

// The same on the paths kept for the what-if, with person p's extras
// lump[p] now and monthly[p] a month more.
double familyChanceWith(const std::vector<PersonRisk>& persons, const std::vector<double>& lump,
                        const std::vector<double>& monthly);

// The smallest value that at least the share q of `values` do not exceed.
double quantileAtLeast(std::vector<double> values, double q);

}  // namespace morva
