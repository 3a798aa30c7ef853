// Entries typed in Regular mode and not yet saved, when TOLVERM ends by a
// stop message, a hang-up or SIGTERM: they are kept as a recovery set in a
// new directory beside the data, which TOLVER --data-dir shows; any other
// ending keeps nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "other_user.h"
#include "program_runner.h"

namespace morva::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The analysis module from an empty directory in Regular mode: one person
// set up, then the input of all persons.
const std::vector<std::string> kOnePersonInput = {"1", "2", "1", "", "5"};
// Ben's input, to the GENERAL MENU: one college, Regular U, $5,000 in the fund.
const std::vector<std::string> kBen = {"Ben", "12", "", "", "Regular U", "", "",     "", "", "",
                                       "",    "",   "", "", "",          "", "5000", "", ""};
// At the GENERAL MENU: the main illustration printed (it fails on a printer
// that takes nothing).
const std::vector<std::string> kPrintMainIllustration = {"4", "", ""};
const char* const kBensLine = "    Ben             12  1    4   $ 23,104   $  5,000   $  5,275    $ 94.51";
// Where the person's input waits after the name Ann and the age 7.
const std::vector<std::string> kAnnAged7 = {"Ann", "7"};
const char* const kCollegeCountPrompt = "Input New Number or Press Return for 1:....  ";

// The recovery sets in the directory.
std::vector<std::string> recoverySetsIn(const ScratchDirectory& dir) {
  std::vector<std::string> sets;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().rfind("recovered-", 0) == 0) sets.push_back(entry.path().string());
  return sets;
}

std::string keptLine(const std::string& set) {
  return "TOLVERM: unsaved entries kept in " + set + "; start TOLVER --data-dir " + set + " to see them\n";
}

// A directory in Regular mode with a copy of TOLVERM and no TOLVER beside
// it, so that the hand-back ends with the stop "File not found".
std::string modulesProgramIn(const ScratchDirectory& dir) {
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  const std::string program = dir.file("TOLVERM");
  fs::copy_file(TOLVERM_PATH, program);
  fs::permissions(program, fs::perms(0755));
  return program;
}

// Ben entered, then a print to a printer that fails: the stop message ends
// the program, and Ben is kept in a directory of mode 0700 beside the data,
// which holds what it held; TOLVER started there shows him.
TEST(RecoverySet, AStopKeepsTheEntriesAndTolverShowsThemThere) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4, .printerSetup = 1}));
  ProgramRun run = runProgram(TOLVERM_PATH, dir.path(),
                              answers(kOnePersonInput + kBen + kPrintMainIllustration + std::vector<std::string>{""}),
                              {}, {{"TOLVER_PRINTER", "|exit 1"}});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.screens().back().find("Device fault in module EDUC     at address "), std::string::npos);
  const std::vector<std::string> sets = recoverySetsIn(dir);
  ASSERT_EQ(sets.size(), 1u) << run.err;
  const std::string set = fs::canonical(sets[0]).string();
  EXPECT_EQ(run.err, "TOLVERM: printer \"|exit 1\": Broken pipe\n" + keptLine(set));
  // Nothing written over the data: its files are as the module's entry left them.
  EXPECT_EQ(dir.read("EDD1.DAT"), "");
  EXPECT_FALSE(dir.exists("EDW(N).DAT"));
  EXPECT_FALSE(dir.exists("EDX(N).DAT"));

  struct stat st {};
  ASSERT_EQ(::stat(set.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  // The set's files, whole: no temporary nor commit mark is left (a lock
  // file of the save may stand beside them).
  for (const char* name : {"EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT", "OPNS.CTR"})
    EXPECT_TRUE(fs::is_regular_file(set + "/" + name)) << name;
  for (const auto& entry : fs::directory_iterator(set))
    EXPECT_EQ(entry.path().filename().string().find(".TMP"), std::string::npos) << entry.path();
  // A fresh start in Regular mode, the printer set-up kept.
  EXPECT_EQ(fileBytes(set + "/OPNS.CTR"), controlRecordBytes({.spareCode = 1, .mode = 4, .printerSetup = 1}));
  EXPECT_EQ(fileBytes(set + "/EDW(N).DAT").substr(0, 28), "Ben           Regular U     ");

  // The banner's Return for Regular, the modules program, the analysis
  // module; back out, and the main menu's exit.
  ScratchDirectory elsewhere{ScratchDirectory::Enter::No};
  ProgramRun tolver = runProgram(programsDirectory() + "/TOLVER", elsewhere.path(),
                                 answers({"", "2", "1", "3", "", "5"}), {"--data-dir", set});
  EXPECT_EQ(tolver.status, 0) << tolver.err;
  EXPECT_NE(tolver.out.find(std::string("\n") + kBensLine + "\n"), std::string::npos) << tolver.out;
  EXPECT_EQ(tolver.err, "");
}

// SIGTERM or a hang-up while the input of a person waits for an answer: the
// name and the age typed so far are kept, and the program ends with
// 128 + signal as ever.
TEST(RecoverySet, AHangUpOrSigtermKeepsTheEntries) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
    RunningProgram program(TOLVERM_PATH, dir.path());
    program.send(answers(kOnePersonInput + kAnnAged7));
    ASSERT_TRUE(program.waitForOutput(kCollegeCountPrompt));
    program.signal(sig);
    const ProgramRun run = program.finish(30);
    EXPECT_EQ(run.status, 128 + sig) << run.err;
    const std::vector<std::string> sets = recoverySetsIn(dir);
    ASSERT_EQ(sets.size(), 1u) << run.err;
    const std::string set = fs::canonical(sets[0]).string();
    EXPECT_EQ(run.err, keptLine(set));
    EXPECT_EQ(run.out.substr(run.out.size() - std::string(kCollegeCountPrompt).size()), kCollegeCountPrompt);
    EXPECT_EQ(fileBytes(set + "/EDW(N).DAT").substr(0, 14), "Ann           ");
    const std::string values = fileBytes(set + "/EDX(N).DAT");
    ASSERT_GE(values.size(), 30u);
    float age = 0;
    std::memcpy(&age, values.data() + 24, 4);  // field 6, A
    EXPECT_EQ(age, 7.0f);
    EXPECT_FALSE(dir.exists("EDW(N).DAT"));
  }
}

// SIGTERM while a printer job that ignores it holds the program: the job is
// ended (it gets its grace, then SIGKILL), and the entries are kept all the same.
TEST(RecoverySet, SigtermWhileAPrinterJobHangsKeepsTheEntries) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  RunningProgram program(TOLVERM_PATH, dir.path(), {{"TOLVER_PRINTER", "|trap '' TERM; cat > /dev/null; sleep 100"}});
  program.send(answers(kOnePersonInput + kBen + kPrintMainIllustration));
  ASSERT_TRUE(program.waitForOutput("--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------\n"));
  usleep(300000);  // the job has taken the page and sleeps
  const auto start = std::chrono::steady_clock::now();
  program.signal(SIGTERM);
  const ProgramRun run = program.finish(30);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 8.0);
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
  const std::vector<std::string> sets = recoverySetsIn(dir);
  ASSERT_EQ(sets.size(), 1u) << run.err;
  EXPECT_EQ(run.err, keptLine(fs::canonical(sets[0]).string()));
}

// On a terminal the same: the fresh line the signal's ending always gives,
// then the line that names the set.
TEST(RecoverySet, OnATerminalSigtermKeepsTheEntriesAfterAFreshLine) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  TerminalProgram program(TOLVERM_PATH, dir.path(), 80, 25);
  std::string typed;
  for (const std::string& answer : kOnePersonInput + kAnnAged7) typed += answer + "\r";
  program.type(typed);
  ASSERT_TRUE(program.waitForOutput(kCollegeCountPrompt)) << program.shown();
  program.signal(SIGTERM);
  const ProgramRun run = program.finish(30);
  EXPECT_EQ(run.status, 128 + SIGTERM);
  const std::vector<std::string> sets = recoverySetsIn(dir);
  ASSERT_EQ(sets.size(), 1u) << run.out;
  std::string line = keptLine(fs::canonical(sets[0]).string());
  line.insert(line.size() - 1, "\r");
  const size_t at = run.out.rfind(kCollegeCountPrompt);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(run.out.substr(at + std::string(kCollegeCountPrompt).size()), "\r\n" + line);
}

// Every other ending keeps nothing: Ctrl-C, the end of input, SIGTERM in
// Demonstration mode or with nothing changed since the load, and the stop
// of the hand-back after the module was left, saved or not.
TEST(RecoverySet, NoOtherEndingKeepsAnything) {
  struct Case {
    const char* what;
    ControlRecord control;
    bool savedBefore;  // Ben saved by an earlier run
    std::vector<std::string> answers;
    std::optional<std::string> waitFor;  // then the signal
    int sig;
    int status;
  };
  const std::string generalMenu = "Choose Option Desired or Just Press Return for SET-UP MENU:........  ";
  const Case cases[] = {
      {"Ctrl-C", {.mode = 4}, false, kOnePersonInput + kAnnAged7, kCollegeCountPrompt, SIGINT, 130},
      {"the end of input", {.mode = 4}, false, kOnePersonInput + kAnnAged7, std::nullopt, 0, 1},
      {"SIGTERM in Demonstration mode after a change (7 % for all)",
       {},
       false,
       {"1", "2", "1", "1", "7"},
       "Will Use as Yearly Inflation Rate:................ %  7.00\n",
       SIGTERM,
       143},
      {"SIGTERM with the data as loaded", {.mode = 4}, true, {"1"}, generalMenu, SIGTERM, 143},
      {"left without saving, then the hand-back's stop",
       {.mode = 4},
       false,
       kOnePersonInput + kBen + std::vector<std::string>{"3", "", ""},
       std::nullopt,
       0,
       2},
      {"saved and left, then the hand-back's stop",
       {.mode = 4},
       false,
       kOnePersonInput + kBen + std::vector<std::string>{"5", "", ""},
       std::nullopt,
       0,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const std::string program = modulesProgramIn(dir);
    dir.write("OPNS.CTR", controlRecordBytes(c.control));
    if (c.savedBefore) {
      const ProgramRun save =
          runProgram(program, dir.path(), answers(kOnePersonInput + kBen + std::vector<std::string>{"5", "", ""}));
      ASSERT_EQ(save.status, 2) << save.err;
      ASSERT_EQ(dir.read("EDW(N).DAT").size(), 74u);
    }
    ProgramRun run;
    if (c.waitFor) {
      RunningProgram running(program, dir.path());
      running.send(answers(c.answers));
      ASSERT_TRUE(running.waitForOutput(*c.waitFor));
      running.signal(c.sig);
      run = running.finish(30);
    } else {
      run = runProgram(program, dir.path(), answers(c.answers));
    }
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.find("unsaved entries"), std::string::npos) << run.err;
    EXPECT_EQ(recoverySetsIn(dir), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace morva::testing

namespace morva::testing {
namespace {

// The disk full as the set is written (a file-size limit of 60 bytes, which
// the control record fits and the names file does not): no "recovered-*"
// directory is left holding a part of the set, nor anything hidden, and
// the line says that nothing was kept.
TEST(RecoverySet, ASetThatCannotBeFinishedIsRemovedAndTheLineSaysSo) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4, .printerSetup = 1}));
  const ProgramRun run =
      runProgram("/usr/bin/prlimit", dir.path(),
                 answers(kOnePersonInput + kBen + kPrintMainIllustration + std::vector<std::string>{""}),
                 {"--fsize=60", TOLVERM_PATH}, {{"TOLVER_PRINTER", "|exit 1"}});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.screens().back().find("Device fault in module EDUC     at address "), std::string::npos);
  EXPECT_EQ(recoverySetsIn(dir), std::vector<std::string>{});
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".EDLOCK", "EDD1.DAT", "OPNS.CTR"}));
  const std::string kept = "TOLVERM: unsaved entries could not be kept: ";
  const size_t at = run.err.find(kept);
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with("; the unfinished set is removed\n")) << run.err;
}

// TOLVER in a directory that holds a control record and no data file says
// so on standard error; its screens are as ever.
TEST(RecoverySet, TolverSaysThatADirectoryWithOnlyAControlRecordHoldsNoPersons) {
  ScratchDirectory dir{ScratchDirectory::Enter::No}, elsewhere{ScratchDirectory::Enter::No};
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  const ProgramRun empty =
      runProgram(programsDirectory() + "/TOLVER", elsewhere.path(), answers({"", "5"}), {"--data-dir", dir.path()});
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.err, "TOLVER: " + dir.path() + " holds no persons: only a control record\n");
  ScratchDirectory plain{ScratchDirectory::Enter::No};
  const ProgramRun fresh = runProgram(programsDirectory() + "/TOLVER", plain.path(), answers({"", "5"}));
  EXPECT_EQ(fresh.status, 0) << fresh.err;
  EXPECT_EQ(empty.out, fresh.out);
  // With a data file beside it, nothing is said.
  dir.write("EDD1.DAT", "");
  const ProgramRun some =
      runProgram(programsDirectory() + "/TOLVER", elsewhere.path(), answers({"", "5"}), {"--data-dir", dir.path()});
  EXPECT_EQ(some.err, "");
}

}  // namespace
}  // namespace morva::testing

namespace morva::testing {
namespace {

// Root works in the data directory of another user and is stopped by
// SIGTERM: the set kept there is hers, the directory and each file, so that
// she can read her entries; it holds them whole.
TEST(RecoverySet, ASetKeptByRootBelongsToTheOwnerOfTheData) {
  OtherUser user;
  if (!user.available()) GTEST_SKIP() << user.reason();
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  ASSERT_EQ(::chown(dir.file("OPNS.CTR").c_str(), user.uid(), user.gid()), 0);
  ASSERT_EQ(::chown(dir.path().c_str(), user.uid(), user.gid()), 0);
  RunningProgram program(TOLVERM_PATH, dir.path());
  program.send(answers(kOnePersonInput + kAnnAged7));
  ASSERT_TRUE(program.waitForOutput(kCollegeCountPrompt));
  program.signal(SIGTERM);
  const ProgramRun run = program.finish(30);
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
  const std::vector<std::string> sets = recoverySetsIn(dir);
  ASSERT_EQ(sets.size(), 1u) << run.err;
  struct stat st {};
  ASSERT_EQ(::lstat(sets[0].c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, user.uid());
  EXPECT_EQ(st.st_gid, user.gid());
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  for (const char* name : {"OPNS.CTR", "EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(::lstat((sets[0] + "/" + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, user.uid());
    EXPECT_EQ(st.st_gid, user.gid());
  }
  EXPECT_EQ(fileBytes(sets[0] + "/EDW(N).DAT").substr(0, 14), "Ann           ");
}

}  // namespace
}  // namespace morva::testing

namespace morva::testing {
namespace {

// Waits until the file holds `text`; false after the timeout.
bool waitForFile(const std::string& path, const std::string& text, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (fileBytes(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(50000);
  }
  return true;
}

// TOLVERM started from an interactive shell on a terminal, with entries not
// yet saved, when the terminal is closed: its end of input comes first,
// then the shell's SIGHUP and the kernel's. The entries are kept all the
// same, and the line names the set.
TEST(RecoverySet, AClosedTerminalKeepsTheEntriesOfAProgramStartedFromAShell) {
  struct Shell {
    std::string program;
    std::vector<std::string> arguments;
  };
  const Shell shells[] = {{"/bin/bash", {"--norc", "--noprofile", "-i"}}, {"/bin/sh", {"-i"}}};
  for (const Shell& shell : shells) {
    SCOPED_TRACE(shell.program);
    if (::access(shell.program.c_str(), X_OK) != 0) continue;
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    modulesProgramIn(dir);
    TerminalProgram terminal(shell.program, dir.path(), 80, 25, {{"PS1", "$ "}, {"HOME", dir.path()}, {"ENV", ""}},
                             shell.arguments);
    // The command at the shell's prompt, the answers at the program's first:
    // a shell reads what is typed ahead of its command as its own.
    ASSERT_TRUE(terminal.waitForOutput("$ ")) << terminal.shown();
    terminal.type("./TOLVERM 2>tolverm.err\r");
    ASSERT_TRUE(terminal.waitForOutput("TYPE MODULE# DESIRED")) << terminal.shown();
    std::string typed;
    for (const std::string& answer : kOnePersonInput + kAnnAged7) typed += answer + "\r";
    terminal.type(typed);
    ASSERT_TRUE(terminal.waitForOutput(kCollegeCountPrompt)) << terminal.shown();
    usleep(200000);  // the prompt waits for its answer
    terminal.hangUp();
    terminal.finish(20);
    ASSERT_TRUE(waitForFile(dir.file("tolverm.err"), "to see them\n", 20)) << dir.read("tolverm.err");
    const std::vector<std::string> sets = recoverySetsIn(dir);
    ASSERT_EQ(sets.size(), 1u) << dir.read("tolverm.err");
    EXPECT_EQ(dir.read("tolverm.err"), keptLine(fs::canonical(sets[0]).string()));
    EXPECT_EQ(fileBytes(sets[0] + "/EDW(N).DAT").substr(0, 14), "Ann           ");
  }
}

// SIGTERM, then SIGTERM or SIGHUP again at once, and the end of input after
// them: the first ending waits for the entries, and they are kept, whole;
// the status is that of the signal taken first (the system hands pending
// signals over lowest number first).
TEST(RecoverySet, FurtherSignalsWaitForTheEntriesToBeKept) {
  for (const int second : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(second);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
    RunningProgram program(TOLVERM_PATH, dir.path());
    program.send(answers(kOnePersonInput + kAnnAged7));
    ASSERT_TRUE(program.waitForOutput(kCollegeCountPrompt));
    program.signal(SIGTERM);
    for (int i = 0; i < 20; ++i) program.signal(second);
    program.closeInput();
    const ProgramRun run = program.finish(30);
    EXPECT_TRUE(run.status == 128 + SIGTERM || run.status == 128 + second) << run.status << run.err;
    const std::vector<std::string> sets = recoverySetsIn(dir);
    ASSERT_EQ(sets.size(), 1u) << run.err;
    EXPECT_EQ(run.err, keptLine(fs::canonical(sets[0]).string()));
    EXPECT_EQ(fileBytes(sets[0] + "/EDW(N).DAT").substr(0, 14), "Ann           ");
  }
}

}  // namespace
}  // namespace morva::testing

namespace morva::testing {
namespace {

// Another session holds the data's lock as the save of option 5 waits for
// it: after a second the wait is told on standard error; SIGTERM or a
// hang-up then ends the wait at once, and the entries go to a recovery set
// as on any such ending. The data files are left as they were.
TEST(RecoverySet, ASignalWhileASaveWaitsForTheLockKeepsTheEntriesAtOnce) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
    RunningProgram program(TOLVERM_PATH, dir.path());
    program.send(answers(kOnePersonInput + kBen));
    ASSERT_TRUE(program.waitForOutput(kBensLine));
    const int lock = ::open(dir.file(".EDLOCK").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    program.send(answers({"5"}));
    ASSERT_TRUE(program.waitForOutput("SAVING DATA TO DATA FILES - WAIT FOR NEW SCREEN"));
    const std::string waiting = "TOLVERM: another session holds the data in this directory; waiting for it\n";
    EXPECT_TRUE(waitForFile(dir.file(".stderr"), waiting, 10)) << dir.read(".stderr");
    const auto start = std::chrono::steady_clock::now();
    program.signal(sig);
    const ProgramRun run = program.finish(30);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    ::close(lock);
    EXPECT_EQ(run.status, 128 + sig) << run.err;
    const std::vector<std::string> sets = recoverySetsIn(dir);
    ASSERT_EQ(sets.size(), 1u) << run.err;
    EXPECT_EQ(run.err, waiting + keptLine(fs::canonical(sets[0]).string()));
    EXPECT_EQ(fileBytes(sets[0] + "/EDW(N).DAT").substr(0, 14), "Ben           ");
    EXPECT_FALSE(dir.exists("EDW(N).DAT"));
  }
}

}  // namespace
}  // namespace morva::testing

namespace morva::testing {
namespace {

// The process whose working directory is `dir` and whose program is named
// `name`; 0 when there is none.
pid_t processIn(const std::string& dir, const std::string& name) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", error);
    if (error || cwd != fs::path(dir)) continue;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
    if (!error && exe.filename() == name) return static_cast<pid_t>(std::stoi(pid));
  }
  return 0;
}

// The entries being kept slowly (each sync of a file takes half a second,
// as on a slow disk), when the keeping has begun: a further SIGTERM waits
// for it, and the set is whole; Ctrl-C ends the program at once, and
// nothing of the set is left, out of sight or in it.
TEST(RecoverySet, WhileTheSetIsWrittenSigtermWaitsAndCtrlCLeavesNothing) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  struct Case {
    int second;
    int status;
    bool kept;
  };
  for (const Case& c : {Case{SIGTERM, 128 + SIGTERM, true}, Case{SIGINT, 128 + SIGINT, false}}) {
    SCOPED_TRACE(c.second);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const std::string program = modulesProgramIn(dir);
    // The sanitized build's leak checker does not work under ptrace.
    dir.write("slow-disk",
              "#!/bin/sh\nASAN_OPTIONS=detect_leaks=0 exec /usr/bin/strace -f -qq -o /dev/null -e "
              "trace=fsync,fdatasync -e inject=fsync,fdatasync:delay_enter=500000 " +
                  program + "\n");
    fs::permissions(dir.file("slow-disk"), fs::perms(0755));
    RunningProgram running(dir.file("slow-disk"), dir.path());
    running.send(answers(kOnePersonInput + kAnnAged7));
    ASSERT_TRUE(running.waitForOutput(kCollegeCountPrompt, 30));
    const pid_t tolverm = processIn(dir.path(), "TOLVERM");
    ASSERT_GT(tolverm, 0);
    ASSERT_EQ(::kill(tolverm, SIGTERM), 0);
    // The keeping has begun once its directory is there, out of sight.
    const auto begun = [&] {
      for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind(".recovered.", 0) == 0) return true;
      return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!begun() && std::chrono::steady_clock::now() < deadline) usleep(10000);
    ASSERT_TRUE(begun());
    ::kill(tolverm, c.second);
    const ProgramRun run = running.finish(30);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_FALSE(begun());
    const std::vector<std::string> sets = recoverySetsIn(dir);
    if (c.kept) {
      ASSERT_EQ(sets.size(), 1u) << run.err;
      EXPECT_EQ(run.err, keptLine(fs::canonical(sets[0]).string()));
      EXPECT_EQ(fileBytes(sets[0] + "/EDW(N).DAT").substr(0, 14), "Ann           ");
    } else {
      EXPECT_EQ(sets, std::vector<std::string>{});
      EXPECT_EQ(run.err, "");
    }
  }
}

}  // namespace
}  // namespace morva::testing
