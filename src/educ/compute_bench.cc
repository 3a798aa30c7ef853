/*
 * Times computePerson on one demanding plan, reusing the same plan and table in each pass so that
 * building them is not measured.
 */
#include <benchmark/benchmark.h>

#include "educ/compute.h"

namespace morva {
namespace {

// The longest plan: 31 rows, three colleges, a lump sum and monthly deposits.
PersonPlan longestPlan() {
  PersonPlan person;
  person.currentAge = 1;
  person.collegeCount = 3;
  person.college(1) = {"Local C/C", 18, 1000, 4, 5, 0};
  person.college(2) = {"Regular U", 22, 4000, 4, 5, 0};
  person.college(3) = {"Graduate U", 28, 6000, 4, 8, 0};
  person.lumpSumAmount = 2000;
  person.lumpSumYear = 3;
  person.monthlyAmount = 100;
  person.currentFund = 5000;
  person.growthRate = 7;
  return person;
}

void BM_ComputePerson(benchmark::State& state) {
  PersonPlan person = longestPlan();
  YearTable table;
  for (auto _ : state) {
    ComputeResult result = computePerson(person, table);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(table);
  }
  // Checked after the timed loop: a plan of another length would give a time that cannot be
  // compared, so the run is reported as an error.
  if (table.rowCount != 31) state.SkipWithError("the plan is not 31 rows long");
}
BENCHMARK(BM_ComputePerson);

}  // namespace
}  // namespace morva
