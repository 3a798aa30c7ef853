// computePerson: one person's funding figures and year-by-year table.
//
// From the person's items A to K it works out each college's inflated cost,
// the fund's development year by year (the fund proper growing yearly, the
// monthly contributions in their own account compounded monthly until the
// first college year), the lump sum that would have to be added now to cover
// every shortfall, and the monthly deposit that would do the same. Pure: no
// screen, no file, no other person, nothing kept from one call to the next.
#pragma once

#include <type_traits>

#include "plan/fund_rows.h"
#include "plan/planning.h"

namespace morva {

enum class ComputeResult {
  Computed,
  BadCollegeCount,         // collegeCount not a whole number 0 to 3
  NotANumber,              // an item in use is infinite or NaN
  StartsBeforeCurrentAge,  // college 1 starts before the current age
  TooManyRows,             // the plan needs more than 31 rows
  NoRows,                  // the plan ends before its first row
  CollegeOutsideTable,     // a college year falls outside the plan's rows
  ResultNotFinite,         // the rates or amounts give a figure that is not finite
};

// Computes the person. On Computed the person's computed figures (and a zero
// growth rate, which becomes 1) and the table are written; on any refusal
// neither the person nor the table changes.
ComputeResult computePerson(PersonPlan& person, YearTable& table);

// The row a college year's position (its start row s_c, s_c + 1, ...)
// selects: the nearest whole number, an exact half rounding up. The first
// college row s1, the last row and the discount window follow it.
double collegeRowHalfUp(double position);

// The row a lump-sum year G selects: the nearest whole number, halves to
// even. The lump sum is paid there when that row is in the table.
double lumpSumRowHalfEven(double year);

// The first row t of the monthly contributions from year I, compared as
// typed (I <= t): I rounded up, 0 for a year of 0 or less (now). Rows pay
// from there until the row before s1, and row 0 whenever it is this row.
double monthlyRowCeiling(double startYear);

// Whether computePerson computes the plan as it stands, and if not why;
// works on a copy and changes nothing.
ComputeResult planComputability(const PersonPlan& person);

// The totals over persons of the GENERAL MENU and the main illustration:
// summed as singles, person by person in their order, a plan that can not be
// computed left out.
struct PlanTotals {
  float adjustedTotalCost = 0;
  float currentFund = 0;
  float lumpSumNeeded = 0;
  float monthlyDepositNeeded = 0;
  int leftOut = 0;  // persons whose plan can not be computed
  // Adds a person's figures, or counts it left out when `result` is a refusal.
  void add(const PersonPlan& person, ComputeResult result);
};

// A computed plan's fund, laid out for running its rows again with other
// rates or deposits: where the computation placed the college costs, the
// planned lump sum and the planned monthly contributions.
struct FundPlan {
  int rowCount = 1;
  int firstCollegeRow = 0;                  // s1
  int lumpSumRow = -1;                      // the row of F, -1 for none
  int firstPayingRow = kMaxYearRows;        // rows t with firstPayingRow <= t < s1 (and row 0 when it is 0) pay H
  float currentFund = 0;                    // J
  float lumpSumAmount = 0;                  // F
  float monthlyAmount = 0;                  // H
  float growthRate = 1;                     // K as the computation takes it
  std::array<float, kMaxYearRows> costs{};  // each row's college cost
  // The typed inflation rate (percent) of the college whose cost each row
  // pays (0 for a row without).
  std::array<float, kMaxYearRows> costInflation{};
  // The months of row 0, 1 to 14: 12 as the computation counts it, or from
  // a given month to the August that ends its school year.
  int firstRowMonths = 12;
};

// The months from a month of the year (1 to 12) to the August that ends its
// school year, the school year turning on 1 July: 8 in January, 14 in July.
int monthsToAugust(int month);

// The fund plan of a plan that computePerson computes; its refusal otherwise.
ComputeResult fundPlanOf(const PersonPlan& person, FundPlan& plan);

// The plan's own rate for each of its rows: row 0 as long as its months.
void planRatesOf(const FundPlan& plan, GrowthRate* rates);

// The least whole-cent amounts with which the plan's rows (at its own rates,
// row 0 of its months) pay every bill: a lump sum added to the current fund
// now, or a monthly deposit on top of the planned ones from now until the
// first college year (in row 0 at least). A cent less leaves a row unpaid.
// 0 when the plan pays as it stands; infinity when no amount does.
struct ExactAmounts {
  double lumpSumNow = 0;
  double monthlyFromNow = 0;
};
ExactAmounts exactAmountsOf(const FundPlan& plan);

// Whether every row is paid: no end balance short by half a cent or more.
bool rowsPaid(const YearRow* rows, int rowCount);
inline constexpr double kPaidTolerance = 0.005;

// Runs the plan's rows 0 to rowCount - 1 into `rows` through the fund's row
// rules, row t at the growth rate rates[t] (row 0's for its months), with `extraMonthly` a month paid
// from now until the first college year (in row 0 at least) on top of the
// planned deposits. With the plan's own rate in every row and no extra, the
// rows are the computation's own, bit for bit.
void runFund(const FundPlan& plan, const GrowthRate* rates, float extraMonthly, YearRow* rows);

// The rows of runFund in the arithmetic of `Single`: one plan's (float), or
// several market paths' at once, each with its own current fund, extra
// monthly deposit and rates (lanes of them), and the row's costs: the plan's,
// or each path's own. The monthly account's part of each row does not
// depend on the current fund: `partsOut`, when given, keeps it, and a run
// with `partsIn` takes it as kept instead of working it out again.
// REQUIRES: partsIn kept from a run of the same plan, rates and extra.
template <class Single, class Rate, class Row, class Cost = float>
[[gnu::always_inline]] inline void runFundRows(const FundPlan& plan, Single currentFund, const Rate* rates,
                                               Single extraMonthly, Row* rows, const Cost* costs = nullptr,
                                               MonthlyPart<Single>* partsOut = nullptr,
                                               const MonthlyPart<Single>* partsIn = nullptr) {
  using A = RowArithmetic<Single>;
  const int s1 = plan.firstCollegeRow;
  const Single extra = A::pick(extraMonthly > 0, extraMonthly, Single{});
  typename A::Accounts pots{currentFund, Single{}};
  for (int t = 0; t < plan.rowCount; ++t) {
    MonthlyPart<Single> part;
    if (partsIn) {
      part = partsIn[t];
    } else {
      const bool planned = t == 0 ? plan.firstPayingRow == 0 : (t >= plan.firstPayingRow && t < s1);
      const bool extraRow = t == 0 || t < s1;
      const Single amount = (planned ? plan.monthlyAmount : 0.0f) + (extraRow ? extra : Single{});
      const auto paid = monthlyDepositOf(amount, rates[t]);
      part = t == 0 ? monthlyPartOfRowZero(paid, plan.firstRowMonths)
                    : monthlyPartOfRowLater(carriedInto(pots, t == s1), rates[t], paid);
      if (partsOut) partsOut[t] = part;
    }
    const float lump = t == plan.lumpSumRow ? plan.lumpSumAmount : 0;
    Cost cost;
    if constexpr (std::is_same_v<Cost, float>)
      cost = costs ? costs[t] : plan.costs[t];
    else
      cost = costs[t];
    if (t == 0)
      fundRowZeroOfPart(pots, rates[0], part, lump, cost, s1 == 0, rows[0]);
    else
      fundRowLaterOfPart(t, pots, rates[t], part, lump, cost, t == s1, rows[t]);
  }
}

// Written on a person's summary line in place of its four amounts when the
// plan cannot be computed; such a person is left out of the totals.
inline constexpr const char* kNotComputableMark = "** PLAN CAN NOT BE COMPUTED **";

// The refusal in the user's words (under 60 characters); "" for Computed.
const char* refusalText(ComputeResult result);

}  // namespace morva
