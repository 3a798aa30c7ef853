/*
 * Drives the print menus through show() with answers queued on a scripted terminal, then compares
 * the screens shown, the screen handed over to and the text printed. Output goes to one string,
 * which the print sink fills and the terminal measures at each answer, so a test can tell after
 * which printed line a pause came. The fixture helpers queue answers first and then step from
 * screen to screen until the menus hand over. The last tests replace the printer with ones that
 * fail and check the stop and what was already sent.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/stop.h"
#include "console/terminal.h"
#include "educ/analysis_module.h"
#include "support/doubles.h"
#include "support/files.h"
#include "support/script.h"

namespace morva {
namespace {

const std::string kDashes79(79, '-');
// Also the last row of the printing screen, below three blank rows; seeing it on no screen shows
// that printing never began.
const char* const kPrinting = "--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------";
const char* const kNextSheet = "* Make Sure Printer is Ready for Next Sheet, Then Press Return:... ";
const char* const kPrinterReady = " - PRINTER READY? (If Not, Type 1) - Press Return to PRINT ILLUSTRATION - ";
// Only the wording of the prompt: the row on screen has leading blanks before it and dots after
// it, so this constant suits a script but not a comparison of whole rows.
const char* const kOptionsPrompt = "Just Press Return to Print Just Main Illustration:";
const char* const kContinuousPrompt = "Just Press Return to Print Stopping Between Pages:";
const char* const kSetUpMenuPrompt = "Press Return for SET-UP MENU:";

// The ITEMS screen before the sample's main illustration (two persons, one
// page, the regular printer). The other cases differ from it only in the
// lines that name the printer, what is printed and the pages.
const std::vector<std::string> kItemsScreen = {
    kDashes79,
    "MORVA - Basic Analysis Module - Demonstration Mode",
    kDashes79,
    "Module PRINT ILLUSTRATION Items:",
    "--------------------------------",
    "",
    "            Printer Set-Up for: Regular Printer",
    "            (Can Change at MAIN UTILITIES MENU Option #3)",
    "",
    "            Will PRINT Just Main Illustration",
    "",
    "            This Illustration is One Page",
    "",
    "            (To CANCEL this PRINT - Type 1 & Press Return)",
    "",
    kDashes79,
    kPrinterReady,
};
// Indexes from zero into kItemsScreen, to be kept in step with it when a row is added or removed.
// They are long because they are added to iterators as well as used as subscripts.
constexpr long kItemsPrinterLine = 6, kItemsWhatLine = 9, kItemsPagesLine = 11;

// Counts line ends, not lines: text after the last CR LF is left out, so "a\r\nb" gives 1. The
// search resumes two bytes on, past the pair just found, so two pairs in a row give 2.
size_t lineCount(const std::string& out) {
  size_t n = 0;
  for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++n;
  return n;
}

// A script of answers that notes how many printer lines had been sent when
// each answer was read.
class RecordingTerminal : public ScriptTerminal {
 public:
  // Keeps a reference, not a copy, so each count sees what the sink has appended by then; the
  // string must outlive the terminal.
  explicit RecordingTerminal(const std::string& printed) : printed_(printed) {}
  std::optional<std::string> readLine() override {
    // Noted before the answer is taken, so the count is what had been printed when the question
    // was waiting.
    linesAtAnswer.push_back(lineCount(printed_));
    return ScriptTerminal::readLine();
  }
  std::vector<size_t> linesAtAnswer;

 private:
  const std::string& printed_;
};

// The members are built in the order declared, each on the one before: the terminal reads the
// printed text, the console uses the terminal and the module uses the console. Reordering them
// would change which is ready when the next is constructed.
class PrintMenusTest : public ::testing::Test {
 protected:
  PrintMenusTest()
      : terminal(printed), console(terminal), module(console, [this] {
          // Counts printers opened, so a test can tell that none was opened from one that was
          // opened and sent nothing.
          ++opened;
          return std::make_unique<StringPrintSink>(printed);
        }) {
    loadDemonstrationData(module.data, module.control.spareCode);
  }

  // Persons 3 to count as copies of the sample's Mary and John in turn.
  void setPersons(int count) {
    module.data.personCount = static_cast<float>(count);
    // Odd numbers copy person 1 and even numbers person 2: with a count of 4, person 3 is a copy
    // of 1 and person 4 of 2. Counts below 3 copy nobody.
    for (int n = 3; n <= count; ++n) module.data.person(n) = module.data.person(n % 2 == 1 ? 1 : 2);
  }

  // Runs the print menus from their entry with the answers until they hand
  // over to another screen, which is returned.
  ModuleScreen run(const std::vector<std::string>& answers, ModuleScreen screen = ModuleScreen::PrintMenus) {
    // Answers join the end of the queue, which lets runScript queue its own first and pass an
    // empty list here.
    for (const std::string& a : answers) terminal.addAnswer(a);
    // The print menus return PrintMenus again for their next step, so one run takes several calls
    // of show(). The questionnaire instructions count as part of the menus; any other screen ends
    // the loop.
    for (int steps = 0; screen == ModuleScreen::PrintMenus || screen == ModuleScreen::QuestionnaireInstructions;
         ++steps) {
      // Turns a menu that keeps returning to itself into a failure instead of a hang. It trips
      // after 101 calls of show().
      if (steps > 100) {
        ADD_FAILURE() << "the print menus do not end";
        break;
      }
      screen = show(module, screen);
    }
    // An answer left over means that a question the test expected was never asked.
    EXPECT_EQ(terminal.answersLeft(), 0u);
    return screen;
  }
  // The same with the answers as prompt/answer pairs: a prompt other than the
  // script's next fails the test, naming both.
  ModuleScreen runScript(const Script& script, ModuleScreen screen = ModuleScreen::PrintMenus) {
    addScript(terminal, script);
    return run({}, screen);
  }

  std::vector<std::vector<std::string>> screenLines() const {
    std::vector<std::vector<std::string>> result;
    for (const std::string& s : terminal.screens()) result.push_back(splitLines(s));
    return result;
  }
  // Counts screens, not rows, and a row must match whole, including its leading blanks.
  int screensHolding(const std::string& line) const {
    int n = 0;
    for (const auto& lines : screenLines())
      for (const std::string& l : lines)
        if (l == line) {
          ++n;
          break;
        }
    return n;
  }
  // The answers read while printing: those after the printer-ready question.
  std::vector<size_t> pausesAt(size_t answersBefore) const {
    // The argument is how many answers came before printing: 3 when the options, continuous and
    // printer-ready questions were all asked. It must not exceed the number of answers read, or
    // the range would start past the end.
    return {terminal.linesAtAnswer.begin() + static_cast<long>(answersBefore), terminal.linesAtAnswer.end()};
  }

  std::string printed;
  RecordingTerminal terminal;
  Console console;
  int opened = 0;
  AnalysisModule module;
};

TEST_F(PrintMenusTest, SampleMainIllustrationIsOnePageWithoutTheContinuousQuestion) {
  EXPECT_EQ(runScript({{kOptionsPrompt, ""}, {kPrinterReady, ""}}), ModuleScreen::GeneralMenu);

  const auto screens = screenLines();
  ASSERT_EQ(screens.size(), 4u);  // before the entry's clear, OPTIONS, ITEMS, printing
  const std::vector<std::string> options = {
      kDashes79,
      "MORVA - Basic Analysis Module - Demonstration Mode",
      kDashes79,
      "Module PRINT ILLUSTRATION Options:",
      "----------------------------------",
      "",
      "  Illustration Options are:",
      "",
      "          Main Illustration which is a Recap of all the Detailed Analysis",
      "             for each Person and a one page Sub-Illustration  on each person",
      "             with their Detailed Analysis Information. This Illustration",
      "             would be 3 Pages.",
      "",
      "          Just the Main Illustration which is a Recap of all the Detailed",
      "             Analysis on each person. This Illustration would be 1 Page.",
      "",
      "   (To Just Print a particular detailed analysis for a Specific Person, Use",
      "    the Print Option at the Detailed Analysis Menu. To Cancel this PRINT,",
      "    Just Press Return until the PRINTER READY Question - Then Type 1)",
      kDashes79,
      "Type 1 & Press Return to Print Main and all Sub-Illustrations or",
      "                  Just Press Return to Print Just Main Illustration:.....  ",
  };
  EXPECT_EQ(screens[1], options);
  EXPECT_EQ(screens[2], kItemsScreen);
  EXPECT_EQ(screens[3], (std::vector<std::string>{"", "", "", kPrinting}));
  EXPECT_EQ(opened, 1);
  // One full sheet is 66 lines; the page counts in the other tests build on this figure.
  EXPECT_EQ(lineCount(printed), 66u);
  // Pressing Return alone is stored as choice 2, main only, and the value is still there after the
  // menus have handed over.
  EXPECT_EQ(module.print.printChoice, 2);
}

TEST_F(PrintMenusTest, ThreePersonsMainOnlyStopsOnceBeforePersonThree) {
  setPersons(3);
  EXPECT_EQ(runScript({{kOptionsPrompt, ""}, {kContinuousPrompt, ""}, {kPrinterReady, ""}, {kNextSheet, ""}}),
            ModuleScreen::GeneralMenu);

  EXPECT_EQ(screensHolding("             Analysis on each person. This Illustration would be 2 Pages."), 1);
  EXPECT_EQ(screensHolding("  Since this Illustration will be  2 Pages, you have the"), 1);
  EXPECT_EQ(screensHolding("            This Illustration will be 2 Pages"), 1);
  EXPECT_EQ(screensHolding("            and Printing Will Stop Between Pages."), 1);
  const auto screens = screenLines();
  ASSERT_EQ(screens.size(), 7u);  // entry, OPTIONS, CONTINUOUS, ITEMS, printing, pause, printing
  const std::vector<std::string> continuous = {
      kDashes79,
      "MORVA - Basic Analysis Module - Demonstration Mode",
      kDashes79,
      "Module PRINT ILLUSTRATION Options:",
      "----------------------------------",
      "",
      "  Since this Illustration will be  2 Pages, you have the",
      "  Option to Print Continuous or to Stop Between Pages.",
      "",
      kDashes79,
      "Type 1 & Press Return to Print Continuous or",
      "                    Just Press Return to Print Stopping Between Pages:....  ",
  };
  EXPECT_EQ(screens[2], continuous);
  std::vector<std::string> items = kItemsScreen;
  items[kItemsPagesLine] = "            This Illustration will be 2 Pages";
  // Goes in just after the pages row, at index 12, and moves the later rows down by one, so rows
  // set by index are changed before this.
  items.insert(items.begin() + kItemsPagesLine + 1, "            and Printing Will Stop Between Pages.");
  EXPECT_EQ(screens[3], items);
  EXPECT_EQ(screens[5], (std::vector<std::string>{"", "", "", kNextSheet}));
  EXPECT_EQ(screens[6], (std::vector<std::string>{"", "", "", kPrinting}));
  // The pause comes after the first sheet: the main page, persons 1 and 2, 15 blank lines.
  EXPECT_EQ(pausesAt(3), std::vector<size_t>{66});
  // A full sheet of 66 lines and 26 more for person 3; the last sheet is not filled up with blank
  // lines.
  EXPECT_EQ(lineCount(printed), 92u);
}

TEST_F(PrintMenusTest, TenPersonsMainAndSubPauseBeforeEachDetailedPage) {
  setPersons(10);
  Script script = {{kOptionsPrompt, "1"}, {kContinuousPrompt, ""}, {kPrinterReady, ""}};
  // Ten equal pairs, one for each pause between the eleven sheets.
  script.insert(script.end(), 10, {kNextSheet, ""});
  EXPECT_EQ(runScript(script), ModuleScreen::GeneralMenu);

  EXPECT_EQ(screensHolding("             would be 11 Pages."), 1);
  EXPECT_EQ(screensHolding("  Since this Illustration will be  11 Pages, you have the"), 1);
  EXPECT_EQ(screensHolding("            Will PRINT Main & Sub-Illustrations"), 1);
  EXPECT_EQ(screensHolding("            This Illustration will be 11 Pages"), 1);
  EXPECT_EQ(screensHolding(kNextSheet), 10);
  std::vector<size_t> expected;
  // The pauses fall at 66, 132 and so on up to 660 lines. The total of 726 shows that the eleventh
  // sheet follows the last pause and that no question comes after it.
  for (size_t page = 1; page <= 10; ++page) expected.push_back(66 * page);
  EXPECT_EQ(pausesAt(3), expected);
  EXPECT_EQ(lineCount(printed), 11u * 66);
}

TEST_F(PrintMenusTest, OnlyAContinuousAnswerOfZeroStopsBetweenPages) {
  setPersons(3);
  for (const char* answer : {"1", "2", "-1", "0.5"}) {
    SCOPED_TRACE(answer);
    // The sink appends and the terminal gathers screens across turns, so both are emptied for the
    // counts below to belong to this answer alone.
    printed.clear();
    terminal.clearTranscript();
    // No answer left for a pause.
    EXPECT_EQ(runScript({{kOptionsPrompt, ""}, {kContinuousPrompt, answer}, {kPrinterReady, ""}}),
              ModuleScreen::GeneralMenu);
    EXPECT_EQ(screensHolding("            and Printing will be Continuous."), 1);
    EXPECT_EQ(screensHolding(kNextSheet), 0);
    // The same 92 lines as when stopping between pages: the choice changes the pauses, not the
    // printout.
    EXPECT_EQ(lineCount(printed), 92u);
  }
}

TEST_F(PrintMenusTest, AnswersNotOfferedAtTheOptionsShowThemAgain) {
  EXPECT_EQ(runScript({{kOptionsPrompt, "-1"},
                       {kOptionsPrompt, "3"},
                       {kOptionsPrompt, "0.5"},
                       {kOptionsPrompt, "2"},
                       {kOptionsPrompt, ""},
                       {kPrinterReady, ""}}),
            ModuleScreen::GeneralMenu);
  // Four refused answers and the accepted one make five showings. Typing 2 is refused although 2
  // is the stored value for main only; that choice is made by pressing Return.
  EXPECT_EQ(screensHolding("  Illustration Options are:"), 5);
  EXPECT_EQ(screensHolding("            Will PRINT Just Main Illustration"), 1);
  EXPECT_EQ(lineCount(printed), 66u);
}

TEST_F(PrintMenusTest, TypingOneAtPrinterReadyPrintsNothingAndOpensNothing) {
  EXPECT_EQ(runScript({{kOptionsPrompt, ""}, {kPrinterReady, "1"}}), ModuleScreen::GeneralMenu);
  // With a person selected the same refusal leads to DetailedData instead of GeneralMenu, and the
  // options question is skipped, so one answer is enough.
  module.selectedPerson = 1;
  EXPECT_EQ(run({"1"}), ModuleScreen::DetailedData);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(screensHolding(kPrinting), 0);
}

TEST_F(PrintMenusTest, SelectedPersonGoesStraightToItemsAndPrintsOneSheet) {
  module.selectedPerson = 2;
  module.control.printerSetup = 1;
  // The answer 2 still prints: it is not the 1 that cancels.
  EXPECT_EQ(run({"2"}), ModuleScreen::DetailedData);

  const auto screens = screenLines();
  ASSERT_EQ(screens.size(), 3u);  // entry, ITEMS, printing: no options, no pause
  std::vector<std::string> items = kItemsScreen;
  items[kItemsPrinterLine] = "            Printer Set-Up for: Laser Printer";
  items[kItemsWhatLine] = "            Will PRINT Detailed Illustration for:. John";
  items.back() += "2";  // the answer typed at the question
  EXPECT_EQ(screens[1], items);
  EXPECT_EQ(module.currentPerson, 2);
  // The four leading laser lines are part of the 66, not added to them.
  EXPECT_EQ(lineCount(printed), 66u);
  EXPECT_EQ(printed.substr(0, 8), "\r\n\r\n\r\n\r\n");  // the laser printout's leading lines
  EXPECT_NE(printed.find("Current Data for # 2 :.. John Current Age:..  12 \r\n"), std::string::npos);
}

TEST_F(PrintMenusTest, QuestionnaireInstructionsLeadBackToTheSetUpMenu) {
  module.print.showQuestionnaireInstructions = true;
  EXPECT_EQ(runScript({{kSetUpMenuPrompt, ""}}), ModuleScreen::InitialSetUpMenu);
  // The flag must be cleared on the way out, or the next entry would show the instructions again
  // instead of the options.
  EXPECT_FALSE(module.print.showQuestionnaireInstructions);
  EXPECT_EQ(opened, 0);
  const auto screens = screenLines();
  ASSERT_EQ(screens.size(), 3u);  // before, the instructions, the clear before the set-up menu
  const std::vector<std::string>& lines = screens[1];
  // Asserted, not expected, because the checks below index up to row 20.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[1], "MORVA - Basic Analysis Module - Demonstration Mode");
  EXPECT_EQ(lines[3], "Questionnaire Print Instructions:");
  EXPECT_EQ(lines[4], "---------------------------------");
  EXPECT_EQ(lines[17], "  Option to Print Continuous or to Stop Between Pages.");
  EXPECT_EQ(lines[18], "");
  EXPECT_EQ(lines[19], kDashes79);
  EXPECT_EQ(lines[20], "Press Return for SET-UP MENU:..  ");

  // The next way in is the module options' again.
  terminal.clearTranscript();
  EXPECT_EQ(runScript({{kOptionsPrompt, ""}, {kPrinterReady, "1"}}), ModuleScreen::GeneralMenu);
  EXPECT_EQ(screensHolding("  Illustration Options are:"), 1);
}

TEST_F(PrintMenusTest, FailingPrinterStopsWithTheDeviceText) {
  ScratchDirectory directory;
  { std::ofstream("plain") << "x"; }
  struct Case {
    std::string destination;
    std::string errorText;
  };
  // The first path runs through "plain", a regular file and not a directory, so it can not be
  // opened. The two destinations must stop with different texts.
  for (const Case& c : {Case{"plain/printer.txt", "Device unavailable"}, Case{"|false", "Device fault"}}) {
    SCOPED_TRACE(c.destination);
    terminal.clearTranscript();
    module.selectedPerson = 1;
    // A stop leaves the menus by an exception, not by one of their ways out, so the second case
    // needs a fresh state to begin at Entry.
    module.print = PrintState{};
    module.openPrinter = [&c] { return openPrinterDestination(c.destination); };
    terminal.addAnswer("");
    try {
      // The inner call runs first and handles the entry; with a person selected it leads straight
      // to the items, which the outer call shows and prints.
      show(module, show(module, ModuleScreen::PrintMenus));
      ADD_FAILURE() << "no stop";
    } catch (const FatalStop& stop) {
      EXPECT_EQ(stop.errorText(), c.errorText);
    }
    EXPECT_EQ(terminal.lastScreenLines(), (std::vector<std::string>{"", "", "", kPrinting}));
  }
}

// A printer that takes ten lines and then fails.
class FailingSink : public PrintSink {
 public:
  explicit FailingSink(std::string& out) : out_(out) {}
  void send(std::string_view bytes) override {
    // Checked before appending, so the tenth line is kept and the next send fails. The test is for
    // exactly ten, so it relies on no single send carrying the count from below ten to above it.
    if (lineCount(out_) == 10) fatalStop("Device fault");
    out_.append(bytes);
  }
  void finish() override {}

 private:
  std::string& out_;
};

TEST_F(PrintMenusTest, LinesSentBeforeAFailureStaySent) {
  module.openPrinter = [this] { return std::make_unique<FailingSink>(printed); };
  addScript(terminal, {{kOptionsPrompt, ""}, {kPrinterReady, ""}});
  ModuleScreen screen = ModuleScreen::PrintMenus;
  // The screen is declared outside so that it carries over between calls; four calls are an upper
  // bound, and the stop must come within them.
  EXPECT_THROW(
      {
        for (int i = 0; i < 4; ++i) screen = show(module, screen);
      },
      FatalStop);
  EXPECT_EQ(lineCount(printed), 10u);
  // The first printed line is 77 dashes and its line end, 79 bytes in all, unlike the screen's
  // rule of 79 dashes.
  EXPECT_EQ(printed.substr(0, 79), std::string(77, '-') + "\r\n");
}

}  // namespace
}  // namespace morva
