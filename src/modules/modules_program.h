// TOLVERM, the modules program: the MODULES MENU, the analysis module, the
// questionnaire, the module help, and the hand-back to the main program.
//
// The program is one state machine over ModulesScreen: each screen function
// draws one screen, reads its answer, changes the program's state and returns
// the next screen; runModules' loop drives them. The program never ends by
// itself: it leaves by handing back to TOLVER (which does not return), by the
// stop message or by the end of input.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "control/control_record.h"
#include "control/hand_over.h"

namespace morva {

enum class ModulesScreen {
  // The MODULES MENU and its ways out (modules_program.cc).
  ModulesMenu,
  EnterAnalysisModule,  // transition, activityCode, the record written, the module run
  HandBack,             // transition, resumeCode 3, the record written, the hand-over
  // Questionnaire printing (questionnaire.cc).
  QuestionnaireStart,    // clears the screen, then the OPTIONS screen
  QuestionnaireOptions,  // QUESTIONNAIRE PRINT OPTIONS, with the continuous question
  QuestionnaireItems,    // QUESTIONNAIRE PRINT ITEMS and the printer-ready question
  QuestionnairePrint,    // the printout
  // Module help (module_help.cc).
  HelpMenu,           // MODULE HELP/TRAINING MENU on the screen just cleared
  HelpMenuAgain,      // the same, from its own clearScreen
  HelpNarrative,      // option 1
  HelpGeneralMenu,    // option 2
  HelpUtilities,      // option 3
  HelpQuestionnaire,  // option 4
  HelpProblems,       // option 5
  // The hand-over came back (only a stand-in for it does that).
  HandedBack,
};

// Runs the analysis module once, from its entry until it is left.
using AnalysisRunner = std::function<void(Console&, const PrinterOpener&)>;
// The education funding analysis module of the educ library.
AnalysisRunner realAnalysisModule();

struct ModulesProgram {
  ModulesProgram(Console& c, PrinterOpener printer, HandOverFunction handOverTo)
      : console(c),
        openPrinter(std::move(printer)),
        handOver(std::move(handOverTo)),
        runAnalysis(realAnalysisModule()) {}

  Console& console;
  PrinterOpener openPrinter;
  HandOverFunction handOver;
  AnalysisRunner runAnalysis;  // tests may put a stand-in here

  ControlRecord control;  // read at start and again after each run of the module

  float moduleChoice = 0;         // the last MODULES MENU choice
  float questionnaireChoice = 0;  // 0 at entry, 1 data sheet only, 2 both sheets
  float continuousAnswer = 0;     // 1 continuous, 0 stop between the sheets
  float helpChoice = 0;           // the last help menu answer

  bool regular() const { return control.isRegular(); }
};

// The title line of the modules program's screens, from mode and
// presentationFlag (without its dash rules).
std::string modulesTitleLine(const ControlRecord& control);

ModulesScreen showModulesMenu(ModulesProgram& program);
ModulesScreen showEnterAnalysisModule(ModulesProgram& program);
ModulesScreen showHandBack(ModulesProgram& program);

// Draws one screen and returns the next.
ModulesScreen show(ModulesProgram& program, ModulesScreen screen);
// Reads the control record and runs the screens from the MODULES MENU.
void runModules(ModulesProgram& program);

// Runs the modules program with the configured printer and the real
// hand-over; it only ever ends by handing back (no return), by the stop
// message or by the end of input.
void runModulesProgram(Console& console);

}  // namespace morva
