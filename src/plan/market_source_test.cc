#include "plan/market_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plan/market_history.h"
#include "plan/philox.h"

namespace morva {
namespace {

// Random123's known answers for Philox4x64-10.
TEST(MarketSource, PhiloxGivesTheKnownAnswers) {
  EXPECT_EQ(philox4x64({0, 0, 0, 0}, {0, 0}),
            (PhiloxWords{0x16554d9eca36314cULL, 0xdb20fe9d672d0fdcULL, 0xd7e772cee186176bULL, 0x7e68b68aec7ba23bULL}));
  const std::uint64_t all = ~0ULL;
  EXPECT_EQ(philox4x64({all, all, all, all}, {all, all}),
            (PhiloxWords{0x87b092c3013fe90bULL, 0x438c3c67be8d0224ULL, 0x9cc7d7c69cd777b6ULL, 0xa09caebf594f0ba0ULL}));
}

TEST(MarketSource, NamesOfTheKinds) {
  for (MarketKind kind : {MarketKind::Lognormal, MarketKind::History, MarketKind::Bootstrap})
    EXPECT_EQ(marketKindOf(marketName(kind)), kind);
  EXPECT_EQ(marketName(MarketKind::History), std::string("history"));
  EXPECT_FALSE(marketKindOf("History"));
  EXPECT_FALSE(marketKindOf(""));
}

double logGrowth(float percent) { return std::log1p(percent / 100.0); }

// The sample moments of the log growths of a market's figures, every path
// and row one draw.
struct Moments {
  double mean[kMarketSeries]{}, deviation[kMarketSeries]{}, correlation[kMarketSeries][kMarketSeries]{};
  double n = 0;
};

Moments momentsOf(const MarketPaths& m) {
  Moments r;
  double sum[kMarketSeries]{}, products[kMarketSeries][kMarketSeries]{};
  for (int i = 0; i < m.paths(); ++i)
    for (int t = 0; t < m.rows(); ++t) {
      double x[kMarketSeries];
      for (int s = 0; s < kMarketSeries; ++s) x[s] = logGrowth(m.at(s, i, t));
      for (int a = 0; a < kMarketSeries; ++a) {
        sum[a] += x[a];
        for (int b = 0; b < kMarketSeries; ++b) products[a][b] += x[a] * x[b];
      }
      ++r.n;
    }
  for (int a = 0; a < kMarketSeries; ++a) r.mean[a] = sum[a] / r.n;
  for (int a = 0; a < kMarketSeries; ++a) r.deviation[a] = std::sqrt(products[a][a] / r.n - r.mean[a] * r.mean[a]);
  for (int a = 0; a < kMarketSeries; ++a)
    for (int b = 0; b < kMarketSeries; ++b)
      r.correlation[a][b] = (products[a][b] / r.n - r.mean[a] * r.mean[b]) / (r.deviation[a] * r.deviation[b]);
  return r;
}

// The draws have the table's means, deviations and correlations, each
// within 4 standard errors.
TEST(MarketSource, LognormalDrawsHaveTheTablesMoments) {
  const MarketHistory& h = marketHistory();
  const MarketPaths m({.kind = MarketKind::Lognormal, .paths = 10000, .seed = 1989});
  ASSERT_EQ(m.paths(), 10000);
  ASSERT_EQ(m.rows(), kMaxYearRows);
  const Moments d = momentsOf(m);
  const double root = std::sqrt(d.n);
  for (int a = 0; a < kMarketSeries; ++a) {
    SCOPED_TRACE(a);
    EXPECT_NEAR(d.mean[a], h.logMean[a], 4 * h.logDeviation[a] / root);
    EXPECT_NEAR(d.deviation[a], h.logDeviation[a], 4 * h.logDeviation[a] / std::sqrt(2 * d.n));
    for (int b = a + 1; b < kMarketSeries; ++b) {
      const double rho = h.correlation[a][b];
      EXPECT_NEAR(d.correlation[a][b], rho, 4 * (1 - rho * rho) / root) << "with " << b;
    }
  }
}

// A figure depends on the seed, the path and the row alone: not on the
// number of threads, nor of paths, nor on the rows asked for.
TEST(MarketSource, TheSameFiguresOnAnyNumberOfThreads) {
  for (MarketKind kind : {MarketKind::Lognormal, MarketKind::Bootstrap}) {
    SCOPED_TRACE(marketName(kind));
    const MarketPaths one({.kind = kind, .paths = 3000, .seed = 7, .threads = 1});
    const MarketPaths fewer({.kind = kind, .paths = 1000, .seed = 7, .threads = 3});
    const MarketPaths many({.kind = kind, .paths = 3000, .seed = 7, .threads = 16});
    const MarketPaths shorter({.kind = kind, .paths = 1000, .seed = 7, .rows = 12, .threads = 5});
    for (int s = 0; s < kMarketSeries; ++s)
      for (int i = 0; i < one.paths(); ++i)
        for (int t = 0; t < kMaxYearRows; ++t) {
          ASSERT_EQ(one.at(s, i, t), many.at(s, i, t)) << s << " " << i << " " << t;
          if (i < fewer.paths()) {
            ASSERT_EQ(one.at(s, i, t), fewer.at(s, i, t));
          }
          if (i < shorter.paths() && t < shorter.rows()) {
            ASSERT_EQ(one.at(s, i, t), shorter.at(s, i, t));
          }
        }
    if (kind == MarketKind::Lognormal) {
      EXPECT_EQ(one.at(kStocks, 5, 6), lognormalRow(7, 5, 6)[kStocks]);
    }
  }
}

// Two seeds give unrelated streams: no correlation between their draws at
// the same place, nor one row or one path along (where a stream shifted by
// a draw would show), within 4 standard errors.
TEST(MarketSource, DifferentSeedsGiveUnrelatedStreams) {
  struct Pair {
    std::uint64_t a, b;
  };
  for (const Pair seeds : {Pair{1989, 1990}, Pair{0, 1}, Pair{1, 0x9E3779B97F4A7C16ULL}, Pair{42, 42 + (1ULL << 63)}}) {
    SCOPED_TRACE(::testing::Message() << seeds.a << " and " << seeds.b);
    const MarketPaths a({.kind = MarketKind::Lognormal, .paths = 2000, .seed = seeds.a});
    const MarketPaths b({.kind = MarketKind::Lognormal, .paths = 2000, .seed = seeds.b});
    struct Shift {
      int path, row;
    };
    for (const Shift shift : {Shift{0, 0}, Shift{0, 1}, Shift{1, 0}}) {
      for (int s = 0; s < kMarketSeries; ++s) {
        double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
        for (int i = 0; i + shift.path < a.paths(); ++i)
          for (int t = 0; t + shift.row < a.rows(); ++t) {
            const double x = logGrowth(a.at(s, i, t)), y = logGrowth(b.at(s, i + shift.path, t + shift.row));
            sa += x, sb += y, saa += x * x, sbb += y * y, sab += x * y, ++n;
          }
        const double cov = sab / n - sa / n * sb / n;
        const double rho = cov / std::sqrt((saa / n - sa / n * sa / n) * (sbb / n - sb / n * sb / n));
        EXPECT_LT(std::abs(rho), 4 / std::sqrt(n)) << "series " << s << " shift " << shift.path << "," << shift.row;
      }
    }
  }
}

// History path i replays the table from year 1928 + i, row t the year
// 1928 + i + t, without wrapping around: 97 - R + 1 paths for R rows.
TEST(MarketSource, HistoryWindowsReplayTheTable) {
  const MarketHistory& h = marketHistory();
  for (int rows : {1, 5, 18, 31}) {
    SCOPED_TRACE(rows);
    const MarketPaths m({.kind = MarketKind::History, .paths = 5, .seed = 3, .rows = rows});
    ASSERT_EQ(m.paths(), 97 - rows + 1);
    EXPECT_EQ(historyPathCount(rows), m.paths());
    ASSERT_EQ(m.rows(), rows);
    for (int i = 0; i < m.paths(); ++i) {
      EXPECT_EQ(m.startYear(i), 1928 + i);
      for (int t = 0; t < rows; ++t) {
        const int wanted = 1928 + i + t;
        const MarketYear* year = nullptr;
        for (const MarketYear& y : h.years)
          if (y.year == wanted) year = &y;
        ASSERT_NE(year, nullptr) << wanted;
        EXPECT_EQ(m.year(i, t), wanted);
        EXPECT_EQ(m.at(kStocks, i, t), year->stocks);
        EXPECT_EQ(m.at(kBonds, i, t), year->bonds);
        EXPECT_EQ(m.at(kBills, i, t), year->bills);
        EXPECT_EQ(m.at(kCpi, i, t), year->cpi);
      }
    }
    EXPECT_EQ(m.year(m.paths() - 1, rows - 1), 2024);
  }
  EXPECT_EQ(historyPathCount(97), 1);
  EXPECT_EQ(historyPathCount(98), 0);
}

// Bootstrap paths are blocks of 5 consecutive table years (the four series
// of the same year), running on from 2024 into 1928; the blocks' first
// years are each as likely.
TEST(MarketSource, BootstrapBlocksAreRunsOfFiveConsecutiveYears) {
  const MarketHistory& h = marketHistory();
  const MarketPaths m({.kind = MarketKind::Bootstrap, .paths = 10000, .seed = 1989});
  std::vector<int> starts(h.years.size());
  int wrapped = 0, blocks = 0;
  for (int i = 0; i < m.paths(); ++i)
    for (int t = 0; t < m.rows(); ++t) {
      const int year = m.year(i, t);
      ASSERT_GE(year, 1928);
      ASSERT_LE(year, 2024);
      const MarketYear& y = h.years[static_cast<std::size_t>(year - 1928)];
      ASSERT_EQ(m.at(kStocks, i, t), y.stocks);
      ASSERT_EQ(m.at(kBonds, i, t), y.bonds);
      ASSERT_EQ(m.at(kBills, i, t), y.bills);
      ASSERT_EQ(m.at(kCpi, i, t), y.cpi);
      if (t % 5 == 0) {
        ++starts[static_cast<std::size_t>(year - 1928)];
        ++blocks;
        EXPECT_EQ(year, 1928 + bootstrapBlockStart(1989, i, t / 5));
      } else {
        const int before = m.year(i, t - 1);
        ASSERT_EQ(year, before == 2024 ? 1928 : before + 1) << i << " " << t;
        wrapped += before == 2024;
      }
    }
  EXPECT_EQ(blocks, 10000 * 7);
  EXPECT_GT(wrapped, 0);
  const double p = 1.0 / 97;
  for (std::size_t k = 0; k < starts.size(); ++k)
    EXPECT_NEAR(starts[k], blocks * p, 4 * std::sqrt(blocks * p * (1 - p))) << 1928 + k;
  // Blocks of one path are drawn anew: a block does not go on from the last.
  int goesOn = 0;
  for (int i = 0; i < m.paths(); ++i) {
    const int next = m.year(i, 4) == 2024 ? 1928 : m.year(i, 4) + 1;
    goesOn += m.year(i, 5) == next;
  }
  EXPECT_LT(goesOn, 10000 * p + 4 * std::sqrt(10000 * p * (1 - p)));
}

}  // namespace
}  // namespace morva
