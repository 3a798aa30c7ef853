// Damaged figures, as a damaged data file gives them (far beyond any plan,
// at the edge of an int, not a number, infinite), in every field of a plan:
// the report and the CSV export write them without fault. Under the
// sanitizers (the test command's second build) a conversion of such a figure
// to an integer out of range fails the test.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/utf8.h"
#include "plan/planning.h"
#include "plan/random_plans_for_tests.h"
#include "report/csv_export.h"
#include "report/report_date.h"
#include "report/report_html.h"

namespace morva::report {
namespace {

// The sample with a lump sum and monthly deposits planned, one figure of
// Mary's damaged at a time (the rest of her plan still computes where it
// can), or every figure of John's, or the count and the rates for all.
TEST(DamagedFigures, TheReportAndTheCsvWriteThem) {
  PlanningData sample;
  float spareCode = 0;
  loadDemonstrationData(sample, spareCode);
  sample.person(1).lumpSumAmount = 5000;
  sample.person(1).lumpSumYear = 3;
  sample.person(1).monthlyAmount = 50;
  sample.person(1).monthlyStartYear = 2;
  const ReportDate date{2026, 12, 21};
  for (float v : kDamaged) {
    std::vector<std::pair<std::string, PlanningData>> variants;
    for (size_t f = 0; f < figuresOf(sample.person(1)).size(); ++f) {
      PlanningData data = sample;
      *figuresOf(data.person(1))[f] = v;
      variants.emplace_back("figure " + std::to_string(f) + " of Mary", data);
    }
    PlanningData john = sample;
    for (float* f : figuresOf(john.person(2))) *f = v;
    variants.emplace_back("every figure of John", john);
    PlanningData common = sample;
    common.personCount = v;
    common.economicAssumptions.inflationRateForAll = v;
    common.economicAssumptions.growthRateForAll = v;
    variants.emplace_back("the count and the rates for all", common);

    for (const auto& [what, data] : variants) {
      SCOPED_TRACE(what + " = " + std::to_string(v));
      const std::string html = reportHtml(data, date, "the data files");
      EXPECT_EQ(utf8Shown(html), html);
      EXPECT_NE(html.find("</html>"), std::string::npos);
      const CsvExport csv = exportCsv(data, date);
      EXPECT_EQ(utf8Shown(csv.csv), csv.csv);
      EXPECT_EQ(csv.csv.substr(csv.csv.size() - 2), "\r\n");
    }
  }
}

}  // namespace
}  // namespace morva::report
