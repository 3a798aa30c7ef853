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
// BM_MarketRiskAgainstFloor runs both in turn, in the same iterations, and
// reports their times and ratio as counters: once with the paths on the
// threads the report runs them on, once on one thread as the floor is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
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

// The twelve month steps of each paying row, many paths at a time: lanes of
// 64 paths (the vector units take 8 or 16 of them at once), built also for
// processors with AVX-512 and with AVX2.
constexpr int kFloorLanes = 64;
using FloorSingles = float __attribute__((vector_size(kFloorLanes * sizeof(float))));
using FloorDoubles = double __attribute__((vector_size(kFloorLanes * sizeof(double))));

#if defined(__x86_64__) && !defined(__clang__)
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

// The risk figures of the family on `threads` threads (0: as the report
// runs them) beside the floor on one, in the same iterations.
void BM_MarketRiskAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<PersonPlan> persons = family();
  MarketModel model;
  model.paths = static_cast<int>(state.range(0));
  model.threads = static_cast<int>(state.range(1));
  // The floor's inputs are the same paths' rates each time: worked out once,
  // so that the iterations follow each other without a pause.
  const FloorInputs in = floorInputsOf(persons, MarketShocks(model));
  Clock::duration riskTime{}, floorTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const MarketShocks shocks(model);
    double chances = 0;
    for (const PersonRisk& risk : familyRisk(persons, shocks)) chances += risk.chanceAsPlanned;
    benchmark::DoNotOptimize(chances);
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(monthStepsFloor(in));
    const auto end = Clock::now();
    riskTime += middle - start;
    floorTime += end - middle;
  }
  const double iterations = double(state.iterations());
  state.counters["risk_ms"] = std::chrono::duration<double, std::milli>(riskTime).count() / iterations;
  state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floorTime).count() / iterations;
  state.counters["ratio"] = double(riskTime.count()) / double(floorTime.count());
}
BENCHMARK(BM_MarketRiskAgainstFloor)
    ->ArgNames({"paths", "threads"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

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
