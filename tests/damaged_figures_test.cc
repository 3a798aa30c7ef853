// Data files holding damaged figures (far beyond any plan, at the edge of an
// int, not a number, infinite) read by TOLVERM: the screens, the printouts,
// the report and the CSV export take them without fault. In the sanitized
// build the programs themselves run under the sanitizers, and any report of
// theirs on standard error fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "plan/data_files.h"
#include "plan/planning.h"
#include "program_runner.h"

namespace morva::testing {
namespace {

const float kInf = std::numeric_limits<float>::infinity();

// The sample with every figure of John's and Mary's planned contributions
// set to `v`, saved in `dir` in Regular mode.
void saveDamaged(const ScratchDirectory& dir, float v) {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  PersonPlan& mary = data.person(1);
  mary.lumpSumAmount = 5000;
  mary.lumpSumYear = v;
  mary.monthlyAmount = 50;
  mary.monthlyStartYear = v;
  PersonPlan& john = data.person(2);
  for (float* f : {&john.currentAge, &john.collegeCount, &john.lumpSumAmount, &john.lumpSumYear, &john.monthlyAmount,
                   &john.monthlyStartYear, &john.currentFund, &john.growthRate, &john.totalYears,
                   &john.adjustedTotalCost, &john.lumpSumNeeded, &john.monthlyDepositNeeded})
    *f = v;
  for (CollegePlan& c : john.colleges)
    for (float* f : {&c.startAge, &c.yearlyCost, &c.years, &c.inflationRate, &c.adjustedCost}) *f = v;
  data.economicAssumptions.inflationRateForAll = v;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  saveAllData(data);
  std::filesystem::current_path(previous);
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
}

bool sanitizerSpoke(const std::string& err) {
  return err.find("runtime error") != std::string::npos || err.find("Sanitizer") != std::string::npos;
}

// The main illustration with every person's page printed from the GENERAL
// MENU, then John's DETAILED DATA SCREEN and yearly detail, with Return for
// every other answer until the input ends.
std::string printAndBrowse() {
  // Stopping between the pages: a Return before each person's sheet.
  std::vector<std::string> script = {"1", "4", "1", "", "", "", ""};
  for (const char* a : {"1", "2", "", "3"}) script.push_back(a);
  for (int i = 0; i < 20; ++i) script.push_back("");
  return answers(script);
}

TEST(DamagedFigures, TheScreensPrintoutsReportAndExportTakeThem) {
  const float values[] = {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), kInf, 2147483520.0f};
  for (float v : values) {
    SCOPED_TRACE(v);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    saveDamaged(dir, v);
    const ProgramRun screens =
        runProgram(TOLVERM_PATH, dir.path(), printAndBrowse(), {}, {{"TOLVER_PRINTER", dir.file("printed.txt")}});
    EXPECT_EQ(screens.status, 1) << screens.err;
    EXPECT_EQ(screens.err, "TOLVERM: end of input\n");
    const std::string printed = dir.read("printed.txt");
    EXPECT_GT(printed.size(), 1000u);
    for (char c : printed) {
      const auto u = static_cast<unsigned char>(c);
      if (!(u == '\r' || u == '\n' || (u >= 0x20 && u < 0x7F))) {
        ADD_FAILURE() << "byte " << int(u) << " on paper";
        break;
      }
    }

    const ProgramRun report = runProgram(TOLVERM_PATH, dir.path(), "", {"--report", "r.html"});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_FALSE(sanitizerSpoke(report.err)) << report.err;
    EXPECT_NE(dir.read("r.html").find("</html>"), std::string::npos);
    const ProgramRun csv = runProgram(TOLVERM_PATH, dir.path(), "", {"--export", "csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_FALSE(sanitizerSpoke(csv.err)) << csv.err;
    EXPECT_EQ(csv.out.rfind("person,name,row,year,", 0), 0u);
  }
}

}  // namespace
}  // namespace morva::testing
