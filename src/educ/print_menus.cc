// The print menus of the analysis module: the OPTIONS screen (all persons),
// the CONTINUOUS question, the ITEMS screen with the printer-ready question
// and the printing itself, and the questionnaire instructions of the
// Initial Set-Up Menu. PrintState::step says which part the next PrintMenus
// screen is; every way out sets it back to Entry.
#include <memory>
#include <string_view>

#include "console/format.h"
#include "console/stop.h"
#include "educ/analysis_module.h"
#include "educ/illustrations.h"

namespace morva {
namespace {

// The words are verbatim, misspellings included.
constexpr struct {
  // Shared by the options screen and the continuous question, both through writeOptionsHead.
  std::string_view optionsHead[2] = {
      "Module PRINT ILLUSTRATION Options:",
      "----------------------------------",
  };
  // Shown when printing starts and again after each pause between sheets.
  std::string_view printing = "--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------";
  std::string_view nextSheet = "* Make Sure Printer is Ready for Next Sheet, Then Press Return:... ";
  std::string_view pages = "Pages.";
  std::string_view page = "Page.";
} kPrintWords;

// PrintState outlives a single screen, so a step left at Items would make the next visit start in
// the middle with old answers.
ModuleScreen leavePrintMenus(AnalysisModule& m, ModuleScreen next) {
  m.print.step = PrintStep::Entry;
  return next;
}

// A selectedPerson of 0 stands for all persons.
bool personSelected(const AnalysisModule& m) { return m.selectedPerson > 0; }

// Pages of the main illustration with its recap, by the number of persons.
float mainOnlyPageCount(int persons) {
  // The first page covers up to 2 persons and each further page 3 more: 3 to 5 persons take 2
  // pages, 6 to 8 take 3, and 9 or more take 4. A count of 0 still gives one page.
  if (persons <= 2) return 1;
  if (persons <= 5) return 2;
  if (persons <= 8) return 3;
  return 4;
}

// The module title block and the print options header.
void writeOptionsHead(AnalysisModule& m) {
  // The screen is not cleared here. Whatever ran before must have done it: enterPrintMenus for the
  // options, showOptions for the continuous question.
  Console& c = m.console;
  writeModuleTitleBlock(m);
  for (std::string_view line : kPrintWords.optionsHead) c.writeLine(line);
  c.writeLine();
}

// Shows no text of its own. It resets the answers, picks the first step and returns PrintMenus, so
// the next call of showPrintMenus shows that step.
ModuleScreen enterPrintMenus(AnalysisModule& m) {
  PrintState& print = m.print;
  if (print.showQuestionnaireInstructions) {
    // The request counts once: it is cleared before leaving, so the next entry goes on to the
    // print screens.
    print.showQuestionnaireInstructions = false;
    return leavePrintMenus(m, ModuleScreen::QuestionnaireInstructions);
  }
  m.console.clearScreen();
  // Old answers must go. showItems looks at printChoice before it looks for a selected person, so
  // a leftover 1 would announce main and sub-illustrations for a single person.
  print.printChoice = 0;
  print.continuousAnswer = 0;
  // With nobody selected, currentPerson becomes the last person in use.
  m.currentPerson = personSelected(m) ? m.selectedPerson : m.data.personsInUse();
  // One person needs neither the options nor the continuous question, since showItems sets the
  // page count to 1 itself.
  print.step = personSelected(m) ? PrintStep::Items : PrintStep::Options;
  return ModuleScreen::PrintMenus;
}

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view head[5] = {
      "  Illustration Options are:",
      "",
      "          Main Illustration which is a Recap of all the Detailed Analysis",
      "             for each Person and a one page Sub-Illustration  on each person",
      "             with their Detailed Analysis Information. This Illustration",
  };
  // Ends the paragraph begun in head; the number and the word for pages follow on the same line.
  // Neither text has a space at the join, so any gap around the number comes from formatFree.
  std::string_view mainAndSubPages = "             would be";
  std::string_view mainOnly[2] = {
      "          Just the Main Illustration which is a Recap of all the Detailed",
      "             Analysis on each person. This Illustration would be",
  };
  std::string_view cancelNote[3] = {
      "   (To Just Print a particular detailed analysis for a Specific Person, Use",
      "    the Print Option at the Detailed Analysis Menu. To Cancel this PRINT,",
      "    Just Press Return until the PRINTER READY Question - Then Type 1)",
  };
  std::string_view choice = "Type 1 & Press Return to Print Main and all Sub-Illustrations or";
  std::string_view prompt = "                  Just Press Return to Print Just Main Illustration:.....  ";
} kOptionsWords;

ModuleScreen showOptions(AnalysisModule& m) {
  Console& c = m.console;
  const auto& words = kOptionsWords;
  PrintState& print = m.print;
  const float persons = static_cast<float>(m.data.personsInUse());
  // The count for the main illustration alone, which holds unless answer 1 replaces it below. With
  // 4 persons the screen offers 5 pages for everything and 2 for the main illustration.
  print.pageCount = mainOnlyPageCount(m.data.personsInUse());

  writeOptionsHead(m);
  for (std::string_view line : words.head) c.writeLine(line);
  c.writeText(words.mainAndSubPages);
  c.writeText(formatFree(persons + 1));
  c.writeLine(kPrintWords.pages);
  c.writeLine();
  c.writeLine(words.mainOnly[0]);
  c.writeText(words.mainOnly[1]);
  c.writeText(formatFree(print.pageCount));
  c.writeLine(print.pageCount == 1 ? kPrintWords.page : kPrintWords.pages);
  c.writeLine();
  for (std::string_view line : words.cancelNote) c.writeLine(line);
  c.rule('-', 79);
  c.writeLine(words.choice);
  print.printChoice = c.askNumber(words.prompt);
  // The next step writes without clearing first, so the screen has to be emptied here, also when
  // the options are about to be shown again.
  c.clearScreen();

  // Return reads as 0 and is kept as 2, main illustration only. Later code compares printChoice
  // only with 1, so 2 simply means not the sub-illustrations.
  if (print.printChoice == 0) {
    print.printChoice = 2;
    // A single page has nothing to pause between, so the question is skipped and continuousAnswer
    // keeps the 0 set on entry.
    print.step = print.pageCount == 1 ? PrintStep::Items : PrintStep::Continuous;
  } else if (print.printChoice == 1) {
    // One page more than there are persons: 3 persons give 4. The continuous question and the
    // items screen both show this figure.
    print.pageCount = persons + 1;
    print.step = PrintStep::Continuous;
  } else {
    // Only Return and 1 are offered: anything else shows the options again.
    print.printChoice = 0;
    // A typed 2 also lands here, although 2 is the stored value for the main illustration alone;
    // that choice is made with Return.
    print.step = PrintStep::Options;
  }
  return ModuleScreen::PrintMenus;
}

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view pages = "  Since this Illustration will be ";
  std::string_view pagesTail = "Pages, you have the";
  std::string_view option = "  Option to Print Continuous or to Stop Between Pages.";
  std::string_view choice = "Type 1 & Press Return to Print Continuous or";
  std::string_view prompt = "                    Just Press Return to Print Stopping Between Pages:....  ";
} kContinuousWords;

ModuleScreen showContinuousQuestion(AnalysisModule& m) {
  Console& c = m.console;
  const auto& words = kContinuousWords;
  PrintState& print = m.print;
  writeOptionsHead(m);
  c.writeText(words.pages);
  c.writeText(formatFree(print.pageCount));
  c.writeLine(words.pagesTail);
  c.writeLine(words.option);
  c.writeLine();
  c.rule('-', 79);
  c.writeLine(words.choice);
  // The answer is not checked. 0, which is Return, stops between pages, and any other number
  // prints continuously.
  print.continuousAnswer = c.askNumber(words.prompt);
  c.clearScreen();
  print.step = PrintStep::Items;
  return ModuleScreen::PrintMenus;
}

// The words are verbatim, misspellings included.
constexpr struct {
  std::string_view head[2] = {
      "Module PRINT ILLUSTRATION Items:",
      "--------------------------------",
  };
  std::string_view setUp = "            Printer Set-Up for: ";
  std::string_view laser = "Laser Printer";
  std::string_view regular = "Regular Printer";
  std::string_view setUpNote = "            (Can Change at MAIN UTILITIES MENU Option #3)";
  std::string_view mainAndSub = "            Will PRINT Main & Sub-Illustrations";
  std::string_view detailedFor = "            Will PRINT Detailed Illustration for:. ";
  std::string_view mainOnly = "            Will PRINT Just Main Illustration";
  std::string_view onePage = "            This Illustration is One Page";
  std::string_view pages = "            This Illustration will be";
  // No full stop, because the sentence goes on in the next line with stopping or continuous.
  std::string_view pagesTail = "Pages";
  std::string_view stopping = "            and Printing Will Stop Between Pages.";
  std::string_view continuous = "            and Printing will be Continuous.";
  std::string_view cancel = "            (To CANCEL this PRINT - Type 1 & Press Return)";
  std::string_view prompt = " - PRINTER READY? (If Not, Type 1) - Press Return to PRINT ILLUSTRATION - ";
} kItemsWords;

// Used where the illustration can have more than one page; the one-page cases write onePage
// instead and say nothing of pauses.
void writePageLines(AnalysisModule& m) {
  Console& c = m.console;
  c.writeText(kItemsWords.pages);
  c.writeText(formatFree(m.print.pageCount));
  c.writeLine(kItemsWords.pagesTail);
  // Printing stops between pages only for 0, and the screen says so only then.
  c.writeLine(m.print.continuousAnswer == 0 ? kItemsWords.stopping : kItemsWords.continuous);
  c.writeLine();
}

// Opens the printer, prints the one illustration that the selection and printChoice call for, and
// finishes. It relies on showItems having asked the ready question.
void printIllustration(AnalysisModule& m) {
  Console& c = m.console;
  const bool laser = isLaserSetup(m.control.printerSetup);
  c.transition(kPrintWords.printing);
  // An opener that is not set and an opener that returns null are treated alike and end in the
  // stop below.
  std::unique_ptr<PrintSink> sink = m.openPrinter ? m.openPrinter() : nullptr;
  // This call must not return, since the sink is dereferenced right after it.
  if (!sink) fatalStop("Device unavailable");
  // Each page goes to the printer whole at its end, before any pause.
  PrintSink& sheets = *sink;
  IllustrationSetUp setUp;
  setUp.laser = laser;
  const bool stopsBetweenPages = m.print.continuousAnswer == 0;
  // Called between sheets by the illustrations that receive setUp. The page is ended in both
  // modes; only the stopping mode goes on to ask for the next sheet.
  setUp.nextSheet = [&c, &sheets, stopsBetweenPages] {
    sheets.endPage();
    if (!stopsBetweenPages) return;
    c.clearScreen();
    c.blankLines(3);
    // Only the wait matters, so the text typed is dropped.
    c.askText(kPrintWords.nextSheet);
    c.transition(kPrintWords.printing);
  };
  Printer printer(std::move(sink));
  // The selection is tested first here, while showItems tests printChoice first. The two agree
  // because entry sets printChoice to 0 and a selected person never passes the options screen. The
  // detailed illustration takes no setUp and so never pauses.
  if (personSelected(m))
    printDetailedIllustration(printer, m.data, m.currentPerson, m.table, laser);
  else if (m.print.printChoice == 1)
    printMainAndSubIllustrations(printer, m.data, m.table, setUp);
  else
    printMainIllustrationWithRecap(printer, m.data, setUp);
  printer.finish();
}

// Last step of every print: sums up what will be printed, asks whether the printer is ready, and
// leaves the print menus whatever the answer.
ModuleScreen showItems(AnalysisModule& m) {
  Console& c = m.console;
  const auto& words = kItemsWords;
  PrintState& print = m.print;
  writeModuleTitleBlock(m);
  for (std::string_view line : words.head) c.writeLine(line);
  c.writeLine();
  c.writeText(words.setUp);
  c.writeLine(isLaserSetup(m.control.printerSetup) ? words.laser : words.regular);
  c.writeLine(words.setUpNote);
  c.writeLine();

  if (print.printChoice == 1) {
    c.writeLine(words.mainAndSub);
    c.writeLine();
    writePageLines(m);
  } else if (personSelected(m)) {
    c.writeText(words.detailedFor);
    // For a selected person, entry has made currentPerson equal to selectedPerson, so this is the
    // person the user chose.
    c.writeLine(m.data.person(m.currentPerson).name);
    // The options screen normally sets the count but was skipped on this path, so an earlier
    // print's figure could still be here.
    print.pageCount = 1;
    c.writeLine();
    c.writeLine(words.onePage);
    c.writeLine();
  } else {
    c.writeLine(words.mainOnly);
    c.writeLine();
    if (print.pageCount == 1) {
      c.writeLine(words.onePage);
      c.writeLine();
    } else {
      writePageLines(m);
    }
  }

  c.writeLine(words.cancel);
  c.writeLine();
  c.rule('-', 79);
  const float ready = c.askNumber(words.prompt);
  // Only an exact 1 cancels. Return and any other number print.
  if (ready != 1) printIllustration(m);
  return leavePrintMenus(m, home(m));
}

}  // namespace

// Runs one step per call. The step functions choose the next step and return PrintMenus until
// showItems, or the instructions request on entry, leads out.
ModuleScreen showPrintMenus(AnalysisModule& m) {
  switch (m.print.step) {
    case PrintStep::Entry: return enterPrintMenus(m);
    case PrintStep::Options: return showOptions(m);
    case PrintStep::Continuous: return showContinuousQuestion(m);
    case PrintStep::Items: return showItems(m);
  }
  // Reached only if step holds a value outside the four cases; it is then set back to Entry
  // instead of repeating.
  return leavePrintMenus(m, home(m));
}

namespace {

// The words are verbatim, misspellings included.
constexpr std::string_view kQuestionnaireInstructions[] = {
    "Questionnaire Print Instructions:",
    "---------------------------------",
    "",
    "  The Questionnaire is Printed from the MODULES MENU (QUESTIONNAIRE PRINT",
    "  MENU, Option #2) after you Exit this Module. You can Fill it in First and",
    "  then Enter the Data here.",
    "",
    "  The Questionnaire includes a 1 Page Instruction Sheet and a 1 Page",
    "  Blank Data Sheet for Up to 5 Persons.",
    "",
    "  If you already have the Instruction Sheet, you can Leave it Out and",
    "  Just Print the Blank Data Sheet.",
    "",
    "  Since the Instruction and Data Sheet are Two Pages, you have the",
    "  Option to Print Continuous or to Stop Between Pages.",
    "",
};
constexpr std::string_view kQuestionnaireInstructionsPrompt = "Press Return for SET-UP MENU:..  ";

}  // namespace

ModuleScreen showQuestionnaireInstructions(AnalysisModule& m) {
  Console& c = m.console;
  // Clearing the flag and the step here as well makes the result the same whether the screen was
  // reached through enterPrintMenus or called directly.
  m.print.showQuestionnaireInstructions = false;
  m.print.step = PrintStep::Entry;
  c.clearScreen();
  writeModuleTitleBlock(m);
  for (std::string_view line : kQuestionnaireInstructions) c.writeLine(line);
  c.rule('-', 79);
  // The answer is ignored; the question only holds the text on the screen until Return is pressed.
  c.askNumber(kQuestionnaireInstructionsPrompt);
  c.clearScreen();
  return ModuleScreen::InitialSetUpMenu;
}

}  // namespace morva
