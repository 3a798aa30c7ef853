// The market paths of a family of ten persons of three colleges and 31
// rows, 10,000 paths, against their floor.
//
// The floor kernel does only the month steps of the same paths, once: for
// each person and path, the twelve month steps of the carried monthly
// account in every row that pays a deposit, each rounded to single as the
// row rules round it, on lanes of paths as the market paths run them, so
// that the vector units take several paths at once. Nothing else: no rates
// worked out, no fund rows, no search for the amounts, no percentiles.
//
// The one-pass floor is the least the model asks: one pass of the row rules
// over every path of every person on the lanes, each block's rates made
// from the market's part of its growth, and nothing else (onePass).
//
// BM_MarketRiskAgainstFloor runs the risk figures and both floors in turn,
// in the same iterations, every one on one thread, and reports their times
// and ratios as counters (ratio_one_pass, ratio_month_steps); the risk
// figures on the threads the report runs them on beside, as the speed-up
// over one thread (threaded_speedup).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "plan/cpu_levels.h"
#include "plan/market_paths.h"
#include "plan/path_runs.h"
#include "plan/random_plans_for_tests.h"

namespace morva {
namespace {

std::vector<PersonPlan> family() { return tenLongestPlans(); }

// The monthly rate rc of every paying row of every person on every path,
// worked out before the clock runs: a block of paths a row.
struct FloorInputs {
  int paths = 0;
  std::vector<std::vector<float>> rc;  // one block of paths for each paying row of each person
};

FloorInputs floorInputsOf(const std::vector<PersonPlan>& persons, const MarketShocks& shocks) {
  FloorInputs in;
  in.paths = shocks.paths();
  for (const PersonPlan& p : persons) {
    FundPlan plan;
    fundPlanOf(p, plan);
    for (int t = 0; t < plan.firstCollegeRow; ++t) {
      std::vector<float> rates(static_cast<size_t>(in.paths));
      for (int i = 0; i < in.paths; ++i)
        rates[i] = growthRateAt(pathGrowthPercent(plan.growthRate, shocks.model().volatility, shocks.path(i)[t])).rc;
      in.rc.push_back(std::move(rates));
    }
  }
  return in;
}

// The twelve month steps of each paying row, many paths at a time: lanes of
// 64 paths (the vector units take 8 or 16 of them at once), built also for
// processors with AVX-512 and with AVX2.
constexpr int kFloorLanes = 64;
using FloorSingles = float __attribute__((vector_size(kFloorLanes * sizeof(float))));
using FloorDoubles = double __attribute__((vector_size(kFloorLanes * sizeof(double))));

#if MORVA_CPU_LEVELS
[[gnu::target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")]]
#endif
float monthStepsFloor(const FloorInputs& in) {
  float sum = 0;
  for (const std::vector<float>& rc : in.rc) {
    for (int first = 0; first + kFloorLanes <= in.paths; first += kFloorLanes) {
      FloorSingles rate;
      std::memcpy(&rate, rc.data() + first, sizeof rate);
      const FloorDoubles rateWide = __builtin_convertvector(rate, FloorDoubles);
      const FloorDoubles carriedPart = 1000.0 * rateWide;
      FloorSingles interest{};
      for (int month = 0; month < 12; ++month)
        interest =
            interest + __builtin_convertvector(__builtin_convertvector(interest, FloorDoubles) * rateWide + carriedPart,
                                               FloorSingles);
      for (int l = 0; l < kFloorLanes; ++l) sum += interest[l];
    }
  }
  return sum;
}

void BM_MarketRiskAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<PersonPlan> persons = family();
  MarketModel model;
  model.paths = static_cast<int>(state.range(0));
  model.threads = 1;
  MarketModel threaded = model;
  threaded.threads = 0;
  // The floors' inputs are the same paths' rates each time: worked out
  // once, so that the iterations follow each other without a pause.
  const FloorInputs in = floorInputsOf(persons, MarketShocks(model));
  const OnePassInputs pass = onePassInputs(persons, MarketShocks(model));
  Clock::duration riskTime{}, floorTime{}, passTime{}, threadedTime{};
  const auto risk = [&](const MarketModel& m) {
    const MarketShocks shocks(m);
    double chances = 0;
    for (const PersonRisk& r : familyRisk(persons, shocks)) chances += r.chanceAsPlanned;
    benchmark::DoNotOptimize(chances);
  };
  for (auto _ : state) {
    const auto start = Clock::now();
    risk(model);
    const auto afterRisk = Clock::now();
    benchmark::DoNotOptimize(monthStepsFloor(in));
    const auto afterSteps = Clock::now();
    benchmark::DoNotOptimize(onePass(pass));
    const auto afterPass = Clock::now();
    risk(threaded);
    const auto end = Clock::now();
    riskTime += afterRisk - start;
    floorTime += afterSteps - afterRisk;
    passTime += afterPass - afterSteps;
    threadedTime += end - afterPass;
  }
  const double iterations = double(state.iterations());
  const auto ms = [&](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / iterations; };
  state.counters["risk_ms"] = ms(riskTime);
  state.counters["month_steps_ms"] = ms(floorTime);
  state.counters["one_pass_ms"] = ms(passTime);
  state.counters["threaded_ms"] = ms(threadedTime);
  state.counters["ratio_month_steps"] = double(riskTime.count()) / double(floorTime.count());
  state.counters["ratio_one_pass"] = double(riskTime.count()) / double(passTime.count());
  state.counters["threaded_speedup"] = double(riskTime.count()) / double(threadedTime.count());
}
BENCHMARK(BM_MarketRiskAgainstFloor)->ArgNames({"paths"})->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morva

namespace morva {
namespace {

// The family's risk figures on each market and portfolio: the plan's own
// rate (arg 0), age-based on lognormal years (1), age-based on history (2),
// on `threads` threads (0: as the report runs them).
void BM_FamilyRiskOnMarkets(benchmark::State& state) {
  const std::vector<PersonPlan> persons = family();
  MarketModel model;
  model.threads = static_cast<int>(state.range(1));
  if (state.range(0) >= 1) model.portfolio = PortfolioKind::AgeBased;
  if (state.range(0) == 2) model.market = MarketKind::History;
  const int rows = familyRows(persons);
  for (auto _ : state) {
    const MarketShocks shocks(model, rows);
    double chances = 0;
    for (const PersonRisk& risk : familyRisk(persons, shocks)) chances += risk.chanceAsPlanned;
    benchmark::DoNotOptimize(chances);
  }
}
BENCHMARK(BM_FamilyRiskOnMarkets)
    ->ArgNames({"market", "threads"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morva

namespace morva {
namespace {

// The cost of a path as the paths grow: the family's risk figures on one
// thread at 10,000, 100,000 and 1,000,000 paths, in microseconds a path
// (us_a_path), the shocks made in the same time.
void BM_FamilyRiskAtPaths(benchmark::State& state) {
  const std::vector<PersonPlan> persons = family();
  MarketModel model;
  model.paths = static_cast<int>(state.range(0));
  model.threads = 1;
  for (auto _ : state) {
    const MarketShocks shocks(model);
    double chances = 0;
    for (const PersonRisk& risk : familyRisk(persons, shocks)) chances += risk.chanceAsPlanned;
    benchmark::DoNotOptimize(chances);
  }
  state.counters["us_a_path"] =
      benchmark::Counter(double(state.iterations()) * double(model.paths),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FamilyRiskAtPaths)
    ->ArgNames({"paths"})
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace morva
