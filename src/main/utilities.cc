// The MAIN UTILITIES MENU and its items: the over-all analysis program's
// details, the printer set-up, the general help (by way of narrative.cc) and
// the licence agreement. During the automatic presentation the menu is
// walked by the step prompt and each item asks in its presentation form.
#include <string>

#include "main/main_session.h"
#include "main/presentation.h"

namespace morva {
namespace {

// Sets the mark before it asks, so a stop at the continue prompt leaves the explanation counted as
// shown.
void writeExplanation(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  console.rule('-', 80);
  console.writeLine(titleLine(session));
  console.rule('-', 80);
  session.utilitiesExplained = 1;
  console.writeLine("The MAIN UTILITIES MENU allows for a choice among the following options:");
  console.writeLine();
  console.writeLine("  OPTION 2. DETAILS OF A TOTAL PRELIMINARY FINANCIAL ANALYSIS PROGRAM:");
  console.writeLine("            Over-all Analysis Shareware program explained.");
  console.writeLine();
  console.writeLine("  OPTION 3. SPECIAL INSTRUCTIONS FOR PRINTING: Allows for Set-Up to accommodate");
  console.writeLine("            Laser Printers and comments on printing problems.");
  console.writeLine();
  console.writeLine("  OPTION 4. GENERAL HELP/TRAINING MENU: Program items explained in detail.");
  console.writeLine();
  console.writeLine("  OPTION 5. LICENSE AGREEMENT: Our agreement which allows you use the program.");
  console.writeLine();
  console.rule('-', 80);
  // The result is not used. A stop here still leads to the utilities menu, which asks its plain
  // number prompt because the flag is now 0.
  continuePrompt(session);
}

// showLicenseAgreement prints these 19 lines as they stand. With three heading lines, the closing
// rule and the prompt the screen takes 24 lines, so an added line makes it taller than that.
const char* const kLicenseTerms[] = {
    "1. OWNERSHIP. This program and its documentation remain the property of MORVA",
    "   Software. You receive a non-exclusive licence to use the program; you do not",
    "   acquire any right of ownership in it.",
    "2. INSTALLATION. You install the program yourself on a computer and operating",
    "   system that you provide, and you are responsible for their fitness and use.",
    "3. NO WARRANTY. The program is provided as it is, without warranty of any kind,",
    "   express or implied, including warranties of merchantability and of fitness",
    "   for a particular purpose. You bear the whole risk as to its results.",
    "4. LIMITATION OF LIABILITY. In no event shall MORVA Software be liable for any",
    "   damages, lost profits or lost savings arising from the use of the program or",
    "   from the inability to use it, even if advised of their possibility. The",
    "   program is a planning aid: it gives no investment or legal advice; consult",
    "   a qualified professional before you act on its results.",
    "5. ENTIRE AGREEMENT. This is the entire agreement between you and MORVA",
    "   Software concerning the program. It replaces every earlier understanding,",
    "   oral or written. No modification of this agreement is valid unless it is",
    "   made in writing and signed by MORVA Software. If any part of it is held to",
    "   be unenforceable, the remaining parts stay in force. Your use of the program",
    "   shows that you accept these terms.",
};

}  // namespace

// The items below return here rather than to the menu itself, and utilitiesExplained keeps the
// explanation from coming again. Regular mode does not write it and leaves the mark as it was.
MainScreen showUtilitiesEntry(MainSession& session) {
  // Once a visit from the main menu; coming back from an item skips it.
  if (!session.regular() && session.utilitiesExplained == 0) writeExplanation(session);
  return MainScreen::UtilitiesMenu;
}

// Draws the menu first and only then asks, because stepPrompt moves on the step that the marked
// line depends on. Without the presentation one number picks the next screen.
MainScreen showUtilitiesMenu(MainSession& session) {
  Console& console = session.console;
  writeTitleBlock(session);
  console.writeLine("MAIN UTILITIES MENU");
  console.writeLine("-------------------");
  console.writeLine();
  // Items 2 to 5 in their plain form; the presentation marks the one it
  // shows next.
  static const char* const kItems[] = {
      "       2. DETAILS OF A TOTAL PRELIMINARY FINANCIAL ANALYSIS PROGRAM",
      "       3. SPECIAL INSTRUCTIONS FOR PRINTING",
      "       4. GENERAL HELP/TRAINING MENU",
      "       5. LICENSE AGREEMENT",
  };
  // 0 means no item is marked; it equals no item number in the loop, so all four lines stay plain.
  const int marked = markedUtilitiesItem(session.control);
  for (int item = 2; item <= 5; ++item) {
    // The items are numbered from 2 but the array from 0: item 2 reads kItems[0] and item 5 reads
    // kItems[3].
    console.writeLine(menuItemLine(kItems[item - 2], item == marked));
    console.writeLine();
  }
  console.rule('-', 80);

  if (walkingPresentation(session)) return stepPrompt(session);
  console.writeLine("Type Number of ITEM DESIRED and Press Return or");
  float choice = console.askNumber("                             Just Press Return for MAIN MENU OF OPTIONS:..... ");
  // Just Return reads as 0. Numbers above 5 also leave, so 5.5 and 6 give the main menu, while 4.9
  // passes every test below and shows this menu again.
  if (choice == 0.0f || choice > 5.0f) return MainScreen::MainMenu;
  if (choice == 2.0f) return MainScreen::UtilitiesDetails;
  if (choice == 3.0f) return MainScreen::PrinterSetUp;
  // The other item screens clear for themselves, through writeTitleBlock or clearScreen; the help
  // menu gets its cleared screen here.
  if (choice == 4.0f) {
    console.clearScreen();
    return MainScreen::HelpMenu;
  }
  if (choice == 5.0f) return MainScreen::LicenseAgreement;
  // Negative answers, fractions and 1 name no item: the menu again.
  return MainScreen::UtilitiesMenu;
}

// The next screen is the same however the pages end. The resume code handed to runInformationPages
// stays in the stored record until the next write, while in memory it is back to Nothing
// afterwards.
MainScreen showUtilitiesDetails(MainSession& session) {
  Console& console = session.console;
  writeTitleBlock(session);
  console.writeLine("Utilities Option 2 - Details of a TOTAL PRELIMINARY FINANCIAL ANALYSIS Program");
  console.rule('-', 78);
  runInformationPages(session, ResumeCode::OverallAnalysis);
  return MainScreen::UtilitiesEntry;
}

// Takes one answer in one of three ways, keeps it in printerAnswer and acts on it. After a change
// it returns its own screen, which is drawn again with the new set-up and lets the user change
// back.
MainScreen showPrinterSetUp(MainSession& session) {
  Console& console = session.console;
  ControlRecord& control = session.control;
  // Read once, before stopCheck can change the flag, so the note, the wording and the question
  // agree.
  const bool presenting = walkingPresentation(session);
  writeTitleBlock(session);
  console.writeLine("Utilities Option 3 - Special Instructions for Printing");
  console.writeLine("------------------------------------------------------");
  console.writeLine();
  if (control.laserPrinter()) {
    console.writeLine("     This Program is now set-up for LASER PRINTERS");
    console.writeLine();
    console.writeLine("         You may change the set-up to use a regular printer as instructed");
    console.writeLine("     below.");
  } else {
    console.writeLine("     This Program is now set-up for REGULAR PRINTERS");
    console.writeLine();
    console.writeLine("         Align top of sheet at paper guide bar on your printer. This will");
    console.writeLine("     be the proper position on most printers. If you have a Laser Printer");
    console.writeLine("     you need to change the set-up as instructed below.");
  }
  console.writeLine();
  console.writeLine("         Most printing problems are due to the printer not being turned on and");
  console.writeLine("     running out of paper. Before printing the program will ask you if the");
  console.writeLine("     printer is ready. Please take that time to check.");
  console.writeLine();
  if (presenting) console.writeLine("     NOTE: Using this Option Now will not affect the AUTOMATIC Presentation.");
  console.rule('-', 80);
  console.writeLine(presenting ? ">>>>> Type 1 and Press Return to CHANGE PRINTER SET-UP or"
                               : "Type 1 and Press Return to CHANGE PRINTER SET-UP or");

  const char* const kNumberPrompt = "                                   Just Press Return for UTILITIES MENU:..... ";
  if (session.regular()) {
    session.printerAnswer = console.askNumber(kNumberPrompt);
  } else if (!presenting) {
    // After a stop, Demonstration mode asks nothing: printerAnswer keeps its old value and the
    // screen is not cleared here.
    if (session.stoppedMark == 1) return MainScreen::MainMenu;
    session.printerAnswer = console.askNumber(kNumberPrompt);
  } else {
    std::string answer =
        console.askText("                       Just Press Return for UTILITIES MENU (z to STOP):..... ");
    if (stopCheck(session, answer)) return MainScreen::MainMenu;
    // Only "1" changes the set-up; every other text counts as Return.
    session.printerAnswer = answer == "1" ? 1.0f : 0.0f;
  }

  console.clearScreen();
  // Only exactly 1 changes the set-up: laser goes to 0 and anything else to 1, so a stored 2,
  // which counts as regular, becomes 1. Answers such as 2 or -1 act as Return.
  if (session.printerAnswer == 1.0f) {
    // Held in memory; the next write of the record stores it.
    control.printerSetup = control.laserPrinter() ? 0.0f : 1.0f;
    return MainScreen::PrinterSetUp;
  }
  return MainScreen::UtilitiesEntry;
}

// Ends in one of three ways: the presentation's text prompt, no question after a stop, or a plain
// number prompt.
MainScreen showLicenseAgreement(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  console.rule('-', 79);
  console.writeLine("EDUCATION FINANCIAL PLANNER: COMPUTER PROGRAM LICENSE AGREEMENT, MORVA SOFTWARE");
  console.rule('-', 79);
  for (const char* line : kLicenseTerms) console.writeLine(line);
  console.rule('-', 79);

  // stopCheck belongs in this branch only: it sets the flag to 1 for every answer but z or Z, so
  // calling it outside the presentation would turn the presentation on.
  if (walkingPresentation(session)) {
    std::string answer =
        console.askText(">>>>> Press Return for UTILITIES MENU (or Type z and Press Return to STOP):. ");
    return stopCheck(session, answer) ? MainScreen::MainMenu : MainScreen::UtilitiesEntry;
  }
  if (!session.regular() && session.stoppedMark == 1) return MainScreen::MainMenu;
  // The number is thrown away; the prompt only holds the screen until Return.
  console.askNumber("Press Return for UTILITIES MENU   ");
  return MainScreen::UtilitiesEntry;
}

}  // namespace morva
