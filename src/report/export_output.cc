#include "report/export_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "console/program_run.h"
#include "console/terminal.h"
#include "console/write_all.h"

namespace morva {

int writeExport(const std::string& bytes) {
  // Straight to the descriptor, so that a reader gone shows as EPIPE here
  // (SIGPIPE is ignored by the program) and nothing waits in a buffer.
  std::fflush(stdout);
  const int error = writeAll(STDOUT_FILENO, bytes);
  if (error == EPIPE) endAsScreenGone();
  if (error != 0) {
    std::cerr << "TOLVERM: standard output: " << std::strerror(error) << std::endl;
    return kExitStop;
  }
  return kExitNormal;
}

}  // namespace morva
