// computePerson against its reference.
//
// The reference is a frozen copy of computePerson as it stood before its
// speed-ups and its split into steps. It stays here unchanged, so that every
// change to compute.cc can be shown to give the very same bits, plan by plan:
// do not edit it to follow compute.cc; compute.cc must follow it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "plan/compute.h"
#include "plan/random_plans_for_tests.h"

namespace morva {
namespace {
namespace reference {

namespace {

// Every named or assigned value is held as a single; a formula is worked in
// double and rounded once, where it is assigned.
float single(double value) { return static_cast<float>(value); }

// The row a fractional lump-sum year selects: nearest whole number, halves
// to even.
double rowOf(double position) { return std::nearbyint(position); }

}  // namespace

// An exact half rounds up so that the years of a college starting at a
// half-year age (6.5, 7.5, 8.5, ...) fall on successive rows (7, 8, 9, ...)
// and none is overwritten. The first college row, the last row and the
// discount window follow the same rule. Whole-number positions select
// themselves either way.
double collegeRowOf(double position) { return std::floor(position + 0.5); }

namespace {

// The position of year i of a college starting at row `start`.
float collegeYearPosition(float start, double i) { return single(double(start) - 1 + i); }

bool allFinite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The shape of the plan, worked out and checked before any loop runs, so that
// every loop below is bounded by the 31 rows of the table.
struct Frame {
  int colleges = 0;                         // colleges in use
  std::array<float, kMaxColleges> start{};  // s_c: start row of college c (unrounded)
  std::array<int, kMaxColleges> years{};    // whole years of college c (the "1 to D" loops)
  float n = 1;                              // N, unrounded
  int rowCount = 1;                         // rows 0 to rowCount - 1
  int firstCollegeRow = 0;                  // the row of s1; 0 for a cleared person
};

ComputeResult frameOf(const PersonPlan& p, Frame& frame) {
  const float count = p.collegeCount;
  if (!(count == 0 || count == 1 || count == 2 || count == 3)) return ComputeResult::BadCollegeCount;
  frame.colleges = static_cast<int>(count);

  if (!allFinite({p.currentAge, p.lumpSumAmount, p.lumpSumYear, p.monthlyAmount, p.monthlyStartYear, p.currentFund,
                  p.growthRate}))
    return ComputeResult::NotANumber;
  for (int c = 1; c <= frame.colleges; ++c) {
    const CollegePlan& college = p.college(c);
    if (!allFinite({college.startAge, college.yearlyCost, college.years, college.inflationRate}))
      return ComputeResult::NotANumber;
  }
  if (frame.colleges == 0) return ComputeResult::Computed;  // row 0 alone

  for (int c = 1; c <= frame.colleges; ++c) frame.start[c - 1] = single(double(p.college(c).startAge) - p.currentAge);
  if (frame.start[0] < 0) return ComputeResult::StartsBeforeCurrentAge;

  // N is the last college's start row plus its years; the last row is the
  // row of the position N - 1, as for the college years themselves.
  frame.n = single(double(frame.start[frame.colleges - 1]) + p.college(frame.colleges).years);
  const double rows = collegeRowOf(double(frame.n) - 1) + 1;
  if (!std::isfinite(frame.n) || rows > kMaxYearRows) return ComputeResult::TooManyRows;
  if (rows < 1) return ComputeResult::NoRows;
  frame.rowCount = static_cast<int>(rows);

  // The first college row drives the monthly deposits; it may lie just past
  // the last row only when college 1 has no year in the table.
  const double firstRow = collegeRowOf(frame.start[0]);
  if (firstRow > frame.rowCount) return ComputeResult::CollegeOutsideTable;
  frame.firstCollegeRow = static_cast<int>(firstRow);

  // College years fall on rows s_c, ..., s_c - 1 + D; the rows rise with i,
  // so checking the first and the last keeps every one inside the table.
  for (int c = 1; c <= frame.colleges; ++c) {
    const double wholeYears = std::floor(double(p.college(c).years));
    if (wholeYears < 1) continue;
    const float start = frame.start[c - 1];
    if (collegeRowOf(start) < 0 || collegeRowOf(collegeYearPosition(start, wholeYears)) > frame.rowCount - 1)
      return ComputeResult::CollegeOutsideTable;
    frame.years[c - 1] = static_cast<int>(wholeYears);
  }
  return ComputeResult::Computed;
}

// The interest of a year on the monthly account carried into it, month by
// month at the monthly rate rc.
float carriedInterest(float carried, float rc) {
  // (carried + interest) x rc, worked in double as carried x rc (taken once)
  // plus interest x rc: both products are exact in double.
  const double carriedPart = double(carried) * rc;
  float interest = 0;
  for (int month = 1; month <= 12; ++month) {
    const float monthInterest = single(carriedPart + double(interest) * rc);
    interest = interest + monthInterest;  // a single sum, rounded as assigned
  }
  return interest;
}

bool tableFinite(const YearTable& table, int rowCount) {
  for (int t = 0; t < rowCount; ++t) {
    const YearRow& row = table.rows[t];
    if (!allFinite({row.additions, row.earnings, row.balance, row.disbursement, row.endBalance})) return false;
  }
  return std::isfinite(table.fundBalance);
}

}  // namespace

ComputeResult referenceComputePerson(PersonPlan& person, YearTable& table) {
  Frame frame;
  if (ComputeResult refused = frameOf(person, frame); refused != ComputeResult::Computed) return refused;

  const PersonPlan& p = person;
  const float currentFund = p.currentFund;            // J
  const float lumpSumAmount = p.lumpSumAmount;        // F
  const float monthlyAmount = p.monthlyAmount;        // H
  const double lumpSumRow = rowOf(p.lumpSumYear);     // the row of G
  const float monthlyStartYear = p.monthlyStartYear;  // I, compared as typed
  const int s1 = frame.firstCollegeRow;

  // Step 1: growth rate; a zero rate is taken as 1, and kept so.
  const float growthRate = p.growthRate == 0 ? 1.0f : p.growthRate;  // K
  const float g = single(1.0 + growthRate / 100.0);
  const float k = single(growthRate / 100.0);
  const float rm = single(std::pow(1.0 + growthRate / 100.0, 1.0 / 12.0) - 1.0);
  const float rc = single(growthRate / 1200.0);
  const float fd = single(monthlyAmount * (std::pow(1.0 + rm, 12.0) - 1.0) * (1.0 + rm) / rm);

  // Step 2: adjusted costs. A college starting now is inflated from 0.00001.
  std::array<float, kMaxColleges> adjustedCost{};
  float adjustedTotalCost = 0;
  float totalYears = 0;
  for (int c = 1; c <= frame.colleges; ++c) {
    const CollegePlan& college = p.college(c);
    const float s = frame.start[c - 1] == 0 ? 0.00001f : frame.start[c - 1];
    const double increase = 1.0 + college.inflationRate / 100.0;
    double inflation = std::pow(increase, double(s));  // increase^(s - 1 + i), from i = 1 on
    float sum = 0;
    for (int i = 1; i <= frame.years[c - 1]; ++i, inflation *= increase)
      sum = single(sum + college.yearlyCost * inflation);
    adjustedCost[c - 1] = sum;
    adjustedTotalCost = single(double(adjustedTotalCost) + adjustedCost[c - 1]);
    totalYears = single(double(totalYears) + college.years);
  }

  // Step 3: the table's frame and each row's cost (a later college's cost
  // stands where two would meet).
  YearTable result;
  result.begin = currentFund;
  result.rowCount = static_cast<float>(frame.rowCount);
  std::array<float, kMaxYearRows> cost{};
  for (int c = 1; c <= frame.colleges; ++c) {
    const CollegePlan& college = p.college(c);
    const double increase = 1.0 + college.inflationRate / 100.0;
    double inflation = std::pow(increase, double(frame.start[c - 1]));  // increase^p, p = s_c - 1 + i
    for (int i = 1; i <= frame.years[c - 1]; ++i, inflation *= increase) {
      const int row = static_cast<int>(collegeRowOf(collegeYearPosition(frame.start[c - 1], i)));  // checked by frameOf
      cost[row] = single(college.yearlyCost * inflation);
    }
  }
  for (int t = 0; t < frame.rowCount; ++t) result.rows[t].year = static_cast<float>(t);

  // Step 4: row 0, the current year. A lump-sum year below 1 lands in the
  // row it rounds to (0.4 in row 0, 0.6 in row 1), not in no row at all.
  const float lumpNow = (lumpSumAmount > 0 && lumpSumRow == 0) ? lumpSumAmount : 0;
  const float fundEarnings0 = single((double(currentFund) + lumpNow) * growthRate / 100.0);
  const float fund0 = single(double(currentFund) + lumpNow + fundEarnings0);
  // Contributions start in row 0 for I = 0, and for a negative I too, which
  // would otherwise skip row 0 and pay from row 1.
  const bool paysNow = monthlyAmount > 0 && monthlyStartYear <= 0;
  const float contributions0 = paysNow ? single(12.0 * monthlyAmount) : 0;
  const float contributionEarnings0 = paysNow ? single(double(fd) - 12.0 * monthlyAmount) : 0;
  float monthlyAccount = paysNow ? fd : 0;
  YearRow& row0 = result.rows[0];
  row0.additions = single(double(contributions0) + lumpNow);
  row0.earnings = single(double(fundEarnings0) + contributionEarnings0);
  row0.balance = single(double(fund0) + monthlyAccount);
  row0.disbursement = cost[0];
  row0.endBalance = single(double(row0.balance) - row0.disbursement);
  float fundBalance = single(double(fund0) - row0.disbursement);
  if (s1 == 0) {
    fundBalance = single(double(fundBalance) + monthlyAccount);
    monthlyAccount = 0;
  }

  // Step 5: rows 1 to N - 1.
  for (int t = 1; t < frame.rowCount; ++t) {
    const float lump = (lumpSumAmount > 0 && lumpSumRow == t) ? lumpSumAmount : 0;
    if (t == s1) {
      fundBalance = single(double(fundBalance) + monthlyAccount);
      monthlyAccount = 0;
    }
    const float fundEarnings = fundBalance >= 0 ? single((double(fundBalance) + lump) * k) : 0;
    const float fund = single(double(fundBalance) + lump + fundEarnings);
    const bool pays = monthlyAmount > 0 && monthlyStartYear <= t && t < s1;
    float carried = 0;
    float contributions = 0;
    float contributionEarnings = 0;
    if (pays) {
      carried = carriedInterest(monthlyAccount, rc);
      contributions = single(12.0 * monthlyAmount);
      contributionEarnings = single(double(fd) - 12.0 * monthlyAmount + carried);
      monthlyAccount = single(double(monthlyAccount) + carried + fd);
    } else {
      monthlyAccount = 0;
    }
    YearRow& row = result.rows[t];
    row.additions = single(double(contributions) + lump);
    row.earnings = single(double(fundEarnings) + contributionEarnings);
    row.balance = single(double(fund) + monthlyAccount);
    row.disbursement = cost[t];
    row.endBalance = single(double(row.balance) - row.disbursement);
    fundBalance = single(double(fund) - cost[t]);
  }
  result.fundBalance = fundBalance;

  // Step 6: the closing note, for a plan that ends 1 to 5 dollars off zero.
  const float closing = result.rows[frame.rowCount - 1].endBalance;
  result.smallBalanceNote = (closing > -5 && closing < 5) && !(closing > -1 && closing < 1);

  // Step 7: lump sum needed now: each row's new shortfall in the last
  // totalYears rows, discounted from the end of its row to now.
  const double windowStart =
      std::clamp(collegeRowOf(single(double(frame.n) - totalYears)), 0.0, double(frame.rowCount));
  float lumpSumNeeded = 0;
  float previousShortfall = 0;
  double discount = std::pow(double(g), windowStart + 1);  // g^(t + 1)
  for (int t = static_cast<int>(windowStart); t < frame.rowCount; ++t, discount *= g) {
    const float end = result.rows[t].endBalance;
    const float shortfall = end < 0 ? -end : 0;
    lumpSumNeeded = single(lumpSumNeeded + (double(shortfall) - previousShortfall) / discount);
    previousShortfall = shortfall;
  }

  // Step 8: monthly deposit needed until the first college year.
  float futureValue = lumpSumNeeded;
  for (int year = 1; year <= s1; ++year) futureValue = single(futureValue + growthRate * double(futureValue) / 100.0);
  const float depositYears = s1 == 0 ? 1.0f : static_cast<float>(s1);
  const float a = single((std::pow(1.0 + rm, 12.0 * depositYears) - 1.0) * (1.0 + rm) / rm);
  const float m1 = single(futureValue / double(a));
  const float m2 = single((futureValue - (std::pow(double(g), double(depositYears)) * m1 + 1.0)) / a);
  const float monthlyDepositNeeded = single(((double(m2) + m1) / 2.0 + m2) / 2.0);

  if (!tableFinite(result, frame.rowCount) ||
      !allFinite({adjustedTotalCost, totalYears, lumpSumNeeded, monthlyDepositNeeded}))
    return ComputeResult::ResultNotFinite;
  for (float collegeCost : adjustedCost)
    if (!std::isfinite(collegeCost)) return ComputeResult::ResultNotFinite;

  // Step 9: results.
  person.growthRate = growthRate;
  for (int c = 1; c <= frame.colleges; ++c) person.college(c).adjustedCost = adjustedCost[c - 1];
  person.adjustedTotalCost = adjustedTotalCost;
  person.totalYears = totalYears;
  person.lumpSumNeeded = lumpSumNeeded;
  person.monthlyDepositNeeded = monthlyDepositNeeded;
  table = result;
  return ComputeResult::Computed;
}

}  // namespace reference

// computePerson and the reference on the same plan, from the same earlier
// table: the same result, and every float of the person and the table the
// same bits.
::testing::AssertionResult sameAsReference(const PersonPlan& plan, const YearTable& earlier = {}) {
  PersonPlan person = plan;
  PersonPlan expectedPerson = plan;
  YearTable table = earlier;
  YearTable expectedTable = earlier;
  const ComputeResult result = computePerson(person, table);
  const ComputeResult expected = reference::referenceComputePerson(expectedPerson, expectedTable);
  if (result != expected) return ::testing::AssertionFailure() << "result differs from the reference's";
  if (!samePerson(person, expectedPerson))
    return ::testing::AssertionFailure() << "figures differ from the reference's";
  if (!sameTable(table, expectedTable)) return ::testing::AssertionFailure() << "table differs from the reference's";
  return ::testing::AssertionSuccess();
}

TEST(ComputeReferenceTest, RandomPlansGiveTheReferenceBits) {
  RandomPlans random(1226);
  YearTable earlier;
  for (int i = 0; i < 100000; ++i) {
    const PersonPlan plan = random.person(i % 4 == 0 ? 12 : 0);
    ASSERT_TRUE(sameAsReference(plan, earlier)) << "plan " << i;
    PersonPlan person = plan;
    if (computePerson(person, earlier) != ComputeResult::Computed) earlier = YearTable{};
  }
}

// Plans whose intermediate doubles lie on or within a double's last place of
// a single's rounding boundary, where any change in how a double is worked
// out (a fused multiply-add, a power by repeated multiplication, another
// rounding of the monthly rate) shows. They were found by scanning one input
// of the longest plan over consecutive floats and measuring, for each value,
// the distance of the step's double to the midpoint of the two nearest
// singles: college 1's C (with E = 7.75) from 1880.427 up for the sums of
// step 2, H from 100 up for the month steps of the carried account, K from 7
// up for the monthly rate rm. Each case also keeps key figures as written
// floats: college 1's adjusted cost, row 16's balance (the last year of
// deposits), the closing fund, the lump sum and the monthly deposit.
TEST(ComputeReferenceTest, PlansNextToASinglesRoundingBoundaryGiveTheReferenceBits) {
  struct Case {
    const char* what;
    float PersonPlan::*item;  // nullptr: college 1's yearly cost
    float value;
    float expected[5];
  };
  const Case cases[] = {
      {"C = 3651.85229, E = 7.75: a step 2 sum one double ulp off the midpoint",
       nullptr,
       0x1.c87b46p+11f,
       {0x1.c79c6p+15f, 0x1.d5e2ep+15f, -0x1.e4b3p+17f, 0x1.157cc2p+15f, 0x1.226528p+8f}},
      {"H = 100.476791: a month step on the midpoint",
       &PersonPlan::monthlyAmount,
       0x1.91e83cp+6f,
       {0x1.34b716p+13f, 0x1.d758a4p+15f, -0x1.4f1378p+17f, 0x1.6084e8p+14f, 0x1.70ea74p+7f}},
      {"H = 105.018532: a month step on the midpoint",
       &PersonPlan::monthlyAmount,
       0x1.a412fap+6f,
       {0x1.34b716p+13f, 0x1.e540d8p+15f, -0x1.47b9fep+17f, 0x1.57b6c6p+14f, 0x1.67b374p+7f}},
      {"K = 7.60760546: rm on the midpoint",
       &PersonPlan::growthRate,
       0x1.e6e302p+2f,
       {0x1.34b716p+13f, 0x1.f92b4p+15f, -0x1.2f6f82p+17f, 0x1.0ad3f4p+14f, 0x1.222124p+7f}},
      {"K = 8.3087616: rm on the midpoint",
       &PersonPlan::growthRate,
       0x1.09e16p+3f,
       {0x1.34b716p+13f, 0x1.12c64ep+16f, -0x1.021b82p+17f, 0x1.6f457ep+13f, 0x1.a0e376p+6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PersonPlan plan = longestPlan();
    float& item = c.item ? plan.*(c.item) : plan.college(1).yearlyCost;
    if (!c.item) plan.college(1).inflationRate = 7.75f;
    item = c.value;
    PersonPlan person = plan;
    YearTable table;
    ASSERT_EQ(computePerson(person, table), ComputeResult::Computed);
    const float figures[5] = {person.college(1).adjustedCost, table.rows[16].balance, table.fundBalance,
                              person.lumpSumNeeded, person.monthlyDepositNeeded};
    for (int f = 0; f < 5; ++f) EXPECT_TRUE(sameBits(figures[f], c.expected[f])) << f << ": " << figures[f];
    // The case and its neighbours, 64 floats either way.
    for (int step = 0; step < 64; ++step) item = std::nextafter(item, -1e30f);
    for (int step = 0; step <= 128; ++step, item = std::nextafter(item, 1e30f))
      ASSERT_TRUE(sameAsReference(plan)) << item;
  }
}

// The demonstration persons, the longest plan, the plan whose step 2 sum a
// fused multiply-add moves, a cleared person, and John with H = 1.2018379 at
// growth rate 10, whose FD (15.191875934600864 before its rounding) moves to
// the next single down when (1 + rm)^12 is worked out by repeated squaring
// (1.099999998914986) instead of by pow (1.0999999989149862).
TEST(ComputeReferenceTest, NamedPlansGiveTheReferenceBits) {
  PersonPlan johnWithDeposits = demonstrationPerson(2);
  johnWithDeposits.monthlyAmount = 1.2018379f;
  PersonPlan longestAtIssue = longestPlan();
  longestAtIssue.college(1).yearlyCost = 1880.427f;
  longestAtIssue.college(1).inflationRate = 7.75f;
  PersonPlan cleared;
  for (const PersonPlan& plan :
       {demonstrationPerson(1), demonstrationPerson(2), johnWithDeposits, longestPlan(), longestAtIssue, cleared})
    EXPECT_TRUE(sameAsReference(plan));
}

}  // namespace
}  // namespace morva
