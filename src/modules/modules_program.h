// TOLVERM, the modules program: the MODULES MENU, the analysis module, the
// questionnaire, the module help, and the hand-back to the main program.
#pragma once

#include "console/console.h"

namespace morva {

// Runs the modules program; it only ever ends by handing back (no return),
// by the stop message or by the end of input.
void runModulesProgram(Console& console);

}  // namespace morva
