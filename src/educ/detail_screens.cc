// Placeholder screens until the detail screens are written.
#include "educ/analysis_module.h"

namespace morva {

ModuleScreen showDetailedData(AnalysisModule& m) {
  m.selectedPerson = 0;
  return ModuleScreen::GeneralMenu;
}
ModuleScreen showYearlyDetail(AnalysisModule&) { return ModuleScreen::DetailedData; }

}  // namespace morva
