#include "plan/compute.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "plan/cpu_levels.h"
#include "plan/fund_rows.h"

namespace morva {

namespace {

// Every named or assigned value is held as a single; a formula is worked in
// double and rounded once, where it is assigned.
float single(double value) { return static_cast<float>(value); }

}  // namespace

// An exact half rounds up so that the years of a college starting at a
// half-year age (6.5, 7.5, 8.5, ...) fall on successive rows (7, 8, 9, ...)
// and none is overwritten. The first college row, the last row and the
// discount window follow the same rule. Whole-number positions select
// themselves either way.
double collegeRowHalfUp(double position) { return std::floor(position + 0.5); }

// rint gives nearbyint's value (both round in the current mode, to nearest
// with halves to even); it may raise the inexact flag, which nothing reads,
// and so needs no library call.
double lumpSumRowHalfEven(double year) { return std::rint(year); }

double monthlyRowCeiling(double startYear) { return startYear <= 0 ? 0.0 : std::ceil(startYear); }

namespace {

// The position of year i of a college starting at row `start`.
float collegeYearPosition(float start, double i) { return single(double(start) - 1 + i); }

// A single is infinite or NaN exactly when its exponent bits are all ones,
// and only then does adding one to its exponent field carry into the sign
// bit: OR-ing the carries of many values tests them all, without a branch a
// value.
constexpr std::uint32_t kExponent = 0x7f800000u, kExponentOne = 0x00800000u, kCarry = 0x80000000u;
std::uint32_t exponentCarry(float value) { return (std::bit_cast<std::uint32_t>(value) & kExponent) + kExponentOne; }

bool allFinite(std::initializer_list<float> values) {
  std::uint32_t carried = 0;
  for (float v : values) carried |= exponentCarry(v);
  return (carried & kCarry) == 0;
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
    const CollegePlan& college = p.colleges[c - 1];
    if (!allFinite({college.startAge, college.yearlyCost, college.years, college.inflationRate}))
      return ComputeResult::NotANumber;
  }
  if (frame.colleges == 0) return ComputeResult::Computed;  // row 0 alone

  for (int c = 1; c <= frame.colleges; ++c)
    frame.start[c - 1] = single(double(p.colleges[c - 1].startAge) - p.currentAge);
  if (frame.start[0] < 0) return ComputeResult::StartsBeforeCurrentAge;

  // N is the last college's start row plus its years; the last row is the
  // row of the position N - 1, as for the college years themselves.
  frame.n = single(double(frame.start[frame.colleges - 1]) + p.colleges[frame.colleges - 1].years);
  const double rows = collegeRowHalfUp(double(frame.n) - 1) + 1;
  if (!std::isfinite(frame.n) || rows > kMaxYearRows) return ComputeResult::TooManyRows;
  if (rows < 1) return ComputeResult::NoRows;
  frame.rowCount = static_cast<int>(rows);

  // The first college row drives the monthly deposits; it may lie just past
  // the last row only when college 1 has no year in the table.
  const double firstRow = collegeRowHalfUp(frame.start[0]);
  if (firstRow > frame.rowCount) return ComputeResult::CollegeOutsideTable;
  frame.firstCollegeRow = static_cast<int>(firstRow);

  // College years fall on rows s_c, ..., s_c - 1 + D; the rows rise with i,
  // so checking the first and the last keeps every one inside the table.
  for (int c = 1; c <= frame.colleges; ++c) {
    const double wholeYears = std::floor(double(p.colleges[c - 1].years));
    if (wholeYears < 1) continue;
    const float start = frame.start[c - 1];
    if (collegeRowHalfUp(start) < 0 || collegeRowHalfUp(collegeYearPosition(start, wholeYears)) > frame.rowCount - 1)
      return ComputeResult::CollegeOutsideTable;
    frame.years[c - 1] = static_cast<int>(wholeYears);
  }
  return ComputeResult::Computed;
}

// A row as steps 4 and 5 make it: YearRow's fields in YearRow's layout, but
// without its zero initialisers, so that rows past the plan cost nothing until
// step 9 clears them in the table, and the plan's rows go into the table in
// one copy.
struct RowFigures {
  float year, additions, earnings, balance, disbursement, endBalance;
};
static_assert(sizeof(RowFigures) == sizeof(YearRow) && offsetof(RowFigures, year) == offsetof(YearRow, year) &&
              offsetof(RowFigures, additions) == offsetof(YearRow, additions) &&
              offsetof(RowFigures, earnings) == offsetof(YearRow, earnings) &&
              offsetof(RowFigures, balance) == offsetof(YearRow, balance) &&
              offsetof(RowFigures, disbursement) == offsetof(YearRow, disbursement) &&
              offsetof(RowFigures, endBalance) == offsetof(YearRow, endBalance) &&
              std::is_trivially_copyable_v<YearRow>);
using Rows = std::array<RowFigures, kMaxYearRows>;

// The carries (see allFinite) of a row's amounts: made beside each row as it
// is made, off the serial chain of the rows, and tested once at the end.
std::uint32_t amountCarries(const RowFigures& row) {
  return exponentCarry(row.additions) | exponentCarry(row.earnings) | exponentCarry(row.balance) |
         exponentCarry(row.disbursement) | exponentCarry(row.endBalance);
}

// The person's items as the steps name them, with the rows of G and I
// worked out once for the whole-numbered rows 1 to 30 of step 5.
struct Items {
  float currentFund;       // J
  float lumpSumAmount;     // F
  double lumpSumRow;       // the row of G
  float monthlyAmount;     // H
  float monthlyStartYear;  // I, compared as typed
  int lumpRow;             // the row of G when F > 0 and it is a row of the table, else -1
  int firstPayingRow;      // the first row t with H > 0 and I <= t, 31 for none
};

// The row of G is a whole number (lumpSumRowHalfEven of a finite G), so
// `lumpSumRow == t` holds for one whole t at most, the one it converts to.
// I <= t for a whole t exactly when monthlyRowCeiling(I) <= t; it is held
// within 0 to 31 first, which changes no answer for t from 0 to 30. Both
// items are finite (frameOf).
Items itemsOf(const PersonPlan& p) {
  Items items{p.currentFund,   p.lumpSumAmount,    lumpSumRowHalfEven(p.lumpSumYear),
              p.monthlyAmount, p.monthlyStartYear, -1,
              kMaxYearRows};
  if (items.lumpSumAmount > 0 && items.lumpSumRow >= 0 && items.lumpSumRow < kMaxYearRows)
    items.lumpRow = static_cast<int>(items.lumpSumRow);
  if (items.monthlyAmount > 0)
    items.firstPayingRow = static_cast<int>(std::clamp(monthlyRowCeiling(items.monthlyStartYear), 0.0, 31.0));
  return items;
}

// Step 1: the growth rate and the rates and factors made from it, each
// worked out once: the monthly rate rm and (1 + rm)^12 serve the monthly
// contributions of step 5 and the deposit of step 8.
struct Rates {
  GrowthRate rate;
  MonthlyDeposit planned;  // H with its year's value FD, for the rows that pay it
};

Rates growthRateStep(float growthRateAsGiven, float monthlyAmount) {
  Rates r;
  r.rate = growthRateOf(growthRateAsGiven);
  // FD is read only where contributions are made, that is for H > 0.
  r.planned = monthlyDepositAt(monthlyAmount, r.rate);
  return r;
}

// The inflation of college c from now to its start row: 1 + E/100 and
// (1 + E/100)^(s_c), one pow shared by steps 2 and 3. For s_c = 0 the power
// is 1 (pow(x, 0) is 1 for every x) and step 2 works out its own from
// 0.00001.
struct CollegeInflation {
  double increase = 1;
  double atStart = 1;
};

std::array<CollegeInflation, kMaxColleges> inflationOf(const PersonPlan& p, const Frame& frame) {
  std::array<CollegeInflation, kMaxColleges> inflation{};
  for (int c = 0; c < frame.colleges; ++c) {
    inflation[c].increase = 1.0 + p.colleges[c].inflationRate / 100.0;
    if (frame.start[c] != 0) inflation[c].atStart = std::pow(inflation[c].increase, double(frame.start[c]));
  }
  return inflation;
}

// Step 2: each college's adjusted cost, the sum of C x (1 + E/100)^(s - 1 + i)
// for i = 1 to D, the powers made by one multiplication a year from the
// start's; a college starting now is inflated from 0.00001.
struct AdjustedCosts {
  std::array<float, kMaxColleges> adjustedCost{};
  float adjustedTotalCost = 0;
  float totalYears = 0;
};

AdjustedCosts adjustedCostStep(const PersonPlan& p, const Frame& frame,
                               const std::array<CollegeInflation, kMaxColleges>& inflationAt) {
  AdjustedCosts costs;
  for (int c = 0; c < frame.colleges; ++c) {
    const CollegePlan& college = p.colleges[c];
    const double increase = inflationAt[c].increase;
    double inflation = frame.start[c] == 0 ? std::pow(increase, double(0.00001f)) : inflationAt[c].atStart;
    float sum = 0;
    for (int i = 1; i <= frame.years[c]; ++i, inflation *= increase) sum = single(sum + college.yearlyCost * inflation);
    costs.adjustedCost[c] = sum;
    costs.adjustedTotalCost = single(double(costs.adjustedTotalCost) + costs.adjustedCost[c]);
    costs.totalYears = single(double(costs.totalYears) + college.years);
  }
  return costs;
}

// Step 3: the table's frame, N rows (numbered, and the rows past them
// cleared, when step 9 writes the table), and each row's cost
// C x (1 + E/100)^p, p = s_c - 1 + i; a later college's cost stands where two
// would meet.
using RowCosts = std::array<float, kMaxYearRows>;

// collegeRowHalfUp for a college year that frameOf has placed inside the table:
// the position lies within -0.5 to 30.5, so position + 0.5 is within 0 to 31,
// where the conversion's truncation is the floor.
int collegeYearRow(float position) { return static_cast<int>(double(position) + 0.5); }

RowCosts tableFrameStep(const PersonPlan& p, const Frame& frame,
                        const std::array<CollegeInflation, kMaxColleges>& inflationAt) {
  RowCosts cost{};
  for (int c = 0; c < frame.colleges; ++c) {
    const CollegePlan& college = p.colleges[c];
    const double increase = inflationAt[c].increase;
    double inflation = inflationAt[c].atStart;
    for (int i = 1; i <= frame.years[c]; ++i, inflation *= increase) {
      const int row = collegeYearRow(collegeYearPosition(frame.start[c], i));
      cost[row] = single(college.yearlyCost * inflation);
    }
  }
  return cost;
}

// The pots carried from row to row, and the carries (see allFinite) of
// every row made so far.
struct Accounts {
  FundAccounts pots;
  std::uint32_t carries = 0;
};

// Whether every amount of the rows made and the closing fund are finite.
bool rowsFinite(const Accounts& accounts) {
  return ((accounts.carries | exponentCarry(accounts.pots.fundBalance)) & kCarry) == 0;
}

// Step 4: row 0, the current year. A lump-sum year below 1 lands in the row
// it rounds to (0.4 in row 0, 0.6 in row 1), not in no row at all;
// contributions start in row 0 for I = 0, and for a negative I too, which
// would otherwise skip row 0 and pay from row 1.
Accounts rowZeroStep(const Items& items, const Rates& rates, int s1, float cost0, RowFigures& row0) {
  const float lumpNow = items.lumpRow == 0 ? items.lumpSumAmount : 0;
  const MonthlyDeposit paid = items.firstPayingRow == 0 ? rates.planned : MonthlyDeposit{};
  Accounts accounts;
  accounts.pots.fundBalance = items.currentFund;
  fundRowZero(accounts.pots, rates.rate, paid, lumpNow, cost0, s1 == 0, row0);
  accounts.carries = amountCarries(row0);
  return accounts;
}

// Step 5: rows 1 to N - 1, in increasing order. Built also for processors
// with a fused multiply-add instruction, picked when the program starts:
// the same operations give the same bits either way (see carriedInterest).
MORVA_FMA_CLONES void laterRowsStep(const Items& items, const Rates& rates, int s1, int rowCount, const RowCosts& cost,
                                    Accounts& accounts, Rows& rows) {
  FundAccounts pots = accounts.pots;
  std::uint32_t carries = accounts.carries;
  const MonthlyDeposit none{};
  for (int t = 1; t < rowCount; ++t) {
    const float lump = t == items.lumpRow ? items.lumpSumAmount : 0;
    const bool pays = t >= items.firstPayingRow && t < s1;  // H > 0 and I <= t < s1
    fundRowLater(t, pots, rates.rate, pays ? rates.planned : none, lump, cost[t], t == s1, rows[t]);
    carries |= amountCarries(rows[t]);
  }
  accounts = {pots, carries};
}

// Step 6: the closing note, for a plan that ends 1 to 5 dollars off zero.
bool closingNoteStep(const Rows& rows, int rowCount) {
  const float closing = rows[rowCount - 1].endBalance;
  return (closing > -5 && closing < 5) && !(closing > -1 && closing < 1);
}

// The powers of steps 7 and 8, which need no row of the table: worked out
// before the rows, so that they are ready when the rows are done.
struct DiscountFactors {
  int windowStart;         // the first row of the discountWindow
  double firstDiscount;    // g^(windowStart + 1)
  float depositYears;      // n: s1, or 1 when college starts now
  double depositMonths;    // (1 + rm)^(12 n)
  double growthOverYears;  // g^n
};

// For n = 1, (1 + rm)^(12 n) is step 1's (1 + rm)^12: the same pow of the
// same arguments.
DiscountFactors discountFactorsOf(const Frame& frame, float totalYears, const Rates& rates) {
  DiscountFactors f;
  const double windowStart =
      std::clamp(collegeRowHalfUp(single(double(frame.n) - totalYears)), 0.0, double(frame.rowCount));
  f.windowStart = static_cast<int>(windowStart);
  f.firstDiscount = std::pow(double(rates.rate.g), windowStart + 1);
  f.depositYears = frame.firstCollegeRow == 0 ? 1.0f : static_cast<float>(frame.firstCollegeRow);
  f.depositMonths = f.depositYears == 1 ? rates.rate.monthsPower : std::pow(1.0 + rates.rate.rm, 12.0 * f.depositYears);
  f.growthOverYears = std::pow(double(rates.rate.g), double(f.depositYears));
  return f;
}

// Step 7: the lump sum needed now: each row's new shortfall in the last
// totalYears rows, discounted from the end of its row (g^(t + 1)) to now.
float lumpSumStep(const Rows& rows, int rowCount, const DiscountFactors& factors, float g) {
  float lumpSumNeeded = 0;
  float previousShortfall = 0;
  double discount = factors.firstDiscount;
  for (int t = factors.windowStart; t < rowCount; ++t, discount *= g) {
    const float end = rows[t].endBalance;
    const float shortfall = end < 0 ? -end : 0;
    lumpSumNeeded = single(lumpSumNeeded + (double(shortfall) - previousShortfall) / discount);
    previousShortfall = shortfall;
  }
  return lumpSumNeeded;
}

// Step 8: the monthly deposit needed until the first college year, over n
// years: the lump sum grown for s1 years, then two estimates.
float monthlyDepositStep(float lumpSumNeeded, const Rates& rates, int s1, const DiscountFactors& factors) {
  float futureValue = lumpSumNeeded;
  for (int year = 1; year <= s1; ++year)
    futureValue = single(futureValue + rates.rate.percent * double(futureValue) / 100.0);
  const float a = single((factors.depositMonths - 1.0) * (1.0 + rates.rate.rm) / rates.rate.rm);
  const float m1 = single(futureValue / double(a));
  const float m2 = single((futureValue - (factors.growthOverYears * m1 + 1.0)) / a);
  return single(((double(m2) + m1) / 2.0 + m2) / 2.0);
}

// Step 9's table: rows 0 to N - 1 as made, every row past them cleared.
// Where the plan's events fell stands beside the rows.
void writeTable(YearTable& table, const Frame& frame, const Items& items, const Rows& rows, const Accounts& accounts,
                bool smallBalanceNote) {
  const int rowCount = frame.rowCount;
  table.begin = items.currentFund;
  table.rowCount = static_cast<float>(rowCount);
  std::memcpy(static_cast<void*>(table.rows.data()), rows.data(), sizeof(RowFigures) * static_cast<size_t>(rowCount));
  std::fill(table.rows.begin() + rowCount, table.rows.end(), YearRow{});
  table.smallBalanceNote = smallBalanceNote;
  table.fundBalance = accounts.pots.fundBalance;
  table.firstCollegeRow = frame.firstCollegeRow;
  for (int c = 0; c < kMaxColleges; ++c)
    table.collegeStartRows[c] =
        c < frame.colleges ? static_cast<int>(std::clamp(collegeRowHalfUp(frame.start[c]), -1000.0, 1000.0)) : 0;
  table.lumpSumRow = items.lumpRow;
  const bool paysAny = items.firstPayingRow == 0 || items.firstPayingRow < frame.firstCollegeRow;
  table.firstMonthlyRow = paysAny ? items.firstPayingRow : kMaxYearRows;
}

}  // namespace

ComputeResult computePerson(PersonPlan& person, YearTable& table) {
  Frame frame;
  if (ComputeResult refused = frameOf(person, frame); refused != ComputeResult::Computed) return refused;
  const Items items = itemsOf(person);
  const int s1 = frame.firstCollegeRow;

  const Rates rates = growthRateStep(person.growthRate, items.monthlyAmount);
  const std::array<CollegeInflation, kMaxColleges> inflation = inflationOf(person, frame);
  const AdjustedCosts costs = adjustedCostStep(person, frame, inflation);
  const DiscountFactors factors = discountFactorsOf(frame, costs.totalYears, rates);
  const RowCosts cost = tableFrameStep(person, frame, inflation);
  Rows rows;
  Accounts accounts = rowZeroStep(items, rates, s1, cost[0], rows[0]);
  laterRowsStep(items, rates, s1, frame.rowCount, cost, accounts, rows);
  const bool smallBalanceNote = closingNoteStep(rows, frame.rowCount);
  const float lumpSumNeeded = lumpSumStep(rows, frame.rowCount, factors, rates.rate.g);
  const float monthlyDepositNeeded = monthlyDepositStep(lumpSumNeeded, rates, s1, factors);

  if (!rowsFinite(accounts) ||
      !allFinite({costs.adjustedCost[0], costs.adjustedCost[1], costs.adjustedCost[2], costs.adjustedTotalCost,
                  costs.totalYears, lumpSumNeeded, monthlyDepositNeeded}))
    return ComputeResult::ResultNotFinite;

  // Step 9: results.
  person.growthRate = rates.rate.percent;
  for (int c = 0; c < frame.colleges; ++c) person.colleges[c].adjustedCost = costs.adjustedCost[c];
  person.adjustedTotalCost = costs.adjustedTotalCost;
  person.totalYears = costs.totalYears;
  person.lumpSumNeeded = lumpSumNeeded;
  person.monthlyDepositNeeded = monthlyDepositNeeded;
  writeTable(table, frame, items, rows, accounts, smallBalanceNote);
  return ComputeResult::Computed;
}

ComputeResult planComputability(const PersonPlan& person) {
  PersonPlan copy = person;
  YearTable table;
  return computePerson(copy, table);
}

void PlanTotals::add(const PersonPlan& person, ComputeResult result) {
  if (result != ComputeResult::Computed) {
    ++leftOut;
    return;
  }
  adjustedTotalCost = adjustedTotalCost + person.adjustedTotalCost;
  currentFund = currentFund + person.currentFund;
  lumpSumNeeded = lumpSumNeeded + person.lumpSumNeeded;
  monthlyDepositNeeded = monthlyDepositNeeded + person.monthlyDepositNeeded;
}

ComputeResult fundPlanOf(const PersonPlan& person, FundPlan& plan) {
  PersonPlan computed = person;
  YearTable table;
  if (const ComputeResult result = computePerson(computed, table); result != ComputeResult::Computed) return result;
  Frame frame;
  frameOf(person, frame);
  const Items items = itemsOf(person);
  const std::array<CollegeInflation, kMaxColleges> inflation = inflationOf(person, frame);
  plan.rowCount = frame.rowCount;
  plan.firstCollegeRow = frame.firstCollegeRow;
  plan.lumpSumRow = items.lumpRow;
  plan.firstPayingRow = items.firstPayingRow;
  plan.currentFund = items.currentFund;
  plan.lumpSumAmount = items.lumpSumAmount;
  plan.monthlyAmount = items.monthlyAmount;
  plan.growthRate = computed.growthRate;
  plan.costs = tableFrameStep(person, frame, inflation);
  // The college of each row's cost, as tableFrameStep places them (a later
  // college's year over an earlier one's).
  plan.costInflation.fill(0);
  for (int c = 0; c < frame.colleges; ++c)
    for (int i = 1; i <= frame.years[c]; ++i)
      plan.costInflation[collegeYearRow(collegeYearPosition(frame.start[c], i))] = person.colleges[c].inflationRate;
  return ComputeResult::Computed;
}

// Built also for processors with a fused multiply-add instruction, as the
// computation's own rows are (the same bits either way).
MORVA_FMA_CLONES void runFund(const FundPlan& plan, const GrowthRate* rates, float extraMonthly, YearRow* rows) {
  runFundRows(plan, plan.currentFund, rates, extraMonthly, rows);
}

GrowthRate growthRateOf(float percentAsGiven) { return growthRateAt(percentAsGiven == 0 ? 1.0f : percentAsGiven); }

GrowthRate growthRateAt(float percent) {
  GrowthRate r;
  r.percent = percent;
  r.g = single(1.0 + r.percent / 100.0);
  r.k = single(r.percent / 100.0);
  r.rm = single(std::pow(1.0 + r.percent / 100.0, 1.0 / 12.0) - 1.0);
  r.monthsPower = std::pow(1.0 + r.rm, 12.0);
  r.rc = single(r.percent / 1200.0);
  return r;
}

GrowthRate firstRowRate(const GrowthRate& year, int months) {
  if (months == 12) return year;
  GrowthRate r = year;
  const double growth = std::pow(1.0 + year.percent / 100.0, months / 12.0);
  r.percent = single(100.0 * (growth - 1.0));
  r.g = single(growth);
  r.k = single(growth - 1.0);
  r.monthsPower = std::pow(1.0 + r.rm, double(months));
  return r;
}

MonthlyDeposit monthlyDepositAt(float amount, const GrowthRate& rate) { return monthlyDepositOf(amount, rate); }

int monthsToAugust(int month) { return month <= 6 ? 9 - month : 21 - month; }

void planRatesOf(const FundPlan& plan, GrowthRate* rates) {
  const GrowthRate year = growthRateAt(plan.growthRate);
  for (int t = 0; t < plan.rowCount; ++t) rates[t] = year;
  rates[0] = firstRowRate(year, plan.firstRowMonths);
}

bool rowsPaid(const YearRow* rows, int rowCount) {
  for (int t = 0; t < rowCount; ++t)
    if (!(double(rows[t].endBalance) >= -kPaidTolerance)) return false;
  return true;
}

namespace {

// The least whole number of cents, from 0 up to a bound, for which `pays`
// holds, more never paying less; infinity when even the bound does not.
template <class Pays>
double leastCents(const Pays& pays) {
  constexpr double kMostCents = 1e13;  // a hundred billion dollars
  if (pays(0.0)) return 0;
  double low = 0, high = 1;  // pays(low) fails; pays(high) is tried
  while (!pays(high / 100.0)) {
    low = high;
    high *= 2;
    if (high > kMostCents) return std::numeric_limits<double>::infinity();
  }
  while (high - low > 1) {
    const double middle = std::floor((low + high) / 2);
    (pays(middle / 100.0) ? high : low) = middle;
  }
  return high / 100.0;
}

}  // namespace

ExactAmounts exactAmountsOf(const FundPlan& plan) {
  std::array<GrowthRate, kMaxYearRows> rates;
  planRatesOf(plan, rates.data());
  std::array<YearRow, kMaxYearRows> rows;
  ExactAmounts amounts;
  amounts.lumpSumNow = leastCents([&](double lump) {
    FundPlan funded = plan;
    funded.currentFund = single(double(plan.currentFund) + lump);
    runFund(funded, rates.data(), 0, rows.data());
    return rowsPaid(rows.data(), plan.rowCount);
  });
  amounts.monthlyFromNow = leastCents([&](double monthly) {
    runFund(plan, rates.data(), single(monthly), rows.data());
    return rowsPaid(rows.data(), plan.rowCount);
  });
  return amounts;
}

const char* refusalText(ComputeResult result) {
  switch (result) {
    case ComputeResult::Computed: return "";
    case ComputeResult::BadCollegeCount: return "Number Of Colleges Must Be 1 To 3";
    case ComputeResult::NotANumber: return "An Entry Is Not A Usable Number";
    case ComputeResult::StartsBeforeCurrentAge: return "First College Starts Before Current Age";
    case ComputeResult::TooManyRows: return "Plan Runs More Than 31 Years From Now";
    case ComputeResult::NoRows: return "Plan Ends Before It Begins";
    case ComputeResult::CollegeOutsideTable: return "A College Year Falls Outside The Plan Years";
    case ComputeResult::ResultNotFinite: return "Rates Or Amounts Give No Usable Figures";
  }
  return "Plan Can Not Be Computed";
}

}  // namespace morva
