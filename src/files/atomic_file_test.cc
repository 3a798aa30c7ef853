#include "files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/terminal.h"
#include "files/file_faults_for_tests.h"
#include "files/synced_file.h"
#include "support/files.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) { return fileBytes(path.string()); }

size_t entries(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
  return n;
}

// A scratch working directory, as a path.
struct Scratch {
  ScratchDirectory directory;
  fs::path dir{directory.path()};
};

TEST(WholeFile, WritesAndReplacesLeavingNothingElse) {
  Scratch s;
  const std::string path = (s.dir / "report.html").string();
  EXPECT_EQ(writeWholeFile(path, "first"), "");
  EXPECT_EQ(contents(path), "first");
  EXPECT_EQ(writeWholeFile(path, "second, longer"), "");
  EXPECT_EQ(contents(path), "second, longer");
  EXPECT_EQ(writeWholeFile("relative.html", "here"), "");
  EXPECT_EQ(contents(s.dir / "relative.html"), "here");
  EXPECT_EQ(entries(s.dir), 2u);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0666 & ~mask));
}

// The user's own link at the name, to a file or to nothing, is replaced by
// the file; what it led to stays as it was (or missing).
TEST(WholeFile, ReplacesTheUsersLinkNeverItsTarget) {
  Scratch s;
  const fs::path target = s.dir / "target.html";
  EXPECT_EQ(writeWholeFile(target.string(), "old"), "");
  fs::permissions(target, fs::perms(0600));
  fs::create_symlink(target, s.dir / "link.html");
  fs::create_symlink(s.dir / "missing.html", s.dir / "dangling.html");
  for (const char* name : {"link.html", "dangling.html"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(writeWholeFile((s.dir / name).string(), "new"), "");
    EXPECT_FALSE(fs::is_symlink(s.dir / name));
    EXPECT_EQ(contents(s.dir / name), "new");
    EXPECT_EQ(fs::status(s.dir / name).permissions(), static_cast<fs::perms>(newFileMode()));
  }
  EXPECT_EQ(contents(target), "old");
  EXPECT_FALSE(fs::exists(s.dir / "missing.html"));
  EXPECT_EQ(entries(s.dir), 3u);
}

// A link of another user at the name (as one planted in a shared /tmp) is
// neither followed nor replaced: the write fails and says so. Only root can
// give a link to another user.
TEST(WholeFile, LeavesALinkOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  Scratch s;
  const fs::path target = s.dir / "private";
  writeFileBytes(target.string(), "secret");
  fs::create_symlink(target, s.dir / "r.html");
  ASSERT_EQ(::lchown((s.dir / "r.html").c_str(), 65534, 65534), 0);
  const std::string path = (s.dir / "r.html").string();
  EXPECT_EQ(writeWholeFile(path, "new"), path + ": is a symbolic link of another user; it is left as it is");
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(contents(target), "secret");
  EXPECT_EQ(entries(s.dir), 2u);
}

// A link of root's or the user's to a device, or to a descriptor of the
// process (as /dev/stdout is), is written through.
TEST(WholeFile, WritesThroughALinkToADevice) {
  Scratch s;
  fs::create_symlink("/dev/null", s.dir / "null.html");
  EXPECT_EQ(writeWholeFile((s.dir / "null.html").string(), "gone"), "");
  EXPECT_TRUE(fs::is_symlink(s.dir / "null.html"));
  // A link to a descriptor of the process, open on a file here.
  const fs::path out = s.dir / "out.txt";
  writeFileBytes(out.string(), "old bytes");
  const int fd = ::open(out.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  fs::create_symlink("/proc/self/fd/" + std::to_string(fd), s.dir / "fd.html");
  EXPECT_EQ(writeWholeFile((s.dir / "fd.html").string(), "new"), "");
  ::close(fd);
  EXPECT_TRUE(fs::is_symlink(s.dir / "fd.html"));
  EXPECT_EQ(contents(out), "new");
  EXPECT_EQ(entries(s.dir), 3u);
}

TEST(WholeFile, FailuresNameThePathAndTheReason) {
  Scratch s;
  const std::string plain = (s.dir / "plain").string();
  EXPECT_EQ(writeWholeFile(plain, "x"), "");
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {(s.dir / "missing" / "r.html").string(),
       (s.dir / "missing" / "r.html").string() + ": No such file or directory"},
      {plain + "/r.html", plain + "/r.html: Not a directory"},
      {s.dir.string(), s.dir.string() + ": Is a directory"},
      {"/dev/full", "/dev/full: No space left on device"},
      {"", ": No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(writeWholeFile(c.path, "<html></html>"), c.message) << c.path;
  EXPECT_EQ(entries(s.dir), 1u);
  struct stat st {};
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));  // a device is written in place, never replaced
}

// A report the user keeps private (0600) stays private when it is written
// again; so does any other mode. A link to it is replaced by a file of its
// own, and the report keeps its bytes and mode.
TEST(WholeFile, KeepsTheModeOfTheFileItReplaces) {
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0444), fs::perms(0755)}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Scratch s;
    const fs::path path = s.dir / "report.html";
    EXPECT_EQ(writeWholeFile(path.string(), "old"), "");
    fs::permissions(path, mode);
    EXPECT_EQ(writeWholeFile(path.string(), "new"), "");
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), mode);
    fs::create_symlink(path, s.dir / "link.html");
    EXPECT_EQ(writeWholeFile((s.dir / "link.html").string(), "newer"), "");
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(contents(s.dir / "link.html"), "newer");
    EXPECT_EQ(fs::status(path).permissions(), mode);
    EXPECT_EQ(entries(s.dir), 2u);
  }
}

// A failure at any step up to the rename leaves the old file, bytes and
// mode, and no temporary beside it; once the file is renamed into place, a
// failed sync of the directory does not undo it.
TEST(WholeFile, AFailedStepLeavesTheOldFileAndNoTemporary) {
  Scratch s;
  const std::string path = (s.dir / "report.html").string();
  const std::string bigger(100000, 'n');
  EXPECT_EQ(writeWholeFile(path, "old"), "");
  fs::permissions(path, fs::perms(0600));
  const std::vector<faults::Step> steps = faults::stepsOf([&] { EXPECT_EQ(writeWholeFile(path, "old"), ""); });
  std::vector<FileStep> kinds;
  for (const faults::Step& step : steps) kinds.push_back(step.kind);
  ASSERT_EQ(kinds, (std::vector<FileStep>{FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Rename,
                                          FileStep::SyncDirectory}));
  const int errors[] = {ENOSPC, EIO, EDQUOT, EACCES, EIO};
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1) + " on " + steps[i].name);
    const bool replaced = steps[i].kind == FileStep::SyncDirectory;
    std::string result;
    {
      faults::FailingStep failing(static_cast<int>(i + 1), errors[i]);
      result = writeWholeFile(path, bigger);
    }
    EXPECT_EQ(result, replaced ? "" : path + ": " + std::strerror(errors[i]));
    EXPECT_EQ(contents(path), replaced ? bigger : "old");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
    EXPECT_EQ(entries(s.dir), 1u);
    if (replaced) {
      EXPECT_EQ(writeWholeFile(path, "old"), "");
    }
  }
}

// A real failure in the middle of the bytes (the file-size limit, as EFBIG)
// takes the half-written temporary away with it.
TEST(WholeFile, AWriteCutByTheFileSizeLimitLeavesNoTemporary) {
  Scratch s;
  const std::string path = (s.dir / "report.html").string();
  EXPECT_EQ(writeWholeFile(path, "old"), "");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    const std::string error = writeWholeFile(path, std::string(10000, 'n'));
    ::_exit(error == path + ": " + std::strerror(EFBIG) ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(contents(path), "old");
  EXPECT_EQ(entries(s.dir), 1u);
}

// The signal a child raises at its first write of the bytes (see below).
int signalAtWrite = 0;
int raiseAtWrite(FileStep step, const std::string&) {
  if (step == FileStep::Write) ::raise(signalAtWrite);
  return 0;
}

// Runs writeWholeFile(path, "new") in a child process that gets `sig` as it
// writes the temporary, with the programs' signal handlers set; its status.
int statusOfWriteEndedBy(int sig, const std::string& path) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    StandardTerminal::installSignalHandlers();
    signalAtWrite = sig;
    setFileFaultHook(raiseAtWrite);
    writeWholeFile(path, "new");
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A signal that ends the program while the file is written takes the
// temporary with it; the file stays as it was.
TEST(WholeFile, ASignalDuringTheWriteLeavesNoTemporary) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    Scratch s;
    const std::string path = (s.dir / "report.html").string();
    EXPECT_EQ(writeWholeFile(path, "old"), "");
    EXPECT_EQ(statusOfWriteEndedBy(sig, path), 128 + sig);
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(entries(s.dir), 1u);
  }
}

// A writer killed outright leaves its temporary; the next write of the same
// name removes it and every other temporary of that name whose writer is
// gone or that is old, and nothing else.
TEST(WholeFile, TheNextWriteRemovesTheTemporariesOfKilledWriters) {
  Scratch s;
  const std::string path = (s.dir / "report.html").string();
  EXPECT_EQ(writeWholeFile(path, "old"), "");
  ASSERT_EQ(statusOfWriteEndedBy(SIGKILL, path), 128 + SIGKILL);
  ASSERT_EQ(entries(s.dir), 2u);  // the killed writer's temporary

  std::fflush(nullptr);
  const pid_t goneChild = ::fork();
  if (goneChild == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(goneChild, nullptr, 0), goneChild);
  const std::string gone = std::to_string(goneChild), running = std::to_string(::getppid());
  const auto file = [&](const std::string& name) {
    writeFileBytes((s.dir / name).string(), "x");
    return s.dir / name;
  };
  file(".report.html." + running + ".Fresh1");  // a running writer's
  const fs::path old = file(".report.html." + running + ".Stale1");
  fs::last_write_time(old, fs::last_write_time(old) - std::chrono::minutes(2));
  file(".report.html." + gone + ".Gone01");
  fs::create_directory(s.dir / (".report.html." + gone + ".Direct"));
  fs::create_symlink("report.html", s.dir / (".report.html." + gone + ".Linked"));
  file(".other.html." + gone + ".Gone01");
  file(".report.html.Nopid1");
  file(".report.html." + gone + ".short");
  file("report.html." + gone + ".Nodot1");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file(".report.html." + gone + ".Others").c_str(), 65534, 65534), 0);
  }

  EXPECT_EQ(writeWholeFile(path, "new"), "");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(s.dir)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {".other.html." + gone + ".Gone01",
                                       ".report.html." + gone + ".Direct",
                                       ".report.html." + gone + ".Linked",
                                       ".report.html." + gone + ".short",
                                       ".report.html." + running + ".Fresh1",
                                       ".report.html.Nopid1",
                                       "report.html",
                                       "report.html." + gone + ".Nodot1"};
  if (::geteuid() == 0) expected.push_back(".report.html." + gone + ".Others");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_EQ(contents(path), "new");
}

}  // namespace
}  // namespace morva
