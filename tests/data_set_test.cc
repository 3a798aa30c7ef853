// The analysis data files kept by TOLVERM: persons found again when
// "EDD1.DAT" is damaged or gone, a save and a deletion of all data killed at
// every system call they make on the disk, two sessions saving in one
// directory, a save refused by a read-only file, the owner and mode a save
// keeps, and files that are no regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/directory_lock.h"
#include "plan/compute.h"
#include "plan/data_files.h"
#include "program_runner.h"
#include "support/files.h"

namespace morva::testing {
namespace {

namespace fs = std::filesystem;

const char* const kDataFiles[] = {"EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT"};
using DataSet = std::map<std::string, std::string>;
const char* const kMissing = "(missing)";

// The three data files' bytes, kMissing for a missing one.
DataSet dataSetIn(const ScratchDirectory& dir) {
  DataSet set;
  for (const char* name : kDataFiles) set[name] = dir.exists(name) ? dir.read(name) : kMissing;
  return set;
}

// What a deletion of all data leaves: an empty "EDD1.DAT" alone.
const DataSet kNoData = {{"EDD1.DAT", ""}, {"EDW(N).DAT", kMissing}, {"EDX(N).DAT", kMissing}};

// The entries of the directory other than the program, the control file, the
// three data files, the lock file and the runner's own files: what a save may
// have left.
std::vector<std::string> strayFilesIn(const ScratchDirectory& dir) {
  std::vector<std::string> stray;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "TOLVERM" || name == "OPNS.CTR" || name == "EDD1.DAT" || name == "EDW(N).DAT" || name == "EDX(N).DAT" ||
        name == kLockFileName || name == ".stdin")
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

// Three persons saved; with "EDD1.DAT" holding a NaN count, a count of 0
// (four zero bytes), cut to 2 bytes or deleted, the module shows the same
// three persons, and option 5 saves the same set again.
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
      {"zeroed count", [](const ScratchDirectory& d) { writeCount(d, 0); }},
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

// The system calls the kill tests cut: each call that changes a file, the
// opening and locking of the lock file, and the giving of a file to its
// owner.
const char* const kCutCalls[] = {"openat", "flock",  "write",     "fchown", "fchmod",
                                 "fsync",  "rename", "renameat2", "unlink"};

// TOLVERM run under strace in `dir` with `input`, killed at call number n of
// `call` among those on the data files, their temporaries, the mark, the
// lock file and the directory (by the name given or the open file).
ProgramRun runKilledAt(const ScratchDirectory& dir, const std::string& program, const std::string& input,
                       const std::string& call, int n) {
  std::vector<std::string> arguments = {"-f",
                                        "-o",
                                        "/dev/null",
                                        "-e",
                                        "trace=" + call,
                                        "-e",
                                        "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)};
  for (const std::string name : {"EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT", ".EDD1.DAT.TMP", ".EDW(N).DAT.TMP",
                                 ".EDX(N).DAT.TMP", ".EDSAVE.TMP", ".EDLOCK", "."})
    arguments.insert(arguments.end(), {"-P", name, "-P", name == "." ? dir.path() : dir.file(name)});
  arguments.push_back(program);
  return runProgram("/usr/bin/strace", dir.path(), input, arguments,
                    {{"ASAN_OPTIONS", "detect_leaks=0"}});  // the leak check cannot run traced
}

// As root, the data files are given to another user first, so that the save
// gives each new file to its owner (fchown) and the kills reach that too.
void giveToAnotherUser(const ScratchDirectory& dir) {
  if (::geteuid() != 0) return;
  for (const char* name : kDataFiles) ASSERT_EQ(::chown(dir.file(name).c_str(), 65534, 65534), 0) << name;
}

// Every data file there is still the other user's (as root; see above).
void expectOwnersKept(const ScratchDirectory& dir) {
  if (::geteuid() != 0) return;
  for (const char* name : kDataFiles) {
    struct stat st;
    if (::stat(dir.file(name).c_str(), &st) != 0) continue;
    EXPECT_EQ(st.st_uid, 65534u) << name;
    EXPECT_EQ(st.st_gid, 65534u) << name;
  }
}

// Kills TOLVERM, started in a directory holding `before` and fed `input`,
// at each call of kCutCalls in turn, until a run ends without a kill
// (status `unkilledStatus`, holding `after`); after each kill TOLVERM is
// started again (its load finishes or takes back what was cut off), and the
// set must then be exactly `before` or exactly `after`. Both are seen.
void killAtEveryCall(const DataSet& before, const std::string& input, int unkilledStatus, const DataSet& after) {
  int cuts = 0;
  bool sawBefore = false, sawAfter = false;
  for (const char* call : kCutCalls) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(call) + " number " + std::to_string(n));
      ScratchDirectory dir{ScratchDirectory::Enter::No};
      const std::string program = prepare(dir, before);
      giveToAnotherUser(dir);
      ProgramRun cut = runKilledAt(dir, program, input, call, n);
      if (cut.status != 128 + 9) {
        ASSERT_EQ(cut.status, unkilledStatus) << cut.err;  // ran to its end
        EXPECT_EQ(dataSetIn(dir), after);
        break;
      }
      ++cuts;
      // The module's entry, then the end of input (at its first menu).
      ProgramRun again = runProgram(program, dir.path(), answers({"1"}));
      ASSERT_EQ(again.status, 1) << again.err;
      const DataSet now = dataSetIn(dir);
      EXPECT_TRUE(now == before || now == after);
      EXPECT_EQ(strayFilesIn(dir), std::vector<std::string>{});
      expectOwnersKept(dir);
      sawBefore = sawBefore || now == before;
      sawAfter = sawAfter || now == after;
    }
  }
  EXPECT_GT(cuts, 0);
  EXPECT_TRUE(sawBefore);
  EXPECT_TRUE(sawAfter);
}

// The ten-person set, a new inflation rate of 7 for all, option 5: TOLVERM
// killed at each call it makes of every system call that changes a file or
// takes the lock, then started again, finds exactly the old set or exactly
// the new one.
TEST(DataSet, ASaveKilledAtAnySystemCallLeavesTheOldSetOrTheNew) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const DataSet oldSet = savedPersons(10);
  const std::string saveAnswers = answers({"1", "2", "1", "1", "7", "", "", "5", ""});
  DataSet newSet;
  {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const std::string program = prepare(dir, oldSet);
    giveToAnotherUser(dir);
    ProgramRun run = runProgram(program, dir.path(), saveAnswers);
    ASSERT_EQ(run.status, 2) << run.err;
    newSet = dataSetIn(dir);
    ASSERT_NE(newSet, oldSet);
    ASSERT_EQ(newSet.at("EDX(N).DAT").size(), 10u * 136);
    expectOwnersKept(dir);
  }
  killAtEveryCall(oldSet, saveAnswers, 2, newSet);
}

// The deletion of all data (General Utilities/Edit Menu item 3, confirmed)
// killed at every such call: started again, TOLVERM finds the three persons
// as they were or no data at all (an empty "EDD1.DAT" alone), never persons
// come back beside a deleted file or old names left in "EDW(N).DAT".
TEST(DataSet, ADeletionKilledAtAnySystemCallLeavesTheSetOrNoData) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const DataSet three = savedPersons(3);
  const std::string deleteAnswers = answers({"1", "2", "3", "1"});  // then the end of input at the set-up menu
  {
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    ProgramRun run = runProgram(prepare(dir, three), dir.path(), deleteAnswers);
    ASSERT_EQ(run.status, 1) << run.err;
    ASSERT_NE(run.out.find("DELETEING DATA FILES FOR THIS MODULE"), std::string::npos);
    ASSERT_EQ(dataSetIn(dir), kNoData);
  }
  killAtEveryCall(three, deleteAnswers, 1, kNoData);
}

// The three files' bytes one after the other, as a snapshot holds them.
std::string joined(const DataSet& set) {
  std::string bytes;
  for (const char* name : kDataFiles) bytes += set.at(name);
  return bytes;
}

// Two sessions in one data directory, each entering the module 200 times,
// setting the inflation rate for all (7 in one, 6 in the other) and saving,
// while a third exports the year tables again and again. After each save its
// session copies the three files under the shared lock (flock -s): every
// copy is exactly one of the two saves. Every session ends as a lone one
// does (its load and save never stopped), every export shows one whole set.
TEST(DataSet, TwoSessionsSavingInOneDirectoryLeaveOneWholeSetAfterEachSave) {
  if (::access("/usr/bin/flock", X_OK) != 0) GTEST_SKIP() << "flock is not installed";
  const DataSet oldSet = savedPersons(10);
  const std::string seven = answers({"1", "2", "1", "1", "7", "", "", "5", ""});
  const std::string six = answers({"1", "2", "1", "1", "6", "", "", "5", ""});
  ScratchDirectory work{ScratchDirectory::Enter::No};
  ScratchDirectory data{ScratchDirectory::Enter::No};
  // TOLVERM beside no TOLVER, outside the data directory: each session ends
  // with the hand-back's stop (status 2).
  const std::string program = work.file("TOLVERM");
  fs::copy_file(TOLVERM_PATH, program);
  fs::permissions(program, fs::perms(0755));
  data.write("OPNS.CTR", controlRecordBytes({.mode = 4}));

  // The two saves, each the same whichever set it started from; and what a
  // lone session says as it ends, and the export of each set.
  const auto session = [&](const std::string& input) {
    ProgramRun run = runProgram(program, data.path(), input);
    EXPECT_EQ(run.status, 2) << run.err;
    return run.err;
  };
  const auto csvNow = [&] { return runProgram(program, data.path(), "", {"--export", "csv"}).out; };
  for (const auto& [name, bytes] : oldSet) data.write(name, bytes);
  const std::string csvOld = csvNow();
  const std::string ending = session(seven);
  const DataSet sevenSet = dataSetIn(data);
  const std::string csvSeven = csvNow();
  session(six);
  const DataSet sixSet = dataSetIn(data);
  const std::string csvSix = csvNow();
  session(seven);
  ASSERT_EQ(dataSetIn(data), sevenSet);
  for (const auto& [name, bytes] : oldSet) data.write(name, bytes);
  session(six);
  ASSERT_EQ(dataSetIn(data), sixSet);
  ASSERT_NE(sevenSet, sixSet);
  ASSERT_NE(csvSeven, csvSix);
  for (const auto& [name, bytes] : oldSet) data.write(name, bytes);

  work.write("in.7", seven);
  work.write("in.6", six);
  const std::string script = R"(
tolverm=$1 data=$2 work=$3 rounds=$4
session() {
  i=0
  while [ $i -lt $rounds ]; do
    (cd "$data" && "$tolverm" < "$work/in.$1" > /dev/null 2>> "$work/err.$1"); echo $? >> "$work/status.$1"
    flock -s "$data/.EDLOCK" cat "$data/EDD1.DAT" "$data/EDW(N).DAT" "$data/EDX(N).DAT" > "$work/copy.$1.$i"
    i=$((i + 1))
  done
  : > "$work/done.$1"
}
exports() {
  i=0
  until [ -e "$work/done.7" ] && [ -e "$work/done.6" ]; do
    (cd "$data" && "$tolverm" --export csv > "$work/csv.$i" 2>> "$work/err.csv"); echo $? >> "$work/status.csv"
    i=$((i + 1))
  done
}
session 7 & session 6 & exports & wait
)";
  const int rounds = 200;
  ProgramRun run = runProgram("/bin/sh", work.path(), "",
                              {"-c", script, "sh", program, data.path(), work.path(), std::to_string(rounds)}, {}, 300);
  ASSERT_EQ(run.status, 0) << run.err;

  std::string endings;
  for (int i = 0; i < rounds; ++i) endings += ending;
  std::string statuses;
  for (int i = 0; i < rounds; ++i) statuses += "2\n";
  for (const char* rate : {"7", "6"}) {
    SCOPED_TRACE(std::string("the session saving ") + rate);
    EXPECT_EQ(work.read(std::string("status.") + rate), statuses);
    EXPECT_EQ(work.read(std::string("err.") + rate), endings);
    int wrong = 0;
    for (int i = 0; i < rounds; ++i) {
      const std::string copy = work.read(std::string("copy.") + rate + "." + std::to_string(i));
      if (copy != joined(sevenSet) && copy != joined(sixSet)) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  const std::string exportStatuses = work.read("status.csv");
  EXPECT_EQ(exportStatuses.find_first_not_of("0\n"), std::string::npos) << exportStatuses;
  EXPECT_EQ(work.read("err.csv"), "");
  int exports = 0, wrongExports = 0;
  for (; work.exists("csv." + std::to_string(exports)); ++exports) {
    const std::string csv = work.read("csv." + std::to_string(exports));
    if (csv != csvOld && csv != csvSeven && csv != csvSix) ++wrongExports;
  }
  EXPECT_GT(exports, 0);
  EXPECT_EQ(wrongExports, 0);
  const DataSet last = dataSetIn(data);
  EXPECT_TRUE(last == sevenSet || last == sixSet);
  EXPECT_EQ(strayFilesIn(data), std::vector<std::string>{});
}

// A second session waits while another holds the lock of the data
// directory (here the test holds it, as a save would): its module entry
// shows nothing of the data, and its report writes nothing, until the lock
// is let go; then both go on as ever.
TEST(DataSet, ASecondSessionWaitsForTheLock) {
  const DataSet three = savedPersons(3);
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const std::string program = prepare(dir, three);
  const std::string menu = "Choose Option Desired or Just Press Return for SET-UP MENU:";
  std::optional<DirectoryLock> held;
  {
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    held.emplace(kLockFileName, DirectoryLock::Kind::Exclusive);
    fs::current_path(previous);
  }
  ASSERT_TRUE(held->held());
  {
    RunningProgram session(program, dir.path());
    session.send(answers({"1"}));
    EXPECT_FALSE(session.waitForOutput(menu, 1));
    held.reset();
    EXPECT_TRUE(session.waitForOutput(menu));
    session.closeInput();
    EXPECT_EQ(session.finish().status, 1);
  }
  {
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    held.emplace(kLockFileName, DirectoryLock::Kind::Exclusive);
    fs::current_path(previous);
  }
  dir.write("report", "#!/bin/sh\nexec " + program + " --report r.html\n");
  fs::permissions(dir.file("report"), fs::perms(0755));
  RunningProgram report(dir.file("report"), dir.path());
  report.closeInput();
  ::usleep(500 * 1000);
  EXPECT_FALSE(dir.exists("r.html"));
  held.reset();
  const ProgramRun run = report.finish();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(dir.exists("r.html"));
}

// A save keeps each data file's mode and, as root, its owner and group:
// the next session of the user whose files they are can still write them.
TEST(DataSet, ASaveKeepsEachFilesOwnerGroupAndMode) {
  const DataSet oldSet = savedPersons(3);
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const std::string program = prepare(dir, oldSet);
  const bool root = ::geteuid() == 0;
  struct Kept {
    const char* name;
    mode_t mode;
    uid_t owner;
    gid_t group;
  };
  const Kept kept[] = {
      {"EDD1.DAT", 0640, 65534, 65533}, {"EDW(N).DAT", 0600, 65533, 65534}, {"EDX(N).DAT", 0664, 65534, 65534}};
  for (const Kept& k : kept) {
    ASSERT_EQ(::chmod(dir.file(k.name).c_str(), k.mode), 0);
    if (root) {
      ASSERT_EQ(::chown(dir.file(k.name).c_str(), k.owner, k.group), 0);
    }
  }
  ProgramRun run = runProgram(program, dir.path(), answers({"1", "2", "1", "1", "7", "", "", "5", ""}));
  ASSERT_EQ(run.status, 2) << run.err;
  EXPECT_NE(dataSetIn(dir), oldSet);  // saved
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.name);
    struct stat st;
    ASSERT_EQ(::stat(dir.file(k.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, k.mode);
    if (!root) continue;
    EXPECT_EQ(st.st_uid, k.owner);
    EXPECT_EQ(st.st_gid, k.group);
  }
}

// A data file that is no regular file (a FIFO, a link to /dev/zero) is the
// stop "Path/File access error" naming it, at once: in the module's load and
// in the report, never a read without end or an open that waits. So is a
// lock file that is no regular file.
TEST(DataSet, AFileThatIsNoRegularFileIsAStopNeverAnEndlessRead) {
  const DataSet three = savedPersons(3);
  struct Case {
    const char* name;
    bool fifo;  // else a symbolic link to /dev/zero
  };
  const Case cases[] = {{"EDD1.DAT", true},    {"EDW(N).DAT", false}, {"EDW(N).DAT", true},
                        {"EDX(N).DAT", false}, {"EDX(N).DAT", true},  {".EDLOCK", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.fifo ? " a FIFO" : " a link to /dev/zero"));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const std::string program = prepare(dir, three);
    fs::remove(dir.file(c.name));
    if (c.fifo)
      ASSERT_EQ(::mkfifo(dir.file(c.name).c_str(), 0644), 0);
    else
      fs::create_symlink("/dev/zero", dir.file(c.name));
    const std::string err = std::string("TOLVERM: ") + c.name + ": not a regular file\n";
    ProgramRun screens = runProgram(program, dir.path(), answers({"1"}), {}, {}, 20);
    EXPECT_EQ(screens.status, 2);
    EXPECT_EQ(screens.err, err);
    EXPECT_NE(screens.screens().back().find("Path/File access error in module "), std::string::npos)
        << screens.screens().back();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--report", "r.html"}, std::vector<std::string>{"--export", "csv"}}) {
      ProgramRun report = runProgram(program, dir.path(), "", args, {}, 20);
      EXPECT_EQ(report.status, 2) << args[0];
      EXPECT_EQ(report.out, "") << args[0];
      EXPECT_EQ(report.err, err) << args[0];
    }
    EXPECT_FALSE(dir.exists("r.html"));
  }
}

// A FIFO named like a temporary of the save or its mark is never opened: the
// report and the export read the set past it (and leave it, as they change
// nothing), the module's load takes it away as the leftover it is.
TEST(DataSet, AFifoNamedLikeATemporaryOrTheMarkIsNeverOpened) {
  const DataSet three = savedPersons(3);
  for (const char* name : {".EDSAVE.TMP", ".EDD1.DAT.TMP", ".EDW(N).DAT.TMP", ".EDX(N).DAT.TMP"}) {
    SCOPED_TRACE(name);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const std::string program = prepare(dir, three);
    ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0644), 0);
    ProgramRun report = runProgram(program, dir.path(), "", {"--report", "r.html"}, {}, 20);
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_NE(dir.read("r.html").find("Child 3"), std::string::npos);
    ProgramRun csv = runProgram(program, dir.path(), "", {"--export", "csv"}, {}, 20);
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_NE(csv.out.find(",Child 3,"), std::string::npos);
    EXPECT_TRUE(dir.exists(name));
    ProgramRun screens = runProgram(program, dir.path(), answers({"1", "3", ""}), {}, {}, 20);
    EXPECT_EQ(screens.status, 2) << screens.err;
    EXPECT_NE(generalMenuOf(screens).find("\n    Child 3 "), std::string::npos) << generalMenuOf(screens);
    EXPECT_FALSE(dir.exists(name));
    EXPECT_EQ(dataSetIn(dir), three);
  }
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
