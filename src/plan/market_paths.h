// How likely the money is to be enough: the family's plans on many market
// paths instead of one fixed growth rate.
//
// Four parts, each with its own header: the market (market_source.h, and
// the plan portfolio's shocks here), the portfolio (portfolio.h), the path
// runs (path_runs.h) and the statistics (risk_statistics.h); familyRisk
// puts them together, once for the report and the JSON alike.
//
// The plan portfolio. Path i has a standard normal shock Z[i, t] for each
// row t, the same for every person of the family (one market). A person's
// fund grows in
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
// An asset portfolio grows each row by the mix of its path's year's returns
// less the fee, and its costs with the year's inflation (market_source.h,
// portfolio.h).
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
#include "plan/risk_statistics.h"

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
  // `market`, less the yearly fee (percent a year, 0 to 3; never taken from
  // plan's rate), the costs growing with each year's inflation.
  MarketKind market = MarketKind::Lognormal;
  PortfolioKind portfolio = PortfolioKind::Plan;
  float fee = kDefaultFee;
};

// The family's market: Z[i, t] for every path i and row t below `rows` on
// the plan portfolio (the rows past them hold 0: their draws are skipped in
// the same sequence, so that Z[i, t] is the same for every `rows` above t);
// the years of the model's market for the paths' first `rows`
// rows with an asset portfolio (on history, a path a start year that has
// `rows` years in the table).
class MarketShocks {
 public:
  explicit MarketShocks(const MarketModel& model, int rows = kMaxYearRows);
  const MarketModel& model() const { return model_; }
  int paths() const { return years_ ? years_->paths() : model_.paths; }
  // The shocks of path i, rows 0 to 30 (plan portfolio; 0 from `rows` on).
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
// model's seed, threads, first row and paths (at most kDefaultPaths): the plan's own rate at the
// default volatility, age-based on lognormal years, age-based on history.
std::vector<MarketModel> otherMarkets(const MarketModel& chosen);

// The family on one market: its model, the paths' start years on history,
// and each person's figures (familyRisk).
struct FamilyOnMarket {
  MarketModel model;
  int paths = 0;
  std::vector<int> startYears;  // history: path i starts in startYears[i]
  std::vector<PersonRisk> risks;
};
// The family on `model`'s market, its shocks or years made for the family's
// longest plan.
FamilyOnMarket familyOnMarket(const std::vector<PersonPlan>& persons, const MarketModel& model,
                              const std::function<void(double done)>& progress = nullptr);
// The family on each of otherMarkets(chosen.model), the chosen run taken
// again where a market is the same.
std::vector<FamilyOnMarket> familyOnOtherMarkets(const std::vector<PersonPlan>& persons, const FamilyOnMarket& chosen,
                                                 const std::function<void(double done)>& progress = nullptr);

// The growth rate of row t of a path: 100 (exp(mu + s Z) - 1) percent for a
// plan's rate K (taken as the computation takes it); K itself when s is 0.
// For a row of other than 12 months, its growth over those months:
// 100 (exp(mu m/12 + s sqrt(m/12) Z) - 1).
float pathGrowthPercent(float growthRate, float volatility, float shock, int months = 12);

// Every person of a family on the paths of `shocks`, worked out on the
// model's threads (the figures do not depend on their number). `progress`,
// when given, hears the share of the work done, now and then.
std::vector<PersonRisk> familyRisk(const std::vector<PersonPlan>& persons, const MarketShocks& shocks,
                                   const std::function<void(double done)>& progress = nullptr);
// One person on the paths of `shocks`: a family of one.
PersonRisk personRisk(const PersonPlan& person, const MarketShocks& shocks,
                      const std::function<void(double done)>& progress = nullptr);

}  // namespace morva
