#include "files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "console/terminal.h"
#include "console/write_all.h"
#include "files/synced_file.h"

namespace morva {

namespace {

std::string failure(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// A temporary beside "NAME" is ".NAME.<pid>.XXXXXX": the writer's process id
// lets a later write tell a temporary left by a writer that was killed
// from one that a running writer still fills. NAME is cut so that the whole
// stays within a file name's 255 bytes.
constexpr size_t kNameMax = 255;
constexpr size_t kTemporaryExtra = 1 + 1 + 10 + 1 + 6;  // "." NAME "." pid "." XXXXXX

std::string temporaryPrefix(const std::string& base) { return "." + base.substr(0, kNameMax - kTemporaryExtra) + "."; }

// A temporary older than this is left over whatever its process id says
// (the id may have been given to another process since).
constexpr time_t kStaleSeconds = 60;

// Whether `entry` is "<prefix><digits>.XXXXXX"; its process id then.
std::optional<pid_t> temporaryOf(const std::string& entry, const std::string& prefix) {
  if (entry.size() < prefix.size() + 8 || entry.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string rest = entry.substr(prefix.size());
  const size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 10 || rest.size() - dot - 1 != 6) return std::nullopt;
  long long pid = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
    pid = pid * 10 + (rest[i] - '0');
  }
  for (size_t i = dot + 1; i < rest.size(); ++i) {
    const char c = rest[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return std::nullopt;
  }
  if (pid <= 0 || pid > INT_MAX) return std::nullopt;
  return static_cast<pid_t>(pid);
}

// Removes the temporaries of `base` in `dir` that an earlier write left
// behind when it was killed outright: regular files of this user whose
// writer is gone or that are older than kStaleSeconds. Anything else of that
// name (another user's file, a link, a directory, a temporary a running
// writer fills) stays. Nothing here fails the write.
void removeLeftOverTemporaries(const std::string& dir, const std::string& base) {
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  const std::string prefix = temporaryPrefix(base);
  const int dirFd = ::dirfd(listing);
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<pid_t> pid = temporaryOf(entry->d_name, prefix);
    if (!pid || *pid == ::getpid()) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    const bool writerGone = ::kill(*pid, 0) != 0 && errno == ESRCH;
    if (writerGone || now - st.st_mtime > kStaleSeconds) ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(listing);
}

// While it lives, the signal handlers remove the temporary if they end the
// program (SIGINT, SIGTERM, SIGHUP), so that no signal leaves it behind.
class RemovedAtSignal {
 public:
  explicit RemovedAtSignal(const std::string& path) { setFileForSignals(path); }
  ~RemovedAtSignal() { setFileForSignals(""); }
  RemovedAtSignal(const RemovedAtSignal&) = delete;
  RemovedAtSignal& operator=(const RemovedAtSignal&) = delete;
};

// `throughLink`: the name is a link that may be followed, to a device.
std::string writeInPlace(const std::string& path, const std::string& bytes, bool throughLink = false) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | (throughLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return failure(path, errno);
  int error = writeAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : failure(path, error);
}

}  // namespace

std::string writeWholeFile(const std::string& path, const std::string& bytes) {
  if (path.empty()) return failure(path, ENOENT);
  struct stat st {};
  // The new file keeps the mode of the one it replaces; a new name gets the
  // mode a file created there would get. Nothing at the name is followed:
  // the file written is always the name itself, so that a link planted in a
  // directory others may write (a shared /tmp) cannot lead the write to a
  // file of its choosing.
  mode_t mode = newFileMode();
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      // A link that no other user could have planted (the user's own, or
      // root's, as /dev/stdout) to a device or a pipe is written through, as
      // such a name is; any other link of another user is left alone, and the
      // user's own link to a file or to nothing is replaced.
      // A link into /proc (/dev/stdout, /dev/fd/N) is one of the process's
      // own descriptors, whatever it is open on.
      struct stat led {};
      const bool toDevice = ::stat(path.c_str(), &led) == 0 && !S_ISREG(led.st_mode) && !S_ISDIR(led.st_mode);
      char link[PATH_MAX];
      const ssize_t length = ::readlink(path.c_str(), link, sizeof link - 1);
      const bool toDescriptor =
          length >= 6 && std::string_view(link, static_cast<size_t>(length)).starts_with("/proc/");
      if ((toDevice || toDescriptor) && (st.st_uid == ::geteuid() || st.st_uid == 0))
        return writeInPlace(path, bytes, true);
      if (st.st_uid != ::geteuid()) return path + ": is a symbolic link of another user; it is left as it is";
    } else if (S_ISDIR(st.st_mode)) {
      return failure(path, EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
      return writeInPlace(path, bytes);
    } else {
      mode = st.st_mode & 07777;
    }
  }
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  removeLeftOverTemporaries(dir, base);
  std::string pattern = (dir == "/" ? "" : dir) + "/" + temporaryPrefix(base) + std::to_string(::getpid()) + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  if (const int e = faultAt(FileStep::Create, pattern)) return failure(path, e);
  // The signals that end the program wait while the temporary is made and
  // named for their handlers, so that none comes between the two.
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, sig);
  ::sigprocmask(SIG_BLOCK, &ending, &previous);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  const int createError = errno;
  const std::string tempName = temp.data();
  std::optional<RemovedAtSignal> removedAtSignal;
  if (fd >= 0) removedAtSignal.emplace(tempName);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) return failure(path, createError);

  int error = fillSyncedFile(fd, tempName, bytes, mode, EIO);
  if (error == 0) error = faultAt(FileStep::Rename, path);
  if (error == 0 && ::rename(tempName.c_str(), path.c_str()) != 0) error = errno;
  removedAtSignal.reset();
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
