// The command line and the exit statuses of both programs.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "program_runner.h"

namespace morva::testing {
namespace {

// TOLVER's help points to the report and the exports, which TOLVERM makes.
TEST(CommandLine, TheMainProgramsHelpPointsToTheReport) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun run = runProgram(TOLVER_PATH, dir.path(), "", {"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* text : {"TOLVERM --report", "TOLVERM --report --demo", "CSV or JSON", "TOLVERM --help"})
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  const ProgramRun modules = runProgram(TOLVERM_PATH, dir.path(), "", {"--help"});
  for (const char* text : {"\n  --export csv|json  ", "\n  --volatility PCT  ", "\n  --paths N  ", "\n  --seed N  ",
                           "(default 12)", "(default 10000)", "(default 1989)", "market paths", "\n  --market KIND  ",
                           "\n  --portfolio NAME  ", "\n  --fee PCT  ", "(default 0.25)", "1928 to 2024"})
    EXPECT_NE(modules.out.find(text), std::string::npos) << text << "\n" << modules.out;
  EXPECT_NE(modules.out.find("141 when the screen goes away,\n66 when --report or --export finds no plan data.\n"),
            std::string::npos)
      << modules.out;
  // TOLVER takes the report's options only to point to TOLVERM: its help
  // lists none of them, nor status 66.
  for (const char* text : {"\n  --report", "\n  --export", "\n  --demo", "66 when"})
    EXPECT_EQ(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

// The report and the exports are TOLVERM's: TOLVER asked for them says so in
// one line, status 64, whatever goes with them, and touches nothing.
TEST(CommandLine, TheMainProgramPointsTheReportAndTheExportsToTheModules) {
  using Args = std::vector<std::string>;
  const std::string report = "TOLVER: the plan report is made by TOLVERM: TOLVERM --report\n";
  const std::string exports = "TOLVER: the exports are made by TOLVERM: TOLVERM --export csv|json\n";
  struct Case {
    Args args;
    std::string err;
  };
  const Case cases[] = {
      {{"--report"}, report},
      {{"--report", "--demo"}, report},
      {{"--report=plan.html"}, report},
      {{"plan.html", "--report", "--data-dir", "d"}, report},
      {{"--data-dir=d", "--report", "--volatility", "5", "--paths=200", "--seed", "7"}, report},
      {{"--export", "csv"}, exports},
      {{"--export=json", "--demo"}, exports},
      {{"--export"}, exports},
      {{"--demo", "--export", "--data-dir", "d"}, exports},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const ProgramRun run = runProgram(TOLVER_PATH, dir.path(), "", c.args);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(CommandLine, HelpAndVersionTouchNoFile) {
  for (const char* program : {TOLVER_PATH, TOLVERM_PATH}) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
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

// The common options in any order and in either form; a wrong command line
// is one usage line on standard error, status 64, and no file is touched.
TEST(CommandLine, OneGrammarForBothPrograms) {
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    int status;  // 0: an answer on standard output; 64: the usage line
  };
  const Case both[] = {
      {{"--data-dir", "d", "--help"}, 0},
      {{"--help", "--data-dir=d"}, 0},
      {{"--version", "-h"}, 0},
      {{"--bogus"}, 64},
      {{"-x"}, 64},
      {{"-help"}, 64},
      {{"--he"}, 64},
      {{"--help=yes"}, 64},
      {{"--data-dir"}, 64},
      {{"--data-dir="}, 64},
      {{"--data-dir=d", "--data-dir=d"}, 64},
      {{"--data-dir", "d", "--bogus", "--help"}, 64},
      {{"extra", "--help"}, 0},  // the help first, whatever the rest asks
  };
  const Case tolver[] = {
      {{"--demo"}, 64},
      {{"--seed", "3", "--demo"}, 64},
      {{"--", "extra"}, 64},
      {{"--data-dir", "d", "extra"}, 64},
  };
  const std::map<std::string, std::string> usage = {
      {TOLVER_PATH, "usage: TOLVER [--data-dir DIR] [-h | --help | --version]\n"},
      {TOLVERM_PATH,
       "usage: TOLVERM [--data-dir DIR] [-h | --help | --version] [--report [FILE] | --export csv|json] [--demo] "
       "[--volatility PCT] [--paths N] [--seed N] [--market KIND] [--portfolio NAME] [--fee PCT]\n"}};
  auto check = [&](const std::string& program, const Case& c) {
    SCOPED_TRACE(program + " " + ::testing::PrintToString(c.args));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    ProgramRun run = runProgram(program, dir.path(), "", c.args);
    EXPECT_EQ(run.status, c.status);
    if (c.status == 0) {
      EXPECT_FALSE(run.out.empty());
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, usage.at(program));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  };
  for (const char* program : {TOLVER_PATH, TOLVERM_PATH}) {
    for (const Case& c : both) check(program, c);
  }
  for (const Case& c : tolver) check(TOLVER_PATH, c);
}

TEST(CommandLine, EndOfInputEndsWithStatusOne) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  ProgramRun run = runProgram(TOLVER_PATH, dir.path(), "");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "TOLVER: end of input\n");
  ScratchDirectory dir2{ScratchDirectory::Enter::No};
  ProgramRun runM = runProgram(TOLVERM_PATH, dir2.path(), "");
  EXPECT_EQ(runM.status, 1);
  EXPECT_EQ(runM.err, "TOLVERM: end of input\n");
}

// A signal ends the program where it waits, with nothing more written to
// the files: the record holds the fresh start's write.
TEST(Signals, EndTheProgramWithStatus128PlusTheSignal) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    RunningProgram program(TOLVER_PATH, dir.path());
    ASSERT_TRUE(program.waitForOutput("Just Press Return for REGULAR Program:....  ")) << sig;
    program.signal(sig);
    ProgramRun run = program.finish();
    EXPECT_EQ(run.status, 128 + sig);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1})) << sig;
  }
}

// All answers are in the pipe before TOLVER reads the first: each program
// takes only its own lines, so the modules program and the main program after
// the hand-back find theirs. A "\r" before each "\n" is dropped.
TEST(Answers, APipedInputIsSharedAcrossTheHandOvers) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  RunningProgram program(TOLVER_PATH, dir.path());
  program.send("\r\n2\r\n\r\n5\r\n");
  program.closeInput();
  ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
  const char* path[] = {
      "Just Press Return for REGULAR Program:....  \n",
      "Type Number of Option Desired, Then Press Return:  2\n",
      "------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------\n",
      "TYPE MODULE# DESIRED AND PRESS RETURN (Just Press Return for MAIN MENU):.. \n",
      "-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----\n",
      "Type Number of Option Desired, Then Press Return:  5\n",
      " You may turn off your system. Thank You.\n",
  };
  size_t at = 0;
  for (const char* text : path) {
    size_t found = run.out.find(text, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << text << run.out;
    at = found;
  }
  EXPECT_EQ(dir.read("OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1, .mode = 4}));
}

// The other program is looked for beside the running one, then in the
// working directory, never on PATH.
TEST(HandOver, LooksBesideTheProgramThenInTheWorkingDirectoryNeverOnPath) {
  const ScratchDirectory::Enter out = ScratchDirectory::Enter::No;
  ScratchDirectory bin{out}, onPath{out}, data{out};
  std::filesystem::copy_file(TOLVER_PATH, bin.file("TOLVER"));
  std::filesystem::copy_file(TOLVERM_PATH, onPath.file("TOLVERM"));
  const char* path = std::getenv("PATH");
  const std::map<std::string, std::string> environment = {
      {"PATH", onPath.path() + ":" + (path ? path : "/usr/bin:/bin")}};

  ProgramRun missing = runProgram(bin.file("TOLVER"), data.path(), answers({"", "2", ""}), {}, environment);
  EXPECT_EQ(missing.status, 2) << missing.err;
  EXPECT_EQ(missing.out.find("TYPE MODULE# DESIRED"), std::string::npos);
  EXPECT_NE(missing.screens().back().find("File not found in module TOLVER   at address "), std::string::npos);

  // In the working directory: found. Its own hand-back then finds no TOLVER
  // beside it nor in the working directory.
  std::filesystem::copy_file(TOLVERM_PATH, data.file("TOLVERM"));
  ProgramRun found = runProgram(bin.file("TOLVER"), data.path(), answers({"2", "", ""}), {}, environment);
  EXPECT_EQ(found.status, 2) << found.err;
  EXPECT_NE(found.out.find("TYPE MODULE# DESIRED"), std::string::npos);
  EXPECT_NE(found.screens().back().find("File not found in module TOLVERM  at address "), std::string::npos);
}

}  // namespace
}  // namespace morva::testing
