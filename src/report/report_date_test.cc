#include "report/report_date.h"

#include <gtest/gtest.h>

namespace morva::report {
namespace {

// Row 0 is the school year in progress or about to start: the year turns at
// the first of July, never at New Year.
TEST(ReportDate, FirstFallTurnsOnTheFirstOfJuly) {
  struct Case {
    ReportDate date;
    int fall;
  };
  const Case cases[] = {
      {{2026, 6, 30}, 2025}, {{2026, 7, 1}, 2026},  {{2026, 12, 31}, 2026},
      {{2027, 1, 1}, 2026},  {{2027, 6, 30}, 2026}, {{2027, 7, 1}, 2027},
  };
  for (const Case& c : cases)
    EXPECT_EQ(firstFall(c.date), c.fall) << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

// The dates of those days as SOURCE_DATE_EPOCH gives them (UTC), so that the
// rule is read on the same dates the programs are given.
TEST(ReportDate, FirstFallOfTheEpochDates) {
  struct Case {
    std::time_t seconds;
    int fall;
  };
  const Case cases[] = {
      {1782863999, 2025},  // 2026-06-30 23:59:59
      {1782864000, 2026},  // 2026-07-01 00:00:00
      {1798761599, 2026},  // 2026-12-31 23:59:59
      {1798761600, 2026},  // 2027-01-01 00:00:00
  };
  for (const Case& c : cases) EXPECT_EQ(firstFall(utcDate(c.seconds)), c.fall) << c.seconds;
}

}  // namespace
}  // namespace morva::report
