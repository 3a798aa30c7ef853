#include "modules/modules_program.h"

#include "console/stop.h"
#include "educ/analysis_module.h"
#include "modules/module_help.h"
#include "modules/questionnaire.h"

namespace morva {

AnalysisRunner realAnalysisModule() {
  return [](Console& console, const PrinterOpener& openPrinter) {
    AnalysisModule module(console, openPrinter);
    runAnalysisModule(module);
  };
}

std::string modulesTitleLine(const ControlRecord& control) {
  if (control.isRegular()) return "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE";
  // Any mode other than Regular reads as Demonstration.
  if (control.presentationRuns())
    return "MORVA - EDUCATION FINANCIAL PLANNER -DEMONSTRATION MODE-AUTOMATIC PRESENTATION";
  return "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE";
}

namespace {

// The presentation prompt in place of the menu choice: its two steps on the
// presentation's path, into the analysis module (step 11) and, once that has
// been shown, back to the main program (step 10).
ModulesScreen presentationPrompt(ModulesProgram& program) {
  Console& c = program.console;
  ControlRecord& control = program.control;
  const bool exitMark = control.atStep(PresentationStep::AnalysisModule);
  const std::string answer =
      exitMark ? c.askText(">>>>> Press Return to EXIT to MAIN MENU (or Type z & Press Return to STOP):. ")
               : c.askText(">>>>> Press Return for Education Planning Module Main Screen (z to STOP):.. ");
  // A stop is written at once; the menu then takes a choice.
  if (presentationStopCheck(control, answer)) return ModulesScreen::ModulesMenu;
  if (exitMark) {
    control.setStep(PresentationStep::ModulesProgram);
    writeControlRecord(control);
    return ModulesScreen::HandBack;
  }
  control.setStep(PresentationStep::AnalysisModule);
  writeControlRecord(control);
  program.moduleChoice = code(ActivityCode::EducationModule);  // entered as by choice 1
  return ModulesScreen::EnterAnalysisModule;
}

}  // namespace

ModulesScreen showModulesMenu(ModulesProgram& program) {
  Console& c = program.console;
  c.clearScreen();
  c.dashRule();
  c.writeLine(modulesTitleLine(program.control));
  c.dashRule();
  c.writeLine("MODULES MENU");
  c.writeLine("------------");
  c.blankLines(2);
  c.writeLine("                 1. EDUCATION PLANNING BASIC ANALYSIS MODULE");
  c.writeLine();
  c.writeLine("                 2. QUESTIONNAIRE PRINT MENU");
  c.writeLine("                 3. MODULE HELP/TRAINING MENU");
  c.blankLines(2);
  if (!program.regular()) {
    c.writeLine("   At this Menu you may proceed directly to the Analysis Module (Option #1),");
    c.writeLine("   Print the Questionnaire Form with Option for Instruction Sheet (Option");
    c.writeLine("   #2), Select the Modules Help/Training Menu for explanations of the");
    c.writeLine("   programs features and benefits (Option #3) or Return to the Main Menu");
    c.writeLine("   by Just Pressing Return.");
    if (program.control.presentationRuns()) {
      c.writeLine();
      c.writeLine("   (Option #2 & #3 Not Reviewed in the Automatic Presentation)");
    }
  }
  c.dashRule();
  if (program.control.presentationRuns()) return presentationPrompt(program);

  float choice = c.askNumber("TYPE MODULE# DESIRED AND PRESS RETURN (Just Press Return for MAIN MENU):.. ");
  c.clearScreen();
  program.moduleChoice = choice;
  if (choice == 0.0f) return ModulesScreen::HandBack;
  if (choice == 1.0f) return ModulesScreen::EnterAnalysisModule;
  program.questionnaireChoice = 0;
  if (choice == 2.0f) return ModulesScreen::QuestionnaireStart;
  if (choice == 3.0f) return ModulesScreen::HelpMenu;
  if (choice > 3.0f) return ModulesScreen::ModulesMenu;
  // Negative answers and fractions below 3 enter the module as 1 does.
  return ModulesScreen::EnterAnalysisModule;
}

ModulesScreen showEnterAnalysisModule(ModulesProgram& program) {
  program.console.transition("----- LOADING EDUCATION BASIC ANALYSIS MODULE, WAIT FOR NEW SCREEN -----");
  // The record file rounds the choice to a whole number (half to even).
  program.control.activityCode = program.moduleChoice;
  writeControlRecord(program.control);
  program.runAnalysis(program.console, program.openPrinter);
  // The module writes the record only when it changes the mode; taking the
  // record again keeps that change in the titles here and in the hand-back,
  // which would otherwise write the mode read at start over it. During the
  // presentation the module writes nothing, so the copy comes back as it went.
  program.control = readControlRecord();
  return ModulesScreen::ModulesMenu;
}

ModulesScreen showHandBack(ModulesProgram& program) {
  program.console.transition("-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----");
  program.control.setResume(ResumeCode::MainMenu);
  writeControlRecord(program.control);
  program.handOver(program.console, "TOLVER");
  return ModulesScreen::HandedBack;
}

ModulesScreen show(ModulesProgram& program, ModulesScreen screen) {
  switch (screen) {
    case ModulesScreen::ModulesMenu: return showModulesMenu(program);
    case ModulesScreen::EnterAnalysisModule: return showEnterAnalysisModule(program);
    case ModulesScreen::HandBack: return showHandBack(program);
    case ModulesScreen::QuestionnaireStart: return showQuestionnaireStart(program);
    case ModulesScreen::QuestionnaireOptions: return showQuestionnaireOptions(program);
    case ModulesScreen::QuestionnaireItems: return showQuestionnaireItems(program);
    case ModulesScreen::QuestionnairePrint: return showQuestionnairePrint(program);
    case ModulesScreen::HelpMenu: return showHelpMenu(program, false);
    case ModulesScreen::HelpMenuAgain: return showHelpMenu(program, true);
    case ModulesScreen::HelpNarrative: return showHelpNarrative(program);
    case ModulesScreen::HelpGeneralMenu: return showHelpGeneralMenu(program);
    case ModulesScreen::HelpUtilities: return showHelpUtilities(program);
    case ModulesScreen::HelpQuestionnaire: return showHelpQuestionnaire(program);
    case ModulesScreen::HelpProblems: return showHelpProblems(program);
    case ModulesScreen::HandedBack: return ModulesScreen::HandedBack;
  }
  return ModulesScreen::ModulesMenu;
}

void runModules(ModulesProgram& program) {
  ModuleScope scope("TOLVERM");
  program.control = readControlRecord();
  ModulesScreen screen = ModulesScreen::ModulesMenu;
  while (screen != ModulesScreen::HandedBack) screen = show(program, screen);
}

void runModulesProgram(Console& console) {
  ModulesProgram program(console, openConfiguredPrinter, realHandOver());
  runModules(program);
}

}  // namespace morva
