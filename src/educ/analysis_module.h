// AnalysisModule: the education funding analysis module of the modules
// program, one state machine over ModuleScreen.
//
// The module owns the planning data while it runs: loaded at entry (the data
// files in Regular mode, the demonstration sample otherwise) and written back
// only by the explicit save. Each screen function draws one screen, reads its
// answer, changes the module and returns the next screen; runAnalysisModule's
// loop drives them until Leave.
#pragma once

#include "console/console.h"
#include "console/printer.h"
#include "control/control_record.h"
#include "educ/input_state.h"
#include "educ/print_state.h"
#include "educ/setup_state.h"
#include "plan/compute.h"
#include "plan/planning.h"

namespace morva {

enum class ModuleScreen {
  Entry,
  // General menu and module options, saving and leaving (analysis_module.cc).
  GeneralMenu,
  SaveAndLeave,
  Leave,
  // Person selection and per-person menus (person_menus.cc).
  SpecificAnalysisMenu,
  TenPersonNote,
  DetailedAnalysisMenu,
  // The person's screens (detail_screens.cc).
  DetailedData,  // DETAILED DATA SCREEN and the per-person OPTIONS under it
  YearlyDetail,  // the yearly detail screens, computed afresh
  // Data entry and editing (person_input.cc, items_edit.cc).
  PersonInput,  // one screen of the input sequence (InputState says which)
  ItemsEdit,    // the Specific Items Edit
  // Set-up and utilities (setup_menus.cc).
  InitialSetUpMenu,
  SetUpItem,      // set-up items 2, 3, 4 (SetUpState::item)
  UtilitiesMenu,  // General Utilities/Edit Menu
  UtilitiesEdit,  // utilities items 1 and 2
  EntryError,
  ModeChange,
  DeleteConfirm,  // for all data or one person (SetUpState::deleteAll)
  // Printing (print_menus.cc).
  PrintMenus,
  QuestionnaireInstructions,
};

struct AnalysisModule {
  AnalysisModule(Console& c, PrinterOpener printer) : console(c), openPrinter(std::move(printer)) {}

  Console& console;
  PrinterOpener openPrinter;

  ControlRecord control;  // the module's own copy, read at entry
  PlanningData data;
  // In Regular mode, the data as last loaded or saved: what a stop would
  // lose is what differs from it (see educ/recovery_set.h).
  PlanningData stored;
  YearTable table;  // the table of the person last computed

  bool regular = false;  // the mode in force
  bool automaticPresentation = false;
  int selectedPerson = 0;  // 0: home is the GENERAL MENU
  int currentPerson = 0;   // the person entered, edited, computed or printed

  InputState input;
  SetUpState setUp;
  PrintState print;
};

// The module's home screen: the GENERAL MENU, or the selected person's
// DETAILED DATA SCREEN.
ModuleScreen home(const AnalysisModule& module);

// The module title block: a rule of 79 hyphens, "MORVA - Basic Analysis
// Module - " with "Regular Mode" or "Demonstration Mode", a rule of 79 hyphens.
void writeModuleTitleBlock(AnalysisModule& module);

// Computes person n for the screens: the "COMPUTING - Please Wait for Screen"
// message when `showMessage`, then computePerson. A plan that cannot be
// computed shows the refusal screen and is left as typed; returns false then.
bool computeForScreens(AnalysisModule& module, int n, bool showMessage);

// Loads the data files with the loading message (Regular mode).
void loadDataWithMessage(AnalysisModule& module);
// The save of module option 5: its message, then the files in Regular mode.
void saveDataWithMessage(AnalysisModule& module);

// The screens, by the file that holds them.
ModuleScreen showEntry(AnalysisModule& module);
ModuleScreen showGeneralMenu(AnalysisModule& module);
ModuleScreen showSaveAndLeave(AnalysisModule& module);
ModuleScreen showSpecificAnalysisMenu(AnalysisModule& module);
ModuleScreen showTenPersonNote(AnalysisModule& module);
ModuleScreen showDetailedAnalysisMenu(AnalysisModule& module);
ModuleScreen showDetailedData(AnalysisModule& module);
ModuleScreen showYearlyDetail(AnalysisModule& module);
ModuleScreen showPersonInput(AnalysisModule& module);
ModuleScreen showItemsEdit(AnalysisModule& module);
ModuleScreen showInitialSetUpMenu(AnalysisModule& module);
ModuleScreen showSetUpItem(AnalysisModule& module);
ModuleScreen showUtilitiesMenu(AnalysisModule& module);
ModuleScreen showUtilitiesEdit(AnalysisModule& module);
ModuleScreen showEntryError(AnalysisModule& module);
ModuleScreen showModeChange(AnalysisModule& module);
ModuleScreen showDeleteConfirm(AnalysisModule& module);
ModuleScreen showPrintMenus(AnalysisModule& module);
ModuleScreen showQuestionnaireInstructions(AnalysisModule& module);

// Draws one screen and returns the next.
ModuleScreen show(AnalysisModule& module, ModuleScreen screen);
// Runs the module from Entry until it is left (the leaving lines written).
// A stop message or a deferred SIGTERM or SIGHUP that ends the program
// meanwhile passes through unchanged, the unsaved entries of Regular mode
// first kept as a recovery set (see educ/recovery_set.h).
void runAnalysisModule(AnalysisModule& module);

// Whether the module holds entries that a stop would lose: Regular mode,
// and data that differs from what was last loaded or saved.
bool hasUnsavedEntries(const AnalysisModule& module);
// Keeps the unsaved entries, if any, as a recovery set, and leaves the line
// that names it (or why it could not be kept) as a note of the ending.
void keepUnsavedEntries(const AnalysisModule& module);

}  // namespace morva
