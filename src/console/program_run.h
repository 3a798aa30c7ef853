// What both programs do around their screens: the command line, the signal
// handlers, and the one place where the stop message, the end of input and
// a deferred signal's ending are caught and turned into the exit statuses.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

namespace morva {

// How an option of a program's own takes its value.
enum class OptionValue {
  kNone,      // --demo
  kRequired,  // --export csv, --export=csv
  kOptional,  // --report=FILE only; --report FILE gives FILE as an argument of its own
};

// One long option of a program's own, as --help lists it.
struct OptionSpec {
  std::string name;  // without the leading "--"
  OptionValue value;
  std::string valueName;  // "FILE", "csv": the value in --help; empty for kNone
  std::string help;       // lines of the option's help, each ending in "\n"
  // Whether --help lists it: an option taken only to say where to go
  // instead (TOLVER --report) is not.
  bool listed = true;
};

// What the command line gave beyond the common options: each of the
// program's options by name, with its value (none for a kNone option or a
// kOptional one given without "="), and the arguments that are no option,
// in order (all of them after "--").
struct GivenOptions {
  std::map<std::string, std::optional<std::string>> options;
  std::vector<std::string> arguments;

  bool has(const std::string& name) const { return options.count(name) != 0; }
  // The option's value; nothing when it was not given or given without one.
  std::optional<std::string> value(const std::string& name) const;
};

// A combination of options or a value the program does not take. Without a
// text it is told by the usage line; with one, by the line "<name>: <text>"
// (say the option and the values it takes). Either ends with status 64.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(std::string text = {}) : std::runtime_error(std::move(text)) {}
};

// The work the program's own options ask for, run in the data directory in
// place of the screens; returns the exit status. A stop raised inside is one
// line on standard error and status 2, the end of input status 1, as the
// screens' are, but no stop message is shown (there is no screen).
using OptionWork = std::function<int()>;

// The options of a program's own beyond the common ones.
struct ExtraOptions {
  std::vector<OptionSpec> table;
  // Their forms for the usage line ("[--report [FILE] [--demo] | ...]").
  std::string usage;
  // --help lists the table under "<heading>:", then the note's lines.
  std::string heading;
  std::string note;
  // The exit statuses of the options' work beyond the common ones, for the
  // end of --help's list ("66 when ..."); empty for none.
  std::string exitStatuses;
  // Called when the command line holds any of the options or an argument
  // that is no option, before the data directory is entered or anything is
  // touched: the work they ask for, or UsageError.
  std::function<OptionWork(const GivenOptions&)> take;
  // Called, when the work is to run, in place of creating a --data-dir DIR
  // that does not exist: a status to end with at once, nothing made (work
  // that needs data there has none), or nothing to create DIR and run the
  // work there as usual.
  std::function<std::optional<int>(const GivenOptions&, const std::string& dir)> withoutDataDirectory;
};

struct ProgramInfo {
  std::string name;     // "TOLVER" or "TOLVERM"
  std::string purpose;  // a line or a few for --help, after the usage
  ExtraOptions extra = {};
  // For the screens in a directory named by --data-dir (the working
  // directory by then, `dir` as given): a line for standard error about
  // what it holds, or nothing. Said before the screens and, on a terminal,
  // again as the program ends, since the first screen clears it away.
  std::function<std::optional<std::string>(const std::string& dir)> dataDirectoryNote = {};
};

// Exit statuses of the programs.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitEndOfInput = 1;
inline constexpr int kExitStop = 2;
inline constexpr int kExitUsage = 64;
// The report or an export found no plan data in the data directory.
inline constexpr int kExitNoData = 66;
// The screen went away (a write to standard output failed): as by SIGPIPE.
inline constexpr int kExitScreenGone = 141;

// The command line, parsed in one pass by getopt_long: -h or --help,
// --version (answered without touching any file), --data-dir DIR or
// --data-dir=DIR (made the working directory first, created with mode 0700
// if missing, as is each missing parent, unless the extra options' work
// ends without it (withoutDataDirectory); an error there is one line on
// standard error, status 64), and
// the program's extra options, in any order; "--" ends the options. Long
// options are written in full. A wrong option, a missing value, an option
// given twice, an argument that is no option where the program takes none,
// or a UsageError of the program is one line on standard error, status 64,
// and nothing is touched. With the extra options, their work runs instead
// of the screens. With none, it warns on standard error when the terminal
// is smaller than 80x25 (and again as the program ends, since the first
// screen clears it away) and runs the program's screens on the standard
// terminal. Returns the exit status. It may be called again (the parser's
// state is reset each time).
int runProgram(const ProgramInfo& info, int argc, char** argv, const std::function<void(Console&)>& screens);

// Runs the screens on the given console and maps the way they end to an exit
// status: the stop message is written with "Hit any key to return to
// system" and its key, then "<name>: <cause>" on standard error (2); the end
// of input moves to a fresh line on a terminal and writes "<name>: end of
// input" on standard error (1); a deferred SIGTERM or SIGHUP (SignalEnding,
// or a stop or the end of input that came after one) ends as its handler
// would, with 128 + signal. The ending notes follow on standard error. Used
// by runProgram and by tests.
int runScreens(const std::string& programName, Console& console, const std::function<void(Console&)>& screens);

// A line for standard error that the program's ending writes after its own
// (a stop's cause): what the screens did about the ending, such as keeping
// unsaved entries. Written once, by the runScreens or option work that is
// ending, whatever its ending.
void addEndingNote(std::string line);
// The notes added so far, taken away (runScreens writes them so; tests look).
std::vector<std::string> takeEndingNotes();

// The one line for standard error when the terminal (columns, rows) is
// smaller than the screens need; nothing when it is big enough.
std::optional<std::string> terminalSizeWarning(const std::string& programName, int columns, int rows);

}  // namespace morva
