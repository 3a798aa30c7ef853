// Where the person data input sequence stands between its screens.
#pragma once

namespace morva {

struct InputState {
  bool allPersons = false;  // the input of all persons in turn (set-up option 5)
  int step = 0;             // which screen of the sequence comes next
  int college = 1;          // the college whose screens are shown
};

}  // namespace morva
