// TOLVER, the main program: start-up (fresh or resumed), its screens, the
// hand-over to the modules program and the exit.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "console/program_run.h"

namespace morva {

// Runs the main program until its exit or a hand-over (which does not return).
void runMainProgram(Console& console);

// TOLVER's options of its own: only TOLVERM's report and export options,
// so that --report and --export point there ("TOLVER: the plan report is
// made by TOLVERM: TOLVERM --report", status 64) instead of the usage line
// alone; the others alone are the usage line. --help does not list them.
ExtraOptions pointersToModules();

// For a data directory `dir` named on the command line, now the working
// directory: "TOLVER: DIR holds no persons: only a control record" when it
// holds the control record and none of the data files (a set kept of a
// session that had none, say); nothing otherwise.
std::optional<std::string> dataDirectoryNote(const std::string& dir);

}  // namespace morva
