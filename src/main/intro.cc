// Placeholder screens until the introduction is written.
#include "main/main_session.h"

namespace morva {

MainScreen showStart(MainSession& session) {
  session.control = readControlRecord();
  return session.control.resumeCode == 3.0f ? MainScreen::MainMenu : MainScreen::FreshStart;
}
MainScreen showFreshStart(MainSession&) { return MainScreen::MainMenu; }
MainScreen showInstructions(MainSession&) { return MainScreen::Introduction; }
MainScreen showIntroduction(MainSession&) { return MainScreen::MenuExplanation; }
MainScreen showMenuExplanation(MainSession&) { return MainScreen::MainMenu; }
void writeBanner(MainSession&, bool) {}

}  // namespace morva
