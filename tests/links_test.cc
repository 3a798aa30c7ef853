// Links planted by another user never lead a write or a read of the
// programs elsewhere: the report writes the name it is given, never through
// a link; the data files and the lock file of a data directory are never
// followed. Each case needs a second user, so it runs as root (the test
// makes the user) and is skipped otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "other_user.h"
#include "plan/data_files.h"
#include "plan/planning.h"
#include "program_runner.h"

namespace morva::testing {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> kEpoch = {{"SOURCE_DATE_EPOCH", "1797811200"}};

// A file only root may read or write, in a directory of root's, with bytes
// that must show up nowhere else.
struct RootOnlyFile {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  std::string path = dir.file("private");
  const std::string bytes = "root's own bytes\n";
  RootOnlyFile() {
    dir.write("private", bytes);
    fs::permissions(path, fs::perms(0600));
  }
};

// A link at `name` to `target`, as the user would plant it.
void plantLink(const OtherUser& user, const std::string& target, const std::string& name) {
  fs::create_symlink(target, name);
  ASSERT_EQ(::lchown(name.c_str(), user.uid(), user.gid()), 0);
}

std::vector<std::string> entriesOf(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// In a shared sticky directory (as /tmp) another user has put a link at the
// name root gives the report: the report stops with a line that says so,
// and the file the link leads to and the link stay as they were. Root's own
// link at the name is replaced by the report, its target kept.
TEST(Links, TheReportIsNeverWrittenThroughALinkOfAnotherUser) {
  OtherUser user;
  if (!user.available()) GTEST_SKIP() << user.reason();
  RootOnlyFile secret;
  ScratchDirectory shared{ScratchDirectory::Enter::No};
  fs::permissions(shared.path(), fs::perms(01777));
  plantLink(user, secret.path, shared.file("r.html"));

  const ProgramRun run = runProgram(TOLVERM_PATH, shared.path(), "", {"--report", "--demo", "r.html"}, kEpoch);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "TOLVERM: the report can not be written: r.html: is a symbolic link of another user; it is left as it "
            "is\n");
  EXPECT_EQ(fileBytes(secret.path), secret.bytes);
  EXPECT_TRUE(fs::is_symlink(shared.file("r.html")));
  EXPECT_EQ(entriesOf(shared.path()), (std::vector<std::string>{"r.html"}));

  fs::create_symlink(secret.path, shared.file("own.html"));
  const ProgramRun own = runProgram(TOLVERM_PATH, shared.path(), "", {"--report", "--demo", "own.html"}, kEpoch);
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_FALSE(fs::is_symlink(shared.file("own.html")));
  EXPECT_NE(shared.read("own.html").find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_EQ(fileBytes(secret.path), secret.bytes);
}

// Root works in a data directory of another user, who has put links in
// place of the lock file (to a file that does not exist yet), of a data file
// (to a file only root may read) and of the report: nothing is made,
// read or replaced through them, and each is a stop with its line.
TEST(Links, RootInADataDirectoryOfAnotherUserFollowsNoLink) {
  OtherUser user;
  if (!user.available()) GTEST_SKIP() << user.reason();
  PlanningData sample;
  float spare = 0;
  loadDemonstrationData(sample, spare);
  struct Case {
    std::string name;  // the file a link takes the place of
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<Case> cases = {
      {".EDLOCK", {"--export", "csv"}, "TOLVERM: .EDLOCK: not a regular file\n"},
      {".EDLOCK", {"--report"}, "TOLVERM: .EDLOCK: not a regular file\n"},
      {"EDW(N).DAT", {"--export", "csv"}, "TOLVERM: EDW(N).DAT: not a regular file\n"},
      {"EDX(N).DAT", {"--report", "r.html"}, "TOLVERM: EDX(N).DAT: not a regular file\n"},
      {"education-report.html",
       {"--report"},
       "TOLVERM: the report can not be written: education-report.html: is a symbolic link of another user; it is "
       "left as it is\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.arguments[0]);
    for (const bool targetThere : {false, true}) {
      SCOPED_TRACE(targetThere ? "to a file of root's" : "to a name not taken");
      RootOnlyFile secret;
      if (!targetThere) fs::remove(secret.path);
      ScratchDirectory dir{ScratchDirectory::Enter::No};
      const fs::path previous = fs::current_path();
      fs::current_path(dir.path());
      saveAllData(sample);
      fs::current_path(previous);
      fs::remove(dir.file(c.name));
      plantLink(user, secret.path, dir.file(c.name));
      for (const auto& entry : fs::directory_iterator(dir.path()))
        ASSERT_EQ(::lchown(entry.path().c_str(), user.uid(), user.gid()), 0);
      ASSERT_EQ(::chown(dir.path().c_str(), user.uid(), user.gid()), 0);

      std::vector<std::string> arguments = c.arguments;
      if (c.name == "education-report.html") arguments.push_back("--data-dir=" + dir.path());
      const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", arguments, kEpoch);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.out.find("root's own"), std::string::npos);
      EXPECT_EQ(fs::exists(secret.path), targetThere);
      if (targetThere) {
        EXPECT_EQ(fileBytes(secret.path), secret.bytes);
      }
      EXPECT_TRUE(fs::is_symlink(dir.file(c.name)));
      EXPECT_FALSE(dir.exists("r.html"));
    }
  }
}

// The printouts' own file of the data directory, TOLVER.PRN, linked by the
// other user to a file of root's: the printout is the stop "Device
// unavailable", and nothing is appended there.
TEST(Links, PrintoutsAreNeverAppendedThroughALinkOfTheDefaultFile) {
  OtherUser user;
  if (!user.available()) GTEST_SKIP() << user.reason();
  RootOnlyFile secret;
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  ASSERT_EQ(::chown(dir.path().c_str(), user.uid(), user.gid()), 0);
  plantLink(user, secret.path, dir.file("TOLVER.PRN"));
  // The modules menu: the questionnaire printed, the printer ready.
  const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "2\n\n1\n\n\n");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.screens().back().find("Device unavailable in module "), std::string::npos) << run.screens().back();
  EXPECT_EQ(fileBytes(secret.path), secret.bytes);
  EXPECT_TRUE(fs::is_symlink(dir.file("TOLVER.PRN")));
}

}  // namespace
}  // namespace morva::testing
