// The automatic presentation's path through the main program, as one table.
// The screens on the path ask for Return only; the path's order is the
// order of the table, and the step prompt of each row moves the step on.
#include "main/presentation.h"

namespace morva {
namespace {

using S = PresentationStep;

enum class Menu { Main, Utilities };

struct Step {
  PresentationStep step;
  Menu menu;           // the menu that asks the step prompt
  int marked;          // the item that menu marks with ">>>>>" (0: none)
  const char* prompt;  // the step prompt, read as text and stop-checked
  // The step the answer moves to; a row's own step leaves the step to the
  // screen the answer leads to.
  PresentationStep next;
  MainScreen then;
};

// The presentation's path. Step 11 (into the analysis module) and step 10 on
// the way back are the modules program's; back here step 10 marks item 3.
const Step kPath[] = {
    // The narrative sets step 1 at its start.
    {S::Beginning, Menu::Main, 1, "Press Return for MAIN OPTION #1 (or Type z and Press Return to STOP):..... ",
     S::Beginning, MainScreen::Narrative},
    // Also every step above 0 that no other row names; the way to the
    // modules program writes step 10.
    {S::NarrativeShown, Menu::Main, 2, "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): ",
     S::NarrativeShown, MainScreen::PresentationToModules},
    {S::ModulesProgram, Menu::Main, 3, "Press Return for MAIN OPTION #3 (or Type z and Press Return to STOP):..... ",
     S::UtilitiesItem2, MainScreen::UtilitiesEntry},
    {S::UtilitiesItem2, Menu::Utilities, 2,
     "Press Return for UTILITIES OPTION #2 (or Type z and Press Return to STOP):... ", S::UtilitiesItem3,
     MainScreen::UtilitiesDetails},
    {S::UtilitiesItem3, Menu::Utilities, 3,
     "Press Return for UTILITIES OPTION #3 (or Type z and Press Return to STOP):... ", S::UtilitiesItem4,
     MainScreen::PrinterSetUp},
    // Item 4 during the presentation is its overview form.
    {S::UtilitiesItem4, Menu::Utilities, 4,
     "Press Return for UTILITIES OPTION #4 (or Type z and Press Return to STOP):... ", S::UtilitiesItem5,
     MainScreen::HelpOverview},
    {S::UtilitiesItem5, Menu::Utilities, 5,
     "Press Return for UTILITIES OPTION #5 (or Type z and Press Return to STOP):... ", S::UtilitiesShown,
     MainScreen::LicenseAgreement},
    {S::UtilitiesShown, Menu::Utilities, 0,
     ">>>>> Press Return for the MAIN MENU (or Type z and Press Return to STOP):.. ", S::CustomerService,
     MainScreen::MainMenu},
    // The order-form question of customer service writes step 21 as well.
    {S::CustomerService, Menu::Main, 4, "Press Return for MAIN OPTION #4 (or Type z and Press Return to STOP):..... ",
     S::End, MainScreen::CustomerService},
    // The end: under its announcement line, any answer ends the presentation.
    {S::End, Menu::Main, 0, "                you may proceed at your choice - Press Return for Main Menu:.. ",
     S::Beginning, MainScreen::MainMenu},
};

const char* const kEndLine = ">>>>> This ENDS the AUTOMATIC PRESENTATION - When MAIN MENU reappears,";

const Step& row(PresentationStep step) {
  for (const Step& s : kPath)
    if (s.step == step) return s;
  return kPath[0];  // every step has its row
}

// The row at the record's step; a step that no row names (step 11, left by
// a run cut short inside the analysis module, among them) is taken as step 1
// and so leads back into the modules program. Step 0 has its row only on the
// main menu.
const Step& rowAt(const ControlRecord& control) {
  for (const Step& s : kPath)
    if (s.step != S::Beginning && control.atStep(s.step)) return s;
  return row(S::NarrativeShown);
}

// Ends the presentation whatever the answer: as a stop by "z".
MainScreen endPresentation(MainSession& session, const Step& end) {
  session.console.writeLine(kEndLine);
  session.console.askText(end.prompt);
  session.control.stopPresentation();
  session.stoppedMark = 1;
  writeControlRecord(session.control);
  return end.then;
}

MainScreen ask(MainSession& session, const Step& s) {
  if (s.step == S::End) return endPresentation(session, s);
  if (stopCheck(session, session.console.askText(s.prompt))) return MainScreen::MainMenu;
  if (s.next != s.step) session.control.setStep(s.next);
  return s.then;
}

int markedItem(const ControlRecord& control, Menu menu) {
  for (const Step& s : kPath)
    if (s.menu == menu && control.atStep(s.step)) return s.marked;
  return 0;
}

}  // namespace

bool walkingPresentation(const MainSession& session) {
  return !session.regular() && session.control.presentationRuns();
}

bool stopCheck(MainSession& session, const std::string& answer) {
  if (!presentationStopCheck(session.control, answer)) return false;
  session.stoppedMark = 1;
  return true;
}

bool continuePrompt(MainSession& session) {
  if (!walkingPresentation(session)) {
    session.console.askNumber("Press Return to Continue:.....  ");
    return false;
  }
  std::string answer =
      session.console.askText(">>>>> Press Return to Continue (or Type z and Press Return to STOP):.....  ");
  return stopCheck(session, answer);
}

std::string menuItemLine(std::string_view plain, bool marked) {
  std::string line(plain);
  if (!marked) return line;
  const size_t number = line.find_first_not_of(' ');
  line.replace(number - 6, 6, ">>>>> ");
  return line;
}

int markMainMenuItem(MainSession& session) {
  ControlRecord& control = session.control;
  // Item 1 is marked only while the presentation runs; the others by the
  // step alone.
  if (control.atStep(S::Beginning) && !control.presentationRuns()) return 0;
  if (control.atStep(S::ModulesProgram)) control.presentationFlag = 1;
  return markedItem(control, Menu::Main);
}

int markedUtilitiesItem(const ControlRecord& control) { return markedItem(control, Menu::Utilities); }

MainScreen mainMenuStepPrompt(MainSession& session) {
  if (session.control.stepAbove(S::Beginning)) return stepPrompt(session);
  return ask(session, row(S::Beginning));
}

MainScreen stepPrompt(MainSession& session) { return ask(session, rowAt(session.control)); }

}  // namespace morva
