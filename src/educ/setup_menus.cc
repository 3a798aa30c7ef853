// The Initial Set-Up Menu with its items, the General Utilities/Edit Menu
// with the economic assumptions, the mode change and the entry-error screen,
// and the delete confirmation for all data or one person.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "console/format.h"
#include "educ/analysis_module.h"
#include "educ/data_files.h"

namespace morva {
namespace {

constexpr std::string_view kCorrectPrompt = "CORRECT=Press Return, REEDIT=Type 1 and Press Return:.. ";

bool isWhole(float value) { return value == std::floor(value); }

// After a set-up item or an economic assumption is confirmed in Regular mode:
// once a rate for all persons has been set, every person follows it.
void recomputeAllIfRatesSet(AnalysisModule& module) {
  const EconomicAssumptions& rates = module.data.economicAssumptions;
  if (!(rates.inflationRateForAll > 0.5f || rates.growthRateForAll > 0.5f)) return;
  const int count = module.data.personsInUse();
  for (int n = 1; n <= count; ++n) computeForScreens(module, n, true);
}

// The economic-assumption step for the inflation rate or the growth rate.
// False when the user chose to give each person a rate of his own: nothing
// has changed and the menu that opened the step comes next.
bool economicAssumptionStep(AnalysisModule& module, bool inflation) {
  Console& c = module.console;
  EconomicAssumptions& rates = module.data.economicAssumptions;
  if (module.setUp.lastCorrectAnswer != 1) {
    if (inflation) {
      c.writeLine("NOTE: By Using This Option the Yearly Cost Inflation Rate will be the");
      c.writeLine("      Selected Rate for ALL Persons. If Different Inflation Rates are");
    } else {
      c.writeLine("NOTE: By Using This Option the After-Tax Growth/Yield Rate will be the");
      c.writeLine("      Selected Rate for ALL Persons. If Different Growth/Yield Rates are");
    }
    c.writeLine("      Applicable, that Rate can be Selected during Each Persons Input");
    c.writeLine("      or Edit of Specific Information Data.");
    c.writeLine();
    c.writeLine("(If you use Option for Rate for All, Program will Recompute, taking a Moment)");
    c.dashRule();
    c.writeLine("Type 1 & Press Return to Input Rate for ALL or");
    const float answer = c.askNumber("                  Just Press Return to Input for Each Person Differently:... ");
    if (answer != 1) return false;
  }

  c.blankLines(2);
  const int count = module.data.personsInUse();
  if (inflation) {
    c.writeText("     CURRENT Yearly Cost Increase (Inflation) Rate:.... % ");
    c.writeLine(formatMask("##.##", rates.inflationRateForAll));
    const float answer = c.askNumber("     Input New Rate or Press Return for 5%:............ %  ");
    rates.inflationRateForAll = answer > 0 ? answer : 5;
    c.writeText("     Will Use as Yearly Inflation Rate:................ % ");
    c.writeLine(formatMask("##.##", rates.inflationRateForAll));
    for (int n = 1; n <= count; ++n)
      for (CollegePlan& college : module.data.person(n).colleges) college.inflationRate = rates.inflationRateForAll;
  } else {
    c.writeText("     CURRENT After-Tax Growth/Yield Rate to Use:....... % ");
    c.writeLine(formatMask("##.##", rates.growthRateForAll));
    const float answer = c.askNumber("     Input New Rate or Press Return for 10%:........... %  ");
    rates.growthRateForAll = answer > 0 ? answer : 10;
    c.writeText("     Will Use as After-Tax Growth/Yield Rate:.......... % ");
    c.writeLine(formatMask("##.##", rates.growthRateForAll));
    for (int n = 1; n <= count; ++n) module.data.person(n).growthRate = rates.growthRateForAll;
  }
  c.writeLine();
  return true;
}

// Set-up item 2. False when the answer was refused and the screen comes again.
bool askPersonCount(AnalysisModule& module) {
  Console& c = module.console;
  c.writeLine("NOTE: Use This Option to Set-Up Number of Persons for Education");
  c.writeLine("      Funding Planning and Analysis. You are Allowed for up to");
  c.writeLine("      10 Children.");
  c.blankLines(2);
  const float answer = c.askNumber("      Number of Persons (1 to 10):... ");
  c.writeLine();
  if (answer >= 11) {
    c.askNumber("      TOO MANY PERSONS - LIMIT IS 10 - Press Return to Continue:.. ");
    return false;
  }
  // A count of persons is a whole number; a negative or fractional answer is
  // refused in the same way as one of 11 or more.
  if (answer < 0 || !isWhole(answer)) {
    c.askNumber("      WHOLE NUMBER OF PERSONS - 1 TO 10 - Press Return to Continue:.. ");
    return false;
  }
  module.data.personCount = answer == 0 ? 1 : answer;
  return true;
}

}  // namespace

ModuleScreen showInitialSetUpMenu(AnalysisModule& module) {
  Console& c = module.console;
  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeLine("Initial Set-Up Menu:");
  c.writeLine("--------------------");
  c.writeLine("    This Menu is Provided for Initial Set-Up or after All Data has been");
  c.writeLine("    Deleted for this Module (General Utilities/Edit Menu Option #3).");
  c.writeLine();
  c.dashRule();
  c.writeLine("OPTION:       1. Print Questionnaire Information");
  c.writeLine();
  c.writeLine("              2. Set-Up for Total Number of Persons for Analysis");
  c.writeText("                 (Currently Set-Up for ");
  c.writeText(formatMask("##", module.data.personCount));
  c.writeText(" Children)");
  c.endLine();
  c.writeLine();
  c.writeLine("              Economic Assumptions:");
  c.writeLine("              ---------------------");
  c.writeLine("                  3. College Cost Yearly Increase (Inflation) Rate");
  c.writeLine();
  c.writeLine("                  4. Rate of Return for College Funding Accounts");
  c.writeLine();
  c.writeLine("              5. Input Data for ALL Persons (can do this now or choose");
  c.writeLine("                     individually at Specific Analysis Menu)");
  c.dashRule();
  const float answer = c.askNumber("Input OPTION # Desired or Just Press Return for SPECIFIC ANALYSIS MENU:.. ");

  if (answer == 0) {
    module.selectedPerson = 0;
    return ModuleScreen::SpecificAnalysisMenu;
  }
  if (answer == 1) {
    module.print.showQuestionnaireInstructions = true;
    return ModuleScreen::PrintMenus;
  }
  if (answer == 2 || answer == 3 || answer == 4) {
    module.setUp.item = static_cast<int>(answer);
    return ModuleScreen::SetUpItem;
  }
  if (answer == 5) {
    module.input = InputState{};
    module.input.allPersons = true;
    module.input.lastPerson = std::max(1, module.data.personsInUse());
    module.currentPerson = 1;
    module.selectedPerson = 0;
    return ModuleScreen::PersonInput;
  }
  // Above 5, and the answers no option names (negative or not whole).
  return ModuleScreen::InitialSetUpMenu;
}

ModuleScreen showSetUpItem(AnalysisModule& module) {
  Console& c = module.console;
  const int item = module.setUp.item;
  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeText("Initial Set-Up Item #");
  c.writeText(formatFree(static_cast<float>(item)));
  c.endLine();
  c.writeLine("-----------------------");
  c.writeLine();

  if (item == 2) {
    if (!askPersonCount(module)) return ModuleScreen::SetUpItem;
  } else if (item == 3 || item == 4) {
    if (!economicAssumptionStep(module, item == 3)) return ModuleScreen::InitialSetUpMenu;
  } else {
    return ModuleScreen::InitialSetUpMenu;
  }

  c.writeLine();
  c.dashRule();
  const float answer = c.askNumber(kCorrectPrompt);
  module.setUp.lastCorrectAnswer = answer;
  if (!module.regular) return ModuleScreen::InitialSetUpMenu;
  if (answer == 1) return ModuleScreen::SetUpItem;
  recomputeAllIfRatesSet(module);
  return ModuleScreen::InitialSetUpMenu;
}

ModuleScreen showUtilitiesMenu(AnalysisModule& module) {
  Console& c = module.console;
  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeLine("General Utilities/Edit Menu:");
  c.writeLine("----------------------------");
  c.writeLine();
  c.writeLine("       1. ECONOMIC ASSUMPTIONS: Cost Inflation");
  c.writeLine();
  c.writeLine("       2. ECONOMIC ASSUMPTIONS: Rate of Return");
  c.writeLine();
  c.writeLine("       3. Delete ALL EXISTING DATA for THIS MODULE");
  c.writeLine();
  c.writeLine(module.regular ? "       4. Change MODE From REGULAR to DEMONSTRATION"
                             : "       4. Change MODE From DEMONSTRATION to REGULAR");
  c.writeLine();
  c.writeLine("       NOTE: To Edit Specific Item for a Specific Person, Use Option #2");
  c.writeLine("             at the Specific Analysis Selection Menu for that Child.");
  c.writeLine();
  c.rule('-', 79);
  const float answer = c.askNumber("Type Item# Desired & Press Return or Just Press Return for GENERAL MENU:.. ");
  c.clearScreen();

  if (answer == 0) return home(module);
  if (answer == 1 || answer == 2) {
    module.setUp.utilitiesItem = static_cast<int>(answer);
    return ModuleScreen::UtilitiesEdit;
  }
  if (answer == 3) {
    module.setUp.deleteAll = true;
    return ModuleScreen::DeleteConfirm;
  }
  if (answer == 4) return ModuleScreen::ModeChange;
  // Above 4, and the answers no option names (negative or not whole).
  return ModuleScreen::EntryError;
}

ModuleScreen showUtilitiesEdit(AnalysisModule& module) {
  Console& c = module.console;
  writeModuleTitleBlock(module);
  c.writeLine("Editing Economic Assumption");
  c.writeLine("---------------------------");
  c.writeLine();
  if (!economicAssumptionStep(module, module.setUp.utilitiesItem != 2)) return ModuleScreen::UtilitiesMenu;
  c.dashRule();
  const float answer = c.askNumber(kCorrectPrompt);
  module.setUp.lastCorrectAnswer = answer;
  if (answer == 1) {
    c.clearScreen();
    return ModuleScreen::UtilitiesEdit;
  }
  if (module.regular) recomputeAllIfRatesSet(module);
  return ModuleScreen::UtilitiesMenu;
}

ModuleScreen showEntryError(AnalysisModule& module) {
  Console& c = module.console;
  c.clearScreen();
  c.writeLine("     **** ENTRY ERROR ****");
  c.writeLine("          ------------------------------------------------------------");
  c.writeLine();
  c.writeLine("          Possible Error:       1. Not an Option (Use 1 - 4)");
  c.blankLines(2);
  c.writeLine("          ------------------------------------------------------------");
  c.writeLine();
  c.askNumber("          Press Return for EDIT MENU and RECHECK INPUT:.......... ");
  return ModuleScreen::UtilitiesMenu;
}

ModuleScreen showModeChange(AnalysisModule& module) {
  if (module.regular) {
    saveDataWithMessage(module);
    module.regular = false;
    // The data has just been saved. The sample is loaded at once, over the
    // persons in memory: it sets its own values only, so the rates for all
    // persons and items F to I stay as they were.
    loadDemonstrationData(module.data, module.control.spareCode);
  } else {
    module.regular = true;
    // The sample persons go; the load sets personCount from the data files,
    // 0 when there are none.
    clearPerson(module.data, 1);
    clearPerson(module.data, 2);
    loadDataWithMessage(module);
  }
  module.selectedPerson = 0;
  module.automaticPresentation = false;
  module.control.stopPresentation();
  module.control.setMode(module.regular ? ProgramMode::Regular : ProgramMode::Demonstration);
  writeControlRecord(module.control);
  return ModuleScreen::UtilitiesMenu;
}

ModuleScreen showDeleteConfirm(AnalysisModule& module) {
  Console& c = module.console;
  const bool all = module.setUp.deleteAll;
  const PersonPlan& person = module.data.person(module.currentPerson);
  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeLine();
  if (all) {
    c.writeLine("ARE YOU SURE YOU WANT TO DELETE ALL EXISTING DATA FOR THIS MODULE?");
  } else {
    c.writeText("Name:......... ");
    c.writeText(person.name);
    c.endLine();
    c.writeLine();
    c.writeLine("Are You SURE You Want to DELETE ALL EXISTING DATA for this Person?");
    c.writeLine("(If Deleted, When Finished with Module -Need to Exit Module Using Option 5)");
  }
  c.writeLine();
  c.dashRule();
  const float answer = c.askNumber("If YES, Type 1 & Press Return -  If NO, Just Press Return:........  ");
  if (answer == 0) return all ? ModuleScreen::UtilitiesMenu : ModuleScreen::DetailedAnalysisMenu;

  c.clearScreen();
  c.blankLines(3);
  if (all) {
    c.writeLine(" ******  DELETEING DATA FILES FOR THIS MODULE - WAIT FOR NEW SCREEN  ******");
  } else {
    c.writeText(" ******  DELETEING DATA FILES FOR ");
    c.writeText(person.name);
    c.writeText(" - WAIT FOR NEW SCREEN  ******");
    c.endLine();
  }
  c.flush();

  if (!module.regular) {
    c.blankLines(2);
    c.writeLine("NOT AVAILABLE IN DEMONSTRATION MODE");
    c.writeLine("-----------------------------------");
    c.askNumber("Press Return to Continue:.... ");
    module.selectedPerson = 0;
    return all ? ModuleScreen::InitialSetUpMenu : ModuleScreen::SpecificAnalysisMenu;
  }

  if (!all) {
    clearPerson(module.data, module.currentPerson);
    module.selectedPerson = 0;
    return ModuleScreen::SpecificAnalysisMenu;
  }
  deleteDataFiles(module.data);
  module.control = readControlRecord();
  module.selectedPerson = 0;
  module.data.personCount = 1;
  return ModuleScreen::InitialSetUpMenu;
}

}  // namespace morva
