// The portfolio: the mix of stocks, bonds and bills a person's fund holds in
// a row, and the rate that makes on a market path.
//
// - plan: the plan's own growth rate with the volatility's swings, as the
//   market paths have always run it; no mix, no fee, costs as typed.
// - age-based: each row the mix for y = (first college row) - t years
//   before college, rebalanced each year (glidePathMix);
//   age-based-conservative takes the mix of y - 4, age-based-aggressive of
//   y + 4.
// - stocks, balanced (60/40/0), bonds, bills: the same mix every row.
//
// Rebalanced yearly, a mix's return is the mix of the year's simple
// returns. A row's rate, in percent, is that less the yearly fee. Row 0,
// re-timed to m months, grows by m/12 of its year's log growth. With an
// asset portfolio a college's cost grows each row by its typed inflation
// plus that row's CPI less the table's geometric mean (c-bar).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "plan/market_source.h"
#include "plan/planning.h"

namespace morva {

enum class PortfolioKind { Plan, AgeBased, AgeBasedConservative, AgeBasedAggressive, Stocks, Balanced, Bonds, Bills };
// Every kind, in the order above.
inline constexpr PortfolioKind kAllPortfolioKinds[] = {PortfolioKind::Plan,
                                                       PortfolioKind::AgeBased,
                                                       PortfolioKind::AgeBasedConservative,
                                                       PortfolioKind::AgeBasedAggressive,
                                                       PortfolioKind::Stocks,
                                                       PortfolioKind::Balanced,
                                                       PortfolioKind::Bonds,
                                                       PortfolioKind::Bills};

// "plan", "age-based", "age-based-conservative", "age-based-aggressive",
// "stocks", "balanced", "bonds", "bills" and back.
const char* portfolioName(PortfolioKind kind);
std::optional<PortfolioKind> portfolioKindOf(std::string_view name);

inline constexpr float kDefaultFee = 0.25f;  // percent a year
inline constexpr float kMostFee = 3;

// Whole percents of stocks, bonds and bills, summing to 100 (all 0 for
// plan, which holds no mix).
struct Mix {
  int stocks = 0, bonds = 0, bills = 0;
  friend bool operator==(const Mix&, const Mix&) = default;
};

// A mix's shares as fractions: 1 and 0 exactly for a whole series or none.
struct MixShares {
  float stocks = 0, bonds = 0, bills = 0;
};
MixShares sharesOf(const Mix& mix);
// A row's rate in percent from the shares, as mixRate works it out: for
// singles, or lanes of them.
template <class Single>
[[gnu::always_inline]] inline Single rateOfShares(const MixShares& w, const Single& stocks, const Single& bonds,
                                                  const Single& bills, float fee) {
  const Single mixed = w.stocks * stocks + w.bonds * bonds + w.bills * bills;
  return mixed - fee;
}

// The age-based mix y years before the first college year (y <= 0: in
// college).
Mix glidePathMix(int y);

// The mix of `kind` in row t of a plan whose first college row is s1.
Mix mixOf(PortfolioKind kind, int firstCollegeRow, int row);

// A row's rate in percent: the mix of the year's returns (percent) less
// the fee (percent), in singles: each share (a fraction, 1 or 0 exactly for
// a whole series or none) times its return, summed stocks, bonds, bills,
// less the fee.
float mixRate(const Mix& mix, float stocks, float bonds, float bills, float fee);

// The growth of row 0 re-timed to `months` (1 to 14) at the year's rate
// (percent): exp((months / 12) ln(1 + rate / 100)).
double partialYearGrowth(float ratePercent, int months);

// One person's portfolio over the rows of a plan: each row's mix and the
// fee. Not for plan.
struct PersonPortfolio {
  PortfolioKind kind = PortfolioKind::AgeBased;
  float fee = kDefaultFee;
  int rows = kMaxYearRows;
  std::array<Mix, kMaxYearRows> mix{};
};
PersonPortfolio personPortfolio(PortfolioKind kind, int firstCollegeRow, int rows, float fee);

// The rates (percent) of paths first to first + count - 1 of `market`, rows
// 0 to p.rows - 1 (no more than the market's), into out[path - first][row]
// with p.rows figures a path.
void portfolioRates(const PersonPortfolio& p, const MarketPaths& market, int first, int count, float* out);

// A college's cost factor in each row of one path: out[t] is the product
// over u = 0 .. t - 1 of (1 + (inflation + cpi[u] - cbar) / 100), worked
// out in double and rounded to float row by row (out[0] is 1). With every
// cpi[u] = cbar it is (1 + inflation / 100)^t.
void costFactors(const float* cpi, int rows, float inflation, double cbar, float* out);
// The same for paths first to first + count - 1 of `market` at once, into
// out[path - first][row] with `rows` figures a path (no more than the
// market's rows): the paths side by side, so that no path waits on its own
// last row.
void costFactorsOnPaths(const MarketPaths& market, int first, int count, int rows, float inflation, double cbar,
                        float* out);

}  // namespace morva
