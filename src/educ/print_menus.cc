// Placeholder screens until the print menus are written.
#include "educ/analysis_module.h"

namespace morva {

ModuleScreen showPrintMenus(AnalysisModule& m) { return home(m); }
ModuleScreen showQuestionnaireInstructions(AnalysisModule&) { return ModuleScreen::InitialSetUpMenu; }

}  // namespace morva
