// The main menu, the step prompts of the automatic presentation, the ways to
// the modules program and the exit.
#include <gtest/gtest.h>

#include <cstdio>

#include "main/main_test_fixture.h"

namespace morva::testing {
namespace {

using S = PresentationStep;

class MainMenuTest : public MainTest {};

// The marker takes the place of the last blanks before the number, so a marked item keeps its
// digit and text in the same columns as the plain form.
const char* const kItem1Marked = "             >>>>> 1 = Program Narrative Presentation.";
const char* const kItem2Marked = "             >>>>> 2 = EDUCATION FINANCIAL PLANNER MODULES MENU";
const char* const kItem3Marked = "             >>>>> 3 = Main Utilities Options Menu.";
const char* const kItem4Marked = "             >>>>> 4 = Customer Service and Order Information/Form.";
const char* const kNumberPrompt = "Type Number of Option Desired, Then Press Return:  ";
const char* const kLoading = "------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------";

// The whole screen is compared, so a change to any menu text in main_menu.cc has to be made here
// as well. The 0 is out of range, which makes the menu return to itself.
TEST_F(MainMenuTest, RegularMenuScreen) {
  regular();
  answer({"0"});
  EXPECT_EQ(showMainMenu(session), MainScreen::MainMenu);
  const std::vector<std::string> expected = {
      kHyphens80,
      kRegularTitle,
      kHyphens80,
      "MAIN MENU OF OPTIONS:",
      "---------------------",
      "",
      "                   1 = Program Narrative Presentation.",
      "",
      "                   2 = EDUCATION FINANCIAL PLANNER MODULES MENU",
      "",
      "                   3 = Main Utilities Options Menu.",
      "",
      "                   4 = Customer Service and Order Information/Form.",
      "",
      "                   5 = Exit MORVA Program.",
      "",
      kHyphens80,
      std::string(kNumberPrompt) + "0",
  };
  EXPECT_EQ(lines(), expected);
  // The menu clears the screen before it writes anything; the line comparison above doesn't show
  // that.
  EXPECT_EQ(terminal.transcript().front(), '\f');
}

// One record per row sets the mode, flag and step, and the row lists what the menu must make of
// them. In the last row item 1 is marked although the number question is asked: the marking
// follows flag and step, while the step prompts are left to Demonstration mode.
TEST_F(MainMenuTest, MarksItem5AndPromptFollowTheModeAndThePresentation) {
  struct Case {
    const char* name;
    ControlRecord record;
    const char* marked;  // the one marked line, or nullptr
    std::vector<std::string> item5;
    const char* prompt;
  } cases[] = {
      {"demonstration",
       {},
       nullptr,
       {"                   5 = Exit MORVA Demonstration Program. (To Use the Automatic",
        "                            Presentation, you must exit and Restart the Program)"},
       kNumberPrompt},
      {"step 0",
       {.presentationFlag = 1, .presentationStep = code(S::Beginning)},
       kItem1Marked,
       {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for MAIN OPTION #1 (or Type z and Press Return to STOP):..... "},
      {"step 1",
       {.presentationFlag = 1, .presentationStep = code(S::NarrativeShown)},
       kItem2Marked,
       {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): "},
      // Back from the modules program with the flag off: item 3 turns it on.
      {"step 10 resumed",
       {.presentationStep = code(S::ModulesProgram)},
       kItem3Marked,
       {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for MAIN OPTION #3 (or Type z and Press Return to STOP):..... "},
      {"step 11",
       {.presentationFlag = 1, .presentationStep = code(S::AnalysisModule)},
       nullptr,
       {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): "},
      {"step 20",
       {.presentationFlag = 1, .presentationStep = code(S::CustomerService)},
       kItem4Marked,
       {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for MAIN OPTION #4 (or Type z and Press Return to STOP):..... "},
      {"step 21",
       {.presentationFlag = 1, .presentationStep = code(S::End)},
       nullptr,
       {"                   5 = Exit MORVA Demonstration Program."},
       "                you may proceed at your choice - Press Return for Main Menu:.. "},
      {"regular at step 0 with the flag",
       {.presentationFlag = 1, .mode = 4},
       kItem1Marked,
       {"                   5 = Exit MORVA Program."},
       kNumberPrompt},
  };
  for (const Case& c : cases) {
    session.control = c.record;
    // A "z" is accepted by all the step prompts, either as a stop or, at step 21, as an answer
    // like any other, so one answer serves the whole table.
    answer({"z"});
    // This compares pointers, not text. It works because the rows name the constant itself; a row
    // with the same words typed out again might not match and would be left without its second
    // answer.
    if (c.prompt == kNumberPrompt) terminal.addAnswer("0");  // "z" is refused there
    showMainMenu(session);
    std::vector<std::string> screen = lines();
    // Eighteen lines is the shortest menu: 14 down to the blank after item 4, then item 5, a
    // blank, the rule and a one-line prompt.
    ASSERT_GE(screen.size(), 18u) << c.name;
    int markedLines = 0;
    // Some prompts start with the same marker as a marked item. They are left out of the count by
    // their words "Press Return", and the closing line of step 21 by "ENDS".
    for (const std::string& line : screen)
      if (line.find(">>>>> ") != std::string::npos && line.find("Press Return") == std::string::npos &&
          line.find("ENDS") == std::string::npos)
        ++markedLines;
    EXPECT_EQ(markedLines, c.marked ? 1 : 0) << c.name;
    if (c.marked) {
      EXPECT_TRUE(shows(c.marked)) << c.name;
    }
    EXPECT_EQ(screen[14], c.item5[0]) << c.name;
    if (c.item5.size() == 2) {
      EXPECT_EQ(screen[15], c.item5[1]) << c.name;
    }
    // The whole transcript is searched because the prompt isn't the last line where "z" was
    // refused and the question was asked again.
    EXPECT_NE(terminal.transcript().find(std::string(c.prompt) + "z\n"), std::string::npos) << c.name;
  }
}

// The limits are tested before the single numbers, so 0.5 and 5.5 draw the menu again. Fractions
// between 1 and 5 match no whole option and fall through to the utilities, the same place as 3.
TEST_F(MainMenuTest, ChoicesLeadToTheirScreens) {
  struct Case {
    const char* answer;
    MainScreen next;
  } cases[] = {
      {"", MainScreen::MainMenu},          {"0", MainScreen::MainMenu},
      {"6", MainScreen::MainMenu},         {"-1", MainScreen::MainMenu},
      {"0.5", MainScreen::MainMenu},       {"5.5", MainScreen::MainMenu},
      {"1", MainScreen::Narrative},        {"1.0", MainScreen::Narrative},
      {"2", MainScreen::ModulesHandOver},  {"3", MainScreen::UtilitiesEntry},
      {"3.5", MainScreen::UtilitiesEntry}, {"1.5", MainScreen::UtilitiesEntry},
      {"2.5", MainScreen::UtilitiesEntry}, {"4.5", MainScreen::UtilitiesEntry},
      {"4", MainScreen::CustomerService},  {"5", MainScreen::Exit},
  };
  // Both modes must lead to the same screens; the mode changes the texts of the menu but not its
  // choices.
  for (float mode : {0.0f, 4.0f}) {
    for (const Case& c : cases) {
      session.control.mode = mode;
      answer({c.answer});
      EXPECT_EQ(showMainMenu(session), c.next) << c.answer << " mode " << mode;
    }
  }
}

// All three values are set to something other than their reset state first. The resume code is
// cleared in the session alone, so a run cut short at the menu leaves the file as it was.
TEST_F(MainMenuTest, ShowingTheMenuResetsTheVisitMarks) {
  session.utilitiesExplained = 1;
  session.stoppedMark = 1;
  session.control.setResume(ResumeCode::MainMenu);
  answer({"0"});
  showMainMenu(session);
  EXPECT_EQ(session.utilitiesExplained, 0);
  EXPECT_EQ(session.stoppedMark, 0);
  EXPECT_EQ(session.control.resumeCode, code(ResumeCode::Nothing));
  EXPECT_EQ(controlFile(), "");  // in memory only
}

TEST_F(MainMenuTest, OptionTwoWritesResumeCodeThreeAndHandsOver) {
  for (float mode : {0.0f, 4.0f}) {
    // Write stamp and spare code are not set here, yet the stored record has 2 and 1: they come
    // from stampAndWrite. Mode and printer set-up must pass through unchanged.
    session.control = ControlRecord{.mode = mode, .printerSetup = 1};
    answer({"2"});
    EXPECT_EQ(runFrom(MainScreen::MainMenu), true);
    EXPECT_EQ(controlFile(), controlRecordBytes({.writeStamp = 2,
                                                 .spareCode = 1,
                                                 .mode = mode,
                                                 .resumeCode = code(ResumeCode::MainMenu),
                                                 .printerSetup = 1}))
        << mode;
    // The loading line stands after three blank lines with nothing of the menu above it.
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "", "", kLoading}));
  }
  // The list gathers the hand-overs of both rounds, so two names mean exactly one hand-over for
  // each mode.
  EXPECT_EQ(handedOver, (std::vector<std::string>{"TOLVERM", "TOLVERM"}));
}

// Every step prompt, with Return, with answers that go on like Return, and
// with a stop.
TEST_F(MainMenuTest, StepPrompts) {
  // Where nextStep equals step, the prompt leaves the step alone: on the way to the modules
  // program it is showPresentationToModules that moves it to ModulesProgram. In the other rows the
  // answer itself advances the step.
  struct Case {
    PresentationStep step;
    MainScreen asks;  // the menu that asks it
    const char* prompt;
    PresentationStep nextStep;
    MainScreen next;
  } cases[] = {
      {S::ModulesProgram, MainScreen::MainMenu,
       "Press Return for MAIN OPTION #3 (or Type z and Press Return to STOP):..... ", S::UtilitiesItem2,
       MainScreen::UtilitiesEntry},
      {S::UtilitiesItem2, MainScreen::UtilitiesMenu,
       "Press Return for UTILITIES OPTION #2 (or Type z and Press Return to STOP):... ", S::UtilitiesItem3,
       MainScreen::UtilitiesDetails},
      {S::UtilitiesItem3, MainScreen::UtilitiesMenu,
       "Press Return for UTILITIES OPTION #3 (or Type z and Press Return to STOP):... ", S::UtilitiesItem4,
       MainScreen::PrinterSetUp},
      {S::UtilitiesItem4, MainScreen::UtilitiesMenu,
       "Press Return for UTILITIES OPTION #4 (or Type z and Press Return to STOP):... ", S::UtilitiesItem5,
       MainScreen::HelpOverview},
      {S::UtilitiesItem5, MainScreen::UtilitiesMenu,
       "Press Return for UTILITIES OPTION #5 (or Type z and Press Return to STOP):... ", S::UtilitiesShown,
       MainScreen::LicenseAgreement},
      {S::UtilitiesShown, MainScreen::UtilitiesMenu,
       ">>>>> Press Return for the MAIN MENU (or Type z and Press Return to STOP):.. ", S::CustomerService,
       MainScreen::MainMenu},
      {S::CustomerService, MainScreen::MainMenu,
       "Press Return for MAIN OPTION #4 (or Type z and Press Return to STOP):..... ", S::End,
       MainScreen::CustomerService},
      {S::NarrativeShown, MainScreen::MainMenu,
       "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): ", S::NarrativeShown,
       MainScreen::PresentationToModules},
      {S::AnalysisModule, MainScreen::MainMenu,
       "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): ", S::AnalysisModule,
       MainScreen::PresentationToModules},
  };
  for (const Case& c : cases) {
    // None of these is the single letter z. "zz" and "Z Z" show that the letter must stand alone,
    // and "1" that a number isn't taken as a menu choice here.
    for (const char* goesOn : {"", "zz", "Z Z", "1", "x"}) {
      // Set up anew for each answer, because the answer before it has already moved the step on.
      presenting(c.step);
      answer({goesOn});
      EXPECT_EQ(show(session, c.asks), c.next) << code(c.step) << " [" << goesOn << "]";
      EXPECT_TRUE(transcriptHas(std::string(c.prompt) + goesOn + "\n")) << code(c.step);
      EXPECT_EQ(session.control.presentationStep, code(c.nextStep)) << code(c.step);
      EXPECT_EQ(session.control.presentationFlag, 1.0f);
    }
    EXPECT_EQ(controlFile(), "") << code(c.step);  // nothing written on the way
    for (const char* stop : {"z", "Z"}) {
      presenting(c.step);
      answer({stop});
      // A stop leads to the main menu from the utilities menu as well, not back to the menu that
      // asked.
      EXPECT_EQ(show(session, c.asks), MainScreen::MainMenu) << code(c.step) << stop;
      EXPECT_EQ(session.stoppedMark, 1);
      // Read from the file, not from the session: a stop is written at once, with the flag at 0
      // and the step back at Beginning, so the place reached is not kept.
      ControlRecord stored = readControlRecord();
      EXPECT_EQ(stored.presentationFlag, 0.0f) << code(c.step);
      EXPECT_EQ(stored.presentationStep, code(S::Beginning)) << code(c.step);
      // The next row checks that going on writes nothing, which a record left by this stop would
      // spoil.
      std::remove("OPNS.CTR");
    }
  }
  // Two of the rows end at PresentationToModules, but that is just the screen named as next; it
  // isn't shown in this test, so nothing may have been handed over.
  EXPECT_TRUE(handedOver.empty());
}

// The stop is made in the utilities menu at option 3, and the main menu drawn after it must have
// no marker, the plain title and the number question again.
TEST_F(MainMenuTest, StopAtStepThirteenShowsThePlainMenu) {
  presenting(S::UtilitiesItem3);
  answerScript({{utilitiesOptionStep(3), "Z"}, {kMainMenuAsks, "0"}});
  EXPECT_EQ(showUtilitiesMenu(session), MainScreen::MainMenu);
  EXPECT_EQ(showMainMenu(session), MainScreen::MainMenu);
  EXPECT_EQ(lines()[1], kDemoTitle);
  EXPECT_EQ(lines()[14], "                   5 = Exit MORVA Demonstration Program. (To Use the Automatic");
  EXPECT_FALSE(transcriptHas(std::string(kItem4Marked)));
  EXPECT_EQ(lines().back(), std::string(kNumberPrompt) + "0");
}

TEST_F(MainMenuTest, StepTwentyOneEndsThePresentationWhateverTheAnswer) {
  for (const char* answerText : {"", "z", "1", "go on"}) {
    presenting(S::End);
    // The menu clears this code in memory before the prompt is asked, so the record written at the
    // end must not contain it.
    session.control.setResume(ResumeCode::MainMenu);
    answer({answerText});
    EXPECT_EQ(showMainMenu(session), MainScreen::MainMenu) << answerText;
    // The closing prompt takes two lines, so the announcement is the last line but one and the
    // answer is echoed on the last.
    std::vector<std::string> screen = lines();
    EXPECT_EQ(screen[screen.size() - 2], ">>>>> This ENDS the AUTOMATIC PRESENTATION - When MAIN MENU reappears,");
    EXPECT_EQ(
        screen.back(),
        std::string("                you may proceed at your choice - Press Return for Main Menu:.. ") + answerText);
    EXPECT_EQ(session.stoppedMark, 1);
    EXPECT_EQ(controlFile(), controlRecordBytes({})) << answerText;
  }
  // The step is not set up again here: the session is used as the last round left it, which shows
  // that the end turned the presentation off.
  answer({"0"});
  showMainMenu(session);
  EXPECT_EQ(lines()[1], kDemoTitle);
  EXPECT_EQ(lines().back(), std::string(kNumberPrompt) + "0");
}

TEST_F(MainMenuTest, PresentationGoesToTheModulesProgram) {
  presenting(S::NarrativeShown);
  // With the stamp at 0 beforehand, a stamped write would show up as a 2 in the file.
  session.control.writeStamp = 0;
  answer({""});
  // Return at the step prompt leads on to the hand-over within the same run, so runFrom reports
  // true.
  EXPECT_TRUE(runFrom(MainScreen::MainMenu));
  // Written plainly (no stamp): step 10, flag 1, resume code 3.
  EXPECT_EQ(controlFile(), controlRecordBytes({.presentationFlag = 1,
                                               .presentationStep = code(S::ModulesProgram),
                                               .resumeCode = code(ResumeCode::MainMenu)}));
  EXPECT_EQ(lines(), (std::vector<std::string>{"", "", "", kLoading}));
  EXPECT_EQ(handedOver, std::vector<std::string>{"TOLVERM"});
}

// The stop comes at the very prompt that would load the modules program. The 0 after it just draws
// the menu again, so the run ends without a hand-over and reports false.
TEST_F(MainMenuTest, StopAtStepOneDoesNotStartTheModulesProgram) {
  presenting(S::NarrativeShown);
  answerScript({{kModulesStepAsks, "z"}, {kMainMenuAsks, "0"}});
  EXPECT_FALSE(runFrom(MainScreen::MainMenu));
  EXPECT_TRUE(handedOver.empty());
  EXPECT_FALSE(transcriptHas(kLoading));
  EXPECT_EQ(readControlRecord().presentationFlag, 0.0f);
  EXPECT_TRUE(transcriptHas(std::string(kNumberPrompt) + "0\n"));
}

TEST_F(MainMenuTest, ExitShowsTheFarewellAndWritesTheFinalRecord) {
  // Activity, spare code and resume code start with values that the exit has to replace, while
  // mode and printer set-up have to survive it.
  session.control = ControlRecord{.activityCode = code(ActivityCode::AnalysisModule),
                                  .spareCode = 7,
                                  .mode = 4,
                                  .resumeCode = code(ResumeCode::MainMenu),
                                  .printerSetup = 1};
  answer({"5"});
  EXPECT_TRUE(runFrom(MainScreen::MainMenu));
  EXPECT_EQ(controlFile(), controlRecordBytes({.writeStamp = 2, .spareCode = 1, .mode = 4, .printerSetup = 1}));
  std::vector<std::string> screen = lines();
  // The 20 lines are 14 for the framed banner, a rule, 3 notice lines, a rule and the farewell.
  // The start-up banner has one more notice line, so its second rule comes at 19 instead of 18.
  ASSERT_EQ(screen.size(), 20u);
  EXPECT_EQ(screen[0].size(), 79u);
  EXPECT_EQ(screen[14], kHyphens80);
  for (int i = 15; i <= 17; ++i) EXPECT_EQ(screen[i].front(), ' ');
  EXPECT_EQ(screen[18], kHyphens80);
  EXPECT_EQ(screen[19], " You may turn off your system. Thank You.");
  EXPECT_FALSE(transcriptHas("Type 1 & Press Return for DEMONSTRATION Program or"));
  // The 5 was the single answer supplied, and the exit asks for nothing more.
  EXPECT_EQ(terminal.answersLeft(), 0u);
}

}  // namespace
}  // namespace morva::testing
