// Placeholder screens until the main menu is written.
#include "main/main_session.h"

namespace morva {

MainScreen showMainMenu(MainSession& session) {
  float choice = session.console.askNumber("Type Number of Option Desired, Then Press Return:  ");
  if (choice == 1) return MainScreen::Narrative;
  if (choice == 2) return MainScreen::ModulesHandOver;
  if (choice == 3) return MainScreen::UtilitiesEntry;
  if (choice == 4) return MainScreen::CustomerService;
  if (choice == 5) return MainScreen::Exit;
  return MainScreen::MainMenu;
}
MainScreen showModulesHandOver(MainSession& session) {
  session.control.resumeCode = 3;
  stampAndWrite(session.control);
  session.console.transition("------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------");
  session.handOver(session.console, "TOLVERM");
  return MainScreen::Ended;
}
MainScreen showPresentationToModules(MainSession&) { return MainScreen::MainMenu; }
MainScreen showExit(MainSession&) { return MainScreen::Ended; }

}  // namespace morva
