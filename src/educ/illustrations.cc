#include "educ/illustrations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "console/format.h"
#include "educ/compute.h"

namespace morva {
namespace {

constexpr size_t kLineWidth = 80;
const std::string kDashLine(77, '-');
const std::string kDotLine(77, '.');
const char* const kCollegeHeadings[] = {
    "                  Start  Current    Inf     Adjusted   Lump Sum or   Monthly",
    "Nr  College Name   Age   Cost/Yrs   Rate   Total Cost  To Fund Now   Deposit",
    "-- -------------- ----- ---------- ------  ----------  -----------   --------",
};
const char* const kYearRule = "-----  ----------     ----------     ----------    -------------   ----------";
const char* const kRowMask = "     $#,###,###";

// The lines a page is short of a sheet, with the 4 of the regular set-up.
int regularExtra(bool laser) { return laser ? 0 : 4; }

// Blank lines after the last recap block, by personCount 0 to 10. With no
// person the recap page is filled like any other to 62 lines.
constexpr std::array<int, kMaxPersons + 1> kRecapFinalFill = {48, 30, 12, 5, 24, 5, 43, 24, 5, 43, 24};

// A detailed page without its table: head, data block and headings (22),
// the line telling why, the closing rule and the 76-hyphen rule.
constexpr int kRefusedPageLines = 25;

// Colleges shown for a person: collegeCount as a whole number within 0 to 3.
int collegesShown(const PersonPlan& person) {
  if (std::isnan(person.collegeCount)) return 0;
  return static_cast<int>(std::clamp(std::nearbyint(double(person.collegeCount)), 0.0, double(kMaxColleges)));
}

void sheetPause(const IllustrationSetUp& setUp) {
  if (setUp.nextSheet) setUp.nextSheet();
}

void printRowAmounts(Printer& printer, const YearRow& row) {
  for (float amount : {row.additions, row.earnings, row.balance, row.disbursement, row.endBalance})
    printer.printText(formatMask(kRowMask, amount));
}

}  // namespace

void printMainIllustrationPage(Printer& printer, const PlanningData& data, bool withSubIllustrations) {
  printer.printLine(kDashLine);
  if (withSubIllustrations) {
    printer.printLine("              EDUCATION FUNDING BASIC ANALYSIS & SUB-ILLUSTRATIONS");
    printer.printLine("              ----------------------------------------------------");
  } else {
    printer.printLine("                        EDUCATION FUNDING BASIC ANALYSIS");
    printer.printLine("                        --------------------------------");
  }
  printer.printLine(kDashLine);
  printer.printLine("                        #   #    Adjusted   Current   Lump Sum or  Monthly");
  printer.printLine("Nr.     Name       Age Col Yrs  Total Cost  Col Fund  To Fund Now  Deposit");
  printer.printLine("--- -------------- --- --- ---  ----------  --------  -----------  -------");
  printer.printLine();

  // The totals are summed afresh for each printout, as singles.
  float totalCost = 0;
  float totalFund = 0;
  float totalLumpSum = 0;
  float totalDeposit = 0;
  const int persons = data.personsInUse();
  for (int n = 1; n <= persons; ++n) {
    const PersonPlan& p = data.person(n);
    printer.printText(formatMask("##", static_cast<float>(n)));
    printer.printText("  ");
    printer.printText(p.name);
    printer.printTabTo(21);
    printer.printText(formatMask("##", p.currentAge));
    printer.printText(formatMask(" ##", p.collegeCount));
    printer.printText(formatMask("   ##", p.totalYears));
    // A plan that cannot be computed must not look funded.
    if (!isComputable(p)) {
      printer.printText("   ");
      printer.printLine(kNotComputableMark);
      continue;
    }
    for (float amount : {p.adjustedTotalCost, p.currentFund, p.lumpSumNeeded})
      printer.printText(formatMask("   $###,###", amount));
    printer.printLine(formatMask("    $###.##", p.monthlyDepositNeeded));
    totalCost += p.adjustedTotalCost;
    totalFund += p.currentFund;
    totalLumpSum += p.lumpSumNeeded;
    totalDeposit += p.monthlyDepositNeeded;
  }

  printer.printLine();
  printer.printLine("------------------------------  ----------  --------  -----------  -------");
  printer.printText("  Totals:......................");
  printer.printText(formatMask("  $###,###", totalCost));
  printer.printText(formatMask("   $###,###", totalFund));
  printer.printText(formatMask("   $###,###", totalLumpSum));
  printer.printLine(formatMask("    $###.##", totalDeposit));
  printer.printLine(kDashLine);
}

void printPersonDataBlock(Printer& printer, const PersonPlan& person, int n) {
  printer.printText("Current Data for #");
  printer.printText(formatFree(static_cast<float>(n)));
  printer.printText(":.. ");
  printer.printText(person.name);
  printer.printText(" Current Age:.. ");
  printer.printLine(formatFree(person.currentAge));
  printer.printLine(kDotLine);
  printer.printText(" After Tax Growth/Yield Rate:..... ");
  printer.printLine(formatMask("##.##%", person.growthRate));
  printer.printText(" Current Education Fund Balance:.......................");
  printer.printLine(formatMask(" $###,###", person.currentFund));
  printer.printText(" Future Planned Lump-Sum Deposit in Year:.");
  printer.printText(formatMask("##", person.lumpSumYear));
  printer.printText(" of:....... ");
  printer.printLine(formatMask("$###,###", person.lumpSumAmount));
  printer.printText(" Planned Monthly Additions Starting in Year:.");
  printer.printText(formatMask("##", person.monthlyStartYear));
  printer.printText(" of:................ ");
  printer.printLine(formatMask(" $####.##", person.monthlyAmount));
  printer.printLine(kDotLine);
  for (const char* heading : kCollegeHeadings) printer.printLine(heading);

  const int colleges = collegesShown(person);
  for (int c = 1; c <= colleges; ++c) {
    const CollegePlan& college = person.college(c);
    printer.printText(std::to_string(c) + ". ");
    printer.printText(college.name);
    printer.printTabTo(21);
    printer.printText(formatMask("##", college.startAge));
    printer.printText(formatMask("  $###,###", college.yearlyCost));
    printer.printText(formatMask("/#", college.years));
    printer.printText(formatMask(" ##.##%", college.inflationRate));
    printer.printLine(formatMask("  $###,###", college.adjustedCost));
  }
  printer.printLine(kCollegeHeadings[2]);
  printer.printText(" Requirement Totals:.....................");
  printer.printText(formatMask("  $###,###", person.adjustedTotalCost));
  printer.printText(formatMask("     $###,###", person.lumpSumNeeded));
  printer.printLine(formatMask("     $####.##", person.monthlyDepositNeeded));
  printer.printLine(kDashLine);
  printer.printBlankLines(kMaxColleges - colleges);
}

void printDetailedPage(Printer& printer, PersonPlan& person, int n, YearTable& table, bool laser) {
  // Computed before the first line, so that the data block and the table
  // come from the same computation.
  const ComputeResult result = computePerson(person, table);

  printer.printLine(kDashLine);
  printer.printLine("                       DETAILED EDUCATION FUNDING ANALYSIS");
  printer.printLine("                       -----------------------------------");
  printPersonDataBlock(printer, person, n);
  printer.printLine(kDotLine);
  printer.printLine("Year   Additions       Earnings       Balance      Disbursements    Balance");
  printer.printLine(kYearRule);

  if (result != ComputeResult::Computed) {
    // One line, whatever the reason's length, so the page keeps its count.
    std::string line = std::string(" **** Plan Can Not Be Computed: ") + refusalText(result);
    if (line.size() > kLineWidth) line.resize(kLineWidth);
    printer.printLine(line);
    printer.printLine(kYearRule);
    printer.printLine(std::string(76, '-'));
    printer.printBlankLines(kSheetLines - kLaserLeadLines - kRefusedPageLines + regularExtra(laser));
    return;
  }

  printer.printText("Begin:                       ");
  printer.printText(formatMask("        $#,###,###", person.currentFund));
  printer.printText("                ");
  printer.printLine(formatMask("    $#,###,###", person.currentFund));
  const int rows = table.rowsInUse();
  for (int t = 0; t < rows; ++t) {
    const YearRow& row = table.rows[t];
    printer.printText(formatMask("##", static_cast<float>(t)));
    printRowAmounts(printer, row);
    printer.printLine();
  }
  printer.printLine(kYearRule);
  printer.printText(table.smallBalanceNote ? "End: (Small balance due to rounding) "
                                           : "End:                                 ");
  printer.printText(formatMask("$#,###,###", table.fundBalance));
  printer.printText("     ");
  printer.printLine(formatMask("$#,###,###", person.adjustedTotalCost));
  printer.printLine(std::string(76, '-'));
  // The page and its fill make 62 lines (66 with the regular extra) for every
  // table length, the longest (31 rows) included.
  printer.printBlankLines(36 - rows + regularExtra(laser));
}

void printDetailedIllustration(Printer& printer, PlanningData& data, int n, YearTable& table, bool laser) {
  if (laser) printer.printBlankLines(kLaserLeadLines);
  printDetailedPage(printer, data.person(n), n, table, laser);
}

void printMainAndSubIllustrations(Printer& printer, PlanningData& data, YearTable& table,
                                  const IllustrationSetUp& setUp) {
  const int persons = data.personsInUse();
  if (setUp.laser) printer.printBlankLines(kLaserLeadLines);
  printMainIllustrationPage(printer, data, true);
  printer.printBlankLines(50 - persons + regularExtra(setUp.laser));
  for (int n = 1; n <= persons; ++n) {
    sheetPause(setUp);
    printDetailedPage(printer, data.person(n), n, table, setUp.laser);
  }
}

void printMainIllustrationWithRecap(Printer& printer, const PlanningData& data, const IllustrationSetUp& setUp) {
  const int persons = data.personsInUse();
  if (setUp.laser) printer.printBlankLines(kLaserLeadLines);
  printMainIllustrationPage(printer, data, false);
  if (persons == 1) {
    printer.printBlankLines(2);
  } else {
    printer.printLine("General Data for Each Person:");
    printer.printLine();
  }
  for (int n = 1; n <= persons; ++n) {
    if (n == 3 || n == 6 || n == 9) {
      printer.printBlankLines(n == 3 ? 18 - persons : 9);
      sheetPause(setUp);
    }
    printer.printLine(kDashLine);
    printPersonDataBlock(printer, data.person(n), n);
  }
  printer.printBlankLines(kRecapFinalFill[static_cast<size_t>(persons)] + regularExtra(setUp.laser));
}

}  // namespace morva
