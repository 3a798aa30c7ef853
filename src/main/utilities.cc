// Placeholder screens until the utilities are written.
#include "main/main_session.h"

namespace morva {

MainScreen showUtilitiesEntry(MainSession&) { return MainScreen::UtilitiesMenu; }
MainScreen showUtilitiesMenu(MainSession&) { return MainScreen::MainMenu; }
MainScreen showUtilitiesDetails(MainSession&) { return MainScreen::UtilitiesEntry; }
MainScreen showPrinterSetUp(MainSession&) { return MainScreen::UtilitiesEntry; }
MainScreen showLicenseAgreement(MainSession&) { return MainScreen::UtilitiesEntry; }

}  // namespace morva
