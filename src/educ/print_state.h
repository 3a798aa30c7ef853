// The print menus' state while the module runs.
#pragma once

namespace morva {

// Which part of the print menus the next PrintMenus screen shows. Entry is
// where every way into the print menus starts; each way out sets it back.
enum class PrintStep {
  Entry,       // resets the choices, then one of the three below
  Options,     // all persons: main and sub-illustrations, or main only
  Continuous,  // continuous or stop between pages
  Items,       // what will be printed, the printer-ready question, printing
};

struct PrintState {
  float printChoice = 0;       // 1 main and all sub-illustrations, 2 main only
  float continuousAnswer = 0;  // 1 continuous, 0 stop between pages
  float pageCount = 0;         // pages announced
  bool showQuestionnaireInstructions = false;
  PrintStep step = PrintStep::Entry;
};

}  // namespace morva
