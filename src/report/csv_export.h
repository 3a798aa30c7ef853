// The year tables of every person as CSV (RFC 4180: CR LF line ends, fields
// quoted where needed), for spreadsheets: a header line, then one line per
// person-year. Amounts are the computation's singles written in full, in the
// shortest decimal form that reads back to the same single.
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
