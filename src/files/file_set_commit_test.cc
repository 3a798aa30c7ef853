#include "files/file_set_commit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/stop.h"
#include "files/file_faults_for_tests.h"
#include "support/files.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

const FileSet kSet{".MARK.TMP", {"A.DAT", "B(N).DAT", "C.DAT", "D.DAT"}};

void put(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

FileImage image(const std::string& name, const std::string& bytes) { return {name, {bytes.begin(), bytes.end()}}; }

FileImage removal(const std::string& name) { return {name, {}, true}; }

const DirectoryFiles kOld = {
    {"A.DAT", "old a"}, {"B(N).DAT", "old b"}, {"C.DAT", "old c"}, {"D.DAT", "old d"}, {"OTHER", "x"}};
const DirectoryFiles kNew = {{"A.DAT", "new a, longer"}, {"B(N).DAT", ""}, {"C.DAT", "old c"}, {"OTHER", "x"}};
const std::vector<FileImage> kImages = {image("A.DAT", "new a, longer"), image("B(N).DAT", ""), removal("D.DAT")};

void putOld() {
  for (const auto& [name, bytes] : kOld) put(name, bytes);
}

std::string stopTextOf(const std::function<void()>& action, std::string* cause = nullptr) {
  try {
    action();
  } catch (const FatalStop& stop) {
    if (cause) *cause = stop.cause();
    return stop.errorText();
  }
  return "(no stop)";
}

TEST(FileSetCommitTest, ReplacesTheImagedFilesAndLeavesTheRest) {
  ScratchDirectory dir;
  putOld();
  commitFileSet(kSet, kImages);
  EXPECT_EQ(directoryNow(), kNew);
}

TEST(FileSetCommitTest, CreatesMissingFilesAndKeepsTheModeOfPresentOnes) {
  ScratchDirectory dir;
  put("A.DAT", "old");
  ::chmod("A.DAT", 0604);
  commitFileSet(kSet, {image("A.DAT", "new"), image("C.DAT", "c")});
  EXPECT_EQ(directoryNow(), (DirectoryFiles{{"A.DAT", "new"}, {"C.DAT", "c"}}));
  EXPECT_EQ(fs::status("A.DAT").permissions(), fs::perms(0604));
}

// A whole mark means the new set holds: the renames and removals not yet
// made are made, whichever were made already.
TEST(FileSetCommitTest, AWholeMarkFinishesTheRenamesAndRemovals) {
  for (int doneAlready = 0; doneAlready <= 3; ++doneAlready) {
    SCOPED_TRACE(doneAlready);
    ScratchDirectory dir;
    putOld();
    put(".A.DAT.TMP", "new a, longer");
    put(".B(N).DAT.TMP", "");
    put(kSet.markName, "FILE SET COMMIT\nA.DAT\nB(N).DAT\nREMOVE D.DAT\nEND\n");
    if (doneAlready >= 1) fs::rename(".A.DAT.TMP", "A.DAT");
    if (doneAlready >= 2) fs::rename(".B(N).DAT.TMP", "B(N).DAT");
    if (doneAlready >= 3) fs::remove("D.DAT");
    finishFileSet(kSet);
    EXPECT_EQ(directoryNow(), kNew);
  }
}

// Temporaries without a whole mark are a save cut off before it held: they
// go, with a torn mark, and the old files stay.
TEST(FileSetCommitTest, TemporariesWithoutAWholeMarkAreRemoved) {
  const std::optional<std::string> marks[] = {
      std::nullopt,
      "",
      "FILE SET COMMIT\nA.DAT\nB(N).DAT\nEN",
      "FILE SET COMMIT\nA.DAT\nB(N).DAT\n",
      "FILE SET COMMIT\nA.DAT\nB(N",
      "FILE SET COMMIT\nA.DAT\nOTHER\nEND\n",  // not a file of the set
      "FILE SET COMMIT\nA.DAT\nREMOVE OTHER\nEND\n",
      "FILE SET COMMIT\nA.DAT\nREMOVE A.DAT\nEND\n",  // a file named twice
      std::string("\0\0\0\0\0\0\0\0", 8),             // length written, bytes not
  };
  for (const auto& mark : marks) {
    SCOPED_TRACE(mark.value_or("(no mark)"));
    ScratchDirectory dir;
    putOld();
    put(".A.DAT.TMP", "new a");
    put(".C.DAT.TMP", "new c, half");
    if (mark) put(kSet.markName, *mark);
    finishFileSet(kSet);
    EXPECT_EQ(directoryNow(), kOld);
  }
}

TEST(FileSetCommitTest, ACommitFirstFinishesTheOneBefore) {
  ScratchDirectory dir;
  putOld();
  put(".C.DAT.TMP", "new c");
  put(kSet.markName, "FILE SET COMMIT\nC.DAT\nEND\n");
  commitFileSet(kSet, kImages);
  DirectoryFiles expected = kNew;
  expected["C.DAT"] = "new c";
  EXPECT_EQ(directoryNow(), expected);
}

// Cut off at every step (the process ends there, as by a kill), and then
// again at every step of the finishing, the set is found wholly old or
// wholly new; once a cut finds it new, every later cut does.
TEST(FileSetCommitTest, CutAtEveryStepLeavesTheOldSetOrTheNew) {
  const auto commit = [] { commitFileSet(kSet, kImages); };
  size_t steps = 0;
  {
    ScratchDirectory dir;
    putOld();
    steps = faults::stepsOf(commit).size();
  }
  ASSERT_GT(steps, 0u);
  bool sawNew = false;
  for (int cut = 1; cut <= static_cast<int>(steps) + 1; ++cut) {
    for (int finishCut = 1;; ++finishCut) {
      SCOPED_TRACE("cut " + std::to_string(cut) + ", finishing cut " + std::to_string(finishCut));
      ScratchDirectory dir;
      putOld();
      const faults::CutResult result = faults::runCutAt(cut, commit);
      ASSERT_EQ(result, cut <= static_cast<int>(steps) ? faults::CutResult::Cut : faults::CutResult::Finished);
      const faults::CutResult finishing = faults::runCutAt(finishCut, [] { finishFileSet(kSet); });
      ASSERT_NE(finishing, faults::CutResult::Failed);
      finishFileSet(kSet);
      const DirectoryFiles now = directoryNow();
      EXPECT_TRUE(now == kOld || now == kNew) << ::testing::PrintToString(now);
      if (finishCut == 1) {
        if (sawNew) {
          EXPECT_EQ(now, kNew);
        }
        sawNew = sawNew || now == kNew;
      }
      if (finishing == faults::CutResult::Finished) break;
    }
  }
  EXPECT_TRUE(sawNew);
}

// A step that fails stops with its file's error; before the files are
// replaced the old set stays and nothing of the commit is left, after it the
// next finishing completes the new set.
TEST(FileSetCommitTest, AFailedStepStopsAndLeavesTheOldSetUntilTheFilesAreReplaced) {
  const auto commit = [] { commitFileSet(kSet, kImages); };
  std::vector<faults::Step> steps;
  {
    ScratchDirectory dir;
    putOld();
    steps = faults::stepsOf(commit);
  }
  size_t firstRename = 0;
  while (firstRename < steps.size() && steps[firstRename].kind != FileStep::Rename) ++firstRename;
  ASSERT_LT(firstRename, steps.size());
  const int errors[] = {ENOSPC, EIO, EACCES};
  for (size_t i = 0; i < steps.size(); ++i) {
    const int error = errors[i % 3];
    SCOPED_TRACE("step " + std::to_string(i + 1) + " on " + steps[i].name);
    ScratchDirectory dir;
    putOld();
    std::string cause;
    {
      faults::FailingStep failing(static_cast<int>(i + 1), error);
      EXPECT_EQ(stopTextOf(commit, &cause), fileErrorText(error));
    }
    EXPECT_NE(cause.find(": " + std::string(std::strerror(error))), std::string::npos) << cause;
    if (i < firstRename) {
      EXPECT_EQ(directoryNow(), kOld);
    } else {
      finishFileSet(kSet);
      EXPECT_EQ(directoryNow(), kNew);
    }
  }
}

TEST(FileSetCommitTest, AFileTheUserMayNotWriteStopsTheCommitBeforeAnyWrite) {
  ScratchDirectory dir;
  putOld();
  ::chmod("B(N).DAT", 0444);
  EXPECT_EQ(faults::stopTextAsUser([] { commitFileSet(kSet, kImages); }), "Permission denied");
  EXPECT_EQ(directoryNow(), kOld);
}

TEST(FileSetCommitTest, ReadWholeFile) {
  ScratchDirectory dir;
  EXPECT_TRUE(readWholeFile("MISSING").empty());
  const std::string big(20000, 'z');
  put("BIG", big);
  const std::vector<std::uint8_t> bytes = readWholeFile("BIG");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
  fs::create_directory("DIR");
  EXPECT_EQ(stopTextOf([] { readWholeFile("DIR"); }), "Path/File access error");
  ASSERT_EQ(::mkfifo("FIFO", 0644), 0);
  std::string cause;
  EXPECT_EQ(stopTextOf([] { readWholeFile("FIFO"); }, &cause), "Path/File access error");
  EXPECT_EQ(cause, "FIFO: not a regular file");
}

// A mark or a temporary that is no regular file (a FIFO under its name) was
// never written by a commit: it is not opened (the finishing would wait for
// a writer) nor renamed over a file, but removed, and the old set holds.
TEST(FileSetCommitTest, AMarkOrTemporaryThatIsNoRegularFileIsRemovedUnopened) {
  for (const char* fifo : {".MARK.TMP", ".A.DAT.TMP"}) {
    SCOPED_TRACE(fifo);
    ScratchDirectory dir;
    putOld();
    // In the mark's place, or as the temporary a whole mark lists.
    if (fifo != kSet.markName) put(kSet.markName, "FILE SET COMMIT\nA.DAT\nEND\n");
    ASSERT_EQ(::mkfifo(fifo, 0644), 0);
    finishFileSet(kSet);
    EXPECT_EQ(directoryNow(), kOld);
  }
}

// Where each file is read from by one that may not finish the set: its
// temporary while a whole mark lists it and it is there, nothing for a file
// the mark removes, else the file. Nothing in the directory changes.
TEST(FileSetCommitTest, SettledNamesAreWhereTheFinishingWouldLeaveEachFile) {
  struct Case {
    const char* what;
    std::optional<std::string> mark;
    bool renamedA;  // the first rename made already
    std::vector<std::string> settled;
  };
  const std::string whole = "FILE SET COMMIT\nA.DAT\nB(N).DAT\nREMOVE D.DAT\nEND\n";
  const Case cases[] = {
      {"no mark", std::nullopt, false, {"A.DAT", "B(N).DAT", "C.DAT", "D.DAT"}},
      {"a torn mark", whole.substr(0, 30), false, {"A.DAT", "B(N).DAT", "C.DAT", "D.DAT"}},
      {"a whole mark", whole, false, {".A.DAT.TMP", ".B(N).DAT.TMP", "C.DAT", ""}},
      {"a whole mark, A renamed", whole, true, {"A.DAT", ".B(N).DAT.TMP", "C.DAT", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    putOld();
    put(".A.DAT.TMP", "new a, longer");
    put(".B(N).DAT.TMP", "");
    if (c.mark) put(kSet.markName, *c.mark);
    if (c.renamedA) fs::rename(".A.DAT.TMP", "A.DAT");
    const DirectoryFiles before = directoryNow();
    EXPECT_EQ(settledNames(kSet), c.settled);
    EXPECT_EQ(directoryNow(), before);
  }
  ScratchDirectory dir;
  putOld();
  ASSERT_EQ(::mkfifo(kSet.markName.c_str(), 0644), 0);
  EXPECT_EQ(settledNames(kSet), kSet.names);  // read past, unopened
  fs::create_directory(".C.DAT.TMP");
  std::string cause;
  EXPECT_EQ(stopTextOf([] { settledNames(kSet); }, &cause), "Path/File access error");
  EXPECT_EQ(cause, ".C.DAT.TMP: Is a directory");  // as the finishing would stop
}

// The new files keep the owner and group of those they replace: as root
// whoever owns them; as another user, who may not give a file away, the
// commit goes on and his new file keeps the group and the mode. Needs root
// (to make files of other users).
TEST(FileSetCommitTest, OwnerAndGroupAreKeptWhereTheSystemLetsThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  const auto ownerOf = [](const char* name) {
    struct stat st {};
    ::stat(name, &st);
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + std::to_string(st.st_mode & 07777);
  };
  {
    ScratchDirectory dir;
    putOld();
    ASSERT_EQ(::chown("A.DAT", 65534, 65533), 0);
    ASSERT_EQ(::chmod("A.DAT", 0640), 0);
    commitFileSet(kSet, kImages);
    EXPECT_EQ(directoryNow(), kNew);
    EXPECT_EQ(ownerOf("A.DAT"), "65534:65533 " + std::to_string(0640));
  }
  ScratchDirectory dir;
  putOld();
  ASSERT_EQ(::chmod(".", 0777), 0);
  for (const auto& [name, bytes] : kOld) {
    ASSERT_EQ(::chown(name.c_str(), 65533, 65534), 0);
    ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
  }
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(4);
    try {
      commitFileSet(kSet, kImages);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(directoryNow(), kNew);
  EXPECT_EQ(ownerOf("A.DAT"), "65534:65534 " + std::to_string(0666));
  EXPECT_EQ(ownerOf("C.DAT"), "65533:65534 " + std::to_string(0666));  // not replaced
}

}  // namespace
}  // namespace morva
