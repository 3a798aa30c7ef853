/*
 * Starts the TOLVER main program: it fills a ProgramInfo, then passes it with the command line and
 * a callback to runProgram, whose result becomes the exit status.
 */
#include "console/program_run.h"
#include "main/main_program.h"

int main(int argc, char** argv) {
  // Before anything else, so that no signal finds the default action.
  morva::StandardTerminal::installSignalHandlers();
  // The adjacent literals join into one string, so its lines break only at each \n.
  morva::ProgramInfo info{"TOLVER",
                          "The MORVA Education Financial Planner: main program.\n"
                          "Its planning modules, TOLVERM, also write a plan report of the data files to\n"
                          "read in a browser and print (TOLVERM --report; TOLVERM --report --demo for\n"
                          "the sample) and export the plans as CSV or JSON: see TOLVERM --help.",
                          {},
                          morva::dataDirectoryNote};
  info.extra = morva::pointersToModules();
  // The callback captures nothing: the main program works on whatever console runProgram passes
  // in, and starts only when runProgram calls it.
  return morva::runProgram(info, argc, argv, [](morva::Console& console) { morva::runMainProgram(console); });
}
