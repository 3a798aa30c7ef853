// The fund's row rules: one year of the education fund, the fund proper
// growing yearly and the monthly contributions compounded monthly in their
// own account until the first college year.
//
// Each row step takes the growth rate of its row and the monthly deposit
// paid in it as arguments. computePerson runs them with the plan's own rate
// and its own deposit H in the rows that pay it; other callers run the very
// same steps with a rate of their own per row, or with a deposit on top of
// the planned one. Every value is rounded to single where it is assigned,
// as the computation rounds it.
#pragma once

#include <cmath>

#include "plan/planning.h"

namespace morva {

// A yearly growth rate and the rates the rows make of it, each worked out
// once: the monthly rate rm equivalent to it, (1 + rm)^12, and the simple
// monthly rate rc of the carried account.
struct GrowthRate {
  float percent = 1;       // K; a zero rate taken as 1
  float g = 1;             // 1 + K/100
  float k = 0;             // K/100
  float rm = 0;            // the monthly rate equivalent to K
  float rc = 0;            // K/1200, for the carried account
  double monthsPower = 1;  // (1 + rm)^12, or to the months of a shorter or longer first row
};

// The rates of a plan's growth rate of `percentAsGiven` (0 is taken as 1).
GrowthRate growthRateOf(float percentAsGiven);
// The rates of a row's growth rate of `percent` as it stands (a market path's
// year may grow by 0 or less).
GrowthRate growthRateAt(float percent);
// The rates of a first row of `months` months (1 to 14) at the yearly rate
// `year`: the row grows by (1 + K/100)^(months/12), its deposits are paid
// `months` times at the same monthly rate rm. Twelve months give `year`
// itself.
GrowthRate firstRowRate(const GrowthRate& year, int months);

// A monthly deposit paid for a row at a growth rate: the amount and the
// row's deposits with their earnings at the end of the row (FD; a row is a
// year of twelve deposits, the first row may be shorter or longer).
struct MonthlyDeposit {
  float amount = 0;     // paid each month; 0 when the row pays none
  float yearValue = 0;  // FD
};

// The deposit of `amount` a month at `rate`; none for an amount of 0 or less.
MonthlyDeposit monthlyDepositAt(float amount, const GrowthRate& rate);

// The two pots carried from row to row.
struct FundAccounts {
  float fundBalance = 0;     // the fund after the last row's disbursement
  float monthlyAccount = 0;  // the monthly account at the end of the last row
};

// The arithmetic the row rules are written in: singles, doubles and a
// condition for one plan, or the same for several market paths at once
// (their specialisation lives with them). `wide` takes a single to double,
// `single` rounds a double to single as an assignment does, `pick` chooses
// by a condition, `any` tells whether a condition holds anywhere, and
// `mulAdd` is a * b + c rounded once.
template <class Single>
struct RowArithmetic;

template <>
struct RowArithmetic<float> {
  using Double = double;
  using Accounts = FundAccounts;
  using Deposit = MonthlyDeposit;
  static double wide(float value) { return value; }
  static float single(double value) { return static_cast<float>(value); }
  static float pick(bool condition, float ifTrue, float ifFalse) { return condition ? ifTrue : ifFalse; }
  static bool any(bool condition) { return condition; }
  static double mulAdd(double a, double b, double c) { return std::fma(a, b, c); }
};

namespace rows {

inline float single(double value) { return static_cast<float>(value); }

// The interest of a year on the monthly account carried into it, month by
// month at the monthly rate rc: each month (carried + interest) x rc, taken
// as carried x rc (worked out once) plus interest x rc. Both products are of
// two singles and so exact in double (24 + 24 bits, no overflow or underflow
// within double's range), so a multiply-add rounds the very sum that the
// plain sum rounds, once, whether or not it is fused.
template <class Single>
[[gnu::always_inline]] inline Single carriedInterest(Single carried, Single rc) {
  using A = RowArithmetic<Single>;
  const auto rcWide = A::wide(rc);
  const auto carriedPart = A::wide(carried) * rcWide;
  Single interest{};
  for (int month = 1; month <= 12; ++month) {
    const Single monthInterest = A::single(A::mulAdd(A::wide(interest), rcWide, carriedPart));
    interest = interest + monthInterest;  // a single sum, rounded as assigned
  }
  return interest;
}

}  // namespace rows

// The deposit of `amount` a month at `rate` (GrowthRate, or its fields for
// several paths): the amount and FD; none for an amount of 0 or less.
template <class Single, class Rate>
[[gnu::always_inline]] inline auto monthlyDepositOf(Single amount, const Rate& rate) {
  using A = RowArithmetic<Single>;
  using Deposit = typename A::Deposit;
  const auto pays = amount > 0;
  if (!A::any(pays)) return Deposit{};
  const auto rm = A::wide(rate.rm);
  const Single yearValue = A::single(A::wide(amount) * (rate.monthsPower - 1.0) * (1.0 + rm) / rm);
  return Deposit{A::pick(pays, amount, Single{}), A::pick(pays, yearValue, Single{})};
}

// The monthly account's part of a row: the deposits paid in it, their
// earnings with the carried account's interest, and the account at the end
// of the row. It does not depend on the fund, so that runs of one path's
// rows from other current funds can take it as it was.
template <class Single>
struct MonthlyPart {
  Single contributions{}, contributionEarnings{}, account{};
};

// Row 0's monthly part: the `months` deposits paid in the row (12 for a
// whole year) into a new monthly account.
template <class Deposit>
[[gnu::always_inline]] inline auto monthlyPartOfRowZero(const Deposit& paid, int months = 12) {
  using Single = decltype(paid.amount);
  using A = RowArithmetic<Single>;
  const auto pays = paid.amount > 0;
  const double deposits = months;
  MonthlyPart<Single> part;
  part.contributions = A::pick(pays, A::single(deposits * A::wide(paid.amount)), Single{});
  part.contributionEarnings =
      A::pick(pays, A::single(A::wide(paid.yearValue) - deposits * A::wide(paid.amount)), Single{});
  part.account = A::pick(pays, paid.yearValue, Single{});
  return part;
}

// Row t of 1 to 30's monthly part, from the account carried into it (none
// in the first college row, whose fund took it): a row that pays a deposit
// adds its year and the carried account's interest to the account, and a
// row that pays none leaves it empty.
template <class Single, class Rate, class Deposit>
[[gnu::always_inline]] inline MonthlyPart<Single> monthlyPartOfRowLater(Single carriedIn, const Rate& rate,
                                                                        const Deposit& paid) {
  using A = RowArithmetic<Single>;
  MonthlyPart<Single> part;
  const auto pays = paid.amount > 0;
  if (A::any(pays)) {
    const Single carried = rows::carriedInterest(carriedIn, rate.rc);
    part.contributions = A::pick(pays, A::single(12.0 * A::wide(paid.amount)), Single{});
    part.contributionEarnings =
        A::pick(pays, A::single(A::wide(paid.yearValue) - 12.0 * A::wide(paid.amount) + A::wide(carried)), Single{});
    part.account = A::pick(pays, A::single(A::wide(carriedIn) + A::wide(carried) + A::wide(paid.yearValue)), Single{});
  }
  return part;
}

// Row 0, the current year, with its monthly part: the current fund (in
// `accounts.fundBalance`) with a lump sum paid now, its earnings at the
// row's rate, and the year's college cost. When college starts now, the
// monthly account goes into the fund after the row. The rate is the row's
// own: for a row of other than twelve months, firstRowRate's.
//
// Row is YearRow or any struct with its six fields; the accounts, the rate,
// the deposit and the row's amounts are singles, or lanes of them for
// several paths at once. The cost is a single, the same on every path, or
// lanes of them where each path has its own.
template <class Accounts, class Rate, class Single, class Row, class Cost>
[[gnu::always_inline]] inline void fundRowZeroOfPart(Accounts& accounts, const Rate& rate,
                                                     const MonthlyPart<Single>& part, float lump, Cost cost,
                                                     bool collegeStartsNow, Row& row) {
  using A = RowArithmetic<Single>;
  const auto startFund = A::wide(accounts.fundBalance) + double(lump);
  const Single fundEarnings = A::single(startFund * A::wide(rate.percent) / 100.0);
  const Single fund = A::single(startFund + A::wide(fundEarnings));
  accounts.monthlyAccount = part.account;
  row.year = 0;
  row.additions = A::single(A::wide(part.contributions) + double(lump));
  row.earnings = A::single(A::wide(fundEarnings) + A::wide(part.contributionEarnings));
  row.balance = A::single(A::wide(fund) + A::wide(accounts.monthlyAccount));
  row.disbursement = cost;
  row.endBalance = A::single(A::wide(row.balance) - A::wide(row.disbursement));
  accounts.fundBalance = A::single(A::wide(fund) - A::wide(row.disbursement));
  if (collegeStartsNow) {
    accounts.fundBalance = A::single(A::wide(accounts.fundBalance) + A::wide(accounts.monthlyAccount));
    accounts.monthlyAccount = Single{};
  }
}

// Row 0 with its deposits (see fundRowZeroOfPart).
template <class Accounts, class Rate, class Deposit, class Row, class Cost>
[[gnu::always_inline]] inline void fundRowZero(Accounts& accounts, const Rate& rate, const Deposit& paid, float lump,
                                               Cost cost, bool collegeStartsNow, Row& row, int months = 12) {
  fundRowZeroOfPart(accounts, rate, monthlyPartOfRowZero(paid, months), lump, cost, collegeStartsNow, row);
}

// Row t of 1 to 30 with its monthly part: the first college row takes the
// monthly account into the fund first; the fund earns at the rate while it
// is not below zero.
template <class Accounts, class Rate, class Single, class Row, class Cost>
[[gnu::always_inline]] inline void fundRowLaterOfPart(int t, Accounts& accounts, const Rate& rate,
                                                      const MonthlyPart<Single>& part, float lump, Cost cost,
                                                      bool collegeStarts, Row& row) {
  using A = RowArithmetic<Single>;
  Single fundBalance = accounts.fundBalance;
  if (collegeStarts) fundBalance = A::single(A::wide(fundBalance) + A::wide(accounts.monthlyAccount));
  const Single fundEarnings =
      A::pick(fundBalance >= 0, A::single((A::wide(fundBalance) + double(lump)) * A::wide(rate.k)), Single{});
  const Single fund = A::single(A::wide(fundBalance) + double(lump) + A::wide(fundEarnings));
  row.year = static_cast<float>(t);
  row.additions = A::single(A::wide(part.contributions) + double(lump));
  row.earnings = A::single(A::wide(fundEarnings) + A::wide(part.contributionEarnings));
  row.balance = A::single(A::wide(fund) + A::wide(part.account));
  row.disbursement = cost;
  row.endBalance = A::single(A::wide(row.balance) - A::wide(row.disbursement));
  accounts.fundBalance = A::single(A::wide(fund) - A::wide(cost));
  accounts.monthlyAccount = part.account;
}

// The monthly account carried into row t of 1 to 30: none in the first
// college row, whose fund takes it.
template <class Accounts>
[[gnu::always_inline]] inline auto carriedInto(const Accounts& accounts, bool collegeStarts) {
  using Single = decltype(accounts.monthlyAccount);
  return collegeStarts ? Single{} : accounts.monthlyAccount;
}

// Row t of 1 to 30 with its deposits (see fundRowLaterOfPart and
// monthlyPartOfRowLater).
template <class Accounts, class Rate, class Deposit, class Row, class Cost>
[[gnu::always_inline]] inline void fundRowLater(int t, Accounts& accounts, const Rate& rate, const Deposit& paid,
                                                float lump, Cost cost, bool collegeStarts, Row& row) {
  const auto part = monthlyPartOfRowLater(carriedInto(accounts, collegeStarts), rate, paid);
  fundRowLaterOfPart(t, accounts, rate, part, lump, cost, collegeStarts, row);
}

}  // namespace morva
