/*
 * Exercises the college savings computation: computePerson takes a PersonPlan and either fills a
 * YearTable along with the plan's result figures, or refuses with a ComputeResult. The first tests
 * pin known plans to the cent and then vary one input at a time, while later ones feed extreme and
 * random plans and check what was written. The FundRowsTest cases take a second path, in which
 * fundPlanOf turns a plan into a FundPlan and runFund writes the rows for given rates, and compare
 * those rows with the computation's or with closed formulas. Each test builds its own plans and
 * tables, so the tests can run in any order.
 */
#include "plan/compute.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "plan/random_plans_for_tests.h"

namespace morva {
namespace {

// Amounts as the screens show them: whole dollars, or cents, halves away from zero.
double dollars(float value) { return std::round(static_cast<double>(value)); }
// Scaling is done in double so that the float's own value is rounded, not a product already
// rounded to float. Dividing a whole number by 100.0 gives the double nearest to that decimal, the
// same one a literal such as 94.51 denotes, which is why the tests can compare with EXPECT_EQ.
double cents(float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; }

// The larger sample: a fund of 10,000 at 8 percent and three colleges of two years each, whose
// bills fall in rows 11 to 16.
PersonPlan mary() { return demonstrationPerson(1); }
// The smaller sample: age 12, a fund of 5,000 at 10 percent, and one college of four years from
// age 18 at 4,000 a year with 5 percent inflation. Its bills fall in rows 6 to 9, and many
// expectations below rest on that.
PersonPlan john() { return demonstrationPerson(2); }

// The monthly annuity factor a of the deposit step, for n years at K percent.
double annuityFactor(double growthRate, double years) {
  // The monthly rate that compounds to K percent in twelve months, about 0.0079741 for 10 percent.
  // It passes through float on purpose of matching the tolerance of 1e-6 used below, then widens
  // back to double for the powers.
  const double rm = static_cast<float>(std::pow(1 + growthRate / 100, 1.0 / 12) - 1);
  // Value after 12n deposits of 1, each made at the start of its month, hence the extra factor (1
  // + rm). At 10 percent one year gives about 12.64 and six years about 97.53. The rate must not
  // be zero, since rm is the divisor.
  return (std::pow(1 + rm, 12 * years) - 1) * (1 + rm) / rm;
}

// Keeps the two outputs of one computation together, so that a test can unpack them with a
// structured binding.
struct ComputedPlan {
  PersonPlan person;
  YearTable table;
};

// Takes the plan by value because computePerson writes its results into the plan it is given; the
// caller's copy keeps its inputs and can be changed and computed again.
ComputedPlan computed(PersonPlan person) {
  ComputedPlan plan{std::move(person), {}};
  // A refusal is recorded as a failure but does not stop the test, so the caller's own checks
  // still run on the untouched table. Use this helper only for plans that must compute.
  EXPECT_EQ(computePerson(plan.person, plan.table), ComputeResult::Computed);
  return plan;
}

// Each row adds additions and earnings to the previous end balance and then pays the bill. Row 6
// holds 9,744 before paying 4000 * 1.05^6 = 5,360, which leaves 4,383; row 7 earns 438 on that,
// pays 5,628 and ends below zero, so rows 8 and 9 earn nothing.
TEST(ComputePersonTest, JohnTableRowByRow) {
  struct Row {
    double additions, earnings, balance, disbursement, endBalance;
  };
  const Row expected[] = {
      {0, 500, 5500, 0, 5500},   {0, 550, 6050, 0, 6050},     {0, 605, 6655, 0, 6655},    {0, 666, 7321, 0, 7321},
      {0, 732, 8053, 0, 8053},   {0, 805, 8858, 0, 8858},     {0, 886, 9744, 5360, 4383}, {0, 438, 4822, 5628, -807},
      {0, 0, -807, 5910, -6717}, {0, 0, -6717, 6205, -12922},
  };
  const auto [person, table] = computed(john());
  // An assertion, not an expectation, because the loop below reads ten rows.
  ASSERT_EQ(table.rowCount, 10);
  EXPECT_EQ(table.begin, 5000);
  for (int t = 0; t < 10; ++t) {
    SCOPED_TRACE("row " + std::to_string(t));
    const YearRow& row = table.rows[t];
    EXPECT_EQ(row.year, t);
    EXPECT_EQ(dollars(row.additions), expected[t].additions);
    EXPECT_EQ(dollars(row.earnings), expected[t].earnings);
    EXPECT_EQ(dollars(row.balance), expected[t].balance);
    EXPECT_EQ(dollars(row.disbursement), expected[t].disbursement);
    EXPECT_EQ(dollars(row.endBalance), expected[t].endBalance);
  }
  // The whole-dollar table cannot show drift of a few cents, so the three closing rows are pinned
  // again to the cent.
  EXPECT_EQ(cents(table.rows[7].endBalance), -806.88);
  EXPECT_EQ(cents(table.rows[8].endBalance), -6716.70);
  EXPECT_EQ(cents(table.rows[9].endBalance), -12922.01);
  EXPECT_EQ(cents(table.fundBalance), -12922.01);
  EXPECT_FALSE(table.smallBalanceNote);

  EXPECT_EQ(cents(person.college(1).adjustedCost), 23103.92);
  EXPECT_EQ(cents(person.adjustedTotalCost), 23103.92);
  EXPECT_EQ(person.totalYears, 4);
  // The four bills discounted at 10 percent to the start of row 0 come to 10,275.17, since each
  // row grows before it pays: the bill of row 6 is divided by 1.1^7. Less the 5,000 already in the
  // fund, that leaves 5,275.17.
  EXPECT_EQ(cents(person.lumpSumNeeded), 5275.17);
  EXPECT_EQ(cents(person.monthlyDepositNeeded), 94.51);
}

// The adjusted cost of a college is the sum of its inflated bills, so the figures can be checked
// against the rows: 1,710 and 1,796 paid in rows 11 and 12 make up the 3,506.20 of college 1, and
// the next two pairs make up the other colleges.
TEST(ComputePersonTest, MaryFigures) {
  const auto [person, table] = computed(mary());
  EXPECT_EQ(cents(person.college(1).adjustedCost), 3506.20);
  EXPECT_EQ(cents(person.college(2).adjustedCost), 15462.32);
  EXPECT_EQ(cents(person.college(3).adjustedCost), 39588.67);
  EXPECT_EQ(cents(person.adjustedTotalCost), 58557.19);
  EXPECT_EQ(person.totalYears, 6);
  EXPECT_EQ(cents(person.lumpSumNeeded), 7515.23);
  EXPECT_EQ(cents(person.monthlyDepositNeeded), 83.41);

  ASSERT_EQ(table.rowCount, 17);
  EXPECT_EQ(dollars(table.rows[0].balance), 10800);
  for (int t = 1; t <= 10; ++t) {  // 8 % a year, nothing paid out
    // The rate is applied to the previous row's end balance. Both sides are rounded to cents
    // because the product here is formed in float and may differ from the computation in the last
    // bits.
    EXPECT_EQ(cents(table.rows[t].earnings), cents(table.rows[t - 1].endBalance * 0.08f)) << t;
    EXPECT_EQ(table.rows[t].disbursement, 0) << t;
  }
  EXPECT_EQ(dollars(table.rows[10].endBalance), 23316);
  const double paid[] = {1710, 1796, 7543, 7920, 19033, 20556};
  for (int t = 11; t <= 16; ++t) EXPECT_EQ(dollars(table.rows[t].disbursement), paid[t - 11]) << t;
  // Row 15 closes below zero, so row 16 starts in the red: it earns nothing and only its bill of
  // 20,556 is added to the shortfall.
  EXPECT_EQ(cents(table.rows[15].endBalance), -6713.74);
  EXPECT_EQ(cents(table.rows[16].endBalance), -27269.39);
  EXPECT_EQ(dollars(table.fundBalance), -27269);
  EXPECT_EQ(table.rows[16].earnings, 0);  // a fund in the red earns nothing
}

// The samples carry result figures of their own, rounded for display. Recomputing them must
// reproduce those figures at that rounding: whole dollars for costs and lump sum, cents for the
// monthly deposit.
TEST(ComputePersonTest, DemonstrationPersonsKeepTheirFiguresToTheShownPrecision) {
  for (int n : {1, 2}) {
    const PersonPlan sample = demonstrationPerson(n);
    // Only the person is kept; sample still holds the figures from before the computation to
    // compare with.
    const PersonPlan person = computed(sample).person;
    SCOPED_TRACE(sample.name);
    for (int c = 1; c <= sample.collegeCount; ++c)
      EXPECT_EQ(dollars(person.college(c).adjustedCost), sample.college(c).adjustedCost);
    EXPECT_EQ(dollars(person.adjustedTotalCost), sample.adjustedTotalCost);
    EXPECT_EQ(person.totalYears, sample.totalYears);
    EXPECT_EQ(dollars(person.lumpSumNeeded), sample.lumpSumNeeded);
    EXPECT_EQ(cents(person.monthlyDepositNeeded), cents(sample.monthlyDepositNeeded));
    EXPECT_EQ(person.growthRate, sample.growthRate);
  }
}

// With 20,000 in the fund the discounted bills of 10,275 are more than covered, so the lump sum
// needed is cut off at zero instead of going negative. The monthly figure has no such floor and
// comes out slightly below zero.
TEST(ComputePersonTest, FullyFundedPlanNeedsNothingAndShowsASmallNegativeDeposit) {
  PersonPlan plan = john();
  plan.currentFund = 20000;
  const auto [person, table] = computed(plan);
  for (int t = 0; t < 10; ++t) EXPECT_GE(table.rows[t].endBalance, 0) << t;
  EXPECT_EQ(person.lumpSumNeeded, 0);
  // With nothing lacking, the first estimate m1 is 0 and the second is (0 - 1) / a. Their average
  // with weights 1 and 3 is -0.75 / a, here -0.75 / 97.53 = -0.0077, which shows as -0.01.
  EXPECT_NEAR(person.monthlyDepositNeeded, -0.75 / annuityFactor(10, 6), 1e-6);
  EXPECT_EQ(cents(person.monthlyDepositNeeded), -0.01);
}

// Deposits run from row 0 up to the row before college starts. They grow in an account of their
// own during that time, and the whole account joins the fund when the first bill is due in row 11.
TEST(ComputePersonTest, MonthlyContributionsFromNow) {
  PersonPlan plan = mary();
  plan.monthlyAmount = 50;
  const auto [person, table] = computed(plan);
  for (int t = 0; t <= 10; ++t) EXPECT_EQ(table.rows[t].additions, 600) << t;
  for (int t = 11; t <= 16; ++t) EXPECT_EQ(table.rows[t].additions, 0) << t;
  // Twelve deposits of 50 at the start of each month grow to 625.69 within the year at the monthly
  // rate equivalent to 8 percent. The 600 counts as additions and the remaining 25.69 as earnings,
  // next to the 800 on the fund.
  EXPECT_EQ(cents(table.rows[0].earnings), 800 + 25.69);
  EXPECT_EQ(cents(table.rows[0].balance), 10800 + 625.69);
  // Row 11 starts from the fund plus the whole monthly account.
  EXPECT_EQ(cents(table.rows[11].earnings), cents(table.rows[10].endBalance * 0.08f));
  // Planned deposits already cover part of the bills, so the lump sum still needed falls below the
  // 7,515 of the plan without them.
  EXPECT_LT(person.lumpSumNeeded, 7515);
}

TEST(ComputePersonTest, MonthlyContributionsFromYearThree) {
  // The same plan without deposits is the baseline: subtracting its rows isolates what the monthly
  // account contributes.
  const YearTable without = computed(mary()).table;
  PersonPlan plan = mary();
  plan.monthlyAmount = 50;
  plan.monthlyStartYear = 3;
  const YearTable table = computed(plan).table;
  for (int t = 0; t <= 2; ++t) EXPECT_EQ(table.rows[t].additions, 0) << t;
  EXPECT_EQ(table.rows[3].additions, 600);
  // The fund proper runs as without contributions until college starts.
  EXPECT_EQ(cents(table.rows[3].earnings - without.rows[3].earnings), 25.69);  // no earlier account
  EXPECT_EQ(cents(table.rows[3].balance - without.rows[3].balance), 625.69);
  // From year 4 the carried account earns interest month by month at K/1200.
  const double carried = 625.69 * (std::pow(1 + 0.08 / 12, 12) - 1);
  EXPECT_NEAR(table.rows[4].earnings - without.rows[4].earnings, 25.69 + carried, 0.01);
  // Two years of deposits with their in-year interest, 2 * 625.69, plus the 51.93 earned on the
  // first of them.
  EXPECT_NEAR(table.rows[4].balance - without.rows[4].balance, 2 * 625.69 + carried, 0.01);
}

// A lump sum is added at the start of its row and earns the full year there: 10,000 + 2,000 at 8
// percent gives 960 in row 0. Put into year 4, it leaves the additions of the other rows at zero.
TEST(ComputePersonTest, LumpSumNowOrLater) {
  PersonPlan plan = mary();
  plan.lumpSumAmount = 2000;
  const YearTable now = computed(plan).table;
  EXPECT_EQ(now.rows[0].additions, 2000);
  EXPECT_EQ(now.rows[0].earnings, 960);  // 8 % of 12,000
  EXPECT_EQ(now.rows[0].balance, 12960);

  plan.lumpSumYear = 4;
  const YearTable later = computed(plan).table;
  for (int t = 0; t < 17; ++t) EXPECT_EQ(later.rows[t].additions, t == 4 ? 2000 : 0) << t;
  // The lump sum joins the previous end balance before the rate is applied. The comparison allows
  // a few units in the last place because this side is computed in float throughout.
  EXPECT_FLOAT_EQ(later.rows[4].earnings, (later.rows[3].endBalance + 2000) * 0.08f);
}

// Whether a row earns is decided by the fund before the lump sum goes in. Here -806.88 + 1,000 =
// 193.12 is positive, yet the row still earns nothing.
TEST(ComputePersonTest, NegativeFundEarnsNothingEvenWithALumpSum) {
  PersonPlan plan = john();
  plan.lumpSumAmount = 1000;
  plan.lumpSumYear = 8;  // the fund is at -806.88 when row 8 begins
  const YearTable table = computed(plan).table;
  EXPECT_EQ(table.rows[8].additions, 1000);
  EXPECT_EQ(table.rows[8].earnings, 0);
  EXPECT_EQ(cents(table.rows[8].balance), 193.12);
}

// At age 18 the first college year is row 0, so the first bill is paid at its typed price and the
// second is inflated once, 4000 * 1.05 = 4,200. The fund still grows before the first bill: 5,000
// becomes 5,500.
TEST(ComputePersonTest, CollegeStartingNow) {
  PersonPlan plan = john();
  plan.currentAge = 18;
  const auto [person, table] = computed(plan);
  ASSERT_EQ(table.rowCount, 4);
  EXPECT_EQ(table.rows[0].disbursement, 4000);  // uninflated
  EXPECT_EQ(table.rows[1].disbursement, 4200);
  EXPECT_EQ(table.rows[0].balance, 5500);
  // The deposit is spread over one year and FV is the lump sum itself.
  const double a = annuityFactor(10, 1);
  // First estimate of the deposit: the target divided by the annuity factor of one year.
  const double m1 = person.lumpSumNeeded / a;
  // Second estimate: the target is first lowered by m1 grown for the one year at 10 percent, plus
  // 1. For a lump sum of 8,583, a = 12.64 gives m1 = 679 and m2 = (8,583 - 748) / 12.64 = 620.
  const double m2 = (person.lumpSumNeeded - (1.1 * m1 + 1)) / a;
  EXPECT_GT(person.lumpSumNeeded, 0);
  // The result weighs the estimates 1 to 3; with 679 and 620 that is about 635. The tolerance of
  // half a cent absorbs the difference between the float figures and this double arithmetic.
  EXPECT_NEAR(person.monthlyDepositNeeded, (m1 + 3 * m2) / 4, 0.005);
}

// Even with college in row 0 there is one year of deposits, 12 * 100 = 1,200, and none after it.
// The account is merged in that same row, so row 1 earns the plain yearly rate on a single end
// balance.
TEST(ComputePersonTest, MonthlyAccountGoesIntoTheFundWhenCollegeStartsNow) {
  PersonPlan plan = john();
  plan.currentAge = 18;
  plan.monthlyAmount = 100;
  const YearTable table = computed(plan).table;
  EXPECT_EQ(table.rows[0].additions, 1200);
  // More than the sum, because the deposits also earn interest within the year.
  EXPECT_GT(table.rows[0].balance, 5500 + 1200);
  for (int t = 1; t < 4; ++t) EXPECT_EQ(table.rows[t].additions, 0) << t;
  EXPECT_FLOAT_EQ(table.rows[1].earnings, table.rows[0].endBalance * 0.1f);
  EXPECT_EQ(table.fundBalance, table.rows[3].endBalance);
}

// The note is set when the closing balance is at least 1 and less than 5 in absolute value. Both
// edges are covered with both signs: 1 and -1 carry it, while 5, -5, -0.99 and 0.4 do not.
TEST(ComputePersonTest, SmallBalanceNoteBand) {
  // A one-year plan starting now with nothing put aside ends at minus its cost.
  struct Case {
    float endBalance;
    bool note;
  };
  for (const Case& c : {Case{4.5f, true}, Case{-2, true}, Case{1, true}, Case{-1, true}, Case{0.4f, false},
                        Case{-0.99f, false}, Case{5, false}, Case{-5, false}, Case{0, false}}) {
    PersonPlan plan;
    plan.currentAge = 18;
    plan.collegeCount = 1;
    // The cost is the negated target balance, so a cost of -4.5 leaves the fund at +4.5. With no
    // inflation and no fund to grow, the end balance is exact and can be compared without
    // rounding.
    plan.college(1) = {"", 18, -c.endBalance, 1, 0, 0};
    plan.growthRate = 10;
    const YearTable table = computed(plan).table;
    ASSERT_EQ(table.rowCount, 1);
    EXPECT_EQ(table.rows[0].endBalance, c.endBalance);
    EXPECT_EQ(table.smallBalanceNote, c.note) << c.endBalance;
  }
}

// A rate of zero is replaced by 1 percent, and the replacement is written back into the plan, so a
// caller sees growthRate change. Row 0 then earns 1 percent of 10,000.
TEST(ComputePersonTest, ZeroGrowthRateBecomesOne) {
  PersonPlan plan = mary();
  plan.growthRate = 0;
  const auto [person, table] = computed(plan);
  EXPECT_EQ(person.growthRate, 1);
  EXPECT_EQ(table.rows[0].earnings, 100);
}

// A plan without colleges still computes, to a table of one row of zeros. The computation is
// called directly because the table has to hold old contents beforehand, which the computed helper
// does not allow.
TEST(ComputePersonTest, ClearedPersonIsRowZeroAlone) {
  PersonPlan plan;
  plan.growthRate = 10;
  YearTable table;
  table.rowCount = 17;
  table.rows[5].balance = 99;  // from an earlier computation: must not survive
  ASSERT_EQ(computePerson(plan, table), ComputeResult::Computed);
  EXPECT_EQ(table.rowCount, 1);
  const YearRow& row = table.rows[0];
  for (float amount : {row.additions, row.earnings, row.balance, row.disbursement, row.endBalance})
    EXPECT_EQ(amount, 0);
  EXPECT_EQ(table.rows[5].balance, 0);
  EXPECT_EQ(table.fundBalance, 0);
  EXPECT_EQ(plan.adjustedTotalCost, 0);
  EXPECT_EQ(plan.lumpSumNeeded, 0);
  // No sum is lacking, so the deposit is again -0.75 / a, but with the annuity of a single year:
  // -0.75 / 12.64 = -0.059, which shows as -0.06.
  EXPECT_NEAR(plan.monthlyDepositNeeded, -0.75 / annuityFactor(10, 1), 1e-6);
  EXPECT_EQ(cents(plan.monthlyDepositNeeded), -0.06);
}

// College positions are start age minus current age, 28 - 1 = 27, and the four years take rows 27
// to 30. That fills the table to its limit of 31 rows; one more is refused as TooManyRows.
TEST(ComputePersonTest, ThirtyOneRowsIsTheLongestPlan) {
  PersonPlan plan = john();
  plan.currentAge = 1;
  plan.college(1).startAge = 28;
  const YearTable table = computed(plan).table;  // rows 0 to 30
  EXPECT_EQ(table.rowCount, 31);
  EXPECT_GT(table.rows[30].disbursement, 0);
}

// A college year at a half-year position rounds up, so that the years of a
// college fall on successive rows and every one of them is paid.
TEST(ComputePersonTest, HalfYearAgesPayEveryCollegeYearOnARowOfItsOwn) {
  struct Case {
    const char* what;
    PersonPlan plan;
    int firstRow;
    int rowCount;
  };
  // Rounding halves to even would send 6.5, 7.5, 8.5 and 9.5 to rows 6, 8, 8 and 10, doubling one
  // bill and leaving gaps. Rounding up gives 7, 8, 9 and 10, and so 11 rows.
  PersonPlan john115 = john();
  john115.currentAge = 11.5f;  // s1 = 6.5: college years at 6.5, 7.5, 8.5, 9.5
  PersonPlan mary75 = mary();
  mary75.currentAge = 7.5f;  // college years at 10.5 to 15.5
  PersonPlan john125 = john();
  john125.currentAge = 12.5f;
  // Positions that are no exact half go to the next whole row as well: 5.75 to row 6 and 8.75 to
  // row 9, so the table has 10 rows.
  john125.college(1).startAge = 18.25f;  // 5.75, 6.75, 7.75, 8.75
  for (const Case& c : {Case{"John at 11.5", john115, 7, 11}, Case{"Mary at 7.5", mary75, 11, 17},
                        Case{"John at 12.5 to 18.25", john125, 6, 10}}) {
    SCOPED_TRACE(c.what);
    const auto [person, table] = computed(c.plan);
    EXPECT_EQ(table.rowCount, c.rowCount);
    // The bills in the rows are summed to show that no college year is lost or overwritten by
    // another: the total must match the adjusted cost, and the count of paying rows must match the
    // years.
    double paid = 0;
    int collegeRows = 0;
    for (int t = 0; t < table.rowCount; ++t) {
      const bool college = t >= c.firstRow;
      EXPECT_EQ(table.rows[t].disbursement > 0, college) << t;
      paid += table.rows[t].disbursement;
      collegeRows += college;
    }
    EXPECT_EQ(collegeRows, person.totalYears);
    EXPECT_NEAR(paid, person.adjustedTotalCost, 0.01);
    // The window of the lump sum is the college years.
    PersonPlan first = c.plan;
    first.monthlyAmount = 50;
    const YearTable withDeposits = computed(first).table;
    // Deposits end exactly one row before the first bill, so the rounded-up row, not the
    // fractional position, marks the start of college for them too.
    EXPECT_GT(withDeposits.rows[c.firstRow - 1].additions, 0);
    EXPECT_EQ(withDeposits.rows[c.firstRow].additions, 0);
  }
  // The inflation of each year uses the position itself.
  const auto [person, table] = computed(john115);
  // The price follows the fractional position and not the row it is paid in: row 7 pays 4000 *
  // 1.05^6.5, about 5,493, where a whole position of 7 would cost 5,628.
  const auto cost = [](double position) { return static_cast<float>(4000 * std::pow(1.05, position)); };
  EXPECT_FLOAT_EQ(table.rows[7].disbursement, cost(6.5));
  EXPECT_FLOAT_EQ(table.rows[8].disbursement, cost(7.5));
  EXPECT_FLOAT_EQ(table.rows[9].disbursement, cost(8.5));
  EXPECT_FLOAT_EQ(table.rows[10].disbursement, cost(9.5));
}

// A fractional lump-sum year G selects the nearest whole row, an exact half to
// the even one; the monthly start year I is compared with each row as typed.
TEST(ComputePersonTest, FractionalYearsOfTheDeposits) {
  // One typed year is used for both kinds of deposit to show that they differ: 2.5 puts the lump
  // sum in row 2, but the first row not below 2.5 is row 3. A lumpRow of -1 means that the lump
  // sum falls in no row.
  struct Case {
    float year;
    int lumpRow;
    int firstMonthlyRow;
  };
  for (const Case& c : {Case{0.4f, 0, 1}, Case{0.5f, 0, 1}, Case{0.6f, 1, 1}, Case{2.5f, 2, 3}, Case{3.5f, 4, 4},
                        Case{9.4f, 9, 10}, Case{-2, -1, 0}}) {
    SCOPED_TRACE(c.year);
    PersonPlan lump = john();
    lump.lumpSumAmount = 2000;
    lump.lumpSumYear = c.year;
    const YearTable withLump = computed(lump).table;
    PersonPlan monthly = john();
    monthly.monthlyAmount = 50;
    monthly.monthlyStartYear = c.year;
    const YearTable withMonthly = computed(monthly).table;
    for (int t = 0; t < 10; ++t) {
      EXPECT_EQ(withLump.rows[t].additions, t == c.lumpRow ? 2000 : 0) << t;
      // Deposits also stop at row 6, where John's college starts, so a start of 9.4 yields none at
      // all.
      EXPECT_EQ(withMonthly.rows[t].additions, t >= c.firstMonthlyRow && t < 6 ? 600 : 0) << t;
    }
  }
}

// A refusal must leave both the plan and the table as they were, including the replacement of a
// zero growth rate by 1, since callers may go on showing the old figures.
TEST(ComputePersonTest, RefusedPlansChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void(PersonPlan&)> change;
    ComputeResult result;
  };
  // Each case changes John's plan in one respect. For the first, 40 - 12 = 28 puts the four years
  // in rows 28 to 31, one row too many. A growth of -150 makes the monthly rate the root of a
  // negative number, and the amounts near 3e38 overflow float once they are grown, inflated or
  // multiplied by twelve.
  const std::vector<Case> cases = {
      {"32 rows", [](PersonPlan& p) { p.college(1).startAge = 40; }, ComputeResult::TooManyRows},
      {"a billion years", [](PersonPlan& p) { p.college(1).years = 1e9f; }, ComputeResult::TooManyRows},
      {"college far away", [](PersonPlan& p) { p.college(1).startAge = 3e38f; }, ComputeResult::TooManyRows},
      {"start before age", [](PersonPlan& p) { p.currentAge = 19; }, ComputeResult::StartsBeforeCurrentAge},
      {"negative years", [](PersonPlan& p) { p.college(1).years = -10; }, ComputeResult::NoRows},
      {"no years from now", [](PersonPlan& p) { p.currentAge = 18, p.college(1).years = 0; }, ComputeResult::NoRows},
      {"count 4", [](PersonPlan& p) { p.collegeCount = 4; }, ComputeResult::BadCollegeCount},
      {"count -1", [](PersonPlan& p) { p.collegeCount = -1; }, ComputeResult::BadCollegeCount},
      {"count 1.5", [](PersonPlan& p) { p.collegeCount = 1.5f; }, ComputeResult::BadCollegeCount},
      {"count NaN", [=](PersonPlan& p) { p.collegeCount = nan; }, ComputeResult::BadCollegeCount},
      {"age NaN", [=](PersonPlan& p) { p.currentAge = nan; }, ComputeResult::NotANumber},
      {"cost NaN", [=](PersonPlan& p) { p.college(1).yearlyCost = nan; }, ComputeResult::NotANumber},
      {"growth infinite", [=](PersonPlan& p) { p.growthRate = inf; }, ComputeResult::NotANumber},
      {"lump year -inf", [=](PersonPlan& p) { p.lumpSumYear = -inf; }, ComputeResult::NotANumber},
      {"growth -100", [](PersonPlan& p) { p.growthRate = -100; }, ComputeResult::ResultNotFinite},
      {"growth -150", [](PersonPlan& p) { p.growthRate = -150; }, ComputeResult::ResultNotFinite},
      {"huge cost", [](PersonPlan& p) { p.college(1).yearlyCost = 3e38f; }, ComputeResult::ResultNotFinite},
      {"huge fund", [](PersonPlan& p) { p.currentFund = 3.4e38f; }, ComputeResult::ResultNotFinite},
      {"huge monthly", [](PersonPlan& p) { p.monthlyAmount = 3e38f; }, ComputeResult::ResultNotFinite},
      {"inflation below -100 at half ages",
       [](PersonPlan& p) { p.college(1).inflationRate = -150, p.currentAge = 12.5f; }, ComputeResult::ResultNotFinite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PersonPlan person = john();
    // Set before the case's own change, so the cases that test the growth rate override it.
    person.growthRate = 0;  // step 1 would make this 1
    c.change(person);
    const float growthRate = person.growthRate;
    // The values 11 to 14 and the 5 rows are markers that a computation would not produce here, so
    // a partial write shows up.
    person.lumpSumNeeded = 11;
    person.monthlyDepositNeeded = 12;
    person.college(1).adjustedCost = 13;
    YearTable table;
    table.rowCount = 5;
    table.rows[0].balance = 14;
    EXPECT_EQ(computePerson(person, table), c.result);
    // NaN compares unequal to itself, so an unchanged NaN has to be recognised separately.
    EXPECT_TRUE(person.growthRate == growthRate || (std::isnan(growthRate) && std::isnan(person.growthRate)));
    EXPECT_EQ(person.lumpSumNeeded, 11);
    EXPECT_EQ(person.monthlyDepositNeeded, 12);
    EXPECT_EQ(person.college(1).adjustedCost, 13);
    EXPECT_EQ(table.rowCount, 5);
    EXPECT_EQ(table.rows[0].balance, 14);
    EXPECT_STRNE(refusalText(c.result), "");
    EXPECT_LT(std::string(refusalText(c.result)).size(), 60u);
  }
}

// The last college sets the length of the table, and the earlier ones must fit inside it. Mary's
// plan has 17 rows, so a first college of 40 years from row 11 cannot fit, and a start at age 5
// lies before row 0.
TEST(ComputePersonTest, CollegeYearsOutsideThePlanAreRefused) {
  struct Case {
    const char* what;
    std::function<void(PersonPlan&)> change;
  };
  const std::vector<Case> cases = {
      {"college 2 before the current age", [](PersonPlan& p) { p.college(2).startAge = 5; }},
      {"college 1 runs past the last college", [](PersonPlan& p) { p.college(1).years = 40; }},
      {"college 1 of a billion years", [](PersonPlan& p) { p.college(1).years = 1e9f; }},
      {"college 1 of no years starts after the plan",
       [](PersonPlan& p) { p.college(1).startAge = 30, p.college(1).years = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PersonPlan person = mary();
    c.change(person);
    YearTable table;
    EXPECT_EQ(computePerson(person, table), ComputeResult::CollegeOutsideTable);
    // The sample's own rounded figure is still there; a computation would have replaced it with
    // 7,515.23.
    EXPECT_EQ(person.lumpSumNeeded, 7515);
    EXPECT_EQ(table.rowCount, 0);
  }
}

// Any value in any item either computes within the table or is refused.
TEST(ComputePersonTest, NoValueInAnyItemBreaksTheComputation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, -3e38f, -1e9f, -100, -1, -0.5f, 0, 1e-30f, 0.5f, 2.5f, 24, 1e9f, 3e38f};
  // Each accessor returns a reference into the plan it is given, so that assigning through it
  // changes the item in place.
  std::vector<std::function<float&(PersonPlan&)>> items = {
      [](PersonPlan& p) -> float& { return p.currentAge; },
      [](PersonPlan& p) -> float& { return p.collegeCount; },
      [](PersonPlan& p) -> float& { return p.lumpSumAmount; },
      [](PersonPlan& p) -> float& { return p.lumpSumYear; },
      [](PersonPlan& p) -> float& { return p.monthlyAmount; },
      [](PersonPlan& p) -> float& { return p.monthlyStartYear; },
      [](PersonPlan& p) -> float& { return p.currentFund; },
      [](PersonPlan& p) -> float& { return p.growthRate; },
  };
  for (int c = 1; c <= 3; ++c) {
    // The college number is captured by value, because the lambda is stored and called after the
    // loop variable is gone.
    items.push_back([c](PersonPlan& p) -> float& { return p.college(c).startAge; });
    items.push_back([c](PersonPlan& p) -> float& { return p.college(c).yearlyCost; });
    items.push_back([c](PersonPlan& p) -> float& { return p.college(c).years; });
    items.push_back([c](PersonPlan& p) -> float& { return p.college(c).inflationRate; });
  }
  for (size_t item = 0; item < items.size(); ++item) {
    for (float value : values) {
      PersonPlan person = mary();
      // Both kinds of deposit are switched on beforehand, so that an extreme start year or
      // lump-sum year acts on real amounts.
      person.monthlyAmount = 50;
      person.lumpSumAmount = 1000;
      person.lumpSumYear = 3;
      items[item](person) = value;
      YearTable table;
      const ComputeResult result = computePerson(person, table);
      if (result == ComputeResult::Computed) {
        EXPECT_GE(table.rowCount, 1) << item << " " << value;
        EXPECT_LE(table.rowCount, 31) << item << " " << value;
        EXPECT_TRUE(std::isfinite(person.lumpSumNeeded) && std::isfinite(person.monthlyDepositNeeded));
      } else {
        EXPECT_EQ(table.rowCount, 0) << item << " " << value;
      }
    }
  }
}

// Random plans, plausible and hostile: each is refused with nothing changed,
// or computed to finite figures in a table of 1 to 31 rows that no earlier
// computation leaks into.
TEST(ComputePersonTest, RandomPlansAreComputedWithinTheTableOrRefused) {
  RandomPlans random(20261220);
  // Each plan is computed into a copy of the last successful table, so a stale row or a missed
  // reset becomes visible.
  YearTable earlier;  // the table of the plan before, as a screen would hold it
  int computedCount = 0;
  for (int i = 0; i < 20000; ++i) {
    const PersonPlan plan = random.person(i % 2 == 0 ? 0 : 12);
    PersonPlan person = plan;
    YearTable table = earlier;
    const ComputeResult result = computePerson(person, table);
    if (result != ComputeResult::Computed) {
      // Assertions are used because one bad plan is enough; the plan number in the message
      // identifies it within the fixed sequence.
      ASSERT_TRUE(samePerson(person, plan)) << "plan " << i << " changed though refused";
      ASSERT_TRUE(sameTable(table, earlier)) << "plan " << i << " changed the table though refused";
      continue;
    }
    ++computedCount;
    SCOPED_TRACE("plan " + std::to_string(i));
    const int rows = static_cast<int>(table.rowCount);
    // The row count is turned into an int for indexing, and comparing it back establishes that it
    // was a whole number.
    ASSERT_EQ(table.rowCount, rows);
    ASSERT_GE(rows, 1);
    ASSERT_LE(rows, kMaxYearRows);
    EXPECT_EQ(table.begin, plan.currentFund);
    for (int t = 0; t < kMaxYearRows; ++t) {
      const YearRow& row = table.rows[t];
      // Rows past the end must be cleared, because the table started with the rows of an earlier
      // and perhaps longer plan.
      if (t >= rows) {
        ASSERT_TRUE(row.year == 0 && row.additions == 0 && row.earnings == 0 && row.balance == 0 &&
                    row.disbursement == 0 && row.endBalance == 0)
            << "row " << t << " beyond the plan";
        continue;
      }
      ASSERT_EQ(row.year, t);
      for (float amount : {row.additions, row.earnings, row.balance, row.disbursement, row.endBalance})
        ASSERT_TRUE(std::isfinite(amount)) << "row " << t;
      // The subtraction is done in double and rounded to float once; the comparison is exact, so
      // rounding at another point would fail here.
      EXPECT_EQ(row.endBalance, static_cast<float>(double(row.balance) - row.disbursement)) << "row " << t;
    }
    ASSERT_TRUE(std::isfinite(table.fundBalance));
    const float closing = table.rows[rows - 1].endBalance;
    // The band is tested on the unrounded closing balance, with 1 included and 5 excluded.
    EXPECT_EQ(table.smallBalanceNote, std::fabs(closing) < 5 && std::fabs(closing) >= 1);
    for (float figure :
         {person.adjustedTotalCost, person.totalYears, person.lumpSumNeeded, person.monthlyDepositNeeded,
          person.college(1).adjustedCost, person.college(2).adjustedCost, person.college(3).adjustedCost})
      ASSERT_TRUE(std::isfinite(figure));
    // Zero is the only rate that is replaced; any other rate stays as given.
    EXPECT_EQ(person.growthRate, plan.growthRate == 0 ? 1 : plan.growthRate);
    // The floor at zero is claimed only for positive growth, and it leaves room for half a cent of
    // rounding.
    if (person.growthRate > 0) {
      EXPECT_GE(person.lumpSumNeeded, -0.005f);
    }

    // The same plan from a cleared table gives the same figures.
    PersonPlan again = plan;
    YearTable fresh;
    ASSERT_EQ(computePerson(again, fresh), ComputeResult::Computed);
    ASSERT_TRUE(samePerson(again, person));
    ASSERT_TRUE(sameTable(fresh, table));
    earlier = table;
  }
  // Both ways are well exercised.
  EXPECT_GT(computedCount, 5000);
  EXPECT_LT(computedCount, 19000);
}

}  // namespace
}  // namespace morva

namespace morva {
namespace {

// The longest plan (31 rows, three colleges, a lump sum in year 3, monthly
// deposits from now) with college 1 at C = 1880.427 and E = 7.75: its first
// adjusted-cost sum is a double exactly halfway between two singles, so a
// multiply and add fused into one (as -march=native would without
// -ffp-contract=off) rounds it the other way. Every float is written out.
TEST(ComputePersonTest, LongestPlanGivesTheseExactFloats) {
  PersonPlan plan = longestPlan();
  plan.college(1).yearlyCost = 1880.427f;
  plan.college(1).inflationRate = 7.75f;
  struct Row {
    float additions, earnings, balance, disbursement, endBalance;
  };
  // Bills fall in rows 17 to 24 and again in 27 to 30, twelve years in all; rows 25 and 26 pay
  // nothing and only grow. The fund goes below zero in row 27, and earnings are zero from the next
  // row on.
  const Row expected[31] = {
      {0x1.2cp+10, 0x1.8b0798p+8, 0x1.9c307ap+12, 0x0p+0, 0x1.9c307ap+12},
      {0x1.2cp+10, 0x1.fd887p+8, 0x1.03848p+13, 0x0p+0, 0x1.03848p+13},
      {0x1.2cp+10, 0x1.3c20f8p+9, 0x1.3cc69p+13, 0x0p+0, 0x1.3cc69p+13},
      {0x1.9p+11, 0x1.c3e5ap+9, 0x1.bd04e8p+13, 0x0p+0, 0x1.bd04e8p+13},
      {0x1.2cp+10, 0x1.07a4cap+10, 0x1.01bccp+14, 0x0p+0, 0x1.01bccp+14},
      {0x1.2cp+10, 0x1.300a88p+10, 0x1.277d68p+14, 0x0p+0, 0x1.277d68p+14},
      {0x1.2cp+10, 0x1.5b55ap+10, 0x1.4ff2c2p+14, 0x0p+0, 0x1.4ff2c2p+14},
      {0x1.2cp+10, 0x1.89bb4p+10, 0x1.7b4e76p+14, 0x0p+0, 0x1.7b4e76p+14},
      {0x1.2cp+10, 0x1.bb745ap+10, 0x1.a9c5bcp+14, 0x0p+0, 0x1.a9c5bcp+14},
      {0x1.2cp+10, 0x1.f0bep+10, 0x1.db919cp+14, 0x0p+0, 0x1.db919cp+14},
      {0x1.2cp+10, 0x1.14eccep+11, 0x1.08779cp+15, 0x0p+0, 0x1.08779cp+15},
      {0x1.2cp+10, 0x1.3386aap+11, 0x1.251006p+15, 0x0p+0, 0x1.251006p+15},
      {0x1.2cp+10, 0x1.545224p+11, 0x1.43b528p+15, 0x0p+0, 0x1.43b528p+15},
      {0x1.2cp+10, 0x1.777786p+11, 0x1.648cap+15, 0x0p+0, 0x1.648cap+15},
      {0x1.2cp+10, 0x1.9d21f4p+11, 0x1.87becp+15, 0x0p+0, 0x1.87becp+15},
      {0x1.2cp+10, 0x1.c57fb4p+11, 0x1.ad76bcp+15, 0x0p+0, 0x1.ad76bcp+15},
      {0x1.2cp+10, 0x1.f0c25ap+11, 0x1.d5e2ep+15, 0x0p+0, 0x1.d5e2ep+15},
      {0x0p+0, 0x1.0722e4p+12, 0x1.f6c73cp+15, 0x1.a20d4cp+12, 0x1.c28592p+15},
      {0x0p+0, 0x1.f8959ap+11, 0x1.e20eecp+15, 0x1.c27372p+12, 0x1.a9c07ep+15},
      {0x0p+0, 0x1.dcd798p+11, 0x1.c78df8p+15, 0x1.e55c64p+12, 0x1.8ae26cp+15},
      {0x0p+0, 0x1.ba4546p+11, 0x1.a686cp+15, 0x1.057cfap+13, 0x1.652782p+15},
      {0x0p+0, 0x1.90034ap+11, 0x1.7e27b6p+15, 0x1.5c3ecep+13, 0x1.271802p+15},
      {0x0p+0, 0x1.4a814ap+11, 0x1.3bc016p+15, 0x1.6da858p+13, 0x1.c0acp+14},
      {0x0p+0, 0x1.f68334p+10, 0x1.e01434p+14, 0x1.7ff0c2p+13, 0x1.201bd4p+14},
      {0x0p+0, 0x1.42ae88p+10, 0x1.3446bcp+14, 0x1.932332p+13, 0x1.aad48cp+12},
      {0x0p+0, 0x1.de0cc6p+8, 0x1.c8b558p+12, 0x0p+0, 0x1.c8b558p+12},
      {0x0p+0, 0x1.ff836cp+8, 0x1.e8ad8ep+12, 0x0p+0, 0x1.e8ad8ep+12},
      {0x0p+0, 0x1.11a8dep+9, 0x1.057154p+13, 0x1.7670bcp+15, -0x1.351468p+15},
      {0x0p+0, 0x0p+0, -0x1.351468p+15, 0x1.946546p+15, -0x1.64bcd8p+16},
      {0x0p+0, 0x0p+0, -0x1.64bcd8p+16, 0x1.b4bf4cp+15, -0x1.1f8e4p+17},
      {0x0p+0, 0x0p+0, -0x1.1f8e4p+17, 0x1.d7afe2p+15, -0x1.957a38p+17},
  };
  const auto [person, table] = computed(plan);
  ASSERT_EQ(table.rowCount, 31);
  for (int t = 0; t < 31; ++t) {
    SCOPED_TRACE("row " + std::to_string(t));
    const YearRow& row = table.rows[t];
    EXPECT_TRUE(sameBits(row.additions, expected[t].additions)) << row.additions;
    EXPECT_TRUE(sameBits(row.earnings, expected[t].earnings)) << row.earnings;
    EXPECT_TRUE(sameBits(row.balance, expected[t].balance)) << row.balance;
    EXPECT_TRUE(sameBits(row.disbursement, expected[t].disbursement)) << row.disbursement;
    EXPECT_TRUE(sameBits(row.endBalance, expected[t].endBalance)) << row.endBalance;
  }
  // The two values are neighbouring floats: a float fills only 23 of the 24 bits that six
  // hexadecimal digits hold, so one step is 2 in the last digit.
  EXPECT_TRUE(sameBits(person.college(1).adjustedCost, 0x1.d535c6p+14f));  // fused: 0x1.d535c4p+14
  EXPECT_TRUE(sameBits(person.college(2).adjustedCost, 0x1.773ec6p+15f));
  EXPECT_TRUE(sameBits(person.college(3).adjustedCost, 0x1.a5d14cp+17f));
  EXPECT_TRUE(sameBits(person.adjustedTotalCost, 0x1.1f23dcp+18f));
  EXPECT_EQ(person.totalYears, 12);
  EXPECT_TRUE(sameBits(person.lumpSumNeeded, 0x1.b53a2ap+14f));
  EXPECT_TRUE(sameBits(person.monthlyDepositNeeded, 0x1.c99096p+7f));
  EXPECT_TRUE(sameBits(table.fundBalance, -0x1.957a38p+17f));
  EXPECT_FALSE(table.smallBalanceNote);
}

// Running the fund again through the row rules with the plan's own rate and
// nothing extra gives the computation's rows bit for bit; with a monthly
// deposit on top of a plan that saves nothing, the rows of the same plan
// typed with that deposit from now.
TEST(FundRowsTest, RunningTheFundAgainGivesTheComputationsRows) {
  RandomPlans random(20261221);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    // The plan is modified by the computation, so the fund below is derived from a person whose
    // zero growth rate has already become 1.
    PersonPlan person = random.person(i % 3 == 0 ? 12 : 0);
    YearTable table;
    if (computePerson(person, table) != ComputeResult::Computed) continue;
    ++checked;
    FundPlan fund;
    ASSERT_EQ(fundPlanOf(person, fund), ComputeResult::Computed);
    ASSERT_EQ(fund.rowCount, table.rowsInUse());
    std::array<GrowthRate, kMaxYearRows> rates;
    rates.fill(growthRateOf(person.growthRate));
    std::array<YearRow, kMaxYearRows> rows{};
    runFund(fund, rates.data(), 0, rows.data());
    for (int t = 0; t < fund.rowCount; ++t) {
      const YearRow& a = rows[t];
      const YearRow& b = table.rows[t];
      ASSERT_TRUE(sameBits(a.year, b.year) && sameBits(a.additions, b.additions) && sameBits(a.earnings, b.earnings) &&
                  sameBits(a.balance, b.balance) && sameBits(a.disbursement, b.disbursement) &&
                  sameBits(a.endBalance, b.endBalance))
          << "plan " << i << " row " << t;
    }

    // A deposit from now, on a plan with no monthly contributions of its own.
    PersonPlan saving = person;
    // The plan's own contributions are removed first, so that the extra deposit given to runFund
    // is the only one and matches the typed plan.
    saving.monthlyAmount = 0;
    PersonPlan typed = saving;
    typed.monthlyAmount = 123.45f;
    typed.monthlyStartYear = 0;
    YearTable typedTable;
    FundPlan savingFund;
    // Adding the deposit can turn a plan that computed into one that is refused; such a plan has
    // nothing to compare.
    if (computePerson(typed, typedTable) != ComputeResult::Computed ||
        fundPlanOf(saving, savingFund) != ComputeResult::Computed)
      continue;
    // The rates from above still apply, because saving keeps the person's growth rate. The third
    // argument is the monthly deposit made on top of the plan.
    runFund(savingFund, rates.data(), 123.45f, rows.data());
    for (int t = 0; t < savingFund.rowCount; ++t)
      ASSERT_TRUE(sameBits(rows[t].endBalance, typedTable.rows[t].endBalance) &&
                  sameBits(rows[t].earnings, typedTable.rows[t].earnings))
          << "plan " << i << " row " << t << " with the deposit";
  }
  EXPECT_GT(checked, 5000);
}

// A row at another rate moves that row's earnings alone; the rows after it
// follow from its end balance.
TEST(FundRowsTest, EachRowTakesItsOwnRate) {
  PersonPlan person = mary();
  FundPlan fund;
  ASSERT_EQ(fundPlanOf(person, fund), ComputeResult::Computed);
  std::array<GrowthRate, kMaxYearRows> rates;
  rates.fill(growthRateOf(person.growthRate));
  std::array<YearRow, kMaxYearRows> plain{}, bad{};
  runFund(fund, rates.data(), 0, plain.data());
  // Only row 3 differs. It starts from 10,000 * 1.08^3 = 12,597.12 and loses 2,519.42 at -20
  // percent, where the plain run gains 1,007.77.
  rates[3] = growthRateOf(-20);
  runFund(fund, rates.data(), 0, bad.data());
  for (int t = 0; t < 3; ++t) EXPECT_EQ(bad[t].endBalance, plain[t].endBalance) << t;
  EXPECT_LT(bad[3].earnings, 0);
  // Summed in double and rounded to float once, in this order, so that the comparison can be
  // exact.
  EXPECT_EQ(bad[3].balance, static_cast<float>(double(bad[2].endBalance) + bad[3].earnings + bad[3].additions));
  // The gap does not close later: a smaller balance earns less, and the bills are the same in both
  // runs.
  for (int t = 3; t < fund.rowCount; ++t) EXPECT_LT(bad[t].endBalance, plain[t].endBalance) << t;
}

// Where the computation placed the plan's events, as the screens and the
// report read them: John's college starts at 18 (row 6 from 12), Mary's
// lump sum in year 2 and contributions from year 3.
TEST(ComputePersonTest, TheTableSaysWhereThePlanFell) {
  struct Case {
    const char* what;
    float lumpSumAmount, lumpSumYear, monthlyAmount, monthlyStartYear;
    int lumpSumRow, firstMonthlyRow;
  };
  const Case cases[] = {
      {"nothing planned", 0, 0, 0, 0, -1, kMaxYearRows},
      {"lump now, deposits now", 1000, 0, 50, 0, 0, 0},
      {"lump in 2.5 (to even: 2), deposits from 2.5", 1000, 2.5f, 50, 2.5f, 2, 3},
      {"lump in 3.5 (to even: 4), deposits from -1", 1000, 3.5f, 50, -1, 4, 0},
      {"lump after the plan, deposits after college starts", 1000, 40, 50, 7, -1, kMaxYearRows},
  };
  for (const Case& c : cases) {
    PersonPlan person = john();
    person.lumpSumAmount = c.lumpSumAmount;
    person.lumpSumYear = c.lumpSumYear;
    person.monthlyAmount = c.monthlyAmount;
    person.monthlyStartYear = c.monthlyStartYear;
    YearTable table;
    ASSERT_EQ(computePerson(person, table), ComputeResult::Computed) << c.what;
    EXPECT_EQ(table.firstCollegeRow, 6) << c.what;
    EXPECT_EQ(table.collegeStartRows[0], 6) << c.what;
    EXPECT_EQ(table.lumpSumRow, c.lumpSumRow) << c.what;
    EXPECT_EQ(table.firstMonthlyRow, c.firstMonthlyRow) << c.what;
    // A row of -1 must not be used as an index.
    if (c.lumpSumRow >= 0) {
      // At least the lump sum, not exactly, because the same row can hold a year of deposits:
      // 1,000 + 600 in the second case.
      EXPECT_GE(table.rows[c.lumpSumRow].additions, c.lumpSumAmount) << c.what;
    }
  }
}

}  // namespace
}  // namespace morva

namespace morva {
namespace {

// A first row of m months: the fund grows by (1 + K/100)^(m/12) - 1, the m
// deposits of the row compound month by month at the plan's monthly rate,
// the bill stays the row's; the rows after it are whole years. Twelve
// months are the computation's row bit for bit.
TEST(FundRowsTest, AFirstRowOfItsOwnMonths) {
  PersonPlan person = mary();
  person.monthlyAmount = 50;
  person.monthlyStartYear = 0;
  FundPlan fund;
  ASSERT_EQ(fundPlanOf(person, fund), ComputeResult::Computed);
  std::array<GrowthRate, kMaxYearRows> yearRates;
  yearRates.fill(growthRateOf(person.growthRate));
  std::array<YearRow, kMaxYearRows> whole{};
  // Reference run in which the first row is left at the length fundPlanOf gave it.
  runFund(fund, yearRates.data(), 0, whole.data());
  for (int months : {1, 8, 12, 14}) {
    FundPlan retimed = fund;
    retimed.firstRowMonths = months;
    std::array<GrowthRate, kMaxYearRows> rates;
    // The rates are derived after firstRowMonths is set, because the first row's rate depends on
    // its length. At 8 percent, 8 months give 5.26 percent and 14 months 9.39 percent.
    planRatesOf(retimed, rates.data());
    std::array<YearRow, kMaxYearRows> rows{};
    runFund(retimed, rates.data(), 0, rows.data());
    const double k = person.growthRate / 100.0;
    const double rm = std::pow(1 + k, 1.0 / 12) - 1;
    const double fundGrowth = double(fund.currentFund) * (std::pow(1 + k, months / 12.0) - 1);
    // The same annuity as in annuityFactor, counted in months instead of years and with rm kept in
    // double; the tolerance of a cent covers the difference.
    const double deposits = 50.0 * (std::pow(1 + rm, months) - 1) * (1 + rm) / rm;
    EXPECT_NEAR(rows[0].additions, 50.0 * months, 1e-3) << months;
    EXPECT_NEAR(rows[0].earnings, fundGrowth + deposits - 50.0 * months, 0.01) << months;
    EXPECT_NEAR(rows[0].balance, fund.currentFund + fundGrowth + deposits, 0.01) << months;
    EXPECT_EQ(rows[0].disbursement, whole[0].disbursement) << months;
    if (months == 12) {
      for (int t = 0; t < fund.rowCount; ++t) EXPECT_TRUE(sameBits(rows[t].endBalance, whole[t].endBalance)) << t;
    }
    // Row 1 takes the account of row 0's months and grows a whole year.
    EXPECT_EQ(rows[1].additions, whole[1].additions) << months;
  }
  // The count includes both the given month and August, so January gives 8 and June 3. July would
  // give only 2 and runs on to August of the next year, 14.
  EXPECT_EQ(monthsToAugust(1), 8);
  EXPECT_EQ(monthsToAugust(6), 3);
  EXPECT_EQ(monthsToAugust(7), 14);
  EXPECT_EQ(monthsToAugust(12), 9);
}

// The fixed-rate amounts pay every row, and a cent less leaves one unpaid,
// for random plans on first rows of several lengths; a plan that pays as it
// stands needs nothing.
TEST(FundRowsTest, TheExactAmountsAreTheLeastThatPayEveryRow) {
  RandomPlans random(20270105);
  int checked = 0;
  for (int i = 0; i < 3000; ++i) {
    PersonPlan person = random.person(0);
    FundPlan fund;
    if (fundPlanOf(person, fund) != ComputeResult::Computed) continue;
    // Cycles through first rows of 1 to 14 months.
    fund.firstRowMonths = 1 + i % 14;
    const ExactAmounts amounts = exactAmountsOf(fund);
    // An amount that is not finite cannot be run through the fund, so such a plan is skipped and
    // not counted.
    if (!std::isfinite(amounts.lumpSumNow) || !std::isfinite(amounts.monthlyFromNow)) continue;
    std::array<GrowthRate, kMaxYearRows> rates;
    planRatesOf(fund, rates.data());
    std::array<YearRow, kMaxYearRows> rows{};
    // A lump sum now is the same as a larger fund at the start, so it is added to currentFund and
    // no extra deposit is given. Both lambdas write into the shared rows, which is why each
    // evaluates rowsPaid before returning.
    const auto paysWithLump = [&](double lump) {
      FundPlan funded = fund;
      funded.currentFund = static_cast<float>(double(fund.currentFund) + lump);
      runFund(funded, rates.data(), 0, rows.data());
      return rowsPaid(rows.data(), fund.rowCount);
    };
    const auto paysWithMonthly = [&](double monthly) {
      runFund(fund, rates.data(), static_cast<float>(monthly), rows.data());
      return rowsPaid(rows.data(), fund.rowCount);
    };
    ASSERT_TRUE(paysWithLump(amounts.lumpSumNow)) << i;
    ASSERT_TRUE(paysWithMonthly(amounts.monthlyFromNow)) << i;
    // When nothing is needed there is no smaller amount to try; subtracting a cent would test a
    // withdrawal.
    if (amounts.lumpSumNow > 0) {
      ASSERT_FALSE(paysWithLump(amounts.lumpSumNow - 0.01)) << i;
    }
    if (amounts.monthlyFromNow > 0) {
      ASSERT_FALSE(paysWithMonthly(amounts.monthlyFromNow - 0.01)) << i;
    }
    // Both amounts are zero in the same plans, those that pay their bills as they stand.
    EXPECT_EQ(amounts.lumpSumNow == 0, amounts.monthlyFromNow == 0) << i;
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace morva
