// The pieces the market paths are made quick with, against the plain forms
// they stand for.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "plan/cpu_levels.h"
#include "plan/lane_rows.h"
#include "plan/market_paths.h"
#include "plan/order_statistics.h"
#include "plan/path_runs.h"
#include "plan/random_plans_for_tests.h"
#include "plan/twister.h"

namespace morva {
namespace {

// The same draws as the standard library's engine, and a skip of n draws is
// n draws, across the turns of the state.
TEST(Twister64, DrawsAsTheStandardEngineAndSkips) {
  for (std::uint64_t seed : {0ULL, 1989ULL, 0xFFFFFFFFFFFFFFFFULL}) {
    std::mt19937_64 standard(seed);
    Twister64 ours(seed);
    bool same = true;
    for (int k = 0; k < 100000; ++k) same = same && standard() == ours();
    EXPECT_TRUE(same) << seed;
  }
  for (std::uint64_t count : {0ULL, 1ULL, 311ULL, 312ULL, 313ULL, 624ULL, 1000ULL, 32768ULL}) {
    for (int before : {0, 5, 311}) {
      std::mt19937_64 standard(7);
      Twister64 ours(7);
      for (int k = 0; k < before; ++k) standard(), ours();
      standard.discard(count);
      ours.skip(count);
      EXPECT_EQ(standard(), ours()) << count << " after " << before;
      EXPECT_EQ(standard(), ours()) << count << " after " << before;
    }
  }
}

// The shocks, made in runs on threads, are the Box-Muller pairs of the
// standard engine's draws in order, one run after another.
TEST(MarketShocks, AreTheEnginesDrawsInOrderOnAnyThreads) {
  MarketModel m;
  m.paths = 1999;  // 61,969 draws: an odd count, over several runs
  m.seed = 42;
  std::vector<float> expected;
  std::mt19937_64 engine(m.seed);
  while (expected.size() < std::size_t(m.paths) * kMaxYearRows) {
    const double radius = std::sqrt(-2.0 * std::log((double(engine() >> 11) + 1.0) * 0x1.0p-53));
    const double angle = 2.0 * std::numbers::pi * (double(engine() >> 11) * 0x1.0p-53);
    expected.push_back(static_cast<float>(radius * std::cos(angle)));
    expected.push_back(static_cast<float>(radius * std::sin(angle)));
  }
  for (int threads : {1, 3}) {
    m.threads = threads;
    const MarketShocks shocks(m);
    bool same = true;
    for (int i = 0; i < m.paths; ++i)
      for (int t = 0; t < kMaxYearRows; ++t)
        same = same && shocks.path(i)[t] == expected[std::size_t(i) * kMaxYearRows + t];
    EXPECT_TRUE(same) << threads;
  }
}

// The family's figures do not depend on the threads they are worked out on,
// nor on the family: each person's are those of the person alone.
TEST(MarketPaths, FiguresDoNotDependOnThreadsOrFamily) {
  std::vector<PersonPlan> family = {demonstrationPerson(1), demonstrationPerson(2)};
  RandomPlans random(99);
  for (int k = 0; k < 6; ++k) family.push_back(random.person(0));
  MarketModel m = {};
  m.paths = 1000;
  std::vector<std::vector<PersonRisk>> runs;
  for (int threads : {1, 4}) {
    m.threads = threads;
    runs.push_back(familyRisk(family, MarketShocks(m)));
  }
  const PersonRisk alone = personRisk(family[1], MarketShocks(m));
  for (std::size_t p = 0; p < family.size(); ++p) {
    const PersonRisk &a = runs[0][p], &b = runs[1][p];
    ASSERT_EQ(a.computed, b.computed) << p;
    EXPECT_EQ(a.lumpSumNeeded, b.lumpSumNeeded) << p;
    EXPECT_EQ(a.monthlyNeeded, b.monthlyNeeded) << p;
    EXPECT_EQ(a.endBalanceP10, b.endBalanceP10) << p;
    EXPECT_EQ(a.endBalanceP90, b.endBalanceP90) << p;
  }
  EXPECT_EQ(alone.lumpSumNeeded, runs[0][1].lumpSumNeeded);
  EXPECT_EQ(alone.endBalanceP50, runs[0][1].endBalanceP50);
}

// The row rules on lanes give each lane the very rows the one-plan rules
// give that lane's path: random plans, a rate of its own for every row and
// lane (some of 0 or less), its own current fund and extra monthly deposit.
TEST(LaneRows, AreTheOnePlanRowsBitForBit) {
  RandomPlans random(2024);
  int compared = 0;
  for (int k = 0; k < 300; ++k) {
    const PersonPlan person = k < 2 ? demonstrationPerson(k + 1) : random.person(0);
    FundPlan plan;
    if (fundPlanOf(person, plan) != ComputeResult::Computed) continue;
    std::array<std::array<GrowthRate, kMaxYearRows>, lanes::kLanes> rates;
    std::array<LaneRate, kMaxYearRows> laneRates;
    lanes::Singles start{}, extra{};
    for (int l = 0; l < lanes::kLanes; ++l) {
      start.setLane(l, static_cast<float>(plan.currentFund + (random.unit() - 0.1) * 20000));
      extra.setLane(l, random.chance(0.5) ? 0.0f : static_cast<float>(random.unit() * 300));
      for (int t = 0; t < plan.rowCount; ++t) {
        const GrowthRate r = growthRateAt(random.chance(0.1) ? 0.0f : static_cast<float>(random.unit() * 90 - 40));
        rates[l][t] = r;
        laneRates[t].percent.setLane(l, r.percent);
        laneRates[t].g.setLane(l, r.g);
        laneRates[t].k.setLane(l, r.k);
        laneRates[t].rm.setLane(l, r.rm);
        laneRates[t].rc.setLane(l, r.rc);
        laneRates[t].monthsPower.setLane(l, r.monthsPower);
      }
    }
    std::array<LaneRow, kMaxYearRows> laneRows;
    std::array<std::array<LaneRow, kMaxYearRows>, 3> levelRows;
    const std::vector<CpuLevel> levels = cpuLevels();
    for (std::size_t v = 0; v < levels.size(); ++v) {
      setLaneLevel(levels[v]);
      runLaneRows(plan, start, laneRates.data(), extra, levelRows[v].data());
    }
    setLaneLevel(levels.back());
    runFundRows(plan, start, laneRates.data(), extra, laneRows.data());
    for (int l = 0; l < lanes::kLanes; ++l) {
      FundPlan run = plan;
      run.currentFund = start.lane(l);
      std::array<YearRow, kMaxYearRows> rows;
      runFund(run, rates[l].data(), extra.lane(l), rows.data());
      for (int t = 0; t < plan.rowCount; ++t) {
        const YearRow& one = rows[t];
        const LaneRow& many = laneRows[t];
        const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
        ASSERT_EQ(bits(one.additions), bits(many.additions.lane(l))) << k << " lane " << l << " row " << t;
        ASSERT_EQ(bits(one.earnings), bits(many.earnings.lane(l))) << k << " lane " << l << " row " << t;
        ASSERT_EQ(bits(one.balance), bits(many.balance.lane(l))) << k << " lane " << l << " row " << t;
        ASSERT_EQ(bits(one.endBalance), bits(many.endBalance.lane(l))) << k << " lane " << l << " row " << t;
        ASSERT_EQ(one.disbursement, many.disbursement);
        ASSERT_EQ(one.year, many.year);
        // And the builds of the run for each processor the same.
        for (std::size_t v = 0; v < levels.size(); ++v) {
          const LaneRow& built = levelRows[v][t];
          ASSERT_EQ(bits(one.earnings), bits(built.earnings.lane(l))) << cpuLevelName(levels[v]) << " row " << t;
          ASSERT_EQ(bits(one.balance), bits(built.balance.lane(l))) << cpuLevelName(levels[v]) << " row " << t;
          ASSERT_EQ(bits(one.endBalance), bits(built.endBalance.lane(l))) << cpuLevelName(levels[v]) << " row " << t;
        }
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 3000);
}

// The family's figures are the same bits on every build of the runs the
// processor can run, on the plan portfolio and on an asset portfolio.
TEST(LaneRows, EveryBuildOfTheRunsGivesTheSameFigures) {
  const std::vector<PersonPlan> family = {demonstrationPerson(1), demonstrationPerson(2), longestPlan()};
  for (PortfolioKind portfolio : {PortfolioKind::Plan, PortfolioKind::AgeBased}) {
    MarketModel m;
    m.paths = 600;
    m.portfolio = portfolio;
    m.firstRowMonths = 8;
    const MarketShocks shocks(m, familyRows(family));
    std::vector<std::vector<PersonRisk>> byLevel;
    const std::vector<CpuLevel> levels = cpuLevels();
    for (CpuLevel level : levels) {
      setLaneLevel(level);
      byLevel.push_back(familyRisk(family, shocks));
    }
    setLaneLevel(levels.back());
    for (std::size_t v = 1; v < levels.size(); ++v)
      for (std::size_t p = 0; p < family.size(); ++p) {
        EXPECT_EQ(byLevel[v][p].lumpSumNeeded, byLevel[0][p].lumpSumNeeded) << cpuLevelName(levels[v]) << " " << p;
        EXPECT_EQ(byLevel[v][p].monthlyNeeded, byLevel[0][p].monthlyNeeded) << cpuLevelName(levels[v]) << " " << p;
        EXPECT_EQ(byLevel[v][p].endBalanceP10, byLevel[0][p].endBalanceP10) << cpuLevelName(levels[v]) << " " << p;
      }
  }
}

// The market's monthly growth on lanes is std::exp's, bit for bit, on
// every build: for shocks of every size (the quick part's reach and past
// it, not a number, infinities) at volatilities of the whole range and a
// first row of every length.
TEST(LaneRows, MarketGrowthIsTheScalarOnesBitForBit) {
  std::mt19937_64 engine(77);
  std::normal_distribution<float> normal;
  std::uniform_real_distribution<float> wide(-40, 40);
  const float edges[] = {0.0f,
                         -0.0f,
                         1e-30f,
                         -1e-30f,
                         6.25f,
                         -6.25f,
                         6.2499995f,
                         7.0f,
                         -12.0f,
                         1e6f,
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
  const std::vector<CpuLevel> levels = cpuLevels();
  long compared = 0;
  for (CpuLevel level : levels) {
    setLaneLevel(level);
    for (float volatility : {0.5f, 5.0f, 12.0f, 30.0f, 50.0f})
      for (int months : {1, 8, 12, 14})
        for (int round = 0; round < 4000; ++round) {
          lanes::Singles shocks;
          for (int l = 0; l < lanes::kLanes; ++l) {
            const int pick = round * lanes::kLanes + l;
            shocks.setLane(l, pick < static_cast<int>(std::size(edges)) ? edges[pick]
                              : round % 50 == 0                         ? wide(engine)
                                                                        : normal(engine));
          }
          lanes::Doubles growth;
          marketGrowthLanes(volatility, months, shocks, growth);
          for (int l = 0; l < lanes::kLanes; ++l) {
            const double expected = marketMonthlyGrowth(volatility, shocks.lane(l), months);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(growth.lane(l)), std::bit_cast<std::uint64_t>(expected))
                << cpuLevelName(level) << " volatility " << volatility << " months " << months << " shock "
                << shocks.lane(l);
            ++compared;
          }
        }
  }
  setLaneLevel(levels.back());
  EXPECT_GT(compared, 2'000'000);
}

// An asset portfolio's monthly growth of a year's rate on lanes is the
// scalar one's, bit for bit, on every build: rates of every size, those at
// the edges of the quick part's range (a year of 1/2, 2/3, 1, 4/3 and 2 of
// the fund), a year that loses everything, not a number and infinities.
TEST(LaneRows, MonthlyGrowthOfYearsIsTheScalarOnesBitForBit) {
  std::mt19937_64 engine(78);
  std::normal_distribution<float> normal(6, 20);
  std::uniform_real_distribution<float> wide(-120, 250);
  std::vector<float> edges = {0.0f,
                              -0.0f,
                              1e-30f,
                              -1e-30f,
                              -100.0f,
                              -99.9999f,
                              -150.0f,
                              1e30f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
  for (float edge : {-50.0f, -100.0f / 3, 100.0f / 3, 100.0f})
    for (float f = edge, n = 0; n < 8; ++n, f = std::nextafter(f, 1e9f)) edges.push_back(f);
  const std::vector<CpuLevel> levels = cpuLevels();
  long compared = 0;
  for (CpuLevel level : levels) {
    setLaneLevel(level);
    for (int round = 0; round < 40000; ++round) {
      lanes::Singles rates;
      for (int l = 0; l < lanes::kLanes; ++l) {
        const std::size_t pick = static_cast<std::size_t>(round * lanes::kLanes + l);
        rates.setLane(l, pick < edges.size() ? edges[pick] : round % 8 == 0 ? wide(engine) : normal(engine));
      }
      lanes::Doubles growth;
      monthlyGrowthOfYears(rates, growth);
      for (int l = 0; l < lanes::kLanes; ++l) {
        const double expected = monthlyGrowthOfYear(rates.lane(l));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(growth.lane(l)), std::bit_cast<std::uint64_t>(expected))
            << cpuLevelName(level) << " rate " << rates.lane(l);
        ++compared;
      }
    }
  }
  setLaneLevel(levels.back());
  EXPECT_GT(compared, 1'000'000);
}

// The order statistics are the sorted values at their places, for columns
// of many ties, of a few far values, of infinities and of one value.
TEST(OrderStatistics, AreTheSortedValues) {
  std::mt19937_64 engine(3);
  std::lognormal_distribution<float> spread(8, 1.5);
  std::vector<std::vector<float>> columns;
  columns.emplace_back(10000);
  for (float& v : columns.back()) v = spread(engine) - 3000;
  columns.emplace_back(columns.back());
  columns.back()[17] = 3e38f, columns.back()[18] = -3e38f;  // the buckets far too wide for the rest
  columns.emplace_back(5000);
  for (float& v : columns.back()) v = float(engine() % 7);  // ties only
  columns.emplace_back(columns[0]);
  columns.back()[5] = std::numeric_limits<float>::infinity();
  columns.back()[6] = -std::numeric_limits<float>::infinity();
  columns.emplace_back(1, -2.5f);
  for (const std::vector<float>& column : columns) {
    const int n = static_cast<int>(column.size());
    const std::array<int, 3> ranks = {n / 10, n / 2, n - 1 - n / 10};
    const std::array<float, 3> at = orderStatistics<3>(column.data(), n, ranks);
    std::vector<float> sorted = column;
    std::sort(sorted.begin(), sorted.end());
    for (int r = 0; r < 3; ++r) EXPECT_EQ(at[r], sorted[ranks[r]]) << n << " rank " << ranks[r];
  }
}

}  // namespace
}  // namespace morva

namespace morva {
namespace {

// Two shares in one pass are the two quantiles of a pass each: on ties, far
// values, infinities, values that are not numbers, one value and shares of
// the same place, the ends and between.
TEST(QuantilesAtLeast, AreEachShareOnItsOwn) {
  std::mt19937_64 engine(11);
  std::lognormal_distribution<double> spread(7, 2);
  std::vector<std::vector<double>> samples;
  samples.emplace_back(10007);
  for (double& v : samples.back()) v = spread(engine) - 2000;
  samples.emplace_back(3000);
  for (double& v : samples.back()) v = double(engine() % 5);  // ties only
  samples.push_back(samples[0]);
  samples.back()[3] = std::numeric_limits<double>::infinity();
  samples.back()[4] = -std::numeric_limits<double>::infinity();
  samples.push_back(samples[0]);
  samples.back()[9] = std::numeric_limits<double>::quiet_NaN();
  samples.push_back({-4.25});
  const std::pair<double, double> shares[] = {{0.9, 0.75}, {0.75, 0.75}, {1, 0}, {0.5, 0.1}, {0.9001, 0.9}};
  for (std::size_t s = 0; s < samples.size(); ++s)
    for (auto [higher, lower] : shares) {
      const std::array<double, 2> both = quantilesAtLeast(samples[s], higher, lower);
      EXPECT_EQ(both[0], quantileAtLeast(samples[s], higher)) << s << " " << higher;
      EXPECT_EQ(both[1], quantileAtLeast(samples[s], lower)) << s << " " << lower;
    }
  EXPECT_EQ(quantilesAtLeast({}, 0.9, 0.75), (std::array<double, 2>{0, 0}));
}

}  // namespace
}  // namespace morva
