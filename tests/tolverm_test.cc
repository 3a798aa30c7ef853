// TOLVERM run as a program: the MODULES MENU, the module help, the
// questionnaire printed to a file, and the hand-back to TOLVER.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace morva::testing {
namespace {

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Help, then the questionnaire, then Return: with no TOLVER beside the copy
// of TOLVERM nor in the working directory, the hand-back ends with the stop
// "File not found" after the record was written with resumeCode 3.
TEST(ModulesProgram, HelpQuestionnaireAndHandBackWithoutMainProgram) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const std::string program = dir.file("TOLVERM");
  std::filesystem::copy_file(TOLVERM_PATH, program);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);

  ProgramRun run = runProgram(program, dir.path(), answers({"3", "", "2", "", "1", "", ""}), {},
                              {{"TOLVER_PRINTER", dir.file("printer.txt")}});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.err, "TOLVERM: cannot start " + dir.file("TOLVER") + ": No such file or directory\n");
  EXPECT_EQ(count(run.out, "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE\n"), 4u);  // 3 menus, help
  EXPECT_NE(run.out.find("\nMODULE HELP/TRAINING MENU:\n"), std::string::npos);
  EXPECT_NE(run.out.find("            Questionnaire is Two Pages and Printing will be Continuous.\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------\n"), std::string::npos);
  EXPECT_EQ(run.out.find("* Make Sure Printer is Ready for Next Sheet"), std::string::npos);

  std::vector<std::string> screens = run.screens();
  ASSERT_FALSE(screens.empty());
  const std::string& last = screens.back();
  EXPECT_EQ(last.find("\n\n\n-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----\n"
                      "File not found in module TOLVERM  at address "),
            0u)
      << last;
  EXPECT_NE(last.find("\nHit any key to return to system"), std::string::npos);

  const std::string printed = dir.read("printer.txt");
  EXPECT_EQ(count(printed, "\r\n"), 132u);
  EXPECT_EQ(count(printed, "\n"), 132u);
  EXPECT_EQ(printed.find('\f'), std::string::npos);
  EXPECT_EQ(printed.substr(0, 68), "             MORVA - EDUCATION ANALYSIS QUESTIONNAIRE INSTRUCTIONS\r\n");

  EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.resumeCode = 3}));
}

// With both programs side by side, Return at the MODULES MENU starts TOLVER,
// which resumes at its main menu and takes the rest of the answers.
TEST(ModulesProgram, HandBackResumesTheMainProgram) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  ProgramRun run = runProgram(programsDirectory() + "/TOLVERM", dir.path(), answers({"", "5"}));
  EXPECT_EQ(run.status, 0) << run.err;
  size_t back = run.out.find("-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----\n");
  ASSERT_NE(back, std::string::npos);
  // The main program resumed: no banner's mode question, straight to its menu
  // and, on option 5, its farewell.
  EXPECT_NE(run.out.find(" You may turn off your system. Thank You.", back), std::string::npos);
  EXPECT_EQ(dir.read("OPNS.CTR").size(), 27u);
  EXPECT_EQ(dir.read("OPNS.CTR").substr(17, 2), std::string("\0\0", 2));  // resumeCode 0 after the exit
}

// A change to Regular mode made inside the analysis module (utilities item
// 4) is still in force at the MODULES MENU and in the main program that the
// hand-back starts, and its exit keeps it.
TEST(ModulesProgram, ModeChangedInTheModuleReachesTheMainProgram) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  ProgramRun run = runProgram(programsDirectory() + "/TOLVERM", dir.path(), answers({"1", "2", "4", "", "3", "", "5"}));
  EXPECT_EQ(run.status, 0) << run.err;
  size_t left = run.out.find("-----  RETURNING TO MODULES MENU, WAIT FOR NEW SCREEN  -----\n");
  ASSERT_NE(left, std::string::npos);
  size_t back = run.out.find("-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----\n", left);
  ASSERT_NE(back, std::string::npos);
  const std::string modulesMenu = run.out.substr(left, back - left);
  EXPECT_NE(modulesMenu.find("\nMORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE\n"), std::string::npos);
  EXPECT_EQ(modulesMenu.find("DEMONSTRATION"), std::string::npos);
  const std::string mainProgram = run.out.substr(back);
  EXPECT_NE(mainProgram.find("\nMORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE\n"), std::string::npos);
  EXPECT_EQ(mainProgram.find("DEMONSTRATION"), std::string::npos);
  EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1, .mode = 4}));
}

}  // namespace
}  // namespace morva::testing
