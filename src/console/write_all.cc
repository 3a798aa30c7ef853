/*
 * Repeats write on what is left of the buffer until it is empty or a step fails.
 */
#include "console/write_all.h"

#include <unistd.h>

namespace morva {

int writeAll(int fd, std::string_view bytes, int zeroWriteError, const std::function<int()>& beforeEachWrite) {
  while (!bytes.empty()) {
    if (beforeEachWrite)
      if (const int e = beforeEachWrite()) return e;
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Retrying here could loop forever, as no bytes were consumed.
    if (n == 0) return zeroWriteError;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace morva
