/*
 * Turns a portfolio kind into a mix for each row, and mixes and market series into yearly rates
 * and college cost factors. The kind and the years left before college pick a mix, personPortfolio
 * stores one per row, and portfolioRates weighs each path's returns by them. Costs take a separate
 * way, compounding typed inflation with the path's CPI. The one-path and many-path forms share
 * their arithmetic or repeat it step for step, so that their figures agree to the bit.
 */
#include "plan/portfolio.h"

#include <algorithm>
#include <cmath>

namespace morva {

const char* portfolioName(PortfolioKind kind) {
  switch (kind) {
    case PortfolioKind::Plan: return "plan";
    case PortfolioKind::AgeBased: return "age-based";
    case PortfolioKind::AgeBasedConservative: return "age-based-conservative";
    case PortfolioKind::AgeBasedAggressive: return "age-based-aggressive";
    case PortfolioKind::Stocks: return "stocks";
    case PortfolioKind::Balanced: return "balanced";
    case PortfolioKind::Bonds: return "bonds";
    case PortfolioKind::Bills: return "bills";
  }
  // Reached only by a value outside the enumeration.
  return "plan";
}

// Searches through portfolioName, so the spellings live in one place; the match is exact, case
// included, and an unknown name gives an empty optional.
std::optional<PortfolioKind> portfolioKindOf(std::string_view name) {
  for (PortfolioKind kind : kAllPortfolioKinds)
    if (name == portfolioName(kind)) return kind;
  return {};
}

Mix glidePathMix(int y) {
  if (y >= 16) return {90, 10, 0};
  if (y >= 4) {
    // Two years a step of 10 points from 80/20 at 14-15 down to 30/70 at 4-5.
    const int stocks = 30 + (y - 4) / 2 * 10;
    return {stocks, 100 - stocks, 0};
  }
  if (y == 3) return {20, 80, 0};
  if (y == 2) return {10, 90, 0};
  // Also takes y of 1, 0 and below, so the college years themselves hold this mix.
  return {0, 75, 25};
}

Mix mixOf(PortfolioKind kind, int firstCollegeRow, int row) {
  // Negative once college has begun. With first college row 18, row 5 has y = 13: age-based holds
  // 70/30, the conservative kind looks up 9 and holds 50/50, the aggressive one looks up 17 and
  // holds 90/10.
  const int y = firstCollegeRow - row;
  switch (kind) {
    case PortfolioKind::Plan: return {};
    case PortfolioKind::AgeBased: return glidePathMix(y);
    case PortfolioKind::AgeBasedConservative: return glidePathMix(y - 4);
    case PortfolioKind::AgeBasedAggressive: return glidePathMix(y + 4);
    case PortfolioKind::Stocks: return {100, 0, 0};
    case PortfolioKind::Balanced: return {60, 40, 0};
    case PortfolioKind::Bonds: return {0, 100, 0};
    case PortfolioKind::Bills: return {0, 0, 100};
  }
  return {};
}

namespace {

// The one rule for a row's rate, for one path and for many.
[[gnu::always_inline]] inline float rateOf(float ws, float wb, float wc, float stocks, float bonds, float bills,
                                           float fee) {
  return rateOfShares(MixShares{ws, wb, wc}, stocks, bonds, bills, fee);
}

}  // namespace

MixShares sharesOf(const Mix& mix) {
  return {static_cast<float>(mix.stocks) / 100, static_cast<float>(mix.bonds) / 100,
          static_cast<float>(mix.bills) / 100};
}

float mixRate(const Mix& mix, float stocks, float bonds, float bills, float fee) {
  const MixShares w = sharesOf(mix);
  return rateOf(w.stocks, w.bonds, w.bills, stocks, bonds, bills, fee);
}

double partialYearGrowth(float ratePercent, int months) {
  const double share = std::clamp(months, 1, 14) / 12.0;
  // Scales the log growth, not the rate: 21 % over 6 months gives 1.1, the square root of 1.21. A
  // rate of -100 gives a growth of 0, and one below it NaN.
  return std::exp(share * std::log1p(ratePercent / 100.0));
}

PersonPortfolio personPortfolio(PortfolioKind kind, int firstCollegeRow, int rows, float fee) {
  PersonPortfolio p;
  p.kind = kind;
  p.fee = fee;
  // The clamp keeps the loop inside the mix array; rows past the count keep the all-zero mix.
  p.rows = std::clamp(rows, 0, kMaxYearRows);
  for (int t = 0; t < p.rows; ++t) p.mix[static_cast<std::size_t>(t)] = mixOf(kind, firstCollegeRow, t);
  return p;
}

void portfolioRates(const PersonPortfolio& p, const MarketPaths& market, int first, int count, float* out) {
  const int rows = std::min(p.rows, market.rows());
  // The rows' shares once, so that the loop over a path's rows is plain
  // arithmetic on runs of singles, which the compiler makes vector code of.
  float ws[kMaxYearRows], wb[kMaxYearRows], wc[kMaxYearRows];
  for (int t = 0; t < rows; ++t) {
    const MixShares w = sharesOf(p.mix[static_cast<std::size_t>(t)]);
    ws[t] = w.stocks, wb[t] = w.bonds, wc[t] = w.bills;
  }
  const float fee = p.fee;
  for (int i = 0; i < count; ++i) {
    const float* stocks = market.series(kStocks, first + i);
    const float* bonds = market.series(kBonds, first + i);
    const float* bills = market.series(kBills, first + i);
    // Paths lie p.rows apart even when the market has fewer rows; the figures past the market's
    // last row are then left as they were.
    float* rates = out + static_cast<std::ptrdiff_t>(i) * p.rows;
    for (int t = 0; t < rows; ++t) rates[t] = rateOf(ws[t], wb[t], wc[t], stocks[t], bonds[t], bills[t], fee);
  }
}

void costFactors(const float* cpi, int rows, float inflation, double cbar, float* out) {
  double factor = 1;
  for (int t = 0; t < rows; ++t) {
    // Written before the row's own increase is applied, so a row's CPI first shows in the next
    // row. With inflation 5, CPI 4 and cbar 3 the factors run 1, 1.06, 1.1236. The running product
    // stays in double, so the rounding to float does not build up.
    out[t] = static_cast<float>(factor);
    const double increase = inflation + (cpi[t] - cbar);
    factor *= 1.0 + increase / 100.0;
  }
}

void costFactorsOnPaths(const MarketPaths& market, int first, int count, int rows, float inflation, double cbar,
                        float* out) {
  // The lowered count is also the distance between paths in out, unlike portfolioRates, which
  // keeps the count it was given.
  rows = std::min(rows, market.rows());
  constexpr int kSideBySide = 64;
  std::array<double, kSideBySide> factor;
  std::array<const float*, kSideBySide> cpi;
  for (int run = 0; run < count; run += kSideBySide) {
    // The last run may be shorter: 300 paths go as four runs of 64 and one of 44.
    const int n = std::min(kSideBySide, count - run);
    for (int j = 0; j < n; ++j) {
      factor[static_cast<std::size_t>(j)] = 1;
      cpi[static_cast<std::size_t>(j)] = market.series(kCpi, first + run + j);
    }
    for (int t = 0; t < rows; ++t)
      for (int j = 0; j < n; ++j) {
        double& f = factor[static_cast<std::size_t>(j)];
        out[static_cast<std::ptrdiff_t>(run + j) * rows + t] = static_cast<float>(f);
        // The same operations in the same order and precision as costFactors; a change to one must
        // be made in the other to keep their results identical.
        const double increase = inflation + (cpi[static_cast<std::size_t>(j)][t] - cbar);
        f *= 1.0 + increase / 100.0;
      }
  }
}

}  // namespace morva
