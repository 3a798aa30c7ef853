// Placeholder screens until the person menus are written.
#include "educ/analysis_module.h"

namespace morva {

ModuleScreen showSpecificAnalysisMenu(AnalysisModule& m) { return home(m); }
ModuleScreen showTenPersonNote(AnalysisModule&) { return ModuleScreen::SpecificAnalysisMenu; }
ModuleScreen showDetailedAnalysisMenu(AnalysisModule&) { return ModuleScreen::SpecificAnalysisMenu; }

}  // namespace morva
