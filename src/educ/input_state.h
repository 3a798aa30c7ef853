// Where the person data input sequence and the Specific Items Edit stand
// between their screens. A default-made InputState starts the sequence for
// one person (module.currentPerson) at its first screen.
#pragma once

namespace morva {

// The screens of the input sequence, in order.
enum class InputStep {
  Person = 0,     // name, current age A, number of colleges; clears the working figures
  PersonAgain,    // the same screen after REEDIT; the figures are not cleared again
  CollegeFirst,   // college name, start age B, yearly cost C of InputState::college
  CollegeSecond,  // years D and inflation rate E of InputState::college
  Contributions,  // F, G, H, I
  Fund,           // J, K; its confirmation ends the sequence for the person
};

struct InputState {
  bool allPersons = false;  // the input of all persons in turn (set-up option 5)
  InputStep step = InputStep::Person;
  int college = 1;           // 1 to 3
  int lastPerson = 0;        // input of all persons: the person that ends it
  bool itemsEdited = false;  // the Specific Items Edit's edited mark
};

}  // namespace morva
