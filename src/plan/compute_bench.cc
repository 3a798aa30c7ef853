// computePerson against its floor.
//
// The floor kernel does only the critical path of the longest plan: the one
// serial chain of dependent roundings (twelve month steps a year on the
// carried monthly account, the fund's rows, the discounting of the
// shortfalls and the growth steps of the monthly deposit), each step rounded
// to single as computePerson rounds it, with the college costs, the rates
// and the factors worked out beforehand. It checks that it ends with
// computePerson's own lump sum and monthly deposit, bit for bit.
//
// BM_ComputePersonAgainstFloor runs both in turn, in the same iterations,
// and reports their ratio as the counter "ratio" (interleaved, so that a
// busy machine slows both alike). "ratio_new_rates" is the same plan at a
// new growth rate and new inflation rates every time: computePerson keeps
// nothing from one call to the next, so it should read as "ratio" does. The other benchmarks give each alone, and the
// demonstration persons Mary and John.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plan/compute.h"
#include "plan/random_plans_for_tests.h"

namespace morva {
namespace {

float single(double value) { return static_cast<float>(value); }

// What the critical path takes as given: the plan's rates, factors and
// costs, worked out before the clock runs.
struct FloorInputs {
  int rowCount = 0;
  int s1 = 0;           // the first college row
  int lumpRow = 0;      // the row of G
  int windowStart = 0;  // the first row of the discount window
  float lumpSum = 0;    // F
  float currentFund = 0;
  float growthRate = 0;  // K
  float k = 0, rc = 0, fd = 0, g = 0, a = 0;
  double discount = 0;  // g^(windowStart + 1)
  double gToTheN = 0;   // g^n
  std::array<float, kMaxYearRows> cost{};
};

FloorInputs floorInputsOf(const PersonPlan& p, const YearTable& table) {
  FloorInputs in;
  in.rowCount = static_cast<int>(table.rowCount);
  in.s1 = static_cast<int>(p.college(1).startAge - p.currentAge);
  in.lumpRow = static_cast<int>(p.lumpSumYear);
  in.windowStart = in.rowCount - static_cast<int>(p.totalYears);
  in.lumpSum = p.lumpSumAmount;
  in.currentFund = p.currentFund;
  in.growthRate = p.growthRate;
  in.k = single(p.growthRate / 100.0);
  in.rc = single(p.growthRate / 1200.0);
  const float rm = single(std::pow(1.0 + p.growthRate / 100.0, 1.0 / 12.0) - 1.0);
  in.fd = single(p.monthlyAmount * (std::pow(1.0 + rm, 12.0) - 1.0) * (1.0 + rm) / rm);
  in.g = single(1.0 + p.growthRate / 100.0);
  in.a = single((std::pow(1.0 + rm, 12.0 * in.s1) - 1.0) * (1.0 + rm) / rm);
  in.discount = std::pow(double(in.g), in.windowStart + 1.0);
  in.gToTheN = std::pow(double(in.g), double(in.s1));
  for (int t = 0; t < in.rowCount; ++t) in.cost[t] = table.rows[t].disbursement;
  return in;
}

struct FloorResult {
  float lumpSumNeeded, monthlyDepositNeeded;
};

// The serial chain alone, one row after the other as the plan runs: rows 1
// to s1 - 1 carry the monthly account (twelve dependent month steps a year,
// one fused multiply-add each, the product being exact) beside the fund's
// row; from s1 on the fund alone. Row 0 pays the first contributions (I = 0)
// and holds no lump sum (G = 3); college 1 starts after row 0. Built for a
// fused multiply-add instruction where the processor has one, as
// computePerson is.
[[gnu::target_clones("fma", "default")]] FloorResult floorKernel(const FloorInputs& in) {
  const float earnings0 = single(double(in.currentFund) * in.growthRate / 100.0);
  float fundBalance = single(double(in.currentFund) + earnings0);
  float account = in.fd;
  std::array<float, kMaxYearRows> endBalance{};
  for (int t = 1; t < in.rowCount; ++t) {
    const float lump = t == in.lumpRow ? in.lumpSum : 0;
    if (t == in.s1) fundBalance = single(double(fundBalance) + account);
    const float earnings = fundBalance >= 0 ? single((double(fundBalance) + lump) * in.k) : 0;
    const float fund = single(double(fundBalance) + lump + earnings);
    if (t < in.s1) {
      const double carriedPart = double(account) * in.rc;
      float interest = 0;
      for (int month = 0; month < 12; ++month)
        interest = interest + single(std::fma(double(interest), double(in.rc), carriedPart));
      account = single(double(account) + interest + in.fd);
    }
    endBalance[t] = single(double(fund) - in.cost[t]);  // the balance holds no account from s1 on
    fundBalance = single(double(fund) - in.cost[t]);
  }
  // The discounted shortfalls of the window, then the growth steps.
  float lumpSumNeeded = 0;
  float previousShortfall = 0;
  double discount = in.discount;
  for (int t = in.windowStart; t < in.rowCount; ++t, discount *= in.g) {
    const float shortfall = endBalance[t] < 0 ? -endBalance[t] : 0;
    lumpSumNeeded = single(lumpSumNeeded + (double(shortfall) - previousShortfall) / discount);
    previousShortfall = shortfall;
  }
  float futureValue = lumpSumNeeded;
  for (int year = 1; year <= in.s1; ++year)
    futureValue = single(futureValue + in.growthRate * double(futureValue) / 100.0);
  const float m1 = single(futureValue / double(in.a));
  const float m2 = single((futureValue - (in.gToTheN * m1 + 1.0)) / in.a);
  return {lumpSumNeeded, single(((double(m2) + m1) / 2.0 + m2) / 2.0)};
}

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

void computeBenchmark(benchmark::State& state, PersonPlan person) {
  YearTable table;
  for (auto _ : state) {
    ComputeResult result = computePerson(person, table);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(table);
  }
}

void BM_ComputePerson(benchmark::State& state) {
  computeBenchmark(state, longestPlan());
  PersonPlan person = longestPlan();
  YearTable table;
  computePerson(person, table);
  if (table.rowCount != 31) state.SkipWithError("the plan is not 31 rows long");
}
BENCHMARK(BM_ComputePerson);

void BM_ComputePersonMary(benchmark::State& state) { computeBenchmark(state, demonstrationPerson(1)); }
BENCHMARK(BM_ComputePersonMary);

void BM_ComputePersonJohn(benchmark::State& state) { computeBenchmark(state, demonstrationPerson(2)); }
BENCHMARK(BM_ComputePersonJohn);

// The kernel on the longest plan, checked against computePerson's figures.
bool floorOf(FloorInputs& in) {
  PersonPlan person = longestPlan();
  YearTable table;
  if (computePerson(person, table) != ComputeResult::Computed) return false;
  in = floorInputsOf(person, table);
  const FloorResult floor = floorKernel(in);
  return sameBits(floor.lumpSumNeeded, person.lumpSumNeeded) &&
         sameBits(floor.monthlyDepositNeeded, person.monthlyDepositNeeded);
}

void BM_FloorKernel(benchmark::State& state) {
  FloorInputs in;
  if (!floorOf(in)) state.SkipWithError("the kernel does not end with computePerson's figures");
  for (auto _ : state) {
    benchmark::DoNotOptimize(in);
    FloorResult result = floorKernel(in);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_FloorKernel);

// Both in turn, a batch each per iteration; "ratio" is computePerson's time
// over the kernel's.
void BM_ComputePersonAgainstFloor(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBatch = 32;
  FloorInputs in;
  if (!floorOf(in)) state.SkipWithError("the kernel does not end with computePerson's figures");
  PersonPlan person = longestPlan();
  YearTable table;
  // 256 rates, taken in turn.
  std::vector<PersonPlan> newRates(256, longestPlan());
  for (size_t i = 0; i < newRates.size(); ++i) {
    newRates[i].growthRate = 6 + static_cast<float>(i) / 128;
    for (CollegePlan& college : newRates[i].colleges) college.inflationRate += static_cast<float>(i) / 256;
  }
  size_t next = 0;
  Clock::duration kernelTime{}, computeTime{}, newRatesTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      benchmark::DoNotOptimize(in);
      FloorResult result = floorKernel(in);
      benchmark::DoNotOptimize(result);
    }
    const auto middle = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      ComputeResult result = computePerson(person, table);
      benchmark::DoNotOptimize(result);
      benchmark::DoNotOptimize(table);
    }
    const auto end = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      PersonPlan& plan = newRates[next++ % newRates.size()];
      ComputeResult result = computePerson(plan, table);
      benchmark::DoNotOptimize(result);
      benchmark::DoNotOptimize(table);
    }
    const auto last = Clock::now();
    kernelTime += middle - start;
    computeTime += end - middle;
    newRatesTime += last - end;
  }
  const double runs = static_cast<double>(state.iterations()) * kBatch;
  state.counters["floor_ns"] = std::chrono::duration<double, std::nano>(kernelTime).count() / runs;
  state.counters["compute_ns"] = std::chrono::duration<double, std::nano>(computeTime).count() / runs;
  state.counters["ratio"] = double(computeTime.count()) / double(kernelTime.count());
  state.counters["ratio_new_rates"] = double(newRatesTime.count()) / double(kernelTime.count());
}
BENCHMARK(BM_ComputePersonAgainstFloor);

}  // namespace
}  // namespace morva
