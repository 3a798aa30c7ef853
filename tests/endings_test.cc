// How the programs end when something outside them goes wrong: the screen
// goes away, a file-size limit, a printer job that hangs, a signal at once
// after the start; and what the stop tells on standard error.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "program_runner.h"
#include "support/script.h"

namespace morva::testing {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Whether the process whose id the file holds has ended (or only waits to
// be reaped) within `tenths` tenths of a second.
bool processEnded(const std::string& pidFileText, int tenths) {
  if (pidFileText.empty()) return false;
  const std::string pid = pidFileText.substr(0, pidFileText.find('\n'));
  for (int tenth = 0;; ++tenth) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string field, state;
    if (!(stat >> field >> field >> state) || state == "Z") return true;
    if (tenth >= tenths) return false;
    usleep(100000);
  }
}

// TOLVERM's questionnaire, both pages, printed continuously.
const std::vector<std::string> kPrintQuestionnaire = {"2", "", "1", ""};

// `yes 3 | PROGRAM | head -c 2000`: the reader goes after 2000 bytes; the
// program's next write fails and it ends at once, as by SIGPIPE.
TEST(ScreenGone, AClosedPipeEndsBothProgramsAtOnceWith141) {
  for (const char* program : {TOLVER_PATH, TOLVERM_PATH}) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const Clock::time_point start = Clock::now();
    ProgramRun run = runUntilScreenClosed(program, dir.path(), "3", 2000, 20);
    EXPECT_EQ(run.status, 141) << program << run.err;
    EXPECT_EQ(run.err, "") << program;
    EXPECT_EQ(run.out.size(), 2000u) << program;
    EXPECT_LT(secondsSince(start), 10.0) << program;
  }
}

// The screen goes away just before a save (the reader leaves while the
// GENERAL MENU waits for its answer): the answer "5" ends the program at its
// next write, the transition message, and nothing is saved.
TEST(ScreenGone, NothingIsSavedAfterTheScreenWentAway) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  PipedProgram program(TOLVERM_PATH, dir.path());
  // Analysis module, two persons set up, on to the GENERAL MENU.
  program.send(answers({"1", "2", "2", "", "", ""}));
  ASSERT_TRUE(program.readUntil("Choose Option Desired or Just Press Return for SET-UP MENU:........  "));
  const char* files[] = {"OPNS.CTR", "EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT"};
  std::vector<std::string> before;
  for (const char* f : files) before.push_back(dir.exists(f) ? dir.read(f) : "(none)");
  program.closeScreen();
  program.send(answers({"5"}));
  ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 141) << run.err;
  EXPECT_EQ(run.err, "");
  for (size_t i = 0; i < std::size(files); ++i)
    EXPECT_EQ(dir.exists(files[i]) ? dir.read(files[i]) : "(none)", before[i]) << files[i];
  EXPECT_FALSE(dir.exists("EDW(N).DAT"));
}

// A file-size limit fails the write (EFBIG) instead of ending the program by
// SIGXFSZ: the stop "Disk full", as on a full disk.
TEST(FileSizeLimit, GivesTheStopDiskFull) {
  const std::string prlimit = "/usr/bin/prlimit";
  ASSERT_TRUE(std::filesystem::exists(prlimit));
  struct Case {
    const char* what;
    std::string limit;
    std::vector<std::string> answers;
    std::optional<ControlRecord> control;
    const char* stopLine;
    const char* causeLine;
  };
  const Case cases[] = {
      {"questionnaire to TOLVER.PRN", "--fsize=2000", kPrintQuestionnaire, std::nullopt,
       "Disk full in module TOLVERM  at address ", "TOLVERM: printer \"TOLVER.PRN\": File too large\n"},
      // Regular mode, two empty persons set up, saved at GENERAL MENU option 5:
      // EDW(N).DAT's two records need 148 bytes.
      {"save of the data files",
       "--fsize=100",
       {"1", "2", "2", "", "", "", "5"},
       ControlRecord{.mode = 4},
       "Disk full in module EDUC     at address ",
       "TOLVERM: EDW(N).DAT: File too large\n"
       "TOLVERM: unsaved entries could not be kept: EDW(N).DAT: File too large; the unfinished set is removed\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    if (c.control) dir.write("OPNS.CTR", controlRecordBytes(*c.control));
    std::vector<std::string> script = c.answers;
    script.push_back("");  // the stop's key
    ProgramRun run = runProgram(prlimit, dir.path(), answers(script), {c.limit, TOLVERM_PATH});
    EXPECT_EQ(run.status, 2) << c.what << run.err;
    const std::string last = run.screens().back();
    EXPECT_NE(last.find(c.stopLine), std::string::npos) << c.what << last;
    EXPECT_NE(last.find("\nHit any key to return to system"), std::string::npos) << c.what;
    EXPECT_EQ(run.err, c.causeLine) << c.what;
  }
}

// A printer command that closes its input and goes on: the job is ended
// (the command and what it started) and the stop comes within seconds.
TEST(PrinterJob, ACommandThatStopsReadingIsEndedAndTheStopComesAtOnce) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const std::string command = "|exec 0<&-; sleep 101 & echo $! > job.pid; wait";
  std::vector<std::string> script = kPrintQuestionnaire;
  script.push_back("");
  const Clock::time_point start = Clock::now();
  ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), answers(script), {}, {{"TOLVER_PRINTER", command}}, 60);
  const double seconds = secondsSince(start);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_LT(seconds, 8.0);
  EXPECT_NE(run.screens().back().find("Device fault in module TOLVERM  at address "), std::string::npos)
      << run.screens().back();
  EXPECT_EQ(run.err, "TOLVERM: printer \"" + command + "\": Broken pipe\n");
  // The command's own child is gone too.
  EXPECT_TRUE(processEnded(dir.read("job.pid"), 20)) << "the job's sleep still runs";
}

// The stop message stays as it is; one line on standard error names the
// printer and the reason.
TEST(PrinterJob, TheStopNamesThePrinterAndTheReasonOnStandardError) {
  struct Case {
    std::string destination;
    const char* errorText;
    std::string reason;
  };
  const Case cases[] = {
      {"|cat > /dev/null; exit 1", "Device fault", "exit status 1"},
      {"|cat > /dev/null; kill -TERM $$", "Device fault", "ended by signal 15"},
      {"|exit 0", "Device fault", "Broken pipe"},
      {"|  ", "Device unavailable", "no command"},
      {"folder", "Device unavailable", "Is a directory"},
      {"missing/printer.txt", "Device unavailable", "No such file or directory"},
      {"/dev/full", "Disk full", "No space left on device"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    std::filesystem::create_directory(dir.file("folder"));
    std::vector<std::string> script = kPrintQuestionnaire;
    script.push_back("");
    ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), answers(script), {}, {{"TOLVER_PRINTER", c.destination}});
    EXPECT_EQ(run.status, 2) << c.destination << run.err;
    EXPECT_NE(run.screens().back().find(std::string("\n\n\n--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN "
                                                    "---------\n") +
                                        c.errorText + " in module TOLVERM  at address "),
              std::string::npos)
        << c.destination << run.screens().back();
    EXPECT_EQ(run.err, "TOLVERM: printer \"" + c.destination + "\": " + c.reason + "\n") << c.destination;
  }
}

// A hand-over that cannot start the other program names the place tried
// first, or the one where a file was found but could not be started.
TEST(HandOverStop, NamesTheProgramThatCouldNotBeStarted) {
  struct Case {
    bool besideNotExecutable;
    bool inDataNotExecutable;
    std::string cause;  // after "TOLVERM: cannot start "; BIN/ is the programs' directory
  };
  const Case cases[] = {
      {false, false, "BIN/TOLVER: No such file or directory"},
      {true, false, "BIN/TOLVER: Permission denied"},
      {false, true, "./TOLVER: Permission denied"},
  };
  for (const Case& c : cases) {
    const ScratchDirectory::Enter out = ScratchDirectory::Enter::No;
    ScratchDirectory bin{out}, data{out};
    std::filesystem::copy_file(TOLVERM_PATH, bin.file("TOLVERM"));
    if (c.besideNotExecutable) bin.write("TOLVER", "#!/bin/sh\n");
    if (c.inDataNotExecutable) data.write("TOLVER", "#!/bin/sh\n");
    ProgramRun run = runProgram(bin.file("TOLVERM"), data.path(), answers({"", ""}));
    EXPECT_EQ(run.status, 2) << c.cause;
    EXPECT_NE(run.screens().back().find("File not found in module TOLVERM  at address "), std::string::npos);
    std::string cause = c.cause;
    if (cause.rfind("BIN/", 0) == 0) cause = bin.path() + cause.substr(3);
    EXPECT_EQ(run.err, "TOLVERM: cannot start " + cause + "\n");
  }
}

// The handlers are set first thing: a signal at once after the start ends
// the program with 128 + signal and leaves no torn control record.
TEST(Signals, ASignalRightAfterTheStartGives128PlusTheSignal) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int delayMicroseconds : {0, 200, 1000, 3000}) {
      ScratchDirectory dir{ScratchDirectory::Enter::No};
      RunningProgram program(TOLVER_PATH, dir.path());
      if (delayMicroseconds > 0) usleep(static_cast<useconds_t>(delayMicroseconds));
      program.signal(sig);
      ProgramRun run = program.finish(20);
      EXPECT_EQ(run.status, 128 + sig) << sig << " after " << delayMicroseconds << " us: " << run.err;
      const std::string record = dir.read("OPNS.CTR");
      EXPECT_TRUE(record.empty() || record == controlRecordBytes({.writeStamp = 2, .spareCode = 1}))
          << sig << " after " << delayMicroseconds << " us";
    }
  }
}

// The data-directory option: made the working directory, created 0700 when
// missing; the hand-over keeps it, as both programs start in it.
TEST(DataDirectory, IsCreatedAndKeptAcrossTheHandOvers) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const mode_t mask = umask(0);
  umask(mask);
  ProgramRun run = runProgram(TOLVER_PATH, dir.path(), answers({"", "2", "", "5"}), {"--data-dir", "college"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(std::filesystem::is_directory(dir.file("college")));
  EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(dir.file("college")).permissions()) & 0777, 0700 & ~mask);
  // TOLVER, TOLVERM and TOLVER again, each in college: the modules menu was
  // shown and the main program resumed at its menu and ended there.
  EXPECT_NE(run.out.find("TYPE MODULE# DESIRED AND PRESS RETURN"), std::string::npos);
  EXPECT_NE(run.out.find("-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----\n"), std::string::npos);
  EXPECT_NE(run.out.find(" You may turn off your system. Thank You."), std::string::npos);
  // The exit's write, in Regular mode (Return at the mode question).
  EXPECT_EQ(dir.read("college/OPNS.CTR"), controlRecordBytes({.writeStamp = 2, .spareCode = 1, .mode = 4}));
  EXPECT_FALSE(dir.exists("OPNS.CTR"));

  // An existing directory is used as it is; the "=" form works the same.
  std::filesystem::create_directory(dir.file("kept"));
  std::filesystem::permissions(dir.file("kept"), std::filesystem::perms(0755));
  ProgramRun again = runProgram(TOLVERM_PATH, dir.path(), "", {"--data-dir=kept"});
  EXPECT_EQ(again.status, 1) << again.err;
  EXPECT_EQ(again.err, "TOLVERM: end of input\n");
  EXPECT_TRUE(dir.exists("kept/OPNS.CTR"));
  EXPECT_EQ(static_cast<int>(std::filesystem::status(dir.file("kept")).permissions()) & 0777, 0755);
}

// Missing parents are made too, each with mode 0700, as mkdir -p would; the
// parents already there stay as they are.
TEST(DataDirectory, MissingParentsAreMadeEachWithMode0700) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const mode_t mask = umask(0);
  umask(mask);
  std::filesystem::create_directory(dir.file("there"));
  std::filesystem::permissions(dir.file("there"), std::filesystem::perms(0755));
  for (const std::string& given : {std::string("there/a/b//c/"), dir.file("x/y")}) {
    SCOPED_TRACE(given);
    ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", {"--data-dir", given});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "TOLVERM: end of input\n");
  }
  EXPECT_TRUE(dir.exists("there/a/b/c/OPNS.CTR"));
  EXPECT_TRUE(dir.exists("x/y/OPNS.CTR"));
  for (const char* made : {"there/a", "there/a/b", "there/a/b/c", "x", "x/y"})
    EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(dir.file(made)).permissions()) & 0777, 0700 & ~mask) << made;
  EXPECT_EQ(static_cast<int>(std::filesystem::status(dir.file("there")).permissions()) & 0777, 0755);
}

TEST(DataDirectory, ErrorsAndWrongUsesEndWith64TouchingNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;  // "usage" for the usage line
  };
  const Case cases[] = {
      {{"--data-dir", "plain"}, "TOLVER: --data-dir plain: Not a directory\n"},
      {{"--data-dir", "plain/sub"}, "TOLVER: --data-dir plain/sub: Not a directory\n"},
      {{"--data-dir", "plain/sub/deeper"}, "TOLVER: --data-dir plain/sub/deeper: Not a directory\n"},
      {{"--data-dir"}, "usage"},
      {{"--data-dir", ""}, "usage"},
      {{"--data-dir="}, "usage"},
      {{"--data-dir", "a", "--data-dir", "b"}, "usage"},
      {{"--data-dir", "a", "extra"}, "usage"},
      {{"extra", "--data-dir", "a"}, "usage"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    dir.write("plain", "x");
    ProgramRun run = runProgram(TOLVER_PATH, dir.path(), "", c.arguments);
    const std::string shown = c.arguments.back();
    EXPECT_EQ(run.status, 64) << shown;
    EXPECT_EQ(run.out, "") << shown;
    if (c.err == "usage")
      EXPECT_EQ(run.err, "usage: TOLVER [--data-dir DIR] [-h | --help | --version]\n") << shown;
    else
      EXPECT_EQ(run.err, c.err) << shown;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"plain"}) << shown;
  }
}

TEST(CommandLine, ShortHelpIsTheHelpAndListsEveryOption) {
  for (const char* program : {TOLVER_PATH, TOLVERM_PATH}) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    ProgramRun shortHelp = runProgram(program, dir.path(), "", {"-h"});
    ProgramRun longHelp = runProgram(program, dir.path(), "", {"--help"});
    // With a data directory named, the help still touches nothing.
    ProgramRun withDir = runProgram(program, dir.path(), "", {"--data-dir", "college", "-h"});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(withDir.status, 0);
    EXPECT_EQ(shortHelp.out, longHelp.out);
    EXPECT_EQ(withDir.out, longHelp.out);
    EXPECT_EQ(shortHelp.err, "");
    for (const char* option : {"\n  --data-dir DIR  ", "\n  -h, --help  ", "\n  --version  "})
      EXPECT_NE(shortHelp.out.find(option), std::string::npos) << program << option << shortHelp.out;
    EXPECT_FALSE(dir.exists("college"));
    EXPECT_FALSE(dir.exists("OPNS.CTR"));
  }
}

// On a pipe the endings add nothing: the transcript ends with the prompt.
TEST(FreshLine, NotOnAPipe) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  ProgramRun run = runProgram(TOLVER_PATH, dir.path(), "");
  EXPECT_EQ(run.status, 1);
  const std::string prompt = "Just Press Return for REGULAR Program:....  ";
  ASSERT_GE(run.out.size(), prompt.size());
  EXPECT_EQ(run.out.substr(run.out.size() - prompt.size()), prompt);
}

// On a terminal, the end of input and a signal leave the cursor at the start
// of a fresh line; a Ctrl-C echoed as "^C" is followed by the line end.
TEST(FreshLine, OnATerminalTheEndingsLeaveAFreshLine) {
  const std::string prompt = "Just Press Return for REGULAR Program:....  ";
  struct Case {
    const char* what;
    std::string typed;  // typed at the prompt, or "" for a signal sent
    int sig;
    int status;
    std::string after;  // what the terminal shows after the prompt
  };
  const Case cases[] = {
      {"Ctrl-D", "\x04", 0, 1, "\r\nTOLVER: end of input\r\n"},
      {"Ctrl-C", "\x03", 0, 128 + SIGINT, "^C\r\n"},
      {"SIGTERM", "", SIGTERM, 128 + SIGTERM, "\r\n"},
      {"SIGHUP", "", SIGHUP, 128 + SIGHUP, "\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    TerminalProgram program(TOLVER_PATH, dir.path(), 80, 25);
    ASSERT_TRUE(program.waitForOutput(prompt)) << c.what << program.shown();
    if (c.sig)
      program.signal(c.sig);
    else
      program.type(c.typed);
    ProgramRun run = program.finish(20);
    EXPECT_EQ(run.status, c.status) << c.what;
    const size_t at = run.out.rfind(prompt);
    ASSERT_NE(at, std::string::npos) << c.what;
    EXPECT_EQ(run.out.substr(at + prompt.size()), c.after) << c.what;
  }
}

// At the start of a line already (the printing message stands while the
// printer command finishes), a signal adds no blank line; a Ctrl-C there is
// echoed as "^C" and its line ended. The signal ends the printer job too.
TEST(FreshLine, NoBlankLineWhenTheCursorIsAtTheStartOfALine) {
  const std::string printing = "--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------\r\n";
  struct Case {
    const char* typed;  // or nullptr for SIGTERM sent
    int status;
    const char* after;
  };
  const Case cases[] = {{nullptr, 128 + SIGTERM, ""}, {"\x03", 128 + SIGINT, "^C\r\n"}};
  for (const Case& c : cases) {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    TerminalProgram program(
        TOLVERM_PATH, dir.path(), 80, 25,
        {{"TOLVER_PRINTER", "|cat > /dev/null; exec 2> /dev/null; echo $$ > job.pid; exec sleep 5"}});
    const std::pair<const char*, const char*> dialogue[] = {
        {"(Just Press Return for MAIN MENU):.. ", "2"},
        {"Just Press Return to Print Both:.....  ", ""},
        {"Just Press Return to Print Stopping Between Pages:....  ", "1"},
        {" - PRINTER READY? (If Not, Type 1) - Press Return to PRINT QUESTIONNAIRE - ", ""},
    };
    for (const auto& [prompt, answer] : dialogue) {
      ASSERT_TRUE(program.waitForOutput(prompt)) << program.shown();
      program.type(std::string(answer) + "\r");
    }
    ASSERT_TRUE(program.waitForOutput(printing)) << program.shown();
    usleep(300000);  // the printout is in the pipe; the command sleeps
    if (c.typed)
      program.type(c.typed);
    else
      program.signal(SIGTERM);
    ProgramRun run = program.finish(20);
    EXPECT_EQ(run.status, c.status);
    const size_t at = run.out.rfind(printing);
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(at + printing.size()), c.after) << run.out;
    EXPECT_TRUE(processEnded(dir.read("job.pid"), 10)) << "the job's sleep still runs";
  }
}

// The line a terminal of that size is told on standard error.
std::string sizeWarning(const std::string& name, int columns, int rows) {
  return name + ": this terminal is " + std::to_string(columns) + "x" + std::to_string(rows) +
         "; the screens need 80x25\r\n";
}

// Smaller than 80x25: one line on standard error, then the screens as ever,
// and the line again as the program ends (here by a signal).
TEST(TerminalSize, ASmallTerminalIsToldTheSizeTheScreensNeed) {
  struct Case {
    const char* program;
    const char* name;
    int columns, rows;
    bool warned;
  };
  const Case cases[] = {
      {TOLVER_PATH, "TOLVER", 60, 20, true},     {TOLVER_PATH, "TOLVER", 79, 25, true},
      {TOLVERM_PATH, "TOLVERM", 80, 24, true},   {TOLVER_PATH, "TOLVER", 80, 25, false},
      {TOLVERM_PATH, "TOLVERM", 132, 43, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    TerminalProgram program(c.program, dir.path(), c.columns, c.rows);
    const std::string prompt = c.program == std::string(TOLVER_PATH) ? "Just Press Return for REGULAR Program:....  "
                                                                     : "(Just Press Return for MAIN MENU):.. ";
    ASSERT_TRUE(program.waitForOutput(prompt)) << program.shown();
    program.signal(SIGTERM);
    ProgramRun run = program.finish(20);
    EXPECT_EQ(run.status, 128 + SIGTERM);
    const std::string warning = sizeWarning(c.name, c.columns, c.rows);
    if (c.warned) {
      // Before the first screen, and after the last one on a fresh line.
      EXPECT_EQ(run.out.find(warning), 0u) << run.out.substr(0, 200);
      EXPECT_EQ(run.out.substr(run.out.rfind(prompt) + prompt.size()), "\r\n" + warning);
    } else {
      EXPECT_EQ(run.out.find("this terminal is"), std::string::npos) << run.out;
    }
  }
}

// The warning is said again at every ending, after what the ending itself
// says: the main menu's exit, the end of input, a stop, Ctrl-C.
TEST(TerminalSize, TheWarningIsSaidAgainAtEveryEnding) {
  struct Step {
    const char* prompt;
    const char* typed;
  };
  struct Case {
    const char* what;
    const char* program;
    const char* name;
    std::vector<Step> dialogue;  // the last step's answer ends the program
    int status;
    std::string before;  // what the terminal shows between the last answer and the warning
  };
  const char* const regularAsks = "Just Press Return for REGULAR Program:....  ";
  const std::vector<Step> printing = {
      {"(Just Press Return for MAIN MENU):.. ", "2\r"},
      {"Just Press Return to Print Both:.....  ", "\r"},
      {"Just Press Return to Print Stopping Between Pages:....  ", "1\r"},
      {" - PRINTER READY? (If Not, Type 1) - Press Return to PRINT QUESTIONNAIRE - ", "\r"},
      {"Hit any key to return to system", "x"},
  };
  const Case cases[] = {
      {"exit",
       TOLVER_PATH,
       "TOLVER",
       {{regularAsks, "\r"}, {"Type Number of Option Desired, Then Press Return:  ", "5\r"}},
       0,
       " You may turn off your system. Thank You.\r\n"},
      {"end of input", TOLVER_PATH, "TOLVER", {{regularAsks, "\x04"}}, 1, "\r\nTOLVER: end of input\r\n"},
      {"stop", TOLVERM_PATH, "TOLVERM", printing, 2,
       "\r\nTOLVERM: printer \"missing/printer.txt\": No such file or directory\r\n"},
      {"Ctrl-C", TOLVER_PATH, "TOLVER", {{regularAsks, "\x03"}}, 128 + SIGINT, "^C\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    TerminalProgram program(c.program, dir.path(), 60, 20, {{"TOLVER_PRINTER", "missing/printer.txt"}});
    for (const Step& step : c.dialogue) {
      ASSERT_TRUE(program.waitForOutput(step.prompt)) << program.shown();
      program.type(step.typed);
    }
    ProgramRun run = program.finish(20);
    EXPECT_EQ(run.status, c.status);
    const std::string warning = sizeWarning(c.name, 60, 20);
    EXPECT_EQ(run.out.find(warning), 0u) << run.out.substr(0, 200);
    const size_t last = run.out.rfind(c.dialogue.back().prompt);
    ASSERT_NE(last, std::string::npos);
    const std::string after = run.out.substr(last + std::strlen(c.dialogue.back().prompt));
    const std::string ending = c.before + warning;
    ASSERT_GE(after.size(), ending.size()) << after;
    EXPECT_EQ(after.substr(after.size() - ending.size()), ending) << after;
    EXPECT_EQ(occurrences(run.out, warning), 2) << run.out;
  }
}

}  // namespace
}  // namespace morva::testing
