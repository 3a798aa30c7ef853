#include "educ/analysis_module.h"

#include "console/stop.h"
#include "educ/data_files.h"

namespace morva {

ModuleScreen home(const AnalysisModule& module) {
  return module.selectedPerson > 0 ? ModuleScreen::DetailedData : ModuleScreen::GeneralMenu;
}

void writeModuleTitleBlock(AnalysisModule& module) {
  Console& c = module.console;
  c.rule('-', 79);
  c.writeText("MORVA - Basic Analysis Module - ");
  c.writeLine(module.regular ? "Regular Mode" : "Demonstration Mode");
  c.rule('-', 79);
}

bool computeForScreens(AnalysisModule& module, int n, bool showMessage) {
  if (showMessage) module.console.transition("COMPUTING - Please Wait for Screen");
  ComputeResult result = computePerson(module.data.person(n), module.table);
  if (result == ComputeResult::Computed) return true;
  Console& c = module.console;
  c.clearScreen();
  c.blankLines(2);
  c.writeLine("     **** PLAN CAN NOT BE COMPUTED ****");
  c.writeLine("          ------------------------------------------------------------");
  c.writeLine("");
  c.writeLine(std::string("          ") + refusalText(result));
  c.writeLine("          Please Correct the Data with Edit Existing Information.");
  c.writeLine("");
  c.writeLine("          ------------------------------------------------------------");
  c.writeLine("");
  c.askNumber("          Press Return to Continue:.... ");
  return false;
}

void loadDataWithMessage(AnalysisModule& module) {
  Console& c = module.console;
  c.clearScreen();
  c.blankLines(2);
  c.writeLine("----- GETTING DATA FROM DATA FILES, WAIT FOR NEW SCREEN -----");
  c.flush();
  if (module.regular) loadAllData(module.data);
}

void saveDataWithMessage(AnalysisModule& module) {
  module.console.transition("SAVING DATA TO DATA FILES - WAIT FOR NEW SCREEN");
  if (module.regular) saveAllData(module.data);
}

// Placeholders until the screens are written.
ModuleScreen showEntry(AnalysisModule& module) {
  module.control = readControlRecord();
  module.control.activityCode = 5;
  module.control.spareCode = 1;
  module.regular = module.control.isRegular();
  module.automaticPresentation = module.control.presentationFlag == 1.0f;
  if (module.regular) {
    loadDataWithMessage(module);
  } else {
    loadDemonstrationData(module.data, module.control.spareCode);
  }
  module.selectedPerson = 0;
  return ModuleScreen::GeneralMenu;
}
ModuleScreen showGeneralMenu(AnalysisModule& module) {
  float answer = module.console.askNumber("Choose Option Desired or Just Press Return for SET-UP MENU:........  ");
  if (answer == 5) return ModuleScreen::SaveAndLeave;
  return ModuleScreen::Leave;
}
ModuleScreen showSaveAndLeave(AnalysisModule& module) {
  saveDataWithMessage(module);
  return ModuleScreen::Leave;
}

ModuleScreen show(AnalysisModule& module, ModuleScreen screen) {
  switch (screen) {
    case ModuleScreen::Entry: return showEntry(module);
    case ModuleScreen::GeneralMenu: return showGeneralMenu(module);
    case ModuleScreen::SaveAndLeave: return showSaveAndLeave(module);
    case ModuleScreen::Leave: return ModuleScreen::Leave;
    case ModuleScreen::SpecificAnalysisMenu: return showSpecificAnalysisMenu(module);
    case ModuleScreen::TenPersonNote: return showTenPersonNote(module);
    case ModuleScreen::DetailedAnalysisMenu: return showDetailedAnalysisMenu(module);
    case ModuleScreen::DetailedData: return showDetailedData(module);
    case ModuleScreen::YearlyDetail: return showYearlyDetail(module);
    case ModuleScreen::PersonInput: return showPersonInput(module);
    case ModuleScreen::ItemsEdit: return showItemsEdit(module);
    case ModuleScreen::InitialSetUpMenu: return showInitialSetUpMenu(module);
    case ModuleScreen::SetUpItem: return showSetUpItem(module);
    case ModuleScreen::UtilitiesMenu: return showUtilitiesMenu(module);
    case ModuleScreen::UtilitiesEdit: return showUtilitiesEdit(module);
    case ModuleScreen::EntryError: return showEntryError(module);
    case ModuleScreen::ModeChange: return showModeChange(module);
    case ModuleScreen::DeleteConfirm: return showDeleteConfirm(module);
    case ModuleScreen::PrintMenus: return showPrintMenus(module);
    case ModuleScreen::QuestionnaireInstructions: return showQuestionnaireInstructions(module);
  }
  return home(module);
}

void runAnalysisModule(AnalysisModule& module) {
  ModuleScope scope("EDUC");
  ModuleScreen screen = ModuleScreen::Entry;
  while (screen != ModuleScreen::Leave) screen = show(module, screen);
  Console& c = module.console;
  c.clearScreen();
  c.blankLines(1);
  c.blankLines(2);
  c.writeLine("-----  RETURNING TO MODULES MENU, WAIT FOR NEW SCREEN  -----");
  c.flush();
}

}  // namespace morva
