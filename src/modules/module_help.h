// The MODULE HELP/TRAINING MENU (MODULES MENU option 3) and its five
// explanation screens. They read only the title's mode and change nothing;
// every option screen returns to the help menu, and Return at the help menu
// returns to the MODULES MENU.
#pragma once

#include "modules/modules_program.h"

namespace morva {

// The help menu, after its own clearScreen when `clearFirst`. Return: the
// MODULES MENU; 2 to 5 their screens; above 5 the menu again; any other
// answer (1, negative, fractions up to 5) the option 1 screen.
ModulesScreen showHelpMenu(ModulesProgram& program, bool clearFirst);
ModulesScreen showHelpNarrative(ModulesProgram& program);
ModulesScreen showHelpGeneralMenu(ModulesProgram& program);
ModulesScreen showHelpUtilities(ModulesProgram& program);
ModulesScreen showHelpQuestionnaire(ModulesProgram& program);
ModulesScreen showHelpProblems(ModulesProgram& program);

}  // namespace morva
