#include "main/main_session.h"

#include "main/finst/information_pages.h"

namespace morva {

std::string titleLine(const MainSession& session) {
  if (session.control.mode == 4.0f) return "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE";
  if (session.control.presentationFlag == 1.0f)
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

bool stopCheck(MainSession& session, const std::string& answer) {
  if (answer == "z" || answer == "Z") {
    session.control.presentationFlag = 0;
    session.control.presentationStep = 0;
    session.stoppedMark = 1;
    writeControlRecord(session.control);
    return true;
  }
  session.control.presentationFlag = 1;
  return false;
}

bool continuePrompt(MainSession& session) {
  if (session.regular() || !session.presentation()) {
    session.console.askNumber("Press Return to Continue:.....  ");
    return false;
  }
  std::string answer =
      session.console.askText(">>>>> Press Return to Continue (or Type z and Press Return to STOP):.....  ");
  return stopCheck(session, answer);
}

void runInformationPages(MainSession& session, float pageSet) {
  session.control.resumeCode = pageSet;
  writeControlRecord(session.control);
  informationPages(session.console);
  session.control = readControlRecord();
  session.control.resumeCode = 0;
}

}  // namespace morva
