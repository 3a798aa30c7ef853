// A main-program session for tests: a scripted terminal, a captured printer,
// a hand-over that only records the program's name, and a scratch working
// directory so that OPNS.CTR is the test's own.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/stop.h"
#include "control/control_record.h"
#include "main/main_session.h"
#include "support/control_bytes.h"
#include "support/doubles.h"
#include "support/files.h"
#include "support/script.h"

namespace morva::testing {

inline const std::string kHyphens80(80, '-');
inline const std::string kRegularTitle = "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE";
inline const std::string kDemoTitle = "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE";
inline const std::string kPresentationTitle =
    "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE - AUTOMATIC PRSENTATION";

// Distinctive pieces of the main program's prompts, for answer scripts.
inline const std::string kModeAsks = "Just Press Return for REGULAR Program:";
inline const std::string kInstructionsAsks = "Press Return to Continue: ";
inline const std::string kPageAsks = "Press Return to Continue:.....";
inline const std::string kPresentationPageAsks = ">>>>> Press Return to Continue:";
inline const std::string kGoOnOrStopAsks = ">>>>> Press Return to Continue (or Type z and Press Return to STOP):";
inline const std::string kToTheMainMenuAsks = "Just Press Return for MAIN MENU OF OPTIONS:";
inline const std::string kMainMenuAsks = "Type Number of Option Desired, Then Press Return:";
inline const std::string kUtilitiesMenuAsks = "Just Press Return for UTILITIES MENU:";
inline const std::string kModulesStepAsks = "Press Return for PLANNING MODULES MENU (or Type z";
inline std::string mainOptionStep(int n) {
  return "Press Return for MAIN OPTION #" + std::to_string(n) + " (or Type z";
}
inline std::string utilitiesOptionStep(int n) {
  return "Press Return for UTILITIES OPTION #" + std::to_string(n) + " (or Type z";
}

class MainTest : public ::testing::Test {
 protected:
  MainTest()
      : console(terminal),
        session(
            console, [this] { return std::make_unique<StringPrintSink>(printed); },
            [this](Console&, const std::string& name) { handedOver.push_back(name); }) {}

  void answer(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) terminal.addAnswer(line);
  }
  // The answers as prompt/answer pairs: a prompt other than the script's
  // next fails the test, naming both.
  void answerScript(const Script& script) { addScript(terminal, script); }
  // Demonstration mode with the presentation at the given step.
  void presenting(PresentationStep step) {
    session.control.mode = 0;
    session.control.presentationFlag = 1;
    session.control.setStep(step);
  }
  void regular() { session.control.mode = 4; }

  // The bytes of OPNS.CTR ("" when missing).
  std::string controlFile() const { return fileBytes(kControlFileName); }
  // The lines of the last screen (after the last clear).
  std::vector<std::string> lines() const { return terminal.lastScreenLines(); }
  bool shows(const std::string& line) const {
    for (const std::string& l : lines())
      if (l == line) return true;
    return false;
  }
  bool transcriptHas(const std::string& text) const { return terminal.transcript().find(text) != std::string::npos; }
  // Runs the state machine from the given screen until it ends; false when
  // the script of answers ran out first.
  bool runFrom(MainScreen screen) {
    try {
      while (screen != MainScreen::Ended) screen = show(session, screen);
      return true;
    } catch (const EndOfInput&) {
      return false;
    }
  }

  ScratchDirectory dir;
  ScriptTerminal terminal;
  Console console;
  std::string printed;
  std::vector<std::string> handedOver;
  MainSession session;
};

}  // namespace morva::testing
