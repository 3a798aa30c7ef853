// InformationPages: the main program's procedure that shows one of two
// three-page information sets. It reads the control record itself: a
// resumeCode of 1 shows page set 1 (the over-all financial analysis program),
// any other value page set 2 (the distribution system). It never writes the
// record. A stop inside names the module "FINST".
#pragma once

#include "console/console.h"

namespace morva {

void informationPages(Console& console);

}  // namespace morva
