#include "plan/market_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "plan/random_plans_for_tests.h"

namespace morva {
namespace {

MarketModel model(float volatility, int paths, std::uint64_t seed = kDefaultMarketSeed) {
  MarketModel m;
  m.volatility = volatility;
  m.paths = paths;
  m.seed = seed;
  return m;
}

// With no volatility every path is the plan itself: every chance's amounts
// are the fixed-rate figures to the cent (the least that pay every row,
// within a cent of the screens' for the sample), the chance is all or
// nothing, and the fixed-rate figures pay on every path; the same for a
// first row of 8 and of 14 months.
TEST(MarketPaths, NoVolatilityIsThePlanItself) {
  struct Case {
    int person, months;
    double screensLumpSum, screensMonthly;
  };
  for (const Case& c :
       {Case{1, 12, 7515.23, 83.41}, Case{2, 12, 5275.17, 94.51}, Case{1, 8, 0, 0}, Case{2, 14, 0, 0}}) {
    MarketModel m = model(0, 200);
    m.firstRowMonths = c.months;
    const MarketShocks shocks(m);
    const PersonPlan person = demonstrationPerson(c.person);
    const PersonRisk risk = personRisk(person, shocks);
    ASSERT_TRUE(risk.computed);
    FundPlan fund;
    ASSERT_EQ(fundPlanOf(person, fund), ComputeResult::Computed);
    fund.firstRowMonths = c.months;
    const ExactAmounts exact = exactAmountsOf(fund);
    EXPECT_EQ(risk.lumpSumNow, exact.lumpSumNow);
    EXPECT_EQ(risk.monthlyFromNow, exact.monthlyFromNow);
    if (c.months == 12) {
      EXPECT_NEAR(exact.lumpSumNow, c.screensLumpSum, 0.015) << c.person;
      EXPECT_NEAR(exact.monthlyFromNow, c.screensMonthly, c.screensMonthly / 100) << c.person;
    }
    for (double q : {0.1, 0.5, 0.75, 0.9, 1.0}) {
      EXPECT_EQ(risk.lumpSumFor(q), exact.lumpSumNow) << c.person << " q " << q;
      EXPECT_EQ(risk.monthlyFor(q), exact.monthlyFromNow) << c.person << " q " << q;
    }
    EXPECT_EQ(risk.chanceAsPlanned, 0) << c.person;
    EXPECT_EQ(risk.chanceWithLumpSumNeeded, 1) << c.person;
    EXPECT_EQ(risk.chanceWithMonthlyNeeded, 1) << c.person;
    EXPECT_EQ(risk.chanceWithLumpSum(exact.lumpSumNow - 0.01), 0) << c.person;
    EXPECT_EQ(risk.shortPaths, 0) << c.person;
  }
}

// No volatility gives the plan's own rows to the cent, with the fixed-rate
// lump sum added now (the band's three lines are the one plan), on a first
// row of its months.
TEST(MarketPaths, NoVolatilityBandIsThePlansRows) {
  for (int months : {12, 8}) {
    MarketModel m = model(0, 100);
    m.firstRowMonths = months;
    const MarketShocks shocks(m);
    const PersonRisk risk = personRisk(demonstrationPerson(1), shocks);
    FundPlan fund;
    ASSERT_EQ(fundPlanOf(demonstrationPerson(1), fund), ComputeResult::Computed);
    fund.firstRowMonths = months;
    fund.currentFund = static_cast<float>(double(fund.currentFund) + risk.lumpSumNow);
    std::array<GrowthRate, kMaxYearRows> rates;
    planRatesOf(fund, rates.data());
    std::array<YearRow, kMaxYearRows> rows{};
    runFund(fund, rates.data(), 0, rows.data());
    ASSERT_EQ(risk.rows, fund.rowCount);
    for (int t = 0; t < risk.rows; ++t) {
      EXPECT_EQ(risk.endBalanceP10[t], rows[t].endBalance) << t;
      EXPECT_EQ(risk.endBalanceP10[t], risk.endBalanceP90[t]) << t;
    }
  }
}

// A first row of m months grows on a path by exp(mu m/12 + s sqrt(m/12) Z).
TEST(MarketPaths, AFirstRowGrowsForItsMonths) {
  for (int months : {1, 8, 12, 14})
    for (float z : {-2.5f, 0.0f, 1.3f}) {
      const double s = 0.15, mu = std::log1p(0.07) - s * s / 2;
      const double expected = 100 * (std::exp(mu * months / 12 + s * std::sqrt(months / 12.0) * z) - 1);
      EXPECT_NEAR(pathGrowthPercent(7, 15, z, months), expected, 1e-4 * std::max(1.0, std::abs(expected)))
          << months << " " << z;
    }
}

// On the same paths: the 90% lump sum added gives at least 0.9, 3% less
// gives less; the chance grows with the amount; the 90% lump sum grows with
// the volatility.
TEST(MarketPaths, TheAmountsForAChanceHoldOnTheirPaths) {
  const MarketShocks shocks(model(12, 4000));
  for (int n : {1, 2}) {
    const PersonRisk risk = personRisk(demonstrationPerson(n), shocks);
    const double l90 = risk.lumpSumFor90;
    EXPECT_GE(risk.chanceWithLumpSum(l90), 0.9) << n;
    EXPECT_LT(risk.chanceWithLumpSum(l90 * 0.97), 0.9) << n;
    EXPECT_GE(risk.chanceWithLumpSum(risk.lumpSumFor75), 0.75) << n;
    double previous = -1;
    for (double amount = 0; amount <= 40000; amount += 2500) {
      const double chance = risk.chanceWithLumpSum(amount);
      EXPECT_GE(chance, previous) << n << " at " << amount;
      previous = chance;
    }
    EXPECT_GT(risk.monthlyFor90, risk.monthlyFor75) << n;
  }
  double previous = 0;
  for (float volatility : {0.0f, 5.0f, 12.0f, 20.0f, 30.0f}) {
    const PersonRisk risk = personRisk(demonstrationPerson(1), MarketShocks(model(volatility, 4000)));
    EXPECT_GT(risk.lumpSumFor90, previous) << volatility;
    previous = risk.lumpSumFor90;
  }
}

// A path's lump sum is the smallest that pays it: with it every row is
// paid, with a dollar less some row is not (checked by running the rows);
// and so is its monthly deposit, with half a dollar less.
TEST(MarketPaths, EachPathsLumpSumIsTheSmallestThatPaysIt) {
  const MarketShocks shocks(model(15, 300, 77));
  RandomPlans random(515);
  int checked = 0;
  for (int k = 0; k < 30; ++k) {
    const PersonPlan person = k < 2 ? demonstrationPerson(k + 1) : random.person(0);
    const PersonRisk risk = personRisk(person, shocks);
    if (!risk.computed) continue;
    FundPlan plan;
    ASSERT_EQ(fundPlanOf(person, plan), ComputeResult::Computed);
    for (int i = 0; i < shocks.paths(); i += 7) {
      std::array<GrowthRate, kMaxYearRows> rates;
      for (int t = 0; t < plan.rowCount; ++t)
        rates[t] = growthRateAt(pathGrowthPercent(plan.growthRate, 15, shocks.path(i)[t]));
      const auto paid = [&](double added, double monthly = 0) {
        FundPlan run = plan;
        run.currentFund = static_cast<float>(double(plan.currentFund) + added);
        std::array<YearRow, kMaxYearRows> rows;
        runFund(run, rates.data(), static_cast<float>(monthly), rows.data());
        for (int t = 0; t < plan.rowCount; ++t)
          if (rows[t].endBalance < -0.005) return false;
        return true;
      };
      // And the monthly deposit the smallest that pays it, where one is needed.
      const double monthly = risk.monthlyNeeded[i];
      if (std::isfinite(monthly) && monthly > 1) {
        EXPECT_TRUE(paid(0, monthly * (1 + 1e-6) + 0.01)) << "plan " << k << " path " << i << " monthly " << monthly;
        EXPECT_FALSE(paid(0, monthly - 0.5)) << "plan " << k << " path " << i << " monthly " << monthly;
      }
      const double need = risk.lumpSumNeeded[i];
      if (!std::isfinite(need) || need < -plan.currentFund) continue;
      ++checked;
      // To the rounding of singles of the size of the fund.
      EXPECT_TRUE(paid(need + 0.05 + std::fabs(need) * 1e-6)) << "plan " << k << " path " << i << " need " << need;
      EXPECT_FALSE(paid(need - 1)) << "plan " << k << " path " << i << " need " << need;
    }
  }
  EXPECT_GT(checked, 300);
}

// The rows of path i of `shocks` for a plan, run on their own: whether they
// pay every bill with `added` now and `monthly` a month more, and their end
// balances.
struct PathRows {
  const FundPlan& plan;
  std::array<GrowthRate, kMaxYearRows> rates;
  PathRows(const FundPlan& fund, const MarketShocks& shocks, int i) : plan(fund) {
    for (int t = 0; t < plan.rowCount; ++t)
      rates[t] = growthRateAt(pathGrowthPercent(plan.growthRate, shocks.model().volatility, shocks.path(i)[t]));
  }
  std::array<YearRow, kMaxYearRows> run(double added, double monthly = 0) const {
    FundPlan funded = plan;
    funded.currentFund = static_cast<float>(double(plan.currentFund) + added);
    std::array<YearRow, kMaxYearRows> rows;
    runFund(funded, rates.data(), static_cast<float>(monthly), rows.data());
    return rows;
  }
  bool pays(double added, double monthly = 0) const {
    const auto rows = run(added, monthly);
    return rowsPaid(rows.data(), plan.rowCount);
  }
};

// The what-if's lines say of each path kept what its own rows say, for a lump
// sum and a monthly deposit together (3% either side of the lines' edge);
// more paths than the what-if keeps are chosen evenly.
TEST(MarketPaths, TheWhatIfLinesAreThePathsOwnRuns) {
  MarketModel m = model(15, 300, 77);
  m.keepWhatIf = true;
  const MarketShocks shocks(m);
  RandomPlans random(2027);
  int checked = 0;
  for (int k = 0; k < 20; ++k) {
    const PersonPlan person = k < 2 ? demonstrationPerson(k + 1) : random.person(0);
    const PersonRisk risk = personRisk(person, shocks);
    if (!risk.computed) continue;
    FundPlan plan;
    ASSERT_EQ(fundPlanOf(person, plan), ComputeResult::Computed);
    ASSERT_EQ(risk.whatIfStride, 1);
    ASSERT_EQ(risk.whatIfStart.size(), 301u);
    for (int i = 0; i < shocks.paths(); i += 3) {
      const double lump = risk.lumpSumNeeded[i], monthly = risk.monthlyNeeded[i];
      if (!std::isfinite(lump) || !std::isfinite(monthly) || lump < 100 || monthly < 1) continue;
      const PathRows path(plan, shocks, i);
      for (double share : {0.0, 0.3, 0.7, 1.0})
        for (double scale : {0.97, 1.03}) {
          const double l = lump * share * scale, mo = monthly * (1 - share) * scale;
          EXPECT_EQ(risk.paysWith(static_cast<std::size_t>(i), l, mo), path.pays(l, mo))
              << "plan " << k << " path " << i << " share " << share << " scale " << scale;
          ++checked;
        }
    }
    EXPECT_EQ(risk.chanceWith(0, 0), risk.chanceAsPlanned) << k;
  }
  EXPECT_GT(checked, 1000);
  m.paths = 25000;
  const PersonRisk many = personRisk(demonstrationPerson(1), MarketShocks(m));
  EXPECT_EQ(many.whatIfStride, 3);
  EXPECT_EQ(many.whatIfStart.size(), 8334u + 1);
}

// The shortfalls of the paths that fall short with the fixed-rate lump sum,
// against each path's own rows: how many, the median and 90th percentile of
// the most each falls below zero, and the first short row of the median.
TEST(MarketPaths, TheShortfallsAreThoseOfThePathsOwnRows) {
  const MarketShocks shocks(model(15, 2000, 5));
  for (int n : {1, 2}) {
    const PersonRisk risk = personRisk(demonstrationPerson(n), shocks);
    FundPlan plan;
    ASSERT_EQ(fundPlanOf(demonstrationPerson(n), plan), ComputeResult::Computed);
    std::vector<std::pair<double, int>> shortfalls;  // shortfall, first short row
    for (int i = 0; i < shocks.paths(); ++i) {
      const auto rows = PathRows(plan, shocks, i).run(risk.lumpSumNow);
      double lowest = 0;
      int first = -1;
      for (int t = 0; t < plan.rowCount; ++t) {
        lowest = std::min(lowest, double(rows[t].endBalance));
        if (first < 0 && rows[t].endBalance < -0.005) first = t;
      }
      if (first >= 0) shortfalls.emplace_back(-lowest, first);
    }
    ASSERT_GT(shortfalls.size(), 100u) << n;
    EXPECT_NEAR(risk.shortPaths, double(shortfalls.size()), 2) << n;
    std::sort(shortfalls.begin(), shortfalls.end());
    const auto at = [&](double q) {
      return shortfalls[static_cast<std::size_t>(std::ceil(q * double(shortfalls.size())) - 1)];
    };
    EXPECT_NEAR(risk.shortfallP50, at(0.5).first, 1) << n;
    EXPECT_NEAR(risk.shortfallP90, at(0.9).first, 1) << n;
    EXPECT_EQ(risk.firstShortRow, at(0.5).second) << n;
    EXPECT_GT(risk.shortfallP90, risk.shortfallP50) << n;
    ASSERT_EQ(risk.worstPaths.size(), 3u) << n;
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(risk.worstPaths[k].shortfall, shortfalls[shortfalls.size() - 1 - k].first, 1) << n << " " << k;
      EXPECT_EQ(risk.worstPaths[k].firstShortRow, shortfalls[shortfalls.size() - 1 - k].second) << n << " " << k;
    }
  }
}

// The paths against a plain reading of the model: a fund of $10,000 at 8%
// with one bill of $21,000 at the end of row 9 (nothing else) is paid when
// 10,000 x the product of the ten factors, less the bill, is not below zero.
// The chance of that, drawn independently here with the normal distribution
// of the standard library, agrees with the paths within four standard
// errors.
TEST(MarketPaths, ThePathsFollowTheModel) {
  PersonPlan p;
  p.name = "Plain";
  p.currentAge = 8;
  p.collegeCount = 1;
  p.college(1) = CollegePlan{"U", 17, 21000, 1, 0, 0};
  p.currentFund = 10000;
  p.growthRate = 8;
  constexpr int kPaths = 100000;
  const PersonRisk risk = personRisk(p, MarketShocks(model(12, kPaths)));
  ASSERT_TRUE(risk.computed);
  ASSERT_EQ(risk.rows, 10);

  std::mt19937_64 engine(4242);
  std::normal_distribution<double> normal;
  const double s = 0.12, mu = std::log(1.08) - s * s / 2;
  int paid = 0;
  for (int i = 0; i < kPaths; ++i) {
    double fund = 10000;
    for (int t = 0; t < 10; ++t) fund *= std::exp(mu + s * normal(engine));
    if (fund - 21000 >= 0) ++paid;
  }
  const double expected = double(paid) / kPaths;
  const double standardError = std::sqrt(2 * expected * (1 - expected) / kPaths);
  EXPECT_NEAR(risk.chanceAsPlanned, expected, 4 * standardError);
  EXPECT_GT(risk.chanceAsPlanned, 0.3);
  EXPECT_LT(risk.chanceAsPlanned, 0.7);
}

// The figures of a one-bill plan against their closed forms: the fund
// J + L (the fixed-rate lump sum L added now) grows row by row by
// exp(mu + s Z), so row t's end balance (before the bill of row 9) is
// (J + L) exp((t + 1) mu + s sqrt(t + 1) N) and its quantile q that at N =
// the normal quantile of q; the lump sum for a chance q makes
// J + L = bill / exp(10 mu + s sqrt(10) N_(1-q)). Each within four standard
// errors of a sample quantile.
TEST(MarketPaths, APlanOfOneBillHasItsClosedForms) {
  PersonPlan p;
  p.currentAge = 8;
  p.collegeCount = 1;
  p.college(1) = CollegePlan{"U", 17, 21000, 1, 0, 0};
  p.currentFund = 10000;
  p.growthRate = 8;
  constexpr int kPaths = 40000;
  const PersonRisk risk = personRisk(p, MarketShocks(model(12, kPaths)));
  ASSERT_TRUE(risk.computed);
  const double s = 0.12, mu = std::log(1.08) - s * s / 2;
  const double start = 10000 + risk.lumpSumNow;
  struct Quantile {
    double q, z;  // z: the standard normal quantile of q
  };
  const Quantile p10{0.1, -1.2815515655446004}, p50{0.5, 0}, p90{0.9, 1.2815515655446004};
  const auto density = [](double z) { return std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi); };
  for (int t : {0, 4, 9})
    for (const Quantile& k : {p10, p50, p90}) {
      const double d = s * std::sqrt(t + 1.0);
      const double fund = start * std::exp((t + 1) * mu + d * k.z);
      const double expected = fund - (t == 9 ? 21000 : 0);
      const double standardError = std::sqrt(k.q * (1 - k.q) / kPaths) * fund * d / density(k.z);
      const float got = k.q == 0.1 ? risk.endBalanceP10[t] : k.q == 0.5 ? risk.endBalanceP50[t] : risk.endBalanceP90[t];
      EXPECT_NEAR(got, expected, 4 * standardError) << "row " << t << " q " << k.q;
    }
  for (const Quantile& k : {Quantile{0.9, 1.2815515655446004}, Quantile{0.75, 0.6744897501960817}}) {
    const double d = s * std::sqrt(10.0);
    const double lump = 21000 / std::exp(10 * mu - d * k.z) - 10000;
    const double standardError =
        std::sqrt(k.q * (1 - k.q) / kPaths) * 21000 / std::exp(10 * mu - d * k.z) * d / density(k.z);
    EXPECT_NEAR(risk.lumpSumFor(k.q), lump, 4 * standardError) << k.q;
  }
}

// One market for the family: with each person's 90% lump sum the family is
// paid on fewer paths than either alone, but on at least as many as if the
// two markets were independent would suggest, since the paths are shared.
TEST(MarketPaths, TheFamilyIsPaidOnTheSamePaths) {
  const MarketShocks shocks(model(12, 4000));
  const std::vector<PersonRisk> risks = {personRisk(demonstrationPerson(1), shocks),
                                         personRisk(demonstrationPerson(2), shocks)};
  const double both = familyChance(risks, {risks[0].lumpSumFor90, risks[1].lumpSumFor90});
  EXPECT_LE(both, 0.9 + 1e-9);
  EXPECT_GE(both, 0.81);
  EXPECT_EQ(familyChance(risks, {1e12, 1e12}), 1.0);
  EXPECT_LE(familyChance(risks, {0, 0}), std::min(risks[0].chanceAsPlanned, risks[1].chanceAsPlanned));
}

// The shocks are standard normal, the same for one seed and path count,
// and depend on the seed.
TEST(MarketPaths, ShocksAreStandardNormalAndRepeat) {
  const MarketShocks a(model(12, 20000, 5)), b(model(12, 20000, 5)), c(model(12, 20000, 6));
  double sum = 0, squares = 0;
  bool same = true, differ = false;
  for (int i = 0; i < a.paths(); ++i) {
    for (int t = 0; t < kMaxYearRows; ++t) {
      const double z = a.path(i)[t];
      sum += z;
      squares += z * z;
      same = same && a.path(i)[t] == b.path(i)[t];
      differ = differ || a.path(i)[t] != c.path(i)[t];
    }
  }
  const double n = 20000.0 * kMaxYearRows;
  EXPECT_NEAR(sum / n, 0, 4 / std::sqrt(n));
  EXPECT_NEAR(squares / n, 1, 4 * std::sqrt(2 / n));
  EXPECT_TRUE(same);
  EXPECT_TRUE(differ);
}

// Made for the first `rows` rows only, a path's shocks of those rows are
// the very ones made for all 31, on any number of threads and across the
// runs of pairs, and the rows past them hold 0; an odd number of paths ends
// on half a pair.
TEST(MarketPaths, ShocksOfTheFirstRowsAreThoseOfAllRows) {
  for (int threads : {1, 3}) {
    MarketModel m = model(12, 1001, 9);
    m.threads = threads;
    const MarketShocks all(m);
    for (int rows : {1, 2, 15, 16, 29, 30}) {
      const MarketShocks first(m, rows);
      int wrong = 0;
      for (int i = 0; i < m.paths; ++i)
        for (int t = 0; t < kMaxYearRows; ++t) {
          const float expected = t < rows ? all.path(i)[t] : 0.0f;
          wrong += std::bit_cast<std::uint32_t>(first.path(i)[t]) != std::bit_cast<std::uint32_t>(expected);
        }
      EXPECT_EQ(wrong, 0) << rows << " rows on " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace morva

namespace morva {
namespace {

// On history every path replays the table from its start year: a fund of
// $10,000 in stocks (less the fee) with one bill at the end of row 5, its
// cost grown by its inflation plus each year's CPI over the table's mean,
// needs on path i what a plain loop over the years 1928 + i to 1933 + i
// says, and the chance is the share of start years that need nothing.
TEST(MarketPaths, HistoryReplaysEachStartYear) {
  PersonPlan p;
  p.currentAge = 10;
  p.collegeCount = 1;
  p.college(1) = {"State U", 15, 21000, 1, 4, 0};
  p.currentFund = 10000;
  p.growthRate = 6;
  MarketModel m;
  m.market = MarketKind::History;
  m.portfolio = PortfolioKind::Stocks;
  m.fee = 0.25f;
  const MarketShocks shocks(m, familyRows({p}));
  const MarketHistory& history = marketHistory();
  const int years = static_cast<int>(history.years.size());
  ASSERT_EQ(shocks.paths(), years - 6 + 1);
  const PersonRisk risk = personRisk(p, shocks);
  ASSERT_TRUE(risk.computed);
  int paid = 0;
  for (int i = 0; i < shocks.paths(); ++i) {
    double fund = 10000, bill = 21000, growth = 1;
    for (int t = 0; t <= 5; ++t) {
      const MarketYear& year = history.years[static_cast<std::size_t>(i + t)];
      const double rowGrowth = 1 + (double(year.stocks) - 0.25) / 100;
      fund *= rowGrowth;
      growth *= rowGrowth;
      if (t < 5) bill *= 1 + (4 + (double(year.cpi) - history.cbar)) / 100;
    }
    const double need = (bill - fund) / growth;
    EXPECT_NEAR(risk.lumpSumNeeded[i], need, 0.02 + std::fabs(need) * 2e-5) << "start " << history.firstYear + i;
    paid += need <= 0 ? 1 : 0;
  }
  EXPECT_NEAR(risk.chanceAsPlanned, double(paid) / shocks.paths(), 1.5 / shocks.paths());
}

// The plan portfolio is the model it always was: an asset portfolio on the
// same seed gives other figures, the plan the same bits as a model that
// names no market.
TEST(MarketPaths, ThePlanPortfolioKeepsItsFigures) {
  MarketModel plain = model(12, 500);
  MarketModel named = plain;
  named.market = MarketKind::Lognormal;
  named.portfolio = PortfolioKind::Plan;
  const PersonRisk a = personRisk(demonstrationPerson(1), MarketShocks(plain));
  const PersonRisk b = personRisk(demonstrationPerson(1), MarketShocks(named));
  EXPECT_EQ(a.lumpSumNeeded, b.lumpSumNeeded);
  named.portfolio = PortfolioKind::AgeBased;
  const PersonRisk c = personRisk(demonstrationPerson(1), MarketShocks(named));
  EXPECT_NE(a.lumpSumNeeded, c.lumpSumNeeded);
  EXPECT_GT(c.chanceWithLumpSumNeeded, 0);
  EXPECT_LT(c.chanceWithLumpSumNeeded, 1);
}

}  // namespace
}  // namespace morva
