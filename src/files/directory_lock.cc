#include "files/directory_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>

#include "console/stop.h"
#include "console/terminal.h"
#include "files/regular_file.h"

namespace morva {

namespace {

// How long a wait for the lock goes untold, and how often the lock is asked
// for meanwhile.
constexpr std::chrono::seconds kTellWaitAfter{1};
constexpr long kRetryNanoseconds = 20'000'000;

}  // namespace

DirectoryLock::DirectoryLock(const std::string& name, Kind kind) {
  // Opened as it is first, so that making it is asked of the directory only
  // when it is missing.
  fd_ = openRegularFile(name, O_RDONLY);
  if (fd_ < 0 && errno == ENOENT) fd_ = openRegularFile(name, O_RDONLY | O_CREAT, 0644);
  if (fd_ < 0) {
    const int e = errno;
    // A lock file that is there but cannot be opened is a fault; a missing
    // one that cannot be made leaves nothing to lock.
    struct stat st;
    if ((e == EACCES || e == EROFS) && ::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return;
    fileStop(name, e);
  }
  // Asked for without waiting, again and again, rather than waited for in
  // flock: so that a deferred SIGTERM or hang-up ends the wait at once (it
  // unwinds as SignalEnding, and the entries are kept as on any ending), and
  // so that a long wait is told.
  const int operation = (kind == Kind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  while (::flock(fd_, operation) != 0) {
    const int e = errno;
    if (e != EINTR && e != EWOULDBLOCK) {
      ::close(fd_);
      fd_ = -1;
      fileStop(name, e);
    }
    try {
      checkDeferredEnding();
    } catch (...) {
      ::close(fd_);
      fd_ = -1;
      throw;
    }
    if (!told && std::chrono::steady_clock::now() - start >= kTellWaitAfter) {
      told = true;
      std::cerr << program_invocation_short_name << ": " << kWaitingLine << std::endl;
    }
    const struct timespec pause = {0, kRetryNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace morva
