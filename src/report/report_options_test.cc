#include "report/report_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "support/files.h"

namespace morva::report {
namespace {

// A variable of the environment set for the test's time, as it was after.
class Setting {
 public:
  Setting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
    ::tzset();
  }
  ~Setting() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
    ::tzset();
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

void touch(const ScratchDirectory& dir, const std::string& name, std::time_t when) {
  dir.write(name, "x");
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file(name).c_str(), times, 0), 0) << name;
}

bool operator==(const ReportDate& a, const ReportDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

constexpr std::time_t kMarch3 = 1772506800;  // 2026-03-03 03:00 UTC
constexpr std::time_t kJune1 = 1780286400;   // 2026-06-01 04:00 UTC

// The newest of the data files a load reads, whichever it is; the hidden
// files of a save and other files beside them do not count; none is nothing.
TEST(SavedOnDate, TheNewestOfTheDataFilesRead) {
  const Setting epoch("SOURCE_DATE_EPOCH", "1800000000");
  struct Case {
    const char* what;
    std::time_t summary, names, values;  // 0: no such file
    std::optional<ReportDate> date;
  };
  const Case cases[] = {
      {"all three, EDD1.DAT newest", kJune1, kMarch3, kMarch3, ReportDate{2026, 6, 1}},
      {"the names newest", kMarch3, kJune1, kMarch3, ReportDate{2026, 6, 1}},
      {"the values newest", kMarch3, kMarch3, kJune1, ReportDate{2026, 6, 1}},
      {"no EDD1.DAT", 0, kMarch3, kMarch3, ReportDate{2026, 3, 3}},
      {"EDD1.DAT alone", kMarch3, 0, 0, ReportDate{2026, 3, 3}},
      {"no data file", 0, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    if (c.summary) touch(dir, "EDD1.DAT", c.summary);
    if (c.names) touch(dir, "EDW(N).DAT", c.names);
    if (c.values) touch(dir, "EDX(N).DAT", c.values);
    // Newer, but not read as data: a save's images, the lock, the report.
    for (const char* other : {".EDD1.DAT.TMP", ".EDX(N).DAT.TMP", ".EDSAVE.TMP", ".EDLOCK", "education-report.html"})
      touch(dir, other, kJune1 + 86400 * 30);
    const std::optional<ReportDate> date = savedOnDate();
    ASSERT_EQ(date.has_value(), c.date.has_value());
    if (date) {
      EXPECT_TRUE(*date == *c.date) << date->year << "-" << date->month << "-" << date->day;
    }
  }
  // A data file that is no regular file is not read: a directory in its place.
  ScratchDirectory dir;
  touch(dir, "EDX(N).DAT", kMarch3);
  ASSERT_EQ(::mkdir(dir.file("EDD1.DAT").c_str(), 0700), 0);
  ASSERT_TRUE(savedOnDate());
  EXPECT_TRUE(*savedOnDate() == (ReportDate{2026, 3, 3}));
}

// As the report's date: UTC with SOURCE_DATE_EPOCH, else the local date.
TEST(SavedOnDate, ALocalDateUnlessTheEpochIsGiven) {
  const Setting zone("TZ", "EST5");  // five hours behind UTC, no summer time
  ScratchDirectory dir;
  touch(dir, "EDD1.DAT", kMarch3);  // 2 March, 22:00 there
  {
    const Setting epoch("SOURCE_DATE_EPOCH", nullptr);
    ASSERT_TRUE(savedOnDate());
    EXPECT_TRUE(*savedOnDate() == (ReportDate{2026, 3, 2}));
  }
  const Setting epoch("SOURCE_DATE_EPOCH", "1800000000");
  ASSERT_TRUE(savedOnDate());
  EXPECT_TRUE(*savedOnDate() == (ReportDate{2026, 3, 3}));
}

}  // namespace
}  // namespace morva::report
