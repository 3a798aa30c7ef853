// The modules program run in process for tests: a script of answers, a
// scratch working directory, a printer that captures its lines (and notes,
// for each line, how many next-sheet pauses the screen had shown before it),
// a hand-over that records the program named and ends the run, and a
// stand-in for the analysis module that records the control file as it finds
// it at each entry.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer.h"
#include "console/stop.h"
#include "console/terminal.h"
#include "control/control_record.h"
#include "modules/modules_program.h"
#include "support/control_bytes.h"
#include "support/doubles.h"
#include "support/files.h"
#include "support/script.h"

namespace morva::modules_test {

inline constexpr const char* kPausePrompt = "* Make Sure Printer is Ready for Next Sheet, Then Press Return:... ";

// Distinctive pieces of the program's prompts, for answer scripts.
inline constexpr const char* kModulesMenuAsks = "TYPE MODULE# DESIRED AND PRESS RETURN";
inline constexpr const char* kHelpMenuAsks = "Just Press Return for MODULES MENU:";
inline constexpr const char* kHelpScreenAsks = "Press Return for MODULE HELP/TRAINING MENU:";
inline constexpr const char* kSheetsAsks = "Just Press Return to Print Both:";
inline constexpr const char* kContinuousAsks = "Just Press Return to Print Stopping Between Pages:";
inline constexpr const char* kPrinterReadyAsks =
    " - PRINTER READY? (If Not, Type 1) - Press Return to PRINT QUESTIONNAIRE - ";

// Thrown by the stand-in hand-over: the modules program has handed back.
struct HandedBack {
  std::string program;
};

// The record the main program writes on its way to the modules program
// during the automatic presentation (Demonstration mode).
inline constexpr ControlRecord kPresentationArrives{.presentationFlag = 1,
                                                    .presentationStep = code(PresentationStep::ModulesProgram)};

class ModulesFixture : public ::testing::Test {
 public:
  // Captures the printout; notes the pauses shown before each line.
  class MarkingSink : public PrintSink {
   public:
    explicit MarkingSink(ModulesFixture& f) : f_(f) {}
    void send(std::string_view bytes) override {
      f_.printed.append(bytes);
      for (size_t at = bytes.find("\r\n"); at != std::string_view::npos; at = bytes.find("\r\n", at + 2))
        f_.pausesBeforeLine.push_back(f_.pausesShown());
    }
    void finish() override { ++f_.printoutsFinished; }

   private:
    ModulesFixture& f_;
  };

  ModulesFixture()
      : program(
            console,
            [this]() -> std::unique_ptr<PrintSink> {
              ++printerOpenings;
              return std::make_unique<MarkingSink>(*this);
            },
            [this](Console&, const std::string& name) {
              recordAtHandOver = fileBytes(kControlFileName);
              throw HandedBack{name};
            }) {
    program.runAnalysis = [this](Console&, const PrinterOpener&) {
      moduleEntries.push_back(fileBytes(kControlFileName));
      if (insideModule) insideModule();
    };
  }

  // Runs the program on the answers; true when it ended by handing back to
  // TOLVER (false: the answers ran out first).
  bool run(const std::vector<std::string>& answers) {
    for (const auto& a : answers) terminal.addAnswer(a);
    return runToTheEnd();
  }

  // The same with the answers as prompt/answer pairs: a prompt other than the
  // script's next fails the test, naming both.
  bool runScript(const Script& script) {
    addScript(terminal, script);
    return runToTheEnd();
  }

  bool runToTheEnd() {
    try {
      runModules(program);
    } catch (const HandedBack& back) {
      handedTo = back.program;
      return back.program == "TOLVER";
    } catch (const EndOfInput&) {
    }
    return false;
  }

  // The screens of the transcript (the text between clears), empty ones left out.
  std::vector<std::string> screens() const {
    std::vector<std::string> out;
    for (auto& s : terminal.screens())
      if (!s.empty()) out.push_back(s);
    return out;
  }
  static std::vector<std::string> lines(const std::string& screen) { return splitLines(screen); }

  // The printout split into lines at CR LF.
  std::vector<std::string> printedLines() const { return morva::printedLines(printed); }

  int pausesShown() const { return occurrences(terminal.transcript(), kPausePrompt); }

  ScratchDirectory dir;
  ScriptTerminal terminal;
  Console console{terminal};
  std::string printed;
  std::vector<int> pausesBeforeLine;
  int printerOpenings = 0;
  int printoutsFinished = 0;
  std::string handedTo;
  std::string recordAtHandOver;
  std::vector<std::string> moduleEntries;  // OPNS.CTR as each entry of the module found it
  std::function<void()> insideModule;      // what the module does while it runs
  ModulesProgram program;
};

}  // namespace morva::modules_test
