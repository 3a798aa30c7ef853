#include "console/program_run.h"
#include "modules/modules_program.h"

int main(int argc, char** argv) {
  // Before anything else, so that no signal finds the default action.
  morva::StandardTerminal::installSignalHandlers();
  return morva::runProgram({"TOLVERM", "The MORVA Education Financial Planner: modules program (started by TOLVER)."},
                           argc, argv, [](morva::Console& console) { morva::runModulesProgram(console); });
}
