// Placeholder screens until customer service is written.
#include "main/main_session.h"

namespace morva {

MainScreen showCustomerService(MainSession&) { return MainScreen::MainMenu; }
MainScreen showOrderForm(MainSession&) { return MainScreen::CustomerService; }

}  // namespace morva
