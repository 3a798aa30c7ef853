// Test support: the analysis module in process, on a scripted terminal, in a
// scratch working directory, with a loop that shows screens until one outside
// a given set comes next.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "educ/analysis_module.h"
#include "support/doubles.h"
#include "support/files.h"
#include "support/script.h"

namespace morva {

// The screens of data entry, editing, set-up and utilities.
inline bool isSetUpOrInputScreen(ModuleScreen s) {
  switch (s) {
    case ModuleScreen::PersonInput:
    case ModuleScreen::ItemsEdit:
    case ModuleScreen::InitialSetUpMenu:
    case ModuleScreen::SetUpItem:
    case ModuleScreen::UtilitiesMenu:
    case ModuleScreen::UtilitiesEdit:
    case ModuleScreen::EntryError:
    case ModuleScreen::ModeChange:
    case ModuleScreen::DeleteConfirm: return true;
    default: return false;
  }
}

class ModuleDriver {
 public:
  explicit ModuleDriver(bool regular)
      : console(terminal), module(console, [this] { return std::make_unique<StringPrintSink>(printed); }) {
    module.regular = regular;
    module.control.mode = regular ? 4 : 0;
    if (!regular) loadDemonstrationData(module.data, module.control.spareCode);
  }

  // Gives the answers and shows screens from `from` while they are screens of
  // data entry, set-up or utilities; returns the first other screen. Every
  // answer must have been used.
  ModuleScreen drive(ModuleScreen from, const std::vector<std::string>& answers) {
    for (const std::string& a : answers) terminal.addAnswer(a);
    ModuleScreen screen = from;
    do {
      screen = show(module, screen);
    } while (isSetUpOrInputScreen(screen));
    EXPECT_EQ(terminal.answersLeft(), 0u) << "answers left over";
    return screen;
  }

  // The same with the answers as prompt/answer pairs: a prompt other than
  // the script's next fails the test, naming both.
  ModuleScreen driveScript(ModuleScreen from, const Script& script) {
    addScript(terminal, script);
    return drive(from, std::vector<std::string>{});
  }

  // Shows one screen with the answers.
  ModuleScreen showOnce(ModuleScreen screen, const std::vector<std::string>& answers) {
    for (const std::string& a : answers) terminal.addAnswer(a);
    ModuleScreen next = show(module, screen);
    EXPECT_EQ(terminal.answersLeft(), 0u) << "answers left over";
    return next;
  }

  // Shows one screen with the answers as prompt/answer pairs.
  ModuleScreen showOnceScript(ModuleScreen screen, const Script& script) {
    addScript(terminal, script);
    return showOnce(screen, std::vector<std::string>{});
  }

  std::vector<std::string> lines() const { return splitLines(terminal.transcript()); }
  // How often the text occurs in the transcript.
  int count(const std::string& text) const { return occurrences(terminal.transcript(), text); }
  bool hasLine(const std::string& line) const {
    const auto all = lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }

  ScratchDirectory dir;
  ScriptTerminal terminal;
  Console console;
  std::string printed;
  AnalysisModule module;
};

}  // namespace morva
