/*
 * Drives the Specific Items Edit through a scripted console and compares the drawn lines, the
 * stored values of person 1 and the screen that follows with what is expected. A test builds an
 * EditFixture in regular or demonstration mode, feeds answers to the module's driver, then reads
 * the terminal's screens and the person's record. Single-call runs stop after one question, so the
 * item's partial drawing is still the last screen; the runs that end on the detailed data screen
 * also cover what leaving does. Leaving depends on the edited mark: unmarked it computes nothing,
 * marked it recomputes in regular mode and reloads the sample in demonstration mode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "educ/module_driver_for_tests.h"
#include "support/doubles.h"

namespace morva {
namespace {

// The same width as the rules the editor draws with rule('-', 79).
const std::string kDash79(79, '-');
const std::string kDotted = "    .......................................................................";
// The editor keeps its words in an unnamed namespace, so they are typed out again here. They must
// agree character for character, spelling and trailing spaces included, because these strings
// serve both as script keys and as expected screen text.
const std::string kPrompt = "Choose Item# to EDIT of Just Press Return for DETAILED DATA SCREEN:.......  ";
const std::string kWhichOption = "    Which Option?...... ";
const std::string kWhichCollege = "    Which College? (1-3):.... ";
const std::string kNumberOfColleges = "    New Number of College(s) (1-3):... ";

// Mary of the sample as person 1, selected, in the given mode.
struct EditFixture {
  // The sample is loaded in both modes, so regular mode also starts from known figures; the mode
  // only changes the title line and what leaving the editor does.
  explicit EditFixture(bool regular) : d(regular) {
    loadDemonstrationData(d.module.data, d.module.control.spareCode);
    d.module.currentPerson = 1;
    d.module.selectedPerson = 1;
  }
  // Returns the live record, so a check after a run sees what the editor stored, not a copy taken
  // before it.
  PersonPlan& mary() { return d.module.data.person(1); }
  ModuleDriver d;
};

// The full drawing for the untouched sample, up to the rule above the prompt. Other tests cut it
// by index: 0 to 14 run through the inflation line, 15 is the blank line, 16 to 21 are items 7 to
// 12 and 22 is the closing rule. Adding or removing a line here means changing those offsets too.
const std::vector<std::string> kMaryScreen = {
    kDash79,
    "MORVA - Basic Analysis Module - Regular Mode",
    kDash79,
    "Specific Items Edit for Mary - Current Information in Program",
    kDash79,
    "1.  Persons Name:....... Mary",
    "2.  Current Age:........   7",
    "                                   College #1      College #2      College #3",
    "                                --------------- --------------- ---------------",
    "3.  Name (or #) of College(s):. Local C/C       Regular U       Graduate U",
    "                                --------------- --------------- ---------------",
    "    Start College Age:......... 31.  18         32.  20         33.  22",
    "    Cost per Year:............. 41. $  1000     42. $  4000     43. $  6000",
    "    For Number of Years:....... 51.   2         52.   2         53.   2",
    "    Cost Inflation:............ 61. %  5.00     62. %  5.00     63. %  8.00",
    "",
    "7.  Lump-Sum to Add:......... $     0.00",
    "8.  To Add in Year #:...   0",
    "9.  Monthly Deposit:......... $     0.00",
    "10. To Start in Year #:.   0",
    "11. Current Fund Amount:..... $ 10000.00",
    "12. Growth/Yield Rate:....... %     8.00",
    kDash79,
};

// Takes the lines by value, so the shared kMaryScreen is left as it is. The answer is joined to
// the prompt because typed text appears on the same line.
std::vector<std::string> withPrompt(std::vector<std::string> lines, const std::string& answer) {
  lines.push_back(kPrompt + answer);
  return lines;
}

// With the mark still false, Return skips both the computation and the reload, even in regular
// mode.
TEST(ItemsEditTest, ReturnAtOnceShowsEveryItemAndLeavesWithoutComputing) {
  EditFixture f(true);
  EXPECT_EQ(f.d.drive(ModuleScreen::ItemsEdit, {""}), ModuleScreen::DetailedData);
  EXPECT_EQ(f.d.terminal.lastScreenLines(), withPrompt(kMaryScreen, ""));
  EXPECT_EQ(f.d.count("COMPUTING"), 0);
  EXPECT_FALSE(f.d.module.input.itemsEdited);
}

TEST(ItemsEditTest, ItemIsDrawnDownToItsLineThenAsked) {
  EditFixture f(true);
  // One call draws the full screen, takes 61, draws again down to the inflation line and stores
  // the 6. It returns ItemsEdit and leaves the mark set for the run below.
  EXPECT_EQ(f.d.showOnceScript(ModuleScreen::ItemsEdit, {{kPrompt, "61"}, {"New Inflation Rate is:..... 61. %", "6"}}),
            ModuleScreen::ItemsEdit);
  // Fifteen lines, index 0 to 14: items 61 to 63 share the inflation line, so the values of
  // colleges 2 and 3 are drawn as well.
  std::vector<std::string> expected(kMaryScreen.begin(), kMaryScreen.begin() + 15);
  expected.push_back(kDotted);
  expected.push_back("    (Press Return for 0)");
  expected.push_back("    New Inflation Rate is:..... 61. %  6");
  EXPECT_EQ(f.d.terminal.lastScreenLines(), expected);
  EXPECT_EQ(f.mary().college(1).inflationRate, 6);

  // Drawn again in full; leaving computes the edited person with the message.
  EXPECT_EQ(f.d.drive(ModuleScreen::ItemsEdit, {""}), ModuleScreen::DetailedData);
  EXPECT_TRUE(f.d.hasLine("    Cost Inflation:............ 61. %  6.00     62. %  5.00     63. %  8.00"));
  EXPECT_EQ(f.d.terminal.lastScreenLines(),
            (std::vector<std::string>{"", "", "", "COMPUTING - Please Wait for Screen"}));
  // The sample with its three colleges costs 58557.19, so a result above 58557.5 shows that the 6
  // percent was used and the old figure did not just stay.
  EXPECT_GT(f.mary().adjustedTotalCost, 58557.5f) << "computed with the higher rate";
  EXPECT_FALSE(f.d.module.input.itemsEdited);
}

TEST(ItemsEditTest, ItemTwelveDrawsNoBlankLineBeforeItemSeven) {
  EditFixture f(true);
  f.d.showOnceScript(ModuleScreen::ItemsEdit, {{kPrompt, "12"}, {"12. New Growth/Yield Rate:", "9"}});
  std::vector<std::string> expected(kMaryScreen.begin(), kMaryScreen.begin() + 15);
  // Skips index 15, the blank line, and drops the closing rule, which is drawn only ahead of the
  // item prompt.
  expected.insert(expected.end(), kMaryScreen.begin() + 16, kMaryScreen.end() - 1);
  expected.push_back(kDotted);
  expected.push_back("    (Press Return for 0)");
  expected.push_back("12. New Growth/Yield Rate:... % 9");
  EXPECT_EQ(f.d.terminal.lastScreenLines(), expected);
  // 15 lines, then 6 for items 7 to 12, then 3 for the question make 24; the blank line would
  // bring it to 25.
  EXPECT_LE(expected.size(), 25u);
  EXPECT_EQ(f.mary().growthRate, 9);
}

// Covers the number items except 61 and 12, which have their own tests. Negative, fractional and
// empty answers are included because the editor has no range checks; Return alone stores 0, as for
// item 11, where the sample's 10000 becomes 0.
TEST(ItemsEditTest, EachNumberItemStoresWhatIsTyped) {
  struct Case {
    const char* item;
    const char* question;
    const char* answer;
    std::function<float(const PersonPlan&)> field;
    float expected;
  };
  // The question texts are complete here, spaces included, since the last line is compared as
  // question plus answer. The answers 16.5 and 50.25 are exact in a float, so plain equality
  // holds.
  const Case cases[] = {
      {"2", "2.  New Current Age is:..  ", "-4", [](const PersonPlan& p) { return p.currentAge; }, -4},
      {"31", "    New Start Age is:.......... 31.  ", "16.5", [](const PersonPlan& p) { return p.college(1).startAge; },
       16.5f},
      {"32", "    New Start Age is:.......................... 32.  ", "",
       [](const PersonPlan& p) { return p.college(2).startAge; }, 0},
      {"33", "    New Start Age is:.......................................... 33.  ", "19",
       [](const PersonPlan& p) { return p.college(3).startAge; }, 19},
      {"41", "    New Yearly Cost is:........ 41. $  ", "1500",
       [](const PersonPlan& p) { return p.college(1).yearlyCost; }, 1500},
      {"42", "    New Yearly Cost is:........................ 42. $  ", "4500",
       [](const PersonPlan& p) { return p.college(2).yearlyCost; }, 4500},
      {"43", "    New Yearly Cost is:........................................ 43. $  ", "-1",
       [](const PersonPlan& p) { return p.college(3).yearlyCost; }, -1},
      {"51", "    New # of Years are:........ 51.   ", "3", [](const PersonPlan& p) { return p.college(1).years; }, 3},
      {"52", "    New # of Years are:........................ 52.   ", "1",
       [](const PersonPlan& p) { return p.college(2).years; }, 1},
      {"53", "    New # of Years are:........................................ 53.   ", "4",
       [](const PersonPlan& p) { return p.college(3).years; }, 4},
      {"62", "    New Inflation Rate is:..................... 62. %  ", "7",
       [](const PersonPlan& p) { return p.college(2).inflationRate; }, 7},
      {"63", "    New Inflation Rate is:..................................... 63. %  ", "0",
       [](const PersonPlan& p) { return p.college(3).inflationRate; }, 0},
      {"7", "7.  New Lump-Sum:............ $ ", "2000", [](const PersonPlan& p) { return p.lumpSumAmount; }, 2000},
      {"8", "8.  New #Year to Add:...   ", "1995", [](const PersonPlan& p) { return p.lumpSumYear; }, 1995},
      {"9", "9.  New Monthly Deposit:......$ ", "50.25", [](const PersonPlan& p) { return p.monthlyAmount; }, 50.25f},
      {"10", "10. New Start Year #:...   ", "3", [](const PersonPlan& p) { return p.monthlyStartYear; }, 3},
      {"11", "11. New Fund Amount is:...... $ ", "", [](const PersonPlan& p) { return p.currentFund; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // A new fixture for each case keeps one stored value from reaching the next.
    EditFixture f(false);
    f.d.showOnceScript(ModuleScreen::ItemsEdit, {{kPrompt, c.item}, {c.question, c.answer}});
    EXPECT_EQ(c.field(f.mary()), c.expected);
    const std::vector<std::string> lines = f.d.terminal.lastScreenLines();
    // Stops the test before size() - 3 is used as an index; the size is unsigned and would wrap on
    // a shorter list.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], kDotted);
    EXPECT_EQ(lines[lines.size() - 2], "    (Press Return for 0)");
    EXPECT_EQ(lines.back(), c.question + std::string(c.answer));
  }
}

// The heading and item 1 still read Mary, since the screen is drawn before the new name is typed.
// The line about Return for 0 is absent because the name is text.
TEST(ItemsEditTest, NameIsAskedUnderItsRulerAndReturnEmptiesIt) {
  for (const char* answer : {"", "Sue Ann"}) {
    SCOPED_TRACE(answer);
    EditFixture f(false);
    f.d.showOnceScript(ModuleScreen::ItemsEdit, {{kPrompt, "1"}, {"1. New Name is:", answer}});
    EXPECT_EQ(f.mary().name, answer);
    EXPECT_EQ(f.d.terminal.lastScreenLines(),
              (std::vector<std::string>{kDash79, "MORVA - Basic Analysis Module - Demonstration Mode", kDash79,
                                        "Specific Items Edit for Mary - Current Information in Program", kDash79,
                                        "1.  Persons Name:....... Mary", kDotted,
                                        "                           x..max length.x",
                                        std::string("       1. New Name is:.... ") + answer}));
  }
}

TEST(ItemsEditTest, NewNumberOfCollegesEmptiesTheCollegesAboveItAndComputesQuietly) {
  struct Case {
    const char* answer;
    float count;
  };
  // Above 3 is taken as 3, below 1 as 1, a fraction as the nearest whole number.
  const Case cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"5", 3}, {"", 1}, {"-2", 1}, {"2.5", 2}, {"2.6", 3}, {"0.4", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EditFixture f(false);
    f.d.showOnceScript(ModuleScreen::ItemsEdit, {{kPrompt, "3"}, {kWhichOption, "1"}, {kNumberOfColleges, c.answer}});
    const PersonPlan& p = f.mary();
    EXPECT_EQ(p.collegeCount, c.count);
    for (int k = 2; k <= 3; ++k) {
      // With a count of 2, college 2 keeps its values and college 3 loses its name and its four
      // numbers. College 1 is never emptied, so the loop starts at 2.
      const bool emptied = k > c.count;
      EXPECT_EQ(p.college(k).name.empty(), emptied) << k;
      EXPECT_EQ(p.college(k).startAge == 0 && p.college(k).yearlyCost == 0 && p.college(k).years == 0 &&
                    p.college(k).inflationRate == 0,
                emptied)
          << k;
    }
    // This path calls computePerson directly, so the cost is new at once although no waiting
    // message was shown.
    EXPECT_EQ(f.d.count("COMPUTING"), 0);
    // Indexed by the count, so entry 0 is only a filler. One college costs 3506.2, two cost 3506.2
    // + 15462.32 = 18968.52, and three give the full sample's 58557.19.
    const float expectedCost[] = {0, 3506.2f, 3506.2f + 15462.32f, 58557.19f};
    EXPECT_NEAR(p.adjustedTotalCost, expectedCost[static_cast<int>(c.count)], 0.05);
  }

  EditFixture f(false);
  f.d.showOnceScript(ModuleScreen::ItemsEdit, {{kPrompt, "3"}, {kWhichOption, "1"}, {kNumberOfColleges, "1"}});
  const std::vector<std::string> tail = {"    Option:   1. Change Number of College(s)",
                                         "              Press Return to Change Name of College(s)",
                                         "    ----------------------------------------", "    Which Option?...... 1",
                                         "    New Number of College(s) (1-3):... 1"};
  const std::vector<std::string> lines = f.d.terminal.lastScreenLines();
  // Compared from the last line upwards, so the part of the screen above the options does not
  // matter here.
  EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), lines.rbegin()));
  EXPECT_EQ(lines[lines.size() - 6], kDotted);
  // Return leaves and, in demonstration mode, reloads the sample, but the screen drawn before that
  // answer shows the emptied colleges; hasLine finds lines on earlier screens too.
  f.d.drive(ModuleScreen::ItemsEdit, {""});
  // The empty names still move the line on to their columns.
  EXPECT_TRUE(f.d.hasLine("3.  Name (or #) of College(s):. Local C/C" + std::string(64 - 41, ' ')));
  EXPECT_TRUE(f.d.hasLine("    Start College Age:......... 31.  18         32.   0         33.   0"));
}

// Return at the option prompt reads as 0 and leads to the name branch.
TEST(ItemsEditTest, CollegeNameChangesOnlyForCollegesOneToThree) {
  struct Case {
    const char* which;
    const char* question;
    int college;
  };
  const Case cases[] = {{"1", "    New Name for College #1:... ", 1},
                        {"2", "    New Name for College #2:................... ", 2},
                        {"3", "    New Name for College #3:................................... ", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    EditFixture f(false);
    f.d.showOnceScript(ModuleScreen::ItemsEdit,
                       {{kPrompt, "3"}, {kWhichOption, ""}, {kWhichCollege, c.which}, {c.question, "State"}});
    EXPECT_EQ(f.mary().college(c.college).name, "State");
    EXPECT_EQ(f.d.terminal.lastScreenLines().back(), c.question + std::string("State"));
  }
  EditFixture f(false);
  // No college matches 4, so no name question follows and the script ends there; the names and the
  // count must stay as loaded.
  f.d.showOnceScript(ModuleScreen::ItemsEdit, {{kPrompt, "3"}, {kWhichOption, ""}, {kWhichCollege, "4"}});
  EXPECT_EQ(f.mary().college(1).name, "Local C/C");
  EXPECT_EQ(f.mary().college(2).name, "Regular U");
  EXPECT_EQ(f.mary().college(3).name, "Graduate U");
  EXPECT_EQ(f.mary().collegeCount, 3);
}

// Item 5 passes the sign and whole-number checks but has no entry, so no line of the drawing stops
// at it. The blank line stays and the closing rule is missing.
TEST(ItemsEditTest, UnknownItemIsDrawnInFullThenAgainWithThePrompt) {
  EditFixture f(true);
  EXPECT_EQ(f.d.showOnce(ModuleScreen::ItemsEdit, {"5"}), ModuleScreen::ItemsEdit);
  std::vector<std::string> expected(kMaryScreen.begin(), kMaryScreen.end() - 1);
  expected.push_back(kDotted);
  expected.push_back("    (Press Return for 0)");
  EXPECT_EQ(f.d.terminal.lastScreenLines(), expected);
  // Nothing changed, but the mark is set: leaving recomputes.
  EXPECT_EQ(f.d.drive(ModuleScreen::ItemsEdit, {""}), ModuleScreen::DetailedData);
  const std::vector<std::string> screens = f.d.terminal.screens();
  ASSERT_GE(screens.size(), 5u);
  // Index 1 is the screen answered with 5, index 2 the full drawing with the dotted line, index 3
  // the screen answered with Return, and index 4 the computing message.
  EXPECT_EQ(splitLines(screens[3]), withPrompt(kMaryScreen, ""));
  EXPECT_EQ(f.d.count("COMPUTING - Please Wait for Screen"), 1);
}

// These answers are turned away before the item lookup, so no second drawing with a dotted line
// appears. The mark is set ahead of that check, which is why Return afterwards still computes once
// in regular mode.
TEST(ItemsEditTest, NegativeOrFractionalItemAsksAgainAndMarksTheEdit) {
  for (const char* answer : {"-3", "2.5", "31.5"}) {
    SCOPED_TRACE(answer);
    EditFixture f(true);
    EXPECT_EQ(f.d.driveScript(ModuleScreen::ItemsEdit, {{kPrompt, answer}, {kPrompt, ""}}), ModuleScreen::DetailedData);
    const std::vector<std::string> screens = f.d.terminal.screens();
    ASSERT_GE(screens.size(), 4u);
    EXPECT_EQ(splitLines(screens[1]), withPrompt(kMaryScreen, answer));
    EXPECT_EQ(splitLines(screens[2]), withPrompt(kMaryScreen, ""));
    EXPECT_EQ(f.d.count(kDotted), 0);
    EXPECT_EQ(f.d.count("COMPUTING - Please Wait for Screen"), 1);
  }
}

// Storing and computing are separate steps: the editor accepts the value, and only leaving in
// regular mode finds out whether a plan can be computed from it. Either way the editor is left for
// the detailed data screen.
TEST(ItemsEditTest, HostileValuesAreKeptAndAPlanThatCannotBeComputedIsRefused) {
  struct Case {
    const char* item;
    const char* question;  // a piece of the item's question
    const char* answer;
    std::function<float(const PersonPlan&)> field;
    bool refused;
  };
  const Case cases[] = {
      {"2", "2.  New Current Age is:", "1E30", [](const PersonPlan& p) { return p.currentAge; }, true},
      {"31", "New Start Age is:.......... 31.", "-1E30", [](const PersonPlan& p) { return p.college(1).startAge; },
       true},
      {"51", "New # of Years are:........ 51.", "1E9", [](const PersonPlan& p) { return p.college(1).years; }, true},
      {"53", " 53.   ", "1E9", [](const PersonPlan& p) { return p.college(3).years; }, true},
      {"61", "New Inflation Rate is:..... 61.", "1E30", [](const PersonPlan& p) { return p.college(1).inflationRate; },
       true},
      {"11", "11. New Fund Amount is:", "3E38", [](const PersonPlan& p) { return p.currentFund; }, true},
      {"12", "12. New Growth/Yield Rate:", "-100", [](const PersonPlan& p) { return p.growthRate; }, true},
      {"12", "12. New Growth/Yield Rate:", "-150", [](const PersonPlan& p) { return p.growthRate; }, true},
      {"8", "8.  New #Year to Add:", "-5", [](const PersonPlan& p) { return p.lumpSumYear; }, false},
      {"10", "10. New Start Year #:", "1E9", [](const PersonPlan& p) { return p.monthlyStartYear; }, false},
      {"41", "New Yearly Cost is:........ 41.", "1E30", [](const PersonPlan& p) { return p.college(1).yearlyCost; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.answer);
    EditFixture f(true);
    Script script = {{kPrompt, c.item}, {c.question, c.answer}, {kPrompt, ""}};
    // Must come last in the script, because the refusal appears only after the Return that leaves
    // the editor.
    if (c.refused) script.push_back({"Press Return to Continue:", ""});  // the refusal screen's Return
    EXPECT_EQ(f.d.driveScript(ModuleScreen::ItemsEdit, script), ModuleScreen::DetailedData);
    // stof gives the nearest float to the same text, so equality also holds for values such as
    // 1E30 that a float cannot hold exactly.
    EXPECT_EQ(c.field(f.mary()), std::stof(c.answer)) << "kept as typed";
    EXPECT_EQ(f.d.count("     **** PLAN CAN NOT BE COMPUTED ****"), c.refused ? 1 : 0);
    if (c.refused) {
      // 7515 is the sample's figure from the fixture's load; a refused computation must not
      // overwrite it.
      EXPECT_EQ(f.mary().lumpSumNeeded, 7515) << "the figures of the last computation stay";
    } else {
      EXPECT_TRUE(std::isfinite(f.mary().lumpSumNeeded));
    }
  }
}

// Two edits in one visit: the age is part of the sample and goes from 30 back to 7 on leaving. No
// computing message appears, since this mode loads the sample where regular mode would compute.
TEST(ItemsEditTest, DemonstrationModeShowsTheEditThenLoadsTheSampleAgain) {
  EditFixture f(false);
  EXPECT_EQ(f.d.driveScript(ModuleScreen::ItemsEdit, {{kPrompt, "2"},
                                                      {"2.  New Current Age is:", "30"},
                                                      {kPrompt, "7"},
                                                      {"7.  New Lump-Sum:", "2000"},
                                                      {kPrompt, ""}}),
            ModuleScreen::DetailedData);
  // Drawn by the second full screen, between the two edits and before the reload puts 7 back.
  EXPECT_TRUE(f.d.hasLine("2.  Current Age:........  30"));
  EXPECT_EQ(f.mary().currentAge, 7);
  EXPECT_EQ(f.mary().lumpSumAmount, 2000);  // not part of the sample, so the load leaves it
  EXPECT_EQ(f.mary().lumpSumNeeded, 7515);
  EXPECT_EQ(f.d.count("COMPUTING"), 0);
}

}  // namespace
}  // namespace morva
