// The MAIN MENU OF OPTIONS, the two ways to the modules program and the exit
// to the system. While the presentation is walked the menu marks an item and
// asks the step prompt (presentation.cc).
#include <string>

#include "main/main_session.h"
#include "main/presentation.h"

namespace morva {
namespace {

const char* const kLoadingModules = "------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------";

// The items in their plain form; the presentation marks the one it shows next.
const char* const kItems[] = {
    "                   1 = Program Narrative Presentation.",
    "                   2 = EDUCATION FINANCIAL PLANNER MODULES MENU",
    "                   3 = Main Utilities Options Menu.",
    "                   4 = Customer Service and Order Information/Form.",
};

}  // namespace

// Draws the menu once and returns where to go; MainMenu as the result asks for it to be drawn
// again. The resets at the top stay in memory, as nothing is written here.
MainScreen showMainMenu(MainSession& session) {
  Console& console = session.console;
  ControlRecord& control = session.control;
  console.clearScreen();
  session.utilitiesExplained = 0;
  // A code left over from a resumed start would otherwise go into the next write, and the start
  // after that would skip the banner.
  control.setResume(ResumeCode::Nothing);
  session.stoppedMark = 0;
  console.rule('-', 80);
  console.writeLine(titleLine(session));
  console.rule('-', 80);
  console.writeLine("MAIN MENU OF OPTIONS:");
  console.writeLine("---------------------");
  console.writeLine();

  // Must run before the flag is read for item 5. On return from the modules program at step 10
  // with the flag at 0 this call turns the flag on, so the restart hint is left out.
  const int marked = markMainMenuItem(session);
  for (int item = 1; item <= 4; ++item) {
    console.writeLine(menuItemLine(kItems[item - 1], item == marked));
    console.writeLine();
  }

  if (session.regular()) {
    console.writeLine("                   5 = Exit MORVA Program.");
  } else if (control.presentationFlag == 0.0f) {
    console.writeLine("                   5 = Exit MORVA Demonstration Program. (To Use the Automatic");
    console.writeLine("                            Presentation, you must exit and Restart the Program)");
  } else {
    console.writeLine("                   5 = Exit MORVA Demonstration Program.");
  }
  console.writeLine();
  console.rule('-', 80);

  if (walkingPresentation(session)) return mainMenuStepPrompt(session);
  const float choice = console.askNumber("Type Number of Option Desired, Then Press Return:  ");
  // Return alone gives 0 and lands here, as does 5.5; 4.5 passes and ends at the utilities.
  if (choice < 1.0f || choice > 5.0f) return MainScreen::MainMenu;
  if (choice == 1.0f) return MainScreen::Narrative;
  if (choice == 2.0f) return MainScreen::ModulesHandOver;
  if (choice == 4.0f) return MainScreen::CustomerService;
  if (choice == 5.0f) return MainScreen::Exit;
  // 3, and every fraction between 1 and 5.
  return MainScreen::UtilitiesEntry;
}

// The record has to be on disk before the hand-over, because the next start reads the resume code
// from the file to come straight back to the menu.
MainScreen showModulesHandOver(MainSession& session) {
  session.control.setResume(ResumeCode::MainMenu);
  stampAndWrite(session.control);
  session.console.transition(kLoadingModules);
  session.handOver(session.console, "TOLVERM");
  return MainScreen::Ended;
}

// The step and flag stored here let the menu carry on at item 3 after the return. Unlike the
// hand-over from option 2, the record is written without a stamp.
MainScreen showPresentationToModules(MainSession& session) {
  ControlRecord& control = session.control;
  control.setStep(PresentationStep::ModulesProgram);
  control.presentationFlag = 1;
  control.setResume(ResumeCode::MainMenu);
  writeControlRecord(control);
  session.console.transition(kLoadingModules);
  session.handOver(session.console, "TOLVERM");
  return MainScreen::Ended;
}

// The exit activity is set just while the banner is drawn, which shortens its notice to three
// lines. It is cleared before the write, and with no resume code stored the next start is a fresh
// one.
MainScreen showExit(MainSession& session) {
  ControlRecord& control = session.control;
  control.setActivity(ActivityCode::Exit);  // the banner's exit variant; never stored
  control.setResume(ResumeCode::Nothing);
  control.presentationFlag = 0;
  writeBanner(session);
  session.console.rule('-', 80);
  session.console.writeLine(" You may turn off your system. Thank You.");
  control.setActivity(ActivityCode::None);
  control.setResume(ResumeCode::Nothing);
  stampAndWrite(control);
  session.console.flush();
  return MainScreen::Ended;
}

}  // namespace morva
