// What both programs do around their screens: the command line, the signal
// handlers, and the one place where the stop message and the end of input
// are caught and turned into the exit statuses.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

namespace morva {

struct ProgramInfo {
  std::string name;     // "TOLVER" or "TOLVERM"
  std::string purpose;  // one line for --help
  // Options of the program's own beyond the common ones. Called with the
  // arguments left after --data-dir, in the data directory; a value is the
  // exit status and the screens do not run; nothing means the arguments are
  // not its own (the usage line, status 64). A stop raised inside is told on
  // standard error with status 2.
  std::function<std::optional<int>(const std::vector<std::string>& args)> extraOptions = {};
  // Lines appended to --help for those options.
  std::string extraHelp = {};
};

// Exit statuses of the programs.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitEndOfInput = 1;
inline constexpr int kExitStop = 2;
inline constexpr int kExitUsage = 64;
// The screen went away (a write to standard output failed): as by SIGPIPE.
inline constexpr int kExitScreenGone = 141;

// The command line: -h or --help, --version (answered without touching any
// file), --data-dir DIR (made the working directory first, created with mode
// 0700 if missing; an error there is one line on standard error, status 64),
// then the program's extra options; anything else is the usage line on
// standard error, status 64. With no options left it warns on standard error
// when the terminal is smaller than 80x25 and runs the program's screens on
// the standard terminal. Returns the exit status.
int runProgram(const ProgramInfo& info, int argc, char** argv,
               const std::function<void(Console&)>& screens);

// Runs the screens on the given console and maps the way they end to an exit
// status: the stop message is written with "Hit any key to return to
// system" and its key, then "<name>: <cause>" on standard error (2); the end
// of input moves to a fresh line on a terminal and writes "<name>: end of
// input" on standard error (1). Used by runProgram and by tests.
int runScreens(const std::string& programName, Console& console,
               const std::function<void(Console&)>& screens);

// The one line for standard error when the terminal (columns, rows) is
// smaller than the screens need; nothing when it is big enough.
std::optional<std::string> terminalSizeWarning(const std::string& programName, int columns, int rows);

}  // namespace morva
