// The command line and the exit statuses of both programs.
#include <gtest/gtest.h>

#include "program_runner.h"

namespace morva::testing {
namespace {

TEST(CommandLine, HelpAndVersionTouchNoFile) {
  for (const char* program : {TOLVER_PATH, TOLVERM_PATH}) {
    ScratchDir dir;
    for (const char* flag : {"--help", "--version"}) {
      ProgramRun run = runProgram(program, dir.path(), "", {flag});
      EXPECT_EQ(run.status, 0) << program << flag;
      EXPECT_FALSE(run.out.empty());
    }
    EXPECT_FALSE(dir.exists("OPNS.CTR"));
    ProgramRun bad = runProgram(program, dir.path(), "", {"--bogus"});
    EXPECT_EQ(bad.status, 64);
    EXPECT_NE(bad.err.find("usage"), std::string::npos);
  }
}

TEST(CommandLine, EndOfInputEndsWithStatusOne) {
  ScratchDir dir;
  ProgramRun run = runProgram(TOLVER_PATH, dir.path(), "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "TOLVER: end of input\n");
  ScratchDir dir2;
  ProgramRun runM = runProgram(TOLVERM_PATH, dir2.path(), "");
  EXPECT_EQ(runM.status, 1);
  EXPECT_EQ(runM.err, "TOLVERM: end of input\n");
}

}  // namespace
}  // namespace morva::testing
