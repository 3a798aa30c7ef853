// The programs under limits on memory and on processes: they end with one
// line and status 2, or do the work on fewer threads; never an abort.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "other_user.h"
#include "program_runner.h"

namespace morva::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const std::vector<std::string> kExport = {"--export", "json", "--demo"};

// The address space capped at sizes from too small for the work to enough
// for fewer threads than the machine has: each run either gives the export
// of a run without a limit, byte for byte, or says "Out of memory" in one
// line with status 2 and writes nothing.
TEST(Limits, TooLittleMemoryEndsWithOneLineOrTheSameExport) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory does not fit a capped address space";
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun free = runProgram(TOLVERM_PATH, dir.path(), "", kExport);
  ASSERT_EQ(free.status, 0) << free.err;
  int finished = 0;
  for (const long bytes : {10'000'000L, 30'000'000L, 60'000'000L, 100'000'000L, 150'000'000L, 400'000'000L}) {
    SCOPED_TRACE("--as=" + std::to_string(bytes));
    std::vector<std::string> args = {"--as=" + std::to_string(bytes), TOLVERM_PATH};
    args.insert(args.end(), kExport.begin(), kExport.end());
    const ProgramRun run = runProgram("/usr/bin/prlimit", dir.path(), "", args);
    if (run.status == 0) {
      ++finished;
      EXPECT_EQ(run.out, free.out);
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, "TOLVERM: Out of memory\n");
      EXPECT_EQ(run.out, "");
    }
  }
  // Enough memory for the work, if not for every thread, finishes it.
  EXPECT_GE(finished, 1);
}

// No thread beyond the first may be started (one process for the user, who
// already runs it): the work runs on the calling thread alone and gives the
// same export. Root is not held to the limit, so the program runs as a
// second user.
TEST(Limits, NoThreadToSpareGivesTheSameExport) {
  OtherUser user;
  if (!user.available()) GTEST_SKIP() << user.reason();
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  ASSERT_EQ(::chown(dir.path().c_str(), user.uid(), user.gid()), 0);
  const ProgramRun free = runProgram(TOLVERM_PATH, dir.path(), "", kExport);
  ASSERT_EQ(free.status, 0) << free.err;
  std::vector<std::string> args = {"--nproc=1", "/usr/bin/setpriv"};
  for (const std::string& arg : user.runAs(TOLVERM_PATH)) args.push_back(arg);
  args.insert(args.end(), kExport.begin(), kExport.end());
  // The leak checker of the sanitized build needs a thread of its own at
  // the exit, which the limit refuses.
  const ProgramRun run = runProgram("/usr/bin/prlimit", dir.path(), "", args, {{"ASAN_OPTIONS", "detect_leaks=0"}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, free.out);
}

}  // namespace
}  // namespace morva::testing
