/*
 * Runs the main program as a loop over screens: each screen function does its work on the shared
 * session and returns the screen to show next, until one returns Ended. What one screen decides,
 * such as the mode, reaches the next through the session's control record in memory. Beside the
 * loop stand the options that only point to TOLVERM, and a check for a data directory that holds a
 * control record alone.
 */
#include "main/main_program.h"

#include <sys/stat.h>

#include <cerrno>

#include "console/stop.h"
#include "control/control_record.h"
#include "main/main_session.h"

namespace morva {

// Every screen returns here before the next one starts, so a long session does not deepen the
// stack. A screen that called its successor directly would break that.
MainScreen show(MainSession& session, MainScreen screen) {
  switch (screen) {
    case MainScreen::Start: return showStart(session);
    case MainScreen::FreshStart: return showFreshStart(session);
    case MainScreen::Instructions: return showInstructions(session);
    case MainScreen::Introduction: return showIntroduction(session);
    case MainScreen::MenuExplanation: return showMenuExplanation(session);
    case MainScreen::MainMenu: return showMainMenu(session);
    case MainScreen::ModulesHandOver: return showModulesHandOver(session);
    case MainScreen::PresentationToModules: return showPresentationToModules(session);
    case MainScreen::Exit: return showExit(session);
    case MainScreen::UtilitiesEntry: return showUtilitiesEntry(session);
    case MainScreen::UtilitiesMenu: return showUtilitiesMenu(session);
    case MainScreen::UtilitiesDetails: return showUtilitiesDetails(session);
    case MainScreen::PrinterSetUp: return showPrinterSetUp(session);
    case MainScreen::LicenseAgreement: return showLicenseAgreement(session);
    case MainScreen::Narrative: return showNarrative(session);
    case MainScreen::HelpMenu: return showHelpMenu(session);
    case MainScreen::HelpTopic: return showHelpTopic(session);
    case MainScreen::HelpOverview: return showHelpOverview(session);
    case MainScreen::CustomerService: return showCustomerService(session);
    case MainScreen::OrderForm: return showOrderForm(session);
    case MainScreen::Ended: return MainScreen::Ended;
  }
  // Reached only by a value that no case names; it goes to the main menu.
  return MainScreen::MainMenu;
}

void runMainSession(MainSession& session) {
  ModuleScope scope("TOLVER");
  MainScreen screen = MainScreen::Start;
  while (screen != MainScreen::Ended) screen = show(session, screen);
}

void runMainProgram(Console& console) {
  MainSession session(console, openConfiguredPrinter, realHandOver());
  runMainSession(session);
}

ExtraOptions pointersToModules() {
  ExtraOptions options;
  // Taken with or without a value, so that every form of them points, with
  // the options that go with them (TOLVER --report --demo too); those alone
  // are the usage line as before.
  options.table = {
      {"report", OptionValue::kOptional, "FILE", "", false}, {"export", OptionValue::kOptional, "csv|json", "", false},
      {"demo", OptionValue::kNone, "", "", false},           {"volatility", OptionValue::kRequired, "PCT", "", false},
      {"paths", OptionValue::kRequired, "N", "", false},     {"seed", OptionValue::kRequired, "N", "", false},
  };
  // Every path throws, so no work is ever returned. The report is tested first: --report --export
  // csv gets the report's message.
  options.take = [](const GivenOptions& given) -> OptionWork {
    if (given.has("report")) throw UsageError("the plan report is made by TOLVERM: TOLVERM --report");
    if (given.has("export")) throw UsageError("the exports are made by TOLVERM: TOLVERM --export csv|json");
    throw UsageError();  // an argument that is no option, or --demo alone
  };
  return options;
}

}  // namespace morva

namespace morva {

// The names are looked up in the working directory; `dir` only fills the text, so the change of
// directory must come first.
std::optional<std::string> dataDirectoryNote(const std::string& dir) {
  const auto there = [](const char* name) {
    struct stat st {};
    // A link counts even when its target is missing. An error other than ENOENT also counts as
    // there, so a data file that cannot be examined suppresses the note.
    return ::lstat(name, &st) == 0 || errno != ENOENT;
  };
  if (!there(kControlFileName)) return std::nullopt;
  // The data files as the analysis module keeps them (plan/data_files.h).
  for (const char* name : {"EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT"})
    if (there(name)) return std::nullopt;
  return "TOLVER: " + dir + " holds no persons: only a control record";
}

}  // namespace morva
