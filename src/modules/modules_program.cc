#include "modules/modules_program.h"

namespace morva {

void runModulesProgram(Console& console) { console.writeLine("TOLVERM"); }

}  // namespace morva
