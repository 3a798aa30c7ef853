// The statistics of the market paths: what each person's paths need, and
// the chances, amounts, band and shortfalls worked out from them once, for
// the report and the JSON alike.
//
// A path pays when no row's end balance is short by half a cent or more.
// The amount for a chance q is the least that at least the share q of the
// paths need no more than (quantileAtLeast); the band's percentiles are of
// each row's end balances with the fixed-rate lump sum added now.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plan/compute.h"
#include "plan/planning.h"

namespace morva {

// What the extras on a path must reach for it to pay every bill: the path
// pays with L added now and M a month more from now when L / lump + M /
// monthly >= 1 for each of its lines (a line of infinite parts is never
// met; a path with no line pays as planned).
struct WhatIfLine {
  double lump = 0, monthly = 0;
};

// One person on every path of the market.
struct PersonRisk {
  bool computed = false;
  ComputeResult result = ComputeResult::Computed;
  // Per path: the smallest lump sum added to the current fund now, and the
  // smallest extra monthly deposit from now until the first college year,
  // with which the path pays every bill (0 or less: the plan as it stands
  // does, with that much to spare).
  std::vector<double> lumpSumNeeded;
  std::vector<double> monthlyNeeded;
  // The fixed-rate figures: the least lump sum now and monthly deposit from
  // now with which the plan's rows at its own rate pay every bill
  // (exactAmountsOf).
  double lumpSumNow = 0, monthlyFromNow = 0;
  double chanceAsPlanned = 0;          // the share of paths paid as the plan stands
  double chanceWithLumpSumNeeded = 0;  // with the fixed-rate lump sum added now
  double chanceWithMonthlyNeeded = 0;  // with the fixed-rate monthly deposit from now
  double lumpSumFor90 = 0, lumpSumFor75 = 0;
  double monthlyFor90 = 0, monthlyFor75 = 0;
  // With the fixed-rate lump sum added now, on the paths that still fall
  // short: how many, the 50th and 90th percentile of the shortfall (the most
  // the fund's end balance is below zero), and the row in which the path of
  // the median shortfall first falls short (-1 with no such path).
  int shortPaths = 0;
  double shortfallP50 = 0, shortfallP90 = 0;
  int firstShortRow = -1;
  // The (at most) three paths that fall furthest short with the fixed-rate
  // lump sum, the worst first (on history: the worst start years).
  struct ShortPath {
    int path = 0;
    double shortfall = 0;
    int firstShortRow = 0;
  };
  std::vector<ShortPath> worstPaths;
  // With MarketModel::keepWhatIf, for every whatIfStride-th path (at most
  // 10,000 paths, chosen evenly): the k-th of them, path k x whatIfStride,
  // has the lines whatIfLines[whatIfStart[k]] to whatIfLines[whatIfStart[k +
  // 1] - 1].
  int whatIfStride = 0;
  std::vector<std::uint32_t> whatIfStart;
  std::vector<WhatIfLine> whatIfLines;
  // Per row: the 10th, 50th and 90th percentile of the end balance with the
  // fixed-rate lump sum added now.
  int rows = 0;
  std::array<float, kMaxYearRows> endBalanceP10{}, endBalanceP50{}, endBalanceP90{};

  // The smallest amount that at least the share q of the paths need no more
  // than (q in 0 to 1).
  double lumpSumFor(double q) const;
  double monthlyFor(double q) const;
  // The share of the paths paid with `amount` added now.
  double chanceWithLumpSum(double amount) const;
  // The share of the paths paid with `amount` a month more from now.
  double chanceWithMonthly(double amount) const;
  // Whether the k-th path kept for the what-if pays with `lump` added now
  // and `monthly` a month more.
  bool paysWith(std::size_t k, double lump, double monthly) const;
  // The share of the paths kept for the what-if that pay so.
  double chanceWith(double lump, double monthly) const;
};

// The share of the paths on which every bill of every person is paid, each
// person p with extra[p] added to the fund now (persons not computed left
// out).
double familyChance(const std::vector<PersonRisk>& persons, const std::vector<double>& extra);

// The same on the paths kept for the what-if, with person p's extras
// lump[p] now and monthly[p] a month more.
double familyChanceWith(const std::vector<PersonRisk>& persons, const std::vector<double>& lump,
                        const std::vector<double>& monthly);

// The smallest value that at least the share q of `values` do not exceed.
double quantileAtLeast(std::vector<double> values, double q);
// The same for two shares at once, the higher first: {quantileAtLeast(values,
// higher), quantileAtLeast(values, lower)}, but for the sign of a zero.
std::array<double, 2> quantilesAtLeast(const std::vector<double>& values, double higher, double lower);

// The place (from 0) of the smallest of n sorted values that at least the
// share q of them do not exceed; n at least 1.
std::size_t placeAtLeast(double q, std::size_t n);

// The 10th, 50th and 90th percentile of row t's end balances (`column`,
// one a path) into the risk's band.
void bandPercentiles(const float* column, int paths, int t, PersonRisk& risk);

// The paths that fall short, from each path's lowest end balance and first
// short row (-1 where it pays): how many, how far, where the median one
// first does (the first path of the median shortfall), and the three worst
// (the earlier path first on a tie).
void shortfallsOf(const float* lowest, const std::int8_t* firstShort, int paths, PersonRisk& risk);

}  // namespace morva
