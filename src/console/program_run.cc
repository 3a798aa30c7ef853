#include "console/program_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>

#include "console/stop.h"

namespace morva {
namespace {

void writeHelp(const ProgramInfo& info) {
  std::cout << "Usage: " << info.name << " [--data-dir DIR]\n"
            << "       " << info.name << " -h | --help | --version\n"
            << info.purpose << "\n"
            << "\n"
            << "Options:\n"
            << "  --data-dir DIR  work in DIR, where the data files are kept (created with\n"
            << "                  mode 0700 if missing; its parent must exist)\n"
            << "  -h, --help      show this help and exit\n"
            << "  --version       show the version and exit\n"
            << info.extraHelp << "\n"
            << "Without --data-dir it works in the current directory: it keeps OPNS.CTR,\n"
            << "EDD1.DAT, EDW(N).DAT and EDX(N).DAT there. Printouts go to TOLVER_PRINTER\n"
            << "(a file, or |command), by default to the file TOLVER.PRN.\n"
            << "\n"
            << "Exit status: 0 after the main menu's exit, 1 when the input ends, 2 after a\n"
            << "stop message, 64 for a wrong option or data directory, 128 + n on signal n,\n"
            << "141 when the screen goes away.\n";
}

int usageError(const ProgramInfo& info) {
  std::cerr << "usage: " << info.name << " [--data-dir DIR] [-h | --help | --version]"
            << (info.extraOptions ? " [OPTION...] (see --help)" : "") << "\n";
  return kExitUsage;
}

// Makes the directory the working directory, creating it (one level, mode
// 0700) when it is missing. 0 or the errno value of the failure.
int enterDataDirectory(const std::string& dir) {
  if (::chdir(dir.c_str()) == 0) return 0;
  if (errno != ENOENT) return errno;
  if (::mkdir(dir.c_str(), 0700) != 0) return errno;
  if (::chdir(dir.c_str()) != 0) return errno;
  return 0;
}

// Runs the program's own options; a stop inside ends as the screens' stop
// does, told on standard error only (no screen is up to show it).
int runExtraOptions(const ProgramInfo& info, const std::vector<std::string>& args) {
  ModuleScope scope(info.name);
  try {
    std::optional<int> status;
    try {
      status = info.extraOptions(args);
    } catch (const std::bad_alloc&) {
      fatalStop("Out of memory");
    }
    return status ? *status : usageError(info);
  } catch (const FatalStop& stop) {
    std::cout.flush();
    std::cerr << info.name << ": " << (stop.cause().empty() ? stop.errorText() : stop.cause()) << std::endl;
    return kExitStop;
  } catch (const EndOfInput&) {
    std::cout.flush();
    std::cerr << info.name << ": end of input" << std::endl;
    return kExitEndOfInput;
  }
}

}  // namespace

int runScreens(const std::string& programName, Console& console,
               const std::function<void(Console&)>& screens) {
  ModuleScope scope(programName);
  try {
    try {
      screens(console);
    } catch (const std::bad_alloc&) {
      fatalStop("Out of memory");
    }
    console.flush();
    return kExitNormal;
  } catch (const FatalStop& stop) {
    try {
      console.writeLine(stop.stopLine());
      console.writeText("Hit any key to return to system");
      console.flush();
      console.terminal().waitForKey();
      console.endLine();
      console.flush();
    } catch (const EndOfInput&) {
    }
    std::cerr << programName << ": " << (stop.cause().empty() ? stop.errorText() : stop.cause()) << std::endl;
    return kExitStop;
  } catch (const EndOfInput&) {
    console.flush();
    console.terminal().moveToFreshLine();
    std::cerr << programName << ": end of input" << std::endl;
    return kExitEndOfInput;
  }
}

std::optional<std::string> terminalSizeWarning(const std::string& programName, int columns, int rows) {
  if (columns >= kScreenWidth && rows >= 25) return std::nullopt;
  return programName + ": this terminal is " + std::to_string(columns) + "x" + std::to_string(rows) +
         "; the screens need 80x25";
}

int runProgram(const ProgramInfo& info, int argc, char** argv,
               const std::function<void(Console&)>& screens) {
  // Set again here for callers whose main did not; the mains set them first.
  StandardTerminal::installSignalHandlers();

  bool help = false, version = false;
  std::optional<std::string> dataDir;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (arg == "--version") {
      version = true;
    } else if (arg == "--data-dir" || arg.rfind("--data-dir=", 0) == 0) {
      if (dataDir) return usageError(info);
      if (arg == "--data-dir") {
        if (i + 1 >= argc) return usageError(info);
        dataDir = argv[++i];
      } else {
        dataDir = arg.substr(std::strlen("--data-dir="));
      }
      if (dataDir->empty()) return usageError(info);
    } else {
      rest.push_back(arg);
    }
  }
  if (help || version) {
    if (help)
      writeHelp(info);
    else
      std::cout << info.name << " (MORVA Education Financial Planner) 3.0\n";
    // Its reader gone, the answer ends as the screens do then.
    return std::cout.flush() ? kExitNormal : kExitScreenGone;
  }
  if (!rest.empty() && !info.extraOptions) return usageError(info);
  if (dataDir) {
    if (int e = enterDataDirectory(*dataDir)) {
      std::cerr << info.name << ": --data-dir " << *dataDir << ": " << std::strerror(e) << "\n";
      return kExitUsage;
    }
  }
  if (!rest.empty()) return runExtraOptions(info, rest);

  // The first screen clears the size warning away: it is said again as the
  // program ends, however it ends (a signal's handler writes it too).
  std::optional<std::string> sizeWarning;
  if (auto size = StandardTerminal::screenSize())
    sizeWarning = terminalSizeWarning(info.name, size->first, size->second);
  if (sizeWarning) {
    std::cerr << *sizeWarning << std::endl;
    setLineForSignals(*sizeWarning + "\n");
  }
  StandardTerminal terminal;
  Console console(terminal);
  const int status = runScreens(info.name, console, screens);
  if (sizeWarning) {
    setLineForSignals("");
    std::cerr << *sizeWarning << std::endl;
  }
  return status;
}

}  // namespace morva
