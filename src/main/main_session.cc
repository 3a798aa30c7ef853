/*
 * Builds the heading shared by the screens from the session's control record, and passes that
 * record through its file around the information pages.
 */
#include "main/main_session.h"

#include "main/finst/information_pages.h"

namespace morva {

std::string titleLine(const MainSession& session) {
  // Tested first, so regular mode keeps its title whatever the presentation state.
  if (session.control.isRegular()) return "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE";
  if (session.control.presentationRuns())
    return "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE - AUTOMATIC PRSENTATION";
  return "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE";
}

void writeTitleBlock(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  console.rule('-', 80);
  console.writeLine(titleLine(session));
  console.rule('-', 80);
}

void runInformationPages(MainSession& session, ResumeCode pageSet) {
  session.control.setResume(pageSet);
  writeControlRecord(session.control);
  informationPages(session.console);
  // Replaces the whole in-memory record; the reset after it is not written to the file here.
  session.control = readControlRecord();
  session.control.setResume(ResumeCode::Nothing);
}

}  // namespace morva
