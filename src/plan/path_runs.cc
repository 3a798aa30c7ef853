#include "plan/path_runs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "plan/cpu_levels.h"
#include "plan/fund_rows.h"
#include "plan/lane_rows.h"
#include "plan/market_history.h"

namespace morva {

using lanes::DoubleMask;
using lanes::Doubles;
using lanes::kLanes;
using lanes::narrow;
using lanes::SingleMask;
using lanes::Singles;
using lanes::widen;

namespace {

[[gnu::always_inline]] inline Doubles allLanes(double value) { return Doubles::all(value); }

}  // namespace

// (1 + rm)^12 from 1 + rm, by squaring.
template <class D>
[[gnu::always_inline]] inline D twelfthPower(D m) {
  const D m2 = m * m, m4 = m2 * m2;
  return m4 * m4 * m4;
}

// (1 + rm)^months: by squaring for twelve, else a product of the months.
template <class D>
[[gnu::always_inline]] inline D monthsPowerOf(D m, int months) {
  if (months == 12) return twelfthPower(m);
  D power = m;
  for (int month = 1; month < months; ++month) power = power * m;
  return power;
}

// A path's row grows by exp(mu + s Z) = (monthly growth)^12, the monthly
// growth being exp(mu / 12) x exp(s Z / 12): the first factor is the
// person's, the second the market's, shared by every person of the family.
// A first row of m months grows by exp(mu m/12 + s sqrt(m/12) Z), that is
// m months of exp(mu / 12) x exp(s Z / sqrt(12 m)).
double personMonthlyGrowth(float growthRate, float volatility) {
  const double s = volatility / 100.0;
  return std::exp((std::log1p(growthRate / 100.0) - s * s / 2) / 12);
}
double marketMonthlyGrowth(float volatility, float shock, int months) {
  const double perMonth = months == 12 ? 12.0 : std::sqrt(12.0 * months);
  return std::exp(volatility / 100.0 * shock / perMonth);
}

namespace {

// exp(x) on lanes, as std::exp gives it. Near 0 (|x| at most 1/16, as the
// market's monthly part is but for a shock of more than six deviations) it
// is worked out to well below a hundredth of a unit in the last place: the
// sum 1 + x exactly as two doubles, and the rest of the series, x^2/2! to
// x^10/10! (the next term is below 2^-68), added in. Where that lies within
// 0.47 of a unit of its nearest double, farther than 0.52 from the next, that
// double is the one std::exp gives, whose error is below 0.52 of a unit;
// elsewhere (about one in sixteen), and for greater |x| or not a number,
// std::exp itself.
constexpr double kNearZero = 0.0625;

template <class D, class Mask>
[[gnu::always_inline]] inline D expNearZero(const D& x, Mask& exact) {
  constexpr double kInverseFactorials[] = {1.0 / 2,    1.0 / 6,     1.0 / 24,     1.0 / 120,    1.0 / 720,
                                           1.0 / 5040, 1.0 / 40320, 1.0 / 362880, 1.0 / 3628800};
  const D sum = 1.0 + x;
  const D xPart = sum - 1.0;
  const D sumError = (1.0 - (sum - xPart)) + (x - xPart);
  D series = D::all(kInverseFactorials[8]);
  for (int n = 7; n >= 0; --n) series = series * x + kInverseFactorials[n];
  const D tail = sumError + series * (x * x);
  const D high = sum + tail;
  const D low = tail - (high - sum);
  // A unit in the last place of `high`, or of the doubles below it where it
  // is 1 (0.94 < high < 1.07 here).
  const D unit = lanes::pick(high > 1.0, D::all(0x1.0p-52), D::all(0x1.0p-53));
  const D within = unit * 0.47;
  exact = (x >= -kNearZero) & (D::all(kNearZero) >= x) & (low < within) & (low > D{} - within);
  return high;
}

}  // namespace

namespace {

// a x b as two doubles, exactly: the product and its rounding error (the
// factors split in halves of 26 bits, as no multiply and add is fused).
[[gnu::always_inline]] inline void exactProduct(const Doubles& a, const Doubles& b, Doubles& product, Doubles& error) {
  const auto split = [](const Doubles& x, Doubles& high, Doubles& low) {
    const Doubles c = 134217729.0 * x;  // 2^27 + 1
    high = c - (c - x);
    low = x - high;
  };
  Doubles aHigh, aLow, bHigh, bLow;
  split(a, aHigh, aLow);
  split(b, bHigh, bLow);
  product = a * b;
  error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// log(y) on lanes, as std::log gives it, for y from 1/2 to 2: y (or y/2,
// or 2y, and k = 0, 1 or -1 ln 2 added) is 1 + f with |f| at most 1/3, and
// log(1 + f) = 2 atanh(s), s = f / (2 + f): s as two doubles, and the
// series s^3/3 + ... + s^25/25 (the next term is below 2^-65 of s). The sum
// is taken as two doubles; where it lies within 0.465 of a unit of its
// nearest double, farther than 0.53 from the next, that double is the one
// std::log gives, whose error is below 0.52 of a unit. `exact` is false
// where that is not so, and outside the range.
[[gnu::always_inline]] inline Doubles logNearOne(const Doubles& y, DoubleMask& exact) {
  constexpr double kLn2High = 0x1.62e42fefa3800p-1, kLn2Low = 0x1.ef35793c76730p-45;
  const DoubleMask above = y > 4.0 / 3, below = y < 2.0 / 3;
  const Doubles scaled = lanes::pick(above, y * 0.5, lanes::pick(below, y * 2.0, y));
  const Doubles k = lanes::pick(above, allLanes(1), lanes::pick(below, allLanes(-1), Doubles{}));
  const Doubles f = scaled - 1.0;  // exact, scaled being within a factor 2 of 1
  const Doubles dHigh = 2.0 + f;
  const Doubles dLow = (2.0 - dHigh) + f;
  const Doubles sHigh = f / dHigh;
  Doubles product, productError;
  exactProduct(sHigh, dHigh, product, productError);
  const Doubles sLow = (((f - product) - productError) - sHigh * dLow) / dHigh;
  const Doubles s2 = sHigh * sHigh;
  Doubles series = allLanes(1.0 / 25);
  for (int odd = 23; odd >= 3; odd -= 2) series = series * s2 + 1.0 / odd;
  const Doubles halfHigh = sHigh, halfLow = sLow + sHigh * s2 * series;
  // k ln 2 + 2 (halfHigh + halfLow), as two doubles.
  const Doubles a = k * kLn2High, b = 2.0 * halfHigh;
  const Doubles sum = a + b;
  const Doubles bPart = sum - a;
  const Doubles sumError = (a - (sum - bPart)) + (b - bPart);
  const Doubles tail = sumError + (2.0 * halfLow + k * kLn2Low);
  const Doubles high = sum + tail;
  const Doubles low = tail - (high - sum);
  // A unit in the last place of `high`, from its exponent; a power of two
  // (whose lower neighbour is nearer) is left to std::log.
  const lanes::DoubleMask bits = lanes::bitsOf(high);
  const lanes::DoubleMask exponent = bits & lanes::DoubleMask::all(0x7ff0000000000000);
  const lanes::DoubleMask mantissa = bits & lanes::DoubleMask::all(0x000fffffffffffff);
  const Doubles unit = lanes::ofBits(exponent - lanes::DoubleMask::all(std::int64_t{52} << 52));
  const Doubles within = unit * 0.465;
  const DoubleMask zero = (high == 0.0) & (low == 0.0);
  const DoubleMask near = ~(mantissa == lanes::DoubleMask{}) &
                          (exponent > lanes::DoubleMask::all(std::int64_t{60} << 52)) & (low < within) &
                          (low > Doubles{} - within);
  exact = (y >= 0.5) & (allLanes(2) >= y) & (zero | near);
  return high;
}

}  // namespace

double monthlyGrowthOfYear(float rate) {
  // A year can not lose more than the whole fund.
  const double year = std::max(1e-6, 1.0 + rate / 100.0);
  return std::exp(std::log(year) / 12);
}

namespace {

[[gnu::always_inline]] inline void monthlyGrowthOfYearsBody(const Singles& rates, Doubles& growth) {
  const Doubles grown = 1.0 + widen(rates) / 100.0;
  const Doubles year = lanes::pick(allLanes(1e-6) < grown, grown, allLanes(1e-6));
  DoubleMask logExact, expExact;
  const Doubles logYear = logNearOne(year, logExact);
  growth = expNearZero(logYear / 12.0, expExact);
  const DoubleMask exact = logExact & expExact;
  if (lanes::all(exact)) return;
  std::uint64_t others = 0;
  for (int l = 0; l < kLanes; ++l) others |= std::uint64_t{exact.lane(l) == 0} << l;
  for (; others != 0; others &= others - 1) {
    const int l = std::countr_zero(others);
    growth.setLane(l, monthlyGrowthOfYear(rates.lane(l)));
  }
}

}  // namespace

MORVA_AT_EVERY_LEVEL(monthlyGrowthOfYears, (const Singles& rates, Doubles& growth), (rates, growth))

float pathGrowthPercent(float growthRate, float volatility, float shock, int months) {
  if (volatility == 0) return firstRowRate(growthRateAt(growthRate), months).percent;
  const double month = personMonthlyGrowth(growthRate, volatility) * marketMonthlyGrowth(volatility, shock, months);
  return static_cast<float>(100.0 * (monthsPowerOf(month, months) - 1.0));
}

namespace {

// The rates of a row on its lanes' paths from the person's and the market's
// monthly growth: the row grows by the factor (monthly growth)^12, so its
// rate is 100 (factor - 1) percent, k = factor - 1 and rc = k / 12; the
// monthly rate rm is the monthly growth less one, and a year of months
// (1 + rm)^12 comes by squaring, which is what the powers of the row rules
// work out, without the pow. A first row of other than twelve months grows
// by its months of the monthly growth.
template <int W>
[[gnu::always_inline]] inline LaneRateOn<W> laneRateOf(double person, const lanes::DoublesOf<W>& market,
                                                       int months = 12) {
  const lanes::DoublesOf<W> month = person * market;
  const lanes::DoublesOf<W> gain = monthsPowerOf(month, months) - 1.0;
  LaneRateOn<W> r;
  r.percent = narrow(100.0 * gain);
  r.g = narrow(1.0 + gain);
  r.k = narrow(gain);
  r.rm = narrow(month - 1.0);
  r.monthsPower = monthsPowerOf(1.0 + widen(r.rm), months);
  r.rc = narrow(gain * (1.0 / 12));
  return r;
}

template <int W>
[[gnu::always_inline]] inline LaneRateOn<W> laneRateOf(const GrowthRate& rate) {
  using S = lanes::SinglesOf<W>;
  LaneRateOn<W> r;
  r.percent = S::all(rate.percent);
  r.g = S::all(rate.g);
  r.k = S::all(rate.k);
  r.rm = S::all(rate.rm);
  r.rc = S::all(rate.rc);
  r.monthsPower = lanes::DoublesOf<W>::all(rate.monthsPower);
  return r;
}

GrowthRate laneOf(const LaneRate& r, int l) {
  GrowthRate rate;
  rate.percent = r.percent.lane(l);
  rate.g = r.g.lane(l);
  rate.k = r.k.lane(l);
  rate.rm = r.rm.lane(l);
  rate.rc = r.rc.lane(l);
  rate.monthsPower = r.monthsPower.lane(l);
  return rate;
}

// What each unit (a dollar added now, or a dollar a month more) adds to the
// rows of a path: the rows' proportions, not amounts of the rows, so worked
// out in double.
template <int W>
struct UnitsOn {
  std::array<lanes::DoublesOf<W>, kMaxYearRows> now, monthly;
};
using Units = UnitsOn<lanes::kPartLanes>;

// A dollar a month for a row at the row's rate, with its earnings (row 0 of
// its months).
template <int W>
[[gnu::always_inline]] inline lanes::DoublesOf<W> yearOfDollars(const LaneRateOn<W>& r) {
  const lanes::DoublesOf<W> rm = widen(r.rm);
  return (r.monthsPower - 1.0) * (1.0 + rm) / rm;
}

// A dollar added now grows with the fund: row 0 at its rate as row 0 earns
// it, each later row at its own. A dollar a month more from now until the
// first college year (in row 0 at least) goes into the monthly account of
// row 0 at the row's rate, grows month by month at rc and is added to each
// year, and is taken into the fund in the first college row and grown with
// it.
template <int W>
[[gnu::always_inline]] inline void unitsOf(const FundPlan& plan, const LaneRateOn<W>* rates, UnitsOn<W>& units) {
  using D = lanes::DoublesOf<W>;
  const int s1 = plan.firstCollegeRow;
  D grown = 1.0 + widen(rates[0].percent) / 100.0;
  units.now[0] = grown;
  D account{}, fund{};
  for (int t = 0; t < plan.rowCount; ++t) {
    const LaneRateOn<W>& r = rates[t];
    if (t == 0) {
      account = yearOfDollars(r);
      units.monthly[0] = account;
      if (s1 == 0) fund = account, account = D{};
      continue;
    }
    const D growth = 1.0 + widen(r.k);
    units.now[t] = grown = grown * growth;
    if (t == s1) fund = fund + account, account = D{};
    fund = fund * growth;
    if (t < s1) account = account * twelfthPower(1.0 + widen(r.rc)) + yearOfDollars(r);
    units.monthly[t] = fund + account;
  }
}

// One run of a block of paths at `startFund`: the end balance of each row,
// how many more dollars added now every row needs to be paid, and whether
// the fund stayed at or above zero, so that it grew at the path's rates
// throughout and the rows move in proportion to the amount added (more money
// never makes a fund earn less).
template <int W>
struct BlockRunOn {
  std::array<lanes::SinglesOf<W>, kMaxYearRows> ends;
  lanes::DoublesOf<W> need;
  lanes::SingleMaskOf<W> proportional;
};
using BlockRun = BlockRunOn<lanes::kPartLanes>;

// The greatest of a path's rows' needs, each what is missing over what a
// unit adds to the row (no more than zero missing where the unit adds
// nothing, and without end where it adds nothing and something is missing).
// The needs are compared by cross-multiplying, and only the greatest is
// divided out.
template <int W>
struct GreatestNeed {
  using D = lanes::DoublesOf<W>;
  using Mask = lanes::DoubleMaskOf<W>;
  D missing = D::all(-std::numeric_limits<double>::infinity());
  D unit = D::all(1);
  Mask endless{}, nothing{};

  [[gnu::always_inline]] void add(D rowMissing, D rowUnit) {
    const Mask adds = rowUnit > 0;
    const Mask greater = adds & (rowMissing * unit > missing * rowUnit);
    missing = lanes::pick(greater, rowMissing, missing);
    unit = lanes::pick(greater, rowUnit, unit);
    endless |= ~adds & (rowMissing > 0);
    nothing |= ~adds & ~(rowMissing > 0);
  }
  [[gnu::always_inline]] D value() const {
    const D infinity = D::all(std::numeric_limits<double>::infinity());
    const D greatest = missing / unit;
    const D atLeastNothing = lanes::pick(nothing & (greatest < 0), D{}, greatest);
    return lanes::pick(endless, infinity, atLeastNothing);
  }
};

// A run of the block at the plan's costs (costs null) or at each path's own.
// The rows' monthly parts are kept in `parts` (partsKept false), or taken
// from there as a run of the same rates kept them (true).
template <int W, class Row = LaneRowOn<W>>
[[gnu::always_inline]] inline void runBlock(const FundPlan& plan, const LaneRateOn<W>* rates,
                                            lanes::SinglesOf<W> startFund, const lanes::DoublesOf<W>* unitNow,
                                            BlockRunOn<W>& out, MonthlyPart<lanes::SinglesOf<W>>* parts, bool partsKept,
                                            const lanes::SinglesOf<W>* costs = nullptr) {
  using S = lanes::SinglesOf<W>;
  std::array<Row, kMaxYearRows> rows;
  if constexpr (std::is_same_v<Row, LaneRowOn<W>>) {
    if (partsKept)
      runFundRows(plan, startFund, rates, S{}, rows.data(), static_cast<const float*>(nullptr),
                  static_cast<MonthlyPart<S>*>(nullptr), static_cast<const MonthlyPart<S>*>(parts));
    else
      runFundRows(plan, startFund, rates, S{}, rows.data(), static_cast<const float*>(nullptr), parts);
  } else {
    if (partsKept)
      runFundRows(plan, startFund, rates, S{}, rows.data(), costs, static_cast<MonthlyPart<S>*>(nullptr),
                  static_cast<const MonthlyPart<S>*>(parts));
    else
      runFundRows(plan, startFund, rates, S{}, rows.data(), costs, parts);
  }
  GreatestNeed<W> need;
  lanes::SingleMaskOf<W> proportional = S{} == S{};
  for (int t = 0; t < plan.rowCount; ++t) {
    const S end = rows[t].endBalance;
    out.ends[t] = end;
    if (t + 1 < plan.rowCount) proportional = proportional & ~(end < 0);
    need.add(-kPaidTolerance - widen(end), unitNow[t]);
  }
  out.need = need.value();
  out.proportional = proportional;
}

// The extra monthly deposit a path needs, from a run whose rows moved in
// proportion with `lump` added now: its rows less the lump sum's part, with
// the monthly deposit's part instead, still in proportion where every row is
// paid.
template <int W>
[[gnu::always_inline]] inline lanes::DoublesOf<W> monthlyFromRun(const FundPlan& plan, const BlockRunOn<W>& run,
                                                                 const lanes::DoublesOf<W>& lump,
                                                                 const UnitsOn<W>& units) {
  GreatestNeed<W> need;
  for (int t = 0; t < plan.rowCount; ++t)
    need.add(-kPaidTolerance - (widen(run.ends[t]) - lump * units.now[t]), units.monthly[t]);
  return need.value();
}

// One run of a path's rows on their own, for the few paths that the runs in
// proportion do not settle: how much more of the unit (a dollar added now,
// or a dollar a month more) every row needs, and whether the rows ran in
// proportion.
struct PathRun {
  double need = -std::numeric_limits<double>::infinity();
  bool proportional = true;
};

PathRun runPath(const FundPlan& plan, const GrowthRate* rates, float startFund, float extraMonthly,
                const double* unit) {
  FundPlan run = plan;
  run.currentFund = startFund;
  std::array<YearRow, kMaxYearRows> rows;
  runFund(run, rates, extraMonthly, rows.data());
  PathRun result;
  for (int t = 0; t < plan.rowCount; ++t) {
    const double end = rows[t].endBalance;
    if (end < 0 && t + 1 < plan.rowCount) result.proportional = false;
    const double missing = -kPaidTolerance - end;
    const double need = unit[t] > 0 ? missing / unit[t] : (missing > 0 ? std::numeric_limits<double>::infinity() : 0);
    result.need = std::max(result.need, need);
  }
  return result;
}

// The smallest extra monthly deposit with which the path pays every row,
// from `start` on: where the rows run in proportion one step gives it; else
// the amount is raised until they do.
double smallestMonthly(const FundPlan& plan, const GrowthRate* rates, double start, const double* unit) {
  double amount = start;
  for (int step = 0; step < 12; ++step) {
    const PathRun run = runPath(plan, rates, plan.currentFund, static_cast<float>(amount), unit);
    if (!std::isfinite(run.need)) return std::numeric_limits<double>::infinity();
    if (run.proportional || amount + run.need <= 0) return amount + run.need;
    amount += std::max(run.need, 1.0) * 1.01;
  }
  return amount;
}

// Raising the lump sum of a path whose fund went below zero: at most this
// many runs in all, each adding what the last one lacked and 1% more.
constexpr int kMostRuns = 12;

// A block of a slice of paths: its market part of the monthly growth, row
// by row, and which paths its lanes hold (a short block repeats its first).
// With an asset portfolio the block holds, for the person it runs, each
// row's monthly growth and cost on its paths instead.
struct Block {
  std::array<Doubles, kMaxYearRows> market;
  std::array<Doubles, kMaxYearRows> growth;
  std::array<Singles, kMaxYearRows> costs;
  std::array<int, kLanes> path;
  int lanes = 0;
};

// A path of a slice that needs another run, with the amount to run it at.
struct Pending {
  int block, lane;
  double amount;
};

// The rates of a person's rows on the lanes' paths, and what a unit adds to
// them.
template <int W>
[[gnu::always_inline]] inline void ratesOf(const PersonJob& job, float volatility,
                                           const std::array<lanes::DoublesOf<W>, kMaxYearRows>& market,
                                           std::array<LaneRateOn<W>, kMaxYearRows>& rates, UnitsOn<W>& units) {
  const int months = job.plan.firstRowMonths;
  for (int t = 0; t < job.plan.rowCount; ++t)
    rates[t] = volatility == 0 ? laneRateOf<W>(t == 0 ? job.firstRate : job.planRate)
                               : laneRateOf<W>(job.monthlyGrowth, market[t], t == 0 ? months : 12);
  unitsOf(job.plan, rates.data(), units);
}

// All that one run of a block of paths gives: their rates and what a unit
// adds to their rows, the run's end balances and needs, and the monthly
// deposits where the rows ran in proportion.
template <int W>
struct LaneRunOn {
  std::array<LaneRateOn<W>, kMaxYearRows> rates;
  UnitsOn<W> units;
  std::array<MonthlyPart<lanes::SinglesOf<W>>, kMaxYearRows> parts;
  BlockRunOn<W> run;
  lanes::DoublesOf<W> monthly;
  lanes::DoublesOf<W> amount;  // a later run's amount added now, lane by lane
};
using LaneRun = LaneRunOn<lanes::kPartLanes>;

// The width of the lanes' parts that the runs built for a level work in:
// eight doubles fill an AVX-512 register, four an AVX one. The lanes are
// laid out alike either way, so that the functions built for every level
// take and give the same LaneRun.
template <CpuLevel level>
inline constexpr int kWidthAt = level == CpuLevel::Avx512 ? lanes::kWidePartLanes : lanes::kPartLanes;
template <int W>
using MarketOn = std::array<lanes::DoublesOf<W>, kMaxYearRows>;
template <int W>
using CostsOn = std::array<lanes::SinglesOf<W>, kMaxYearRows>;

// marketMonthlyGrowth of a row's lanes, in the parts of the level's width.
template <CpuLevel level>
[[gnu::always_inline]] inline void marketGrowthLanesBody(float volatility, int months, const Singles& shocks,
                                                         Doubles& growth) {
  constexpr int W = kWidthAt<level>;
  using D = lanes::DoublesOf<W>;
  const lanes::SinglesOf<W>& shocksOf = lanes::viewAs<lanes::SinglesOf<W>>(shocks);
  D& out = lanes::viewAs<D>(growth);
  const double perMonth = months == 12 ? 12.0 : std::sqrt(12.0 * months);
  const D x = volatility / 100.0 * widen(shocksOf) / perMonth;
  lanes::DoubleMaskOf<W> exact;
  out = expNearZero(x, exact);
  if (lanes::all(exact)) return;
  std::uint64_t others = 0;
  for (int l = 0; l < kLanes; ++l) others |= std::uint64_t{exact.lane(l) == 0} << l;
  for (; others != 0; others &= others - 1) {
    const int l = std::countr_zero(others);
    out.setLane(l, marketMonthlyGrowth(volatility, shocksOf.lane(l), months));
  }
}

// Runs the block of paths whose market part of the monthly growth is
// `market`, with `amount` added now in each lane.
template <int W>
[[gnu::always_inline]] inline void runLanesOn(const PersonJob& job, float volatility, const MarketOn<W>& market,
                                              const lanes::DoublesOf<W>& amount, LaneRunOn<W>& out) {
  ratesOf(job, volatility, market, out.rates, out.units);
  runBlock<W>(job.plan, out.rates.data(), narrow(double(job.plan.currentFund) + amount), out.units.now.data(), out.run,
              out.parts.data(), false);
  out.monthly = monthlyFromRun(job.plan, out.run, amount, out.units);
}
template <CpuLevel level>
[[gnu::always_inline]] inline void runLanesBody(const PersonJob& job, float volatility,
                                                const std::array<Doubles, kMaxYearRows>& market, const Doubles& amount,
                                                LaneRun& out) {
  constexpr int W = kWidthAt<level>;
  runLanesOn<W>(job, volatility, lanes::viewAs<MarketOn<W>>(market), lanes::viewAs<lanes::DoublesOf<W>>(amount),
                lanes::viewAs<LaneRunOn<W>>(out));
}

// Runs again, with `amount` added now in each lane, the paths whose rates
// (those the fund earns at: row 0's percent and each later row's k), units
// and monthly parts an earlier run left in `out` (either portfolio).
template <int W, class Row>
[[gnu::always_inline]] inline void runLanesAgainOn(const PersonJob& job, const lanes::DoublesOf<W>& amount,
                                                   const CostsOn<W>& costs, LaneRunOn<W>& out) {
  runBlock<W, Row>(job.plan, out.rates.data(), narrow(double(job.plan.currentFund) + amount), out.units.now.data(),
                   out.run, out.parts.data(), true, costs.data());
  out.monthly = monthlyFromRun(job.plan, out.run, amount, out.units);
}
template <CpuLevel level, template <int> class Row>
[[gnu::always_inline]] inline void runLanesAgainBody(const PersonJob& job, const Doubles& amount,
                                                     const std::array<Singles, kMaxYearRows>& costs, LaneRun& out) {
  constexpr int W = kWidthAt<level>;
  runLanesAgainOn<W, Row<W>>(job, lanes::viewAs<lanes::DoublesOf<W>>(amount), lanes::viewAs<CostsOn<W>>(costs),
                             lanes::viewAs<LaneRunOn<W>>(out));
}
template <CpuLevel level>
[[gnu::always_inline]] inline void runLanesAgainOfPlanBody(const PersonJob& job, const Doubles& amount,
                                                           const std::array<Singles, kMaxYearRows>& costs,
                                                           LaneRun& out) {
  runLanesAgainBody<level, LaneRowOn>(job, amount, costs, out);
}
template <CpuLevel level>
[[gnu::always_inline]] inline void runLanesAgainOfAssetsBody(const PersonJob& job, const Doubles& amount,
                                                             const std::array<Singles, kMaxYearRows>& costs,
                                                             LaneRun& out) {
  runLanesAgainBody<level, LaneRowOfCostsOn>(job, amount, costs, out);
}

// Runs the block of paths whose monthly growth of the person's fund is
// `growth` and whose costs are `costs`, with `amount` added now in each
// lane (asset portfolios).
template <int W>
[[gnu::always_inline]] inline void runLanesOfAssetsOn(const PersonJob& job, const MarketOn<W>& growth,
                                                      const CostsOn<W>& costs, const lanes::DoublesOf<W>& amount,
                                                      LaneRunOn<W>& out) {
  const int months = job.plan.firstRowMonths;
  for (int t = 0; t < job.plan.rowCount; ++t) out.rates[t] = laneRateOf<W>(1.0, growth[t], t == 0 ? months : 12);
  unitsOf(job.plan, out.rates.data(), out.units);
  runBlock<W, LaneRowOfCostsOn<W>>(job.plan, out.rates.data(), narrow(double(job.plan.currentFund) + amount),
                                   out.units.now.data(), out.run, out.parts.data(), false, costs.data());
  out.monthly = monthlyFromRun(job.plan, out.run, amount, out.units);
}
template <CpuLevel level>
[[gnu::always_inline]] inline void runLanesOfAssetsBody(const PersonJob& job,
                                                        const std::array<Doubles, kMaxYearRows>& growth,
                                                        const std::array<Singles, kMaxYearRows>& costs,
                                                        const Doubles& amount, LaneRun& out) {
  constexpr int W = kWidthAt<level>;
  runLanesOfAssetsOn<W>(job, lanes::viewAs<MarketOn<W>>(growth), lanes::viewAs<CostsOn<W>>(costs),
                        lanes::viewAs<lanes::DoublesOf<W>>(amount), lanes::viewAs<LaneRunOn<W>>(out));
}

// The lanes of a later run, taken from the first runs of the pending paths
// (`lanes` of them; the spare lanes repeat the first): the rates the fund
// earns at (row 0's percent and each later row's k), what a unit adds to
// each row, the monthly accounts, each path's costs with an asset portfolio,
// and the amount to run it at. Field by field, so that the vector units
// gather a field's lanes at once.
[[gnu::always_inline]] inline void gatherPendingBody(const Pending* pending, int lanes, int rowCount, bool assets,
                                                     const LaneRun* firstRuns, const Block* blocks,
                                                     std::array<Singles, kMaxYearRows>& costs, LaneRun& run) {
  std::array<std::int32_t, kLanes> singleAt, doubleAt;
  static_assert(sizeof(LaneRun) % sizeof(double) == 0);
  constexpr std::int32_t kRunSingles = sizeof(LaneRun) / sizeof(float);
  constexpr std::int32_t kRunDoubles = sizeof(LaneRun) / sizeof(double);
  for (int l = 0; l < kLanes; ++l) {
    const Pending& p = pending[l < lanes ? l : 0];
    singleAt[l] = p.block * kRunSingles + p.lane;
    doubleAt[l] = p.block * kRunDoubles + p.lane;
    run.amount.setLane(l, p.amount);
  }
  // The first runs as the singles and doubles they are made of (a lane
  // type is its lanes in order), a field's lanes at its offset from the
  // first run's.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(firstRuns);
  const auto offsetOf = [&](const void* field) {
    return static_cast<std::size_t>(static_cast<const unsigned char*>(field) - bytes);
  };
  const auto gatherSingles = [&](const Singles& field, Singles& to) {
    const std::size_t offset = offsetOf(&field);
    std::array<float, kLanes> lanesOf;
    for (int l = 0; l < kLanes; ++l)
      std::memcpy(&lanesOf[l], bytes + offset + sizeof(float) * static_cast<std::size_t>(singleAt[l]), sizeof(float));
    std::memcpy(&to, lanesOf.data(), sizeof to);
  };
  const auto gatherDoubles = [&](const Doubles& field, Doubles& to) {
    const std::size_t offset = offsetOf(&field);
    std::array<double, kLanes> lanesOf;
    for (int l = 0; l < kLanes; ++l)
      std::memcpy(&lanesOf[l], bytes + offset + sizeof(double) * static_cast<std::size_t>(doubleAt[l]), sizeof(double));
    std::memcpy(&to, lanesOf.data(), sizeof to);
  };
  const LaneRun& first = firstRuns[0];
  gatherSingles(first.rates[0].percent, run.rates[0].percent);
  for (int t = 0; t < rowCount; ++t) {
    gatherSingles(first.rates[t].k, run.rates[t].k);
    gatherDoubles(first.units.now[t], run.units.now[t]);
    gatherDoubles(first.units.monthly[t], run.units.monthly[t]);
    gatherSingles(first.parts[t].account, run.parts[t].account);
  }
  if (!assets) return;
  const unsigned char* blockBytes = reinterpret_cast<const unsigned char*>(blocks);
  std::array<std::size_t, kLanes> costAt;
  for (int l = 0; l < kLanes; ++l) {
    const Pending& p = pending[l < lanes ? l : 0];
    costAt[l] = static_cast<std::size_t>(p.block) * sizeof(Block) + sizeof(float) * static_cast<std::size_t>(p.lane);
  }
  for (int t = 0; t < rowCount; ++t) {
    const std::size_t offset =
        static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&blocks[0].costs[t]) - blockBytes);
    std::array<float, kLanes> lanesOf;
    for (int l = 0; l < kLanes; ++l) std::memcpy(&lanesOf[l], blockBytes + offset + costAt[l], sizeof(float));
    std::memcpy(&costs[t], lanesOf.data(), sizeof costs[t]);
  }
}

MORVA_AT_EVERY_LEVEL(gatherPending,
                     (const Pending* pending, int lanes, int rowCount, bool assets, const LaneRun* firstRuns,
                      const Block* blocks, std::array<Singles, kMaxYearRows>& costs, LaneRun& run),
                     (pending, lanes, rowCount, assets, firstRuns, blocks, costs, run))

// Built for every level of cpu_levels.h. These are the only functions of
// the runs that are called, not inlined: no lanes go in or out of them by
// value, as they would travel as each build passes vectors, not as the
// caller does (the always-inline helpers above take lanes by value freely).
MORVA_AT_EVERY_LEVEL_OF(runLanes,
                        (const PersonJob& job, float volatility, const std::array<Doubles, kMaxYearRows>& market,
                         const Doubles& amount, LaneRun& out),
                        (job, volatility, market, amount, out))
MORVA_AT_EVERY_LEVEL_OF(runLanesOfAssets,
                        (const PersonJob& job, const std::array<Doubles, kMaxYearRows>& growth,
                         const std::array<Singles, kMaxYearRows>& costs, const Doubles& amount, LaneRun& out),
                        (job, growth, costs, amount, out))
MORVA_AT_EVERY_LEVEL_OF(runLanesAgainOfPlan,
                        (const PersonJob& job, const Doubles& amount, const std::array<Singles, kMaxYearRows>& costs,
                         LaneRun& out),
                        (job, amount, costs, out))
MORVA_AT_EVERY_LEVEL_OF(runLanesAgainOfAssets,
                        (const PersonJob& job, const Doubles& amount, const std::array<Singles, kMaxYearRows>& costs,
                         LaneRun& out),
                        (job, amount, costs, out))

// The person's monthly growth and costs on the block's paths, from the
// market's years: a row's rate is the mix of its year's returns less the
// fee; a college's cost grows each row by its inflation plus the year's CPI
// less the table's geometric mean.
//
// The monthly growth of a row depends on the row's year and the mix alone,
// the same for every person holding that mix then: worked out once a slice.
class GrowthOfMixes {
 public:
  GrowthOfMixes(const MarketPaths& years, int first, int last, float fee)
      : years_(years), first_(first), last_(last), fee_(fee) {}
  // The monthly growth of `mix` in row t, for the slice's paths from the
  // first.
  const double* of(int t, const Mix& mix) {
    const std::uint32_t key = static_cast<std::uint32_t>(t) << 24 | static_cast<std::uint32_t>(mix.stocks) << 16 |
                              static_cast<std::uint32_t>(mix.bonds) << 8 | static_cast<std::uint32_t>(mix.bills);
    std::vector<double>& growth = byRowAndMix_[key];
    if (growth.empty()) {
      const int count = last_ - first_;
      growth.resize(static_cast<std::size_t>(count));
      const MixShares shares = sharesOf(mix);
      for (int from = 0; from < count; from += kLanes) {
        const int lanes = std::min(kLanes, count - from);
        Singles stocks{}, bonds{}, bills{};
        for (int l = 0; l < lanes; ++l) {
          const int i = first_ + from + l;
          stocks.setLane(l, years_.at(kStocks, i, t));
          bonds.setLane(l, years_.at(kBonds, i, t));
          bills.setLane(l, years_.at(kBills, i, t));
        }
        Doubles lanesOf;
        monthlyGrowthOfYears(rateOfShares(shares, stocks, bonds, bills, fee_), lanesOf);
        for (int l = 0; l < lanes; ++l) growth[static_cast<std::size_t>(from + l)] = lanesOf.lane(l);
      }
    }
    return growth.data();
  }
  int first() const { return first_; }

 private:
  const MarketPaths& years_;
  int first_, last_;
  float fee_;
  std::unordered_map<std::uint32_t, std::vector<double>> byRowAndMix_;
};

// A college's cost factor on a path depends on the path's CPI and the
// college's inflation alone, the same for every person whose college grows
// so: worked out once a slice for each inflation rate. Row t's factor is the
// product over u = 0 .. t - 1 of (1 + (inflation + (cpi[u] - cbar)) / 100),
// in that order.
class CostFactorsOfInflations {
 public:
  CostFactorsOfInflations(const MarketPaths& years, int first, int last, int rows)
      : years_(years), first_(first), last_(last), rows_(rows) {}
  // The factors of `inflation`: row t of path i at [t (last - first) + i -
  // first], a row's paths side by side.
  const double* of(float inflation) {
    std::vector<double>& factors = byInflation_[std::bit_cast<std::uint32_t>(inflation)];
    if (factors.empty()) {
      const double cbar = marketHistory().cbar;
      const std::size_t count = static_cast<std::size_t>(last_ - first_);
      factors.resize(count * static_cast<std::size_t>(rows_));
      // Row by row, the paths side by side, so that no path waits on its
      // own last row.
      std::fill_n(factors.begin(), count, 1.0);
      const float* cpi = years_.series(kCpi, first_);
      const std::size_t stride = static_cast<std::size_t>(years_.rows());
      for (int t = 0; t + 1 < rows_; ++t) {
        const double* row = factors.data() + static_cast<std::size_t>(t) * count;
        double* next = factors.data() + static_cast<std::size_t>(t + 1) * count;
        for (std::size_t i = 0; i < count; ++i)
          next[i] = row[i] * (1.0 + (inflation + (cpi[i * stride + static_cast<std::size_t>(t)] - cbar)) / 100.0);
      }
    }
    return factors.data();
  }

 private:
  const MarketPaths& years_;
  int first_, last_, rows_;
  std::unordered_map<std::uint32_t, std::vector<double>> byInflation_;
};

// A person's rows on a slice's paths with an asset portfolio: each row's
// monthly growth, its cost as typed over the typed growth, and its cost
// factors, the paths of a row side by side from the slice's first.
struct AssetRows {
  std::array<const double*, kMaxYearRows> growth{}, factors{};
  std::array<double, kMaxYearRows> costOverTyped{};
  int rows = 0, first = 0, paths = 0;
};

AssetRows assetRowsOf(const PersonJob& job, GrowthOfMixes& mixes, CostFactorsOfInflations& costFactors, int first,
                      int last) {
  AssetRows of;
  of.rows = job.plan.rowCount;
  of.first = first;
  of.paths = last - first;
  for (int t = 0; t < of.rows; ++t) {
    of.growth[t] = mixes.of(t, job.portfolio.mix[t]);
    of.factors[t] = costFactors.of(job.plan.costInflation[t]) + static_cast<std::size_t>(t) * of.paths;
    of.costOverTyped[t] = job.costOverTyped[t];
  }
  return of;
}

// The block's lanes of the person's asset rows.
[[gnu::always_inline]] inline void blockOfAssetRowsBody(const AssetRows& of, Block& block) {
  std::array<int, kLanes> at;
  for (int l = 0; l < kLanes; ++l) at[l] = block.path[l] - of.first;
  for (int t = 0; t < of.rows; ++t) {
    const double* growth = of.growth[t];
    const double* factors = of.factors[t];
    const double cost = of.costOverTyped[t];
    std::array<double, kLanes> growthLanes;
    std::array<float, kLanes> costLanes;
    if (block.lanes == kLanes) {
      const int from = at[0];
      for (int l = 0; l < kLanes; ++l) growthLanes[l] = growth[from + l];
      for (int l = 0; l < kLanes; ++l) costLanes[l] = static_cast<float>(cost * factors[from + l]);
    } else {
      for (int l = 0; l < kLanes; ++l) growthLanes[l] = growth[at[l]];
      for (int l = 0; l < kLanes; ++l) costLanes[l] = static_cast<float>(cost * factors[at[l]]);
    }
    static_assert(sizeof growthLanes == sizeof(Doubles) && sizeof costLanes == sizeof(Singles));
    std::memcpy(&block.growth[t], growthLanes.data(), sizeof growthLanes);
    std::memcpy(&block.costs[t], costLanes.data(), sizeof costLanes);
  }
}

MORVA_AT_EVERY_LEVEL(blockOfAssetRows, (const AssetRows& of, Block& block), (of, block))

// A lane's monthly deposit where its runs do not move in proportion: the
// search on its own.
double monthlyAlone(const PersonJob& job, const std::array<LaneRate, kMaxYearRows>& rates, const Units& units, int l) {
  std::array<GrowthRate, kMaxYearRows> pathRates;
  std::array<double, kMaxYearRows> unit;
  for (int t = 0; t < job.plan.rowCount; ++t) pathRates[t] = laneOf(rates[t], l), unit[t] = units.monthly[t].lane(l);
  return smallestMonthly(job.plan, pathRates.data(), job.fixedMonthly, unit.data());
}

// A line that asks no more than another of the same path is met whenever
// that one is.
void addLine(PersonJob::PathLines& path, WhatIfLine line) {
  for (int k = 0; k < path.count; ++k) {
    const WhatIfLine& kept = path.lines[static_cast<std::size_t>(k)];
    if (kept.lump >= line.lump && kept.monthly >= line.monthly) return;
  }
  int count = 0;
  for (int k = 0; k < path.count; ++k) {
    const WhatIfLine kept = path.lines[static_cast<std::size_t>(k)];
    if (!(line.lump >= kept.lump && line.monthly >= kept.monthly)) path.lines[static_cast<std::size_t>(count++)] = kept;
  }
  path.lines[static_cast<std::size_t>(count++)] = line;
  path.count = count;
}

// The what-if's lines of path i from lane l of a run at `amount` added now.
// Where the rows ran in proportion, each row t is paid with L added now and
// M a month more when L un_t + M um_t >= what it lacked with nothing added,
// un_t and um_t what a unit of each adds to the row; else the path's two
// amounts make its one line.
void keepWhatIf(PersonJob& job, int i, double amount, const LaneRun& lanes, int l) {
  PersonJob::PathLines& path = job.whatIf[static_cast<std::size_t>(i / job.whatIfStride)];
  path.count = 0;
  const double lump = job.risk->lumpSumNeeded[static_cast<std::size_t>(i)];
  const double monthly = job.risk->monthlyNeeded[static_cast<std::size_t>(i)];
  if (!std::isfinite(lump) || lanes.run.proportional.lane(l) == 0) {
    if (lump > 0) addLine(path, {lump, std::max(monthly, 0.0)});
    return;
  }
  constexpr double kEndless = std::numeric_limits<double>::infinity();
  for (int t = 0; t < job.plan.rowCount; ++t) {
    const double un = lanes.units.now[static_cast<std::size_t>(t)].lane(l);
    const double um = lanes.units.monthly[static_cast<std::size_t>(t)].lane(l);
    const double lacking = -kPaidTolerance - double(lanes.run.ends[static_cast<std::size_t>(t)].lane(l)) + amount * un;
    if (!(lacking > 0)) continue;
    addLine(path, {un > 0 ? lacking / un : kEndless, um > 0 ? lacking / um : kEndless});
  }
}

// Takes lane l of a run at `amount` added now as path i's figures, where
// the run settles them: a lump sum without end (and the monthly deposit
// found alone, at the rates of lane firstLane of its first run), or the rows
// in proportion. Else, and unless this was the last run, the amount to run
// the path at next, with what the run lacked and 1% more; 0 when settled.
double settle(PersonJob& job, int i, double amount, bool lastRun, const LaneRun& lanes, int l, const LaneRun& firstRun,
              int firstLane) {
  const BlockRun& run = lanes.run;
  const double need = run.need.lane(l);
  const double raised = amount + std::max(need, 1.0) * 1.01;
  if (!std::isfinite(need)) {
    job.risk->lumpSumNeeded[i] = std::numeric_limits<double>::infinity();
  } else if (run.proportional.lane(l) != 0) {
    job.risk->lumpSumNeeded[i] = amount + need;
    job.risk->monthlyNeeded[i] = lanes.monthly.lane(l);
    if (job.whatIfStride > 0 && i % job.whatIfStride == 0) keepWhatIf(job, i, amount, lanes, l);
    return 0;
  } else if (lastRun) {
    job.risk->lumpSumNeeded[i] = raised;
  } else {
    return raised;
  }
  job.risk->monthlyNeeded[i] = monthlyAlone(job, firstRun.rates, firstRun.units, firstLane);
  if (job.whatIfStride > 0 && i % job.whatIfStride == 0) keepWhatIf(job, i, amount, lanes, l);
  return 0;
}

// The least single that is not short by half a cent: an end balance e is
// short, double(e) < -kPaidTolerance, just where e < shortBelow().
Singles shortBelow() {
  static const float least = [] {
    float f = static_cast<float>(-kPaidTolerance);
    while (double(f) < -kPaidTolerance) f = std::nextafter(f, 0.0f);
    while (double(std::nextafter(f, -1.0f)) >= -kPaidTolerance) f = std::nextafter(f, -1.0f);
    return f;
  }();
  return Singles::all(least);
}

// The band's column of each row of a block's first run: a whole block's
// lanes are its paths in order, copied at once. The lowest end balance and
// the first row short are kept for every lane (a short block's spare lanes
// repeat its first path) and stored for its paths.
[[gnu::always_inline]] inline void keepFirstRunBody(PersonJob& job, const Block& block, const LaneRun& firstRun,
                                                    int rowCount, int paths) {
  Singles lowest = Singles::all(std::numeric_limits<float>::infinity());
  SingleMask firstShort = SingleMask::all(-1);
  const Singles below = shortBelow();
  for (int t = 0; t < rowCount; ++t) {
    const Singles& ends = firstRun.run.ends[t];
    float* column = job.ends + static_cast<std::size_t>(t) * paths;
    if (block.lanes == kLanes)
      std::memcpy(column + block.path[0], &ends, sizeof(float) * kLanes);
    else
      for (int l = 0; l < block.lanes; ++l) column[block.path[l]] = ends.lane(l);
    lowest = lanes::pick(ends < lowest, ends, lowest);
    const SingleMask firstNow = (ends < below) & (firstShort < SingleMask{});
    firstShort = (firstNow & SingleMask::all(t)) | (~firstNow & firstShort);
  }
  for (int l = 0; l < block.lanes; ++l) {
    job.lowest[block.path[l]] = lowest.lane(l);
    job.firstShort[block.path[l]] = static_cast<std::int8_t>(firstShort.lane(l));
  }
}

MORVA_AT_EVERY_LEVEL(keepFirstRun,
                     (PersonJob & job, const Block& block, const LaneRun& firstRun, int rowCount, int paths),
                     (job, block, firstRun, rowCount, paths))

}  // namespace

MORVA_AT_EVERY_LEVEL_OF(marketGrowthLanes, (float volatility, int months, const Singles& shocks, Doubles& growth),
                        (volatility, months, shocks, growth))

// What a slice works with, on the heap: each block's first run of the
// person running (whose rates, units and monthly parts its paths' later runs
// take), and the later runs'. Each slice sets what it reads.
struct SliceWork {
  // As many blocks as the slices taking it have had (a slice of fewer paths
  // than kSlice, as on many threads, needs less).
  std::unique_ptr<Block[]> blocks;
  std::unique_ptr<LaneRun[]> firstRuns;
  int blockCount = 0;
  std::array<Pending, kSlice> pending, next;
  LaneRun run;
};

SliceWorkPool::SliceWorkPool() = default;
SliceWorkPool::~SliceWorkPool() = default;

SliceWork& SliceWorkPool::take() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (free_.empty()) {
    // Room first, so that neither the making nor the giving back can fail
    // after the work is made (give runs as a slice ends, also by an
    // exception).
    made_.reserve(made_.size() + 1);
    free_.reserve(made_.size() + 1);
    made_.emplace_back(new SliceWork);
    return *made_.back();
  }
  SliceWork& work = *free_.back();
  free_.pop_back();
  return work;
}

void SliceWorkPool::give(SliceWork& work) noexcept {
  const std::lock_guard<std::mutex> lock(mutex_);
  free_.push_back(&work);
}

void runSlice(const std::vector<PersonJob*>& persons, const MarketShocks& shocks, int first, int last,
              SliceWorkPool& pool) {
  // Taken from the pool, and given back however the slice ends.
  struct Taken {
    SliceWorkPool& pool;
    SliceWork& work;
    ~Taken() { pool.give(work); }
  } taken{pool, pool.take()};
  SliceWork& work = taken.work;
  std::optional<GrowthOfMixes> mixes;
  if (shocks.years()) mixes.emplace(*shocks.years(), first, last, shocks.model().fee);
  const float volatility = shocks.model().volatility;
  int rows = 0;
  for (const PersonJob* job : persons) rows = std::max(rows, job->plan.rowCount);
  std::optional<CostFactorsOfInflations> costFactors;
  if (shocks.years()) costFactors.emplace(*shocks.years(), first, last, rows);
  const int blockCount = (last - first + kLanes - 1) / kLanes;
  if (work.blockCount < blockCount) {
    work.blocks.reset(new Block[static_cast<std::size_t>(blockCount)]);
    work.firstRuns.reset(new LaneRun[static_cast<std::size_t>(blockCount)]);
    work.blockCount = blockCount;
  }
  Block* const blocks = work.blocks.get();
  for (int b = 0; b < blockCount; ++b) {
    Block& block = blocks[b];
    block.lanes = std::min(kLanes, last - first - b * kLanes);
    for (int l = 0; l < kLanes; ++l) block.path[l] = first + b * kLanes + (l < block.lanes ? l : 0);
    if (shocks.years()) continue;  // the years are read person by person
    for (int t = 0; t < rows; ++t) {
      Singles rowShocks;
      for (int l = 0; l < kLanes; ++l) rowShocks.setLane(l, shocks.path(block.path[l])[t]);
      marketGrowthLanes(volatility, t == 0 ? shocks.model().firstRowMonths : 12, rowShocks, block.market[t]);
    }
  }
  LaneRun& run = work.run;
  // The later runs take only the monthly accounts of the kept parts: the
  // rows' other amounts of the monthly account are not read from them.
  for (MonthlyPart<Singles>& part : run.parts) part = {};
  std::array<Pending, kSlice>& pending = work.pending;
  std::array<Pending, kSlice>& next = work.next;
  for (PersonJob* person : persons) {
    PersonJob& job = *person;
    const int paths = job.risk->lumpSumNeeded.empty() ? 0 : static_cast<int>(job.risk->lumpSumNeeded.size());
    const int rowCount = job.plan.rowCount;
    int waiting = 0;
    AssetRows assetRows;
    if (job.assets) assetRows = assetRowsOf(job, *mixes, *costFactors, first, last);
    // The first run of every path, with the screens' lump sum: the band's
    // end balances, and the amounts of the paths whose rows ran in
    // proportion.
    for (int b = 0; b < blockCount; ++b) {
      Block& block = blocks[b];
      LaneRun& firstRun = work.firstRuns[b];
      if (job.assets) {
        blockOfAssetRows(assetRows, block);
        runLanesOfAssets(job, block.growth, block.costs, allLanes(job.fixedLumpSum), firstRun);
      } else {
        runLanes(job, volatility, block.market, allLanes(job.fixedLumpSum), firstRun);
      }
      keepFirstRun(job, block, firstRun, rowCount, paths);
      for (int l = 0; l < block.lanes; ++l) {
        const double raised = settle(job, block.path[l], job.fixedLumpSum, false, firstRun, l, firstRun, l);
        if (raised > 0) pending[waiting++] = {b, l, raised};
      }
    }
    // The others again, kLanes at a time whatever their blocks, each at the
    // amount its last run lacked, until their rows run in proportion: each
    // path's rates, units and monthly accounts as its first run made them
    // (they do not depend on the amount added now), the fund's rows anew.
    std::array<Singles, kMaxYearRows> costs;
    for (int runs = 1; runs < kMostRuns && waiting > 0; ++runs) {
      int stillWaiting = 0;
      for (int from = 0; from < waiting; from += kLanes) {
        const int lanes = std::min(kLanes, waiting - from);
        gatherPending(pending.data() + from, lanes, rowCount, job.assets, work.firstRuns.get(), blocks, costs, run);
        if (job.assets)
          runLanesAgainOfAssets(job, run.amount, costs, run);
        else
          runLanesAgainOfPlan(job, run.amount, costs, run);
        for (int l = 0; l < lanes; ++l) {
          const Pending& p = pending[from + l];
          const int i = blocks[p.block].path[p.lane];
          const double raised =
              settle(job, i, p.amount, runs + 1 == kMostRuns, run, l, work.firstRuns[p.block], p.lane);
          if (raised > 0) next[stillWaiting++] = {p.block, p.lane, raised};
        }
      }
      std::copy_n(next.begin(), stillWaiting, pending.begin());
      waiting = stillWaiting;
    }
  }
}

namespace {

template <CpuLevel level>
[[gnu::always_inline]] inline void runLaneRowsBody(const FundPlan& plan, const Singles& start, const LaneRate* rates,
                                                   const Singles& extra, LaneRow* rows) {
  constexpr int W = kWidthAt<level>;
  runFundRows(plan, lanes::viewAs<lanes::SinglesOf<W>>(start), &lanes::viewAs<LaneRateOn<W>>(*rates),
              lanes::viewAs<lanes::SinglesOf<W>>(extra), &lanes::viewAs<LaneRowOn<W>>(*rows));
}

}  // namespace

MORVA_AT_EVERY_LEVEL_OF(runLaneRows,
                        (const FundPlan& plan, const Singles& start, const LaneRate* rates, const Singles& extra,
                         LaneRow* rows),
                        (plan, start, rates, extra, rows))

OnePassInputs onePassInputs(const std::vector<PersonPlan>& persons, const MarketShocks& shocks) {
  OnePassInputs in;
  const float volatility = shocks.model().volatility;
  in.firstRowMonths = shocks.model().firstRowMonths;
  for (const PersonPlan& person : persons) {
    FundPlan plan;
    if (fundPlanOf(person, plan) != ComputeResult::Computed) continue;
    plan.firstRowMonths = in.firstRowMonths;
    in.plans.push_back(plan);
    in.personGrowth.push_back(personMonthlyGrowth(plan.growthRate, volatility));
  }
  in.market.resize(static_cast<std::size_t>(shocks.paths() / kLanes));
  for (std::size_t b = 0; b < in.market.size(); ++b)
    for (int t = 0; t < kMaxYearRows; ++t)
      for (int l = 0; l < kLanes; ++l)
        in.market[b][t].setLane(l, marketMonthlyGrowth(volatility, shocks.path(static_cast<int>(b) * kLanes + l)[t],
                                                       t == 0 ? in.firstRowMonths : 12));
  return in;
}

namespace {

template <int W>
[[gnu::always_inline]] inline void onePassBlockOn(const FundPlan& plan, double person, const MarketOn<W>& market,
                                                  std::array<LaneRateOn<W>, kMaxYearRows>& rates,
                                                  std::array<LaneRowOn<W>, kMaxYearRows>& rows) {
  using S = lanes::SinglesOf<W>;
  for (int t = 0; t < plan.rowCount; ++t)
    rates[t] = laneRateOf<W>(person, market[t], t == 0 ? plan.firstRowMonths : 12);
  runFundRows(plan, S::all(plan.currentFund), rates.data(), S{}, rows.data());
}
template <CpuLevel level>
[[gnu::always_inline]] inline void onePassBlockBody(const FundPlan& plan, double person,
                                                    const std::array<Doubles, kMaxYearRows>& market,
                                                    std::array<LaneRate, kMaxYearRows>& rates,
                                                    std::array<LaneRow, kMaxYearRows>& rows) {
  constexpr int W = kWidthAt<level>;
  onePassBlockOn<W>(plan, person, lanes::viewAs<MarketOn<W>>(market),
                    lanes::viewAs<std::array<LaneRateOn<W>, kMaxYearRows>>(rates),
                    lanes::viewAs<std::array<LaneRowOn<W>, kMaxYearRows>>(rows));
}

MORVA_AT_EVERY_LEVEL_OF(onePassBlock,
                        (const FundPlan& plan, double person, const std::array<Doubles, kMaxYearRows>& market,
                         std::array<LaneRate, kMaxYearRows>& rates, std::array<LaneRow, kMaxYearRows>& rows),
                        (plan, person, market, rates, rows))

}  // namespace

double onePass(const OnePassInputs& in) {
  std::array<LaneRate, kMaxYearRows> rates;
  std::array<LaneRow, kMaxYearRows> rows;
  double sum = 0;
  for (std::size_t p = 0; p < in.plans.size(); ++p)
    for (const std::array<Doubles, kMaxYearRows>& market : in.market) {
      onePassBlock(in.plans[p], in.personGrowth[p], market, rates, rows);
      sum += rows[static_cast<std::size_t>(in.plans[p].rowCount - 1)].endBalance.lane(0);
    }
  return sum;
}

void fixedRateFigures(PersonJob& job) {
  PersonRisk& risk = *job.risk;
  std::fill(risk.lumpSumNeeded.begin(), risk.lumpSumNeeded.end(), job.fixedLumpSum);
  std::fill(risk.monthlyNeeded.begin(), risk.monthlyNeeded.end(), job.fixedMonthly);
  for (PersonJob::PathLines& path : job.whatIf) {
    path.count = 0;
    if (job.fixedLumpSum > 0) addLine(path, {job.fixedLumpSum, job.fixedMonthly});
  }
}

void keptWhatIf(PersonJob& job) {
  PersonRisk& risk = *job.risk;
  risk.whatIfStride = job.whatIfStride;
  if (job.whatIfStride == 0) return;
  risk.whatIfStart.assign(1, 0);
  for (const PersonJob::PathLines& path : job.whatIf) {
    risk.whatIfLines.insert(risk.whatIfLines.end(), path.lines.begin(), path.lines.begin() + path.count);
    risk.whatIfStart.push_back(static_cast<std::uint32_t>(risk.whatIfLines.size()));
  }
  job.whatIf = {};
}

}  // namespace morva
