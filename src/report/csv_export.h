// The year tables of every person as CSV (RFC 4180: CR LF line ends, fields
// quoted where needed), for spreadsheets: a header line, then one line per
// person-year. Row t's year is the calendar year of its fall (firstFall + t).
// The age is the computation's single in the shortest decimal form that
// reads back to it; the amounts are in dollars and cents as the report shows
// them (plainCents: 816.63, two decimals, no $ and no commas), a figure that
// is not finite an empty field.
#pragma once

#include <string>

#include "plan/planning.h"
#include "report/report_date.h"

namespace morva::report {

inline constexpr const char* kCsvHeader =
    "person,name,row,year,age,additions,earnings,balance,disbursement,end_balance";

struct CsvExport {
  std::string csv;
  // One line per person whose plan can not be computed (no rows in the CSV):
  // "person 3 (Ann): **** PLAN CAN NOT BE COMPUTED ****: <reason>".
  std::string refusals;
};

CsvExport exportCsv(const PlanningData& data, const ReportDate& date);

}  // namespace morva::report
