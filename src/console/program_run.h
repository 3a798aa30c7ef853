// What both programs do around their screens: the command line, the signal
// handlers, and the one place where the stop message and the end of input
// are caught and turned into the exit statuses.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace morva {

struct ProgramInfo {
  std::string name;     // "TOLVER" or "TOLVERM"
  std::string purpose;  // one line for --help
};

// Exit statuses of the programs.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitEndOfInput = 1;
inline constexpr int kExitStop = 2;
inline constexpr int kExitUsage = 64;

// Answers --help and --version, refuses other arguments, then runs the
// program's screens on the standard terminal. Returns the exit status.
int runProgram(const ProgramInfo& info, int argc, char** argv,
               const std::function<void(Console&)>& screens);

// Runs the screens on the given console and maps the way they end to an exit
// status: the stop message is written with "Hit any key to return to
// system" and its key (2); the end of input writes "<name>: end of input" on
// standard error (1). Used by runProgram and by tests.
int runScreens(const std::string& programName, Console& console,
               const std::function<void(Console&)>& screens);

}  // namespace morva
