// The Initial Set-Up Menu with its items, the General Utilities/Edit Menu
// with the economic assumptions, the mode change and the entry-error screen,
// and the delete confirmation for all data or one person.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "console/format.h"
#include "educ/analysis_module.h"
#include "plan/data_files.h"

namespace morva {
namespace {

constexpr std::string_view kCorrectPrompt = "CORRECT=Press Return, REEDIT=Type 1 and Press Return:.. ";

// The words are verbatim, misspellings included. Each rate's note and lines
// stand in the same order for the inflation rate and the growth rate.
struct RateWords {
  std::string_view note[2];
  std::string_view current;
  std::string_view prompt;
  std::string_view willUse;
};
constexpr RateWords kInflationWords = {
    .note = {"NOTE: By Using This Option the Yearly Cost Inflation Rate will be the",
             "      Selected Rate for ALL Persons. If Different Inflation Rates are"},
    .current = "     CURRENT Yearly Cost Increase (Inflation) Rate:.... % ",
    .prompt = "     Input New Rate or Press Return for 5%:............ %  ",
    .willUse = "     Will Use as Yearly Inflation Rate:................ % ",
};
constexpr RateWords kGrowthWords = {
    .note = {"NOTE: By Using This Option the After-Tax Growth/Yield Rate will be the",
             "      Selected Rate for ALL Persons. If Different Growth/Yield Rates are"},
    .current = "     CURRENT After-Tax Growth/Yield Rate to Use:....... % ",
    .prompt = "     Input New Rate or Press Return for 10%:........... %  ",
    .willUse = "     Will Use as After-Tax Growth/Yield Rate:.......... % ",
};
// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view note[4] = {
      "      Applicable, that Rate can be Selected during Each Persons Input",
      "      or Edit of Specific Information Data.",
      "",
      "(If you use Option for Rate for All, Program will Recompute, taking a Moment)",
  };
  std::string_view choice = "Type 1 & Press Return to Input Rate for ALL or";
  std::string_view prompt = "                  Just Press Return to Input for Each Person Differently:... ";
} kRateForAllWords;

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
  const RateWords& words = inflation ? kInflationWords : kGrowthWords;
  if (module.setUp.lastCorrectAnswer != 1) {
    for (std::string_view line : words.note) c.writeLine(line);
    for (std::string_view line : kRateForAllWords.note) c.writeLine(line);
    c.dashRule();
    c.writeLine(kRateForAllWords.choice);
    const float answer = c.askNumber(kRateForAllWords.prompt);
    if (answer != 1) return false;
  }

  c.blankLines(2);
  const int count = module.data.personsInUse();
  float& rateForAll = inflation ? rates.inflationRateForAll : rates.growthRateForAll;
  c.writeText(words.current);
  c.writeLine(formatMask("##.##", rateForAll));
  const float answer = c.askNumber(words.prompt);
  rateForAll = answer > 0 ? answer : (inflation ? 5 : 10);
  c.writeText(words.willUse);
  c.writeLine(formatMask("##.##", rateForAll));
  for (int n = 1; n <= count; ++n) {
    PersonPlan& person = module.data.person(n);
    if (inflation) {
      for (CollegePlan& college : person.colleges) college.inflationRate = rateForAll;
    } else {
      person.growthRate = rateForAll;
    }
  }
  c.writeLine();
  return true;
}

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view note[3] = {
      "NOTE: Use This Option to Set-Up Number of Persons for Education",
      "      Funding Planning and Analysis. You are Allowed for up to",
      "      10 Children.",
  };
  std::string_view prompt = "      Number of Persons (1 to 10):... ";
  std::string_view tooMany = "      TOO MANY PERSONS - LIMIT IS 10 - Press Return to Continue:.. ";
  std::string_view notWhole = "      WHOLE NUMBER OF PERSONS - 1 TO 10 - Press Return to Continue:.. ";
} kPersonCountWords;

// Set-up item 2. False when the answer was refused and the screen comes again.
bool askPersonCount(AnalysisModule& module) {
  Console& c = module.console;
  for (std::string_view line : kPersonCountWords.note) c.writeLine(line);
  c.blankLines(2);
  const float answer = c.askNumber(kPersonCountWords.prompt);
  c.writeLine();
  if (answer >= 11) {
    c.askNumber(kPersonCountWords.tooMany);
    return false;
  }
  // A count of persons is a whole number; a negative or fractional answer is
  // refused in the same way as one of 11 or more.
  if (answer < 0 || !isWhole(answer)) {
    c.askNumber(kPersonCountWords.notWhole);
    return false;
  }
  module.data.personCount = answer == 0 ? 1 : answer;
  return true;
}

}  // namespace

namespace {

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view head[5] = {
      "Initial Set-Up Menu:",
      "--------------------",
      "    This Menu is Provided for Initial Set-Up or after All Data has been",
      "    Deleted for this Module (General Utilities/Edit Menu Option #3).",
      "",
  };
  std::string_view firstOptions[3] = {
      "OPTION:       1. Print Questionnaire Information",
      "",
      "              2. Set-Up for Total Number of Persons for Analysis",
  };
  std::string_view persons = "                 (Currently Set-Up for ";
  std::string_view personsTail = " Children)";
  std::string_view lastOptions[9] = {
      "",
      "              Economic Assumptions:",
      "              ---------------------",
      "                  3. College Cost Yearly Increase (Inflation) Rate",
      "",
      "                  4. Rate of Return for College Funding Accounts",
      "",
      "              5. Input Data for ALL Persons (can do this now or choose",
      "                     individually at Specific Analysis Menu)",
  };
  std::string_view prompt = "Input OPTION # Desired or Just Press Return for SPECIFIC ANALYSIS MENU:.. ";
} kInitialSetUpWords;

}  // namespace

ModuleScreen showInitialSetUpMenu(AnalysisModule& module) {
  Console& c = module.console;
  const auto& words = kInitialSetUpWords;
  c.clearScreen();
  writeModuleTitleBlock(module);
  for (std::string_view line : words.head) c.writeLine(line);
  c.dashRule();
  for (std::string_view line : words.firstOptions) c.writeLine(line);
  c.writeText(words.persons);
  c.writeText(formatMask("##", module.data.personCount));
  c.writeText(words.personsTail);
  c.endLine();
  for (std::string_view line : words.lastOptions) c.writeLine(line);
  c.dashRule();
  const float answer = c.askNumber(words.prompt);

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

namespace {

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view title = "Initial Set-Up Item #";
  std::string_view underline = "-----------------------";
} kSetUpItemWords;

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view head[3] = {
      "General Utilities/Edit Menu:",
      "----------------------------",
      "",
  };
  std::string_view items[6] = {
      "       1. ECONOMIC ASSUMPTIONS: Cost Inflation",     "", "       2. ECONOMIC ASSUMPTIONS: Rate of Return", "",
      "       3. Delete ALL EXISTING DATA for THIS MODULE", "",
  };
  std::string_view toDemonstration = "       4. Change MODE From REGULAR to DEMONSTRATION";
  std::string_view toRegular = "       4. Change MODE From DEMONSTRATION to REGULAR";
  std::string_view note[4] = {
      "",
      "       NOTE: To Edit Specific Item for a Specific Person, Use Option #2",
      "             at the Specific Analysis Selection Menu for that Child.",
      "",
  };
  std::string_view prompt = "Type Item# Desired & Press Return or Just Press Return for GENERAL MENU:.. ";
} kUtilitiesWords;

// The words are verbatim, misspellings included.
constexpr std::string_view kUtilitiesEditHead[] = {
    "Editing Economic Assumption",
    "---------------------------",
    "",
};

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view lines[7] = {
      "     **** ENTRY ERROR ****",
      "          ------------------------------------------------------------",
      "",
      "          Possible Error:       1. Not an Option (Use 1 - 4)",
      "",
      "",
      "          ------------------------------------------------------------",
  };
  std::string_view prompt = "          Press Return for EDIT MENU and RECHECK INPUT:.......... ";
} kEntryErrorWords;

}  // namespace

ModuleScreen showSetUpItem(AnalysisModule& module) {
  Console& c = module.console;
  const int item = module.setUp.item;
  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeText(kSetUpItemWords.title);
  c.writeText(formatFree(static_cast<float>(item)));
  c.endLine();
  c.writeLine(kSetUpItemWords.underline);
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
  const auto& words = kUtilitiesWords;
  c.clearScreen();
  writeModuleTitleBlock(module);
  for (std::string_view line : words.head) c.writeLine(line);
  for (std::string_view line : words.items) c.writeLine(line);
  c.writeLine(module.regular ? words.toDemonstration : words.toRegular);
  for (std::string_view line : words.note) c.writeLine(line);
  c.rule('-', 79);
  const float answer = c.askNumber(words.prompt);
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
  for (std::string_view line : kUtilitiesEditHead) c.writeLine(line);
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
  for (std::string_view line : kEntryErrorWords.lines) c.writeLine(line);
  c.writeLine();
  c.askNumber(kEntryErrorWords.prompt);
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

namespace {

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view allQuestion = "ARE YOU SURE YOU WANT TO DELETE ALL EXISTING DATA FOR THIS MODULE?";
  std::string_view name = "Name:......... ";
  std::string_view personQuestion[2] = {
      "Are You SURE You Want to DELETE ALL EXISTING DATA for this Person?",
      "(If Deleted, When Finished with Module -Need to Exit Module Using Option 5)",
  };
  std::string_view prompt = "If YES, Type 1 & Press Return -  If NO, Just Press Return:........  ";
  std::string_view deletingAll = " ******  DELETEING DATA FILES FOR THIS MODULE - WAIT FOR NEW SCREEN  ******";
  std::string_view deletingFor = " ******  DELETEING DATA FILES FOR ";
  std::string_view deletingForTail = " - WAIT FOR NEW SCREEN  ******";
  std::string_view notAvailable[2] = {
      "NOT AVAILABLE IN DEMONSTRATION MODE",
      "-----------------------------------",
  };
  std::string_view continuePrompt = "Press Return to Continue:.... ";
} kDeleteWords;

}  // namespace

ModuleScreen showDeleteConfirm(AnalysisModule& module) {
  Console& c = module.console;
  const auto& words = kDeleteWords;
  const bool all = module.setUp.deleteAll;
  const PersonPlan& person = module.data.person(module.currentPerson);
  c.clearScreen();
  writeModuleTitleBlock(module);
  c.writeLine();
  if (all) {
    c.writeLine(words.allQuestion);
  } else {
    c.writeText(words.name);
    c.writeText(person.name);
    c.endLine();
    c.writeLine();
    for (std::string_view line : words.personQuestion) c.writeLine(line);
  }
  c.writeLine();
  c.dashRule();
  const float answer = c.askNumber(words.prompt);
  if (answer == 0) return all ? ModuleScreen::UtilitiesMenu : ModuleScreen::DetailedAnalysisMenu;

  c.clearScreen();
  c.blankLines(3);
  if (all) {
    c.writeLine(words.deletingAll);
  } else {
    c.writeText(words.deletingFor);
    c.writeText(person.name);
    c.writeText(words.deletingForTail);
    c.endLine();
  }
  c.flush();

  if (!module.regular) {
    c.blankLines(2);
    for (std::string_view line : words.notAvailable) c.writeLine(line);
    c.askNumber(words.continuePrompt);
    module.selectedPerson = 0;
    return all ? ModuleScreen::InitialSetUpMenu : ModuleScreen::SpecificAnalysisMenu;
  }

  if (!all) {
    clearPerson(module.data, module.currentPerson);
    module.selectedPerson = 0;
    return ModuleScreen::SpecificAnalysisMenu;
  }
  // The entries are deleted on purpose: a stop on the way keeps none.
  module.stored = module.data;
  deleteDataFiles(module.data);
  module.control = readControlRecord();
  module.selectedPerson = 0;
  module.data.personCount = 1;
  module.stored = module.data;  // as deleted, with the set-up's one person
  return ModuleScreen::InitialSetUpMenu;
}

}  // namespace morva
