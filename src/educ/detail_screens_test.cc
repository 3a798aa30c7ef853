/*
 * Drives the detailed data screen and the yearly table with typed answers and compares the text
 * left in the terminal's transcript. The fixture joins a scripted terminal, a console on it and a
 * module filled with demonstration persons, of whom 1 is Mary and 2 is John. A test selects a
 * person, queues the answers, calls a screen function and checks which screen it names as next,
 * the captured lines and the module's state. Answers must be queued before the call, since the
 * screens read them while they run. Many expectations are whole lines, so a moved column or a
 * changed rounding fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "educ/analysis_module.h"
#include "support/doubles.h"
#include "support/script.h"

namespace morva {
namespace {

// Widths belong to the layout: 79 for the rules around a screen, 78 for the one that closes a
// yearly table.
const std::string kDashes79(79, '-');
const std::string kDashes78(78, '-');
const std::string kDots79(79, '.');
const char* const kYearHeadRule = "-----  ----------     ----------     ----------    -------------   ----------";
const char* const kOneScreenPrompt = "Press Return for DETAILED DATA SCREEN:..... ";
const char* const kPagePrompt = "Press Return to View Next Screen:..... ";
const char* const kLastScreenPrompt = "Type 1 & Press Rtn for Last Screen/ Just Press Rtn for DETAILED DATA SCREEN:. ";

using Lines = std::vector<std::string>;

class DetailScreensTest : public ::testing::Test {
 protected:
  // The print factory hands out a null sink: tests here stop at the answer that leads to the print
  // menus and print nothing.
  DetailScreensTest() : console(terminal), module(console, [] { return std::unique_ptr<PrintSink>(); }) {
    float spareCode = 0;
    loadDemonstrationData(module.data, spareCode);
  }

  // Queues answers without looking at the prompts they meet; use answerScript where the order of
  // prompts is part of the check.
  void answer(std::vector<std::string> answers) {
    for (auto& a : answers) terminal.addAnswer(std::move(a));
  }
  // The answers as prompt/answer pairs: a prompt other than the script's
  // next fails the test, naming both.
  void answerScript(const Script& script) { addScript(terminal, script); }
  // Return on the detailed data screen sets selectedPerson back to 0, so a test that goes on after
  // it has to select again.
  void select(int n) { module.selectedPerson = module.currentPerson = n; }

  // Person 3: one college of `years` years starting at `startAge`.
  void setOneCollegePerson(float currentAge, float startAge, float years, float yearlyCost, float fund) {
    module.data.personCount = 3;
    PersonPlan& p = module.data.person(3);
    // Starts from default values, so that a loop over cases carries no figures from one person to
    // the next.
    p = PersonPlan{};
    p.name = "Test";
    p.currentAge = currentAge;
    p.collegeCount = 1;
    // The record takes cost before years, the reverse of this helper's own parameters.
    p.college(1) = CollegePlan{"Some U", startAge, yearlyCost, years, 5, 0};
    p.currentFund = fund;
    p.growthRate = 10;
    select(3);
  }

  // The yearly screens of the transcript (those with the yearly head).
  std::vector<Lines> yearlyScreens() const {
    std::vector<Lines> result;
    for (const std::string& screen : terminal.screens()) {
      Lines lines = splitLines(screen);
      // The first line of a yearly screen is a rule, so the head is looked for in the second. The
      // COMPUTING screen has no such head and drops out, which lets tests count yearly screens
      // from 0.
      if (lines.size() > 1 && lines[1].rfind("Yearly Detailed Data for #", 0) == 0) result.push_back(lines);
    }
    return result;
  }

  // The row numbers of the table lines of one screen.
  static std::vector<int> rowNumbers(const Lines& screen) {
    // A row is 77 characters: a two-place number and five columns of 15. The length is tested
    // first, so that the fixed positions exist. Begin and End lines fail on position 1, where a
    // row has its units digit, and stoi skips the blank before a one-digit number.
    std::vector<int> rows;
    for (const std::string& line : screen)
      if (line.size() == 77 && std::isdigit(static_cast<unsigned char>(line[1])) && line.compare(2, 6, "     $") == 0)
        rows.push_back(std::stoi(line.substr(0, 2)));
    return rows;
  }

  // Declaration order matters: members are initialised in this order, and console is built on
  // terminal, module on console.
  ScriptTerminal terminal;
  Console console;
  AnalysisModule module;
};

TEST_F(DetailScreensTest, DetailedDataScreenOfMary) {
  select(1);
  answer({""});
  EXPECT_EQ(showDetailedData(module), ModuleScreen::GeneralMenu);
  // The total of Local C/C shows how costs grow: it starts 11 years after age 7, so its two years
  // cost 1,000 x 1.05^11 + 1,000 x 1.05^12, about 1,710 + 1,796 = 3,506.
  EXPECT_EQ(terminal.lastScreenLines(),
            (Lines{
                kDashes79,
                "DETAILED DATA SCREEN for # 1 :.. Mary Current Age:..  7 ",
                kDots79,
                " After Tax Growth/Yield Rate:.....  8.00%",
                " Current Education Fund Balance:....................... $ 10,000",
                " Future Planned Lump-Sum Deposit in Year:.. 0 of:...... $      0",
                " Planned Monthly Additions Starting in Year:.. 0 of:...............  $   0.00",
                kDots79,
                "",
                "                  Start  Current    Inf     Adjusted   Lump Sum or   Monthly",
                "Nr  College Name   Age   Cost/Yrs   Rate   Total Cost  To Fund Now   Deposit",
                "-- -------------- ----- ---------- ------  ----------  -----------   --------",
                "1. Local C/C        18  $  1,000/2  5.00%  $  3,506",
                "2. Regular U        20  $  4,000/2  5.00%  $ 15,462",
                "3. Graduate U       22  $  6,000/2  8.00%  $ 39,589",
                "-- -------------- ----- ---------- ------  ----------  -----------   --------",
                "         Totals:.........................  $ 58,557     $  7,515     $  83.41",
                kDashes79,
                "OPTIONS:          1.  Enter/Reenter All Information",
                "                  2.  Edit Existing Information",
                "                  3.  View Yearly Detailed Analysis for this Person",
                "                  4.  PRINT ILLUSTRATION for this Person",
                kDashes79,
                "Choose Option Desired or Just Press Return for GENERAL MENU Screen:..  ",
            }));
  EXPECT_EQ(module.selectedPerson, 0);
}

// Showing the screen must not compute the person again: the planted 1,234 has to appear in the
// totals and still be stored afterwards.
TEST_F(DetailScreensTest, DetailedDataShowsStoredFiguresAndOneLinePerCollege) {
  select(2);
  module.data.person(2).lumpSumNeeded = 1234;  // not what a computation gives
  // 9 is no option, so the call ends after one drawing, names the same screen as next and keeps
  // the selection.
  answer({"9"});
  EXPECT_EQ(showDetailedData(module), ModuleScreen::DetailedData);
  Lines lines = terminal.lastScreenLines();
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[12], "1. Regular U        18  $  4,000/4  5.00%  $ 23,104");
  EXPECT_EQ(lines[14], "         Totals:.........................  $ 23,104     $  1,234     $  94.51");
  EXPECT_EQ(module.data.person(2).lumpSumNeeded, 1234);
}

// The name begins at column 3 (from 0) and the start age stands at 20, so 17 characters just fit.
// With 18 the rest moves to the next line behind 20 blanks. With 85 the name no longer fits behind
// the number: it starts a line of its own, fills 80 columns, and its last 5 characters plus 15
// blanks reach column 20 again.
TEST_F(DetailScreensTest, LongCollegeNamePushesTheRestOfItsLineDown) {
  struct Case {
    size_t nameLength;
    Lines collegeLines;
  };
  const std::string rest = "18  $  4,000/4  5.00%  $ 23,104";
  const Case cases[] = {
      {17, {"1. " + std::string(17, 'U') + rest}},
      {18, {"1. " + std::string(18, 'U'), std::string(20, ' ') + rest}},
      {85, {"1. ", std::string(80, 'U'), std::string(5, 'U') + std::string(15, ' ') + rest}},
  };
  for (const Case& c : cases) {
    select(2);
    module.data.person(2).college(1).name = std::string(c.nameLength, 'U');
    terminal.clearTranscript();
    answer({"9"});
    EXPECT_EQ(showDetailedData(module), ModuleScreen::DetailedData);
    Lines lines = terminal.lastScreenLines();
    // At least one line must follow the college lines, or the rule checked below would be read
    // past the end.
    ASSERT_GE(lines.size(), 13 + c.collegeLines.size()) << c.nameLength;
    EXPECT_EQ(Lines(lines.begin() + 12, lines.begin() + 12 + static_cast<long>(c.collegeLines.size())), c.collegeLines)
        << c.nameLength;
    EXPECT_EQ(lines[12 + c.collegeLines.size()],
              "-- -------------- ----- ---------- ------  ----------  -----------   --------");
  }
}

// A cleared person (collegeCount 0) has no college line, and its yearly
// table is row 0 alone, computed at the growth rate of 1 that replaces 0.
TEST_F(DetailScreensTest, ClearedPersonShowsNoCollegeAndRowZeroAlone) {
  clearPerson(module.data, 2);
  select(2);
  const char* const collegeRule = "-- -------------- ----- ---------- ------  ----------  -----------   --------";
  answer({"3"});
  ASSERT_EQ(showDetailedData(module), ModuleScreen::YearlyDetail);
  Lines lines = terminal.lastScreenLines();
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[1], "DETAILED DATA SCREEN for # 2 :..  Current Age:..  0 ");
  EXPECT_EQ(lines[11], collegeRule);
  EXPECT_EQ(lines[12], collegeRule);
  EXPECT_EQ(lines[13], "         Totals:.........................  $      0     $      0     $   0.00");

  answer({""});
  EXPECT_EQ(showYearlyDetail(module), ModuleScreen::DetailedData);
  std::vector<Lines> yearly = yearlyScreens();
  ASSERT_EQ(yearly.size(), 1u);
  EXPECT_EQ(yearly[0][3], "After Tax Growth/Yield Rate:..  1.00%");
  EXPECT_EQ(rowNumbers(yearly[0]), std::vector<int>{0});
  EXPECT_EQ(Lines(yearly[0].begin() + 7, yearly[0].end()),
            (Lines{
                "Begin:                               $        0                    $        0",
                " 0     $        0     $        0     $        0     $        0     $        0",
                kYearHeadRule,
                "End:                                 $        0     $        0",
                kDashes78,
                kOneScreenPrompt,
            }));
  EXPECT_EQ(module.data.person(2).collegeCount, 0);

  // Drawn again to see what the yearly computation stored with the person: the rate of 1 and a
  // monthly figure of -0.06, where the first drawing had 0.00.
  answer({"9"});
  EXPECT_EQ(showDetailedData(module), ModuleScreen::DetailedData);
  lines = terminal.lastScreenLines();
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[3], " After Tax Growth/Yield Rate:.....  1.00%");
  EXPECT_EQ(lines[13], "         Totals:.........................  $      0     $      0     $  -0.06");
}

// Return and 1 to 4 lead away; the other answers draw the screen again, so 2.5 is not cut down to
// option 2. Return alone clears the selection.
TEST_F(DetailScreensTest, PersonOptionsAnswers) {
  struct Case {
    const char* answer;
    ModuleScreen next;
    int selected;  // afterwards
  };
  const Case cases[] = {
      {"", ModuleScreen::GeneralMenu, 0},     {"1", ModuleScreen::PersonInput, 2},
      {"2", ModuleScreen::ItemsEdit, 2},      {"3", ModuleScreen::YearlyDetail, 2},
      {"4", ModuleScreen::PrintMenus, 2},     {"5", ModuleScreen::DetailedData, 2},
      {"9", ModuleScreen::DetailedData, 2},   {"-1", ModuleScreen::DetailedData, 2},
      {"2.5", ModuleScreen::DetailedData, 2},
  };
  for (const Case& c : cases) {
    // State is set anew for each case, to the opposite of what options 1 and 4 must leave, so that
    // no check passes on a value left over.
    select(2);
    module.input.allPersons = true;
    module.input.step = InputStep::Fund;
    module.print.showQuestionnaireInstructions = true;
    answer({c.answer});
    EXPECT_EQ(showDetailedData(module), c.next) << "answer [" << c.answer << "]";
    EXPECT_EQ(module.selectedPerson, c.selected) << "answer [" << c.answer << "]";
    if (c.next == ModuleScreen::PersonInput) {
      EXPECT_FALSE(module.input.allPersons);
      EXPECT_EQ(module.input.step, InputStep::Person);
    }
    if (c.next == ModuleScreen::PrintMenus) {
      EXPECT_FALSE(module.print.showQuestionnaireInstructions);
    }
  }
}

TEST_F(DetailScreensTest, YearlyDetailOfJohnTakesOneScreen) {
  select(2);
  answer({""});
  EXPECT_EQ(showYearlyDetail(module), ModuleScreen::DetailedData);

  std::vector<std::string> screens = terminal.screens();
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(splitLines(screens[2]), (Lines{"", "", "", "COMPUTING - Please Wait for Screen"}));
  std::vector<Lines> yearly = yearlyScreens();
  ASSERT_EQ(yearly.size(), 1u);
  const Lines& s = yearly[0];
  // These are 7 head lines, the Begin line, 10 rows and 4 closing lines.
  ASSERT_EQ(s.size(), 22u);
  EXPECT_EQ(Lines(s.begin(), s.begin() + 8),
            (Lines{
                kDashes79,
                "Yearly Detailed Data for # 2 :.. John Current Age:..  12 ",
                kDots79,
                "After Tax Growth/Yield Rate:.. 10.00%",
                "",
                "Year   Additions       Earnings       Balance      Disbursements    Balance",
                kYearHeadRule,
                "Begin:                               $    5,000                    $    5,000",
            }));
  // Row t stands at index 8 + t. In row 6, the first college year, 5,000 x 1.1^6 = 8,858 earns
  // 886, and 4,000 x 1.05^6 = 5,360 goes out. Amounts are rounded one by one, so 9,744 less 5,360
  // shows as 4,383. Row 9 begins below zero and earns nothing.
  EXPECT_EQ(s[8], " 0     $        0     $      500     $    5,500     $        0     $    5,500");
  EXPECT_EQ(s[14], " 6     $        0     $      886     $    9,744     $    5,360     $    4,383");
  EXPECT_EQ(s[17], " 9     $        0     $        0     $   -6,717     $    6,205     $  -12,922");
  EXPECT_EQ(Lines(s.end() - 4, s.end()), (Lines{
                                             kYearHeadRule,
                                             "End:                                 $  -12,922     $   23,104",
                                             kDashes78,
                                             kOneScreenPrompt,
                                         }));
}

TEST_F(DetailScreensTest, YearlyDetailOfMaryTakesTwoScreens) {
  select(1);
  answerScript({{kPagePrompt, ""}, {kLastScreenPrompt, ""}});
  EXPECT_EQ(showYearlyDetail(module), ModuleScreen::DetailedData);
  std::vector<Lines> yearly = yearlyScreens();
  ASSERT_EQ(yearly.size(), 2u);
  // Row 12 closes the first screen and opens the second, so Mary's 17 rows show as 13 + 5.
  EXPECT_EQ(rowNumbers(yearly[0]), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Lines(yearly[0].end() - 2, yearly[0].end()), (Lines{kDashes78, kPagePrompt}));
  EXPECT_EQ(rowNumbers(yearly[1]), (std::vector<int>{12, 13, 14, 15, 16}));
  EXPECT_EQ(yearly[1][1], "Yearly Detailed Data for # 1 :.. Mary Current Age:..  7 ");
  EXPECT_EQ(yearly[1][7].substr(0, 2), "12");  // the repeated row follows the head at once
  // The repeated row shows the same figures as before the break.
  EXPECT_EQ(yearly[1][7], yearly[0][8 + 12]);
  EXPECT_EQ(Lines(yearly[1].end() - 3, yearly[1].end()),
            (Lines{
                "End:                                 $  -27,269     $   58,557",
                kDashes78,
                kLastScreenPrompt,
            }));
}

// The row count decides the screens. Start age 14, current age 5 and 4 years make 13 rows, one
// more than a single screen takes, so a second screen holds nothing but row 12 again; 25 rows need
// a third in the same way.
TEST_F(DetailScreensTest, ScreenBreaksComeAfterRowsTwelveAndTwentyFour) {
  struct Case {
    float currentAge, startAge, years;  // N = startAge - currentAge + years
    std::vector<std::vector<int>> screens;
  };
  auto rows = [](int from, int to) {
    std::vector<int> r;
    for (int t = from; t <= to; ++t) r.push_back(t);
    return r;
  };
  const Case cases[] = {
      {5, 13, 4, {rows(0, 11)}},                              // 12 rows
      {5, 14, 4, {rows(0, 12), rows(12, 12)}},                // 13 rows: the break at the last row
      {1, 22, 4, {rows(0, 12), rows(12, 24), rows(24, 24)}},  // 25 rows
      {1, 28, 4, {rows(0, 12), rows(12, 24), rows(24, 30)}},  // 31 rows
  };
  for (const Case& c : cases) {
    setOneCollegePerson(c.currentAge, c.startAge, c.years, 4000, 1000);
    terminal.clearTranscript();
    const size_t screenCount = c.screens.size();
    for (size_t i = 0; i + 1 < screenCount; ++i) answerScript({{kPagePrompt, ""}});
    answerScript({{screenCount == 1 ? kOneScreenPrompt : kLastScreenPrompt, ""}});
    EXPECT_EQ(showYearlyDetail(module), ModuleScreen::DetailedData);
    // A prompt that failed to come would leave its answer in the queue.
    EXPECT_EQ(terminal.answersLeft(), 0u);
    std::vector<Lines> yearly = yearlyScreens();
    ASSERT_EQ(yearly.size(), screenCount);
    for (size_t i = 0; i < screenCount; ++i) {
      EXPECT_EQ(rowNumbers(yearly[i]), c.screens[i]) << "screen " << i + 1 << " of " << screenCount;
      // The opening balance belongs to the first screen alone; later ones have the repeated row at
      // this index.
      EXPECT_EQ(yearly[i][7].rfind("Begin:", 0) == 0, i == 0);
      EXPECT_EQ(yearly[i].back(), i + 1 < screenCount ? kPagePrompt
                                  : screenCount == 1  ? kOneScreenPrompt
                                                      : kLastScreenPrompt);
    }
  }
}

TEST_F(DetailScreensTest, AnswerOneAtTheLastScreenStartsAfresh) {
  struct Case {
    const char* answer;
    ModuleScreen next;
  };
  // The answer counts as a number: 1.0 is 1, while 1.5 is neither rounded nor cut to it.
  const Case cases[] = {{"1", ModuleScreen::YearlyDetail},
                        {"1.0", ModuleScreen::YearlyDetail},
                        {"", ModuleScreen::DetailedData},
                        {"2", ModuleScreen::DetailedData},
                        {"1.5", ModuleScreen::DetailedData}};
  // One selection serves the whole test, because the yearly screen leaves the person selected.
  select(1);
  for (const Case& c : cases) {
    answerScript({{kPagePrompt, ""}, {kLastScreenPrompt, c.answer}});
    EXPECT_EQ(showYearlyDetail(module), c.next) << "answer [" << c.answer << "]";
  }
  // Through the loop: 1 computes again and shows the first screen.
  terminal.clearTranscript();
  // Two passes of two prompts each, which give the four yearly screens counted below.
  answerScript({{kPagePrompt, ""}, {kLastScreenPrompt, "1"}, {kPagePrompt, ""}, {kLastScreenPrompt, ""}});
  ModuleScreen screen = ModuleScreen::YearlyDetail;
  while (screen == ModuleScreen::YearlyDetail) screen = show(module, screen);
  EXPECT_EQ(screen, ModuleScreen::DetailedData);
  std::vector<Lines> yearly = yearlyScreens();
  ASSERT_EQ(yearly.size(), 4u);
  EXPECT_EQ(yearly[2][7], "Begin:                               $   10,000                    $   10,000");
  int computing = 0;
  for (const std::string& line : splitLines(terminal.transcript()))
    computing += line == "COMPUTING - Please Wait for Screen";
  EXPECT_EQ(computing, 2);
}

// With start age and current age equal the table is row 0 alone and the cost is not inflated:
// 1,000 + 10% is 1,100, less 1,097 leaves 3. The note fills the blank part of the End line without
// moving its amounts.
TEST_F(DetailScreensTest, SmallBalanceNoteOnTheEndLine) {
  // College starts now for one year: the fund of 1,100 pays 1,097 and 3 remain.
  setOneCollegePerson(17, 17, 1, 1097, 1000);
  answer({""});
  EXPECT_EQ(showYearlyDetail(module), ModuleScreen::DetailedData);
  std::vector<Lines> yearly = yearlyScreens();
  ASSERT_EQ(yearly.size(), 1u);
  EXPECT_EQ(Lines(yearly[0].end() - 5, yearly[0].end()),
            (Lines{
                " 0     $        0     $      100     $    1,100     $    1,097     $        3",
                kYearHeadRule,
                "End: (Small balance due to rounding) $        3     $    1,097",
                kDashes78,
                kOneScreenPrompt,
            }));
}

TEST_F(DetailScreensTest, RefusedPlanReturnsToTheDetailedDataScreen) {
  select(2);
  module.data.person(2).currentAge = 19;  // college 1 starts at 18
  // Copied after the age change and before the call, so the comparison below covers the call
  // alone.
  const PersonPlan before = module.data.person(2);
  answer({""});
  EXPECT_EQ(showYearlyDetail(module), ModuleScreen::DetailedData);
  EXPECT_TRUE(yearlyScreens().empty());
  Lines refusal = terminal.lastScreenLines();
  EXPECT_NE(std::find(refusal.begin(), refusal.end(), "     **** PLAN CAN NOT BE COMPUTED ****"), refusal.end());
  EXPECT_NE(std::find(refusal.begin(), refusal.end(),
                      std::string("          ") + refusalText(ComputeResult::StartsBeforeCurrentAge)),
            refusal.end());
  // A refused plan keeps the figures it had.
  EXPECT_EQ(module.data.person(2).lumpSumNeeded, before.lumpSumNeeded);
  EXPECT_EQ(module.data.person(2).adjustedTotalCost, before.adjustedTotalCost);
}

}  // namespace
}  // namespace morva
