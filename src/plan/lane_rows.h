// The row rules on lanes of many market paths: the accounts, deposits,
// rates and rows of the row rules with a value a lane, and the arithmetic
// they are worked in (see RowArithmetic).
#pragma once

#include "plan/fund_rows.h"
#include "plan/lanes.h"

namespace morva {

struct LaneAccounts {
  lanes::Singles fundBalance, monthlyAccount;
};
struct LaneDeposit {
  lanes::Singles amount, yearValue;
};
// A GrowthRate for each lane.
struct LaneRate {
  lanes::Singles percent, g, k, rm, rc;
  lanes::Doubles monthsPower;
};
// A YearRow for each lane: the year and the cost are the plan's, the same in
// every lane.
struct LaneRow {
  float year;
  lanes::Singles additions, earnings, balance;
  float disbursement;
  lanes::Singles endBalance;
};

// The same where each path has its own cost.
struct LaneRowOfCosts {
  float year;
  lanes::Singles additions, earnings, balance, disbursement, endBalance;
};

template <>
struct RowArithmetic<lanes::Singles> {
  using Double = lanes::Doubles;
  using Accounts = LaneAccounts;
  using Deposit = LaneDeposit;
  [[gnu::always_inline]] static lanes::Doubles wide(const lanes::Singles& value) { return lanes::widen(value); }
  [[gnu::always_inline]] static double wide(float value) { return value; }
  [[gnu::always_inline]] static lanes::Singles single(const lanes::Doubles& value) { return lanes::narrow(value); }
  [[gnu::always_inline]] static lanes::Singles pick(const lanes::SingleMask& condition, const lanes::Singles& ifTrue,
                                                    const lanes::Singles& ifFalse) {
    return lanes::pick(condition, ifTrue, ifFalse);
  }
  [[gnu::always_inline]] static bool any(const lanes::SingleMask& condition) { return lanes::any(condition); }
  // The products the row rules add to are exact (see carriedInterest), so
  // the plain multiply and add round as the fused one does.
  [[gnu::always_inline]] static lanes::Doubles mulAdd(const lanes::Doubles& a, const lanes::Doubles& b,
                                                      const lanes::Doubles& c) {
    return a * b + c;
  }
};

}  // namespace morva
