// DirectoryLock: two sessions in one data directory take turns. While the
// object lives it holds an advisory lock (flock) on the lock file `name` in
// the working directory: exclusive for whoever may change the files there,
// shared for those that only read them, so that readers share and a writer
// is alone. Taking it waits until it is granted (another session holds it
// for as long as one load or save takes); a wait of more than a second is
// told on standard error, once, as "<program>: " + kWaitingLine. A deferred
// SIGTERM or hang-up (console/terminal.h) ends the wait: SignalEnding.
//
// The lock file holds nothing and stays once made: it is created empty when
// missing (mode 0644 less the umask) and opened read-only, which is all that
// flock needs, so that a lock file the user may only read serves too. Where
// it is missing and cannot be made (a directory the user may not write:
// EACCES, EROFS), nothing is locked and the files are used without it.
//
// Failures are the stop message naming the lock file: one that cannot be
// opened for another reason or is no regular file (notRegularFileStop), and
// a failed flock.
#pragma once

#include <string>

namespace morva {

inline constexpr const char* kWaitingLine = "another session holds the data in this directory; waiting for it";

class DirectoryLock {
 public:
  enum class Kind { Shared, Exclusive };

  DirectoryLock(const std::string& name, Kind kind);
  // Releases the lock (closing the lock file does).
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // False when the lock file could not be made and nothing is locked.
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace morva
