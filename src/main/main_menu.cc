// The MAIN MENU OF OPTIONS, the step prompts of the automatic presentation,
// the two ways to the modules program and the exit to the system.
#include <string>

#include "main/main_session.h"

namespace morva {
namespace {

const char* const kLoadingModules =
    "------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------";

struct MenuItem {
  const char* plain;
  const char* marked;
};

const MenuItem kItems[] = {
    {"                   1 = Program Narrative Presentation.",
     "             >>>>> 1 = Program Narrative Presentation."},
    {"                   2 = EDUCATION FINANCIAL PLANNER MODULES MENU",
     "             >>>>> 2 = EDUCATION FINANCIAL PLANNER MODULES MENU"},
    {"                   3 = Main Utilities Options Menu.",
     "             >>>>> 3 = Main Utilities Options Menu."},
    {"                   4 = Customer Service and Order Information/Form.",
     "             >>>>> 4 = Customer Service and Order Information/Form."},
};

// Asks one step prompt; false when the answer stopped the presentation.
bool askStep(MainSession& session, const char* prompt) {
  std::string answer = session.console.askText(prompt);
  return !stopCheck(session, answer);
}

// The end of the presentation: whatever the answer, it is stopped as by "z".
MainScreen endPresentation(MainSession& session) {
  ControlRecord& control = session.control;
  session.console.writeLine(">>>>> This ENDS the AUTOMATIC PRESENTATION - When MAIN MENU reappears,");
  session.console.askText("                you may proceed at your choice - Press Return for Main Menu:.. ");
  control.presentationFlag = 0;
  control.presentationStep = 0;
  session.stoppedMark = 1;
  writeControlRecord(control);
  return MainScreen::MainMenu;
}

}  // namespace

MainScreen stepPrompt(MainSession& session) {
  ControlRecord& control = session.control;
  const float step = control.presentationStep;
  if (step == 21.0f) return endPresentation(session);

  struct Step {
    float step;
    const char* prompt;
    float next;
    MainScreen screen;
  };
  static const Step kSteps[] = {
      {10, "Press Return for MAIN OPTION #3 (or Type z and Press Return to STOP):..... ", 12,
       MainScreen::UtilitiesEntry},
      {12, "Press Return for UTILITIES OPTION #2 (or Type z and Press Return to STOP):... ", 13,
       MainScreen::UtilitiesDetails},
      {13, "Press Return for UTILITIES OPTION #3 (or Type z and Press Return to STOP):... ", 14,
       MainScreen::PrinterSetUp},
      // Item 4 during the presentation is its overview form.
      {14, "Press Return for UTILITIES OPTION #4 (or Type z and Press Return to STOP):... ", 15,
       MainScreen::HelpOverview},
      {15, "Press Return for UTILITIES OPTION #5 (or Type z and Press Return to STOP):... ", 16,
       MainScreen::LicenseAgreement},
      {16, ">>>>> Press Return for the MAIN MENU (or Type z and Press Return to STOP):.. ", 20,
       MainScreen::MainMenu},
      {20, "Press Return for MAIN OPTION #4 (or Type z and Press Return to STOP):..... ", 21,
       MainScreen::CustomerService},
  };
  for (const Step& s : kSteps) {
    if (step != s.step) continue;
    if (!askStep(session, s.prompt)) return MainScreen::MainMenu;
    control.presentationStep = s.next;
    return s.screen;
  }
  // Step 1, and any other step: on to the modules program. A step of 11,
  // left by a run cut short inside the analysis module, goes back there.
  if (!askStep(session, "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): "))
    return MainScreen::MainMenu;
  return MainScreen::PresentationToModules;
}

MainScreen showMainMenu(MainSession& session) {
  Console& console = session.console;
  ControlRecord& control = session.control;
  console.clearScreen();
  session.utilitiesExplained = 0;
  control.resumeCode = 0;
  session.stoppedMark = 0;
  console.rule('-', 80);
  console.writeLine(titleLine(session));
  console.rule('-', 80);
  console.writeLine("MAIN MENU OF OPTIONS:");
  console.writeLine("---------------------");
  console.writeLine();

  const float step = control.presentationStep;
  const bool marked[] = {
      step == 0.0f && control.presentationFlag == 1.0f,
      step == 1.0f,
      step == 10.0f,
      step == 20.0f,
  };
  for (int i = 0; i < 4; ++i) {
    console.writeLine(marked[i] ? kItems[i].marked : kItems[i].plain);
    console.writeLine();
  }
  // Back from the modules program the presentation carries on from item 3,
  // whatever flag the record brought.
  if (marked[2]) control.presentationFlag = 1;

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

  float choice = 0;
  if (session.regular() || !session.presentation()) {
    choice = console.askNumber("Type Number of Option Desired, Then Press Return:  ");
  } else if (step > 0.0f) {
    return stepPrompt(session);
  } else {
    choice = askStep(session, "Press Return for MAIN OPTION #1 (or Type z and Press Return to STOP):..... ") ? 1 : 0;
  }

  if (choice < 1.0f || choice > 5.0f) return MainScreen::MainMenu;
  if (choice == 1.0f) return MainScreen::Narrative;
  if (choice == 2.0f) return MainScreen::ModulesHandOver;
  if (choice == 4.0f) return MainScreen::CustomerService;
  if (choice == 5.0f) return MainScreen::Exit;
  // 3, and every fraction between 1 and 5.
  return MainScreen::UtilitiesEntry;
}

MainScreen showModulesHandOver(MainSession& session) {
  session.control.resumeCode = 3;
  stampAndWrite(session.control);
  session.console.transition(kLoadingModules);
  session.handOver(session.console, "TOLVERM");
  return MainScreen::Ended;
}

MainScreen showPresentationToModules(MainSession& session) {
  ControlRecord& control = session.control;
  control.presentationStep = 10;
  control.presentationFlag = 1;
  control.resumeCode = 3;
  writeControlRecord(control);
  session.console.transition(kLoadingModules);
  session.handOver(session.console, "TOLVERM");
  return MainScreen::Ended;
}

MainScreen showExit(MainSession& session) {
  ControlRecord& control = session.control;
  control.activityCode = 14;  // the banner's exit variant; never stored
  control.resumeCode = 0;
  control.presentationFlag = 0;
  writeBanner(session);
  session.console.rule('-', 80);
  session.console.writeLine(" You may turn off your system. Thank You.");
  control.activityCode = 0;
  control.resumeCode = 0;
  stampAndWrite(control);
  session.console.flush();
  return MainScreen::Ended;
}

}  // namespace morva
