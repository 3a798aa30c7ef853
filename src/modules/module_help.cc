/*
 * Shows the help/training menu of the modules program and the five explanation screens behind it.
 * Control passes through return values: the menu turns one typed number into the next
 * ModulesScreen, and each explanation screen waits for an answer and then names the help menu
 * again through one shared ending. The menu clears the screen before it hands over to an
 * explanation, and the explanation screens count on that, since they write from the top without
 * clearing. Their text is fixed; what varies is the menu's title line, built from the control
 * data, and the answer kept in helpChoice.
 */
#include "modules/module_help.h"

#include <string>

namespace morva {
namespace {

// Every option screen ends here: the dash rule, one answer of any value, and
// the help menu again from its clearScreen.
ModulesScreen backToHelpMenu(ModulesProgram& program) {
  program.console.dashRule();
  // The answer is dropped, so a menu number typed here does not open that option.
  program.console.askNumber("Press Return for MODULE HELP/TRAINING MENU:.................  ");
  return ModulesScreen::HelpMenuAgain;
}

// writeText leaves the line open and writeLine ends it, so the heading must begin with the option
// number: "5: NORMAL PROBLEMS:" completes "OPTION #". The callers draw the rule below it, since
// its width differs.
void optionHeading(Console& c, const char* heading) {
  c.dashRule();
  c.writeText("MODULE HELP/TRAINING MENU OPTION #");
  c.writeLine(heading);
}

}  // namespace

ModulesScreen showHelpMenu(ModulesProgram& program, bool clearFirst) {
  Console& c = program.console;
  if (clearFirst) c.clearScreen();
  c.dashRule();
  c.writeLine(modulesTitleLine(program.control));
  c.dashRule();
  c.writeLine("  Due to Space Limitations in order to get the complete program on one");
  c.writeLine("  diskette, the screens of this Help/Training Option have been cut down to");
  c.writeLine("  a short explanation of each item.");
  c.writeLine();
  c.writeLine("  Every item can still be reviewed in full, in either of two ways:");
  c.writeLine("  - Enter the Analysis Module (Option #1 of the MODULES MENU) and change");
  c.writeLine("    the Mode to DEMONSTRATION at its General Utilities/Edit Menu; every");
  c.writeLine("    screen can then be tried with the Demonstration Data.");
  c.writeLine("  - After leaving the program, read Sections D and F-2 of the User's Guide,");
  c.writeLine("    on the screen or printed (29 pages).");
  c.dotRule();
  c.writeLine("MODULE HELP/TRAINING MENU:");
  c.writeLine("--------------------------");
  c.writeLine("       1. MODULE NARRATIVE EXPLANATION:  Purpose of Module");
  c.writeLine("       2. MODULE GENERAL MENU: Explain Selected Options");
  c.writeLine("       3. GENERAL UTILITIES/EDIT MENU: Explain Selected Item");
  c.writeLine("       4. QUESTIONNAIRE PRINT MENU: Explained");
  c.writeLine("       5. NORMAL PROBLEMS: What Usually Causes Inaccurate Results");
  c.dashRule();
  c.writeLine("Type Number of OPTION DESIRED and Press Return or");
  float answer = c.askNumber("                                  Just Press Return for MODULES MENU:.....  ");
  // Stored before any test, so 0, fractions and numbers out of range are kept as typed.
  program.helpChoice = answer;
  if (answer == 0.0f) return ModulesScreen::ModulesMenu;
  // Comes after the test for 0, so going to the modules menu clears nothing here, while each
  // screen chosen below starts at the top.
  c.clearScreen();
  // The tests compare exactly. 2.5 matches none of them and is not above 5, so it gets the
  // narrative, as does -1; 5.5 is above 5 and gets this menu again.
  if (answer == 2.0f) return ModulesScreen::HelpGeneralMenu;
  if (answer == 3.0f) return ModulesScreen::HelpUtilities;
  // HelpMenu rather than HelpMenuAgain, because the screen has just been cleared.
  if (answer > 5.0f) return ModulesScreen::HelpMenu;
  if (answer == 4.0f) return ModulesScreen::HelpQuestionnaire;
  if (answer == 5.0f) return ModulesScreen::HelpProblems;
  // 1, negative answers and fractions up to 5.
  return ModulesScreen::HelpNarrative;
}

// Shown for 1 and for the answers that match no other test, so code here must not take helpChoice
// to be 1.
ModulesScreen showHelpNarrative(ModulesProgram& program) {
  Console& c = program.console;
  optionHeading(c, "1: MODULE NARRATIVE EXPLANATION:");
  c.rule('-', 67);
  c.writeLine();
  c.writeLine("  This Module is for Planning the Funding of the College Education of your");
  c.writeLine("  Children, Grandchildren or other Persons. It shows the Funding Required");
  c.writeLine("  both as a Lump Sum to be Added Now and as a Monthly Amount, either of");
  c.writeLine("  which Covers any Shortage Left by the Current Funding Plans. Each Person");
  c.writeLine("  can Attend up to Three Colleges, one after the other, each for any Number");
  c.writeLine("  of Years and at its own Cost, Increased Yearly by its Cost Inflation Rate.");
  c.writeLine("  Up to 10 Persons can be Planned. Detailed Illustrations Show, Year by");
  c.writeLine("  Year, the Accumulations, the Disbursements for College and the Remaining");
  c.writeLine("  Balances of each Person's Education Fund.");
  c.writeLine();
  c.writeLine("  Different Cost Inflation Rates and Fund Rates of Return can be Used to");
  c.writeLine("  Compare Planning Strategies, and a Quick Edit Screen makes What-If");
  c.writeLine("  Changes Easy.");
  c.writeLine();
  return backToHelpMenu(program);
}

// Pictures the module's general menu under a heading of its own instead of optionHeading. The
// options listed are text only and cannot be chosen here.
ModulesScreen showHelpGeneralMenu(ModulesProgram& program) {
  Console& c = program.console;
  c.dashRule();
  c.writeText("MORVA - EDUCATION MODULE Help/Training");
  c.writeLine(" - Basic Analysis Module - GENERAL MENU");
  c.dashRule();
  c.dotRule();
  c.writeLine("                        #   #    Adjusted   Current   Lump Sum or  Monthly");
  c.writeLine("        Name       Age Col Yrs  Total Cost  Col Fund  To Fund Now  Deposit");
  c.writeLine("    -------------- --- --- ---  ----------  --------  -----------  -------");
  c.writeLine("    Mary             7  3   6    $ 58,557   $ 10,000   $  7,515    $ 83.41");
  c.writeLine("    John            12  1   4    $ 23,104   $  5,000   $  5,275    $ 94.51");
  c.writeLine("------------------------------  ----------  --------  -----------  -------");
  // The totals are typed in, not added up: 58,557 + 23,104 = 81,661, 10,000 + 5,000 = 15,000,
  // 7,515 + 5,275 = 12,790 and 83.41 + 94.51 = 177.92. A changed row needs its total changed too.
  c.writeLine("  Totals:......................  $ 81,661   $ 15,000   $ 12,790    $177.92");
  c.dashRule();
  c.writeLine("OPTIONS:          1.  SPECIFIC ANALYSIS MENU");
  c.writeLine("                  2.  General Utilities/Edit Menu");
  c.writeLine("                  3.  Exit to MAIN MENU (Not Saving New Data)");
  c.writeLine("                  4.  PRINT Options for Illustration");
  c.writeLine("                  5.  Exit to MAIN MENU (Save New Data)");
  c.dotRule();
  c.writeLine("                  To SET-UP MENU /Is Just Press Return in Module/");
  return backToHelpMenu(program);
}

ModulesScreen showHelpUtilities(ModulesProgram& program) {
  Console& c = program.console;
  optionHeading(c, "3: General UTILITIES/EDIT MENU:");
  c.dashRule();
  c.dotRule();
  c.writeLine();
  c.writeLine("       1. ECONOMIC ASSUMPTIONS: Cost Inflation");
  c.writeLine();
  c.writeLine("       2. ECONOMIC ASSUMPTIONS: Rate of Return");
  c.writeLine();
  c.writeLine("       3. Delete ALL EXISTING DATA for THIS MODULE");
  c.writeLine();
  // showHelpProblems sends the reader to this item as Option #4, so the two must keep the same
  // number.
  c.writeLine("       4. Change MODE From DEMONSTRATION to REGULAR");
  c.writeLine("       /or/ Change MODE From REGULAR to DEMONSTRATION");
  c.writeLine();
  c.writeLine("       NOTE: To Edit Specific Item for a Specific Person, Use Option #2");
  c.writeLine("             at the Specific Analysis Selection Menu for that Child.");
  c.writeLine();
  return backToHelpMenu(program);
}

// Prints nothing on paper and reads no printer set-up. Return and 1 both go back to the help menu,
// though the text pictured here gives them meanings of their own.
ModulesScreen showHelpQuestionnaire(ModulesProgram& program) {
  Console& c = program.console;
  optionHeading(c, "4: QUESTIONNAIRE PRINT MENU:");
  c.dashRule();
  c.writeLine("  The Questionnaire includes a 1 Page Instruction Sheet and");
  c.writeLine("  a 1 Page Blank Data Sheet for Up to 5 Persons.");
  c.writeLine("  If you already have the Instruction Sheet, you have the Option");
  c.writeLine("  to Just Print the Blank Data Sheet.");
  c.dotRule();
  c.writeLine("      ------------------------------------------------------");
  c.writeLine("          Printer Set-Up for: Regular (or Laser) Printer");
  // The main program's utilities menu offers the printer set-up as item 3; if it is renumbered
  // there, this line must change too.
  c.writeLine("          (Can Change at MAIN UTILITIES MENU Option #3)");
  c.writeLine();
  c.writeLine("          Will PRINT Instructions and/or Data Sheet.");
  c.writeLine("/If both are choosen, will have option to Stop between Pages or Continuous/");
  c.writeLine();
  c.writeLine("          (To CANCEL this Print, Type 1 & Press Return)");
  c.writeLine("      ------------------------------------------------------");
  c.writeLine("      - PRINTER READY? - PRESS RETURN TO PRINT");
  c.dotRule();
  c.writeLine("  Make sure your printer is ON and paper is ready or Type 1 to Cancel.");
  c.writeLine("  The MENU SCREEN Will Return after Printing.");
  return backToHelpMenu(program);
}

ModulesScreen showHelpProblems(ModulesProgram& program) {
  Console& c = program.console;
  optionHeading(c, "5: NORMAL PROBLEMS:");
  // 53 hyphens match the heading above: 34 characters up to the # and 19 in "5: NORMAL PROBLEMS:".
  c.rule('-', 53);
  c.writeLine();
  c.writeLine("     Rates Typed as Decimals (.28) instead of Whole Percentages (28).");
  c.writeLine();
  c.writeLine("     Amounts Typed with \"$\" Signs or Commas (Type 10000, not $10,000).");
  c.writeLine();
  c.writeLine("     Trying to Enter Data in Demonstration Mode (Change the Mode with");
  c.writeLine("     Option #4 of the Module's General Utilities/Edit Menu).");
  c.writeLine();
  c.writeLine("     Starting the Program from other than TOLVER.");
  c.writeLine();
  c.writeLine("     Stopping the Program other than with Option #5 of the MAIN MENU.");
  c.writeLine();
  c.writeLine("     Printing with the Printer not Switched On.");
  c.writeLine();
  return backToHelpMenu(program);
}

}  // namespace morva
