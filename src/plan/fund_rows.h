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
  float percent = 1;        // K; a zero rate taken as 1
  float g = 1;              // 1 + K/100
  float k = 0;              // K/100
  float rm = 0;             // the monthly rate equivalent to K
  float rc = 0;             // K/1200, for the carried account
  double twelveMonths = 1;  // (1 + rm)^12
};

// The rates of a plan's growth rate of `percentAsGiven` (0 is taken as 1).
GrowthRate growthRateOf(float percentAsGiven);
// The rates of a row's growth rate of `percent` as it stands (a market path's
// year may grow by 0 or less).
GrowthRate growthRateAt(float percent);

// A monthly deposit paid for a year at a growth rate: the amount and the
// year's deposits with their earnings at the end of the year (FD).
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

namespace rows {

inline float single(double value) { return static_cast<float>(value); }

// The interest of a year on the monthly account carried into it, month by
// month at the monthly rate rc: each month (carried + interest) x rc, taken
// as carried x rc (worked out once) plus interest x rc. Both products are of
// two singles and so exact in double (24 + 24 bits, no overflow or underflow
// within double's range), so the fused multiply-add rounds the very sum that
// the plain sum rounds, once; it only saves the rounding step of a product
// that needs none.
inline float carriedInterest(float carried, float rc) {
  const double carriedPart = double(carried) * rc;
  float interest = 0;
  for (int month = 1; month <= 12; ++month) {
    const float monthInterest = single(std::fma(double(interest), double(rc), carriedPart));
    interest = interest + monthInterest;  // a single sum, rounded as assigned
  }
  return interest;
}

}  // namespace rows

// Row 0, the current year: the current fund (in `accounts.fundBalance`) with
// a lump sum paid now, its year's earnings at the rate, the deposit paid
// this year into a new monthly account, and the year's college cost. When
// college starts now, the monthly account goes into the fund after the row.
//
// Row is YearRow or any struct with its six fields.
template <class Row>
inline void fundRowZero(FundAccounts& accounts, const GrowthRate& rate, const MonthlyDeposit& paid, float lump,
                        float cost, bool collegeStartsNow, Row& row) {
  using rows::single;
  const double startFund = double(accounts.fundBalance) + lump;
  const float fundEarnings = single(startFund * rate.percent / 100.0);
  const float fund = single(startFund + fundEarnings);
  const bool pays = paid.amount > 0;
  const float contributions = pays ? single(12.0 * paid.amount) : 0;
  const float contributionEarnings = pays ? single(double(paid.yearValue) - 12.0 * paid.amount) : 0;
  accounts.monthlyAccount = pays ? paid.yearValue : 0;
  row.year = 0;
  row.additions = single(double(contributions) + lump);
  row.earnings = single(double(fundEarnings) + contributionEarnings);
  row.balance = single(double(fund) + accounts.monthlyAccount);
  row.disbursement = cost;
  row.endBalance = single(double(row.balance) - row.disbursement);
  accounts.fundBalance = single(double(fund) - row.disbursement);
  if (collegeStartsNow) {
    accounts.fundBalance = single(double(accounts.fundBalance) + accounts.monthlyAccount);
    accounts.monthlyAccount = 0;
  }
}

// Row t of 1 to 30: the first college row takes the monthly account into
// the fund first; the fund earns at the rate while it is not below zero; a
// row that pays a deposit adds its year and the carried account's interest
// to the monthly account, and a row that pays none leaves it empty.
template <class Row>
inline void fundRowLater(int t, FundAccounts& accounts, const GrowthRate& rate, const MonthlyDeposit& paid, float lump,
                         float cost, bool collegeStarts, Row& row) {
  using rows::single;
  float fundBalance = accounts.fundBalance;
  float monthlyAccount = accounts.monthlyAccount;
  if (collegeStarts) {
    fundBalance = single(double(fundBalance) + monthlyAccount);
    monthlyAccount = 0;
  }
  const float fundEarnings = fundBalance >= 0 ? single((double(fundBalance) + lump) * rate.k) : 0;
  const float fund = single(double(fundBalance) + lump + fundEarnings);
  float contributions = 0;
  float contributionEarnings = 0;
  if (paid.amount > 0) {
    const float carried = rows::carriedInterest(monthlyAccount, rate.rc);
    contributions = single(12.0 * paid.amount);
    contributionEarnings = single(double(paid.yearValue) - 12.0 * paid.amount + carried);
    monthlyAccount = single(double(monthlyAccount) + carried + paid.yearValue);
  } else {
    monthlyAccount = 0;
  }
  row.year = static_cast<float>(t);
  row.additions = single(double(contributions) + lump);
  row.earnings = single(double(fundEarnings) + contributionEarnings);
  row.balance = single(double(fund) + monthlyAccount);
  row.disbursement = cost;
  row.endBalance = single(double(row.balance) - row.disbursement);
  accounts.fundBalance = single(double(fund) - cost);
  accounts.monthlyAccount = monthlyAccount;
}

}  // namespace morva
