// Placeholder screens until the person input sequence is written.
#include "educ/analysis_module.h"

namespace morva {

ModuleScreen showPersonInput(AnalysisModule& m) { return home(m); }

}  // namespace morva
