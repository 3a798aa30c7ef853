// The DETAILED DATA SCREEN with the per-person OPTIONS under it, and the
// yearly detail screens that page through a freshly computed YearTable.
#include <cmath>
#include <string>

#include "console/format.h"
#include "educ/analysis_module.h"

namespace morva {

namespace {

const std::string kDashRule79(79, '-');
const std::string kDotRule79(79, '.');
const char* const kCollegeHeadRule = "-- -------------- ----- ---------- ------  ----------  -----------   --------";
const char* const kYearHeadRule = "-----  ----------     ----------     ----------    -------------   ----------";

// Rows after which a screen of the yearly table is closed: row 12 on the
// first screen, row 24 on a continuation screen.
constexpr int kFirstScreenLastRow = 12;
constexpr int kContinuationLastRow = 24;

// collegeCount as a loop bound: the nearest whole number within 0 to 3.
int collegesInUse(const PersonPlan& person) {
  if (!(person.collegeCount > 0)) return 0;
  if (person.collegeCount >= kMaxColleges) return kMaxColleges;
  return static_cast<int>(std::nearbyint(person.collegeCount));
}

void writeDetailedData(Console& c, int n, const PersonPlan& person) {
  c.clearScreen();
  c.writeLine(kDashRule79);
  c.writeText("DETAILED DATA SCREEN for #");
  c.writeText(formatFree(static_cast<float>(n)));
  c.writeText(":.. ");
  c.writeText(person.name);
  c.writeText(" Current Age:.. ");
  c.writeText(formatFree(person.currentAge));
  c.endLine();
  c.writeLine(kDotRule79);
  c.writeText(" After Tax Growth/Yield Rate:..... ");
  c.writeLine(formatMask("##.##%", person.growthRate));
  c.writeText(" Current Education Fund Balance:.......................");
  c.writeLine(formatMask(" $###,###", person.currentFund));
  c.writeText(" Future Planned Lump-Sum Deposit in Year:..");
  c.writeText(formatMask("##", person.lumpSumYear));
  c.writeText(" of:...... ");
  c.writeLine(formatMask("$###,###", person.lumpSumAmount));
  c.writeText(" Planned Monthly Additions Starting in Year:..");
  c.writeText(formatMask("##", person.monthlyStartYear));
  c.writeText(" of:............... ");
  c.writeText(formatMask(" $####.##", person.monthlyAmount));
  // No line end: the rule has no room left on this line and starts the next.
  c.writeLine(kDotRule79);
  c.writeLine();
  c.writeLine("                  Start  Current    Inf     Adjusted   Lump Sum or   Monthly");
  c.writeLine("Nr  College Name   Age   Cost/Yrs   Rate   Total Cost  To Fund Now   Deposit");
  c.writeLine(kCollegeHeadRule);
  for (int k = 1; k <= collegesInUse(person); ++k) {
    const CollegePlan& college = person.college(k);
    c.writeText(std::to_string(k) + ". ");
    c.writeText(college.name);
    c.tabTo(21);
    c.writeText(formatMask("##", college.startAge));
    c.writeText(formatMask("  $###,###", college.yearlyCost));
    c.writeText(formatMask("/#", college.years));
    c.writeText(formatMask(" ##.##%", college.inflationRate));
    c.writeText(formatMask("  $###,###", college.adjustedCost));
    c.endLine();
  }
  c.writeLine(kCollegeHeadRule);
  c.writeText("         Totals:.........................");
  c.writeText(formatMask("  $###,###", person.adjustedTotalCost));
  c.writeText(formatMask("     $###,###", person.lumpSumNeeded));
  c.writeText(formatMask("     $####.##", person.monthlyDepositNeeded));
  c.endLine();
}

void writePersonOptions(Console& c) {
  c.writeLine(kDashRule79);
  c.writeLine("OPTIONS:          1.  Enter/Reenter All Information");
  c.writeLine("                  2.  Edit Existing Information");
  c.writeLine("                  3.  View Yearly Detailed Analysis for this Person");
  c.writeLine("                  4.  PRINT ILLUSTRATION for this Person");
  c.writeLine(kDashRule79);
}

// The head at the top of every screen of the yearly table.
void writeYearlyHead(Console& c, int n, const PersonPlan& person) {
  c.clearScreen();
  c.writeLine(kDashRule79);
  c.writeText("Yearly Detailed Data for #");
  c.writeText(formatFree(static_cast<float>(n)));
  c.writeText(":.. ");
  c.writeText(person.name);
  c.writeText(" Current Age:.. ");
  c.writeText(formatFree(person.currentAge));
  c.endLine();
  c.writeLine(kDotRule79);
  c.writeText("After Tax Growth/Yield Rate:.. ");
  c.writeLine(formatMask("##.##%", person.growthRate));
  c.writeLine();
  c.writeLine("Year   Additions       Earnings       Balance      Disbursements    Balance");
  c.writeLine(kYearHeadRule);
}

void writeYearRow(Console& c, int t, const YearRow& row) {
  if (t == 0) {
    c.writeText(" 0     ");
    c.writeText(formatMask("$#,###,###", row.additions));
  } else {
    c.writeText(formatMask("##", static_cast<float>(t)));
    c.writeText(formatMask("     $#,###,###", row.additions));
  }
  c.writeText(formatMask("     $#,###,###", row.earnings));
  c.writeText(formatMask("     $#,###,###", row.balance));
  c.writeText(formatMask("     $#,###,###", row.disbursement));
  c.writeText(formatMask("     $#,###,###", row.endBalance));
  c.endLine();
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
  const float answer = c.askNumber("Choose Option Desired or Just Press Return for GENERAL MENU Screen:..  ");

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
      c.writeText("Begin:                       ");
      c.writeText(formatMask("        $#,###,###", table.begin));
      c.writeText(std::string(16, ' '));
      c.writeText(formatMask("    $#,###,###", table.begin));
      c.endLine();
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
    c.askNumber("Press Return to View Next Screen:..... ");
    ++screens;
  }

  c.writeLine(kYearHeadRule);
  c.writeText(table.smallBalanceNote ? "End: (Small balance due to rounding) " : "End:                                 ");
  c.writeText(formatMask("$#,###,###", rowCount > 0 ? table.rows[rowCount - 1].endBalance : table.begin));
  c.writeText("     ");
  c.writeText(formatMask("$#,###,###", person.adjustedTotalCost));
  c.endLine();
  c.dashRule();

  if (screens == 1) {
    c.askNumber("Press Return for DETAILED DATA SCREEN:..... ");
    return ModuleScreen::DetailedData;
  }
  const float answer = c.askNumber("Type 1 & Press Rtn for Last Screen/ Just Press Rtn for DETAILED DATA SCREEN:. ");
  // 1 starts the yearly screens afresh: computed again, first screen.
  if (answer == 1) return ModuleScreen::YearlyDetail;
  return ModuleScreen::DetailedData;
}

}  // namespace morva
