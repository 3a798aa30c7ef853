/*
 * Plays typed answers into the module's set-up, utilities, delete and mode-change screens and
 * checks four things: the screen that follows, the text shown, the data in memory and the files on
 * disk. A ModuleDriver holds the module, its terminal and its directory; its constructor argument
 * picks Regular mode (true) or Demonstration mode (false). A test first puts the module into the
 * state the screen expects, such as the item number or the delete flag, then runs one screen with
 * the showOnce calls or a chain of screens with the drive calls. The script forms pair each answer
 * with text from the prompt it belongs to, so they also check the order of the questions. What a
 * screen leaves in the module's data, setUp and control is what the next screen in a chain works
 * from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/format.h"
#include "educ/module_driver_for_tests.h"
#include "plan/data_files.h"
#include "support/control_bytes.h"
#include "support/doubles.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

// Two rule widths are in use and they are not interchangeable: the title banner is framed by 79
// dashes, while the rule above the set-up menu's prompt has 78. The utilities menu closes with 79
// again, so a swapped constant fails the full-screen comparisons.
const std::string kDash78(78, '-');
const std::string kDash79(79, '-');
// These prompts serve as script keys and as text to count or compare. A key may be just part of
// the line on the screen, as with kForAllPrompt, which is shown indented and followed by dots.
const char* const kSetUpPrompt = "Input OPTION # Desired or Just Press Return for SPECIFIC ANALYSIS MENU:.. ";
const char* const kUtilitiesPrompt = "Type Item# Desired & Press Return or Just Press Return for GENERAL MENU:.. ";
const char* const kCorrect = "CORRECT=Press Return, REEDIT=Type 1 and Press Return:.. ";
const char* const kComputing = "COMPUTING - Please Wait for Screen";
const char* const kPersonsPrompt = "      Number of Persons (1 to 10):... ";
const char* const kForAllPrompt = "Just Press Return to Input for Each Person Differently:";
// Stops before the default rate because that differs by item: the line goes on with 5% for
// inflation and 10% for growth. One key therefore fits both.
const char* const kRatePrompt = "     Input New Rate or Press Return for ";
const char* const kDeletePrompt = "If YES, Type 1 & Press Return -  If NO, Just Press Return:";
const char* const kEntryErrorPrompt = "Press Return for EDIT MENU and RECHECK INPUT:";
const char* const kNotAvailablePrompt = "Press Return to Continue:.... ";

// Regular mode with the sample's two persons as the user's own data.
void twoRegularPersons(ModuleDriver& d) { loadDemonstrationData(d.module.data, d.module.control.spareCode); }

// An empty answer leaves the menu for the Specific Analysis Menu. The prompt is the last line of
// the expected screen, with nothing after it because nothing was typed.
TEST(InitialSetUpMenuTest, ShowsItsOptionsWithTheCountOfPersons) {
  ModuleDriver d(true);
  // One digit shows the padding of the count: it fills a field two wide, so 1 appears as " 1" and
  // the line has two spaces before it. The word Children stays the same for one person.
  d.module.data.personCount = 1;
  EXPECT_EQ(d.showOnce(ModuleScreen::InitialSetUpMenu, {""}), ModuleScreen::SpecificAnalysisMenu);
  EXPECT_EQ(d.terminal.lastScreenLines(), (std::vector<std::string>{
                                              kDash79,
                                              "MORVA - Basic Analysis Module - Regular Mode",
                                              kDash79,
                                              "Initial Set-Up Menu:",
                                              "--------------------",
                                              "    This Menu is Provided for Initial Set-Up or after All Data has been",
                                              "    Deleted for this Module (General Utilities/Edit Menu Option #3).",
                                              "",
                                              kDash78,
                                              "OPTION:       1. Print Questionnaire Information",
                                              "",
                                              "              2. Set-Up for Total Number of Persons for Analysis",
                                              "                 (Currently Set-Up for  1 Children)",
                                              "",
                                              "              Economic Assumptions:",
                                              "              ---------------------",
                                              "                  3. College Cost Yearly Increase (Inflation) Rate",
                                              "",
                                              "                  4. Rate of Return for College Funding Accounts",
                                              "",
                                              "              5. Input Data for ALL Persons (can do this now or choose",
                                              "                     individually at Specific Analysis Menu)",
                                              kDash78,
                                              kSetUpPrompt,
                                          }));
}

// Numbers outside the options (6, -1) and fractions (2.5) bring the same menu back, without the
// error screen that the utilities menu uses. The answer is compared as a number and not as text,
// so 1.0 works like 1.
TEST(InitialSetUpMenuTest, AnswersLeadToTheirScreens) {
  expectAnswersLead<ModuleScreen>(
      {
          {"", ModuleScreen::SpecificAnalysisMenu},
          {"1", ModuleScreen::PrintMenus},
          {"2", ModuleScreen::SetUpItem},
          {"3", ModuleScreen::SetUpItem},
          {"4", ModuleScreen::SetUpItem},
          {"5", ModuleScreen::PersonInput},
          {"6", ModuleScreen::InitialSetUpMenu},
          {"-1", ModuleScreen::InitialSetUpMenu},
          {"2.5", ModuleScreen::InitialSetUpMenu},
          {"1.0", ModuleScreen::PrintMenus},
      },
      [](const std::string& a) {
        // A new driver for each answer keeps a flag set by one answer from showing up in the
        // checks of the next.
        ModuleDriver d(true);
        // Four persons with person 3 current make the resets visible: option 5 has to take the
        // upper end from the count (4) and move the current person back to 1.
        d.module.data.personCount = 4;
        d.module.currentPerson = 3;
        const ModuleScreen next = d.showOnce(ModuleScreen::InitialSetUpMenu, {a});
        if (next == ModuleScreen::SetUpItem) {
          // Of the answers in the table, 2, 3 and 4 reach this branch, so std::stoi gets a plain
          // whole number and the stored item equals the option typed.
          EXPECT_EQ(d.module.setUp.item, std::stoi(a));
        }
        // Comparing the flag with the condition checks both directions: it is set for 1 and 1.0
        // and stays off for the other answers.
        EXPECT_EQ(d.module.print.showQuestionnaireInstructions, next == ModuleScreen::PrintMenus);
        // Input for everybody is a run from person 1 to lastPerson, begun at the Person step.
        // Nobody is selected during it, which selectedPerson shows as 0.
        if (next == ModuleScreen::PersonInput) {
          EXPECT_TRUE(d.module.input.allPersons);
          EXPECT_EQ(d.module.input.step, InputStep::Person);
          EXPECT_EQ(d.module.input.lastPerson, 4);
          EXPECT_EQ(d.module.currentPerson, 1);
          EXPECT_EQ(d.module.selectedPerson, 0);
        }
        return next;
      });
}

TEST(SetUpItemTest, NumberOfPersons) {
  struct Case {
    const char* first;    // the first answer to the number
    const char* refusal;  // "" when none
    const char* second;   // the answer after the refusal
    float personCount;
  };
  const char* const tooMany = "      TOO MANY PERSONS - LIMIT IS 10 - Press Return to Continue:.. ";
  const char* const notWhole = "      WHOLE NUMBER OF PERSONS - 1 TO 10 - Press Return to Continue:.. ";
  // An empty answer means 1 person, not the present count. Values above 10 and values that are
  // negative or fractional have separate refusals, and after either one the number is asked again.
  // For example, 12 is refused as too many and the following 10 is accepted, so the limit itself
  // is allowed.
  const Case cases[] = {
      {"", "", "", 1},         {"7", "", "", 7},         {"12", tooMany, "10", 10},
      {"11", tooMany, "3", 3}, {"-3", notWhole, "3", 3}, {"2.5", notWhole, "2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    ModuleDriver d(true);
    // Differs from the result of each case, so a screen that left the count alone would fail,
    // above all for the empty answer that has to give 1.
    d.module.data.personCount = 5;
    d.module.setUp.item = 2;
    // From the item screen to the menu's Return.
    Script script = {{kPersonsPrompt, c.first}};
    // A non-empty refusal adds two steps: Return on the message, then the second number. Without
    // them the script would expect the CORRECT question straight after the first answer.
    if (*c.refusal) script.insert(script.end(), {{c.refusal, ""}, {kPersonsPrompt, c.second}});
    script.insert(script.end(), {{kCorrect, ""}, {kSetUpPrompt, ""}});
    EXPECT_EQ(d.driveScript(ModuleScreen::SetUpItem, script), ModuleScreen::SpecificAnalysisMenu);
    EXPECT_EQ(d.module.data.personCount, c.personCount);
    if (*c.refusal) {
      EXPECT_EQ(d.count(c.refusal), 1);
      // The item's heading appears twice because a refusal draws the whole item screen again
      // instead of repeating just the question.
      EXPECT_EQ(d.count("Initial Set-Up Item # 2 "), 2);
    }
    // Index 12 is the line under option 2 of the set-up menu, counted from 0 at the top rule. It
    // shows that the menu reads the new count: 7 is printed as " 7" and 10 as "10".
    EXPECT_EQ(d.terminal.lastScreenLines().at(12),
              "                 (Currently Set-Up for " + formatMask("##", c.personCount) + " Children)");
  }
}

// The number is stored before the CORRECT question is answered, so 3 remains in the data even
// though the answer here is 1. Typed answers are echoed behind their prompts, which is why the
// expected lines end in 3 and 1.
TEST(SetUpItemTest, NumberOfPersonsScreen) {
  ModuleDriver d(false);
  d.module.setUp.item = 2;
  EXPECT_EQ(d.showOnceScript(ModuleScreen::SetUpItem, {{kPersonsPrompt, "3"}, {kCorrect, "1"}}),
            ModuleScreen::InitialSetUpMenu);
  EXPECT_EQ(d.terminal.lastScreenLines(), (std::vector<std::string>{
                                              kDash79,
                                              "MORVA - Basic Analysis Module - Demonstration Mode",
                                              kDash79,
                                              "Initial Set-Up Item # 2 ",
                                              "-----------------------",
                                              "",
                                              "NOTE: Use This Option to Set-Up Number of Persons for Education",
                                              "      Funding Planning and Analysis. You are Allowed for up to",
                                              "      10 Children.",
                                              "",
                                              "",
                                              "      Number of Persons (1 to 10):... 3",
                                              "",
                                              "",
                                              kDash78,
                                              std::string(kCorrect) + "1",
                                          }));
  // In Demonstration mode REEDIT too goes back to the menu.
  EXPECT_EQ(d.module.data.personCount, 3);
}

TEST(SetUpItemTest, InflationRateForAllIsCopiedAndEveryPersonRecomputed) {
  ModuleDriver d(true);
  twoRegularPersons(d);
  // The sample fills two persons. Raising the count to 3 brings a person without sample data into
  // the range, and person 4 below marks the first place that must not be written.
  d.module.data.personCount = 3;
  d.module.data.person(4).college(1).inflationRate = 9;  // beyond the count: untouched
  d.module.setUp.item = 3;
  // The empty answer at the rate line accepts the default of 5 for inflation. The CORRECT answer
  // then lets the copying and computing go ahead, and the last Return leaves the set-up menu.
  EXPECT_EQ(d.driveScript(ModuleScreen::SetUpItem,
                          {{kForAllPrompt, "1"}, {kRatePrompt, ""}, {kCorrect, ""}, {kSetUpPrompt, ""}}),
            ModuleScreen::SpecificAnalysisMenu);
  EXPECT_EQ(d.module.data.economicAssumptions.inflationRateForAll, 5);
  // The rate has to reach all three college entries of each person within the count, including
  // entries that the person may not use.
  for (int n = 1; n <= 3; ++n)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(d.module.data.person(n).college(k).inflationRate, 5) << n << k;
  EXPECT_EQ(d.module.data.person(4).college(1).inflationRate, 9);
  // The message comes once per person in the count, so the third person is included too.
  EXPECT_EQ(d.count(kComputing), 3);
  // Mary's graduate school now rises by 5 % a year instead of 8 %.
  PersonPlan mary = d.module.data.person(1);
  YearTable table;
  // Works on a copy of Mary's plan, so the module's own figures stay untouched. If computing the
  // copy again gives the same cost, the module had already recomputed her with the new rate.
  ASSERT_EQ(computePerson(mary, table), ComputeResult::Computed);
  EXPECT_LT(d.module.data.person(1).adjustedTotalCost, 58000);
  EXPECT_EQ(d.module.data.person(1).adjustedTotalCost, mary.adjustedTotalCost);

  const std::vector<std::string> lines = d.lines();
  // CURRENT shows the rate kept for all persons, which is still 0, and not the rates the sample
  // persons have of their own. The rate prompt ends in blanks because Return was pressed without a
  // number.
  const std::vector<std::string> step = {
      "NOTE: By Using This Option the Yearly Cost Inflation Rate will be the",
      "      Selected Rate for ALL Persons. If Different Inflation Rates are",
      "      Applicable, that Rate can be Selected during Each Persons Input",
      "      or Edit of Specific Information Data.",
      "",
      "(If you use Option for Rate for All, Program will Recompute, taking a Moment)",
      kDash78,
      "Type 1 & Press Return to Input Rate for ALL or",
      "                  Just Press Return to Input for Each Person Differently:... 1",
      "",
      "",
      "     CURRENT Yearly Cost Increase (Inflation) Rate:.... %  0.00",
      "     Input New Rate or Press Return for 5%:............ %  ",
      "     Will Use as Yearly Inflation Rate:................ %  5.00",
      "",
      "",
      kDash78,
      kCorrect,
  };
  // The terminal has moved on to the menu by now, so the item screen is looked for as one unbroken
  // run within all the lines shown. std::search returns the end iterator when there is no such
  // run.
  EXPECT_NE(std::search(lines.begin(), lines.end(), step.begin(), step.end()), lines.end());
}

TEST(SetUpItemTest, GrowthRateForAllInDemonstrationModeIsCopiedButNothingComputed) {
  ModuleDriver d(false);
  d.module.setUp.item = 4;
  // A rate of -2 is echoed as typed but not used: the default of 10 takes its place, just as for
  // an empty answer.
  EXPECT_EQ(d.driveScript(ModuleScreen::SetUpItem,
                          {{kForAllPrompt, "1"}, {kRatePrompt, "-2"}, {kCorrect, ""}, {kSetUpPrompt, ""}}),
            ModuleScreen::SpecificAnalysisMenu);
  EXPECT_EQ(d.module.data.economicAssumptions.growthRateForAll, 10);
  EXPECT_EQ(d.module.data.person(1).growthRate, 10);
  EXPECT_EQ(d.module.data.person(2).growthRate, 10);
  // In Demonstration mode the new rate is copied to the persons while their results stay as the
  // sample set them. The lump sum therefore keeps its sample value and no computing message
  // appears.
  EXPECT_EQ(d.module.data.person(1).lumpSumNeeded, 7515);
  EXPECT_EQ(d.count(kComputing), 0);
  EXPECT_TRUE(d.hasLine("     CURRENT After-Tax Growth/Yield Rate to Use:....... %  0.00"));
  EXPECT_TRUE(d.hasLine("     Input New Rate or Press Return for 10%:........... %  -2"));
  EXPECT_TRUE(d.hasLine("     Will Use as After-Tax Growth/Yield Rate:.......... % 10.00"));
}

TEST(SetUpItemTest, EachPersonDifferentlyChangesNothingAndAsksNoCorrection) {
  ModuleDriver d(true);
  twoRegularPersons(d);
  d.module.setUp.item = 4;
  // Declining a rate for all ends the item at once. The script has no rate line and no CORRECT
  // question, and the persons keep their own rate of 8.
  EXPECT_EQ(d.driveScript(ModuleScreen::SetUpItem, {{kForAllPrompt, ""}, {kSetUpPrompt, ""}}),
            ModuleScreen::SpecificAnalysisMenu);
  EXPECT_EQ(d.module.data.person(1).growthRate, 8);
  EXPECT_EQ(d.module.data.economicAssumptions.growthRateForAll, 0);
  EXPECT_EQ(d.count(kCorrect), 0);
  EXPECT_EQ(d.count("Initial Set-Up Menu:"), 1);
}

TEST(SetUpItemTest, ReeditGoesStraightToTheRateLine) {
  ModuleDriver d(true);
  twoRegularPersons(d);
  d.module.setUp.item = 4;
  // The second rate prompt follows REEDIT directly, with no repeat of the question whether the
  // rate is for all.
  EXPECT_EQ(d.driveScript(ModuleScreen::SetUpItem, {{kForAllPrompt, "1"},
                                                    {kRatePrompt, "7"},
                                                    {kCorrect, "1"},
                                                    {kRatePrompt, "8"},
                                                    {kCorrect, ""},
                                                    {kSetUpPrompt, ""}}),
            ModuleScreen::SpecificAnalysisMenu);
  EXPECT_EQ(d.module.data.person(2).growthRate, 8);
  EXPECT_EQ(d.count("NOTE: By Using This Option the After-Tax Growth/Yield Rate will be the"), 1);
  // Two messages for two persons mean that computing waits until the rate is confirmed. If it also
  // ran after the rejected 7, there would be four.
  EXPECT_EQ(d.count(kComputing), 2);
  const std::vector<std::string> screens = d.terminal.screens();
  ASSERT_GE(screens.size(), 3u);
  // This is the screen drawn after REEDIT, with blank lines where the note and the first question
  // stood. CURRENT reads 7.00, so the first rate was stored before it was confirmed, and the
  // second entry replaces it with 8.00.
  EXPECT_EQ(splitLines(screens[2]), (std::vector<std::string>{
                                        kDash79,
                                        "MORVA - Basic Analysis Module - Regular Mode",
                                        kDash79,
                                        "Initial Set-Up Item # 4 ",
                                        "-----------------------",
                                        "",
                                        "",
                                        "",
                                        "     CURRENT After-Tax Growth/Yield Rate to Use:....... %  7.00",
                                        "     Input New Rate or Press Return for 10%:........... %  8",
                                        "     Will Use as After-Tax Growth/Yield Rate:.......... %  8.00",
                                        "",
                                        "",
                                        kDash78,
                                        kCorrect,
                                    }));
}

TEST(GeneralUtilitiesMenuTest, ShowsItsItemsForTheModeAndLeadsOn) {
  ModuleDriver d(false);
  EXPECT_EQ(d.showOnce(ModuleScreen::UtilitiesMenu, {""}), ModuleScreen::GeneralMenu);
  // The menu is at index 1 because index 0 holds what comes before the first clearing of the
  // screen. It can't be read with lastScreenLines here, since the answer clears the screen again
  // and leaves that empty.
  EXPECT_EQ(splitLines(d.terminal.screens().at(1)),
            (std::vector<std::string>{
                kDash79,
                "MORVA - Basic Analysis Module - Demonstration Mode",
                kDash79,
                "General Utilities/Edit Menu:",
                "----------------------------",
                "",
                "       1. ECONOMIC ASSUMPTIONS: Cost Inflation",
                "",
                "       2. ECONOMIC ASSUMPTIONS: Rate of Return",
                "",
                "       3. Delete ALL EXISTING DATA for THIS MODULE",
                "",
                "       4. Change MODE From DEMONSTRATION to REGULAR",
                "",
                "       NOTE: To Edit Specific Item for a Specific Person, Use Option #2",
                "             at the Specific Analysis Selection Menu for that Child.",
                "",
                kDash79,
                kUtilitiesPrompt,
            }));
  EXPECT_EQ(d.terminal.lastScreenLines(), std::vector<std::string>{}) << "cleared after the answer";

  struct Case {
    const char* answer;
    ModuleScreen next;
  };
  // Options 1 to 4 have screens of their own. Other numbers, whether just past the end (5),
  // negative or fractional, go to the error screen instead of bringing the menu back directly.
  const Case cases[] = {
      {"1", ModuleScreen::UtilitiesEdit}, {"2", ModuleScreen::UtilitiesEdit}, {"3", ModuleScreen::DeleteConfirm},
      {"4", ModuleScreen::ModeChange},    {"5", ModuleScreen::EntryError},    {"7", ModuleScreen::EntryError},
      {"-1", ModuleScreen::EntryError},   {"2.5", ModuleScreen::EntryError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The cases run in Regular mode, so option 4 has to offer the opposite change from the one in
    // the Demonstration screen above.
    ModuleDriver r(true);
    EXPECT_EQ(r.showOnce(ModuleScreen::UtilitiesMenu, {c.answer}), c.next);
    EXPECT_TRUE(r.hasLine("       4. Change MODE From REGULAR to DEMONSTRATION"));
    if (c.next == ModuleScreen::UtilitiesEdit) {
      EXPECT_EQ(r.module.setUp.utilitiesItem, std::stoi(c.answer));
    }
    if (c.next == ModuleScreen::DeleteConfirm) {
      // The confirmation screen is shared with the deletion of a single person, and this flag
      // tells it which of the two is meant. The menu has to set it before leading there.
      EXPECT_TRUE(r.module.setUp.deleteAll);
    }
  }
}

TEST(GeneralUtilitiesMenuTest, EntryErrorScreenThenTheMenuAgain) {
  ModuleDriver d(true);
  EXPECT_EQ(d.driveScript(ModuleScreen::UtilitiesMenu,
                          {{kUtilitiesPrompt, "7"}, {kEntryErrorPrompt, ""}, {kUtilitiesPrompt, ""}}),
            ModuleScreen::GeneralMenu);
  const std::vector<std::string> screens = d.terminal.screens();
  ASSERT_GE(screens.size(), 5u);
  // Index 3 follows from the clearings: the menu is at 1, the empty screen after its answer at 2
  // and the error at 3. The size check above stops the test before the index could run past the
  // end.
  EXPECT_EQ(splitLines(screens[3]), (std::vector<std::string>{
                                        "     **** ENTRY ERROR ****",
                                        "          ------------------------------------------------------------",
                                        "",
                                        "          Possible Error:       1. Not an Option (Use 1 - 4)",
                                        "",
                                        "",
                                        "          ------------------------------------------------------------",
                                        "",
                                        "          Press Return for EDIT MENU and RECHECK INPUT:.......... ",
                                    }));
  EXPECT_EQ(d.count("General Utilities/Edit Menu:"), 2);
}

TEST(GeneralUtilitiesEditTest, RateForAllFromTheUtilitiesMenu) {
  ModuleDriver d(true);
  twoRegularPersons(d);
  // Item 2, rate 9, REEDIT straight to the rate line, rate 6, CORRECT; the menu's Return.
  EXPECT_EQ(d.driveScript(ModuleScreen::UtilitiesMenu, {{kUtilitiesPrompt, "2"},
                                                        {kForAllPrompt, "1"},
                                                        {kRatePrompt, "9"},
                                                        {kCorrect, "1"},
                                                        {kRatePrompt, "6"},
                                                        {kCorrect, ""},
                                                        {kUtilitiesPrompt, ""}}),
            ModuleScreen::GeneralMenu);
  EXPECT_EQ(d.module.data.economicAssumptions.growthRateForAll, 6);
  EXPECT_EQ(d.module.data.person(1).growthRate, 6);
  EXPECT_EQ(d.module.data.person(2).growthRate, 6);
  // The heading is drawn for the first entry and again for REEDIT, but the note just the first
  // time. Computing runs once for each of the two persons, after the 6 is confirmed and not after
  // the 9.
  EXPECT_EQ(d.count("Editing Economic Assumption"), 2);
  EXPECT_EQ(d.count("NOTE: By Using This Option"), 1);
  EXPECT_EQ(d.count(kComputing), 2);
  EXPECT_EQ(d.count("General Utilities/Edit Menu:"), 2);
}

TEST(GeneralUtilitiesEditTest, EachPersonDifferentlyReturnsToTheUtilitiesMenu) {
  ModuleDriver d(false);
  // The same rate question as in the set-up menu leads back to the utilities menu when it was
  // reached from there, so the return depends on where the item was started.
  EXPECT_EQ(d.driveScript(ModuleScreen::UtilitiesMenu,
                          {{kUtilitiesPrompt, "1"}, {kForAllPrompt, ""}, {kUtilitiesPrompt, ""}}),
            ModuleScreen::GeneralMenu);
  EXPECT_EQ(d.count("General Utilities/Edit Menu:"), 2);
  EXPECT_EQ(d.count(kCorrect), 0);
  EXPECT_EQ(d.module.data.person(1).college(3).inflationRate, 8);
}

TEST(DeleteConfirmTest, OnePersonInRegularModeEmptiesItInMemoryOnly) {
  struct Case {
    const char* answer;
    ModuleScreen next;
    bool deleted;
  };
  // An empty answer means No and goes back to the person's Detailed Analysis Menu. The prompt
  // names 1 for Yes, but 2 deletes as well.
  const Case cases[] = {{"", ModuleScreen::DetailedAnalysisMenu, false},
                        {"1", ModuleScreen::SpecificAnalysisMenu, true},
                        {"2", ModuleScreen::SpecificAnalysisMenu, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ModuleDriver d(true);
    twoRegularPersons(d);
    // Choosing the second person shows that the deletion follows the current person and does not
    // simply take the first.
    d.module.currentPerson = d.module.selectedPerson = 2;
    d.module.setUp.deleteAll = false;
    EXPECT_EQ(d.drive(ModuleScreen::DeleteConfirm, {c.answer}), c.next);
    EXPECT_EQ(d.module.data.person(2).name.empty(), c.deleted);
    EXPECT_EQ(d.module.data.person(2).lumpSumNeeded == 0, c.deleted);
    EXPECT_EQ(d.module.data.person(1).name, "Mary");
    // Deleting empties the person's place without closing the gap: the count stays 2 and Mary
    // stays person 1. The selection drops to 0, as the selected person no longer has data.
    EXPECT_EQ(d.module.data.personCount, 2);
    EXPECT_EQ(d.module.selectedPerson, c.deleted ? 0 : 2);
    EXPECT_TRUE(fs::is_empty(d.dir.path())) << "no file is touched";
    EXPECT_TRUE(d.hasLine("Name:......... John"));
    // The banner still names John although his name is empty afterwards, so the name has to be
    // taken before the data is cleared.
    EXPECT_EQ(d.count(" ******  DELETEING DATA FILES FOR John - WAIT FOR NEW SCREEN  ******"), c.deleted ? 1 : 0);
  }
}

TEST(DeleteConfirmTest, DemonstrationModeRefusesAfterTheBanner) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all ? "all data" : "one person");
    ModuleDriver d(false);
    d.module.currentPerson = d.module.selectedPerson = 1;
    d.module.setUp.deleteAll = all;
    // The refusal comes after the question was answered with Yes and the delete banner was shown.
    // The screen that follows still depends on the flag: the set-up menu for all data, the
    // Specific Analysis Menu for one person.
    EXPECT_EQ(d.showOnceScript(ModuleScreen::DeleteConfirm, {{kDeletePrompt, "1"}, {kNotAvailablePrompt, ""}}),
              all ? ModuleScreen::InitialSetUpMenu : ModuleScreen::SpecificAnalysisMenu);
    EXPECT_EQ(
        d.terminal.lastScreenLines(),
        (std::vector<std::string>{"", "", "",
                                  all ? " ******  DELETEING DATA FILES FOR THIS MODULE - WAIT FOR NEW SCREEN  ******"
                                      : " ******  DELETEING DATA FILES FOR Mary - WAIT FOR NEW SCREEN  ******",
                                  "", "", "NOT AVAILABLE IN DEMONSTRATION MODE", "-----------------------------------",
                                  "Press Return to Continue:.... "}));
    // The selection is dropped even though nothing was deleted, so the user has to choose a person
    // again.
    EXPECT_EQ(d.module.selectedPerson, 0);
    EXPECT_EQ(d.module.data.person(1).name, "Mary");
    EXPECT_EQ(d.module.data.personCount, 2);
    EXPECT_TRUE(fs::is_empty(d.dir.path()));
  }
}

TEST(DeleteConfirmTest, AllDataInRegularModeLeavesAnEmptySummaryFileOnly) {
  ModuleDriver d(true);
  twoRegularPersons(d);
  d.module.data.economicAssumptions.growthRateForAll = 7;
  saveAllData(d.module.data);
  // The record on file and the one in memory are made to differ in the activity code. After the
  // deletion, the code tells which of them the module holds.
  const ControlRecord onFile{.activityCode = code(ActivityCode::EducationModule), .mode = 4, .printerSetup = 1};
  writeControlRecord(onFile);
  d.module.control = onFile;
  d.module.control.setActivity(ActivityCode::AnalysisModule);
  d.module.data.person(1).name = "Changed";  // saved before the files go
  d.module.setUp.deleteAll = true;

  // No: back to the utilities menu, nothing changed.
  EXPECT_EQ(d.driveScript(ModuleScreen::DeleteConfirm, {{kDeletePrompt, ""}, {kUtilitiesPrompt, ""}}),
            ModuleScreen::GeneralMenu);
  EXPECT_TRUE(fs::exists("EDX(N).DAT"));
  EXPECT_EQ(d.module.data.person(1).name, "Changed");

  // Set again so that the second pass does not rely on what the refused first pass left in the
  // flag.
  d.module.setUp.deleteAll = true;
  EXPECT_EQ(d.showOnce(ModuleScreen::DeleteConfirm, {"1"}), ModuleScreen::InitialSetUpMenu);
  EXPECT_TRUE(d.hasLine("ARE YOU SURE YOU WANT TO DELETE ALL EXISTING DATA FOR THIS MODULE?"));
  EXPECT_EQ(d.terminal.lastScreenLines(),
            (std::vector<std::string>{"", "", "",
                                      " ******  DELETEING DATA FILES FOR THIS MODULE - WAIT FOR NEW SCREEN  ******"}));
  // EDD1.DAT stays behind with no bytes in it, while the other two files are removed. The
  // existence check goes with the comparison because an empty result alone would not show that the
  // file is there.
  EXPECT_EQ(fileBytes("EDD1.DAT"), "");
  EXPECT_TRUE(fs::exists("EDD1.DAT"));
  EXPECT_FALSE(fs::exists("EDW(N).DAT"));
  EXPECT_FALSE(fs::exists("EDX(N).DAT"));
  // Deleting everything leaves a count of 1 with an empty first person, ready for the set-up menu
  // that follows. This differs from loading an empty summary file, which gives a count of 0.
  EXPECT_EQ(d.module.data.personCount, 1);
  EXPECT_EQ(d.module.selectedPerson, 0);
  EXPECT_EQ(d.module.data.person(1).name, "");
  EXPECT_EQ(d.module.data.person(2).name, "");
  EXPECT_EQ(d.module.data.economicAssumptions.growthRateForAll, 0);
  EXPECT_EQ(d.module.control.activityCode, code(ActivityCode::EducationModule)) << "the control record is read again";
  EXPECT_EQ(d.module.control.printerSetup, 1);
}

TEST(ModeChangeTest, RegularToDemonstrationSavesWritesTheRecordAndShowsTheSample) {
  ModuleDriver d(true);
  twoRegularPersons(d);
  // These edits are of two kinds: values the sample will overwrite (name, current fund) and values
  // it doesn't set (monthly amount, person 3, the rate for all). The checks at the end tell the
  // two apart.
  d.module.data.person(1).name = "Ann";
  d.module.data.person(1).currentFund = 1234;
  d.module.data.person(1).monthlyAmount = 25;
  d.module.data.person(3).name = "Cy";
  d.module.data.economicAssumptions.inflationRateForAll = 6;
  // As the module holds it in Regular mode after a hand-over.
  const ControlRecord held{.writeStamp = 2,
                           .activityCode = code(ActivityCode::AnalysisModule),
                           .spareCode = 1,
                           .mode = 4,
                           .resumeCode = code(ResumeCode::MainMenu),
                           .printerSetup = 1};
  d.module.control = held;
  // The mode change asks nothing itself. The single empty answer goes to the utilities menu that
  // comes after it, and that leads on to the General Menu.
  EXPECT_EQ(d.drive(ModuleScreen::ModeChange, {""}), ModuleScreen::GeneralMenu);
  EXPECT_TRUE(d.hasLine("SAVING DATA TO DATA FILES - WAIT FOR NEW SCREEN"));
  EXPECT_EQ(fs::file_size("EDD1.DAT"), 54u);
  EXPECT_EQ(fs::file_size("EDW(N).DAT"), 148u);
  EXPECT_EQ(fs::file_size("EDX(N).DAT"), 272u);
  // Names are stored at a fixed width of 14, filled up with blanks, so Ann takes three letters and
  // eleven blanks. Finding the edited name here shows that the user's data was saved before the
  // sample replaced it.
  EXPECT_EQ(fileBytes("EDW(N).DAT").substr(0, 14), "Ann           ");
  // The record on disk must equal the one held in memory except for the mode, which goes from 4 to
  // 0. Losing another field, such as the resume code, would fail the comparison of the bytes.
  ControlRecord stored = held;
  stored.mode = 0;
  EXPECT_EQ(fileBytes("OPNS.CTR"), controlRecordBytes(stored));
  EXPECT_FALSE(d.module.regular);
  EXPECT_EQ(d.module.control.mode, 0);
  EXPECT_EQ(d.module.data.person(1).name, "Mary");
  EXPECT_EQ(d.module.data.person(1).currentFund, 10000);
  EXPECT_EQ(d.module.data.personCount, 2);
  // The sample sets its own values and nothing else.
  EXPECT_EQ(d.module.data.person(1).monthlyAmount, 25);
  EXPECT_EQ(d.module.data.person(3).name, "Cy");
  EXPECT_EQ(d.module.data.economicAssumptions.inflationRateForAll, 6);
  // The menu again, now for the other mode.
  EXPECT_TRUE(d.hasLine("MORVA - Basic Analysis Module - Demonstration Mode"));
  EXPECT_TRUE(d.hasLine("       4. Change MODE From DEMONSTRATION to REGULAR"));
}

TEST(ModeChangeTest, DemonstrationToRegularLoadsTheFilesAndStopsThePresentation) {
  ModuleDriver d(false);
  // A separate set of data is written to disk first, so that what the module shows afterwards can
  // be told from the sample: one person named Ann instead of Mary and John.
  PlanningData saved;
  saved.personCount = 1;
  saved.person(1).name = "Ann";
  saved.person(1).collegeCount = 1;
  saved.person(1).currentAge = 9;
  saveAllData(saved);
  d.module.automaticPresentation = true;
  d.module.control = ControlRecord{.writeStamp = 2,
                                   .presentationFlag = 1,
                                   .activityCode = code(ActivityCode::AnalysisModule),
                                   .spareCode = 1,
                                   .presentationStep = code(PresentationStep::AnalysisModule),
                                   .resumeCode = code(ResumeCode::MainMenu)};
  d.module.data.person(3).name = "Typed in the demonstration";
  EXPECT_EQ(d.drive(ModuleScreen::ModeChange, {""}), ModuleScreen::GeneralMenu);
  EXPECT_TRUE(d.hasLine("----- GETTING DATA FROM DATA FILES, WAIT FOR NEW SCREEN -----"));
  // The presentation flag and step are left out of the expected record and so have their default
  // values, while the stamp, activity, spare and resume codes are carried over. The mode becomes
  // 4.
  EXPECT_EQ(fileBytes("OPNS.CTR"), controlRecordBytes({.writeStamp = 2,
                                                       .activityCode = code(ActivityCode::AnalysisModule),
                                                       .spareCode = 1,
                                                       .mode = 4,
                                                       .resumeCode = code(ResumeCode::MainMenu)}));
  EXPECT_TRUE(d.module.regular);
  EXPECT_FALSE(d.module.automaticPresentation);
  EXPECT_EQ(d.module.data.personCount, 1);
  // A name read from a file keeps the blanks that fill it to 14 places, unlike one assigned in
  // memory. Comparing it with a plain "Ann" would fail.
  EXPECT_EQ(d.module.data.person(1).name, "Ann           ");
  EXPECT_EQ(d.module.data.person(1).currentAge, 9);
  // One person was loaded, so the second sample person has to be cleared separately or John would
  // remain behind the user's own data.
  EXPECT_EQ(d.module.data.person(2).name, "");
  // Only the sample persons are emptied; person 3 stays out of view.
  EXPECT_EQ(d.module.data.person(3).name, "Typed in the demonstration");
  EXPECT_TRUE(d.hasLine("       4. Change MODE From REGULAR to DEMONSTRATION"));
}

TEST(ModeChangeTest, DemonstrationToRegularWithoutDataHasNoPerson) {
  ModuleDriver d(false);
  EXPECT_EQ(d.drive(ModuleScreen::ModeChange, {""}), ModuleScreen::GeneralMenu);
  EXPECT_EQ(d.module.data.personCount, 0);
  EXPECT_EQ(d.module.data.person(1).name, "");
  // std::filesystem::file_size throws when the file is missing, so this also shows that an empty
  // EDD1.DAT exists after the change. A directory without data is a normal start, giving a count
  // of 0 and no error.
  EXPECT_EQ(fs::file_size("EDD1.DAT"), 0u);
  EXPECT_EQ(fileBytes("OPNS.CTR"), controlRecordBytes({.spareCode = 1, .mode = 4}));
}

}  // namespace
}  // namespace morva
