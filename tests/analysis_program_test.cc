// The analysis module run inside TOLVERM: two persons entered from an empty
// directory in Regular mode, saved, and found again by a second run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/format.h"
#include "plan/compute.h"
#include "program_runner.h"

namespace morva::testing {
namespace {

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The GENERAL MENU's lines for the two plans: Ann has the three colleges of the
// worked example (community college, regular and graduate school) and Ben the
// single college. Their figures are computePerson's for these inputs, as the
// computation's own tests work them out: 58557.19, 7515.23 and 83.41 for Ann,
// 23103.92, 5275.17 and 94.51 for Ben.
const char* const kAnnLine = "    Ann              7  3    6   $ 58,557   $ 10,000   $  7,515    $ 83.41";
const char* const kBenLine = "    Ben             12  1    4   $ 23,104   $  5,000   $  5,275    $ 94.51";
const char* const kTotals = "  Totals:......................  $ 81,661   $ 15,000   $ 12,790    $177.92";

// With no TOLVER beside the copy of TOLVERM, the hand-back ends with the stop
// "File not found" (status 2) after the record was written.
std::string copyModulesProgram(const ScratchDirectory& dir) {
  const std::string program = dir.file("TOLVERM");
  std::filesystem::copy_file(TOLVERM_PATH, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  return program;
}

// A GENERAL MENU person line made from the figures computePerson gives.
std::string computedLine(PersonPlan person) {
  YearTable table;
  EXPECT_EQ(computePerson(person, table), ComputeResult::Computed);
  std::string line = "    " + person.name;
  line.resize(20, ' ');
  return line + formatMask("##", person.currentAge) + formatMask(" ##", person.collegeCount) +
         formatMask("   ##", person.totalYears) +
         formatMask("   $###,###", {person.adjustedTotalCost, person.currentFund, person.lumpSumNeeded}) +
         formatMask("    $###.##", person.monthlyDepositNeeded);
}

TEST(AnalysisProgram, ExpectedLinesAreWhatTheComputationGives) {
  PersonPlan ann;
  ann.name = "Ann";
  ann.currentAge = 7;
  ann.collegeCount = 3;
  ann.colleges[0] = {"Local C/C", 18, 1000, 2, 5, 0};
  ann.colleges[1] = {"Regular U", 20, 4000, 2, 5, 0};
  ann.colleges[2] = {"Graduate U", 22, 6000, 2, 8, 0};
  ann.currentFund = 10000;
  ann.growthRate = 8;
  PersonPlan ben;
  ben.name = "Ben";
  ben.currentAge = 12;
  ben.collegeCount = 1;
  ben.colleges[0] = {"Regular U", 18, 4000, 4, 5, 0};
  ben.currentFund = 5000;
  ben.growthRate = 10;
  EXPECT_EQ(computedLine(ann), kAnnLine);
  EXPECT_EQ(computedLine(ben), kBenLine);
}

TEST(AnalysisProgram, TwoPersonsEnteredSavedAndFoundAgain) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  const std::string program = copyModulesProgram(dir);

  const std::vector<std::string> setUp = {"1",           // MODULES MENU: the analysis module
                                          "2", "2", "",  // set-up item 2: two persons, CORRECT
                                          "5"};          // input of all persons
  const std::vector<std::string> ann = {"Ann",        "7", "3",         "",      "Local C/C", "",  "1000", "", "2",
                                        "",           "",  "Regular U", "",      "4000",      "",  "2",    "", "",
                                        "Graduate U", "",  "6000",      "",      "2",         "8", "",     "", "",
                                        "",           "",  "",          "10000", "8",         ""};
  const std::vector<std::string> ben = {"Ben", "12", "", "", "Regular U", "", "",     "", "", "",
                                        "",    "",   "", "", "",          "", "5000", "", ""};
  const std::vector<std::string> leave = {"5",  // GENERAL MENU: save and leave
                                          ""};  // MODULES MENU: back to the main program
  ProgramRun first = runProgram(program, dir.path(), answers(setUp + ann + ben + leave));
  EXPECT_EQ(first.status, 2) << first.err;
  // The hand-back finds no TOLVER beside this copy: the stop names it.
  EXPECT_EQ(first.err, "TOLVERM: cannot start " + dir.file("TOLVER") + ": No such file or directory\n");
  EXPECT_NE(first.out.find("\nInitial Set-Up Menu:\n"), std::string::npos);
  EXPECT_NE(first.out.find("\n                 (Currently Set-Up for  2 Children)\n"), std::string::npos);
  EXPECT_NE(first.out.find("\nCOMPUTING - Please Wait for Screen\n"), std::string::npos);
  EXPECT_NE(first.out.find(std::string("\n") + kAnnLine + "\n" + kBenLine + "\n"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(std::string("\n") + kTotals + "\n"), std::string::npos);
  EXPECT_NE(first.out.find("\nSAVING DATA TO DATA FILES - WAIT FOR NEW SCREEN\n"), std::string::npos);
  EXPECT_NE(first.screens().back().find("File not found in module TOLVERM  at address "), std::string::npos);

  EXPECT_EQ(dir.read("EDD1.DAT").size(), 54u);
  EXPECT_EQ(dir.read("EDW(N).DAT").size(), 148u);
  EXPECT_EQ(dir.read("EDX(N).DAT").size(), 272u);
  EXPECT_EQ(dir.read("EDW(N).DAT").substr(74, 28), "Ben           Regular U     ");

  // The second run loads the files and shows the same GENERAL MENU; option 3
  // leaves without saving.
  ProgramRun second = runProgram(program, dir.path(), answers({"1", "3", ""}));
  EXPECT_EQ(second.status, 2) << second.err;
  EXPECT_NE(second.out.find("----- GETTING DATA FROM DATA FILES, WAIT FOR NEW SCREEN -----"), std::string::npos);
  EXPECT_EQ(second.out.find("Initial Set-Up Menu:"), std::string::npos);
  EXPECT_NE(second.out.find(std::string("\n") + kAnnLine + "\n" + kBenLine + "\n"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find(std::string("\n") + kTotals + "\n"), std::string::npos);
}

}  // namespace
}  // namespace morva::testing
