// Writing a whole file so that its name holds either what it held before or
// the complete new bytes, never a part: the bytes go to a temporary file
// beside it, ".NAME.<pid>.XXXXXX", which is synced and then renamed over the
// name, and the directory is synced (the pieces of synced_file.h). A signal
// that ends the program meanwhile (SIGINT, SIGTERM, SIGHUP) removes the
// temporary; one left by a writer killed outright (SIGKILL, a power loss) is
// removed by the next write of NAME once its writer is gone. The file keeps its mode
// bits; a new one gets those the umask leaves of 0666. No file is written
// through a link: a symbolic link at the name that belongs to the user is
// replaced by the file (its target stays as it is), one of another user is a
// failure and stays; only a link of the user's or of root's to a device or a
// pipe (/dev/stdout) is written through. An existing name that is not a regular file (a device such as
// /dev/full or /dev/stdout, a pipe) is written in place, as it can not be
// replaced.
#pragma once

#include <string>

namespace morva {

// Empty on success; otherwise "<path>: <reason>" (the system's reason), and
// no temporary file is left behind.
std::string writeWholeFile(const std::string& path, const std::string& bytes);

}  // namespace morva
