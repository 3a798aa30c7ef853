/*
 * Turns each person's plan into CSV lines, one per table row, and gathers a refusal line for each
 * plan that yields no table. A plan is computed first, then re-timed to the report's month, and
 * the rows come from the re-timed table. A refused person does not stop those after it.
 */
#include "report/csv_export.h"

#include <cmath>

#include "console/utf8.h"

#include "report/plan_analysis.h"
#include "report/report_text.h"

namespace morva::report {

CsvExport exportCsv(const PlanningData& data, const ReportDate& date) {
  CsvExport out;
  out.csv = std::string(kCsvHeader) + "\r\n";
  for (int n = 1; n <= data.personsInUse(); ++n) {
    PersonPlan person = data.person(n);
    YearTable table;
    ComputeResult result = computePerson(person, table);
    if (result == ComputeResult::Computed) {
      // Replaces computePerson's table, whose success is only the condition for getting here; a
      // re-timing without a table becomes a refusal too.
      if (const std::optional<YearTable> timed = retimedTable(data.person(n), monthsToAugust(date.month)))
        table = *timed;
      else
        result = ComputeResult::ResultNotFinite;
    }
    // Valid UTF-8 both: in the CSV a byte that is not UTF-8 is U+FFFD, as
    // in the report and the JSON; on standard error "?", as on the screen.
    const std::string name = utf8Replaced(displayName(person, n));
    if (result != ComputeResult::Computed) {
      out.refusals += "person " + std::to_string(n) + " (" + utf8Shown(displayName(person, n)) +
                      "): **** PLAN CAN NOT BE COMPUTED ****: " + refusalText(result) + "\n";
      continue;
    }
    const std::string lead = std::to_string(n) + "," + csvText(name) + ",";
    const int fall = firstFall(date);
    for (int t = 0; t < table.rowsInUse(); ++t) {
      const YearRow& row = table.rows[t];
      // With a first fall of 2026, row 7 is 2033; the age is summed in double, then rounded once
      // to a single.
      out.csv += lead + std::to_string(t) + "," + std::to_string(fall + t) + "," +
                 exactNumber(static_cast<float>(double(person.currentAge) + t)) + "," + plainCents(row.additions) +
                 "," + plainCents(row.earnings) + "," + plainCents(row.balance) + "," + plainCents(row.disbursement) +
                 "," + plainCents(row.endBalance) + "\r\n";
    }
  }
  return out;
}

}  // namespace morva::report
