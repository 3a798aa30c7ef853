#include "educ/illustrations.h"

#include <array>
#include <string>
#include <string_view>

#include "console/format.h"
#include "educ/person_blocks.h"
#include "plan/compute.h"

namespace morva {
namespace {

constexpr size_t kLineWidth = 80;
constexpr int kDashLineLength = 77;
constexpr int kDotLineLength = 77;

// The words are verbatim, misspellings included.
constexpr DataBlockWords kPaperDataBlockWords = {
    .title = "Current Data for #",
    .dotRuleLength = kDotLineLength,
    .lumpSumYear = " Future Planned Lump-Sum Deposit in Year:.",
    .lumpSumOf = " of:....... ",
    .monthlyYear = " Planned Monthly Additions Starting in Year:.",
    .monthlyOf = " of:................ ",
    .totals = " Requirement Totals:.....................",
};
// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view subTitle[2] = {
      "              EDUCATION FUNDING BASIC ANALYSIS & SUB-ILLUSTRATIONS",
      "              ----------------------------------------------------",
  };
  std::string_view mainTitle[2] = {
      "                        EDUCATION FUNDING BASIC ANALYSIS",
      "                        --------------------------------",
  };
  std::string_view headings[3] = {
      "                        #   #    Adjusted   Current   Lump Sum or  Monthly",
      "Nr.     Name       Age Col Yrs  Total Cost  Col Fund  To Fund Now  Deposit",
      "--- -------------- --- --- ---  ----------  --------  -----------  -------",
  };
  std::string_view personLeadAfterNumber = "  ";
  // The recap after the main illustration alone.
  std::string_view recapHead = "General Data for Each Person:";
} kMainPageWords;
// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view title[2] = {
      "                       DETAILED EDUCATION FUNDING ANALYSIS",
      "                       -----------------------------------",
  };
  std::string_view refused = " **** Plan Can Not Be Computed: ";
} kDetailedPageWords;
constexpr int kClosingRuleLength = 76;

// The lines a page is short of a sheet, with the 4 of the regular set-up.
int regularExtra(bool laser) { return laser ? 0 : 4; }

// Blank lines after the last recap block, by personCount 0 to 10. With no
// person the recap page is filled like any other to 62 lines.
constexpr std::array<int, kMaxPersons + 1> kRecapFinalFill = {48, 30, 12, 5, 24, 5, 43, 24, 5, 43, 24};

// A detailed page without its table: head, data block and headings (22),
// the line telling why, the closing rule and the 76-hyphen rule.
constexpr int kRefusedPageLines = 25;

void sheetPause(const IllustrationSetUp& setUp) {
  if (setUp.nextSheet) setUp.nextSheet();
}

}  // namespace

void printMainIllustrationPage(Printer& printer, const PlanningData& data, bool withSubIllustrations) {
  printer.rule('-', kDashLineLength);
  for (std::string_view line : withSubIllustrations ? kMainPageWords.subTitle : kMainPageWords.mainTitle)
    printer.printLine(line);
  printer.rule('-', kDashLineLength);
  for (std::string_view line : kMainPageWords.headings) printer.printLine(line);
  printer.printLine();
  const ListedPersons listed = listPersons(data);
  const int persons = data.personsInUse();
  for (int n = 1; n <= persons; ++n) {
    const std::string lead =
        formatMask("##", static_cast<float>(n)) + std::string(kMainPageWords.personLeadAfterNumber);
    writePersonLine(printer, lead, data.person(n), listed.results[n - 1]);
  }
  printer.printLine();
  writeTotalsLines(printer, listed.totals);
  printer.rule('-', kDashLineLength);
}

void printPersonDataBlock(Printer& printer, const PersonPlan& person, int n) {
  writePersonFigures(printer, kPaperDataBlockWords, n, person);
  writeCollegeTable(printer, kPaperDataBlockWords, person);
  printer.rule('-', kDashLineLength);
  printer.printBlankLines(kMaxColleges - person.collegesInUse());
}

void printDetailedPage(Printer& printer, PersonPlan& person, int n, YearTable& table, bool laser) {
  // Computed before the first line, so that the data block and the table
  // come from the same computation.
  const ComputeResult result = computePerson(person, table);

  printer.rule('-', kDashLineLength);
  for (std::string_view line : kDetailedPageWords.title) printer.printLine(line);
  printPersonDataBlock(printer, person, n);
  printer.rule('.', kDotLineLength);
  writeYearHeadings(printer);

  if (result != ComputeResult::Computed) {
    // One line, whatever the reason's length, so the page keeps its count.
    std::string line = std::string(kDetailedPageWords.refused) + refusalText(result);
    if (line.size() > kLineWidth) line.resize(kLineWidth);
    printer.printLine(line);
    writeYearRule(printer);
    printer.rule('-', kClosingRuleLength);
    printer.printBlankLines(kSheetLines - kLaserLeadLines - kRefusedPageLines + regularExtra(laser));
    return;
  }

  writeBeginLine(printer, person.currentFund);
  const int rows = table.rowsInUse();
  for (int t = 0; t < rows; ++t) writeYearRow(printer, t, table.rows[t]);
  writeTableEnd(printer, table.smallBalanceNote, table.fundBalance, person.adjustedTotalCost);
  printer.rule('-', kClosingRuleLength);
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
    printer.printLine(kMainPageWords.recapHead);
    printer.printLine();
  }
  for (int n = 1; n <= persons; ++n) {
    if (n == 3 || n == 6 || n == 9) {
      printer.printBlankLines(n == 3 ? 18 - persons : 9);
      sheetPause(setUp);
    }
    printer.rule('-', kDashLineLength);
    printPersonDataBlock(printer, data.person(n), n);
  }
  printer.printBlankLines(kRecapFinalFill[static_cast<size_t>(persons)] + regularExtra(setUp.laser));
}

}  // namespace morva
