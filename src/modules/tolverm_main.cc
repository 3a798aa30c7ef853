#include <optional>
#include <string>
#include <vector>

#include "console/program_run.h"
#include "modules/modules_program.h"
#include "report/report_options.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::optional<int> status = morva::runReportOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (status) return *status;
  }
  return morva::runProgram({"TOLVERM", "The MORVA Education Financial Planner: modules program (started by TOLVER)."},
                           argc, argv, [](morva::Console& console) { morva::runModulesProgram(console); });
}
