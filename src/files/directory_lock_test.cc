#include "files/directory_lock.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "console/stop.h"
#include "support/files.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

const char* const kLock = ".LOCK";

// What another session would get now from the lock file: "exclusive" when
// it could take the lock alone, "shared" when only beside others, "none"
// when not at all (a lock is held exclusive), "no file" without a lock file.
std::string freeAs(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "no file";
  std::string free = "none";
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
    free = "exclusive";
  else if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
    free = "shared";
  ::close(fd);
  return free;
}

std::string stopOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalStop& stop) {
    return stop.errorText() + " / " + stop.cause();
  }
  return "(no stop)";
}

// Readers share the lock, a writer holds it alone; it goes with the object,
// and the lock file (empty) stays.
TEST(DirectoryLock, SharedBesideSharedExclusiveAlone) {
  ScratchDirectory dir;
  {
    const DirectoryLock reading(kLock, DirectoryLock::Kind::Shared);
    EXPECT_TRUE(reading.held());
    EXPECT_EQ(freeAs(kLock), "shared");
    const DirectoryLock another(kLock, DirectoryLock::Kind::Shared);
    EXPECT_EQ(freeAs(kLock), "shared");
  }
  EXPECT_EQ(freeAs(kLock), "exclusive");
  {
    const DirectoryLock writing(kLock, DirectoryLock::Kind::Exclusive);
    EXPECT_TRUE(writing.held());
    EXPECT_EQ(freeAs(kLock), "none");
  }
  EXPECT_EQ(freeAs(kLock), "exclusive");
  EXPECT_EQ(directoryNow(), (DirectoryFiles{{kLock, ""}}));
}

// A second session waits until the first lets go.
TEST(DirectoryLock, ASecondSessionWaitsForTheLock) {
  ScratchDirectory dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    {
      const DirectoryLock first(kLock, DirectoryLock::Kind::Exclusive);
      ::close(ready[1]);  // tells the parent the lock is held
      ::usleep(300 * 1000);
      std::ofstream("released") << "";
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 0);
  ::close(ready[0]);
  {
    const DirectoryLock second(kLock, DirectoryLock::Kind::Shared);
    EXPECT_TRUE(fs::exists("released"));
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
}

// Something other than a regular file under the lock file's name is the
// stop naming it.
TEST(DirectoryLock, ALockFileThatIsNoRegularFileIsAStop) {
  ScratchDirectory dir;
  ASSERT_EQ(::mkfifo(kLock, 0644), 0);
  EXPECT_EQ(stopOf([] { DirectoryLock lock(kLock, DirectoryLock::Kind::Exclusive); }),
            "Path/File access error / .LOCK: not a regular file");
  fs::remove(kLock);
  fs::create_directory(kLock);
  EXPECT_EQ(stopOf([] { DirectoryLock lock(kLock, DirectoryLock::Kind::Shared); }),
            "Path/File access error / .LOCK: Is a directory");
}

// As a user who may not write the directory: a lock file there that he may
// only read is locked all the same; with none, nothing is made and nothing
// locked. As root, the check runs in a child as user 65534.
TEST(DirectoryLock, InADirectoryTheUserMayNotWrite) {
  ScratchDirectory dir;
  fs::permissions(".", fs::perms(0755));
  fs::create_directory("with");
  fs::create_directory("without");
  std::ofstream("with/.LOCK") << "";
  fs::permissions("with/.LOCK", fs::perms(0444));
  fs::permissions("with", fs::perms(0555));
  fs::permissions("without", fs::perms(0555));
  const auto check = [] {
    std::string seen;
    {
      const DirectoryLock with("with/.LOCK", DirectoryLock::Kind::Shared);
      seen += with.held() ? "held " : "not held ";
      const DirectoryLock without("without/.LOCK", DirectoryLock::Kind::Exclusive);
      seen += without.held() ? "held" : "not held";
    }
    return seen;
  };
  std::string seen;
  if (::geteuid() != 0) {
    seen = check();
  } else {
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(result[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(4);
      std::string text;
      try {
        text = check();
      } catch (const FatalStop& stop) {
        text = stop.cause();
      }
      ::_exit(::write(result[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 5);
    }
    ::close(result[1]);
    char chunk[256];
    for (ssize_t got; (got = ::read(result[0], chunk, sizeof chunk)) > 0;) seen.append(chunk, static_cast<size_t>(got));
    ::close(result[0]);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
  }
  EXPECT_EQ(seen, "held not held");
  EXPECT_FALSE(fs::exists("without/.LOCK"));
  fs::permissions("with", fs::perms(0755));
  fs::permissions("without", fs::perms(0755));
}

}  // namespace
}  // namespace morva
