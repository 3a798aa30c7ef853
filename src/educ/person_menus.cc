// The person list (SPECIFIC ANALYSIS MENU), the 10-person note and the
// DETAILED ANALYSIS MENU of one selected person.
#include <cmath>
#include <string>

#include "console/format.h"
#include "educ/analysis_module.h"

namespace morva {

namespace {

const std::string kDotRule79(79, '.');

// The frame shared by the list and the one-person menu.
void writeMenuFrame(AnalysisModule& module, const char* title) {
  Console& c = module.console;
  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeLine(title);
  c.writeLine("----------------------");
  c.writeLine();
}

void writeNumberAndName(Console& c, float number, const std::string& name) {
  c.writeText(formatMask("              ##", number));
  c.writeText("   ");
  c.writeText(name);
  c.endLine();
}

bool isWhole(float value) { return std::isfinite(value) && std::trunc(value) == value; }

}  // namespace

ModuleScreen showSpecificAnalysisMenu(AnalysisModule& module) {
  Console& c = module.console;
  // The list is only ever shown with no person selected.
  module.selectedPerson = 0;
  writeMenuFrame(module, "SPECIFIC ANALYSIS MENU");
  c.writeLine("      Information on the following Persons are Saved in Program");
  c.writeLine();
  c.writeLine("           Number         Name");
  c.writeLine("           ------  ---------------------");
  const int personCount = module.data.personsInUse();
  for (int n = 1; n <= personCount; ++n) writeNumberAndName(c, static_cast<float>(n), module.data.person(n).name);
  c.writeLine("           ------  ---------------------");
  // Ten persons fill the screen; the blank line gives way.
  if (personCount != 10) c.writeLine();
  c.writeLine(kDotRule79);
  c.writeLine("Select Number for DETAILED ANALYSIS MENU, Next Number to Add");
  const float k = c.askNumber("            a New Person or Just Press Return for GENERAL MENU Screen:...... ");

  if (k <= 0) return ModuleScreen::GeneralMenu;
  if (k > kMaxPersons) return ModuleScreen::TenPersonNote;
  // A selection between 0 and 10 that is not a whole number names no person:
  // the list is shown again and nothing changes.
  if (!isWhole(k)) return ModuleScreen::SpecificAnalysisMenu;
  const int n = static_cast<int>(k);
  module.currentPerson = n;
  module.selectedPerson = n;
  if (k > module.data.personCount) module.data.personCount = k;
  return ModuleScreen::DetailedAnalysisMenu;
}

ModuleScreen showTenPersonNote(AnalysisModule& module) {
  Console& c = module.console;
  c.clearScreen();
  c.writeLine();
  c.writeLine("NOTE: Program Only Allows for Up to 10 Persons");
  c.writeLine();
  c.askNumber("Press Return for Menu:.... ");
  module.selectedPerson = 0;
  module.currentPerson = module.data.personsInUse();
  return ModuleScreen::SpecificAnalysisMenu;
}

ModuleScreen showDetailedAnalysisMenu(AnalysisModule& module) {
  Console& c = module.console;
  if (module.selectedPerson < 1 || module.selectedPerson > kMaxPersons) return ModuleScreen::SpecificAnalysisMenu;
  writeMenuFrame(module, "DETAILED ANALYSIS MENU");
  c.writeLine("      This Menu Concerns Information Relative to:");
  c.writeLine();
  c.writeLine("           Number         Name");
  c.writeLine("           ------  ---------------------");
  writeNumberAndName(c, static_cast<float>(module.selectedPerson), module.data.person(module.currentPerson).name);
  c.writeLine("           ------  ---------------------");
  c.writeLine();
  c.writeLine();
  c.writeLine(kDotRule79);
  c.writeLine("OPTIONS:      1. Input All Information");
  c.writeLine("              2. Return to DETAILED ANALYSIS MENU");
  c.writeLine("              3. Delete All Data for this Child");
  c.writeLine(kDotRule79);
  const float answer = c.askNumber("Type OPTION Desired or Just Press Return for DETAILED DATA SCREEN:.... ");

  if (answer == 1) {
    module.input = InputState{};  // one person, from its first screen
    return ModuleScreen::PersonInput;
  }
  if (answer == 2 || answer == 4) {
    module.selectedPerson = 0;
    return ModuleScreen::SpecificAnalysisMenu;
  }
  if (answer == 3) {
    module.setUp.deleteAll = false;
    return ModuleScreen::DeleteConfirm;
  }
  // Return, anything above 4, and the answers no option names (negative or
  // not whole) show the person's DETAILED DATA SCREEN; nothing is computed.
  return ModuleScreen::DetailedData;
}

}  // namespace morva
