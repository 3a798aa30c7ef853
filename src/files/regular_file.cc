#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/stop.h"

namespace morva {
namespace {

[[noreturn]] void notRegular(const std::string& name, mode_t type) {
  if (S_ISDIR(type)) fileStop(name, EISDIR);
  notRegularFileStop(name);
}

}  // namespace

int openRegularFile(const std::string& name, int flags, mode_t mode) {
  // Looked at first, so that a FIFO or a device is not even opened (opening
  // some devices does something); checked again on the descriptor, for what
  // may have taken the name in between. A symbolic link is never followed:
  // in a directory another user may write, it could lead a session (root's
  // too) to any file, to read it into a report or to create it.
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) notRegular(name, st.st_mode);
  const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, mode);
  if (fd < 0) {
    // A link that took the name since it was looked at.
    if (errno == ELOOP) notRegularFileStop(name);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    fileStop(name, e);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    notRegular(name, st.st_mode);
  }
  return fd;
}

}  // namespace morva
