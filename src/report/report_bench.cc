#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "files/atomic_file.h"
#include "report/csv_export.h"
#include "report/json_export.h"
#include "report/report_html.h"

namespace morva::report {
namespace {

// Ten persons of three colleges and 31 rows each, items F to I in use: the
// largest report the data can ask for.
PlanningData tenLongestPlans() {
  PlanningData data;
  data.personCount = 10;
  for (int n = 1; n <= 10; ++n) {
    PersonPlan& p = data.person(n);
    p.name = "Child " + std::to_string(n);
    p.currentAge = 1;
    p.collegeCount = 3;
    p.college(1) = {"Local C/C", 18, 1000.0f + 100 * n, 4, 5, 0};
    p.college(2) = {"Regular U", 22, 4000, 4, 5, 0};
    p.college(3) = {"Graduate U", 28, 6000, 4, 8, 0};
    p.lumpSumAmount = 2000;
    p.lumpSumYear = 3;
    p.monthlyAmount = n % 2 ? 0 : 50;  // half of them with the monthly-deposit series
    p.currentFund = 5000;
    p.growthRate = 7;
  }
  return data;
}

const ReportDate kDate{2026, 12, 21};

// Computing every person, its two extra plans and its fifteen grid cells,
// and writing the page.
void BM_ReportOfTenPersons(benchmark::State& state) {
  const PlanningData data = tenLongestPlans();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string html = reportHtml(data, kDate, "the data files", MarketModel{});
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReportOfTenPersons)->Unit(benchmark::kMillisecond);

// The same, written to a file as --report writes it (temporary file, sync,
// rename).
void BM_ReportOfTenPersonsWritten(benchmark::State& state) {
  const PlanningData data = tenLongestPlans();
  const std::string path = "/tmp/morva-report-bench-" + std::to_string(::getpid()) + ".html";
  for (auto _ : state) {
    const std::string error = writeWholeFile(path, reportHtml(data, kDate, "the data files", MarketModel{}));
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ReportOfTenPersonsWritten)->Unit(benchmark::kMillisecond);

void BM_CsvOfTenPersons(benchmark::State& state) {
  const PlanningData data = tenLongestPlans();
  for (auto _ : state) {
    CsvExport csv = exportCsv(data, kDate);
    benchmark::DoNotOptimize(csv.csv.data());
  }
}
BENCHMARK(BM_CsvOfTenPersons)->Unit(benchmark::kMillisecond);

// The demonstration sample's JSON export in process, on one thread: every
// figure the export gives, on the chosen market and the three beside it.
void BM_SampleExport(benchmark::State& state) {
  PlanningData sample;
  float spare = 0;
  loadDemonstrationData(sample, spare);
  MarketModel model;
  model.threads = 1;
  for (auto _ : state) benchmark::DoNotOptimize(exportJson(sample, kDate, model));
}
BENCHMARK(BM_SampleExport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morva::report
