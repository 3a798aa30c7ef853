// What the set-up and utilities menus remember between their screens.
#pragma once

namespace morva {

struct SetUpState {
  int item = 0;                 // the set-up item screen shown (2, 3, 4)
  int utilitiesItem = 0;        // the utilities edit screen shown (1 inflation, 2 growth)
  float lastCorrectAnswer = 0;  // last CORRECT/REEDIT answer of these menus; 1 skips the rate note
  bool deleteAll = false;       // the delete confirmation is for all data (else for currentPerson)
};

}  // namespace morva
