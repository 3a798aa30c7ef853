/*
 * Runs the blank questionnaire print as a chain of screen functions, each returning the screen to
 * show next, and holds the fixed text of the two sheets. The options screen may come up several
 * times before it passes on to the items screen, which leads either to the printout or back to the
 * menu. They share two answers kept in the ModulesProgram: the options screen sets
 * questionnaireChoice and continuousAnswer, the items and print screens read them, and the
 * printout sets both to 0. The sheet functions send just their own lines; the blank lines, page
 * end and pause between sheets belong to showQuestionnairePrint.
 */
#include "modules/questionnaire.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/format.h"

namespace morva {
namespace {

// Shown a second time when the printout stops between sheets, since the pause has a screen of its
// own.
constexpr std::string_view kPrintingMessage = "--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------";

// Blank lines that end each sheet: the instruction sheet fills its 66 lines
// with either set-up; the laser set-up ends the data sheet 7 lines sooner.
constexpr int kInstructionSheetEnd = 9;
// The data sheet has 54 lines of its own, so 54 + 5 = 59 with the laser set-up.
constexpr int kDataSheetEnd = 5;
// Added on top of kDataSheetEnd for a regular printer: 54 + 5 + 7 = 66 lines, a full sheet.
constexpr int kDataSheetRegularExtra = 7;

// One letter item: the label and the first explanation line; the label
// underlined with hyphens, the explanation going on after the hyphens; the
// rest of the explanation under it.
void letterItem(Printer& p, std::string_view label, std::initializer_list<std::string_view> text) {
  // One space wider than the label, so later lines start under the explanation: "A. Age Now:" has
  // 11 characters and gives 12 spaces.
  const std::string indent(label.size() + 1, ' ');
  auto line = text.begin();
  std::string first(label);
  // The iterator moves on only when a line is used, so a short list is no error: with no text the
  // item is the bare label over its hyphens.
  if (line != text.end()) first += " " + std::string(*line++);
  p.printLine(first);
  std::string second(label.size(), '-');
  if (line != text.end()) second += " " + std::string(*line++);
  p.printLine(second);
  // An item takes as many lines as it has explanation lines, but at least two.
  for (; line != text.end(); ++line) p.printLine(indent + std::string(*line));
}

}  // namespace

// Prints 57 lines, which kInstructionSheetEnd fills up to 66. A line added or removed here needs
// the opposite change in that constant, or the data sheet no longer starts at the top of its page.
void printInstructionSheet(Printer& p) {
  p.printLine("             MORVA - EDUCATION ANALYSIS QUESTIONNAIRE INSTRUCTIONS");
  p.printLine(std::string(13, ' ') + std::string(53, '-'));
  p.printLine();
  p.printLine("  Enter on the Data Sheet the Children or Grandchildren (or other Persons)");
  p.printLine("  for whom Funds are being or will be Provided for College Education.");
  p.printLine(std::string(79, '-'));
  p.printLine("* The following are explanations of Letter Items on the Data Sheet.");
  p.printLine(std::string(67, '-'));
  letterItem(p, "A. Age Now:",
             {"The Current Age of the Person. If the Child is Not Yet Born, Enter",
              "a Negative Age: -2 if the Child is Expected Two Years from Now.",
              "Fractions of a Year are Allowed: .5 for Six Months, 7.5 for Seven",
              "and a Half Years. The Screens Show the Age Rounded to the Next",
              "Whole Year, but the Exact Age Entered is Used in the Computation", "of the Funding Needed."});
  p.printLine(std::string(79, '.'));
  p.printLine("  Each Person can Attend One to Three Colleges, One after the Other. Example:");
  p.printLine("  a Community College at $1,000 a Year for 2 Years, then a Regular College at");
  p.printLine("  $4,000 a Year for 2 Years, then a Graduate School at $10,000 a Year for 2");
  p.printLine("  Years. Items B, C, D and E Below Apply to Each College and are Entered on");
  p.printLine("  the College Lines #1, #2 and #3 of the Person.");
  p.printLine();
  letterItem(
      p, "B. Start Age:",
      {"The Age of the Person when the College Starts (if Already in",
       "College, the Current Age). For the 2nd and 3rd College, the Age",
       "at which the Previous College Ends is the Default, so it Needs", "to be Entered Only if it is Different."});
  p.printLine();
  letterItem(p, "C. Cost/Year:",
             {"The Cost per Year in Today's Dollars, Net of any Grants and",
              "Scholarships Expected. The Average Cost of a Private College is",
              "about $10,000 per Year and of a Public College about $ 4,000",
              "per Year (Tuition, Room, Board, Books and Fees)."});
  p.printLine();
  letterItem(p, "D. For # Years:", {"The Number of Years the Person will Attend the College", "(for Each College)."});
  p.printLine();
  letterItem(p, "E. Inf Rate:",
             {"The Yearly Rate by which the Cost of Each College is Expected",
              "to Increase (Cost Inflation), in Percent: Type 6 for 6%."});
  p.printLine(std::string(79, '.'));
  letterItem(p, "F. Lump-Sum To Add:",
             {"A Planned Lump-Sum Amount to be Added to the Education", "Fund in the Year of Item G."});
  p.printLine();
  // A single explanation line leaves the second printed line as hyphens alone; the item still
  // takes two lines and H follows directly.
  letterItem(p, "G. In Year:", {"In How Many Years from Now the Lump-Sum is Added (0 for Now)."});
  letterItem(p, "H. Mthly To Add:", {"The Amount Planned to be Added to the Education Fund", "Each Month."});
  letterItem(p, "I. Start Year:", {"In How Many Years from Now the Monthly Additions Start", "(0 for Now)."});
  p.printLine();
  letterItem(p, "J. Bal Ed Fund:",
             {"The Funds Already Earmarked for the Child's Education", "(the Balance of the Education Fund Now)."});
  p.printLine();
  letterItem(
      p, "K. Invst Rate:",
      {"The After-Tax Growth/Yield Rate Expected on the Education", "Fund, in Percent per Year: Type 8 for 8%."});
  p.printLine("NOTE: The Growth/Yield Rate and the Cost Increase Rates can be Different for");
  p.printLine("      Each Child, or can be Set as One Rate for All Persons at the Initial");
  p.printLine("      Set-Up Menu or with Options #1 and #2 of the General Utilities/Edit Menu");
  p.printLine("      of the Analysis Module.");
  p.printLine(std::string(79, '-'));
}

// Prints 54 lines: 7 of heading, 9 for each of the 5 persons (rule, blank, name line and three
// college lines with a blank before each) and 2 at the end.
void printDataSheet(Printer& p) {
  p.printLine("                     MORVA - EDUCATION ANALYSIS DATA SHEET");
  p.printLine("                     -------------------------------------");
  p.printLine();
  p.printLine("*        B      C      D      E        F       G      H       I      J     K");
  p.printLine("------ -----  -----  -----  ------  --------  ----  ------  ----- ------ -----");
  p.printLine("School Start  Cost/  For #   Inf    Lump-Sum   In   Mthly   Start Bal Ed Invst");
  p.printLine("Number  Age   Year   Years   Rate    To Add   Year  To Add  Year   Fund   Rate");
  for (int person = 1; person <= 5; ++person) {
    p.printLine(std::string(79, '-'));
    p.printLine();
    // printText leaves the line open, so the person's number and the text that follows form one
    // line, "1. Name:" for the first person.
    p.printText(formatMask("#", static_cast<float>(person)));
    p.printLine(". Name:_______________ A:Age:____  $_______  ____ $______  _____ $_____ _____%");
    for (int college = 1; college <= 3; ++college) {
      const std::string n = std::to_string(college);
      p.printLine();
      p.printLine("  #" + n + ":  _____ $_____  _____  _____%   Name of College #" + n + ": _______________");
    }
  }
  p.printLine(std::string(79, '-'));
  p.printLine("* See Instructions for Detailed Description");
}

// Leaves the choices as they are. The options screen goes by questionnaireChoice, so a 2 still
// held there would bring up the continuous question at once.
ModulesScreen showQuestionnaireStart(ModulesProgram& program) {
  program.console.clearScreen();
  return ModulesScreen::QuestionnaireOptions;
}

// Serves as two screens in turn. The first pass asks which sheets to print; when
// questionnaireChoice has become 2, the next pass asks about stopping between pages instead.
ModulesScreen showQuestionnaireOptions(ModulesProgram& program) {
  Console& c = program.console;
  c.dashRule();
  c.writeLine("QUESTIONNAIRE PRINT OPTIONS:");
  c.writeLine("----------------------------");
  c.writeLine();
  if (program.questionnaireChoice == 2.0f) {
    c.writeLine("  Since the Instruction and Data Sheet are Two Pages, you have the");
    c.writeLine("  Option to Print Continuous or to Stop Between Pages.");
    c.writeLine();
    c.dashRule();
    c.writeLine("Type 1 & Press Return to Print Continuous or");
    program.continuousAnswer =
        c.askNumber("                    Just Press Return to Print Stopping Between Pages:....  ");
    c.clearScreen();
    // Whatever was typed is kept as it stands and the items screen follows; this question is not
    // asked again.
    return ModulesScreen::QuestionnaireItems;
  }
  c.writeLine("  The Questionnaire includes a 1 Page Instruction Sheet and");
  c.writeLine("  a 1 Page Blank Data Sheet for Up to 5 Persons.");
  c.writeLine();
  c.writeLine("  If you already have the Instruction Sheet, you can Type 1 to");
  c.writeLine("  Just Print the Blank Data Sheet.");
  c.writeLine();
  c.writeLine("  (To Cancel this PRINT, Just Press Return until the PRINTER READY Question -");
  c.writeLine("   They Type 1 and Press Return.)");
  c.dashRule();
  c.writeLine("Type 1 & Press Return to Just Print Blank Data Sheet or");
  program.questionnaireChoice =
      c.askNumber("                                     Just Press Return to Print Both:.....  ");
  c.clearScreen();
  // With the data sheet alone there is no page to stop after, so the continuous question is passed
  // over.
  if (program.questionnaireChoice == 1.0f) return ModulesScreen::QuestionnaireItems;
  // Return reads as 0 and becomes 2, which makes the next pass ask the continuous question. A
  // typed 3 stays 3, so the first question simply comes up again.
  if (program.questionnaireChoice == 0.0f) program.questionnaireChoice = 2;
  // Any other answer shows the screen again with the choice as it now stands
  // (so a typed 2 asks the continuous question, as Return does).
  return ModulesScreen::QuestionnaireOptions;
}

ModulesScreen showQuestionnaireItems(ModulesProgram& program) {
  Console& c = program.console;
  c.dashRule();
  c.writeLine("QUESTIONNAIRE PRINT ITEMS:");
  c.writeLine("--------------------------");
  c.writeLine();
  c.writeText("            Printer Set-Up for: ");
  c.writeLine(program.control.laserPrinter() ? "LASER PRINTER" : "REGULAR PRINTER");
  c.writeLine("            (Can Change at MAIN UTILITIES MENU Option #3)");
  c.writeLine();
  if (program.questionnaireChoice == 1.0f) {
    c.writeLine("            Will PRINT Just the Data Sheet");
    c.writeLine();
    c.writeLine("            Data Sheet is One Page");
  } else {
    c.writeLine("            Will PRINT Instructions and Data Sheet");
    c.writeLine();
    c.writeText("            Questionnaire is Two Pages");
    c.writeLine(program.continuousAnswer == 1.0f ? " and Printing will be Continuous."
                                                 : " and Printing Will Stop Between Pages.");
  }
  c.writeLine();
  c.writeLine("            (To CANCEL this PRINT - Type 1 & Press Return)");
  c.writeLine();
  c.dashRule();
  float ready = c.askNumber(" - PRINTER READY? (If Not, Type 1) - Press Return to PRINT QUESTIONNAIRE - ");
  // Cancelling comes before the printer is opened, so nothing has been sent to it. The two choices
  // are not reset on this path.
  if (ready == 1.0f) return ModulesScreen::ModulesMenu;
  return ModulesScreen::QuestionnairePrint;
}

ModulesScreen showQuestionnairePrint(ModulesProgram& program) {
  Console& c = program.console;
  c.transition(kPrintingMessage);
  std::unique_ptr<PrintSink> sink = program.openPrinter();
  // The plain pointer must be taken before the move, which leaves sink empty. The Printer owns the
  // object from then on, so use the pointer only while the Printer lives.
  PrintSink* sheets = sink.get();  // each sheet goes to the printer whole at its end
  Printer printer(std::move(sink));
  // Same test as on the items screen: everything but 1 means both sheets.
  const bool bothSheets = program.questionnaireChoice != 1.0f;
  if (bothSheets) {
    printInstructionSheet(printer);
    printer.printBlankLines(kInstructionSheetEnd);
    // Ends the first page before the pause, so that the instruction sheet has gone to the printer
    // when the user is asked to get the next sheet ready.
    if (sheets) sheets->endPage();
    // The pause comes only for an answer of exactly 0, which is what Return gives.
    if (program.continuousAnswer == 0.0f) {
      c.clearScreen();
      c.blankLines(3);
      // Waits for Return; whatever is typed before it is ignored.
      c.askText("* Make Sure Printer is Ready for Next Sheet, Then Press Return:... ");
      c.transition(kPrintingMessage);
    }
  }
  printDataSheet(printer);
  printer.printBlankLines(kDataSheetEnd);
  // The set-up changes just the end of the data sheet; the instruction sheet is filled to 66 lines
  // for both kinds of printer.
  if (!program.control.laserPrinter()) printer.printBlankLines(kDataSheetRegularExtra);
  printer.finish();
  // Clears the choices after the printout is finished, so the next questionnaire starts with the
  // first question and not with the continuous one.
  program.questionnaireChoice = 0;
  program.continuousAnswer = 0;
  return ModulesScreen::ModulesMenu;
}

}  // namespace morva
