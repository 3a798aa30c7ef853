// The analysis data files kept by TOLVERM: persons found again when
// "EDD1.DAT" is damaged or gone, a save killed at every system call it makes
// on the disk, and a save refused by a read-only file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "plan/compute.h"
#include "plan/data_files.h"
#include "program_runner.h"
#include "support/files.h"

namespace morva::testing {
namespace {

namespace fs = std::filesystem;

const char* const kDataFiles[] = {"EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT"};
using DataSet = std::map<std::string, std::string>;

// The three data files' bytes, "" for a missing one.
DataSet dataSetIn(const ScratchDirectory& dir) {
  DataSet set;
  for (const char* name : kDataFiles) set[name] = dir.read(name);
  return set;
}

// The entries of the directory other than the program, the control file, the
// three data files and the runner's own files: what a save may have left.
std::vector<std::string> strayFilesIn(const ScratchDirectory& dir) {
  std::vector<std::string> stray;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "TOLVERM" || name == "OPNS.CTR" || name == "EDD1.DAT" || name == "EDW(N).DAT" || name == "EDX(N).DAT" ||
        name == ".stdin")
      continue;
    stray.push_back(name);
  }
  return stray;
}

// The data files a save of `count` computed persons gives, made in a scratch
// working directory of their own.
DataSet savedPersons(int count) {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  const PersonPlan mary = data.person(1), john = data.person(2);
  data.personCount = static_cast<float>(count);
  for (int n = 1; n <= count; ++n) {
    PersonPlan& p = data.person(n);
    p = n % 2 ? mary : john;
    p.name = "Child " + std::to_string(n);
    p.currentAge = static_cast<float>(n % 2 ? 2 + n / 2 : 8 + n / 2);
    YearTable table;
    EXPECT_EQ(computePerson(p, table), ComputeResult::Computed) << n;
  }
  ScratchDirectory working;
  saveAllData(data);
  DataSet set;
  for (const char* name : kDataFiles) {
    std::ifstream in(name, std::ios::binary);
    set[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return set;
}

// A directory in Regular mode holding the set and a copy of TOLVERM with no
// TOLVER beside it: the hand-back at the MODULES MENU ends with the stop
// "File not found" (status 2).
std::string prepare(const ScratchDirectory& dir, const DataSet& set) {
  dir.write("OPNS.CTR", controlRecordBytes({.mode = 4}));
  for (const auto& [name, bytes] : set) dir.write(name, bytes);
  const std::string program = dir.file("TOLVERM");
  if (!fs::exists(program)) {
    fs::copy_file(TOLVERM_PATH, program);
    fs::permissions(program, fs::perms(0755));
  }
  return program;
}

// The GENERAL MENU screen of a run, up to its prompt (without the answer).
std::string generalMenuOf(const ProgramRun& run) {
  const std::string prompt = "Choose Option Desired or Just Press Return for SET-UP MENU:........  ";
  for (const std::string& screen : run.screens())
    if (screen.find("MORVA - Basic Analysis Module - GENERAL MENU - Regular Mode") != std::string::npos)
      return screen.substr(0, screen.find(prompt) + prompt.size());
  return "(no GENERAL MENU)";
}

void writeCount(const ScratchDirectory& dir, float count) {
  std::string summary = dir.read("EDD1.DAT");
  std::memcpy(summary.data(), &count, 4);
  dir.write("EDD1.DAT", summary);
}

// Three persons saved; with "EDD1.DAT" holding a NaN count, cut to 2 bytes
// or deleted, the module shows the same three persons, and option 5 saves
// the same set again.
TEST(DataSet, PersonsAreFoundAgainWhenTheSummaryFileIsDamagedOrGone) {
  const DataSet three = savedPersons(3);
  std::string menu;
  {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    ProgramRun run = runProgram(prepare(dir, three), dir.path(), answers({"1", "3", ""}));
    EXPECT_EQ(run.status, 2) << run.err;
    menu = generalMenuOf(run);
    ASSERT_NE(menu.find("\n    Child 3          3  3    6   $ 76,916"), std::string::npos) << menu;
  }
  struct Case {
    const char* what;
    std::function<void(const ScratchDirectory&)> damage;
  };
  const Case cases[] = {
      {"NaN count", [](const ScratchDirectory& d) { writeCount(d, std::numeric_limits<float>::quiet_NaN()); }},
      {"cut to 2 bytes", [](const ScratchDirectory& d) { d.write("EDD1.DAT", d.read("EDD1.DAT").substr(0, 2)); }},
      {"deleted", [](const ScratchDirectory& d) { fs::remove(d.file("EDD1.DAT")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const std::string program = prepare(dir, three);
    c.damage(dir);
    ProgramRun run = runProgram(program, dir.path(), answers({"1", "5", ""}));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out.find("Initial Set-Up Menu:"), std::string::npos);
    EXPECT_EQ(generalMenuOf(run), menu);
    EXPECT_NE(run.out.find("\nSAVING DATA TO DATA FILES - WAIT FOR NEW SCREEN\n"), std::string::npos);
    EXPECT_EQ(dataSetIn(dir), three);
    EXPECT_EQ(strayFilesIn(dir), std::vector<std::string>{});
  }
}

// The ten-person set, a new inflation rate of 7 for all, option 5: TOLVERM
// killed at each call it makes of every system call that changes a file,
// then started again, finds exactly the old set or exactly the new one.
TEST(DataSet, ASaveKilledAtAnySystemCallLeavesTheOldSetOrTheNew) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const DataSet oldSet = savedPersons(10);
  const std::string saveAnswers = answers({"1", "2", "1", "1", "7", "", "", "5", ""});
  DataSet newSet;
  {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    ProgramRun run = runProgram(prepare(dir, oldSet), dir.path(), saveAnswers);
    ASSERT_EQ(run.status, 2) << run.err;
    newSet = dataSetIn(dir);
    ASSERT_NE(newSet, oldSet);
    ASSERT_EQ(newSet.at("EDX(N).DAT").size(), 10u * 136);
  }
  int cuts = 0;
  bool sawOld = false, sawNew = false;
  for (const char* call : {"openat", "write", "fchmod", "fsync", "rename", "renameat2", "unlink"}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(call) + " number " + std::to_string(n));
      ScratchDirectory dir{ScratchDirectory::Enter::No};
      const std::string program = prepare(dir, oldSet);
      // Only the calls on the data files, their temporaries, the mark and
      // the directory are counted and cut: by the name given or the open file.
      std::vector<std::string> arguments = {
          "-f",
          "-o",
          "/dev/null",
          "-e",
          std::string("trace=") + call,
          "-e",
          std::string("inject=") + call + ":signal=SIGKILL:when=" + std::to_string(n)};
      for (const std::string name : {"EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT", ".EDD1.DAT.TMP", ".EDW(N).DAT.TMP",
                                     ".EDX(N).DAT.TMP", ".EDSAVE.TMP", "."})
        arguments.insert(arguments.end(), {"-P", name, "-P", name == "." ? dir.path() : dir.file(name)});
      arguments.push_back(program);
      ProgramRun cut = runProgram("/usr/bin/strace", dir.path(), saveAnswers, arguments,
                                  {{"ASAN_OPTIONS", "detect_leaks=0"}});  // the leak check cannot run traced
      const bool killed = cut.status == 128 + 9;
      if (!killed) {
        ASSERT_EQ(cut.status, 2) << cut.err;  // ran to its end: the hand-back's stop
        EXPECT_EQ(dataSetIn(dir), newSet);
        break;
      }
      ++cuts;
      ProgramRun again = runProgram(program, dir.path(), answers({"1", "3", ""}));
      ASSERT_EQ(again.status, 2) << again.err;
      const DataSet now = dataSetIn(dir);
      EXPECT_TRUE(now == oldSet || now == newSet);
      EXPECT_EQ(strayFilesIn(dir), std::vector<std::string>{});
      sawOld = sawOld || now == oldSet;
      sawNew = sawNew || now == newSet;
    }
  }
  EXPECT_GT(cuts, 0);
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

// "EDX(N).DAT" made read-only while the module shows its GENERAL MENU: the
// save of option 5 stops with "Permission denied" and leaves all three files
// as they were. Run as a user who is not root, so that the file's mode holds.
TEST(DataSet, AReadOnlyValuesFileStopsTheSaveAndKeepsTheOldSet) {
  const DataSet oldSet = savedPersons(3);
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  std::string program = prepare(dir, oldSet);
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
    dir.write("run-as-nobody",
              "#!/bin/sh\nexec /usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " + program + "\n");
    fs::permissions(dir.file("run-as-nobody"), fs::perms(0755));
    for (const auto& entry : fs::directory_iterator(dir.path()))
      ASSERT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    program = dir.file("run-as-nobody");
  }
  RunningProgram running(program, dir.path());
  running.send(answers({"1"}));
  ASSERT_TRUE(running.waitForOutput("Choose Option Desired or Just Press Return for SET-UP MENU:"));
  fs::permissions(dir.file("EDX(N).DAT"), fs::perms(0444));
  running.send(answers({"2", "1", "1", "7", "", "", "5", ""}));
  running.closeInput();
  ProgramRun run = running.finish();
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.out.find("\nSAVING DATA TO DATA FILES - WAIT FOR NEW SCREEN\n"), std::string::npos);
  const std::string last = run.screens().back();
  EXPECT_NE(last.find("Permission denied in module EDUC     at address "), std::string::npos) << last;
  EXPECT_EQ(dataSetIn(dir), oldSet);
  std::vector<std::string> stray = strayFilesIn(dir);
  std::erase_if(
      stray, [](const std::string& name) { return name == ".stdout" || name == ".stderr" || name == "run-as-nobody"; });
  // Only the entries the save could not keep, kept beside the set.
  ASSERT_EQ(stray.size(), 1u);
  EXPECT_EQ(stray[0].rfind("recovered-", 0), 0u);
  const std::string kept = fs::canonical(dir.file(stray[0])).string();
  EXPECT_NE(run.err.find("\nTOLVERM: unsaved entries kept in " + kept + "; start TOLVER --data-dir " + kept +
                         " to see them\n"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace morva::testing
