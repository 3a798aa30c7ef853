// The DETAILED DATA SCREEN with the per-person OPTIONS under it, and the
// yearly detail screens that page through a freshly computed YearTable.
#include <string>
#include <string_view>

#include "console/format.h"
#include "educ/analysis_module.h"
#include "educ/person_blocks.h"

namespace morva {

namespace {

// The words are verbatim, misspellings included.
constexpr DataBlockWords kDataScreenWords = {
    .title = "DETAILED DATA SCREEN for #",
    .dotRuleLength = 79,
    .lumpSumYear = " Future Planned Lump-Sum Deposit in Year:..",
    .lumpSumOf = " of:...... ",
    .monthlyYear = " Planned Monthly Additions Starting in Year:..",
    .monthlyOf = " of:............... ",
    .totals = "         Totals:.........................",
};
// The words are verbatim, misspellings included.
constexpr std::string_view kPersonOptions[] = {
    "OPTIONS:          1.  Enter/Reenter All Information",
    "                  2.  Edit Existing Information",
    "                  3.  View Yearly Detailed Analysis for this Person",
    "                  4.  PRINT ILLUSTRATION for this Person",
};
constexpr std::string_view kDataScreenPrompt =
    "Choose Option Desired or Just Press Return for GENERAL MENU Screen:..  ";
// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view title = "Yearly Detailed Data for #";
  std::string_view growthRate = "After Tax Growth/Yield Rate:.. ";
  std::string_view nextScreen = "Press Return to View Next Screen:..... ";
  std::string_view backToData = "Press Return for DETAILED DATA SCREEN:..... ";
  std::string_view lastOrBack = "Type 1 & Press Rtn for Last Screen/ Just Press Rtn for DETAILED DATA SCREEN:. ";
} kYearlyWords;

constexpr int kScreenRuleLength = 79;

// Rows after which a screen of the yearly table is closed: row 12 on the
// first screen, row 24 on a continuation screen.
constexpr int kFirstScreenLastRow = 12;
constexpr int kContinuationLastRow = 24;

void writeDetailedData(Console& c, int n, const PersonPlan& person) {
  c.clearScreen();
  c.rule('-', kScreenRuleLength);
  writePersonFigures(c, kDataScreenWords, n, person);
  c.writeLine();
  writeCollegeTable(c, kDataScreenWords, person);
}

void writePersonOptions(Console& c) {
  c.rule('-', kScreenRuleLength);
  for (std::string_view line : kPersonOptions) c.writeLine(line);
  c.rule('-', kScreenRuleLength);
}

// The head at the top of every screen of the yearly table.
void writeYearlyHead(Console& c, int n, const PersonPlan& person) {
  c.clearScreen();
  c.rule('-', kScreenRuleLength);
  writePersonTitleLine(c, kYearlyWords.title, n, person);
  c.rule('.', kScreenRuleLength);
  c.writeText(kYearlyWords.growthRate);
  c.writeLine(formatMask("##.##%", person.growthRate));
  c.writeLine();
  writeYearHeadings(c);
}

}  // namespace

ModuleScreen showDetailedData(AnalysisModule& module) {
  Console& c = module.console;
  const int n = module.currentPerson;
  if (n < 1 || n > kMaxPersons) {
    module.selectedPerson = 0;
    return ModuleScreen::GeneralMenu;
  }
  writeDetailedData(c, n, module.data.person(n));
  writePersonOptions(c);
  const float answer = c.askNumber(kDataScreenPrompt);

  if (answer == 0) {
    module.selectedPerson = 0;
    return ModuleScreen::GeneralMenu;
  }
  if (answer == 1) {
    module.input = InputState{};  // one person, from its first screen
    return ModuleScreen::PersonInput;
  }
  if (answer == 2) return ModuleScreen::ItemsEdit;
  if (answer == 3) return ModuleScreen::YearlyDetail;
  if (answer == 4) {
    module.print.showQuestionnaireInstructions = false;
    return ModuleScreen::PrintMenus;  // the selected person only
  }
  // Above 4, and the answers no option names (negative or not whole): the
  // screen again.
  return ModuleScreen::DetailedData;
}

ModuleScreen showYearlyDetail(AnalysisModule& module) {
  Console& c = module.console;
  const int n = module.currentPerson;
  if (n < 1 || n > kMaxPersons) return ModuleScreen::DetailedData;
  c.clearScreen();
  if (!computeForScreens(module, n, true)) return ModuleScreen::DetailedData;

  const PersonPlan& person = module.data.person(n);
  const YearTable& table = module.table;
  const int rowCount = table.rowsInUse();

  // Each pass writes one screen. A continuation screen repeats the row the
  // previous screen ended with; the table is not computed again in between.
  int screens = 1;
  int nextRow = 0;
  int repeatedRow = -1;
  for (;;) {
    writeYearlyHead(c, n, person);
    if (screens == 1) {
      writeBeginLine(c, table.begin);
    } else {
      writeYearRow(c, repeatedRow, table.rows[repeatedRow]);
    }
    const int lastRowOfScreen = screens == 1 ? kFirstScreenLastRow : kContinuationLastRow;
    bool screenFull = false;
    for (; nextRow < rowCount; ++nextRow) {
      writeYearRow(c, nextRow, table.rows[nextRow]);
      if (nextRow == lastRowOfScreen) {
        screenFull = true;
        repeatedRow = nextRow++;
        break;
      }
    }
    if (!screenFull) break;
    c.dashRule();
    c.askNumber(kYearlyWords.nextScreen);
    ++screens;
  }

  writeTableEnd(c, table.smallBalanceNote, rowCount > 0 ? table.rows[rowCount - 1].endBalance : table.begin,
                person.adjustedTotalCost);
  c.dashRule();

  if (screens == 1) {
    c.askNumber(kYearlyWords.backToData);
    return ModuleScreen::DetailedData;
  }
  const float answer = c.askNumber(kYearlyWords.lastOrBack);
  // 1 starts the yearly screens afresh: computed again, first screen.
  if (answer == 1) return ModuleScreen::YearlyDetail;
  return ModuleScreen::DetailedData;
}

}  // namespace morva
