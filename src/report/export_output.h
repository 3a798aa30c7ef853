// Writing an export (the CSV, and any other format) to standard output.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace morva {

// Writes the export whole to standard output and returns the exit status:
// kExitNormal once every byte is written. When its reader has gone (a
// closed pipe) the program ends at once as the screen ends then, by SIGPIPE
// with status 141 and nothing more written (see endAsScreenGone); any other
// failure is one line on standard error, "TOLVERM: standard output: <reason>",
// and kExitStop.
int writeExport(const std::string& bytes);

}  // namespace morva

namespace morva::report {

// How far the market paths are, on one line of a terminal that each step
// writes over: "\rTOLVERM: market paths 42% done", and a line end after
// "100% done" (the percent rounded down, so 100 only at the end). Written
// only when its text changes, however often it is
// told; its copies share what was last written.
class ProgressLine {
 public:
  explicit ProgressLine(std::ostream& out) : out_(&out), shown_(std::make_shared<int>(-1)) {}
  void operator()(double done);

 private:
  std::ostream* out_;
  std::shared_ptr<int> shown_;  // the percent last written, -1 for none
};

}  // namespace morva::report
