/*
 * Plays scripted answers into the person input screens of the education funding module and checks
 * what is stored, shown and computed. Each test makes its own ModuleDriver, points d.module at a
 * person and then runs a Script of prompt and answer pairs. showOnceScript handles one screen and
 * leaves the next one to the step in d.module.input, while driveScript goes on until the module
 * reaches another kind of screen. A test that begins in the middle of the sequence therefore sets
 * that step first. Results are read back from d.module (plans, working table, input state) and
 * from the text the terminal collected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/format.h"
#include "educ/module_driver_for_tests.h"
#include "support/doubles.h"

namespace morva {
namespace {

// Screens are compared as whole strings that open and close with this rule, so its length of 78 is
// part of the expected text.
const std::string kDash78(78, '-');
// Each input screen ends on this question. Return accepts the screen and moves on, while "1" shows
// the same screen again, as ReeditRepeatsEachScreenAndKeepsTheSecondAnswers plays out.
const char* const kCorrect = "CORRECT=Press Return, REEDIT=Type 1 and Press Return:.. ";

// The prompts of a one-college person's sequence.
const char* const kNamePrompt = "Input New Name or Press Return for Same:.. ";
const char* const kAgePrompt = "Input New Age or Press Return for Same:....  ";
const char* const kCollegesPrompt = "Input New Number or Press Return for 1:....  ";
// Only college 1 is asked with a fixed default of 18. Later colleges get kLaterStartPrompt, whose
// default is the age at which the college before ends.
const char* const kStartAgePrompt = "Input New Age or Press Return for Age 18:..  ";
const char* const kCostPrompt = "Input New Cost or Press Return=$ 4000/Yr:..    ";
const char* const kYearsPrompt = "Input New Number of Years or Press Return for 4:...   ";
const char* const kInflationPrompt = "Input New Inflation Rate or Press Return for 5%:..... %  ";
// Asked three times in a sequence: for the lump sum, for the monthly contribution and for the
// current fund.
const char* const kAmountPrompt = "Input New Amount or Press Return for Same:........ $ ";
// Asked for the lump sum year and again for the monthly start year. After a refused year the same
// prompt returns, so a script needs one more entry with this text for each refusal.
const char* const kYearPrompt = "Press Return for NOW or Type # of Year:...........   ";
const char* const kRatePrompt = "Input New Rate or Press Return for 10%:........... %  ";
// The prompts of a later college's screens and of the refusals.
const char* const kLaterStartPrompt = "Input New Age or Press Return for Age end College #";
// Stops before the college number, so one constant serves college 2 and college 3. The script
// texts need only be a part of the prompt on screen, which goes on with "1:..  " here.
const char* const kLaterCostPrompt = "Input New Cost or Press Return for Same as Current:..    ";
const char* const kLaterYearsPrompt = "Input New Number of Years or Press Return for Same:..   ";
// The refusal waits for a Return of its own, so a script needs an entry for it before the number
// prompt is asked again.
const char* const kTooManyColleges = "Maximum allowed is 3, Press Return to Reenter:";
const char* const kTooEarly = "ERROR * Start Age Can Not Be Before Ending Last School - Press Return";

// One whole sequence of a one-college person, every answer Return: the
// person's screen, the college's two, the contributions' and the fund's, each
// ending with its confirmation.
Script returnEverywhere() {
  // Several tests overwrite answers by index, so the order of these 19 entries matters: 0 is the
  // person's name, 1 the age, 11 the lump sum amount and 13 the monthly amount. Inserting or
  // moving an entry would send those answers to other prompts.
  return {
      {kNamePrompt, ""},     {kAgePrompt, ""},    {kCollegesPrompt, ""}, {kCorrect, ""},      {kNamePrompt, ""},
      {kStartAgePrompt, ""}, {kCostPrompt, ""},   {kCorrect, ""},        {kYearsPrompt, ""},  {kInflationPrompt, ""},
      {kCorrect, ""},        {kAmountPrompt, ""}, {kYearPrompt, ""},     {kAmountPrompt, ""}, {kYearPrompt, ""},
      {kCorrect, ""},        {kAmountPrompt, ""}, {kRatePrompt, ""},     {kCorrect, ""},
  };
}

// Searching backwards from position 0 can match only at the very start of a line, so a prefix that
// turns up further along is not taken. The lines found keep the order in which they were shown.
std::vector<std::string> linesStartingWith(const ModuleDriver& d, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : d.lines())
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

// Points the module at one person, numbered from 1, as both current and selected. The person's
// plan itself is left alone, so held values can be filled in before the script runs.
void startFor(ModuleDriver& d, int person, float personCount) {
  d.module.data.personCount = personCount;
  d.module.currentPerson = person;
  d.module.selectedPerson = person;
  // A fresh state puts the sequence back at the person's screen. Tests that want another step or
  // college must set it after calling startFor, or this line would wipe it.
  d.module.input = InputState{};
}

// Person 3 starts with nothing held, which separates two kinds of Return. Prompts that offer
// "Same" keep the held 0, while those that name a default store it: 1 college, age 18, $4000, 4
// years, 5% and 10%.
TEST(PersonInputTest, NewPersonWithReturnEverywhereTakesTheDefaultsAndIsComputed) {
  ModuleDriver d(true);
  startFor(d, 3, 3);
  EXPECT_EQ(d.driveScript(ModuleScreen::PersonInput, returnEverywhere()), ModuleScreen::DetailedData);

  const PersonPlan& p = d.module.data.person(3);
  EXPECT_EQ(p.name, "");
  EXPECT_EQ(p.currentAge, 0);
  EXPECT_EQ(p.collegeCount, 1);
  EXPECT_EQ(p.college(1).startAge, 18);
  EXPECT_EQ(p.college(1).yearlyCost, 4000);
  EXPECT_EQ(p.college(1).years, 4);
  EXPECT_EQ(p.college(1).inflationRate, 5);
  EXPECT_EQ(p.lumpSumAmount, 0);
  EXPECT_EQ(p.lumpSumYear, 0);
  EXPECT_EQ(p.monthlyAmount, 0);
  EXPECT_EQ(p.monthlyStartYear, 0);
  EXPECT_EQ(p.currentFund, 0);
  EXPECT_EQ(p.growthRate, 10);

  // Each answer is echoed in a "Will Use as" line, so these twelve lines check both the order of
  // the items and the way each number is laid out. Spaces count, trailing ones included.
  EXPECT_EQ(linesStartingWith(d, "     Will Use as"),
            (std::vector<std::string>{
                "     Will Use as Current Age:...................  0 ",
                "     Will Use as Number of Colleges:............  1 ",
                "     Will Use as Start College Age:.............  18 ",
                "     Will Use as Yearly Cost Amount:............ $  4000 ",
                "     Will Use as Number of Years to Attend College #1:..   4 ",
                "     Will Use as Yearly Inflation Rate for College #1:.... %  5.00",
                "     Will Use as LUMP-SUM Contribution Amount:......... $  0 ",
                "     Will Use as LUMP-SUM Contribution Year:...........   0 ",
                "     Will Use as Monthly Contribution Amount:.......... $  0 ",
                "     Will Use as Start Monthly Contribution in Year:...   0 ",
                "     Will Use as Current Education Fund Amount:........ $  0 ",
                "     Will Use as After-Tax Growth/Yield Rate:.......... % 10.00",
            }));

  // The end of the sequence computed the person with the message.
  EXPECT_EQ(d.terminal.lastScreenLines(), (std::vector<std::string>{"", "", "", "COMPUTING - Please Wait for Screen"}));
  // A copy of the stored plan is computed separately, so the screen's figures are checked against
  // computePerson itself and not against numbers written into the test.
  PersonPlan expected = p;
  YearTable table;
  // The copy brings the results already stored in p with it. Clearing them makes sure that the
  // comparisons below see what this call computed.
  expected.adjustedTotalCost = expected.lumpSumNeeded = expected.monthlyDepositNeeded = 0;
  // Stops the test on failure, because the comparisons below mean nothing if the separate
  // computation did not succeed.
  ASSERT_EQ(computePerson(expected, table), ComputeResult::Computed);
  // Rules out that the figures agree merely because both sides are 0.
  EXPECT_GT(p.adjustedTotalCost, 0);
  EXPECT_EQ(p.adjustedTotalCost, expected.adjustedTotalCost);
  EXPECT_EQ(p.lumpSumNeeded, expected.lumpSumNeeded);
  EXPECT_EQ(p.monthlyDepositNeeded, expected.monthlyDepositNeeded);
  // The count equals the end of college less the current age: 18 + 4 - 0 = 22.
  EXPECT_EQ(d.module.table.rowCount, 22);
}

// Runs the person's screen alone and compares it character by character. The "Current" lines show
// what was held before the answer (0), and the "Will Use" lines show the value taken from it (4
// and 2).
TEST(PersonInputTest, PersonScreenShowsHeldValuesAndAsksInOrder) {
  ModuleDriver d(true);
  startFor(d, 3, 3);
  // Any count other than 0 would do here. It only has to be visible that the screen resets it.
  d.module.table.rowCount = 9;
  EXPECT_EQ(d.showOnceScript(ModuleScreen::PersonInput,
                             {{kNamePrompt, "Ann"}, {kAgePrompt, "4"}, {kCollegesPrompt, "2"}, {kCorrect, ""}}),
            ModuleScreen::PersonInput);
  EXPECT_EQ(d.module.table.rowCount, 0) << "the working figures are cleared";
  // The returned screen is still PersonInput after each accepted part of the sequence, so the step
  // is what shows that the college's first screen comes next.
  EXPECT_EQ(d.module.input.step, InputStep::CollegeFirst);
  // Entry 1 is the first full screen, since entry 0 holds what came before the terminal was
  // cleared for it. The typed answers appear in the text right after their prompts.
  EXPECT_EQ(d.terminal.screens().at(1),
            kDash78 +
                "\n"
                "Data Input for Education Funding Analysis\n"
                "-----------------------------------------\n"
                "Name of Person# 3:.......................... \n"
                "\n"
                "                                                x..max length.x\n"
                "     Input New Name or Press Return for Same:.. Ann\n"
                "\n"
                "  A. Current Age of Person#3 :...................  0 \n"
                "     Input New Age or Press Return for Same:....  4\n"
                "     Will Use as Current Age:...................  4 \n"
                "\n"
                "  *  You now have the Option of Choosing From 1 to 3 Colleges. A Person may\n"
                "     Attend up to Three Colleges one after the other, for Example a Community\n"
                "     College at $1,000/Yr for 2 Years, then a Regular College at $4,000/Yr for\n"
                "     2 more Years, then a Graduate School at $10,000/Yr for 2 more Years.\n"
                "\n"
                "     Current Noted Number of Colleges to Use:...  0 \n"
                "     Input New Number or Press Return for 1:....  2\n"
                "     Will Use as Number of Colleges:............  2 \n"
                "\n" +
                kDash78 + "\n" + kCorrect + "\n");
}

// College 1 runs from 18 for 4 years, so college 2 may start at 22 or later. The typed 20 is
// refused and the question repeated, and Return then takes the offered 22.
TEST(PersonInputTest, SecondCollegeOffersTheEndOfTheFirstAndRefusesAnEarlierStart) {
  ModuleDriver d(true);
  startFor(d, 3, 3);
  // A reference into the module's data: it sets up the held plan here and reads the stored answers
  // after the script has run.
  PersonPlan& p = d.module.data.person(3);
  p.name = "Ann";
  p.collegeCount = 2;
  p.college(1).startAge = 18;
  p.college(1).years = 4;
  // The step and the college number together choose the screen. These two lines open the first
  // screen of college 2 directly, so the plan values that screen needs, the name and college 1's
  // age and years, are set by hand above.
  d.module.input.step = InputStep::CollegeFirst;
  d.module.input.college = 2;
  EXPECT_EQ(d.showOnceScript(ModuleScreen::PersonInput, {{kNamePrompt, "State U"},
                                                         {kLaterStartPrompt, "20"},
                                                         {kTooEarly, ""},
                                                         {kLaterStartPrompt, ""},
                                                         {kLaterCostPrompt, "5000"},
                                                         {kCorrect, ""}}),
            ModuleScreen::PersonInput);
  EXPECT_EQ(p.college(2).startAge, 22);
  EXPECT_EQ(p.college(2).yearlyCost, 5000);
  EXPECT_EQ(p.college(2).name, "State U");
  // Accepting the first screen of a college leads to its second one, with the years and the
  // inflation rate, before another college or the contributions are reached.
  EXPECT_EQ(d.module.input.step, InputStep::CollegeSecond);
  EXPECT_EQ(d.terminal.screens().at(1), kDash78 +
                                            "\n"
                                            "Data Input for # 3 : Ann\n"
                                            "-----------------------------------------\n"
                                            "\n"
                                            "Name of College# 2: \n"
                                            "                                                x..max length.x\n"
                                            "     Input New Name or Press Return for Same:.. State U\n"
                                            "\n"
                                            "\n"
                                            "  B. Ann will start college #2 at:\n"
                                            "                        Current Age Noted:..................  0 \n"
                                            "\n"
                                            "     Age at which will end at College #1 will be:...........  22 \n"
                                            "     Input New Age or Press Return for Age end College #1:..  20\n"
                                            "ERROR * Start Age Can Not Be Before Ending Last School - Press Return  \n"
                                            "\n"
                                            "     Age at which will end at College #1 will be:...........  22 \n"
                                            "     Input New Age or Press Return for Age end College #1:..  \n"
                                            "     Will Use as Start College #2 Age:......................  22 \n"
                                            "\n"
                                            "  C. Current Yearly Cost for College #2 Noted:............ $  0 \n"
                                            "     Input New Cost or Press Return for Same as Current:..    5000\n"
                                            "     Will Use as Yearly Cost Amount:...................... $  5000 \n"
                                            "\n" +
                                            kDash78 + "\n" + kCorrect + "\n");
}

// A two-college sequence whose value prompts get `a`, except the number of
// colleges and college 2's start age; names and confirmations get Return.
Script twoColleges(const std::string& a, const std::string& colleges, const std::string& secondStart) {
  // The script fits only if `colleges` leaves the count at 2, because it holds one block of
  // screens for each college. "2" does that, and "-1" does so when 2 is already held. College 2's
  // block has its own start, cost and years prompts but shares the name and inflation prompts with
  // college 1.
  return {
      {kNamePrompt, ""},
      {kAgePrompt, a},
      {kCollegesPrompt, colleges},
      {kCorrect, ""},
      {kNamePrompt, ""},
      {kStartAgePrompt, a},
      {kCostPrompt, a},
      {kCorrect, ""},
      {kYearsPrompt, a},
      {kInflationPrompt, a},
      {kCorrect, ""},
      {kNamePrompt, ""},
      {kLaterStartPrompt, secondStart},
      {kLaterCostPrompt, a},
      {kCorrect, ""},
      {kLaterYearsPrompt, a},
      {kInflationPrompt, a},
      {kCorrect, ""},
      {kAmountPrompt, a},
      {kYearPrompt, a},
      {kAmountPrompt, a},
      {kYearPrompt, a},
      {kCorrect, ""},
      {kAmountPrompt, a},
      {kRatePrompt, a},
      {kCorrect, ""},
  };
}

// Each value prompt of a two-college sequence gets the same answer.
Script sameAnswerTwoColleges(const std::string& a) { return twoColleges(a, a, a); }

// Plays three kinds of answer against a plan full of held values and checks each item, so that
// storing the answer, keeping the held value and taking the default can be told apart.
TEST(PersonInputTest, AnswerRulesOfEveryItem) {
  // Letters follow the items' letters on the screens and digits the college, as the assertions at
  // the end pair them up. The rows fill the fields by position, so reordering these names would
  // silently change what each number is compared with.
  struct Expected {
    float a, count, b1, c1, d1, e1, b2, c2, d2, e2, f, g, h, i, j, k;
  };
  // `answer` only labels the failure trace. What is typed comes from `script`.
  struct Case {
    const char* answer;
    Script script;
    Expected expected;
  };
  // Two items need care in these rows. The contribution years store -1 as typed, and Return makes
  // them 0, which means now, instead of keeping the held 2 and 1. College 2's inflation rate goes
  // from the held 4 to 5 when -1 is typed, but stays 4 in the Return row, where that college is
  // not asked.
  const std::vector<Case> cases = {
      // Negative: college 1's B to E and K take their defaults, every other item keeps.
      {"-1", sameAnswerTwoColleges("-1"), {5, 2, 18, 4000, 4, 5, 23, 5000, 2, 5, 100, -1, 50, -1, 900, 10}},
      // Above 0, fractions included, replaces (B2 must not be below B1 + D1).
      {"0.5 / 30",
       twoColleges("0.5", "2", "30"),
       {0.5f, 2, 0.5f, 0.5f, 0.5f, 0.5f, 30, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      // Return: the number of colleges becomes 1 and college 2 is not asked (its data stays).
      {"Return", returnEverywhere(), {5, 1, 18, 4000, 4, 5, 23, 5000, 2, 4, 100, 0, 50, 0, 900, 10}},
  };
  // Each case gets a new driver, so nothing stored by one answer is still held when the next one
  // is tried.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Regular mode keeps what was typed (and computes it).
    ModuleDriver d(true);
    startFor(d, 3, 3);
    PersonPlan& p = d.module.data.person(3);
    // The held values differ from the defaults on purpose, for example 17 against 18, 3000 against
    // 4000, 3 against 4, 6 against 5 and 7 against 10. A held value equal to its default would
    // hide which of the two rules applied.
    p.currentAge = 5;
    p.collegeCount = 2;
    // The braces fill name, start age, yearly cost, years and inflation rate in that order. The
    // last value is not checked by this test.
    p.college(1) = {"", 17, 3000, 3, 6, 0};
    p.college(2) = {"", 23, 5000, 2, 4, 0};
    p.lumpSumAmount = 100;
    p.lumpSumYear = 2;
    p.monthlyAmount = 50;
    p.monthlyStartYear = 1;
    p.currentFund = 900;
    p.growthRate = 7;
    // The scripts hold no Return for a refusal screen, so the values of each row have to form a
    // plan that can be computed. In the second row, for instance, college 1 starts at 0.5, which
    // is not before the current age of 0.5.
    EXPECT_EQ(d.driveScript(ModuleScreen::PersonInput, c.script), ModuleScreen::DetailedData);
    const Expected& e = c.expected;
    // Exact comparison of floats is fine here, because 0.5 and the whole numbers used have exact
    // binary forms.
    EXPECT_EQ(p.currentAge, e.a);
    EXPECT_EQ(p.collegeCount, e.count);
    EXPECT_EQ(p.college(1).startAge, e.b1);
    EXPECT_EQ(p.college(1).yearlyCost, e.c1);
    EXPECT_EQ(p.college(1).years, e.d1);
    EXPECT_EQ(p.college(1).inflationRate, e.e1);
    EXPECT_EQ(p.college(2).startAge, e.b2);
    EXPECT_EQ(p.college(2).yearlyCost, e.c2);
    EXPECT_EQ(p.college(2).years, e.d2);
    EXPECT_EQ(p.college(2).inflationRate, e.e2);
    EXPECT_EQ(p.lumpSumAmount, e.f);
    EXPECT_EQ(p.lumpSumYear, e.g);
    EXPECT_EQ(p.monthlyAmount, e.h);
    EXPECT_EQ(p.monthlyStartYear, e.i);
    EXPECT_EQ(p.currentFund, e.j);
    EXPECT_EQ(p.growthRate, e.k);
  }
}

// Covers the one item that must end up as a whole number from 1 to 3, starting from different held
// counts.
TEST(PersonInputTest, NumberOfCollegesAnswers) {
  struct Case {
    float held;
    // Only the middle of the script is given by a case. The name and age before it and the
    // confirmation after it are added in the loop.
    Script answers;  // to the number prompt (and the refusal)
    float expected;
  };
  // Return here only dismisses the refusal. The number prompt that follows needs its own answer.
  const Ask refused = {kTooManyColleges, ""};
  // Return gives 1 whatever is held. Fractions go to the nearest whole number, so 2.4 becomes 2
  // and 2.6 becomes 3, while 3.5 is refused and not cut down to 3. A negative answer keeps the
  // held 3, but a held 0 becomes 1.
  const Case cases[] = {
      {3, {{kCollegesPrompt, ""}}, 1},
      {0, {{kCollegesPrompt, "2"}}, 2},
      {0, {{kCollegesPrompt, "2.4"}}, 2},
      {0, {{kCollegesPrompt, "2.6"}}, 3},
      {3, {{kCollegesPrompt, "-1"}}, 3},
      {0, {{kCollegesPrompt, "-1"}}, 1},
      {2, {{kCollegesPrompt, "3"}}, 3},
      {2, {{kCollegesPrompt, "5"}, refused, {kCollegesPrompt, ""}}, 1},
      {2, {{kCollegesPrompt, "3.5"}, refused, {kCollegesPrompt, "3"}}, 3},
  };
  for (const Case& c : cases) {
    // The trace shows the first answer only, so the two rows that begin with -1 look the same in a
    // failure message and are told apart by the expected value.
    SCOPED_TRACE(c.answers.front().answer);
    ModuleDriver d(true);
    startFor(d, 1, 1);
    d.module.data.person(1).collegeCount = c.held;
    const Script script = joined({{{kNamePrompt, ""}, {kAgePrompt, ""}}, c.answers, {{kCorrect, ""}}});
    d.showOnceScript(ModuleScreen::PersonInput, script);
    EXPECT_EQ(d.module.data.person(1).collegeCount, c.expected);
  }
}

// A refused number is not stored: the question comes back with the held 2, not the typed 5. Return
// afterwards takes the default 1 and does not fall back to the held 2.
TEST(PersonInputTest, TooManyCollegesIsRefusedAndAskedAgainWithTheNumberHeld) {
  ModuleDriver d(true);
  startFor(d, 1, 1);
  d.module.data.person(1).collegeCount = 2;
  d.showOnceScript(ModuleScreen::PersonInput, {{kNamePrompt, ""},
                                               {kAgePrompt, ""},
                                               {kCollegesPrompt, "5"},
                                               {kTooManyColleges, ""},
                                               {kCollegesPrompt, ""},
                                               {kCorrect, ""}});
  // Kept in a variable because the search below needs both of its iterators from one and the same
  // vector.
  const std::vector<std::string> lines = d.lines();
  const std::vector<std::string> expected = {
      "     Current Noted Number of Colleges to Use:...  2 ",   "     Input New Number or Press Return for 1:....  5",
      "Maximum allowed is 3, Press Return to Reenter:....... ", "     Current Noted Number of Colleges to Use:...  2 ",
      "     Input New Number or Press Return for 1:....  ",     "     Will Use as Number of Colleges:............  1 ",
  };
  // Looks for the six lines as one unbroken run, so an extra line between the refusal and the
  // repeated question would fail the test. Reaching the end means the run was not found.
  auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
  EXPECT_NE(at, lines.end());
}

// Contribution years count from now, so large numbers are taken for calendar years. Both 1995 and
// 25 are refused, while 24.5 is accepted. Unlike the refusal of too many colleges, the note does
// not wait for a Return, and the year prompt follows at once.
TEST(PersonInputTest, CalendarYearsAreRefusedWithTheNoteAndAskedAgain) {
  ModuleDriver d(true);
  startFor(d, 1, 1);
  // Enters the sequence at the contributions screen, so the script needs no answers for the person
  // or the college.
  d.module.input.step = InputStep::Contributions;
  EXPECT_EQ(d.showOnceScript(ModuleScreen::PersonInput, {{kAmountPrompt, ""},
                                                         {kYearPrompt, "1995"},
                                                         {kYearPrompt, "3"},
                                                         {kAmountPrompt, ""},
                                                         {kYearPrompt, "25"},
                                                         {kYearPrompt, "24.5"},
                                                         {kCorrect, ""}}),
            ModuleScreen::PersonInput);
  const PersonPlan& p = d.module.data.person(1);
  EXPECT_EQ(p.lumpSumYear, 3);
  // The fraction is kept as typed. Years are not rounded the way the number of colleges is.
  EXPECT_EQ(p.monthlyStartYear, 24.5f);
  EXPECT_EQ(d.module.input.step, InputStep::Fund);
  const std::vector<std::string> lines = d.lines();
  const std::vector<std::string> expected = {
      "  G. Contribution as LUMP SUM will be Made in Year:....   0 ",
      "     Press Return for NOW or Type # of Year:...........   1995",
      "",
      "     NOTE: Use in # of Years, NOT Year Number - Reenter",
      "     Press Return for NOW or Type # of Year:...........   3",
      "     Will Use as LUMP-SUM Contribution Year:...........   3 ",
  };
  EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end());
  // One note for the lump sum year (1995) and one for the monthly start year (25).
  EXPECT_EQ(d.count("     NOTE: Use in # of Years, NOT Year Number - Reenter"), 2);
}

// Answers every screen twice with different values and a "1" in between, so a value left over from
// the first round would show up in the final plan.
TEST(PersonInputTest, ReeditRepeatsEachScreenAndKeepsTheSecondAnswers) {
  ModuleDriver d(true);
  startFor(d, 4, 4);
  d.module.table.rowCount = 9;
  // Screen 1 twice: the repeat does not clear the working figures again.
  d.showOnceScript(ModuleScreen::PersonInput,
                   {{kNamePrompt, "Al"}, {kAgePrompt, "6"}, {kCollegesPrompt, "1"}, {kCorrect, "1"}});
  // Asking for a reedit leads to a step of its own instead of the college's first screen. That
  // step is what lets the repeat skip the work done only on the first showing.
  EXPECT_EQ(d.module.input.step, InputStep::PersonAgain);
  // The first showing has reset the count to 0, so it is set again here. Finding 9 after the
  // repeat proves that the repeat left it alone.
  d.module.table.rowCount = 9;
  d.showOnceScript(ModuleScreen::PersonInput,
                   {{kNamePrompt, "Bo"}, {kAgePrompt, "7"}, {kCollegesPrompt, "1"}, {kCorrect, ""}});
  EXPECT_EQ(d.module.table.rowCount, 9);
  // The repeat follows the confirmation's clear without one of its own.
  const std::vector<std::string> screens = d.terminal.screens();
  // A new entry begins at each clearing of the terminal: what came before, the first showing, the
  // repeat, and what follows the second confirmation. A clear at the start of the repeat would
  // make five. The check must stop the test, since the next line reads entry 2.
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(splitLines(screens[2]).at(1), "Data Input for Education Funding Analysis");

  // Carries on from the step the second call above left behind, so the person's screen is already
  // done and the script begins with the college.
  const ModuleScreen end = d.driveScript(ModuleScreen::PersonInput, {
                                                                        // college 1, first screen
                                                                        {kNamePrompt, "X"},
                                                                        {kStartAgePrompt, "19"},
                                                                        {kCostPrompt, "1"},
                                                                        {kCorrect, "1"},
                                                                        {kNamePrompt, "Y"},
                                                                        {kStartAgePrompt, ""},
                                                                        {kCostPrompt, "2000"},
                                                                        {kCorrect, ""},
                                                                        // college 1, second screen
                                                                        {kYearsPrompt, "3"},
                                                                        {kInflationPrompt, "6"},
                                                                        {kCorrect, "1"},
                                                                        {kYearsPrompt, "2"},
                                                                        {kInflationPrompt, "7"},
                                                                        {kCorrect, ""},
                                                                        // contributions
                                                                        {kAmountPrompt, "10"},
                                                                        {kYearPrompt, "1"},
                                                                        {kAmountPrompt, "20"},
                                                                        {kYearPrompt, "2"},
                                                                        {kCorrect, "1"},
                                                                        {kAmountPrompt, "11"},
                                                                        {kYearPrompt, "2"},
                                                                        {kAmountPrompt, "21"},
                                                                        {kYearPrompt, "3"},
                                                                        {kCorrect, ""},
                                                                        // fund
                                                                        {kAmountPrompt, "500"},
                                                                        {kRatePrompt, "6"},
                                                                        {kCorrect, "1"},
                                                                        {kAmountPrompt, "600"},
                                                                        {kRatePrompt, "7"},
                                                                        {kCorrect, ""},
                                                                    });
  EXPECT_EQ(end, ModuleScreen::DetailedData);
  const PersonPlan& p = d.module.data.person(4);
  EXPECT_EQ(p.name, "Bo");
  EXPECT_EQ(p.currentAge, 7);
  EXPECT_EQ(p.college(1).name, "Y");
  // The first round typed 19 and the repeat answered Return, which gives the prompt's default of
  // 18 and not the 19 just entered.
  EXPECT_EQ(p.college(1).startAge, 18);
  EXPECT_EQ(p.college(1).yearlyCost, 2000);
  EXPECT_EQ(p.college(1).years, 2);
  EXPECT_EQ(p.college(1).inflationRate, 7);
  EXPECT_EQ(p.lumpSumAmount, 11);
  EXPECT_EQ(p.lumpSumYear, 2);
  EXPECT_EQ(p.monthlyAmount, 21);
  EXPECT_EQ(p.monthlyStartYear, 3);
  EXPECT_EQ(p.currentFund, 600);
  EXPECT_EQ(p.growthRate, 7);
  // The name typed in the repeated person's screen must already be in use when the college's
  // screens are drawn: no line with an empty name, and two with it, one for each showing.
  EXPECT_EQ(d.count("  B.  will start college #1 at:"), 0);
  EXPECT_EQ(d.count("  B. Bo will start college #1 at:"), 2);
}

// Start ages follow from one another through the Return answers: college 1 starts at 18 for 2
// years, college 2 at 20 for 2 years and college 3 at 22. The start prompts are spelled with their
// college number here, to check which college's end is offered.
TEST(PersonInputTest, ThreeCollegesAskEachInTurnAndTheThirdOffersTheEndOfTheSecond) {
  ModuleDriver d(true);
  startFor(d, 1, 1);
  const ModuleScreen end = d.driveScript(ModuleScreen::PersonInput, {
                                                                        {kNamePrompt, "Mia"},
                                                                        {kAgePrompt, "7"},
                                                                        {kCollegesPrompt, "3"},
                                                                        {kCorrect, ""},
                                                                        {kNamePrompt, "CC"},
                                                                        {kStartAgePrompt, ""},
                                                                        {kCostPrompt, "1000"},
                                                                        {kCorrect, ""},
                                                                        {kYearsPrompt, "2"},
                                                                        {kInflationPrompt, ""},
                                                                        {kCorrect, ""},
                                                                        {kNamePrompt, "Reg"},
                                                                        {"Age end College #1:", ""},
                                                                        {kLaterCostPrompt, "4000"},
                                                                        {kCorrect, ""},
                                                                        {kLaterYearsPrompt, "2"},
                                                                        {kInflationPrompt, ""},
                                                                        {kCorrect, ""},
                                                                        {kNamePrompt, "Grad"},
                                                                        {"Age end College #2:", ""},
                                                                        {kLaterCostPrompt, "6000"},
                                                                        {kCorrect, ""},
                                                                        {kLaterYearsPrompt, "2"},
                                                                        {kInflationPrompt, "8"},
                                                                        {kCorrect, ""},
                                                                        {kAmountPrompt, ""},
                                                                        {kYearPrompt, ""},
                                                                        {kAmountPrompt, ""},
                                                                        {kYearPrompt, ""},
                                                                        {kCorrect, ""},
                                                                        {kAmountPrompt, "10000"},
                                                                        {kRatePrompt, "8"},
                                                                        {kCorrect, ""},
                                                                    });
  EXPECT_EQ(end, ModuleScreen::DetailedData);
  EXPECT_TRUE(d.hasLine("     Input New Age or Press Return for Age end College #2:..  "));
  EXPECT_TRUE(d.hasLine("     Age at which will end at College #2 will be:...........  22 "));
  EXPECT_TRUE(d.hasLine("     Will Use as Start College #3 Age:......................  22 "));
  // The rate noted before the answer is still 0 for a college not entered yet. The typed 8
  // replaces it afterwards.
  EXPECT_TRUE(d.hasLine("  E. Yearly Education Cost Inflation Rate for College #3:. %  0.00"));
  // Mary's plan: the figures of the sample.
  const PersonPlan& p = d.module.data.person(1);
  EXPECT_EQ(p.college(2).startAge, 20);
  EXPECT_EQ(p.college(3).startAge, 22);
  // Comparing the formatted text checks the figures to the precision the mask shows, whole dollars
  // or cents, and avoids depending on the last digits of a float. The padding keeps the mask's
  // width, so "$  7,515" has eight characters like "$###,###".
  EXPECT_EQ(formatMask("$###,###", p.adjustedTotalCost), "$ 58,557");
  EXPECT_EQ(formatMask("$###,###", p.lumpSumNeeded), "$  7,515");
  EXPECT_EQ(formatMask("$###.##", p.monthlyDepositNeeded), "$ 83.41");
}

// With `false` the driver runs in Demonstration mode. Typed answers are used while the sequence
// runs, and the sample replaces them at its end.
TEST(PersonInputTest, DemonstrationModePutsTheSampleBack) {
  ModuleDriver d(false);
  d.module.currentPerson = 1;
  d.module.selectedPerson = 1;
  d.module.input = InputState{};
  Script script = returnEverywhere();
  script[0].answer = "Zoe";
  script[1].answer = "3";
  EXPECT_EQ(d.driveScript(ModuleScreen::PersonInput, script), ModuleScreen::DetailedData);
  // The typed name heads the four screens after the person's own: the college's two, the
  // contributions and the fund. The sample's name must not be back before those are done.
  EXPECT_EQ(d.count("Data Input for # 1 : Zoe"), 4);
  const PersonPlan& mary = d.module.data.person(1);
  EXPECT_EQ(mary.name, "Mary");
  EXPECT_EQ(mary.currentAge, 7);
  EXPECT_EQ(mary.collegeCount, 3);
  // Compared as an exact whole number, because this figure comes with the sample and is not worked
  // out from the plan, as the missing COMPUTING message below confirms.
  EXPECT_EQ(mary.lumpSumNeeded, 7515);
  EXPECT_EQ(d.count("COMPUTING"), 0);
}

TEST(PersonInputTest, DemonstrationModeLoadsTheSampleOverWhatWasTyped) {
  // A sample person gets the sample's values back and keeps the items F to I
  // typed, which the sample does not set; a person beyond the sample keeps
  // all of it, out of view behind the sample's count of two.
  struct Case {
    int person;
    const char* name;
    float age;
  };
  for (const Case& c : {Case{1, "Mary", 7}, Case{2, "John", 12}, Case{5, "Zoe", 9}}) {
    SCOPED_TRACE(c.person);
    ModuleDriver d(false);
    // The person's number also serves as the count of persons, so for person 5 the count must drop
    // from 5 to the sample's 2, and for person 1 it must rise to 2.
    startFor(d, c.person, c.person);
    Script script = returnEverywhere();
    script[0].answer = "Zoe";
    script[1].answer = "9";
    script[11].answer = "2000";  // F
    script[13].answer = "75";    // H
    EXPECT_EQ(d.driveScript(ModuleScreen::PersonInput, script), ModuleScreen::DetailedData);
    EXPECT_EQ(d.module.data.personCount, 2);
    // Reads the plan by its number even when that lies above the count, as for person 5 with a
    // count of 2. A lower count does not erase the plans beyond it.
    const PersonPlan& p = d.module.data.person(c.person);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.currentAge, c.age);
    EXPECT_EQ(p.lumpSumAmount, 2000);
    EXPECT_EQ(p.monthlyAmount, 75);
  }
}

// Three one-person scripts are joined, and the run must use them in order without leaving
// PersonInput between persons. It ends at the general menu, where a run for one selected person
// ends at the detailed data.
TEST(PersonInputTest, InputOfAllPersonsRunsOneSequenceEachThenTheGeneralMenu) {
  for (bool regular : {true, false}) {
    SCOPED_TRACE(regular ? "Regular" : "Demonstration");
    ModuleDriver d(regular);
    d.module.data.personCount = 3;
    d.module.input = InputState{};
    d.module.input.allPersons = true;
    // The end of the run is held apart from personCount. If it followed the count, loading the
    // sample after person 1 would shorten the run to two persons.
    d.module.input.lastPerson = 3;
    d.module.currentPerson = 1;
    // No single person is selected during a run over all of them, and the value must still be 0 at
    // the end.
    d.module.selectedPerson = 0;
    // In Demonstration mode the sample is loaded after each person and sets
    // the count to 2; the input still runs to the third person.
    EXPECT_EQ(
        d.driveScript(ModuleScreen::PersonInput, joined({returnEverywhere(), returnEverywhere(), returnEverywhere()})),
        ModuleScreen::GeneralMenu);
    EXPECT_EQ(d.module.currentPerson, 3);
    EXPECT_EQ(d.module.selectedPerson, 0);
    EXPECT_EQ(d.count("Data Input for Education Funding Analysis"), 3);
    EXPECT_EQ(d.count("Name of Person# 3:"), 1);
    // In Regular mode each person is computed at the end of that person's own sequence, which
    // gives three messages. Demonstration mode loads the sample instead and shows none.
    EXPECT_EQ(d.count("COMPUTING - Please Wait for Screen"), regular ? 3 : 0);
    // Both keep the third person's entry: the sample sets persons 1 and 2 only.
    EXPECT_EQ(d.module.data.person(3).college(1).startAge, 18);
  }
}

// The current age of 20 lies after the college's start at 18, so the computation is refused. The
// typed values stay, the total cost remains 0, and the module still goes on to the detailed data
// once the refusal has been answered.
TEST(PersonInputTest, APlanThatCannotBeComputedIsKeptAsTyped) {
  ModuleDriver d(true);
  startFor(d, 1, 1);
  Script script = returnEverywhere();
  script[1].answer = "20";                 // current age, after the college has started at 18
  script.push_back({"Press Return", ""});  // the refusal screen's Return
  EXPECT_EQ(d.driveScript(ModuleScreen::PersonInput, script), ModuleScreen::DetailedData);
  EXPECT_EQ(d.module.data.person(1).currentAge, 20);
  EXPECT_EQ(d.module.data.person(1).college(1).startAge, 18);
  EXPECT_EQ(d.module.data.person(1).adjustedTotalCost, 0);
  EXPECT_EQ(d.count(refusalText(ComputeResult::StartsBeforeCurrentAge)), 1);
}

}  // namespace
}  // namespace morva
