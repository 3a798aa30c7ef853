#include "main/main_program.h"

namespace morva {

void runMainProgram(Console& console) { console.writeLine("TOLVER"); }

}  // namespace morva
