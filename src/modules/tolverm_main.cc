#include "console/program_run.h"
#include "modules/modules_program.h"
#include "report/report_options.h"

int main(int argc, char** argv) {
  // Before anything else, so that no signal finds the default action.
  morva::StandardTerminal::installSignalHandlers();
  morva::ProgramInfo info{"TOLVERM", "The MORVA Education Financial Planner: modules program (started by TOLVER).",
                          morva::reportOptions()};
  return morva::runProgram(info, argc, argv, [](morva::Console& console) { morva::runModulesProgram(console); });
}
