// Placeholder screens until the narrative and help screens are written.
#include "main/main_session.h"

namespace morva {

MainScreen showNarrative(MainSession&) { return MainScreen::MainMenu; }
MainScreen showHelpMenu(MainSession&) { return MainScreen::UtilitiesEntry; }
MainScreen showHelpTopic(MainSession&) { return MainScreen::HelpMenu; }
MainScreen showHelpOverview(MainSession&) { return MainScreen::UtilitiesMenu; }

}  // namespace morva
