// Opening a file the programs keep so that nothing in its place makes an
// open or a read wait without end: a FIFO would wait for a writer, a device
// such as /dev/zero would never end. Such a file is never read; it is the
// stop message.
#pragma once

#include <sys/types.h>

#include <string>

namespace morva {

// Opens `name` with `flags` (and `mode` when they create), O_CLOEXEC,
// O_NOCTTY, O_NONBLOCK and O_NOFOLLOW added, and returns the descriptor of a
// regular file. -1 with errno set when the open fails (a missing file, say).
// Something else in the file's place is never opened: a directory is the
// stop of EISDIR ("Is a directory"), anything else (a symbolic link, even to
// a regular file or to nothing, a device, a FIFO) notRegularFileStop.
int openRegularFile(const std::string& name, int flags, mode_t mode = 0);

}  // namespace morva
