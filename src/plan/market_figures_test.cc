// Every figure of the market paths held to its bits: a fingerprint of the
// whole of familyRisk's output (every field of every person, every path's
// amounts, the band, the shortfalls and the what-if's lines) on each kind of
// market and portfolio, pinned as the engine gave it, on one thread and on
// several, at every processor level built. A change to the engine that moves
// any figure by one bit changes the fingerprint.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "plan/cpu_levels.h"
#include "plan/market_paths.h"
#include "plan/random_plans_for_tests.h"

namespace morva {
namespace {

// FNV-1a over the bits of each figure in turn.
class Fingerprint {
 public:
  void add(std::uint64_t bits) {
    for (int b = 0; b < 8; ++b) {
      hash_ ^= (bits >> (8 * b)) & 0xFF;
      hash_ *= 0x100000001b3ULL;
    }
  }
  void add(double value) { add(std::bit_cast<std::uint64_t>(value)); }
  void add(float value) { add(std::uint64_t{std::bit_cast<std::uint32_t>(value)}); }
  void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
  void add(bool value) { add(std::uint64_t{value}); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::uint64_t fingerprintOf(const std::vector<PersonRisk>& risks) {
  Fingerprint f;
  f.add(static_cast<int>(risks.size()));
  for (const PersonRisk& r : risks) {
    f.add(r.computed);
    f.add(static_cast<int>(r.result));
    f.add(static_cast<int>(r.lumpSumNeeded.size()));
    for (double v : r.lumpSumNeeded) f.add(v);
    f.add(static_cast<int>(r.monthlyNeeded.size()));
    for (double v : r.monthlyNeeded) f.add(v);
    for (double v :
         {r.lumpSumNow, r.monthlyFromNow, r.chanceAsPlanned, r.chanceWithLumpSumNeeded, r.chanceWithMonthlyNeeded,
          r.lumpSumFor90, r.lumpSumFor75, r.monthlyFor90, r.monthlyFor75, r.shortfallP50, r.shortfallP90})
      f.add(v);
    f.add(r.shortPaths);
    f.add(r.firstShortRow);
    f.add(static_cast<int>(r.worstPaths.size()));
    for (const PersonRisk::ShortPath& w : r.worstPaths) {
      f.add(w.path);
      f.add(w.shortfall);
      f.add(w.firstShortRow);
    }
    f.add(r.whatIfStride);
    f.add(static_cast<int>(r.whatIfStart.size()));
    for (std::uint32_t v : r.whatIfStart) f.add(std::uint64_t{v});
    f.add(static_cast<int>(r.whatIfLines.size()));
    for (const WhatIfLine& line : r.whatIfLines) {
      f.add(line.lump);
      f.add(line.monthly);
    }
    f.add(r.rows);
    for (int t = 0; t < kMaxYearRows; ++t) {
      f.add(r.endBalanceP10[t]);
      f.add(r.endBalanceP50[t]);
      f.add(r.endBalanceP90[t]);
    }
  }
  return f.value();
}

// A family of many kinds of plan: the benchmark's ten of three colleges and
// 31 rows; the sample's two; a plan short on nearly every path; a college
// year now (row 0), whose bill no later deposit can pay; a plan whose first
// college started before now (not computed); and a plan well over-funded.
std::vector<PersonPlan> family() {
  std::vector<PersonPlan> persons = tenLongestPlans();
  persons.push_back(demonstrationPerson(1));
  persons.push_back(demonstrationPerson(2));
  PersonPlan shortOne = longestPlan();
  shortOne.currentFund = 0;
  shortOne.lumpSumAmount = 0;
  shortOne.monthlyAmount = 5;
  shortOne.growthRate = 3;
  persons.push_back(shortOne);
  PersonPlan inCollege = longestPlan();
  inCollege.currentAge = 18;
  inCollege.collegeCount = 1;
  inCollege.college(1) = {"Now U", 18, 9000, 2, 6, 0};
  inCollege.currentFund = 4000;
  inCollege.lumpSumAmount = 0;
  inCollege.monthlyAmount = 200;
  persons.push_back(inCollege);
  PersonPlan tooLate = longestPlan();
  tooLate.currentAge = 20;
  persons.push_back(tooLate);
  PersonPlan rich = longestPlan();
  rich.currentFund = 400000;
  persons.push_back(rich);
  return persons;
}

struct Case {
  const char* name;
  MarketKind market;
  PortfolioKind portfolio;
  float volatility;
  int firstRowMonths;
  int paths;
  std::uint64_t expected;
};

MarketModel modelOf(const Case& c, int threads) {
  MarketModel m;
  m.market = c.market;
  m.portfolio = c.portfolio;
  m.volatility = c.volatility;
  m.firstRowMonths = c.firstRowMonths;
  m.paths = c.paths;
  m.seed = 20261;
  m.keepWhatIf = true;
  m.threads = threads;
  return m;
}

// The fingerprints as the engine gave them before it was made quicker; a
// fingerprint that moves is a figure that moved.
const Case kCases[] = {
    {"plan, 12% volatility", MarketKind::Lognormal, PortfolioKind::Plan, 12, 12, 3001, 0x0579ad2f1b707894ULL},
    {"plan, 12% volatility, first row of 8 months", MarketKind::Lognormal, PortfolioKind::Plan, 12, 8, 3001,
     0xc505dc3eb26adc8dULL},
    {"plan, 30% volatility, more paths than the what-if keeps", MarketKind::Lognormal, PortfolioKind::Plan, 30, 12,
     10007, 0x5c8b987f5460f59eULL},
    {"plan, no volatility", MarketKind::Lognormal, PortfolioKind::Plan, 0, 12, 500, 0x10e8c958bc02a930ULL},
    {"age-based on lognormal years", MarketKind::Lognormal, PortfolioKind::AgeBased, 12, 12, 3001,
     0x035fbe829dd0bb9dULL},
    {"age-based on lognormal years, first row of 8 months", MarketKind::Lognormal, PortfolioKind::AgeBased, 12, 8, 3001,
     0x9eb3ff9b62c808f7ULL},
    {"stocks on history", MarketKind::History, PortfolioKind::Stocks, 12, 12, 3001, 0x5ba3526ecd66849bULL},
    {"age-based on history, first row of 8 months", MarketKind::History, PortfolioKind::AgeBased, 12, 8, 3001,
     0x0e4d7c1f9ee278e2ULL},
    {"balanced on bootstrap", MarketKind::Bootstrap, PortfolioKind::Balanced, 12, 12, 3001, 0x14607d5e5e9fcea6ULL},
};

TEST(MarketFigures, EveryFigureKeepsItsBits) {
  const std::vector<PersonPlan> persons = family();
  for (const Case& c : kCases) {
    const int rows = familyRows(persons);
    const std::uint64_t once = fingerprintOf(familyRisk(persons, MarketShocks(modelOf(c, 1), rows)));
    EXPECT_EQ(once, c.expected) << c.name << std::hex << ": 0x" << once;
    EXPECT_EQ(fingerprintOf(familyRisk(persons, MarketShocks(modelOf(c, 5), rows))), once) << c.name << ", 5 threads";
  }
}

// Every processor level built gives the same bits, on a market of each
// portfolio.
TEST(MarketFigures, EveryProcessorLevelGivesTheSameBits) {
  const std::vector<PersonPlan> persons = family();
  const CpuLevel best = laneLevel();
  for (const Case& c : {kCases[1], kCases[5]}) {
    for (CpuLevel level : cpuLevels()) {
      setLaneLevel(level);
      EXPECT_EQ(fingerprintOf(familyRisk(persons, MarketShocks(modelOf(c, 3), familyRows(persons)))), c.expected)
          << c.name << " at " << cpuLevelName(level);
    }
  }
  setLaneLevel(best);
}

}  // namespace
}  // namespace morva
