// The print menus' state while the module runs.
#pragma once

namespace morva {

struct PrintState {
  float printChoice = 0;       // 1 main and all sub-illustrations, 2 main only
  float continuousAnswer = 0;  // 1 continuous, 0 stop between pages
  float pageCount = 0;         // pages announced
  bool showQuestionnaireInstructions = false;
};

}  // namespace morva
