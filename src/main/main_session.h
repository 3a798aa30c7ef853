// MainSession: the main program's in-memory state, its screens, and the
// title line every one of its screens shares. The automatic presentation's
// pieces (stop check, continue prompt, step prompts, menu marks) are in
// presentation.h.
//
// The main program is one state machine over MainScreen: each screen
// function draws one screen, reads its answer, changes the session and
// returns the next screen; runMainProgram's loop drives it.
#pragma once

#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "control/control_record.h"
#include "control/hand_over.h"

namespace morva {

enum class MainScreen {
  // Start-up and introduction (intro.cc).
  Start,            // read the record: resume at the main menu, or a fresh start
  FreshStart,       // banner screen and the mode question
  Instructions,     // Demonstration: suggested instructions
  Introduction,     // Demonstration: introduction and presentation offer
  MenuExplanation,  // Demonstration: the main menu explained
  // Main menu, the presentation's steps there, hand-over and exit (main_menu.cc).
  MainMenu,
  ModulesHandOver,        // main menu option 2
  PresentationToModules,  // the presentation's way to the modules program
  Exit,                   // main menu option 5
  // Main utilities (utilities.cc).
  UtilitiesEntry,  // explanation screen (Demonstration, once a visit), then the menu
  UtilitiesMenu,
  UtilitiesDetails,  // item 2
  PrinterSetUp,      // item 3
  LicenseAgreement,  // item 5
  // Narrative presentation and general help (narrative.cc).
  Narrative,     // main menu option 1
  HelpMenu,      // utilities item 4 without the presentation
  HelpTopic,     // one topic screen (MainSession::helpTopic)
  HelpOverview,  // utilities item 4 during the presentation
  // Customer service and order information (customer_service.cc).
  CustomerService,  // the three screens and the order question
  OrderForm,        // the printer question and the order form printout
  // The program has ended (after the exit's farewell).
  Ended,
};

struct MainSession {
  MainSession(Console& c, PrinterOpener printer, HandOverFunction handOverTo)
      : console(c), openPrinter(std::move(printer)), handOver(std::move(handOverTo)) {}

  Console& console;
  PrinterOpener openPrinter;
  HandOverFunction handOver;

  ControlRecord control;       // read at start, written as the screens say
  int stoppedMark = 0;         // 1 once the stop check stopped the presentation
  int utilitiesExplained = 0;  // 1 once the utilities explanation was shown this visit
  int helpTopic = 0;           // the topic the HelpTopic screen shows (1..4)
  float orderAnswer = 0;       // last answer of the order question
  float printerAnswer = 0;     // last answer of utilities item 3

  bool regular() const { return control.isRegular(); }
};

// The title line of the main program's screens (without its hyphen lines).
std::string titleLine(const MainSession& session);
// clearScreen, a line of 80 hyphens, the title line, a line of 80 hyphens.
void writeTitleBlock(MainSession& session);

// Runs the information pages with the given page set: the set is written
// into resumeCode and the record stored, as the pages read it from the file;
// afterwards the record is read back and resumeCode is 0 in memory.
void runInformationPages(MainSession& session, ResumeCode pageSet);

// The screens, by the file that holds them.
MainScreen showStart(MainSession& session);
MainScreen showFreshStart(MainSession& session);
MainScreen showInstructions(MainSession& session);
MainScreen showIntroduction(MainSession& session);
MainScreen showMenuExplanation(MainSession& session);
// The banner screen. While the exit runs (activityCode 14) it is the exit
// variant: three notice lines instead of four.
void writeBanner(MainSession& session);

MainScreen showMainMenu(MainSession& session);
MainScreen showModulesHandOver(MainSession& session);
MainScreen showPresentationToModules(MainSession& session);
MainScreen showExit(MainSession& session);

MainScreen showUtilitiesEntry(MainSession& session);
MainScreen showUtilitiesMenu(MainSession& session);
MainScreen showUtilitiesDetails(MainSession& session);
MainScreen showPrinterSetUp(MainSession& session);
MainScreen showLicenseAgreement(MainSession& session);

MainScreen showNarrative(MainSession& session);
MainScreen showHelpMenu(MainSession& session);
MainScreen showHelpTopic(MainSession& session);
MainScreen showHelpOverview(MainSession& session);

MainScreen showCustomerService(MainSession& session);
MainScreen showOrderForm(MainSession& session);

// Draws one screen and returns the next (the dispatch of the state machine).
MainScreen show(MainSession& session, MainScreen screen);
// Runs the state machine from Start until Ended or a hand-over.
void runMainSession(MainSession& session);

}  // namespace morva
