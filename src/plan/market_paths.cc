#include "plan/market_paths.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <random>
#include <thread>

#include "plan/fund_rows.h"

namespace morva {

namespace {

// A row's end balance counts as paid when it shows no shortfall to the cent.
constexpr double kPaidTolerance = 0.005;

// A uniform draw in (0, 1] and one in [0, 1), of 53 bits each.
double openBelow(std::uint64_t bits) { return (double(bits >> 11) + 1.0) * 0x1.0p-53; }
double closedBelow(std::uint64_t bits) { return double(bits >> 11) * 0x1.0p-53; }

}  // namespace

MarketShocks::MarketShocks(const MarketModel& model) : model_(model) {
  const std::size_t count = static_cast<std::size_t>(std::max(model.paths, 0)) * kMaxYearRows;
  shocks_.resize(count);
  std::mt19937_64 engine(model.seed);
  // Box-Muller: two uniform draws give two independent normal ones.
  for (std::size_t k = 0; k < count; k += 2) {
    const double radius = std::sqrt(-2.0 * std::log(openBelow(engine())));
    const double angle = 2.0 * std::numbers::pi * closedBelow(engine());
    shocks_[k] = static_cast<float>(radius * std::cos(angle));
    if (k + 1 < count) shocks_[k + 1] = static_cast<float>(radius * std::sin(angle));
  }
}

float pathGrowthPercent(float growthRate, float volatility, float shock) {
  if (volatility == 0) return growthRate;
  const double s = volatility / 100.0;
  const double mu = std::log1p(growthRate / 100.0) - s * s / 2;
  return static_cast<float>(100.0 * std::expm1(mu + s * shock));
}

double quantileAtLeast(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  const double wanted = std::ceil(std::clamp(q, 0.0, 1.0) * double(values.size()) - 1e-9);
  const std::size_t k = static_cast<std::size_t>(std::clamp(wanted, 1.0, double(values.size()))) - 1;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

namespace {

// The rates of a path's row. Without volatility the plan's own, as the
// computation works them out; else from the row's log growth mu + s Z
// itself: the monthly rate is exp((mu + s Z) / 12) - 1 and a year of months
// (1 + rm)^12 by squaring, both in double, which is what the powers of the
// row rules work out without the pow.
GrowthRate pathRate(float growthRate, float volatility, float shock) {
  if (volatility == 0) return growthRateAt(growthRate);
  const double s = volatility / 100.0;
  const double logGrowth = std::log1p(growthRate / 100.0) - s * s / 2 + s * shock;
  GrowthRate r;
  r.percent = static_cast<float>(100.0 * std::expm1(logGrowth));
  r.g = static_cast<float>(1.0 + r.percent / 100.0);
  r.k = static_cast<float>(r.percent / 100.0);
  r.rm = static_cast<float>(std::expm1(logGrowth / 12));
  const double m = 1.0 + r.rm, m2 = m * m, m4 = m2 * m2;
  r.twelveMonths = m4 * m4 * m4;
  r.rc = static_cast<float>(r.percent / 1200.0);
  return r;
}

// One run of a path's rows: how much more of the unit (a dollar added now,
// or a dollar a month more) every row needs to be paid, and whether the fund
// stayed at or above zero, so that it grew at the path's rates throughout
// and the rows move in proportion to the unit (more money never makes a fund
// earn less).
struct PathRun {
  double need = -std::numeric_limits<double>::infinity();
  bool proportional = true;
};

PathRun runPath(const FundPlan& plan, const GrowthRate* rates, float startFund, float extraMonthly, const double* unit,
                float* endBalances) {
  FundPlan run = plan;
  run.currentFund = startFund;
  std::array<YearRow, kMaxYearRows> rows;
  runFund(run, rates, extraMonthly, rows.data());
  PathRun result;
  // The fund after each row is the end balance less the monthly account,
  // which is never below zero: a fund below zero shows as an end balance
  // below zero before the first college row, or from it on.
  for (int t = 0; t < plan.rowCount; ++t) {
    const double end = rows[t].endBalance;
    if (endBalances) endBalances[t] = rows[t].endBalance;
    if (end < 0 && t + 1 < plan.rowCount) result.proportional = false;
    const double missing = -kPaidTolerance - end;
    const double need = unit[t] > 0 ? missing / unit[t] : (missing > 0 ? std::numeric_limits<double>::infinity() : 0);
    result.need = std::max(result.need, need);
  }
  return result;
}

// The smallest amount of the unit with which the path pays every row,
// starting from `start`: where the rows run in proportion, one step gives
// it; else the amount is raised until they do.
//
// `last` (when given) takes the amount of the last run and its end
// balances, and whether its rows ran in proportion.
struct LastRun {
  double amount = 0;
  bool proportional = false;
  std::array<float, kMaxYearRows> ends{};
};

double smallestAmount(const FundPlan& plan, const GrowthRate* rates, double start, bool lumpSum, const double* unit,
                      float* endBalances, LastRun* last = nullptr) {
  double amount = start;
  for (int step = 0; step < 12; ++step) {
    const float fund = static_cast<float>(double(plan.currentFund) + (lumpSum ? amount : 0));
    const float monthly = lumpSum ? 0.0f : static_cast<float>(amount);
    float* ends = last ? last->ends.data() : (step == 0 ? endBalances : nullptr);
    const PathRun run = runPath(plan, rates, fund, monthly, unit, ends);
    if (step == 0 && last && endBalances) std::copy_n(last->ends.begin(), plan.rowCount, endBalances);
    if (!std::isfinite(run.need)) return std::numeric_limits<double>::infinity();
    if (last) *last = {amount, run.proportional, last->ends};
    if (run.proportional || (!lumpSum && amount + run.need <= 0)) return amount + run.need;
    amount += std::max(run.need, 1.0) * 1.01;
  }
  return amount;
}

// What a dollar a month more from now until the first college year (in row
// 0 at least) adds to each row's end balance: the monthly account of row 0
// at the row's rate, grown month by month at rc and added to each year, then
// taken into the fund in the first college row and grown with it. Worked
// out in double: these are the rows' proportions, not amounts of the rows.
void perDollarMonthlyOf(const FundPlan& plan, const GrowthRate* rates, double* out) {
  const int s1 = plan.firstCollegeRow;
  double account = 0, fund = 0;
  for (int t = 0; t < plan.rowCount; ++t) {
    const GrowthRate& r = rates[t];
    const double yearOfDollars = (r.twelveMonths - 1.0) * (1.0 + r.rm) / r.rm;
    if (t == 0) {
      account = yearOfDollars;
      fund = 0;
      out[0] = account;
      if (s1 == 0) fund = account, account = 0;
      continue;
    }
    if (t == s1) fund += account, account = 0;
    fund *= 1.0 + double(r.k);
    if (t < s1) account = account * std::pow(1.0 + double(r.rc), 12) + yearOfDollars;
    out[t] = fund + account;
  }
}

}  // namespace

double PersonRisk::lumpSumFor(double q) const { return std::max(0.0, quantileAtLeast(lumpSumNeeded, q)); }
double PersonRisk::monthlyFor(double q) const { return std::max(0.0, quantileAtLeast(monthlyNeeded, q)); }

double PersonRisk::chanceWithLumpSum(double amount) const {
  if (lumpSumNeeded.empty()) return 0;
  const auto paid =
      std::count_if(lumpSumNeeded.begin(), lumpSumNeeded.end(), [&](double need) { return need <= amount; });
  return double(paid) / double(lumpSumNeeded.size());
}

namespace {

// What a person's paths are run with.
struct PathJob {
  const FundPlan& plan;
  const MarketShocks& shocks;
  double screensLumpSum;
  double screensMonthly;
  PersonRisk& risk;
  std::vector<float>& ends;  // rows end balances a path, with the screens' lump sum
};

// Paths first to last - 1 of the job.
void runPaths(const PathJob& job, int first, int last) {
  const FundPlan& plan = job.plan;
  const int rows = plan.rowCount;
  const float volatility = job.shocks.model().volatility;
  // A dollar a month more from now until the first college year, alone.
  std::array<GrowthRate, kMaxYearRows> rates;
  std::array<double, kMaxYearRows> perDollarNow{}, perDollarMonthly{};
  for (int i = first; i < last; ++i) {
    const float* z = job.shocks.path(i);
    for (int t = 0; t < rows; ++t) rates[t] = pathRate(plan.growthRate, volatility, z[t]);
    // A dollar added now grows with the fund: row 0 at its rate as row 0
    // earns it, each later row at its own.
    double grown = 1.0 + rates[0].percent / 100.0;
    perDollarNow[0] = grown;
    for (int t = 1; t < rows; ++t) perDollarNow[t] = grown *= 1.0 + double(rates[t].k);
    perDollarMonthlyOf(plan, rates.data(), perDollarMonthly.data());

    float* pathEnds = job.ends.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(rows);
    LastRun lastRun;
    job.risk.lumpSumNeeded[i] =
        smallestAmount(plan, rates.data(), job.screensLumpSum, true, perDollarNow.data(), pathEnds, &lastRun);
    if (lastRun.proportional) {
      // The rows of the last run less its lump sum, with the monthly
      // deposit instead: still in proportion where every row is paid.
      double need = -std::numeric_limits<double>::infinity();
      for (int t = 0; t < rows; ++t) {
        const double withoutLump = double(lastRun.ends[t]) - lastRun.amount * perDollarNow[t];
        need = std::max(need, (-kPaidTolerance - withoutLump) / perDollarMonthly[t]);
      }
      job.risk.monthlyNeeded[i] = need;
    } else {
      job.risk.monthlyNeeded[i] =
          smallestAmount(plan, rates.data(), job.screensMonthly, false, perDollarMonthly.data(), nullptr);
    }
  }
}

// The paths in slices, one thread a slice: each path is worked out alone
// and written in its own place, so the figures are the same however many
// threads there are. `progress` hears of each slice of the paths done.
void runAllPaths(const PathJob& job, const std::function<void(int done)>& progress) {
  const int paths = job.shocks.paths();
  constexpr int kSlice = 2000;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::atomic<int> next{0}, done{0};
  std::mutex told;
  const auto work = [&] {
    for (int first = next.fetch_add(kSlice); first < paths; first = next.fetch_add(kSlice)) {
      runPaths(job, first, std::min(paths, first + kSlice));
      const int now = done.fetch_add(std::min(kSlice, paths - first)) + std::min(kSlice, paths - first);
      if (progress) {
        std::lock_guard<std::mutex> lock(told);
        progress(now);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned k = 1; k < threads && static_cast<int>(k) * kSlice < paths; ++k) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

}  // namespace

PersonRisk personRisk(const PersonPlan& person, const MarketShocks& shocks,
                      const std::function<void(int done)>& progress) {
  PersonRisk risk;
  FundPlan plan;
  risk.result = fundPlanOf(person, plan);
  risk.computed = risk.result == ComputeResult::Computed;
  if (!risk.computed) return risk;
  PersonPlan computed = person;
  YearTable table;
  computePerson(computed, table);

  const int paths = shocks.paths();
  const int rows = plan.rowCount;
  risk.rows = rows;
  risk.lumpSumNeeded.resize(static_cast<std::size_t>(paths));
  risk.monthlyNeeded.resize(static_cast<std::size_t>(paths));
  std::vector<float> ends(static_cast<std::size_t>(paths) * static_cast<std::size_t>(rows));
  const double screensLumpSum = std::max(0.0f, computed.lumpSumNeeded);
  const double screensMonthly = std::max(0.0f, computed.monthlyDepositNeeded);
  runAllPaths(PathJob{plan, shocks, screensLumpSum, screensMonthly, risk, ends}, progress);

  risk.chanceAsPlanned = risk.chanceWithLumpSum(0);
  risk.chanceWithLumpSumNeeded = risk.chanceWithLumpSum(screensLumpSum);
  risk.lumpSumFor90 = risk.lumpSumFor(0.9);
  risk.lumpSumFor75 = risk.lumpSumFor(0.75);
  risk.monthlyFor90 = risk.monthlyFor(0.9);
  risk.monthlyFor75 = risk.monthlyFor(0.75);

  // The percentiles of each row: the three order statistics, each found in
  // the part of the column above the one before.
  std::vector<float> column(static_cast<std::size_t>(paths));
  const auto rank = [&](double q) {
    const double wanted = std::ceil(q * double(paths) - 1e-9);
    return static_cast<std::ptrdiff_t>(std::clamp(wanted, 1.0, double(paths))) - 1;
  };
  for (int t = 0; t < rows && paths > 0; ++t) {
    for (int i = 0; i < paths; ++i) column[i] = ends[static_cast<std::size_t>(i) * rows + t];
    auto from = column.begin();
    for (auto [q, out] : {std::pair{0.1, &risk.endBalanceP10}, std::pair{0.5, &risk.endBalanceP50},
                          std::pair{0.9, &risk.endBalanceP90}}) {
      const auto at = column.begin() + rank(q);
      std::nth_element(from, at, column.end());
      (*out)[t] = *at;
      from = at;
    }
  }
  return risk;
}

double familyChance(const std::vector<PersonRisk>& persons, const std::vector<double>& extra) {
  std::size_t paths = 0;
  for (const PersonRisk& p : persons)
    if (p.computed) paths = p.lumpSumNeeded.size();
  if (paths == 0) return 0;
  std::size_t paid = 0;
  for (std::size_t i = 0; i < paths; ++i) {
    bool all = true;
    for (std::size_t p = 0; p < persons.size() && all; ++p)
      if (persons[p].computed) all = persons[p].lumpSumNeeded[i] <= (p < extra.size() ? extra[p] : 0);
    paid += all ? 1 : 0;
  }
  return double(paid) / double(paths);
}

}  // namespace morva
