// Placeholder screens until the items edit is written.
#include "educ/analysis_module.h"

namespace morva {

ModuleScreen showItemsEdit(AnalysisModule&) { return ModuleScreen::DetailedData; }

}  // namespace morva
