/*
 * Drives the person list, the 10-person note and the one-person menu through a scripted terminal
 * and checks three things: the screen each call returns, the module fields it leaves behind and,
 * where layout matters, the exact lines shown. Answers are queued before a screen function is
 * called, because the function asks for its answer while it runs. The tests rely on the
 * demonstration data holding two persons, Mary and John. Module state carries over from one call
 * to the next within a test, so the loops over answers set their starting fields again for each
 * case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal.h"
#include "educ/analysis_module.h"
#include "support/doubles.h"

namespace morva {
namespace {

const std::string kDashes79(79, '-');
const std::string kDots79(79, '.');
// A prompt and its answer share one line of the transcript. After an empty answer the last line is
// therefore exactly the prompt, while an answer of 4 would stand at its end.
const char* const kListPrompt = "            a New Person or Just Press Return for GENERAL MENU Screen:...... ";
const char* const kPersonMenuPrompt = "Type OPTION Desired or Just Press Return for DETAILED DATA SCREEN:.... ";

class PersonMenusTest : public ::testing::Test {
 protected:
  // The printer opener returns a null sink, which is enough here because the person screens never
  // open a printer.
  PersonMenusTest() : console(terminal), module(console, [] { return std::unique_ptr<PrintSink>(); }) {
    // The loader needs a variable for this argument; the tests never read it afterwards.
    float spareCode = 0;
    loadDemonstrationData(module.data, spareCode);
  }

  void answer(const std::string& a) { terminal.addAnswer(a); }
  // Names start at P3 so that Mary and John keep their places: a count of 9 names P3 to P9, and a
  // count below 3 names nobody. The count is stored as a float, hence the cast.
  void setPersonCount(int count) {
    module.data.personCount = static_cast<float>(count);
    for (int n = 3; n <= count; ++n) module.data.person(n).name = "P" + std::to_string(n);
  }

  // The order of these three members matters. Members are constructed in the order of declaration,
  // and the console is built from the terminal and the module from the console.
  ScriptTerminal terminal;
  Console console;
  AnalysisModule module;
};

TEST_F(PersonMenusTest, ListShowsEveryPersonAndItsPrompt) {
  answer("");
  EXPECT_EQ(showSpecificAnalysisMenu(module), ModuleScreen::GeneralMenu);
  EXPECT_EQ(terminal.lastScreenLines(), (std::vector<std::string>{
                                            kDashes79,
                                            "MORVA - Basic Analysis Module - Demonstration Mode",
                                            kDashes79,
                                            "SPECIFIC ANALYSIS MENU",
                                            "----------------------",
                                            "",
                                            "      Information on the following Persons are Saved in Program",
                                            "",
                                            "           Number         Name",
                                            "           ------  ---------------------",
                                            "               1   Mary",
                                            "               2   John",
                                            "           ------  ---------------------",
                                            "",
                                            kDots79,
                                            "Select Number for DETAILED ANALYSIS MENU, Next Number to Add",
                                            kListPrompt,
                                        }));
}

TEST_F(PersonMenusTest, ListAnswersSelectAddOrRefuse) {
  struct Case {
    const char* answer;
    ModuleScreen next;
    // Expected in both selectedPerson and currentPerson, which the list sets together.
    int selected;
    float personCount;
  };
  // Choosing a number above the count raises the count to that number: 5 turns 2 persons into 5,
  // so 3 and 4 come into use as well. Choosing 1 or 2 leaves the count alone.
  const Case cases[] = {
      {"", ModuleScreen::GeneralMenu, 0, 2},
      {"-1", ModuleScreen::GeneralMenu, 0, 2},
      {"-0.5", ModuleScreen::GeneralMenu, 0, 2},
      {"1", ModuleScreen::DetailedAnalysisMenu, 1, 2},
      {"2.0", ModuleScreen::DetailedAnalysisMenu, 2, 2},
      {"3", ModuleScreen::DetailedAnalysisMenu, 3, 3},
      {"5", ModuleScreen::DetailedAnalysisMenu, 5, 5},
      {"10", ModuleScreen::DetailedAnalysisMenu, 10, 10},
      {"11", ModuleScreen::TenPersonNote, 0, 2},
      {"10.5", ModuleScreen::TenPersonNote, 0, 2},
      {"2.5", ModuleScreen::SpecificAnalysisMenu, 0, 2},  // no person: the list again
      {"0.5", ModuleScreen::SpecificAnalysisMenu, 0, 2},
  };
  for (const Case& c : cases) {
    // Without this reset the count of 10 left by answer 10 would still be there for answer 11,
    // which expects 2.
    module.data.personCount = 2;
    module.selectedPerson = 0;
    module.currentPerson = 0;
    answer(c.answer);
    EXPECT_EQ(showSpecificAnalysisMenu(module), c.next) << "answer [" << c.answer << "]";
    EXPECT_EQ(module.selectedPerson, c.selected) << "answer [" << c.answer << "]";
    EXPECT_EQ(module.currentPerson, c.selected) << "answer [" << c.answer << "]";
    EXPECT_EQ(module.data.personCount, c.personCount) << "answer [" << c.answer << "]";
  }
}

TEST_F(PersonMenusTest, BlankLineBeforeTheDotRuleOnlyBelowTenPersons) {
  // The two sides of the condition: 9 still gets the blank line and 10 does not.
  for (int count : {9, 10}) {
    setPersonCount(count);
    terminal.clearTranscript();
    answer("");
    showSpecificAnalysisMenu(module);
    std::vector<std::string> lines = terminal.lastScreenLines();
    // Guards the iterator arithmetic below, which steps back five lines from the end.
    ASSERT_GE(lines.size(), 5u);
    // Takes three lines and leaves out the last two, the instruction and the prompt. With 10
    // persons the blank line is missing, so the same window starts one row earlier in the layout,
    // at the row of person 10.
    const std::vector<std::string> tail(lines.end() - 5, lines.end() - 2);
    if (count == 9)
      EXPECT_EQ(tail, (std::vector<std::string>{"           ------  ---------------------", "", kDots79}));
    else
      EXPECT_EQ(tail, (std::vector<std::string>{"              10   P10", "           ------  ---------------------",
                                                kDots79}));
  }
}

TEST_F(PersonMenusTest, TenPersonNoteLeavesTheListUnchanged) {
  module.selectedPerson = 0;
  // Starts at 1 so that the note's own change shows: it moves currentPerson to the last person in
  // use, which is 2 here.
  module.currentPerson = 1;
  answer("11");
  ASSERT_EQ(showSpecificAnalysisMenu(module), ModuleScreen::TenPersonNote);
  answer("4");  // whatever is answered
  EXPECT_EQ(showTenPersonNote(module), ModuleScreen::SpecificAnalysisMenu);
  EXPECT_EQ(terminal.lastScreenLines(), (std::vector<std::string>{"", "NOTE: Program Only Allows for Up to 10 Persons",
                                                                  "", "Press Return for Menu:.... 4"}));
  EXPECT_EQ(module.selectedPerson, 0);
  EXPECT_EQ(module.currentPerson, 2);
  EXPECT_EQ(module.data.personCount, 2);
}

TEST_F(PersonMenusTest, DetailedAnalysisMenuOfOnePerson) {
  // Both fields are needed, since the menu prints the number from selectedPerson but looks up the
  // name with currentPerson.
  module.selectedPerson = module.currentPerson = 1;
  answer("");
  EXPECT_EQ(showDetailedAnalysisMenu(module), ModuleScreen::DetailedData);
  EXPECT_EQ(terminal.lastScreenLines(), (std::vector<std::string>{
                                            kDashes79,
                                            "MORVA - Basic Analysis Module - Demonstration Mode",
                                            kDashes79,
                                            "DETAILED ANALYSIS MENU",
                                            "----------------------",
                                            "",
                                            "      This Menu Concerns Information Relative to:",
                                            "",
                                            "           Number         Name",
                                            "           ------  ---------------------",
                                            "               1   Mary",
                                            "           ------  ---------------------",
                                            "",
                                            "",
                                            kDots79,
                                            "OPTIONS:      1. Input All Information",
                                            "              2. Return to DETAILED ANALYSIS MENU",
                                            "              3. Delete All Data for this Child",
                                            kDots79,
                                            kPersonMenuPrompt,
                                        }));
}

// Checks the offered options and the answers beside them. 4 acts like 2 although the menu does not
// list it, and 1.5 and 4.5 match no option and so fall through to the data screen.
TEST_F(PersonMenusTest, DetailedAnalysisMenuAnswers) {
  struct Case {
    const char* answer;
    ModuleScreen next;
    int selected;  // afterwards
  };
  const Case cases[] = {
      {"1", ModuleScreen::PersonInput, 2},    {"2", ModuleScreen::SpecificAnalysisMenu, 0},
      {"3", ModuleScreen::DeleteConfirm, 2},  {"4", ModuleScreen::SpecificAnalysisMenu, 0},
      {"", ModuleScreen::DetailedData, 2},    {"5", ModuleScreen::DetailedData, 2},
      {"7", ModuleScreen::DetailedData, 2},   {"-1", ModuleScreen::DetailedData, 2},
      {"1.5", ModuleScreen::DetailedData, 2}, {"4.5", ModuleScreen::DetailedData, 2},
  };
  for (const Case& c : cases) {
    // The menu returns to the list without asking anything unless selectedPerson is from 1 to 10,
    // so a person has to be selected again after the cases that clear it.
    module.selectedPerson = module.currentPerson = 2;
    // These values differ from what options 1 and 3 must leave, so the checks below can tell a
    // real reset from a field that was never touched.
    module.input.allPersons = true;
    module.input.step = InputStep::Fund;
    module.setUp.deleteAll = true;
    answer(c.answer);
    EXPECT_EQ(showDetailedAnalysisMenu(module), c.next) << "answer [" << c.answer << "]";
    EXPECT_EQ(module.selectedPerson, c.selected) << "answer [" << c.answer << "]";
    // Leaving by 2 or 4 clears only selectedPerson; currentPerson keeps its value in every case.
    EXPECT_EQ(module.currentPerson, 2);
    if (c.next == ModuleScreen::PersonInput) {
      EXPECT_FALSE(module.input.allPersons);
      EXPECT_EQ(module.input.step, InputStep::Person);
    }
    if (c.next == ModuleScreen::DeleteConfirm) {
      EXPECT_FALSE(module.setUp.deleteAll);
    }
  }
}

// Follows one new number through list, person menu and list again, to show that the raised count
// lasts after the person is deselected.
TEST_F(PersonMenusTest, ChoosingANewNumberAddsPersonsWithoutNames) {
  answer("5");
  ASSERT_EQ(showSpecificAnalysisMenu(module), ModuleScreen::DetailedAnalysisMenu);
  answer("2");
  ASSERT_EQ(showDetailedAnalysisMenu(module), ModuleScreen::SpecificAnalysisMenu);
  // Taken before the list is shown again, because the next screen replaces the last one.
  std::vector<std::string> menu = terminal.lastScreenLines();
  // The new person's line has its number and no name.
  const std::vector<std::string> newPerson = {"               5   "};
  EXPECT_NE(std::search(menu.begin(), menu.end(), newPerson.begin(), newPerson.end()), menu.end());
  answer("");
  ASSERT_EQ(showSpecificAnalysisMenu(module), ModuleScreen::GeneralMenu);
  std::vector<std::string> list = terminal.lastScreenLines();
  // Only 5 was chosen, yet 3 and 4 are listed too, because the list runs from 1 to the count. The
  // three spaces after each number are the gap before the name, which is empty.
  const std::vector<std::string> persons = {"               1   Mary", "               2   John", "               3   ",
                                            "               4   ", "               5   "};
  // Ten lines stand above the first person: three of title block, the menu title with its
  // underline, a blank, the information line, a blank, the column heading and its rule. Persons 1
  // to 5 are thus at indexes 10 to 14.
  ASSERT_GE(list.size(), 15u);
  EXPECT_EQ(std::vector<std::string>(list.begin() + 10, list.begin() + 15), persons);
}

}  // namespace
}  // namespace morva
