// TOLVER, the main program: start-up (fresh or resumed), its screens, the
// hand-over to the modules program and the exit.
#pragma once

#include "console/console.h"

namespace morva {

// Runs the main program until its exit or a hand-over (which does not return).
void runMainProgram(Console& console);

}  // namespace morva
