#include "report/export_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace morva::report {
namespace {

// Told the share done thousands of times, as the paths' slices tell it, the
// line is written once for each text it shows, in order, the last with its
// line end; its copies (as a std::function passed on) share what it wrote.
TEST(ProgressLine, WrittenOnlyWhenItsTextChanges) {
  std::ostringstream out;
  const std::function<void(double)> progress = ProgressLine(out);
  const std::function<void(double)> copy = progress;
  for (int i = 0; i <= 2000; ++i) (i % 2 ? copy : progress)(i / 2000.0);
  progress(1);  // told the end again
  std::string expected;
  for (int percent = 0; percent <= 100; ++percent)
    expected += "\rTOLVERM: market paths " + std::to_string(percent) + "% done" + (percent == 100 ? "\n" : "");
  EXPECT_EQ(out.str(), expected);
}

TEST(ProgressLine, HundredPercentOnlyAtTheEnd) {
  struct Case {
    std::vector<double> told;
    std::string written;
  };
  const Case cases[] = {
      {{0.996, 0.9999}, "\rTOLVERM: market paths 99% done"},
      {{0.5, 1}, "\rTOLVERM: market paths 50% done\rTOLVERM: market paths 100% done\n"},
      {{0.25, 0.25, NAN, 0.2501}, "\rTOLVERM: market paths 25% done"},
      {{1.5}, "\rTOLVERM: market paths 100% done\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    ProgressLine line(out);
    for (double done : c.told) line(done);
    EXPECT_EQ(out.str(), c.written);
  }
}

}  // namespace
}  // namespace morva::report
