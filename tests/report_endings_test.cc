// How TOLVERM's report and export end when something outside them ends
// them: a signal or a kill while the report is written, and an export whose
// reader has gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace morva::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entriesOf(const ScratchDirectory& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir.path())) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// TOLVERM --report r.html --demo traced by strace, which sends `sig` as the
// program enters its first fsync: that of the report's temporary, written
// whole by then.
ProgramRun reportWithSignalAtTheSync(const ScratchDirectory& dir, const std::string& sig) {
  return runProgram("/usr/bin/strace", dir.path(), "",
                    {"-f", "-o", "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:signal=" + sig + ":when=1",
                     TOLVERM_PATH, "--report", "r.html", "--demo"},
                    {{"ASAN_OPTIONS", "detect_leaks=0"}});  // the leak check cannot run traced
}

// A signal that ends the program while the report is written takes the
// temporary with it, and the report of mode 0600 stays as it was; after a
// kill, which no handler sees, the next report of that name removes the
// temporary left behind, and the report keeps its mode.
TEST(ReportTemporary, NeverStaysAfterASignalOrAKill) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  struct Signal {
    const char* name;
    int number;
  };
  for (const Signal sig : {Signal{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"SIGKILL", SIGKILL}}) {
    SCOPED_TRACE(sig.name);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    dir.write("r.html", "old report");
    ASSERT_EQ(::chmod(dir.file("r.html").c_str(), 0600), 0);
    const ProgramRun cut = reportWithSignalAtTheSync(dir, sig.name);
    const bool kill = sig.number == SIGKILL;
    EXPECT_EQ(cut.status, 128 + sig.number) << cut.err;
    EXPECT_EQ(dir.read("r.html"), "old report");
    const std::vector<std::string> left = entriesOf(dir);
    if (kill) {
      ASSERT_EQ(left.size(), 2u);  // the temporary and r.html
      EXPECT_EQ(left[0].rfind(".r.html.", 0), 0u) << left[0];
    } else {
      EXPECT_EQ(left, std::vector<std::string>{"r.html"});
    }

    const ProgramRun again = runProgram(TOLVERM_PATH, dir.path(), "", {"--report", "r.html", "--demo"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"r.html"});
    EXPECT_NE(dir.read("r.html").find("<html"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("r.html").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

// The program with a standard output that no one reads (the pipe's reading
// end closed before it starts) and standard error kept in the directory.
ProgramRun runWithoutReader(const ScratchDirectory& dir, const std::vector<std::string>& arguments) {
  ProgramRun run;
  int out[2];
  if (::pipe(out) != 0) return run;
  ::close(out[0]);
  const std::string err = dir.file("stderr");
  const pid_t child = ::fork();
  if (child == 0) {
    if (::dup2(out[1], 1) < 0 || !std::freopen(err.c_str(), "w", stderr) || ::chdir(dir.path().c_str()) != 0)
      ::_exit(126);
    std::vector<char*> argv = {const_cast<char*>(TOLVERM_PATH)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TOLVERM_PATH, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = dir.read("stderr");
  return run;
}

// An export whose reader has gone ends as the screen does then: by SIGPIPE,
// status 141, and nothing on standard error.
TEST(ExportReaderGone, EndsWith141AndNothingMoreWritten) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun run = runWithoutReader(dir, {"--export", "csv", "--demo"});
  EXPECT_EQ(run.status, 141);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace morva::testing
