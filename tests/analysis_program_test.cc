// The analysis module run inside TOLVERM: two persons entered from an empty
// directory in Regular mode, saved, and found again by a second run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace morva::testing {
namespace {

// The 27 bytes of a control record holding these ten integers.
std::string recordBytes(const std::vector<int>& fields) {
  const int widths[10] = {2, 2, 2, 2, 5, 2, 2, 4, 4, 2};
  std::string bytes;
  for (size_t i = 0; i < 10; ++i) {
    auto bits = static_cast<unsigned>(static_cast<unsigned short>(fields[i]));
    bytes.push_back(static_cast<char>(bits & 0xFF));
    bytes.push_back(static_cast<char>(bits >> 8));
    bytes.append(static_cast<size_t>(widths[i] - 2), ' ');
  }
  return bytes;
}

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
std::string copyModulesProgram(const ScratchDir& dir) {
  const std::string program = dir.file("TOLVERM");
  std::filesystem::copy_file(TOLVERM_PATH, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  return program;
}

TEST(AnalysisProgram, TwoPersonsEnteredSavedAndFoundAgain) {
  ScratchDir dir;
  dir.write("OPNS.CTR", recordBytes({0, 0, 0, 0, 0, 0, 4, 0, 0, 0}));
  const std::string program = copyModulesProgram(dir);

  const std::vector<std::string> setUp = {"1",           // MODULES MENU: the analysis module
                                          "2", "2", "",  // set-up item 2: two persons, CORRECT
                                          "5"};          // input of all persons
  const std::vector<std::string> ann = {"Ann", "7", "3", "",
                                        "Local C/C", "", "1000", "",  "2", "", "",
                                        "Regular U", "", "4000", "",  "2", "", "",
                                        "Graduate U", "", "6000", "",  "2", "8", "",
                                        "", "", "", "", "",
                                        "10000", "8", ""};
  const std::vector<std::string> ben = {"Ben", "12", "", "",
                                        "Regular U", "", "", "",  "", "", "",
                                        "", "", "", "", "",
                                        "5000", "", ""};
  const std::vector<std::string> leave = {"5",  // GENERAL MENU: save and leave
                                          ""};  // MODULES MENU: back to the main program
  ProgramRun first = runProgram(program, dir.path(), answers(setUp + ann + ben + leave));
  EXPECT_EQ(first.status, 2) << first.err;
  EXPECT_EQ(first.err, "");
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
  EXPECT_NE(second.out.find(std::string("\n") + kAnnLine + "\n" + kBenLine + "\n"), std::string::npos)
      << second.out;
  EXPECT_NE(second.out.find(std::string("\n") + kTotals + "\n"), std::string::npos);
}

}  // namespace
}  // namespace morva::testing
