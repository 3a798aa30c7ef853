// Start-up of the main program and what it shows before its main menu: the
// banner screen (also drawn by the exit), the mode question, and in
// Demonstration mode the suggested instructions, the introduction with the
// offer of the automatic presentation, and the main menu explained.
#include <string>

#include "main/main_session.h"
#include "main/presentation.h"

namespace morva {
namespace {

const std::string kAsteriskRow = "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";

// The product word in block letters, framed like the rest of the banner.
const char* const kBlockLetters[] = {
    "*                                                                             *",
    "*        **     **      *****      ********     **     **       ***           *",
    "*        ***   ***     **   **     **     **    **     **      ** **          *",
    "*        ** * * **    **     **    **     **    **     **     **   **         *",
    "*        **  *  **    **     **    ********      **   **     **     **        *",
    "*        **     **    **     **    **   **        ** **      *********        *",
    "*        **     **     **   **     **    **        ***       **     **        *",
    "*        **     **      *****      **     **        *        **     **        *",
    "*                                                                             *",
};

// The distribution notice; the exit leaves out its last line, which points
// to the main menu's option 4.
const char* const kNotice[] = {
    " This program is distributed as user-supported software: you may copy it and",
    " pass it on to others, unchanged and free of charge. If you keep using it after",
    " a fair trial, please register your copy with MORVA as the order form explains.",
    " Customer service and the order form are at MAIN MENU OF OPTIONS, option 4.",
};

}  // namespace

MainScreen showStart(MainSession& session) {
  session.control = readControlRecord();
  // Only a hand-over leaves 3 behind; anything else is a fresh start.
  if (session.control.resumeIs(ResumeCode::MainMenu)) return MainScreen::MainMenu;
  return MainScreen::FreshStart;
}

void writeBanner(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  const bool exitVariant = session.control.activityIs(ActivityCode::Exit);
  console.writeLine(kAsteriskRow);
  for (const char* row : kBlockLetters) console.writeLine(row);
  console.writeLine("*                                                                             *");
  console.writeLine("*                          EDUCATION FINANCIAL PLANNER                        *");
  console.writeLine("*                                 Version 3.0                                 *");
  console.writeLine(kAsteriskRow);
  console.rule('-', 80);
  const int noticeLines = exitVariant ? 3 : 4;
  for (int i = 0; i < noticeLines; ++i) console.writeLine(kNotice[i]);
}

MainScreen showFreshStart(MainSession& session) {
  ControlRecord& control = session.control;
  // The fresh start is written before anything is drawn, so that a run cut
  // short from here on starts afresh again. The mode is chosen below but
  // reaches the file only with the next write.
  control.spareWord = 0;
  control.presentationFlag = 0;
  control.setActivity(ActivityCode::None);
  control.setStep(PresentationStep::Beginning);
  stampAndWrite(control);

  writeBanner(session);
  Console& console = session.console;
  console.rule('-', 80);
  console.writeLine("Type 1 & Press Return for DEMONSTRATION Program or");
  float answer = console.askNumber("                                 Just Press Return for REGULAR Program:....  ");
  if (answer == 1.0f) {
    control.setMode(ProgramMode::Demonstration);
    console.clearScreen();
    return MainScreen::Instructions;
  }
  control.setMode(ProgramMode::Regular);
  control.presentationFlag = 0;
  control.setResume(ResumeCode::Nothing);
  control.setStep(PresentationStep::Beginning);
  console.clearScreen();
  return MainScreen::MainMenu;
}

MainScreen showInstructions(MainSession& session) {
  Console& console = session.console;
  writeTitleBlock(session);
  console.writeLine("SUGGESTED INSTRUCTIONS TO USE THIS PROGRAM");
  console.writeLine("------------------------------------------");
  console.writeLine("This program has two modes, DEMONSTRATION and REGULAR. We suggest that you");
  console.writeLine("review the DEMONSTRATION mode first, before you plan with your own data.");
  console.writeLine();
  console.writeLine("1. At the INTRODUCTION SCREEN that follows, choose the AUTOMATIC PRESENTATION");
  console.writeLine("   by typing 1 and pressing Return. Then just press Return after each screen");
  console.writeLine("   until the presentation ends. This gives you a quick general review of the");
  console.writeLine("   features of the program and of the way its menus work.");
  console.writeLine();
  console.writeLine("2. After the end of the AUTOMATIC PRESENTATION the MAIN MENU OF OPTIONS will");
  console.writeLine("   reappear in the plain DEMONSTRATION mode. From there, please review the");
  console.writeLine("   menu items that were not presented, at your own choice, before you use the");
  console.writeLine("   REGULAR mode for your own planning.");
  console.rule('-', 80);
  console.askNumber("Press Return to Continue: ");
  return MainScreen::Introduction;
}

MainScreen showIntroduction(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  console.rule('-', 80);
  console.writeLine("MORVA - EDUCATION FUNDING FINANCIAL PLANNER - DEMO MODE  -  INTRODUCTION SCREEN");
  console.rule('-', 80);
  console.blankLines(2);
  console.writeLine("                                 * * * * * * *");
  console.writeLine("                                 *   MORVA   *");
  console.writeLine("                                 * * * * * * *");
  console.writeLine();
  console.writeLine("                  EDUCATION FUNDING FINANCIAL PLANNER Version 3.0");
  console.writeLine();
  console.rule('-', 80);
  console.writeLine();
  console.writeLine("  For This DEMONSTRATION you have the Option for an AUTOMATIC PRESENTATION or");
  console.writeLine("  you may proceed at your own choice through the menus. If you have not yet");
  console.writeLine("  reviewed the program, we recommend the AUTOMATIC PRESENTATION. It can be");
  console.writeLine("  stopped wherever that is offered; the MAIN MENU OF OPTIONS is then presented");
  console.writeLine("  for your free choice.");
  console.writeLine();
  console.rule('-', 80);
  console.writeLine("Type 1 and Press Return for AUTOMATIC PRESENTATION or");
  float answer = console.askNumber("                             Just Press Return for MAIN MENU OF OPTIONS:..... ");
  // Nothing is written yet: the presentation's first write comes at a stop,
  // before the information pages, or on the way to the modules program.
  session.control.presentationFlag = answer == 1.0f ? 1.0f : 0.0f;
  session.control.setStep(PresentationStep::Beginning);
  return MainScreen::MenuExplanation;
}

MainScreen showMenuExplanation(MainSession& session) {
  Console& console = session.console;
  writeTitleBlock(session);
  console.writeLine("(In the Demonstration Mode, Each Menu will be preceded by an explanation screen)");
  console.writeLine();
  console.writeLine("The MAIN MENU OF OPTIONS allows for the selection of any of five options:");
  console.writeLine();
  console.writeLine("   OPTION 1 = PROGRAM NARRATIVE PRESENTATION: General information on the");
  console.writeLine("              features and benefits of the program.");
  console.writeLine();
  console.writeLine("   OPTION 2 = EDUCATION PLANNING MODULES MENU: The questionnaire, the input of");
  console.writeLine("              your data and the illustrations of your education funding.");
  console.writeLine();
  console.writeLine("   OPTION 3 = UTILITIES OPTIONS MENU: Program maintenance and special options,");
  console.writeLine("              such as the set-up for laser printers.");
  console.writeLine();
  console.writeLine("   OPTION 4 = CUSTOMER SERVICE AND ORDER INFORMATION: Where to call for help,");
  console.writeLine("              price information and the printing of the order form.");
  console.writeLine();
  console.writeLine("   OPTION 5 = EXIT: Leaves the program and returns your computer to the");
  console.writeLine("              operating system.");
  console.writeLine();
  console.rule('-', 80);
  // A stop here has already cleared the presentation: the menu comes plain.
  continuePrompt(session);
  return MainScreen::MainMenu;
}

}  // namespace morva
