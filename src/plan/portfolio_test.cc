#include "plan/portfolio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "plan/market_history.h"
#include "plan/market_source.h"

namespace morva {
namespace {

TEST(Portfolio, NamesOfTheKinds) {
  const std::map<std::string, PortfolioKind> names = {{"plan", PortfolioKind::Plan},
                                                      {"age-based", PortfolioKind::AgeBased},
                                                      {"age-based-conservative", PortfolioKind::AgeBasedConservative},
                                                      {"age-based-aggressive", PortfolioKind::AgeBasedAggressive},
                                                      {"stocks", PortfolioKind::Stocks},
                                                      {"balanced", PortfolioKind::Balanced},
                                                      {"bonds", PortfolioKind::Bonds},
                                                      {"bills", PortfolioKind::Bills}};
  for (const auto& [name, kind] : names) {
    EXPECT_EQ(portfolioKindOf(name), kind) << name;
    EXPECT_EQ(portfolioName(kind), name);
  }
  for (const char* wrong : {"", "age", "Age-based", "age-based-", "stock"})
    EXPECT_FALSE(portfolioKindOf(wrong)) << wrong;
}

// The glide path's mix at every number of years before college, for the
// three age-based kinds: the conservative one holds the mix of four years
// fewer, the aggressive one of four years more.
TEST(Portfolio, TheGlidePathAtEveryYear) {
  // stocks/bonds/bills by years before the first college year, as the
  // glide path is laid down; y of 1 or less (and through college) 0/75/25.
  const auto glide = [](int y) -> Mix {
    if (y >= 16) return {90, 10, 0};
    if (y >= 14) return {80, 20, 0};
    if (y >= 12) return {70, 30, 0};
    if (y >= 10) return {60, 40, 0};
    if (y >= 8) return {50, 50, 0};
    if (y >= 6) return {40, 60, 0};
    if (y >= 4) return {30, 70, 0};
    if (y == 3) return {20, 80, 0};
    if (y == 2) return {10, 90, 0};
    return {0, 75, 25};
  };
  struct Case {
    int y;
    Mix base, conservative, aggressive;
  };
  const Case cases[] = {
      {30, {90, 10, 0}, {90, 10, 0}, {90, 10, 0}},  {20, {90, 10, 0}, {90, 10, 0}, {90, 10, 0}},
      {17, {90, 10, 0}, {70, 30, 0}, {90, 10, 0}},  {16, {90, 10, 0}, {70, 30, 0}, {90, 10, 0}},
      {15, {80, 20, 0}, {60, 40, 0}, {90, 10, 0}},  {14, {80, 20, 0}, {60, 40, 0}, {90, 10, 0}},
      {13, {70, 30, 0}, {50, 50, 0}, {90, 10, 0}},  {12, {70, 30, 0}, {50, 50, 0}, {90, 10, 0}},
      {11, {60, 40, 0}, {40, 60, 0}, {80, 20, 0}},  {10, {60, 40, 0}, {40, 60, 0}, {80, 20, 0}},
      {9, {50, 50, 0}, {30, 70, 0}, {70, 30, 0}},   {8, {50, 50, 0}, {30, 70, 0}, {70, 30, 0}},
      {7, {40, 60, 0}, {20, 80, 0}, {60, 40, 0}},   {6, {40, 60, 0}, {10, 90, 0}, {60, 40, 0}},
      {5, {30, 70, 0}, {0, 75, 25}, {50, 50, 0}},   {4, {30, 70, 0}, {0, 75, 25}, {50, 50, 0}},
      {3, {20, 80, 0}, {0, 75, 25}, {40, 60, 0}},   {2, {10, 90, 0}, {0, 75, 25}, {40, 60, 0}},
      {1, {0, 75, 25}, {0, 75, 25}, {30, 70, 0}},   {0, {0, 75, 25}, {0, 75, 25}, {30, 70, 0}},
      {-1, {0, 75, 25}, {0, 75, 25}, {20, 80, 0}},  {-2, {0, 75, 25}, {0, 75, 25}, {10, 90, 0}},
      {-3, {0, 75, 25}, {0, 75, 25}, {0, 75, 25}},  {-4, {0, 75, 25}, {0, 75, 25}, {0, 75, 25}},
      {-10, {0, 75, 25}, {0, 75, 25}, {0, 75, 25}},
  };
  const auto text = [](const Mix& m) {
    return std::to_string(m.stocks) + "/" + std::to_string(m.bonds) + "/" + std::to_string(m.bills);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(text(glidePathMix(c.y)), text(c.base));
    // Row t of a plan whose first college row is 18 is y = 18 - t years before it.
    const int row = 18 - c.y;
    EXPECT_EQ(text(mixOf(PortfolioKind::AgeBased, 18, row)), text(c.base));
    EXPECT_EQ(text(mixOf(PortfolioKind::AgeBasedConservative, 18, row)), text(c.conservative));
    EXPECT_EQ(text(mixOf(PortfolioKind::AgeBasedAggressive, 18, row)), text(c.aggressive));
  }
  for (int y = -40; y <= 40; ++y) {
    EXPECT_EQ(text(glidePathMix(y)), text(glide(y))) << y;
    const Mix m = glidePathMix(y);
    EXPECT_EQ(m.stocks + m.bonds + m.bills, 100) << y;
  }
}

TEST(Portfolio, TheFixedMixes) {
  for (int row : {0, 5, 18, 30}) {
    EXPECT_EQ(mixOf(PortfolioKind::Stocks, 5, row), (Mix{100, 0, 0}));
    EXPECT_EQ(mixOf(PortfolioKind::Balanced, 5, row), (Mix{60, 40, 0}));
    EXPECT_EQ(mixOf(PortfolioKind::Bonds, 5, row), (Mix{0, 100, 0}));
    EXPECT_EQ(mixOf(PortfolioKind::Bills, 5, row), (Mix{0, 0, 100}));
    EXPECT_EQ(mixOf(PortfolioKind::Plan, 5, row), (Mix{0, 0, 0}));
  }
}

// A row's rate is the mix of the year's simple returns less the fee.
TEST(Portfolio, TheRowsRate) {
  struct Case {
    Mix mix;
    float stocks, bonds, bills, fee;
    double expected;
  };
  const Case cases[] = {
      {{100, 0, 0}, 26.06f, 3.88f, 5.07f, 0, 26.06},
      {{100, 0, 0}, -43.84f, 3.88f, 5.07f, 0.25f, -44.09},
      {{60, 40, 0}, 10, 5, 2, 0.25f, 7.75},
      {{0, 75, 25}, -18.04f, -17.83f, 2.02f, 0.25f, -0.75 * 17.83 + 0.25 * 2.02 - 0.25},
      {{30, 70, 0}, 24.90f, -1.34f, 5.25f, 3, 0.3 * 24.90 - 0.7 * 1.34 - 3},
      {{0, 0, 100}, 0, 0, 0, 0.25f, -0.25},
  };
  for (const Case& c : cases) EXPECT_NEAR(mixRate(c.mix, c.stocks, c.bonds, c.bills, c.fee), c.expected, 2e-5);
  // A whole mix of one series without fee is that series' return exactly.
  EXPECT_EQ(mixRate({100, 0, 0}, 26.06f, 1, 2, 0), 26.06f);
  EXPECT_EQ(mixRate({0, 0, 100}, 1, 2, 5.07f, 0), 5.07f);
}

// The rates on the paths are each row's own mix of that path's returns.
TEST(Portfolio, TheRatesOnThePaths) {
  const MarketPaths market({.kind = MarketKind::History, .rows = 20});
  for (PortfolioKind kind : {PortfolioKind::AgeBased, PortfolioKind::AgeBasedAggressive, PortfolioKind::Balanced}) {
    SCOPED_TRACE(portfolioName(kind));
    const PersonPortfolio p = personPortfolio(kind, 9, 20, 0.5f);
    std::vector<float> rates(static_cast<std::size_t>(market.paths()) * 20);
    portfolioRates(p, market, 0, market.paths(), rates.data());
    for (int i = 0; i < market.paths(); ++i)
      for (int t = 0; t < 20; ++t) {
        const Mix mix = mixOf(kind, 9, t);
        const double expected =
            (mix.stocks * double(market.at(kStocks, i, t)) + mix.bonds * double(market.at(kBonds, i, t)) +
             mix.bills * double(market.at(kBills, i, t))) /
                100 -
            0.5;
        ASSERT_NEAR(rates[static_cast<std::size_t>(i * 20 + t)], expected, 4e-6 * (1 + std::abs(expected)))
            << i << " " << t;
        ASSERT_EQ(rates[static_cast<std::size_t>(i * 20 + t)],
                  mixRate(mix, market.at(kStocks, i, t), market.at(kBonds, i, t), market.at(kBills, i, t), 0.5f));
      }
    // A part of the paths: the same rates, from the first asked.
    std::vector<float> part(5 * 20);
    portfolioRates(p, market, 30, 5, part.data());
    for (std::size_t k = 0; k < part.size(); ++k) ASSERT_EQ(part[k], rates[30 * 20 + k]);
  }
}

// Row 0 re-timed to m months takes m/12 of its year's log growth.
TEST(Portfolio, ARowOfFewerOrMoreMonths) {
  for (float rate : {-43.84f, -0.25f, 0.0f, 7.5f, 49.98f})
    for (int months = 1; months <= 14; ++months) {
      SCOPED_TRACE(::testing::Message() << rate << "% for " << months << " months");
      const double expected = std::pow(1 + rate / 100.0, months / 12.0);
      EXPECT_NEAR(partialYearGrowth(rate, months), expected, 1e-14);
    }
  EXPECT_NEAR(partialYearGrowth(21, 12), 1.21, 1e-15);
  EXPECT_NEAR(partialYearGrowth(21, 6), 1.1, 1e-15);
}

// A college's cost on a path grows by its inflation plus the row's CPI less
// c-bar; at CPI c-bar every row, as the plan's own (1 + E/100)^t.
TEST(Portfolio, TheCostFactorOnAPath) {
  const double cbar = marketHistory().cbar;
  for (float inflation : {0.0f, 5.0f, 7.25f}) {
    SCOPED_TRACE(inflation);
    std::vector<float> cpi(kMaxYearRows, 3), factors(kMaxYearRows);
    costFactors(cpi.data(), kMaxYearRows, inflation, 3, factors.data());
    for (int t = 0; t < kMaxYearRows; ++t) {
      const float expected = static_cast<float>(std::pow(1 + inflation / 100.0, t));
      EXPECT_NEAR(factors[t], expected, expected * 1.2e-7) << t;
    }
    // A year of 13 % inflation where the table's mean is c-bar: row 3 on
    // grows by (13 - c-bar) points more, once.
    std::vector<float> spike(kMaxYearRows, static_cast<float>(cbar));
    spike[2] = 13;
    costFactors(spike.data(), kMaxYearRows, inflation, cbar, factors.data());
    const double drift = double(static_cast<float>(cbar)) - cbar;  // the CPI held as a float
    for (int t = 0; t < kMaxYearRows; ++t) {
      double expected = 1;
      for (int u = 0; u < t; ++u)
        expected *= u == 2 ? 1 + (inflation + 13 - cbar) / 100 : 1 + (inflation + drift) / 100;
      EXPECT_NEAR(factors[t], expected, expected * 1.2e-7) << t;
    }
  }
  // The 1970s on history: 1973 to 1981 at their own CPI.
  const MarketPaths history({.kind = MarketKind::History, .rows = 9});
  const int path = 1973 - 1928;
  std::vector<float> factors(9);
  costFactors(history.series(kCpi, path), 9, 5, cbar, factors.data());
  double expected = 1;
  for (int year = 1973; year <= 1981; ++year) {
    EXPECT_NEAR(factors[year - 1973], expected, expected * 1.2e-7) << year;
    expected *= 1 + (5 + marketHistory().years[year - 1928].cpi - cbar) / 100;
  }
  EXPECT_GT(factors[8], std::pow(1.05, 8) * 1.4);
  // Many paths at once: each path's own factors, bit for bit.
  const MarketPaths bootstrap({.kind = MarketKind::Bootstrap, .paths = 300, .seed = 5, .rows = 31});
  std::vector<float> all(300 * 31), one(31);
  costFactorsOnPaths(bootstrap, 0, 300, 31, 6.5f, cbar, all.data());
  for (int i = 0; i < 300; ++i) {
    costFactors(bootstrap.series(kCpi, i), 31, 6.5f, cbar, one.data());
    for (int t = 0; t < 31; ++t) ASSERT_EQ(all[static_cast<std::size_t>(i * 31 + t)], one[static_cast<std::size_t>(t)]);
  }
}

}  // namespace
}  // namespace morva
