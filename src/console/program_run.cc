#include "console/program_run.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <string_view>

#include "console/stop.h"

namespace morva {

std::optional<std::string> GivenOptions::value(const std::string& name) const {
  const auto found = options.find(name);
  return found == options.end() ? std::nullopt : found->second;
}

namespace {

// The help column of the extra options' table.
constexpr size_t kExtraHelpColumn = 26;

std::string extraHelp(const ExtraOptions& extra) {
  if (std::none_of(extra.table.begin(), extra.table.end(), [](const OptionSpec& spec) { return spec.listed; }))
    return "";
  std::string text = "\n" + extra.heading + ":\n";
  for (const OptionSpec& spec : extra.table) {
    if (!spec.listed) continue;
    std::string form = "  --" + spec.name;
    if (spec.value == OptionValue::kRequired) form += " " + spec.valueName;
    if (spec.value == OptionValue::kOptional) form += " [" + spec.valueName + "]";
    const std::string indent(kExtraHelpColumn, ' ');
    text += form.size() + 2 <= kExtraHelpColumn ? form + std::string(kExtraHelpColumn - form.size(), ' ')
                                                : form + "\n" + indent;
    if (spec.help.empty()) text += "\n";
    for (size_t at = 0; at < spec.help.size();) {
      size_t end = spec.help.find('\n', at);
      end = end == std::string::npos ? spec.help.size() : end + 1;
      if (at > 0) text += indent;
      text += spec.help.substr(at, end - at);
      at = end;
    }
  }
  return text + extra.note;
}

void writeHelp(const ProgramInfo& info) {
  std::cout << "Usage: " << info.name << " [--data-dir DIR]\n"
            << "       " << info.name << " -h | --help | --version\n"
            << info.purpose << "\n"
            << "\n"
            << "Options:\n"
            << "  --data-dir DIR  work in DIR, where the data files are kept (created with\n"
            << "                  mode 0700 if missing, with any missing parents)\n"
            << "  -h, --help      show this help and exit\n"
            << "  --version       show the version and exit\n"
            << extraHelp(info.extra) << "\n"
            << "Without --data-dir it works in the current directory: it keeps OPNS.CTR,\n"
            << "EDD1.DAT, EDW(N).DAT and EDX(N).DAT there. Printouts go to TOLVER_PRINTER\n"
            << "(a file, or |command), by default to the file TOLVER.PRN.\n"
            << "\n"
            << "Exit status: 0 after the main menu's exit, 1 when the input ends, 2 after a\n"
            << "stop message, 64 for a wrong option or data directory, 128 + n on signal n,\n"
            << "141 when the screen goes away"
            << (info.extra.exitStatuses.empty() ? "" : ",\n" + info.extra.exitStatuses) << ".\n";
}

// The usage line, or the program's own line for a value it does not take.
int usageError(const ProgramInfo& info, const std::string& text = {}) {
  if (!text.empty())
    std::cerr << info.name << ": " << text << "\n";
  else
    std::cerr << "usage: " << info.name << " [--data-dir DIR] [-h | --help | --version]"
              << (info.extra.usage.empty() ? "" : " ") << info.extra.usage << "\n";
  return kExitUsage;
}

// Makes the directory the working directory, creating it and each missing
// directory on its way (mode 0700 each), as mkdir -p would, when it is
// missing. 0 or the errno value of the failure.
int enterDataDirectory(const std::string& dir) {
  if (::chdir(dir.c_str()) == 0) return 0;
  if (errno != ENOENT) return errno;
  // Each prefix that ends a name, in turn; one that is there already (a
  // directory, or a file that the next step or the chdir finds in the way)
  // is passed.
  for (size_t at = 0; at != std::string::npos;) {
    const size_t start = dir.find_first_not_of('/', at);
    if (start == std::string::npos) break;
    at = dir.find('/', start);
    if (::mkdir(dir.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  if (::chdir(dir.c_str()) != 0) return errno;
  return 0;
}

std::vector<std::string>& endingNotes() {
  static std::vector<std::string> notes;
  return notes;
}

// The ending by a signal that was deferred (see deferEndingSignals): what
// its handler would have done, and status 128 + signal; nothing more goes
// to the screen.
int endedBySignal(int signalNumber) {
  finishDeferredEnding(signalNumber);
  return 128 + signalNumber;
}

// The ending as the work ended, its notes then written on standard error.
int runCaughtWork(const std::string& programName, Console* console, const std::function<int()>& work) {
  try {
    try {
      return work();
    } catch (const std::bad_alloc&) {
      fatalStop("Out of memory");
    }
  } catch (const FatalStop& stop) {
    // A stop that follows a deferred signal (a printer job it ended) is that
    // signal's ending.
    if (const int signalNumber = deferredEndingSignal()) return endedBySignal(signalNumber);
    if (console) {
      try {
        console->writeLine(stop.stopLine());
        console->writeText("Hit any key to return to system");
        console->flush();
        console->terminal().waitForKey();
        console->endLine();
        console->flush();
      } catch (const EndOfInput&) {
      } catch (const SignalEnding& ending) {
        return endedBySignal(ending.signalNumber());
      }
    } else {
      std::cout.flush();
    }
    std::cerr << programName << ": " << (stop.cause().empty() ? stop.errorText() : stop.cause()) << std::endl;
    return kExitStop;
  } catch (const EndOfInput&) {
    if (const int signalNumber = deferredEndingSignal()) return endedBySignal(signalNumber);
    if (console) {
      try {
        console->flush();
        console->terminal().moveToFreshLine();
      } catch (const SignalEnding& ending) {
        return endedBySignal(ending.signalNumber());
      }
    } else {
      std::cout.flush();
    }
    std::cerr << programName << ": end of input" << std::endl;
    return kExitEndOfInput;
  } catch (const SignalEnding& ending) {
    return endedBySignal(ending.signalNumber());
  }
}

// The one place where a stop, the end of input and a deferred signal's
// ending are caught: runs the work and maps the way it ends to an exit
// status. With a console, the stop message is shown there and its key
// awaited; without one (the extra options' work) the line on standard
// error tells it alone. The notes of the ending follow on standard error.
int runCaught(const std::string& programName, Console* console, const std::function<int()>& work) {
  ModuleScope scope(programName);
  const int status = runCaughtWork(programName, console, work);
  const std::vector<std::string> notes = takeEndingNotes();
  for (const std::string& note : notes) std::cerr << note << "\n";
  if (!notes.empty()) std::cerr.flush();
  return status;
}

// The command line, read in one pass.
struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<std::string> dataDir;
  GivenOptions given;
};

// getopt_long's codes for the long options without a short form; the
// extra options follow from kFirstExtra on, in the table's order.
enum : int { kVersion = 256, kDataDir, kFirstExtra };

// Nothing for a command line that is not in the grammar.
std::optional<CommandLine> parseCommandLine(const ProgramInfo& info, int argc, char** argv) {
  std::vector<option> longOptions = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {"data-dir", required_argument, nullptr, kDataDir},
  };
  for (size_t i = 0; i < info.extra.table.size(); ++i) {
    const OptionSpec& spec = info.extra.table[i];
    const int has = spec.value == OptionValue::kNone       ? no_argument
                    : spec.value == OptionValue::kRequired ? required_argument
                                                           : optional_argument;
    longOptions.push_back({spec.name.c_str(), has, nullptr, kFirstExtra + static_cast<int>(i)});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // "-": the arguments that are no option come back in place (code 1), so
  // they may stand anywhere whatever POSIXLY_CORRECT says, and argv is left
  // as it is; ":": getopt writes no message of its own. optind 0 starts the
  // parser afresh for each call.
  const char* const shortOptions = "-:h";
  optind = 0;
  opterr = 0;
  CommandLine line;
  for (;;) {
    const int at = optind == 0 ? 1 : optind;  // the argument this call reads, when it reads a new one
    int index = -1;
    const int code = getopt_long(argc, argv, shortOptions, longOptions.data(), &index);
    if (code == -1) break;
    // getopt_long takes any unambiguous abbreviation; the names stand in
    // full, so that a new option can never change what a command line means.
    if (index >= 0) {
      std::string_view written = argv[at];
      written.remove_prefix(2);  // "--"
      if (written.substr(0, written.find('=')) != longOptions[index].name) return std::nullopt;
    }
    switch (code) {
      case 1: line.given.arguments.push_back(optarg); break;
      case 'h': line.help = true; break;
      case kVersion: line.version = true; break;
      case kDataDir:
        if (line.dataDir || *optarg == '\0') return std::nullopt;
        line.dataDir = optarg;
        break;
      default: {
        if (code < kFirstExtra) return std::nullopt;  // '?' (unknown) or ':' (a value missing)
        const std::string& name = info.extra.table[code - kFirstExtra].name;
        const std::optional<std::string> value = optarg ? std::optional<std::string>(optarg) : std::nullopt;
        if (!line.given.options.emplace(name, value).second) return std::nullopt;  // given twice
      }
    }
  }
  for (int i = optind; i < argc; ++i) line.given.arguments.push_back(argv[i]);  // after "--"
  return line;
}

}  // namespace

void addEndingNote(std::string line) { endingNotes().push_back(std::move(line)); }

std::vector<std::string> takeEndingNotes() {
  std::vector<std::string> notes;
  notes.swap(endingNotes());
  return notes;
}

int runScreens(const std::string& programName, Console& console, const std::function<void(Console&)>& screens) {
  return runCaught(programName, &console, [&] {
    screens(console);
    console.flush();
    return kExitNormal;
  });
}

std::optional<std::string> terminalSizeWarning(const std::string& programName, int columns, int rows) {
  if (columns >= kScreenWidth && rows >= 25) return std::nullopt;
  return programName + ": this terminal is " + std::to_string(columns) + "x" + std::to_string(rows) +
         "; the screens need 80x25";
}

int runProgram(const ProgramInfo& info, int argc, char** argv, const std::function<void(Console&)>& screens) {
  // Set again here for callers whose main did not; the mains set them first.
  StandardTerminal::installSignalHandlers();

  const std::optional<CommandLine> line = parseCommandLine(info, argc, argv);
  if (!line) return usageError(info);
  if (line->help || line->version) {
    if (line->help)
      writeHelp(info);
    else
      std::cout << info.name << " (MORVA Education Financial Planner) 3.0\n";
    // Its reader gone, the answer ends as the screens do then.
    return std::cout.flush() ? kExitNormal : kExitScreenGone;
  }
  OptionWork work;
  if (!line->given.options.empty() || !line->given.arguments.empty()) {
    if (!info.extra.take) return usageError(info);
    try {
      work = info.extra.take(line->given);
    } catch (const UsageError& error) {
      return usageError(info, error.what());
    }
  }
  if (line->dataDir) {
    struct stat there {};
    if (work && info.extra.withoutDataDirectory && ::stat(line->dataDir->c_str(), &there) != 0 && errno == ENOENT) {
      if (const std::optional<int> status = info.extra.withoutDataDirectory(line->given, *line->dataDir))
        return *status;
    }
    if (int e = enterDataDirectory(*line->dataDir)) {
      std::cerr << info.name << ": --data-dir " << *line->dataDir << ": " << std::strerror(e) << "\n";
      return kExitUsage;
    }
  }
  if (work) return runCaught(info.name, nullptr, work);

  // The first screen clears the size warning away: it is said again as the
  // program ends, however it ends (a signal's handler writes it too).
  std::optional<std::string> sizeWarning;
  if (auto size = StandardTerminal::screenSize())
    sizeWarning = terminalSizeWarning(info.name, size->first, size->second);
  if (sizeWarning) {
    std::cerr << *sizeWarning << std::endl;
    setLineForSignals(*sizeWarning + "\n");
  }
  std::optional<std::string> directoryNote;
  if (line->dataDir && info.dataDirectoryNote) directoryNote = info.dataDirectoryNote(*line->dataDir);
  if (directoryNote) std::cerr << *directoryNote << std::endl;
  StandardTerminal terminal;
  Console console(terminal);
  const int status = runScreens(info.name, console, screens);
  if (sizeWarning) {
    setLineForSignals("");
    std::cerr << *sizeWarning << std::endl;
  }
  if (directoryNote && terminal.screenIsTerminal()) std::cerr << *directoryNote << std::endl;
  return status;
}

}  // namespace morva
