// The MODULE HELP/TRAINING MENU and its screens, reached through option 3
// of the MODULES MENU.
#include "modules/module_help.h"

#include <gtest/gtest.h>

#include "modules/modules_test_fixture.h"
#include "support/doubles.h"

namespace morva::modules_test {
namespace {

// The tests compare whole rows, so both rules are spelled out at their full width of 78
// characters. A different width in the console's rules would fail nearly every screen test here.
const std::string kDash(78, '-');
const std::string kDot(78, '.');
// The complete last row of an option screen, with its two trailing blanks. The terminal echoes the
// answer right behind it, so a typed 9 makes the row end in two blanks and a 9.
const char* kBackPrompt = "Press Return for MODULE HELP/TRAINING MENU:.................  ";

using ModuleHelpTest = ModulesFixture;

// Mode 4 gives the REGULAR title. The MODULES MENU clears the screen itself after choice 3 and the
// help menu is then drawn without a clear of its own, so the help menu is the second screen of the
// run.
TEST_F(ModuleHelpTest, MenuScreen) {
  writeControlRecord({.mode = 4});
  ASSERT_TRUE(runScript({{kModulesMenuAsks, "3"}, {kHelpMenuAsks, ""}, {kModulesMenuAsks, ""}}));
  std::vector<std::string> all = screens();
  ASSERT_EQ(all.size(), 4u);  // modules menu, help menu, modules menu, hand-back
  std::vector<std::string> menu = lines(all[1]);
  // Three title rows, ten rows of notice (3 to 12) and the eleven rows compared below make 24. Of
  // the notice only its first row and the blank row 6 are pinned, so its other wording may change
  // but its number of rows may not.
  ASSERT_EQ(menu.size(), 24u);
  EXPECT_EQ(menu[0], kDash);
  EXPECT_EQ(menu[1], "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE");
  EXPECT_EQ(menu[2], kDash);
  EXPECT_EQ(menu[3], "  Due to Space Limitations in order to get the complete program on one");
  EXPECT_EQ(menu[6], "");
  EXPECT_EQ(std::vector<std::string>(menu.begin() + 13, menu.end()),
            (std::vector<std::string>{
                kDot,
                "MODULE HELP/TRAINING MENU:",
                "--------------------------",
                "       1. MODULE NARRATIVE EXPLANATION:  Purpose of Module",
                "       2. MODULE GENERAL MENU: Explain Selected Options",
                "       3. GENERAL UTILITIES/EDIT MENU: Explain Selected Item",
                "       4. QUESTIONNAIRE PRINT MENU: Explained",
                "       5. NORMAL PROBLEMS: What Usually Causes Inaccurate Results",
                kDash,
                "Type Number of OPTION DESIRED and Press Return or",
                "                                  Just Press Return for MODULES MENU:.....  ",
            }));
}

// Each case runs the whole program once: MODULES MENU, help menu, the screen under test, then back
// out by Return. The screen under test is therefore at index 2 in every case.
TEST_F(ModuleHelpTest, AnswersLeadToTheirScreensAndEveryScreenBackToTheMenu) {
  const std::string option1 = "MODULE HELP/TRAINING MENU OPTION #1: MODULE NARRATIVE EXPLANATION:";
  const std::string helpMenu = "MODULE HELP/TRAINING MENU:";
  struct Case {
    const char* answer;
    std::string heading;  // second line of the next screen; helpMenu: the menu again
  };
  // The fractions test the limits of the choice: 4.5 matches no option and is not above 5, so it
  // falls to option 1, while 5.5 is above 5 and shows the menu again.
  const Case cases[] = {
      {"1", option1},
      {"-1", option1},
      {"0.5", option1},
      {"4.5", option1},
      {"5", "MODULE HELP/TRAINING MENU OPTION #5: NORMAL PROBLEMS:"},
      {"2", "MORVA - EDUCATION MODULE Help/Training - Basic Analysis Module - GENERAL MENU"},
      {"3", "MODULE HELP/TRAINING MENU OPTION #3: General UTILITIES/EDIT MENU:"},
      {"4", "MODULE HELP/TRAINING MENU OPTION #4: QUESTIONNAIRE PRINT MENU:"},
      {"6", helpMenu},
      {"100", helpMenu},
      {"5.5", helpMenu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // All cases share one terminal. Without this the screens of earlier cases would stay in front
    // and index 2 would still point into the first run.
    terminal.clearTranscript();
    const bool optionScreen = c.heading != helpMenu;
    Script script = {{kModulesMenuAsks, "3"}, {kHelpMenuAsks, c.answer}};
    if (optionScreen) script.push_back({kHelpScreenAsks, "9"});  // any answer goes back to the menu
    script.insert(script.end(), {{kHelpMenuAsks, ""}, {kModulesMenuAsks, ""}});
    ASSERT_TRUE(runScript(script));
    std::vector<std::string> all = screens();
    // An option screen adds itself and one more help menu. Answer 2 gives modules menu, help menu,
    // option 2, help menu, modules menu, hand-back: six. Answer 6 gives two help menus and no
    // option screen: five.
    ASSERT_EQ(all.size(), optionScreen ? 6u : 5u);
    std::vector<std::string> next = lines(all[2]);
    if (optionScreen) {
      EXPECT_EQ(next.at(1), c.heading);
      EXPECT_EQ(next.back(), std::string(kBackPrompt) + "9");
      // The row above the prompt is a full dash rule on all five option screens, even those whose
      // heading has a shorter rule beneath it.
      EXPECT_EQ(next[next.size() - 2], kDash);
      // The line breaks on both sides make this match the heading row alone. The option headings
      // and the back prompt contain the same words but go on after them in the same row.
      EXPECT_NE(all[3].find("\n" + helpMenu + "\n"), std::string::npos);
    } else {
      EXPECT_NE(all[2].find("\n" + helpMenu + "\n"), std::string::npos);
      // On the help menu row 1 is the program title, not the menu's heading, which is why this
      // branch searches for the heading instead. No record was written for this test, so the mode
      // reads as Demonstration.
      EXPECT_EQ(next.at(1), "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE");
    }
    // Only Return at the help menu leads back to the MODULES MENU.
    EXPECT_NE(all[all.size() - 2].find("MODULES MENU\n"), std::string::npos);
    // The limit covers prompts together with their echoed answers, so a prompt may take up at most
    // 79 columns including what the script types.
    for (const std::string& screen : all)
      for (const std::string& line : lines(screen)) EXPECT_LT(line.size(), 80u) << line;
  }
}

// The screen an answer at the help menu shows, without its prompt line.
std::vector<std::string> optionScreen(ModulesFixture& f, const char* answer) {
  // Emptying the transcript first lets one test call this helper several times, as the narrative
  // and problems test does, and still find its screen at index 2.
  f.terminal.clearTranscript();
  f.runScript({{kModulesMenuAsks, "3"},
               {kHelpMenuAsks, answer},
               {kHelpScreenAsks, ""},
               {kHelpMenuAsks, ""},
               {kModulesMenuAsks, ""}});
  // Index 2 follows the MODULES MENU and the help menu. If the run drew fewer screens, at() throws
  // and the test fails instead of reading past the end.
  std::vector<std::string> screen = splitLines(f.screens().at(2));
  // The last row holds the prompt, so the expected lists end with the dash rule above it.
  screen.pop_back();
  return screen;
}

// The totals row agrees with the two sample rows: 58,557 + 23,104 = 81,661; 10,000 + 5,000 =
// 15,000; 7,515 + 5,275 = 12,790; 83.41 + 94.51 = 177.92. Changing a sample figure means changing
// its total as well.
TEST_F(ModuleHelpTest, GeneralMenuScreen) {
  EXPECT_EQ(optionScreen(*this, "2"),
            (std::vector<std::string>{
                kDash,
                "MORVA - EDUCATION MODULE Help/Training - Basic Analysis Module - GENERAL MENU",
                kDash,
                kDot,
                "                        #   #    Adjusted   Current   Lump Sum or  Monthly",
                "        Name       Age Col Yrs  Total Cost  Col Fund  To Fund Now  Deposit",
                "    -------------- --- --- ---  ----------  --------  -----------  -------",
                "    Mary             7  3   6    $ 58,557   $ 10,000   $  7,515    $ 83.41",
                "    John            12  1   4    $ 23,104   $  5,000   $  5,275    $ 94.51",
                "------------------------------  ----------  --------  -----------  -------",
                "  Totals:......................  $ 81,661   $ 15,000   $ 12,790    $177.92",
                kDash,
                "OPTIONS:          1.  SPECIFIC ANALYSIS MENU",
                "                  2.  General Utilities/Edit Menu",
                "                  3.  Exit to MAIN MENU (Not Saving New Data)",
                "                  4.  PRINT Options for Illustration",
                "                  5.  Exit to MAIN MENU (Save New Data)",
                kDot,
                "                  To SET-UP MENU /Is Just Press Return in Module/",
                kDash,
            }));
}

TEST_F(ModuleHelpTest, UtilitiesScreen) {
  EXPECT_EQ(optionScreen(*this, "3"), (std::vector<std::string>{
                                          kDash,
                                          "MODULE HELP/TRAINING MENU OPTION #3: General UTILITIES/EDIT MENU:",
                                          kDash,
                                          kDot,
                                          "",
                                          "       1. ECONOMIC ASSUMPTIONS: Cost Inflation",
                                          "",
                                          "       2. ECONOMIC ASSUMPTIONS: Rate of Return",
                                          "",
                                          "       3. Delete ALL EXISTING DATA for THIS MODULE",
                                          "",
                                          "       4. Change MODE From DEMONSTRATION to REGULAR",
                                          "       /or/ Change MODE From REGULAR to DEMONSTRATION",
                                          "",
                                          "       NOTE: To Edit Specific Item for a Specific Person, Use Option #2",
                                          "             at the Specific Analysis Selection Menu for that Child.",
                                          "",
                                          kDash,
                                      }));
}

// The screen is a picture of the real print screen, including its request to press Return to
// print. Return here must only lead back to the help menu.
TEST_F(ModuleHelpTest, QuestionnaireScreenPrintsNothing) {
  EXPECT_EQ(optionScreen(*this, "4"), (std::vector<std::string>{
                                          kDash,
                                          "MODULE HELP/TRAINING MENU OPTION #4: QUESTIONNAIRE PRINT MENU:",
                                          kDash,
                                          "  The Questionnaire includes a 1 Page Instruction Sheet and",
                                          "  a 1 Page Blank Data Sheet for Up to 5 Persons.",
                                          "  If you already have the Instruction Sheet, you have the Option",
                                          "  to Just Print the Blank Data Sheet.",
                                          kDot,
                                          "      ------------------------------------------------------",
                                          "          Printer Set-Up for: Regular (or Laser) Printer",
                                          "          (Can Change at MAIN UTILITIES MENU Option #3)",
                                          "",
                                          "          Will PRINT Instructions and/or Data Sheet.",
                                          "/If both are choosen, will have option to Stop between Pages or Continuous/",
                                          "",
                                          "          (To CANCEL this Print, Type 1 & Press Return)",
                                          "      ------------------------------------------------------",
                                          "      - PRINTER READY? - PRESS RETURN TO PRINT",
                                          kDot,
                                          "  Make sure your printer is ON and paper is ready or Type 1 to Cancel.",
                                          "  The MENU SCREEN Will Return after Printing.",
                                          kDash,
                                      }));
  // optionScreen answered with Return, the very key that the text says starts printing, so a count
  // of 0 shows that the picture does not act.
  EXPECT_EQ(printerOpenings, 0);
}

// These two screens are checked by row count, rules and blank rows, which leaves most of their
// wording free to change.
TEST_F(ModuleHelpTest, NarrativeAndProblemsScreensKeepTheirShape) {
  std::vector<std::string> narrative = optionScreen(*this, "1");
  ASSERT_EQ(narrative.size(), 19u);
  // The rule is 67 dashes under a heading of 66 characters, so its width is not derived from the
  // heading. On the option 5 screen the rule and the heading are both 53.
  EXPECT_EQ(narrative[2], std::string(67, '-'));
  EXPECT_EQ(narrative[3], "");
  EXPECT_EQ(narrative[13], "");
  EXPECT_EQ(narrative[17], "");
  // Rows 4 to 12 and 14 to 16 are the two blocks of text between the blank rows 3, 13 and 17.
  // Checking the first and last row of each block catches a paragraph that has grown or shrunk.
  for (size_t i : {4u, 12u, 14u, 16u}) EXPECT_FALSE(narrative[i].empty()) << i;

  std::vector<std::string> problems = optionScreen(*this, "5");
  EXPECT_EQ(problems[2], std::string(53, '-'));
  EXPECT_EQ(problems[3], "");
  // The last row left is the closing dash rule, so this is the blank row just above it.
  EXPECT_EQ(problems[problems.size() - 2], "");
  // The whole row must match, including its five leading blanks. Its position is left open because
  // the number of rows on this screen is not fixed by the test.
  EXPECT_NE(std::find(problems.begin(), problems.end(), "     Starting the Program from other than TOLVER."),
            problems.end());
}

}  // namespace
}  // namespace morva::modules_test
