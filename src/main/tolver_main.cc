#include "console/program_run.h"
#include "main/main_program.h"

int main(int argc, char** argv) {
  // Before anything else, so that no signal finds the default action.
  morva::StandardTerminal::installSignalHandlers();
  return morva::runProgram({"TOLVER", "The MORVA Education Financial Planner: main program."}, argc, argv,
                           [](morva::Console& console) { morva::runMainProgram(console); });
}
