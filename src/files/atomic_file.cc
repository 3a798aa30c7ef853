#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "console/write_all.h"
#include "files/synced_file.h"

namespace morva {

namespace {

std::string failure(const std::string& path, int error) { return path + ": " + std::strerror(error); }

std::string writeInPlace(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return failure(path, errno);
  int error = writeAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : failure(path, error);
}

}  // namespace

std::string writeWholeFile(const std::string& path, const std::string& bytes) {
  if (path.empty()) return failure(path, ENOENT);
  struct stat st {};
  // A symbolic link is followed: its target is the file replaced.
  std::string target = path;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
  }
  // The new file keeps the mode of the one it replaces; a new name gets the
  // mode a file created there would get.
  mode_t mode = newFileMode();
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return failure(path, EISDIR);
    if (!S_ISREG(st.st_mode)) return writeInPlace(path, bytes);
    mode = st.st_mode & 07777;
  }

  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  if (const int e = faultAt(FileStep::Create, pattern)) return failure(path, e);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failure(path, errno);
  const std::string tempName = temp.data();

  int error = fillSyncedFile(fd, tempName, bytes, mode, EIO);
  if (error == 0) error = faultAt(FileStep::Rename, target);
  if (error == 0 && ::rename(tempName.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tempName.c_str());
    return failure(path, error);
  }
  // The rename itself lasts once the directory is synced. The file is in
  // place by now, whole, so a failure here is not told as one of the write.
  syncDirectory(dir);
  return {};
}

}  // namespace morva
