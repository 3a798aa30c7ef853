// Placeholder screens until the set-up and utilities menus are written.
#include "educ/analysis_module.h"

namespace morva {

ModuleScreen showInitialSetUpMenu(AnalysisModule&) { return ModuleScreen::SpecificAnalysisMenu; }
ModuleScreen showSetUpItem(AnalysisModule&) { return ModuleScreen::InitialSetUpMenu; }
ModuleScreen showUtilitiesMenu(AnalysisModule& m) { return home(m); }
ModuleScreen showUtilitiesEdit(AnalysisModule&) { return ModuleScreen::UtilitiesMenu; }
ModuleScreen showEntryError(AnalysisModule&) { return ModuleScreen::UtilitiesMenu; }
ModuleScreen showModeChange(AnalysisModule&) { return ModuleScreen::UtilitiesMenu; }
ModuleScreen showDeleteConfirm(AnalysisModule& m) { return home(m); }

}  // namespace morva
