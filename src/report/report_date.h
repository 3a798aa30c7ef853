// The date a report is made on: the system clock (local time), or the
// SOURCE_DATE_EPOCH of the environment when it is set (seconds since
// 1970-01-01 UTC, read as a UTC date), so that a report can be made again
// byte for byte.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace morva::report {

struct ReportDate {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

// The date of a UTC time in seconds.
ReportDate utcDate(std::time_t seconds);

// SOURCE_DATE_EPOCH when set, else today's local date. nullopt when the
// variable is set but is not a whole number of seconds (digits only).
std::optional<ReportDate> reportDateNow();

// "December 21, 2026".
std::string longDate(const ReportDate& date);

// The calendar year of the fall in which row 0 of a plan starts: row 0 is
// the school year in progress or about to start, the one that starts that
// fall from July to December, the one that started the fall before from
// January to June. Row t starts in the fall of firstFall + t.
int firstFall(const ReportDate& date);

}  // namespace morva::report
