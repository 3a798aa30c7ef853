#include "educ/analysis_module.h"

#include <new>
#include <string>
#include <string_view>

#include "console/format.h"
#include "console/program_run.h"
#include "console/stop.h"
#include "console/terminal.h"
#include "educ/person_blocks.h"
#include "educ/recovery_set.h"
#include "plan/data_files.h"

namespace morva {

namespace {

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view title = "MORVA - Basic Analysis Module - ";
  std::string_view regular = "Regular Mode";
  std::string_view demonstration = "Demonstration Mode";
  std::string_view computing = "COMPUTING - Please Wait for Screen";
  std::string_view loading = "----- GETTING DATA FROM DATA FILES, WAIT FOR NEW SCREEN -----";
  std::string_view saving = "SAVING DATA TO DATA FILES - WAIT FOR NEW SCREEN";
  std::string_view leaving = "-----  RETURNING TO MODULES MENU, WAIT FOR NEW SCREEN  -----";
} kModuleWords;

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view head[3] = {
      "     **** PLAN CAN NOT BE COMPUTED ****",
      "          ------------------------------------------------------------",
      "",
  };
  std::string_view indent = "          ";
  std::string_view tail[4] = {
      "          Please Correct the Data with Edit Existing Information.",
      "",
      "          ------------------------------------------------------------",
      "",
  };
  std::string_view prompt = "          Press Return to Continue:.... ";
} kRefusalWords;

}  // namespace

ModuleScreen home(const AnalysisModule& module) {
  return module.selectedPerson > 0 ? ModuleScreen::DetailedData : ModuleScreen::GeneralMenu;
}

void writeModuleTitleBlock(AnalysisModule& module) {
  Console& c = module.console;
  c.rule('-', 79);
  c.writeText(kModuleWords.title);
  c.writeLine(module.regular ? kModuleWords.regular : kModuleWords.demonstration);
  c.rule('-', 79);
}

bool computeForScreens(AnalysisModule& module, int n, bool showMessage) {
  if (showMessage) module.console.transition(kModuleWords.computing);
  ComputeResult result = computePerson(module.data.person(n), module.table);
  if (result == ComputeResult::Computed) return true;
  Console& c = module.console;
  c.clearScreen();
  c.blankLines(2);
  for (std::string_view line : kRefusalWords.head) c.writeLine(line);
  c.writeLine(std::string(kRefusalWords.indent) + refusalText(result));
  for (std::string_view line : kRefusalWords.tail) c.writeLine(line);
  c.askNumber(kRefusalWords.prompt);
  return false;
}

void loadDataWithMessage(AnalysisModule& module) {
  Console& c = module.console;
  c.clearScreen();
  c.blankLines(2);
  c.writeLine(kModuleWords.loading);
  c.flush();
  if (module.regular) {
    // What the load replaces holds no entry of Regular mode (the module's
    // entry, or the sample before a change of mode). It is read into a copy,
    // so that a load cut off by a stop leaves nothing that looks typed.
    module.stored = module.data;
    PlanningData loaded = module.data;
    loadAllData(loaded);
    module.data = loaded;
    module.stored = loaded;
  }
}

void saveDataWithMessage(AnalysisModule& module) {
  module.console.transition(kModuleWords.saving);
  if (module.regular) {
    saveAllData(module.data);
    module.stored = module.data;
  }
}

ModuleScreen showEntry(AnalysisModule& module) {
  // Every entry starts from nothing: what must survive a stay in the module
  // lives in the data files, not in this object.
  module.data = PlanningData{};
  module.stored = PlanningData{};
  module.table = YearTable{};
  module.input = InputState{};
  module.setUp = SetUpState{};
  module.print = PrintState{};
  module.selectedPerson = 0;
  module.currentPerson = 0;

  module.control = readControlRecord();
  module.control.setActivity(ActivityCode::AnalysisModule);
  module.control.spareCode = 1;
  module.regular = module.control.isRegular();
  module.automaticPresentation = module.control.presentationRuns();

  if (module.regular) {
    loadDataWithMessage(module);
    if (module.data.personsInUse() == 0) {
      // The set-up's one person is the module's, not an entry of the user.
      module.data.personCount = 1;
      module.stored = module.data;
      return ModuleScreen::InitialSetUpMenu;
    }
  } else {
    loadDemonstrationData(module.data, module.control.spareCode);
  }
  return ModuleScreen::GeneralMenu;
}

namespace {

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view title = "MORVA - Basic Analysis Module - GENERAL MENU - ";
  std::string_view regular = "Regular Mode";
  std::string_view automaticPresentation = "Demo Mode-Automatic Presentation";
  std::string_view demonstration = "Demonstration Mode";
  std::string_view headings[3] = {
      "                        #   #    Adjusted   Current   Lump Sum or  Monthly",
      "        Name       Age Col Yrs  Total Cost  Col Fund  To Fund Now  Deposit",
      "    -------------- --- --- ---  ----------  --------  -----------  -------",
  };
  std::string_view personLead = "    ";
  std::string_view options[5] = {
      "OPTIONS:          1.  SPECIFIC ANALYSIS MENU",
      "                  2.  General Utilities/Edit Menu",
      "                  3.  Exit to MAIN MENU (Not Saving New Data)",
      "                  4.  PRINT Options for Illustration",
      "                  5.  Exit to MAIN MENU (Save New Data)",
  };
  // More than 6 persons: the compact form.
  std::string_view compactOptions[4] = {
      "OPTIONS:",
      "   1. SPECIFIC ANALYSIS MENU            4. PRINT Options for Illustration",
      "   2. General Utilities/Edit Menu       5. Exit to MAIN MENU (Saving Data)",
      "   3. Exit to MAIN MENU (Not Save Data)",
  };
  std::string_view presentationNote[3] = {
      "To Save your time, All the Features and Menus will not be presented in the",
      "Automatic Presentation. They should be reviewed in the Non-Automatic Demo-",
      "nstration Mode or Regular Mode.",
  };
  std::string_view presentationPrompt = ">>>>> Press Return to Continue and Exit to MAIN MENU:..............  ";
  std::string_view prompt = "Choose Option Desired or Just Press Return for SET-UP MENU:........  ";
} kGeneralMenuWords;

void writeGeneralMenuTitle(AnalysisModule& module) {
  Console& c = module.console;
  c.clearScreen();
  c.rule('-', 79);
  c.writeText(kGeneralMenuWords.title);
  if (module.regular)
    c.writeLine(kGeneralMenuWords.regular);
  else if (module.automaticPresentation)
    c.writeLine(kGeneralMenuWords.automaticPresentation);
  else
    c.writeLine(kGeneralMenuWords.demonstration);
  c.rule('-', 79);
  for (std::string_view line : kGeneralMenuWords.headings) c.writeLine(line);
}

void writeModuleOptions(Console& c, int personCount) {
  c.rule('-', 79);
  if (personCount <= 6) {
    for (std::string_view line : kGeneralMenuWords.options) c.writeLine(line);
  } else {
    for (std::string_view line : kGeneralMenuWords.compactOptions) c.writeLine(line);
  }
}

}  // namespace

ModuleScreen showGeneralMenu(AnalysisModule& module) {
  Console& c = module.console;
  writeGeneralMenuTitle(module);
  const int personCount = module.data.personsInUse();
  const ListedPersons listed = listPersons(module.data);
  for (int n = 1; n <= personCount; ++n)
    writePersonLine(c, kGeneralMenuWords.personLead, module.data.person(n), listed.results[n - 1]);
  writeTotalsLines(c, listed.totals);

  writeModuleOptions(c, personCount);
  module.selectedPerson = 0;
  // With 8 or 10 persons the screen has no room left for the rule, and the
  // prompt follows at once, even during the automatic presentation.
  if (personCount != 8 && personCount != 10) {
    c.rule('-', 79);
    if (module.automaticPresentation) {
      for (std::string_view line : kGeneralMenuWords.presentationNote) c.writeLine(line);
      c.dotRule();
      c.askNumber(kGeneralMenuWords.presentationPrompt);
      return ModuleScreen::Leave;
    }
  }

  const float answer = c.askNumber(kGeneralMenuWords.prompt);
  if (answer == 1) return ModuleScreen::SpecificAnalysisMenu;
  if (answer == 2) return ModuleScreen::UtilitiesMenu;
  if (answer == 3) return ModuleScreen::Leave;
  if (answer == 4) {
    module.print.showQuestionnaireInstructions = false;
    return ModuleScreen::PrintMenus;  // no person selected: all persons
  }
  if (answer == 5) return ModuleScreen::SaveAndLeave;
  return ModuleScreen::InitialSetUpMenu;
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

bool hasUnsavedEntries(const AnalysisModule& module) {
  return module.regular && !sameEntries(module.data, module.stored);
}

void keepUnsavedEntries(const AnalysisModule& module) {
  if (!hasUnsavedEntries(module)) return;
  // The ending under way is the one the program tells; a failure here only
  // adds its own line.
  try {
    const std::string dir = keepRecoverySet(module.data, module.control);
    addEndingNote("TOLVERM: unsaved entries kept in " + dir + "; start TOLVER --data-dir " + dir + " to see them");
  } catch (const FatalStop& failure) {
    addEndingNote("TOLVERM: unsaved entries could not be kept: " +
                  (failure.cause().empty() ? failure.errorText() : failure.cause()));
  } catch (const std::bad_alloc&) {
    addEndingNote("TOLVERM: unsaved entries could not be kept: out of memory");
  }
}

namespace {

// SIGTERM and SIGHUP are deferred while the module may hold unsaved
// entries, that is in Regular mode; off again as the module is left, however.
class EndingSignalsDeferred {
 public:
  EndingSignalsDeferred() = default;
  ~EndingSignalsDeferred() { deferEndingSignals(false); }
  EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
  EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;
  void set(bool regular) { deferEndingSignals(regular); }
};

}  // namespace

void runAnalysisModule(AnalysisModule& module) {
  ModuleScope scope("EDUC");
  EndingSignalsDeferred deferred;
  ModuleScreen screen = ModuleScreen::Entry;
  // The stop message and a deferred signal's ending are looked at here on
  // their way to runScreens, the one place that handles them: this is the
  // last place where the module's data still lives, and where a save of it
  // is safe (the inner screens and a failed save have cleaned up). They go
  // on unchanged; the end of input passes untouched.
  try {
    for (;;) {
      deferred.set(module.regular);
      if (screen == ModuleScreen::Leave) break;
      screen = show(module, screen);
    }
  } catch (const FatalStop&) {
    keepUnsavedEntries(module);
    throw;
  } catch (const SignalEnding&) {
    keepUnsavedEntries(module);
    throw;
  } catch (const std::bad_alloc&) {  // the stop "Out of memory"
    keepUnsavedEntries(module);
    throw;
  }
  Console& c = module.console;
  c.clearScreen();
  c.blankLines(1);
  c.blankLines(2);
  c.writeLine(kModuleWords.leaving);
  c.flush();
}

}  // namespace morva
