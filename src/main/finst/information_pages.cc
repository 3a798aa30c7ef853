#include "main/finst/information_pages.h"

#include "console/stop.h"
#include "control/control_record.h"

namespace morva {

// Placeholder until the pages are written.
void informationPages(Console& console) {
  ModuleScope scope("FINST");
  ControlRecord record = readControlRecord();
  (void)record;
  console.askNumber("Press Return to Continue:.....  ");
}

}  // namespace morva
