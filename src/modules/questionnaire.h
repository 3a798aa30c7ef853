// The printing of the blank education questionnaire (MODULES MENU option 2):
// the OPTIONS screen with its continuous question, the ITEMS screen with the
// printer-ready question, and the printout of the instruction sheet and the
// data sheet on 66-line sheets.
//
// The printer is opened only once the printer-ready question is answered
// with anything but 1; a printer failure is the stop message.
#pragma once

#include "console/printer.h"
#include "modules/modules_program.h"

namespace morva {

inline constexpr int kInstructionSheetLines = 57;
inline constexpr int kDataSheetLines = 54;

// clearScreen, then the OPTIONS screen.
ModulesScreen showQuestionnaireStart(ModulesProgram& program);
// QUESTIONNAIRE PRINT OPTIONS: 1 the ITEMS screen; Return both sheets (the
// screen again, now with the continuous question); anything else the screen
// again as the choice now stands.
ModulesScreen showQuestionnaireOptions(ModulesProgram& program);
// QUESTIONNAIRE PRINT ITEMS: 1 back to the MODULES MENU, else the printout.
ModulesScreen showQuestionnaireItems(ModulesProgram& program);
// The printout; the choices are then set back to 0 and the MODULES MENU follows.
ModulesScreen showQuestionnairePrint(ModulesProgram& program);

// The printed lines of each sheet, without the blank lines that end the sheet.
void printInstructionSheet(Printer& printer);
void printDataSheet(Printer& printer);

}  // namespace morva
