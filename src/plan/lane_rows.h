// The row rules on lanes of many market paths: the accounts, deposits,
// rates and rows of the row rules with a value a lane, and the arithmetic
// they are worked in (see RowArithmetic).
#pragma once

#include "plan/fund_rows.h"
#include "plan/lanes.h"

namespace morva {

// Each on lanes of parts of `Width` lanes (see lanes.h), laid out alike for
// every width.
template <int Width>
struct LaneAccountsOn {
  lanes::SinglesOf<Width> fundBalance, monthlyAccount;
};
template <int Width>
struct LaneDepositOn {
  lanes::SinglesOf<Width> amount, yearValue;
};
// A GrowthRate for each lane.
template <int Width>
struct LaneRateOn {
  lanes::SinglesOf<Width> percent, g, k, rm, rc;
  lanes::DoublesOf<Width> monthsPower;
};
// A YearRow for each lane: the year and the cost are the plan's, the same in
// every lane.
template <int Width>
struct LaneRowOn {
  float year;
  lanes::SinglesOf<Width> additions, earnings, balance;
  float disbursement;
  lanes::SinglesOf<Width> endBalance;
};

// The same where each path has its own cost.
template <int Width>
struct LaneRowOfCostsOn {
  float year;
  lanes::SinglesOf<Width> additions, earnings, balance, disbursement, endBalance;
};

using LaneAccounts = LaneAccountsOn<lanes::kPartLanes>;
using LaneDeposit = LaneDepositOn<lanes::kPartLanes>;
using LaneRate = LaneRateOn<lanes::kPartLanes>;
using LaneRow = LaneRowOn<lanes::kPartLanes>;
using LaneRowOfCosts = LaneRowOfCostsOn<lanes::kPartLanes>;

template <class Part>
struct RowArithmetic<lanes::Lanes<Part>> {
  static constexpr int kWidth = lanes::kWidthOf<Part>;
  using Singles = lanes::SinglesOf<kWidth>;
  using Double = lanes::DoublesOf<kWidth>;
  using Accounts = LaneAccountsOn<kWidth>;
  using Deposit = LaneDepositOn<kWidth>;
  [[gnu::always_inline]] static Double wide(const Singles& value) { return lanes::widen(value); }
  [[gnu::always_inline]] static double wide(float value) { return value; }
  [[gnu::always_inline]] static Singles single(const Double& value) { return lanes::narrow(value); }
  [[gnu::always_inline]] static Singles pick(const lanes::SingleMaskOf<kWidth>& condition, const Singles& ifTrue,
                                             const Singles& ifFalse) {
    return lanes::pick(condition, ifTrue, ifFalse);
  }
  [[gnu::always_inline]] static bool any(const lanes::SingleMaskOf<kWidth>& condition) { return lanes::any(condition); }
  // The products the row rules add to are exact (see carriedInterest), so
  // the plain multiply and add round as the fused one does.
  [[gnu::always_inline]] static Double mulAdd(const Double& a, const Double& b, const Double& c) { return a * b + c; }
};

}  // namespace morva
