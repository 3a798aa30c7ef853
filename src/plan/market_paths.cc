#include "plan/market_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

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
double smallestAmount(const FundPlan& plan, const GrowthRate* rates, double start, bool lumpSum, const double* unit,
                      float* endBalances) {
  double amount = start;
  for (int step = 0; step < 12; ++step) {
    const float fund = static_cast<float>(double(plan.currentFund) + (lumpSum ? amount : 0));
    const float monthly = lumpSum ? 0.0f : static_cast<float>(amount);
    const PathRun run = runPath(plan, rates, fund, monthly, unit, step == 0 ? endBalances : nullptr);
    if (!std::isfinite(run.need)) return std::numeric_limits<double>::infinity();
    if (run.proportional || (!lumpSum && amount + run.need <= 0)) return amount + run.need;
    amount += std::max(run.need, 1.0) * 1.01;
  }
  return amount;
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

PersonRisk personRisk(const PersonPlan& person, const MarketShocks& shocks) {
  PersonRisk risk;
  FundPlan plan;
  risk.result = fundPlanOf(person, plan);
  risk.computed = risk.result == ComputeResult::Computed;
  if (!risk.computed) return risk;
  PersonPlan computed = person;
  YearTable table;
  computePerson(computed, table);
  const double screensLumpSum = std::max(0.0f, computed.lumpSumNeeded);
  const double screensMonthly = std::max(0.0f, computed.monthlyDepositNeeded);

  const int paths = shocks.paths();
  const int rows = plan.rowCount;
  risk.rows = rows;
  risk.lumpSumNeeded.resize(static_cast<std::size_t>(paths));
  risk.monthlyNeeded.resize(static_cast<std::size_t>(paths));
  std::vector<float> ends(static_cast<std::size_t>(paths) * static_cast<std::size_t>(rows));
  const float volatility = shocks.model().volatility;

  // A dollar a month more from now until the first college year, alone.
  FundPlan unitMonthly;
  unitMonthly.rowCount = rows;
  unitMonthly.firstCollegeRow = plan.firstCollegeRow;
  unitMonthly.growthRate = plan.growthRate;

  std::array<GrowthRate, kMaxYearRows> rates;
  std::array<double, kMaxYearRows> perDollarNow{}, perDollarMonthly{};
  std::array<YearRow, kMaxYearRows> unitRows;
  for (int i = 0; i < paths; ++i) {
    const float* z = shocks.path(i);
    for (int t = 0; t < rows; ++t) rates[t] = growthRateAt(pathGrowthPercent(plan.growthRate, volatility, z[t]));
    // A dollar added now grows with the fund: row 0 at its rate as row 0
    // earns it, each later row at its own.
    double grown = 1.0 + rates[0].percent / 100.0;
    perDollarNow[0] = grown;
    for (int t = 1; t < rows; ++t) perDollarNow[t] = grown *= 1.0 + double(rates[t].k);
    runFund(unitMonthly, rates.data(), 1.0f, unitRows.data());
    for (int t = 0; t < rows; ++t) perDollarMonthly[t] = unitRows[t].endBalance;

    float* pathEnds = ends.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(rows);
    risk.lumpSumNeeded[i] = smallestAmount(plan, rates.data(), screensLumpSum, true, perDollarNow.data(), pathEnds);
    risk.monthlyNeeded[i] = smallestAmount(plan, rates.data(), screensMonthly, false, perDollarMonthly.data(), nullptr);
  }

  risk.chanceAsPlanned = risk.chanceWithLumpSum(0);
  risk.chanceWithLumpSumNeeded = risk.chanceWithLumpSum(screensLumpSum);
  risk.lumpSumFor90 = risk.lumpSumFor(0.9);
  risk.lumpSumFor75 = risk.lumpSumFor(0.75);
  risk.monthlyFor90 = risk.monthlyFor(0.9);
  risk.monthlyFor75 = risk.monthlyFor(0.75);

  std::vector<double> column(static_cast<std::size_t>(paths));
  for (int t = 0; t < rows; ++t) {
    for (int i = 0; i < paths; ++i) column[i] = ends[static_cast<std::size_t>(i) * rows + t];
    risk.endBalanceP10[t] = static_cast<float>(quantileAtLeast(column, 0.1));
    risk.endBalanceP50[t] = static_cast<float>(quantileAtLeast(column, 0.5));
    risk.endBalanceP90[t] = static_cast<float>(quantileAtLeast(column, 0.9));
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
