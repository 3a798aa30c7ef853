// Random persons for the property tests of the computation and the
// printouts: mostly plausible plans (ages, colleges one after the other,
// amounts and rates of everyday size, now and then with fractions), and now
// and then a hostile value (NaN, infinities, huge, negative, tiny) in any
// item. A fixed seed gives the same persons on every machine: the values are
// made from the engine's raw output, not from a library distribution.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plan/planning.h"

namespace morva {

// The longest plan (31 rows, three colleges, a lump sum in year 3, monthly
// deposits from now): the plan of the benchmark.
inline PersonPlan longestPlan() {
  PersonPlan person;
  person.currentAge = 1;
  person.collegeCount = 3;
  person.college(1) = {"Local C/C", 18, 1000, 4, 5, 0};
  person.college(2) = {"Regular U", 22, 4000, 4, 5, 0};
  person.college(3) = {"Graduate U", 28, 6000, 4, 8, 0};
  person.lumpSumAmount = 2000;
  person.lumpSumYear = 3;
  person.monthlyAmount = 100;
  person.currentFund = 5000;
  person.growthRate = 7;
  return person;
}

// The benchmark's family: ten of the longest plan, each with its own first
// college cost and monthly deposit.
inline std::vector<PersonPlan> tenLongestPlans() {
  std::vector<PersonPlan> persons;
  for (int n = 1; n <= 10; ++n) {
    PersonPlan p = longestPlan();
    p.college(1).yearlyCost = static_cast<float>(1000 + 100 * n);
    p.monthlyAmount = static_cast<float>(10 * n);
    persons.push_back(p);
  }
  return persons;
}

// Person n of the demonstration sample: 1 Mary, 2 John.
inline PersonPlan demonstrationPerson(int n) {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  return data.person(n);
}

// Figures a damaged data file may hold: far beyond any plan, not numbers,
// and just below and beyond the range of an int.
inline const float kInf = std::numeric_limits<float>::infinity();
inline const float kDamaged[] = {1e30f,         -1e30f,         std::numeric_limits<float>::quiet_NaN(),
                                 kInf,          -kInf,
                                 2147483520.0f,  // the largest single below 2^31
                                 2147483648.0f, -2147483904.0f, 65535.5f};

// Every figure a person holds.
inline std::vector<float*> figuresOf(PersonPlan& p) {
  std::vector<float*> figures = {&p.currentAge,    &p.collegeCount,      &p.lumpSumAmount, &p.lumpSumYear,
                                 &p.monthlyAmount, &p.monthlyStartYear,  &p.currentFund,   &p.growthRate,
                                 &p.totalYears,    &p.adjustedTotalCost, &p.lumpSumNeeded, &p.monthlyDepositNeeded};
  for (CollegePlan& c : p.colleges)
    for (float* f : {&c.startAge, &c.yearlyCost, &c.years, &c.inflationRate, &c.adjustedCost}) figures.push_back(f);
  return figures;
}

class RandomPlans {
 public:
  explicit RandomPlans(std::uint32_t seed) : engine_(seed) {}

  // A number in [0, 1).
  double unit() { return (engine_() >> 8) * (1.0 / 16777216.0); }
  // A whole number in [0, count).
  int below(int count) { return static_cast<int>(unit() * count); }
  bool chance(double p) { return unit() < p; }

  float hostile() {
    static const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::max(),
                                   -std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::denorm_min(),
                                   -1e9f,
                                   1e9f,
                                   1e30f,
                                   -100,
                                   -1,
                                   -0.5f,
                                   0,
                                   0.5f,
                                   2.5f,
                                   31,
                                   32};
    return values[below(static_cast<int>(std::size(values)))];
  }

  // A plausible value in [low, high): whole, in quarters or free.
  float plausible(double low, double high) {
    const double v = low + unit() * (high - low);
    switch (below(3)) {
      case 0: return static_cast<float>(static_cast<long long>(v));
      case 1: return static_cast<float>(static_cast<long long>(v * 4) / 4.0);
      default: return static_cast<float>(v);
    }
  }

  // An item: plausible, or once in `hostileOneIn` hostile.
  float item(double low, double high, int hostileOneIn) {
    return below(hostileOneIn) == 0 ? hostile() : plausible(low, high);
  }

  // A person; `hostileOneIn` 0 gives plausible items only.
  PersonPlan person(int hostileOneIn) {
    const int h = hostileOneIn > 0 ? hostileOneIn : std::numeric_limits<int>::max();
    PersonPlan p;
    p.name = std::string(static_cast<size_t>(below(16)), static_cast<char>('a' + below(26)));
    p.currentAge = item(0, 30, h);
    p.collegeCount = below(h) == 0 ? hostile() : static_cast<float>(below(4));
    float start = static_cast<float>(p.currentAge + plausible(0, 20));
    for (CollegePlan& college : p.colleges) {
      college.name = std::string(static_cast<size_t>(below(16)), 'U');
      college.startAge = below(h) == 0 ? hostile() : start;
      college.yearlyCost = item(0, 20000, h);
      college.years = item(0, 6, h);
      college.inflationRate = item(-2, 12, h);
      start = static_cast<float>(start + college.years + plausible(0, 3));
    }
    p.lumpSumAmount = item(0, 20000, h);
    p.lumpSumYear = item(0, 25, h);
    p.monthlyAmount = item(0, 500, h);
    p.monthlyStartYear = item(0, 25, h);
    p.currentFund = item(0, 50000, h);
    p.growthRate = chance(0.1) ? 0 : item(-5, 20, h);
    return p;
  }

 private:
  std::mt19937 engine_;
};

// Whether two persons (inputs, names and computed figures) and two tables
// hold the very same bits in every float.
inline bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

inline bool samePerson(const PersonPlan& a, const PersonPlan& b) {
  for (int c = 1; c <= 3; ++c) {
    const CollegePlan& x = a.college(c);
    const CollegePlan& y = b.college(c);
    if (x.name != y.name || !sameBits(x.startAge, y.startAge) || !sameBits(x.yearlyCost, y.yearlyCost) ||
        !sameBits(x.years, y.years) || !sameBits(x.inflationRate, y.inflationRate) ||
        !sameBits(x.adjustedCost, y.adjustedCost))
      return false;
  }
  return a.name == b.name && sameBits(a.currentAge, b.currentAge) && sameBits(a.collegeCount, b.collegeCount) &&
         sameBits(a.lumpSumAmount, b.lumpSumAmount) && sameBits(a.lumpSumYear, b.lumpSumYear) &&
         sameBits(a.monthlyAmount, b.monthlyAmount) && sameBits(a.monthlyStartYear, b.monthlyStartYear) &&
         sameBits(a.currentFund, b.currentFund) && sameBits(a.growthRate, b.growthRate) &&
         sameBits(a.adjustedTotalCost, b.adjustedTotalCost) && sameBits(a.totalYears, b.totalYears) &&
         sameBits(a.lumpSumNeeded, b.lumpSumNeeded) && sameBits(a.monthlyDepositNeeded, b.monthlyDepositNeeded);
}

inline bool sameTable(const YearTable& a, const YearTable& b) {
  for (int t = 0; t < kMaxYearRows; ++t) {
    const YearRow& x = a.rows[t];
    const YearRow& y = b.rows[t];
    if (!sameBits(x.year, y.year) || !sameBits(x.additions, y.additions) || !sameBits(x.earnings, y.earnings) ||
        !sameBits(x.balance, y.balance) || !sameBits(x.disbursement, y.disbursement) ||
        !sameBits(x.endBalance, y.endBalance))
      return false;
  }
  return sameBits(a.begin, b.begin) && sameBits(a.rowCount, b.rowCount) && a.smallBalanceNote == b.smallBalanceNote &&
         sameBits(a.fundBalance, b.fundBalance);
}

}  // namespace morva
