#include "control/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "console/stop.h"

namespace morva {
namespace {

std::string executableDirectory() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

}  // namespace

void handOver(Console& console, const std::string& programName) {
  console.flush();
  std::string candidates[2] = {executableDirectory() + "/" + programName, "./" + programName};
  // The stop names the first place that was tried, or the first that was
  // there but could not be started.
  std::string failedPath;
  int failedErrno = 0;
  for (const std::string& path : candidates) {
    if (path.front() == '/' && path.size() == programName.size() + 1) continue;  // no directory found
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    if (failedPath.empty() || (failedErrno == ENOENT && errno != ENOENT)) {
      failedPath = path;
      failedErrno = errno;
    }
  }
  fatalStop("File not found", failedPath.empty() ? "cannot start " + programName
                                                 : "cannot start " + failedPath + ": " + std::strerror(failedErrno));
}

}  // namespace morva
