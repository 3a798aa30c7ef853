// The analysis module's rules seen through TOLVERM as a user meets them: the
// rounding of masked amounts, the exponent of a typed number, the rows of the
// monthly deposits and of half-year ages, what the sample load and the mode
// changes set, and a plan that cannot be computed on the summary lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/format.h"
#include "plan/compute.h"
#include "plan/data_files.h"
#include "program_runner.h"

namespace morva::testing {
namespace {

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// After the module: leave it without saving, hand back to TOLVER and exit there.
const std::vector<std::string> kLeave = {"3", "", "5"};
// MODULES MENU option 1, then GENERAL MENU option 1 and the person's number:
// the person's DETAILED ANALYSIS MENU, and Return there for the DETAILED DATA SCREEN.
std::vector<std::string> toPerson(int n) { return {"1", "1", std::to_string(n), ""}; }

PersonPlan mary() {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  return data.person(1);
}
PersonPlan john() {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  return data.person(2);
}

// A directory in Regular mode holding these persons, saved as the module saves.
void saveRegular(const ScratchDirectory& dir, const std::vector<PersonPlan>& persons, float inflationForAll = 0) {
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  PlanningData data;
  data.personCount = static_cast<float>(persons.size());
  data.economicAssumptions.inflationRateForAll = inflationForAll;
  for (size_t i = 0; i < persons.size(); ++i) data.person(static_cast<int>(i) + 1) = persons[i];
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  saveAllData(data);
  ASSERT_EQ(chdir(previous), 0);
}

ProgramRun run(const ScratchDirectory& dir, const std::vector<std::string>& lines) {
  ProgramRun result = runProgram(programsDirectory() + "/TOLVERM", dir.path(), answers(lines));
  EXPECT_EQ(result.status, 0) << result.err
                              << result.out.substr(result.out.size() > 3000 ? result.out.size() - 3000 : 0);
  return result;
}

bool hasLine(const std::string& out, const std::string& line) {
  return out.find("\n" + line + "\n") != std::string::npos;
}

// Mary's row 6 earns 1269.49951171875: the mask rounds the single, not a
// seven-digit copy of it.
TEST(PlanRules, YearlyScreenRoundsEachAmountFromItsSingle) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun r = run(dir, toPerson(1) + std::vector<std::string>{"3", "", "", ""} + kLeave);
  YearTable table;
  PersonPlan plan = mary();
  ASSERT_EQ(computePerson(plan, table), ComputeResult::Computed);
  ASSERT_EQ(table.rows[6].earnings, 1269.49951171875f);
  EXPECT_TRUE(hasLine(r.out, " 6     $        0     $    1,269     $   17,138     $        0     $   17,138")) << r.out;
}

// "3e0" is no number: the edit asks again; "30E-1" is 3.
TEST(PlanRules, OnlyACapitalEIsAnExponent) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  saveRegular(dir, {john()});
  const ProgramRun r =
      run(dir, toPerson(1) + std::vector<std::string>{"2", "2", "3e0", "30e-1", "30E-1", "", ""} + kLeave);
  EXPECT_NE(r.out.find("2.  New Current Age is:..  3e0\nRedo from start\n"
                       "2.  New Current Age is:..  30e-1\nRedo from start\n"
                       "2.  New Current Age is:..  30E-1\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(hasLine(r.out, "2.  Current Age:........   3"));
}

// John with H = 50 pays from the first row at or after I as typed.
TEST(PlanRules, MonthlyDepositsStartAtTheYearAsTyped) {
  struct Case {
    const char* startYear;
    const char* totals;
    int firstRow;
  };
  const Case cases[] = {
      {"2.5", "         Totals:.........................  $ 23,104     $  4,089     $  73.25", 3},
      {"0.4", nullptr, 1},
      {"0", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startYear);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    saveRegular(dir, {john()});
    const ProgramRun r =
        run(dir, toPerson(1) + std::vector<std::string>{"2", "9", "50", "10", c.startYear, "", "3", "", ""} + kLeave);
    PersonPlan plan = john();
    plan.monthlyAmount = 50;
    plan.monthlyStartYear = std::stof(c.startYear);
    YearTable table;
    ASSERT_EQ(computePerson(plan, table), ComputeResult::Computed);
    const std::string totals = "         Totals:.........................  $ 23,104" +
                               formatMask("     $###,###", plan.lumpSumNeeded) +
                               formatMask("     $####.##", plan.monthlyDepositNeeded);
    if (c.totals) {
      EXPECT_EQ(totals, c.totals);
    }
    EXPECT_TRUE(hasLine(r.out, totals)) << r.out;
    for (int t = 0; t < 6; ++t) {
      const std::string additions = t >= c.firstRow ? "$      600" : "$        0";
      const std::string row = t == 0 ? " 0     " + additions : formatMask("##", float(t)) + "     " + additions;
      EXPECT_NE(r.out.find("\n" + row + "     $"), std::string::npos) << row;
    }
  }
}

// In Demonstration mode an edit of items F to I stays after the sample is
// loaded again: the sample does not set them.
TEST(PlanRules, SampleLoadKeepsTheItemsItDoesNotSet) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun r = run(
      dir, toPerson(2) +
               std::vector<std::string>{"2", "2", "30", "7", "2000", "8", "3", "9", "75", "10", "1", "", "2", "", ""} +
               kLeave);
  // The DETAILED DATA SCREEN after the edit, and the editor opened again.
  EXPECT_TRUE(hasLine(r.out, "DETAILED DATA SCREEN for # 2 :.. John Current Age:..  12 "));
  EXPECT_TRUE(hasLine(r.out, " Future Planned Lump-Sum Deposit in Year:.. 3 of:...... $  2,000"));
  EXPECT_TRUE(hasLine(r.out, "         Totals:.........................  $ 23,104     $  5,275     $  94.51"));
  EXPECT_TRUE(hasLine(r.out, "9.  Monthly Deposit:......... $    75.00"));
  EXPECT_TRUE(hasLine(r.out, "10. To Start in Year #:.   1"));
}

// Regular to Demonstration: the rates set for all persons stay.
TEST(PlanRules, ModeChangeToDemonstrationKeepsTheRatesForAll) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  saveRegular(dir, {mary(), john(), john()}, 6);
  const ProgramRun r = run(dir, std::vector<std::string>{"1", "2", "4", "1", "1", "", "", ""} + kLeave);
  EXPECT_TRUE(hasLine(r.out, "       4. Change MODE From DEMONSTRATION to REGULAR"));
  EXPECT_TRUE(hasLine(r.out, "     CURRENT Yearly Cost Increase (Inflation) Rate:.... %  6.00"));
}

// Demonstration to Regular with no data files: no person, and a save writes
// a count of 0 and no person files.
TEST(PlanRules, ModeChangeToRegularTakesTheCountFromTheFiles) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun r = run(dir, {"1", "2", "4", "", "5", "", "5"});
  const std::vector<std::string> screens = r.screens();
  std::string generalMenu;
  for (const std::string& s : screens)
    if (s.find("GENERAL MENU - Regular Mode") != std::string::npos) generalMenu = s;
  ASSERT_FALSE(generalMenu.empty()) << r.out;
  EXPECT_NE(generalMenu.find("    -------------- --- --- ---  ----------  --------  -----------  -------\n"
                             "------------------------------  ----------  --------  -----------  -------\n"),
            std::string::npos)
      << generalMenu;
  const std::string summary = dir.read("EDD1.DAT");
  ASSERT_EQ(summary.size(), 54u);
  EXPECT_EQ(summary.substr(0, 4), std::string(4, '\0'));
  EXPECT_FALSE(dir.exists("EDW(N).DAT"));
  EXPECT_FALSE(dir.exists("EDX(N).DAT"));
}

// John at 11.5: four college years on rows 7 to 10, paid in full.
TEST(PlanRules, HalfYearAgePaysEveryCollegeYear) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  saveRegular(dir, {john()});
  const ProgramRun r = run(dir, toPerson(1) + std::vector<std::string>{"2", "2", "11.5", "", "3", "", ""} + kLeave);
  PersonPlan plan = john();
  plan.currentAge = 11.5f;
  YearTable table;
  ASSERT_EQ(computePerson(plan, table), ComputeResult::Computed);
  ASSERT_EQ(table.rowCount, 11);
  for (int t = 1; t <= 10; ++t) {
    const std::string disbursement = formatMask("     $#,###,###", table.rows[t].disbursement);
    EXPECT_EQ(table.rows[t].disbursement > 0, t >= 7) << t;
    EXPECT_NE(r.out.find("\n" + formatMask("##", float(t)) + formatMask("     $#,###,###", table.rows[t].additions)),
              std::string::npos);
    EXPECT_NE(r.out.find(disbursement + formatMask("     $#,###,###", table.rows[t].endBalance) + "\n"),
              std::string::npos)
        << t;
  }
  EXPECT_TRUE(
      hasLine(r.out, "End:                                 " + formatMask("$#,###,###", table.rows[10].endBalance) +
                         "     " + formatMask("$#,###,###", plan.adjustedTotalCost)))
      << r.out;
  const float paid = table.rows[7].disbursement + table.rows[8].disbursement + table.rows[9].disbursement +
                     table.rows[10].disbursement;
  EXPECT_NEAR(paid, plan.adjustedTotalCost, 0.01);
}

// A saved plan that cannot be computed shows so on the GENERAL MENU and the
// main illustration, and stays out of their totals.
TEST(PlanRules, PlanThatCannotBeComputedDoesNotLookFunded) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  PersonPlan late = john();
  late.name = "Late";
  late.currentAge = 20;  // college 1 started at 18; the stored figures are John's
  saveRegular(dir, {mary(), late});
  const std::string printer = dir.file("printer.txt");
  const ProgramRun r = [&] {
    ProgramRun result =
        runProgram(programsDirectory() + "/TOLVERM", dir.path(),
                   answers(std::vector<std::string>{"1", "4", "", ""} + kLeave), {}, {{"TOLVER_PRINTER", printer}});
    EXPECT_EQ(result.status, 0) << result.err;
    return result;
  }();
  EXPECT_TRUE(hasLine(r.out, "    Mary             7  3    6   $ 58,557   $ 10,000   $  7,515    $ 83.41"));
  EXPECT_TRUE(hasLine(r.out, "    Late            20  1    4   ** PLAN CAN NOT BE COMPUTED **")) << r.out;
  EXPECT_TRUE(hasLine(r.out, "  Totals:......................  $ 58,557   $ 10,000   $  7,515    $ 83.41"));
  const std::string printed = dir.read("printer.txt");
  EXPECT_NE(printed.find("\r\n 2  Late            20  1    4   ** PLAN CAN NOT BE COMPUTED **\r\n"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("\r\n  Totals:......................  $ 58,557   $ 10,000   $  7,515    $ 83.41\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace morva::testing
