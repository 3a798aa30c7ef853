// The print menus of the analysis module: the OPTIONS screen (all persons),
// the CONTINUOUS question, the ITEMS screen with the printer-ready question
// and the printing itself, and the questionnaire instructions of the
// Initial Set-Up Menu. PrintState::step says which part the next PrintMenus
// screen is; every way out sets it back to Entry.
#include <memory>

#include "console/format.h"
#include "console/stop.h"
#include "educ/analysis_module.h"
#include "educ/illustrations.h"

namespace morva {
namespace {

constexpr const char* kPrintingMessage = "--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------";

ModuleScreen leavePrintMenus(AnalysisModule& m, ModuleScreen next) {
  m.print.step = PrintStep::Entry;
  return next;
}

bool personSelected(const AnalysisModule& m) { return m.selectedPerson > 0; }

// Pages of the main illustration with its recap, by the number of persons.
float mainOnlyPageCount(int persons) {
  if (persons <= 2) return 1;
  if (persons <= 5) return 2;
  if (persons <= 8) return 3;
  return 4;
}

// The module title block and the print options header.
void writeOptionsHead(AnalysisModule& m) {
  Console& c = m.console;
  writeModuleTitleBlock(m);
  c.writeLine("Module PRINT ILLUSTRATION Options:");
  c.writeLine("----------------------------------");
  c.writeLine();
}

ModuleScreen enterPrintMenus(AnalysisModule& m) {
  PrintState& print = m.print;
  if (print.showQuestionnaireInstructions) {
    print.showQuestionnaireInstructions = false;
    return leavePrintMenus(m, ModuleScreen::QuestionnaireInstructions);
  }
  m.console.clearScreen();
  print.printChoice = 0;
  print.continuousAnswer = 0;
  m.currentPerson = personSelected(m) ? m.selectedPerson : m.data.personsInUse();
  print.step = personSelected(m) ? PrintStep::Items : PrintStep::Options;
  return ModuleScreen::PrintMenus;
}

ModuleScreen showOptions(AnalysisModule& m) {
  Console& c = m.console;
  PrintState& print = m.print;
  const float persons = static_cast<float>(m.data.personsInUse());
  print.pageCount = mainOnlyPageCount(m.data.personsInUse());

  writeOptionsHead(m);
  c.writeLine("  Illustration Options are:");
  c.writeLine();
  c.writeLine("          Main Illustration which is a Recap of all the Detailed Analysis");
  c.writeLine("             for each Person and a one page Sub-Illustration  on each person");
  c.writeLine("             with their Detailed Analysis Information. This Illustration");
  c.writeText("             would be");
  c.writeText(formatFree(persons + 1));
  c.writeLine("Pages.");
  c.writeLine();
  c.writeLine("          Just the Main Illustration which is a Recap of all the Detailed");
  c.writeText("             Analysis on each person. This Illustration would be");
  c.writeText(formatFree(print.pageCount));
  c.writeLine(print.pageCount == 1 ? "Page." : "Pages.");
  c.writeLine();
  c.writeLine("   (To Just Print a particular detailed analysis for a Specific Person, Use");
  c.writeLine("    the Print Option at the Detailed Analysis Menu. To Cancel this PRINT,");
  c.writeLine("    Just Press Return until the PRINTER READY Question - Then Type 1)");
  c.rule('-', 79);
  c.writeLine("Type 1 & Press Return to Print Main and all Sub-Illustrations or");
  print.printChoice = c.askNumber("                  Just Press Return to Print Just Main Illustration:.....  ");
  c.clearScreen();

  if (print.printChoice == 0) {
    print.printChoice = 2;
    print.step = print.pageCount == 1 ? PrintStep::Items : PrintStep::Continuous;
  } else if (print.printChoice == 1) {
    print.pageCount = persons + 1;
    print.step = PrintStep::Continuous;
  } else {
    // Only Return and 1 are offered: anything else shows the options again.
    print.printChoice = 0;
    print.step = PrintStep::Options;
  }
  return ModuleScreen::PrintMenus;
}

ModuleScreen showContinuousQuestion(AnalysisModule& m) {
  Console& c = m.console;
  PrintState& print = m.print;
  writeOptionsHead(m);
  c.writeText("  Since this Illustration will be ");
  c.writeText(formatFree(print.pageCount));
  c.writeLine("Pages, you have the");
  c.writeLine("  Option to Print Continuous or to Stop Between Pages.");
  c.writeLine();
  c.rule('-', 79);
  c.writeLine("Type 1 & Press Return to Print Continuous or");
  print.continuousAnswer =
      c.askNumber("                    Just Press Return to Print Stopping Between Pages:....  ");
  c.clearScreen();
  print.step = PrintStep::Items;
  return ModuleScreen::PrintMenus;
}

void writePageLines(AnalysisModule& m) {
  Console& c = m.console;
  c.writeText("            This Illustration will be");
  c.writeText(formatFree(m.print.pageCount));
  c.writeLine("Pages");
  // Printing stops between pages only for 0, and the screen says so only then.
  c.writeLine(m.print.continuousAnswer == 0 ? "            and Printing Will Stop Between Pages."
                                            : "            and Printing will be Continuous.");
  c.writeLine();
}

void printIllustration(AnalysisModule& m) {
  Console& c = m.console;
  const bool laser = isLaserSetup(m.control.printerSetup);
  c.transition(kPrintingMessage);
  std::unique_ptr<PrintSink> sink = m.openPrinter ? m.openPrinter() : nullptr;
  if (!sink) fatalStop("Device unavailable");
  // Each page goes to the printer whole at its end, before any pause.
  PrintSink& sheets = *sink;
  IllustrationSetUp setUp;
  setUp.laser = laser;
  const bool stopsBetweenPages = m.print.continuousAnswer == 0;
  setUp.nextSheet = [&c, &sheets, stopsBetweenPages] {
    sheets.endPage();
    if (!stopsBetweenPages) return;
    c.clearScreen();
    c.blankLines(3);
    c.askText("* Make Sure Printer is Ready for Next Sheet, Then Press Return:... ");
    c.transition(kPrintingMessage);
  };
  Printer printer(std::move(sink));
  if (personSelected(m))
    printDetailedIllustration(printer, m.data, m.currentPerson, m.table, laser);
  else if (m.print.printChoice == 1)
    printMainAndSubIllustrations(printer, m.data, m.table, setUp);
  else
    printMainIllustrationWithRecap(printer, m.data, setUp);
  printer.finish();
}

ModuleScreen showItems(AnalysisModule& m) {
  Console& c = m.console;
  PrintState& print = m.print;
  writeModuleTitleBlock(m);
  c.writeLine("Module PRINT ILLUSTRATION Items:");
  c.writeLine("--------------------------------");
  c.writeLine();
  c.writeText("            Printer Set-Up for: ");
  c.writeLine(isLaserSetup(m.control.printerSetup) ? "Laser Printer" : "Regular Printer");
  c.writeLine("            (Can Change at MAIN UTILITIES MENU Option #3)");
  c.writeLine();

  if (print.printChoice == 1) {
    c.writeLine("            Will PRINT Main & Sub-Illustrations");
    c.writeLine();
    writePageLines(m);
  } else if (personSelected(m)) {
    c.writeText("            Will PRINT Detailed Illustration for:. ");
    c.writeLine(m.data.person(m.currentPerson).name);
    print.pageCount = 1;
    c.writeLine();
    c.writeLine("            This Illustration is One Page");
    c.writeLine();
  } else {
    c.writeLine("            Will PRINT Just Main Illustration");
    c.writeLine();
    if (print.pageCount == 1) {
      c.writeLine("            This Illustration is One Page");
      c.writeLine();
    } else {
      writePageLines(m);
    }
  }

  c.writeLine("            (To CANCEL this PRINT - Type 1 & Press Return)");
  c.writeLine();
  c.rule('-', 79);
  const float ready = c.askNumber(" - PRINTER READY? (If Not, Type 1) - Press Return to PRINT ILLUSTRATION - ");
  if (ready != 1) printIllustration(m);
  return leavePrintMenus(m, home(m));
}

}  // namespace

ModuleScreen showPrintMenus(AnalysisModule& m) {
  switch (m.print.step) {
    case PrintStep::Entry: return enterPrintMenus(m);
    case PrintStep::Options: return showOptions(m);
    case PrintStep::Continuous: return showContinuousQuestion(m);
    case PrintStep::Items: return showItems(m);
  }
  return leavePrintMenus(m, home(m));
}

ModuleScreen showQuestionnaireInstructions(AnalysisModule& m) {
  Console& c = m.console;
  m.print.showQuestionnaireInstructions = false;
  m.print.step = PrintStep::Entry;
  c.clearScreen();
  writeModuleTitleBlock(m);
  c.writeLine("Questionnaire Print Instructions:");
  c.writeLine("---------------------------------");
  c.writeLine();
  c.writeLine("  The Questionnaire is Printed from the MODULES MENU (QUESTIONNAIRE PRINT");
  c.writeLine("  MENU, Option #2) after you Exit this Module. You can Fill it in First and");
  c.writeLine("  then Enter the Data here.");
  c.writeLine();
  c.writeLine("  The Questionnaire includes a 1 Page Instruction Sheet and a 1 Page");
  c.writeLine("  Blank Data Sheet for Up to 5 Persons.");
  c.writeLine();
  c.writeLine("  If you already have the Instruction Sheet, you can Leave it Out and");
  c.writeLine("  Just Print the Blank Data Sheet.");
  c.writeLine();
  c.writeLine("  Since the Instruction and Data Sheet are Two Pages, you have the");
  c.writeLine("  Option to Print Continuous or to Stop Between Pages.");
  c.writeLine();
  c.rule('-', 79);
  c.askNumber("Press Return for SET-UP MENU:..  ");
  c.clearScreen();
  return ModuleScreen::InitialSetUpMenu;
}

}  // namespace morva
