#include "report/export_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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

namespace morva::report {

void ProgressLine::operator()(double done) {
  if (!(done >= 0)) return;  // NaN: nothing to tell
  const double share = std::min(done, 1.0);
  // Rounded down, so that "100% done" is the end and has its line end.
  const int percent = static_cast<int>(std::floor(share * 100));
  if (percent == *shown_) return;
  *shown_ = percent;
  *out_ << "\rTOLVERM: market paths " << percent << "% done" << (share >= 1 ? "\n" : "") << std::flush;
}

}  // namespace morva::report
