/*
 * Puts new bytes and directory entries durably on disk, handing back a failure as an errno value.
 * The hook, one for the whole process, is asked before each write, sync and directory sync. While
 * a file is filled, the first error is kept and skips every later step except the close.
 */
#include "files/synced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/write_all.h"

namespace morva {
namespace {

FileFaultHook faultHook = nullptr;

}  // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook = hook; }

int faultAt(FileStep step, const std::string& name) { return faultHook ? faultHook(step, name) : 0; }

int fillSyncedFile(int fd, const std::string& name, std::string_view bytes, std::optional<mode_t> mode,
                   int zeroWriteError) {
  int error = mode && ::fchmod(fd, *mode) != 0 ? errno : 0;
  if (error == 0) error = writeAll(fd, bytes, zeroWriteError, [&] { return faultAt(FileStep::Write, name); });
  if (error == 0) error = faultAt(FileStep::Sync, name);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // On Linux the descriptor is released even when close says EINTR.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

int syncDirectory(const std::string& dir) {
  if (const int e = faultAt(FileStep::SyncDirectory, dir)) return e;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  return error;
}

mode_t newFileMode() {
  // The umask can be read only by setting it, so it is cleared for a moment and put back. A mask
  // of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace morva
