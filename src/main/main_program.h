// TOLVER, the main program: start-up (fresh or resumed), its screens, the
// hand-over to the modules program and the exit.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"

namespace morva {

// Runs the main program until its exit or a hand-over (which does not return).
void runMainProgram(Console& console);

// For a data directory `dir` named on the command line, now the working
// directory: "TOLVER: DIR holds no persons: only a control record" when it
// holds the control record and none of the data files (a set kept of a
// session that had none, say); nothing otherwise.
std::optional<std::string> dataDirectoryNote(const std::string& dir);

}  // namespace morva
