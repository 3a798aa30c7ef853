#include "files/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/stop.h"
#include "files/regular_file.h"

namespace morva {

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
  const int operation = kind == Kind::Exclusive ? LOCK_EX : LOCK_SH;
  while (::flock(fd_, operation) != 0) {
    if (errno == EINTR) continue;
    const int e = errno;
    ::close(fd_);
    fd_ = -1;
    fileStop(name, e);
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace morva
