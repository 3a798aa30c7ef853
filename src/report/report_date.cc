/*
 * Turns the environment's epoch seconds or the system clock into a calendar date, and such a date
 * into text or the year of a fall.
 */
#include "report/report_date.h"

#include <cerrno>
#include <cstdlib>

#include "report/report_text.h"

namespace morva::report {

namespace {

// std::tm counts years from 1900 and months from 0.
ReportDate fromTm(const std::tm& tm) { return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}; }

}  // namespace

ReportDate utcDate(std::time_t seconds) {
  std::tm tm{};
  if (gmtime_r(&seconds, &tm) == nullptr) return {};
  return fromTm(tm);
}

std::optional<ReportDate> reportDateNow() {
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr) {
    const std::string text = epoch;
    // At most 15 digits keep the value inside a long long, so strtoll can not overflow; signs and
    // blanks are refused.
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return utcDate(static_cast<std::time_t>(std::strtoll(text.c_str(), nullptr, 10)));
  }
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm) == nullptr) return utcDate(now);
  return fromTm(tm);
}

std::string longDate(const ReportDate& date) {
  return std::string(monthName(date.month)) + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
}

int firstFall(const ReportDate& date) { return date.month >= 7 ? date.year : date.year - 1; }

}  // namespace morva::report
