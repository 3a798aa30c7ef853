// The automatic presentation of Demonstration mode, as the main program walks
// it: one table of its steps (the menu item each step marks with ">>>>>", the
// step prompt asked there and where the answer leads), the stop check and the
// continue prompt. The steps themselves are named in control_record.h; the
// modules program takes the presentation through steps 11 and 10 on its own
// MODULES MENU (modules_program.cc).
#pragma once

#include <string>
#include <string_view>

#include "main/main_session.h"

namespace morva {

// The presentation is walked: Demonstration mode with the presentation on.
// The menus then ask the step prompts and the screens their presentation
// forms. (Some screens test the flag alone: ControlRecord::presentationRuns.)
bool walkingPresentation(const MainSession& session);

// The stop check on an answer: "z" or "Z" stops the presentation (flag 0,
// step 0, stoppedMark 1, the record written) and returns true; any other
// answer sets presentationFlag 1 and returns false.
bool stopCheck(MainSession& session, const std::string& answer);

// The continue prompt: plain "Press Return to Continue:.....  ", or while the
// presentation is walked the ">>>>> ..." form followed by the stop check.
// Returns true when the stop check stopped the presentation.
bool continuePrompt(MainSession& session);

// A menu item line in its marked form when `marked`: ">>>>> " in the six
// columns before the item's number (the plain line has blanks there).
// Otherwise the plain line as given.
std::string menuItemLine(std::string_view plain, bool marked);

// The main menu item (1 to 4) the presentation marks at the current step, 0
// for none. Marking item 3 (back from the modules program) also turns the
// presentation on again, whatever flag the record brought.
int markMainMenuItem(MainSession& session);
// The utilities menu item (2 to 5) marked at the current step, 0 for none.
int markedUtilitiesItem(const ControlRecord& control);

// The main menu's question while the presentation is walked: at step 0 (or
// below) "Press Return for MAIN OPTION #1 ...", which leads to the narrative;
// above it the step prompt.
MainScreen mainMenuStepPrompt(MainSession& session);
// The step prompt, chosen by presentationStep, asked by the main menu above
// step 0 and by the utilities menu while the presentation is walked. Moves
// the step on and returns the screen it leads to; a stop (or the end of the
// presentation at step 21) leads to the main menu.
MainScreen stepPrompt(MainSession& session);

}  // namespace morva
