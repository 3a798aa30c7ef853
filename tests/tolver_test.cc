// TOLVER run as a user runs it: in a data directory, answers on standard input.
#include <gtest/gtest.h>

#include <filesystem>

#include "program_runner.h"

namespace morva::testing {
namespace {

const char* const kFarewell = " You may turn off your system. Thank You.";

TEST(Tolver, FreshRegularStartExitsWithTheFarewell) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  ProgramRun run = runProgram(TOLVER_PATH, dir.path(), answers({"", "5"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> screens = run.screens();
  ASSERT_GE(screens.size(), 4u);
  EXPECT_NE(screens[1].find("Just Press Return for REGULAR Program:....  \n"), std::string::npos);
  EXPECT_NE(screens.back().find("EDUCATION FINANCIAL PLANNER"), std::string::npos);
  EXPECT_EQ(run.out.substr(run.out.size() - 42), std::string(kFarewell) + "\n");
  EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1, .mode = 4}));

  // The next start is a fresh one again.
  ProgramRun again = runProgram(TOLVER_PATH, dir.path(), "");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.out.find("Type 1 & Press Return for DEMONSTRATION Program or"), std::string::npos);
}

TEST(Tolver, MissingModulesProgramIsTheStopAndTheNextStartResumes) {
  // A directory that holds only the main program.
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  std::filesystem::copy_file(TOLVER_PATH, dir.file("TOLVER"));
  ProgramRun run = runProgram(dir.file("TOLVER"), dir.path(), answers({"", "2", ""}));
  EXPECT_EQ(run.status, 2) << run.err;
  const std::string loading = "\f\n\n\n------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------\n";
  size_t at = run.out.find(loading);
  ASSERT_NE(at, std::string::npos) << run.out;
  std::string stop = run.out.substr(at + loading.size());
  const std::string head = "File not found in module TOLVER   at address ";
  ASSERT_EQ(stop.substr(0, head.size()), head) << stop;
  EXPECT_EQ(stop.substr(head.size() + 9), "\nHit any key to return to system\n");
  // Written before the hand-over: the next start goes to the main menu.
  EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1, .mode = 4, .resumeCode = 3}));

  ProgramRun resumed = runProgram(dir.file("TOLVER"), dir.path(), answers({"5"}));
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  std::vector<std::string> screens = resumed.screens();
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_NE(screens[1].find("MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE\n"), std::string::npos);
  EXPECT_NE(screens[1].find("MAIN MENU OF OPTIONS:"), std::string::npos);
  EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1, .mode = 4}));
}

// Option 2 in Demonstration mode and straight back: the modules program
// shows the Demonstration title, and the main program resumes at its menu.
TEST(Tolver, ModulesRoundTripInDemonstrationMode) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  ProgramRun run = runProgram(TOLVER_PATH, dir.path(), answers({"1", "", "", "", "2", "", "5"}));
  EXPECT_EQ(run.status, 0) << run.err;
  size_t modules = run.out.find("------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------\n");
  size_t back = run.out.find("-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----\n");
  ASSERT_NE(modules, std::string::npos);
  ASSERT_NE(back, std::string::npos);
  std::string inModules = run.out.substr(modules, back - modules);
  EXPECT_NE(inModules.find("MODULES MENU\n"), std::string::npos);
  EXPECT_NE(inModules.find("\nMORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE\n"), std::string::npos);
  std::string resumed = run.out.substr(back);
  EXPECT_EQ(resumed.find("Type 1 & Press Return for DEMONSTRATION Program or"), std::string::npos);
  EXPECT_NE(resumed.find("\nMORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE\n"), std::string::npos);
  EXPECT_NE(resumed.find("MAIN MENU OF OPTIONS:"), std::string::npos);
  EXPECT_NE(resumed.find(kFarewell), std::string::npos);
  EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1}));
}

// The automatic presentation with Return at every prompt, through both
// programs, to its end; then the plain menu takes the exit. The path asks
// exactly 30 prompts after the offer: one more or one fewer and the exit's
// "5" lands elsewhere.
TEST(Tolver, AutomaticPresentationThroughBothPrograms) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  std::vector<std::string> lines = {"1", "", "1"};
  lines.insert(lines.end(), 30, "");
  lines.push_back("5");
  ProgramRun run = runProgram(TOLVER_PATH, dir.path(), answers(lines));
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string plainPrompt = "Type Number of Option Desired, Then Press Return:  ";
  EXPECT_EQ(run.out.find(plainPrompt + "\n"), std::string::npos);
  size_t exitChoice = run.out.find(plainPrompt + "5\n");
  ASSERT_NE(exitChoice, std::string::npos);
  EXPECT_EQ(run.out.find(plainPrompt), exitChoice);
  // From the main menu explanation to the end every main-program screen
  // carries the presentation's title, never the plain one.
  size_t explained = run.out.find("(In the Demonstration Mode, Each Menu will be preceded by an explanation screen)");
  size_t ended = run.out.find(">>>>> This ENDS the AUTOMATIC PRESENTATION");
  ASSERT_LT(explained, ended);
  const std::string plainTitle = "\nMORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE\n";
  EXPECT_EQ(run.out.substr(explained, ended - explained).find(plainTitle), std::string::npos);
  const char* path[] = {
      "             >>>>> 1 = Program Narrative Presentation.\n",
      ">>>>> Press Return to Continue:.....  \n",
      "             >>>>> 2 = EDUCATION FINANCIAL PLANNER MODULES MENU\n",
      "------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------\n",
      ">>>>> Press Return for Education Planning Module Main Screen (z to STOP):.. \n",
      ">>>>> Press Return to EXIT to MAIN MENU (or Type z & Press Return to STOP):. \n",
      "-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----\n",
      "             >>>>> 3 = Main Utilities Options Menu.\n",
      " >>>>> 2. DETAILS OF A TOTAL PRELIMINARY FINANCIAL ANALYSIS PROGRAM\n",
      " >>>>> 3. SPECIAL INSTRUCTIONS FOR PRINTING\n",
      " >>>>> 4. GENERAL HELP/TRAINING MENU\n",
      " >>>>> 5. LICENSE AGREEMENT\n",
      "             >>>>> 4 = Customer Service and Order Information/Form.\n",
      ">>>>> Press Return to Continue:... \n",
      ">>>>> Type 1 to PRINT ORDER FORM or Just Return for MAIN MENU (z to STOP):. \n",
      ">>>>> This ENDS the AUTOMATIC PRESENTATION - When MAIN MENU reappears,\n",
      "                   5 = Exit MORVA Demonstration Program. (To Use the Automatic\n",
      " You may turn off your system. Thank You.\n",
  };
  size_t at = 0;
  for (const char* text : path) {
    size_t found = run.out.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << text;
    at = found;
  }
  // Presentation off, nothing to resume; the exit keeps the step it found (0).
  EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1}));
}

}  // namespace
}  // namespace morva::testing
