// Main menu option 4: three screens of customer-service and ordering
// information, the order question, and the printed order form. The maker's
// particulars, programs and prices live here, shared by the screens and the
// form.
#include <string>
#include <string_view>

#include "console/format.h"
#include "console/printer.h"
#include "main/main_session.h"
#include "main/presentation.h"

namespace morva {
namespace {

// One row of the maker's catalogue. The list on the third screen shows the name and description,
// the order form the name, version and price.
struct MakerProgram {
  std::string_view name;
  std::string_view version;
  std::string_view description;
  float price;
  // Puts "(THIS PROGRAM)" on the form where the other rows have a box for ordering an evaluation
  // disk.
  bool thisProgram;
};

// The row order is the numbering: the list and the form both count from 1 as they walk this table,
// so item 2 is the Financial Profile on both. Adding or removing a row also means changing the
// words "ten programs" on the second screen and the blank lines in showOrderForm, because each row
// is one line of a sheet that must come to 66. On the screen each row takes two lines.
constexpr MakerProgram kPrograms[] = {
    {"Education Financial Planner", "3.0", "College funding for up to ten persons", 49, true},
    {"Financial Profile", "2.1", "Total preliminary financial analysis", 59, false},
    {"Retirement Planner", "2.0", "Income needs at retirement and how to save", 49, false},
    {"Capital Needs Analyzer", "1.5", "The capital a family needs if an income stops", 39, false},
    {"Income Protection Planner", "1.5", "Life and disability insurance needs", 39, false},
    {"Budget and Cash Flow", "2.0", "Monthly and yearly income and expenses", 29, false},
    {"Net Worth Statement", "1.2", "Balance sheet of what you own and owe", 29, false},
    {"Tax and Inflation Estimator", "1.0", "What taxes and inflation do to your plans", 39, false},
    {"Estate Planning Outline", "1.1", "The costs of an estate and how to meet them", 49, false},
    {"Professional Planner", "4.0", "The complete planning program for professionals", 295, false},
};

// The second screen and the form both quote this value. The mask "$#.##" used for it has one digit
// place before the point, so a price of 10 or more needs wider masks there.
constexpr float kEvaluationDiskPrice = 5;
constexpr float kDemonstrationKitPrice = 25;

constexpr std::string_view kPagePrompt = "Press Return to Continue:... ";
constexpr std::string_view kPresentationPagePrompt = ">>>>> Press Return to Continue:... ";

// The page prompt offers no "z"; its answer is not used.
void pagePrompt(MainSession& session) {
  session.console.askNumber(session.control.presentationRuns() ? kPresentationPagePrompt : kPagePrompt);
}

// The blank before a single digit makes " 9. " and "10. " both four characters wide, so the names
// after them line up.
std::string numbered(int n) { return (n < 10 ? " " : "") + std::to_string(n) + ". "; }

// Cuts as well as pads: resize drops whatever lies past the width, so a text too long for its
// column loses its end instead of pushing the next column to the right. The width counts bytes,
// which match columns only for plain ASCII text.
std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// One line of the form between its bars: 79 characters.
std::string boxed(std::string_view text) { return "|" + padded(std::string(text), 77) + "|"; }

// The 77 here must stay the same as in boxed, or the right-hand bars no longer stand under each
// other.
std::string boxRule(char c) { return "|" + std::string(77, c) + "|"; }

// An amount to fill in: the label's dots lead to the blank amount, which
// stands in the same column on every line.
std::string amountLine(std::string_view left, std::string_view label, bool deducted = false) {
  // For "Sub-Total" the left part takes 36 characters and the label with its blank 10, so 18 dots
  // fill the line to 64; the ten characters of the amount then end it at 74, inside the box's 77.
  // A label longer than 27 characters would be cut by the resize, and the minus sign takes the
  // place of a blank so that the dollar signs stay in one column.
  std::string line = padded(std::string(left), 36) + std::string(label) + " ";
  line.resize(64, '.');
  line += deducted ? " -$_______" : "  $_______";
  return line;
}

void writeFirstScreen(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  console.rule('-', 78);
  console.writeLine(titleLine(session));
  console.rule('-', 80);
  console.writeLine("                   CUSTOMER SERVICE AND ORDER INFORMATION");
  console.writeLine("                   --------------------------------------");
  console.writeLine("  Questions about this program should be directed to our Customer Service:");
  console.writeLine("          MORVA Software, Inc. - Customer Service");
  // The second screen and the remarks under the order form repeat this number, and the form's
  // mailing box repeats the postal address below, each as its own text. A change has to be made in
  // all of them.
  console.writeLine("          Telephone: (555) 555-0100");
  console.writeLine("          P.O. Box 5500");
  console.writeLine("          Anytown, ST 00000");
  console.rule('-', 80);
  console.writeLine("     This program is distributed as shareware: you may use it for a fair");
  console.writeLine("evaluation and pass copies on freely, provided that the program is passed on");
  console.writeLine("unchanged and no charge is made beyond a small copying fee. If you go on using");
  console.writeLine("the program after your evaluation, please order it with the order form that");
  console.writeLine("can be printed from this option. For an explanation of the shareware system");
  console.writeLine("and its benefits to you, see Option 1 of the MAIN MENU OF OPTIONS, Program");
  console.writeLine("Narrative Presentation.");
  console.rule('-', 80);
  pagePrompt(session);
}

void writeSecondScreen(MainSession& session) {
  Console& console = session.console;
  writeTitleBlock(session);
  console.writeLine("  HOW TO ORDER:");
  console.writeLine("     By post: print the order form (see the last screen of this option), fill");
  console.writeLine("  it in and mail it with a check or money order to the address on the form.");
  console.writeLine("     By credit card: call the MORVA order service at (555) 555-0150, Monday");
  console.writeLine("  to Friday, 9 AM to 5 PM. Visa and MasterCard are accepted. Please have the");
  console.writeLine("  order form filled in when you call, so that your order can be taken");
  console.writeLine("  quickly; the order service takes orders only.");
  console.writeLine("     Questions about the programs, about an order already placed or about");
  console.writeLine("  technical problems go to Customer Service at (555) 555-0100, or to the");
  console.writeLine("  postal address shown on the first screen of this option.");
  console.writeLine();
  console.writeLine("  EVALUATION DISKS of any of our other programs can be ordered with the order");
  console.writeLine("  form for " + formatMask("$#.##", kEvaluationDiskPrice) +
                    " each, so that you can try a program before you buy it. A");
  console.writeLine("  DEMONSTRATION KIT of our professional planning program is available to");
  console.writeLine("  financial planning professionals for " + formatMask("$##.##", kDemonstrationKitPrice) + ".");
  console.rule('-', 78);
  console.writeLine("  MORVA Software offers the ten programs listed on the next screen. Each can");
  console.writeLine("  be bought outright or tried first on an evaluation disk; the prices are");
  console.writeLine("  printed on the order form.");
  console.rule('-', 78);
  pagePrompt(session);
}

// Ends without a page prompt, because showCustomerService asks the order question right below the
// list. With ten programs the list takes 23 lines: a rule, the heading, two lines for each program
// and a closing rule.
void writeProgramList(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  console.rule('-', 79);
  console.writeLine("                         THE PROGRAMS OF MORVA SOFTWARE");
  int n = 1;
  for (const MakerProgram& program : kPrograms) {
    const std::string lead = numbered(n++);
    console.writeLine(lead + std::string(program.name) + " - " + std::string(program.description));
    // Underlines the name alone: for "Financial Profile", four blanks to pass the number, then 17
    // dashes.
    console.writeLine(std::string(lead.size(), ' ') + std::string(program.name.size(), '-'));
  }
  console.rule('-', 78);
}

// The order form: 57 lines, the box of 55 lines between two border lines.
void printForm(Printer& printer) {
  // One blank and 77 dashes, so the border covers the inside of the box and leaves the columns of
  // the two bars free.
  const std::string border = " " + std::string(77, '-');
  printer.printLine(border);
  printer.printLine(boxed("                 MORVA SOFTWARE, INC. - PROGRAM ORDER FORM"));
  printer.printLine(boxRule('-'));
  printer.printLine(boxed(padded("  Programs of MORVA Software", 54) + "Check Item(s) Ordering"));
  printer.printLine(boxRule('.'));
  // The inner padding sets where the second column starts and the outer one where the third does.
  // "Evaluation Disk" runs from 62 to 77, exactly the width of the box, so the third column cannot
  // move right without boxed cutting it.
  printer.printLine(boxed(padded(padded("  Program Name and Version", 48) + "Purchase", 62) + "Evaluation Disk"));
  printer.printLine(boxed(padded(padded("  ------------------------", 48) + "--------", 62) + "---------------"));
  int n = 1;
  for (const MakerProgram& program : kPrograms) {
    std::string name = numbered(n++) + std::string(program.name) + " " + std::string(program.version);
    std::string purchase = "[ ] " + formatMask("$###.##", program.price);
    std::string evaluation =
        program.thisProgram ? "(THIS PROGRAM)" : "[ ] " + formatMask("$###.##", kEvaluationDiskPrice);
    // A row's check box starts at 46, two characters left of the "Purchase" heading. The longest
    // name, the first, takes 36 characters with its number and version, which leaves ten to spare
    // before the padding would cut it.
    printer.printLine(boxed(padded(padded(" " + name, 46) + purchase, 62) + evaluation));
  }
  printer.printLine(boxed("  All programs come on 3.5\" disks. Need 5.25\" disks instead? Check here: [ ]"));
  printer.printLine(boxRule('-'));
  printer.printLine(boxed(""));
  // Nothing is calculated from here to the total: the amounts are blanks for the buyer to fill in
  // by hand. The discount stands between the two sub-totals and the sales tax after the second, so
  // the order of these lines is the order of the buyer's sums.
  printer.printLine(boxed(amountLine("  Programs Purchased ........ ____", "Amount (prices above)")));
  printer.printLine(boxed(amountLine("  Evaluation Disks .......... ____",
                                     "Amount (" + formatMask("$#.##", kEvaluationDiskPrice) + " each)")));
  printer.printLine(boxed(amountLine("  Demonstration Kit ......... ____",
                                     "Amount (" + formatMask("$##.##", kDemonstrationKitPrice) + " each)")));
  printer.printLine(boxed(amountLine("", "Sub-Total")));
  printer.printLine(boxed(amountLine("  Earlier buyers of MORVA programs", "Less 10% Discount", true)));
  printer.printLine(boxed(amountLine("", "Sub-Total")));
  printer.printLine(boxed(amountLine("  Residents of ST add 6%", "Sales Tax")));
  const std::string boxIndent(42, ' ');
  // The 42 blanks and "| TOTAL " make 50 characters, dots fill up to 64, and the last 12 bring the
  // line to 76. That is also where the rules above and below end (42 + 34), so the small box
  // closes, and the amount stands in the column amountLine uses.
  std::string total = boxIndent + "| TOTAL ";
  total.resize(64, '.');
  total += "  $_______ |";
  printer.printLine(boxed(boxIndent + std::string(34, '-')));
  printer.printLine(boxed(total));
  printer.printLine(boxed(boxIndent + std::string(34, '-')));
  printer.printLine(boxed(""));
  printer.printLine(boxed("  Make check or money order payable to: MORVA Software, Inc. (U.S. funds)"));
  printer.printLine(boxRule('-'));
  const char* const particulars[] = {
      "  Name: _____________________________________________________________",
      "  Address: __________________________________________________________",
      "  City/State/ZIP: ___________________________________________________",
      "  Phone Number: (_____) ______-__________",
      "  Best Times to Call: ______________________________",
  };
  // Each entry gets an empty line above it as room for handwriting, so one more entry adds two
  // lines to the sheet.
  for (const char* line : particulars) {
    printer.printLine(boxed(""));
    printer.printLine(boxed(line));
  }
  printer.printLine(boxed(""));
  printer.printLine(boxed("  Where did you get your copy of this disk?"));
  printer.printLine(boxed("  [ ] Friend  [ ] User group  [ ] Bulletin board  [ ] Dealer: ____________"));
  printer.printLine(boxRule('-'));
  printer.printLine(boxed(""));
  printer.printLine(boxed("  Mail this form with your payment to:"));
  printer.printLine(boxed("        ---------------------------------------"));
  printer.printLine(boxed("        |  MORVA Software, Inc.               |"));
  printer.printLine(boxed("        |  Order Department                   |"));
  printer.printLine(boxed("        |  P.O. Box 5500                      |"));
  printer.printLine(boxed("        |  Anytown, ST 00000                  |"));
  printer.printLine(boxed("        ---------------------------------------"));
  printer.printLine(boxed("                         Thank you for your order!"));
  printer.printLine(border);
}

}  // namespace

// Runs the three screens in order, then turns the answer to the order question into the next
// screen. The answer is kept in the session, and this function does not print the form itself: it
// returns OrderForm and showOrderForm does the printing.
MainScreen showCustomerService(MainSession& session) {
  Console& console = session.console;
  writeFirstScreen(session);
  writeSecondScreen(session);
  writeProgramList(session);

  if (!session.control.presentationRuns()) {
    session.orderAnswer =
        console.askNumber("Type 1 to PRINT ORDER FORM or Just Press Return for MAIN MENU OF OPTIONS:. ");
  } else {
    // Read as text, not as a number, because this prompt offers the letter z, which stopCheck has
    // to see.
    const std::string answer =
        console.askText(">>>>> Type 1 to PRINT ORDER FORM or Just Return for MAIN MENU (z to STOP):. ");
    // The step is set before the answer is examined, so stopping, returning to the menu and
    // printing the form all come after it. When stopCheck ends the screen, orderAnswer keeps its
    // earlier value.
    session.control.setStep(PresentationStep::End);
    if (stopCheck(session, answer)) return MainScreen::MainMenu;
    // Any text other than "1" counts as the empty answer: Return's way, to
    // the main menu, where the presentation ends.
    session.orderAnswer = answer == "1" ? 1.0f : 0.0f;
  }

  const float answer = session.orderAnswer;
  // A 2, for example, shows all three screens again. Only a typed number gets here, since the
  // presentation's answer is reduced to 0 or 1 above.
  if (answer > 1.0f) return MainScreen::CustomerService;
  if (answer == 0.0f) return MainScreen::MainMenu;
  // 1, a negative number or a fraction below 1.
  return MainScreen::OrderForm;
}

// Asks whether the printer is ready, then prints one order form. Both ways out lead back to the
// customer-service screens, not to the main menu.
MainScreen showOrderForm(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  console.blankLines(3);
  if (session.control.presentationRuns()) {
    console.writeLine("(Printing of Order Form will not affect Automatic Presentation)");
    console.blankLines(3);
  }
  // Cancelling here opens nothing.
  if (console.askNumber("- Printer Ready? (If NOT, Type 1) - Press Return to Print Order Form   ") == 1.0f)
    return MainScreen::CustomerService;

  console.transition("---------  PRINTING ORDER FORM IN PROCESS, WAIT FOR NEW SCREEN  ---------");
  const bool laser = session.control.laserPrinter();
  Printer printer(session.openPrinter());
  // The laser sheet has its four blank lines at the top; a regular sheet gets four at the bottom
  // instead.
  if (laser) printer.printBlankLines(4);
  printForm(printer);
  // On a regular sheet the form's 57 lines, these two, the three blanks and the last four make 66.
  // A line added to the form or here has to be taken from the blanks, or the next sheet starts a
  // line too low.
  printer.printLine("  REMARKS (Questions? Call MORVA Customer Service at (555) 555-0100):");
  printer.printLine("  ---------------------------------------------  (Please write on the reverse)");
  printer.printBlankLines(3);
  // A regular sheet is filled to its 66 lines; the laser printer ejects the
  // sheet itself and gets a closing rule instead.
  if (laser)
    printer.printLine(std::string(79, '-'));
  else
    printer.printBlankLines(4);
  printer.finish();
  return MainScreen::CustomerService;
}

}  // namespace morva
