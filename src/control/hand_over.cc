#include "control/hand_over.h"

#include <unistd.h>

#include <climits>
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
  for (const std::string& path : candidates) {
    if (path.front() == '/' && path.size() == programName.size() + 1) continue;  // no directory found
    if (::access(path.c_str(), X_OK) != 0) continue;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    ::execv(path.c_str(), argv);
  }
  fatalStop("File not found");
}

}  // namespace morva
