// The market paths of a family of ten persons of three colleges and 31
// rows, 10,000 paths, against their floor.
//
// The floor kernel does only the month steps of the same paths, once: for
// each person and path, the twelve month steps of the carried monthly
// account in every row that pays a deposit, each rounded to single as the
// row rules round it, laid out path by path in arrays so that the vector
// units take several paths at once. Nothing else: no rates worked out, no
// fund rows, no search for the amounts, no percentiles.
//
// BM_MarketRiskAgainstFloor runs both in turn, in the same iterations, and
// reports their times and ratio as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "plan/market_paths.h"
#include "plan/random_plans_for_tests.h"

namespace morva {
namespace {

std::vector<PersonPlan> family() {
  std::vector<PersonPlan> persons;
  for (int n = 1; n <= 10; ++n) {
    PersonPlan p = longestPlan();
    p.college(1).yearlyCost = static_cast<float>(1000 + 100 * n);
    p.monthlyAmount = static_cast<float>(10 * n);
    persons.push_back(p);
  }
  return persons;
}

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

// The twelve month steps of each paying row, path by path.
[[gnu::target_clones("fma", "default")]] float monthStepsFloor(const FloorInputs& in) {
  std::vector<float> interest(static_cast<size_t>(in.paths));
  float sum = 0;
  for (const std::vector<float>& rc : in.rc) {
    std::fill(interest.begin(), interest.end(), 0.0f);
    for (int month = 0; month < 12; ++month)
      for (int i = 0; i < in.paths; ++i)
        interest[i] = interest[i] + static_cast<float>(std::fma(double(interest[i]), double(rc[i]), 1000.0 * rc[i]));
    for (int i = 0; i < in.paths; ++i) sum += interest[i];
  }
  return sum;
}

void BM_MarketRiskAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<PersonPlan> persons = family();
  MarketModel model;
  model.paths = static_cast<int>(state.range(0));
  Clock::duration riskTime{}, floorTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const MarketShocks shocks(model);
    double chances = 0;
    for (const PersonPlan& p : persons) chances += personRisk(p, shocks).chanceAsPlanned;
    benchmark::DoNotOptimize(chances);
    const auto middle = Clock::now();
    state.PauseTiming();
    const FloorInputs in = floorInputsOf(persons, shocks);
    state.ResumeTiming();
    const auto kernelStart = Clock::now();
    benchmark::DoNotOptimize(monthStepsFloor(in));
    const auto end = Clock::now();
    riskTime += middle - start;
    floorTime += end - kernelStart;
  }
  const double iterations = double(state.iterations());
  state.counters["risk_ms"] = std::chrono::duration<double, std::milli>(riskTime).count() / iterations;
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floorTime).count() / iterations;
  state.counters["ratio"] = double(riskTime.count()) / double(floorTime.count());
}
BENCHMARK(BM_MarketRiskAgainstFloor)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morva
