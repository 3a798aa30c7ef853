#include "console/program_run.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "console/stop.h"

namespace morva {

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
    return kExitStop;
  } catch (const EndOfInput&) {
    console.flush();
    std::cerr << programName << ": end of input" << std::endl;
    return kExitEndOfInput;
  }
}

int runProgram(const ProgramInfo& info, int argc, char** argv,
               const std::function<void(Console&)>& screens) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::cout << "Usage: " << info.name << " [--help | --version]\n"
                << info.purpose << "\n"
                << "Run it in the data directory: it keeps OPNS.CTR, EDD1.DAT, EDW(N).DAT and\n"
                << "EDX(N).DAT there. Printouts go to TOLVER_PRINTER (a file, or |command),\n"
                << "by default to the file TOLVER.PRN.\n";
      return kExitNormal;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::cout << info.name << " (MORVA Education Financial Planner) 3.0\n";
      return kExitNormal;
    }
    std::cerr << "usage: " << info.name << " [--help | --version]\n";
    return kExitUsage;
  }
  StandardTerminal::installSignalHandlers();
  StandardTerminal terminal;
  Console console(terminal);
  return runScreens(info.name, console, screens);
}

}  // namespace morva
