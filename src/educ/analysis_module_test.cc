/*
 * Drives the education funding module with scripted answers and compares what it draws, line for
 * line, with the expected screens. Some tests run the whole loop from entry to leaving; others
 * call a single screen function on data set up by hand and check the screen it returns. Answers
 * are queued on the terminal before the module runs, and the transcript, split into screens, is
 * read afterwards. File checks use relative names inside a scratch directory. The last test
 * replaces the recording terminal with a counting one to watch stack and heap over a long run.
 */
#include "educ/analysis_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "console/terminal.h"
#include "plan/data_files.h"
#include "support/doubles.h"
#include "support/files.h"
#include "support/script.h"

namespace morva {
namespace {

const std::string kDashes79(79, '-');
const std::string kDots78(78, '.');
// The sums of the sample's two persons: 58,557 + 23,104 = 81,661, 10,000 + 5,000 = 15,000, 7,515 +
// 5,275 = 12,790 and 83.41 + 94.51 = 177.92. It must match a drawn line exactly, as tests count
// equal lines.
const char* const kDemoTotals = "  Totals:......................  $ 81,661   $ 15,000   $ 12,790    $177.92";
// The two spaces at the end belong to the prompt. The answer is echoed right behind them, so
// expected lines are built as this text plus the answer.
const char* const kOptionsPrompt = "Choose Option Desired or Just Press Return for SET-UP MENU:........  ";
const char* const kLeavingLine = "-----  RETURNING TO MODULES MENU, WAIT FOR NEW SCREEN  -----";

// GoogleTest builds a new fixture for each test, so the module, the queued answers and the
// transcript start afresh every time.
class AnalysisModuleTest : public ::testing::Test {
 protected:
  AnalysisModuleTest()
      : console(terminal), module(console, [this] { return std::make_unique<StringPrintSink>(printed); }) {}

  void answer(std::vector<std::string> answers) {
    for (auto& a : answers) terminal.addAnswer(std::move(a));
  }
  // The answers as prompt/answer pairs: a prompt other than the script's
  // next fails the test, naming both.
  void answerScript(const Script& script) { addScript(terminal, script); }
  // Fills the data without passing through the entry screen, so the mode in force stays as it was.
  // The sample's spare code lands in the module's own control record.
  void loadDemonstration() { loadDemonstrationData(module.data, module.control.spareCode); }
  // Persons 1 to count, each named and of one computed college.
  void setPersons(int count) {
    // The count is stored as a float in the planning data, hence the cast.
    module.data.personCount = static_cast<float>(count);
    for (int n = 1; n <= count; ++n) {
      PersonPlan& p = module.data.person(n);
      p.name = "Person " + std::to_string(n);
      p.currentAge = 10;
      p.collegeCount = 1;
      p.college(1).startAge = 18;  // a plan that can be computed
      p.college(1).years = 4;
      // Set by hand because nothing here computes the plan: the GENERAL MENU shows the stored
      // figures, and this one appears in its Yrs column.
      p.totalYears = 4;
    }
  }
  static void writeControl(float mode, float presentationFlag) {
    // The activity code and the spare code 2 differ from what entry sets in memory (AnalysisModule
    // and 1), so a test can tell whether the file was written again.
    writeControlRecord({.presentationFlag = presentationFlag,
                        .activityCode = code(ActivityCode::EducationModule),
                        .spareCode = 2,
                        .mode = mode});
  }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse. The console refers to the terminal, and the module refers to the console and, through
  // its print sink, to the printed text.
  ScratchDirectory directory;
  ScriptTerminal terminal;
  Console console;
  std::string printed;
  AnalysisModule module;
};

TEST_F(AnalysisModuleTest, DemonstrationEntryShowsTheGeneralMenuOfTheSample) {
  answer({"3"});
  runAnalysisModule(module);

  std::vector<std::string> screens = terminal.screens();
  ASSERT_EQ(screens.size(), 3u);  // before the first clear, the GENERAL MENU, the leaving lines
  EXPECT_EQ(screens[0], "");      // no loading message in Demonstration mode
  std::vector<std::string> expected = {
      kDashes79,
      "MORVA - Basic Analysis Module - GENERAL MENU - Demonstration Mode",
      kDashes79,
      "                        #   #    Adjusted   Current   Lump Sum or  Monthly",
      "        Name       Age Col Yrs  Total Cost  Col Fund  To Fund Now  Deposit",
      "    -------------- --- --- ---  ----------  --------  -----------  -------",
      "    Mary             7  3    6   $ 58,557   $ 10,000   $  7,515    $ 83.41",
      "    John            12  1    4   $ 23,104   $  5,000   $  5,275    $ 94.51",
      "------------------------------  ----------  --------  -----------  -------",
      kDemoTotals,
      kDashes79,
      "OPTIONS:          1.  SPECIFIC ANALYSIS MENU",
      "                  2.  General Utilities/Edit Menu",
      "                  3.  Exit to MAIN MENU (Not Saving New Data)",
      "                  4.  PRINT Options for Illustration",
      "                  5.  Exit to MAIN MENU (Save New Data)",
      kDashes79,
      std::string(kOptionsPrompt) + "3",
  };
  // The whole screen is compared, so a changed space or an extra line fails. Its last line ends in
  // the echoed answer 3.
  EXPECT_EQ(splitLines(screens[1]), expected);
  EXPECT_EQ(splitLines(screens[2]), (std::vector<std::string>{"", "", "", kLeavingLine}));

  EXPECT_EQ(module.control.activityCode, code(ActivityCode::AnalysisModule));
  EXPECT_EQ(module.control.spareCode, 1);
  EXPECT_FALSE(std::filesystem::exists("EDD1.DAT"));
  // Leaving does not write the control record.
  EXPECT_EQ(std::filesystem::file_size("OPNS.CTR"), 0u);
}

TEST_F(AnalysisModuleTest, TotalsAreTheSameAfterVisitingOtherScreens) {
  // list, back home, leave
  answerScript({{kOptionsPrompt, "1"}, {"Just Press Return for GENERAL MENU Screen:", ""}, {kOptionsPrompt, "3"}});
  runAnalysisModule(module);
  int totalsLines = 0;
  // The comparison adds 1 for each line equal to the expected totals. Two are wanted, one from the
  // menu at entry and one after the return from the list; totals added onto the old ones would no
  // longer match.
  for (const std::string& line : splitLines(terminal.transcript())) totalsLines += line == kDemoTotals;
  EXPECT_EQ(totalsLines, 2);
}

TEST_F(AnalysisModuleTest, RegularEntryWithoutDataGoesToTheInitialSetUpMenu) {
  // Mode 4 makes the module Regular. The presentation flag is 0.
  writeControl(4, 0);
  // No answers are queued because this entry asks nothing before it returns.
  answer({});
  EXPECT_EQ(showEntry(module), ModuleScreen::InitialSetUpMenu);
  EXPECT_TRUE(module.regular);
  EXPECT_EQ(module.data.personCount, 1);
  EXPECT_EQ(module.selectedPerson, 0);
  EXPECT_EQ(terminal.lastScreenLines(),
            (std::vector<std::string>{"", "", "----- GETTING DATA FROM DATA FILES, WAIT FOR NEW SCREEN -----"}));
  // Entry leaves an empty data file behind where there was none.
  EXPECT_EQ(std::filesystem::file_size("EDD1.DAT"), 0u);
  // Changed in memory only.
  EXPECT_EQ(module.control.activityCode, code(ActivityCode::AnalysisModule));
  EXPECT_EQ(module.control.spareCode, 1);
  // Read back from disk, the record still holds the values written by writeControl.
  ControlRecord stored = readControlRecord();
  EXPECT_EQ(stored.activityCode, code(ActivityCode::EducationModule));
  EXPECT_EQ(stored.spareCode, 2);
}

TEST_F(AnalysisModuleTest, RegularEntryWithSavedDataShowsItsPersons) {
  loadDemonstration();
  // Puts the sample on disk first, so that the entry finds data and leads to the GENERAL MENU
  // instead of the Initial Set-Up Menu.
  saveAllData(module.data);
  writeControl(4, 0);
  answer({"3"});
  runAnalysisModule(module);
  std::vector<std::string> screens = terminal.screens();
  ASSERT_EQ(screens.size(), 4u);  // loading message, GENERAL MENU, leaving
  std::vector<std::string> menu = splitLines(screens[2]);
  ASSERT_GE(menu.size(), 10u);
  EXPECT_EQ(menu[1], "MORVA - Basic Analysis Module - GENERAL MENU - Regular Mode");
  EXPECT_EQ(menu[6], "    Mary             7  3    6   $ 58,557   $ 10,000   $  7,515    $ 83.41");
  EXPECT_EQ(menu[9], kDemoTotals);
}

TEST_F(AnalysisModuleTest, OptionAnswersLeadWhereTheTableSays) {
  loadDemonstration();
  // Answers are taken as numbers: 1.0 counts as 1 and a bare Return as 0. Whatever is not a whole
  // number from 1 to 5, such as 2.5 or -1, leads to the Initial Set-Up Menu.
  expectAnswersLead<ModuleScreen>(
      {
          {"1", ModuleScreen::SpecificAnalysisMenu},
          {"1.0", ModuleScreen::SpecificAnalysisMenu},
          {"2", ModuleScreen::UtilitiesMenu},
          {"3", ModuleScreen::Leave},
          {"4", ModuleScreen::PrintMenus},
          {"5", ModuleScreen::SaveAndLeave},
          {"", ModuleScreen::InitialSetUpMenu},
          {"0", ModuleScreen::InitialSetUpMenu},
          {"6", ModuleScreen::InitialSetUpMenu},
          {"7", ModuleScreen::InitialSetUpMenu},
          {"-1", ModuleScreen::InitialSetUpMenu},
          {"2.5", ModuleScreen::InitialSetUpMenu},
      },
      [&](const std::string& a) {
        // Set again before each answer, so that the check below shows the menu itself returning
        // the selection to 0, whichever option follows.
        module.selectedPerson = 2;
        answer({a});
        const ModuleScreen next = showGeneralMenu(module);
        EXPECT_EQ(module.selectedPerson, 0);
        return next;
      });
}

TEST_F(AnalysisModuleTest, OptionsTakeTheCompactFormForMoreThanSixPersons) {
  const std::vector<std::string> fiveLines = {
      "OPTIONS:          1.  SPECIFIC ANALYSIS MENU",
      "                  2.  General Utilities/Edit Menu",
      "                  3.  Exit to MAIN MENU (Not Saving New Data)",
      "                  4.  PRINT Options for Illustration",
      "                  5.  Exit to MAIN MENU (Save New Data)",
  };
  const std::vector<std::string> compact = {
      "OPTIONS:",
      "   1. SPECIFIC ANALYSIS MENU            4. PRINT Options for Illustration",
      "   2. General Utilities/Edit Menu       5. Exit to MAIN MENU (Saving Data)",
      "   3. Exit to MAIN MENU (Not Save Data)",
  };
  struct Case {
    int persons;
    bool compactForm;
    bool ruleBeforePrompt;
  };
  // With 7 persons the options begin at index 3 + 3 + 7 + 2 + 1 = 16; four compact lines, a rule
  // and the prompt bring the screen to 22 lines. With 10 they begin at 19 and the rule is dropped,
  // which gives 19 + 4 + 1 = 24. None of the five cases goes beyond 24 lines.
  const Case cases[] = {{6, false, true}, {7, true, true}, {8, true, false}, {9, true, true}, {10, true, false}};
  for (const Case& c : cases) {
    setPersons(c.persons);
    terminal.clearTranscript();
    answer({"3"});
    EXPECT_EQ(showGeneralMenu(module), ModuleScreen::Leave);
    std::vector<std::string> lines = terminal.lastScreenLines();
    // Title block (3), headers (3), persons, closing rule and totals (2), rule.
    const size_t optionsAt = 3 + 3 + static_cast<size_t>(c.persons) + 2 + 1;
    std::vector<std::string> expected = c.compactForm ? compact : fiveLines;
    if (c.ruleBeforePrompt) expected.push_back(kDashes79);
    expected.push_back(std::string(kOptionsPrompt) + "3");
    // Must stop the test on a mismatch, since the checks below index into the lines and build
    // iterators from optionsAt.
    ASSERT_EQ(lines.size(), optionsAt + expected.size()) << c.persons << " persons";
    EXPECT_EQ(lines[optionsAt - 1], kDashes79);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(optionsAt), lines.end()), expected)
        << c.persons << " persons";
  }
}

TEST_F(AnalysisModuleTest, NameLongerThanSixteenPushesTheRestOfItsLineDown) {
  struct Case {
    size_t nameLength;
    std::vector<std::string> personLines;
  };
  const std::string rest = "10  1    4   $      0   $      0   $      0    $  0.00";
  // The age column starts after 4 + 16 = 20 characters. A name of 16 just fits; one of 17 ends at
  // 21, so the rest moves to a new line behind 20 spaces. A name of 80 does not fit behind the
  // four leading spaces either and takes a line of its own, three lines in all.
  const Case cases[] = {
      {16, {"    " + std::string(16, 'N') + rest}},
      {17, {"    " + std::string(17, 'N'), std::string(20, ' ') + rest}},
      {80, {"    ", std::string(80, 'N'), std::string(20, ' ') + rest}},
  };
  for (const Case& c : cases) {
    setPersons(1);
    module.data.person(1).name = std::string(c.nameLength, 'N');
    terminal.clearTranscript();
    answer({"3"});
    EXPECT_EQ(showGeneralMenu(module), ModuleScreen::Leave);
    std::vector<std::string> lines = terminal.lastScreenLines();
    const long n = static_cast<long>(c.personLines.size());
    // Six lines of title and headings come before the person, and the closing rule and the totals
    // after. These 8 plus the person's lines cover the highest index used below, 7 + n.
    ASSERT_GE(lines.size(), 8u + c.personLines.size()) << c.nameLength;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 6 + n), c.personLines) << c.nameLength;
    EXPECT_EQ(lines[static_cast<size_t>(6 + n)],
              "------------------------------  ----------  --------  -----------  -------");
    EXPECT_EQ(lines[static_cast<size_t>(7 + n)],
              "  Totals:......................  $      0   $      0   $      0    $  0.00");
  }
}

TEST_F(AnalysisModuleTest, APlanThatCannotBeComputedShowsSoAndStaysOutOfTheTotals) {
  setPersons(3);
  // The three persons get equal figures, so a refused plan that slipped into the totals would
  // show: the adjusted cost would read 2,000 or 3,000 instead of 1,000.
  for (int n = 1; n <= 3; ++n) {
    PersonPlan& p = module.data.person(n);
    p.adjustedTotalCost = 1000;
    p.currentFund = 200;
    p.lumpSumNeeded = 30;
    p.monthlyDepositNeeded = 4;
  }
  module.data.person(2).currentAge = 20;        // college 1 starts at 18
  // Still a finite float, since the largest is about 3.4e38, but adding two such amounts already
  // overflows.
  module.data.person(3).monthlyAmount = 3e38f;  // no usable figures
  answer({"3"});
  EXPECT_EQ(showGeneralMenu(module), ModuleScreen::Leave);
  const std::vector<std::string> lines = terminal.lastScreenLines();
  ASSERT_GE(lines.size(), 11u);
  const std::vector<std::string> expected = {
      "    Person 1        10  1    4   $  1,000   $    200   $     30    $  4.00",
      "    Person 2        20  1    4   ** PLAN CAN NOT BE COMPUTED **",
      "    Person 3        10  1    4   ** PLAN CAN NOT BE COMPUTED **",
      "------------------------------  ----------  --------  -----------  -------",
      "  Totals:......................  $  1,000   $    200   $     30    $  4.00",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 11), expected);
}

TEST_F(AnalysisModuleTest, AutomaticPresentationLeavesAtAnyAnswerWithoutSaving) {
  // Mode 0 with the presentation flag set gives the automatic form of Demonstration mode.
  writeControl(0, 1);
  // "z" is no number here; 5 does not save.
  const char* const exitPrompt = ">>>>> Press Return to Continue and Exit to MAIN MENU:";
  // The prompt is listed twice because "z" is refused with "Redo from start" and the question is
  // asked again; only the 5 is accepted.
  answerScript({{exitPrompt, "z"}, {exitPrompt, "5"}});
  runAnalysisModule(module);
  std::vector<std::string> screens = terminal.screens();
  ASSERT_EQ(screens.size(), 3u);
  std::vector<std::string> lines = splitLines(screens[1]);
  EXPECT_EQ(lines[1], "MORVA - Basic Analysis Module - GENERAL MENU - Demo Mode-Automatic Presentation");
  const std::string prompt = ">>>>> Press Return to Continue and Exit to MAIN MENU:..............  ";
  std::vector<std::string> expectedTail = {
      kDashes79,
      "To Save your time, All the Features and Menus will not be presented in the",
      "Automatic Presentation. They should be reviewed in the Non-Automatic Demo-",
      "nstration Mode or Regular Mode.",
      kDots78,
      prompt + "z",
      "Redo from start",
      prompt + "5",
  };
  // Guards the subtraction from lines.end() below, which would otherwise reach before the first
  // line.
  ASSERT_GE(lines.size(), expectedTail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expectedTail.size()), lines.end()), expectedTail);
  EXPECT_EQ(splitLines(screens[2]).back(), kLeavingLine);
  // Looks through the whole transcript, because 5 is the save option of the ordinary menu and must
  // not act as one here.
  EXPECT_EQ(terminal.transcript().find("SAVING DATA"), std::string::npos);
}

TEST_F(AnalysisModuleTest, AutomaticPresentationIsNotLookedAtWithEightPersons) {
  module.automaticPresentation = true;
  setPersons(8);
  // In the automatic presentation this answer would leave the module; here it has to work as
  // option 1.
  answer({"1"});
  EXPECT_EQ(showGeneralMenu(module), ModuleScreen::SpecificAnalysisMenu);
  EXPECT_EQ(terminal.lastScreenLines().back(), std::string(kOptionsPrompt) + "1");
}

TEST_F(AnalysisModuleTest, SavingWritesTheFilesOnlyInRegularMode) {
  answer({"5"});
  runAnalysisModule(module);  // Demonstration
  std::vector<std::string> screens = terminal.screens();
  // The text before the first clear, the GENERAL MENU, the saving message and the leaving lines.
  // The message appears in Demonstration mode too, though no file is written.
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(splitLines(screens[2]),
            (std::vector<std::string>{"", "", "", "SAVING DATA TO DATA FILES - WAIT FOR NEW SCREEN"}));
  EXPECT_EQ(splitLines(screens[3]).back(), kLeavingLine);
  EXPECT_FALSE(std::filesystem::exists("EDD1.DAT"));
  EXPECT_FALSE(std::filesystem::exists("EDW(N).DAT"));

  // Switched by hand, so the save screen can be called directly without a control record or a new
  // entry.
  module.regular = true;
  loadDemonstration();
  EXPECT_EQ(showSaveAndLeave(module), ModuleScreen::Leave);
  // Exact byte counts for the sample's two persons; a change to the sample or to the file layout
  // can show up here.
  EXPECT_EQ(std::filesystem::file_size("EDD1.DAT"), 54u);
  EXPECT_EQ(std::filesystem::file_size("EDW(N).DAT"), 148u);
  EXPECT_EQ(std::filesystem::file_size("EDX(N).DAT"), 272u);
}

// A terminal that answers a cycle of menu answers a given number of times,
// then leaves the module; it keeps no transcript, only what the test checks.
class CyclingTerminal : public Terminal {
 public:
  // The second argument counts the answers taken from the cycle; the closing 3 comes on top of it.
  CyclingTerminal(std::vector<std::string> cycle, long answers) : cycle_(std::move(cycle)), left_(answers) {}

  // Keeps only the line being written; a form feed starts a new screen.
  void write(std::string_view bytes) override {
    // Text may arrive in pieces, so a line is gathered until its line end. For "ab\fcd\nef" the
    // form feed drops "ab", "cd" becomes the last line and "ef" waits for the next call.
    for (;;) {
      const size_t end = bytes.find('\n');
      std::string_view piece = bytes.substr(0, end);
      // The last form feed of the piece counts, as each clear discards what was written before it.
      const size_t clear = piece.rfind('\f');
      if (clear != std::string_view::npos) {
        line_.clear();
        piece.remove_prefix(clear + 1);
      }
      line_.append(piece);
      if (end == std::string_view::npos) return;
      totalsLines_ += line_ == kDemoTotals;
      lastLine_.swap(line_);
      line_.clear();
      bytes.remove_prefix(end + 1);
    }
  }
  void flush() override {}
  bool screenIsTerminal() const override { return false; }
  bool echoesAnswers() const override { return false; }
  void waitForKey() override {}

  std::optional<std::string> readLine() override {
    char marker = 0;
    // The address of a local variable stands for the current stack depth. If screens called each
    // other instead of returning to the loop, it would move further with each round.
    const auto depth = reinterpret_cast<std::uintptr_t>(&marker);
    if (given_ < static_cast<long>(cycle_.size())) {
      // The first round sets the band of stack depths that every later
      // answer must keep to.
      lowest_ = given_ == 0 ? depth : std::min(lowest_, depth);
      highest_ = given_ == 0 ? depth : std::max(highest_, depth);
    } else if (depth < lowest_ || depth > highest_) {
      ++outsideBand_;
    }
#if defined(__GLIBC__)
    // Both taken at the GENERAL MENU prompt.
    if (given_ == 1001) heapAfterWarmUp_ = mallinfo2().uordblks;
    if (left_ <= 0) heapAtEnd_ = mallinfo2().uordblks;
#endif
    if (left_ <= 0) {
      // A second request after the closing 3 means the module did not leave; ending the input
      // keeps the test from running on forever.
      if (leavingGiven_) return std::nullopt;
      leavingGiven_ = true;
      return "3";
    }
    --left_;
    // The count before the increment picks the answer, wrapping after the last one. The closing 3
    // is not counted, so given() ends equal to the number asked for.
    return cycle_[static_cast<size_t>(given_++ % static_cast<long>(cycle_.size()))];
  }

  long given() const { return given_; }
  int totalsLines() const { return totalsLines_; }
  const std::string& lastLine() const { return lastLine_; }
  int outsideBand() const { return outsideBand_; }
  size_t heapAfterWarmUp() const { return heapAfterWarmUp_; }
  size_t heapAtEnd() const { return heapAtEnd_; }

 private:
  std::vector<std::string> cycle_;
  long left_;
  long given_ = 0;
  bool leavingGiven_ = false;
  std::string line_;
  std::string lastLine_;
  int totalsLines_ = 0;
  std::uintptr_t lowest_ = 0;
  std::uintptr_t highest_ = 0;
  int outsideBand_ = 0;
  size_t heapAfterWarmUp_ = 0;
  size_t heapAtEnd_ = 0;
};

TEST(AnalysisModuleLongRun, HundredThousandAnswersKeepMemoryAndStackFlat) {
  ScratchDirectory directory;
  // GENERAL MENU -> list -> Mary's DETAILED ANALYSIS MENU -> her DETAILED DATA
  // SCREEN -> her two yearly screens -> DETAILED DATA SCREEN -> GENERAL MENU.
  const std::vector<std::string> cycle = {"1", "1", "", "3", "", "", ""};
  const long answers = 100002;  // a whole number of rounds
  ASSERT_EQ(answers % static_cast<long>(cycle.size()), 0);
  CyclingTerminal terminal(cycle, answers);
  Console console(terminal);
  // The opener returns no sink, as this cycle never chooses a print option.
  AnalysisModule module(console, [] { return std::unique_ptr<PrintSink>(); });

  runAnalysisModule(module);

  EXPECT_EQ(terminal.given(), answers);
  EXPECT_EQ(terminal.lastLine(), kLeavingLine);
  // Each round starts with one GENERAL MENU, and the closing 3 answers one more: 100002 / 7 + 1 =
  // 14287.
  EXPECT_EQ(terminal.totalsLines(), answers / static_cast<long>(cycle.size()) + 1);
  EXPECT_EQ(terminal.outsideBand(), 0);
  // Nothing accumulates on the heap from one round to the next.
  EXPECT_LE(terminal.heapAtEnd(), terminal.heapAfterWarmUp() + 4096);
}

}  // namespace
}  // namespace morva
