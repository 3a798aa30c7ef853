// The main menu, the step prompts of the automatic presentation, the ways to
// the modules program and the exit.
#include <gtest/gtest.h>

#include <cstdio>

#include "main/main_test_fixture.h"

namespace morva::testing {
namespace {

class MainMenuTest : public MainTest {};

const char* const kItem1Marked = "             >>>>> 1 = Program Narrative Presentation.";
const char* const kItem2Marked = "             >>>>> 2 = EDUCATION FINANCIAL PLANNER MODULES MENU";
const char* const kItem3Marked = "             >>>>> 3 = Main Utilities Options Menu.";
const char* const kItem4Marked = "             >>>>> 4 = Customer Service and Order Information/Form.";
const char* const kNumberPrompt = "Type Number of Option Desired, Then Press Return:  ";
const char* const kLoading = "------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------";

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
  EXPECT_EQ(terminal.transcript().front(), '\f');
}

TEST_F(MainMenuTest, MarksItem5AndPromptFollowTheModeAndThePresentation) {
  struct Case {
    const char* name;
    float mode, flag, step;
    const char* marked;  // the one marked line, or nullptr
    std::vector<std::string> item5;
    const char* prompt;
  } cases[] = {
      {"demonstration", 0, 0, 0, nullptr,
       {"                   5 = Exit MORVA Demonstration Program. (To Use the Automatic",
        "                            Presentation, you must exit and Restart the Program)"},
       kNumberPrompt},
      {"step 0", 0, 1, 0, kItem1Marked, {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for MAIN OPTION #1 (or Type z and Press Return to STOP):..... "},
      {"step 1", 0, 1, 1, kItem2Marked, {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): "},
      // Back from the modules program with the flag off: item 3 turns it on.
      {"step 10 resumed", 0, 0, 10, kItem3Marked, {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for MAIN OPTION #3 (or Type z and Press Return to STOP):..... "},
      {"step 11", 0, 1, 11, nullptr, {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): "},
      {"step 20", 0, 1, 20, kItem4Marked, {"                   5 = Exit MORVA Demonstration Program."},
       "Press Return for MAIN OPTION #4 (or Type z and Press Return to STOP):..... "},
      {"step 21", 0, 1, 21, nullptr, {"                   5 = Exit MORVA Demonstration Program."},
       "                you may proceed at your choice - Press Return for Main Menu:.. "},
      {"regular at step 0 with the flag", 4, 1, 0, kItem1Marked, {"                   5 = Exit MORVA Program."},
       kNumberPrompt},
  };
  for (const Case& c : cases) {
    session.control = ControlRecord{};
    session.control.mode = c.mode;
    session.control.presentationFlag = c.flag;
    session.control.presentationStep = c.step;
    answer({"z"});
    if (c.prompt == kNumberPrompt) terminal.addAnswer("0");  // "z" is refused there
    showMainMenu(session);
    std::vector<std::string> screen = lines();
    ASSERT_GE(screen.size(), 18u) << c.name;
    int markedLines = 0;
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
    EXPECT_NE(terminal.transcript().find(std::string(c.prompt) + "z\n"), std::string::npos) << c.name;
  }
}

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
  for (float mode : {0.0f, 4.0f}) {
    for (const Case& c : cases) {
      session.control.mode = mode;
      answer({c.answer});
      EXPECT_EQ(showMainMenu(session), c.next) << c.answer << " mode " << mode;
    }
  }
}

TEST_F(MainMenuTest, ShowingTheMenuResetsTheVisitMarks) {
  session.utilitiesExplained = 1;
  session.stoppedMark = 1;
  session.control.resumeCode = 3;
  answer({"0"});
  showMainMenu(session);
  EXPECT_EQ(session.utilitiesExplained, 0);
  EXPECT_EQ(session.stoppedMark, 0);
  EXPECT_EQ(session.control.resumeCode, 0.0f);
  EXPECT_EQ(controlFile(), "");  // in memory only
}

TEST_F(MainMenuTest, OptionTwoWritesResumeCodeThreeAndHandsOver) {
  for (float mode : {0.0f, 4.0f}) {
    session.control = ControlRecord{};
    session.control.mode = mode;
    session.control.printerSetup = 1;
    answer({"2"});
    EXPECT_EQ(runFrom(MainScreen::MainMenu), true);
    EXPECT_EQ(controlFile(), recordBytes({2, 0, 0, 1, 0, 0, static_cast<int>(mode), 3, 0, 1})) << mode;
    EXPECT_EQ(lines(), (std::vector<std::string>{"", "", "", kLoading}));
  }
  EXPECT_EQ(handedOver, (std::vector<std::string>{"TOLVERM", "TOLVERM"}));
}

// Every step prompt, with Return, with answers that go on like Return, and
// with a stop.
TEST_F(MainMenuTest, StepPrompts) {
  struct Case {
    float step;
    MainScreen asks;  // the menu that asks it
    const char* prompt;
    float nextStep;
    MainScreen next;
  } cases[] = {
      {10, MainScreen::MainMenu, "Press Return for MAIN OPTION #3 (or Type z and Press Return to STOP):..... ", 12,
       MainScreen::UtilitiesEntry},
      {12, MainScreen::UtilitiesMenu,
       "Press Return for UTILITIES OPTION #2 (or Type z and Press Return to STOP):... ", 13,
       MainScreen::UtilitiesDetails},
      {13, MainScreen::UtilitiesMenu,
       "Press Return for UTILITIES OPTION #3 (or Type z and Press Return to STOP):... ", 14,
       MainScreen::PrinterSetUp},
      {14, MainScreen::UtilitiesMenu,
       "Press Return for UTILITIES OPTION #4 (or Type z and Press Return to STOP):... ", 15,
       MainScreen::HelpOverview},
      {15, MainScreen::UtilitiesMenu,
       "Press Return for UTILITIES OPTION #5 (or Type z and Press Return to STOP):... ", 16,
       MainScreen::LicenseAgreement},
      {16, MainScreen::UtilitiesMenu,
       ">>>>> Press Return for the MAIN MENU (or Type z and Press Return to STOP):.. ", 20, MainScreen::MainMenu},
      {20, MainScreen::MainMenu, "Press Return for MAIN OPTION #4 (or Type z and Press Return to STOP):..... ", 21,
       MainScreen::CustomerService},
      {1, MainScreen::MainMenu, "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): ", 1,
       MainScreen::PresentationToModules},
      {11, MainScreen::MainMenu, "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): ", 11,
       MainScreen::PresentationToModules},
  };
  for (const Case& c : cases) {
    for (const char* goesOn : {"", "zz", "Z Z", "1", "x"}) {
      presenting(c.step);
      answer({goesOn});
      EXPECT_EQ(show(session, c.asks), c.next) << c.step << " [" << goesOn << "]";
      EXPECT_TRUE(transcriptHas(std::string(c.prompt) + goesOn + "\n")) << c.step;
      EXPECT_EQ(session.control.presentationStep, c.nextStep) << c.step;
      EXPECT_EQ(session.control.presentationFlag, 1.0f);
    }
    EXPECT_EQ(controlFile(), "") << c.step;  // nothing written on the way
    for (const char* stop : {"z", "Z"}) {
      presenting(c.step);
      answer({stop});
      EXPECT_EQ(show(session, c.asks), MainScreen::MainMenu) << c.step << stop;
      EXPECT_EQ(session.stoppedMark, 1);
      ControlRecord stored = readControlRecord();
      EXPECT_EQ(stored.presentationFlag, 0.0f) << c.step;
      EXPECT_EQ(stored.presentationStep, 0.0f) << c.step;
      std::remove("OPNS.CTR");
    }
  }
  EXPECT_TRUE(handedOver.empty());
}

TEST_F(MainMenuTest, StopAtStepThirteenShowsThePlainMenu) {
  presenting(13);
  answer({"Z", "0"});
  EXPECT_EQ(showUtilitiesMenu(session), MainScreen::MainMenu);
  EXPECT_EQ(showMainMenu(session), MainScreen::MainMenu);
  EXPECT_EQ(lines()[1], kDemoTitle);
  EXPECT_EQ(lines()[14], "                   5 = Exit MORVA Demonstration Program. (To Use the Automatic");
  EXPECT_FALSE(transcriptHas(std::string(kItem4Marked)));
  EXPECT_EQ(lines().back(), std::string(kNumberPrompt) + "0");
}

TEST_F(MainMenuTest, StepTwentyOneEndsThePresentationWhateverTheAnswer) {
  for (const char* answerText : {"", "z", "1", "go on"}) {
    presenting(21);
    session.control.resumeCode = 3;
    answer({answerText});
    EXPECT_EQ(showMainMenu(session), MainScreen::MainMenu) << answerText;
    std::vector<std::string> screen = lines();
    EXPECT_EQ(screen[screen.size() - 2], ">>>>> This ENDS the AUTOMATIC PRESENTATION - When MAIN MENU reappears,");
    EXPECT_EQ(screen.back(),
              std::string("                you may proceed at your choice - Press Return for Main Menu:.. ") +
                  answerText);
    EXPECT_EQ(session.stoppedMark, 1);
    EXPECT_EQ(controlFile(), recordBytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << answerText;
  }
  answer({"0"});
  showMainMenu(session);
  EXPECT_EQ(lines()[1], kDemoTitle);
  EXPECT_EQ(lines().back(), std::string(kNumberPrompt) + "0");
}

TEST_F(MainMenuTest, PresentationGoesToTheModulesProgram) {
  presenting(1);
  session.control.writeStamp = 0;
  answer({""});
  EXPECT_TRUE(runFrom(MainScreen::MainMenu));
  // Written plainly (no stamp): step 10, flag 1, resume code 3.
  EXPECT_EQ(controlFile(), recordBytes({0, 1, 0, 0, 10, 0, 0, 3, 0, 0}));
  EXPECT_EQ(lines(), (std::vector<std::string>{"", "", "", kLoading}));
  EXPECT_EQ(handedOver, std::vector<std::string>{"TOLVERM"});
}

TEST_F(MainMenuTest, StopAtStepOneDoesNotStartTheModulesProgram) {
  presenting(1);
  answer({"z", "0"});
  EXPECT_FALSE(runFrom(MainScreen::MainMenu));
  EXPECT_TRUE(handedOver.empty());
  EXPECT_FALSE(transcriptHas(kLoading));
  EXPECT_EQ(readControlRecord().presentationFlag, 0.0f);
  EXPECT_TRUE(transcriptHas(std::string(kNumberPrompt) + "0\n"));
}

TEST_F(MainMenuTest, ExitShowsTheFarewellAndWritesTheFinalRecord) {
  session.control = ControlRecord{};
  session.control.mode = 4;
  session.control.resumeCode = 3;
  session.control.activityCode = 5;
  session.control.spareCode = 7;
  session.control.printerSetup = 1;
  answer({"5"});
  EXPECT_TRUE(runFrom(MainScreen::MainMenu));
  EXPECT_EQ(controlFile(), recordBytes({2, 0, 0, 1, 0, 0, 4, 0, 0, 1}));
  std::vector<std::string> screen = lines();
  ASSERT_EQ(screen.size(), 20u);
  EXPECT_EQ(screen[0].size(), 79u);
  EXPECT_EQ(screen[14], kHyphens80);
  for (int i = 15; i <= 17; ++i) EXPECT_EQ(screen[i].front(), ' ');
  EXPECT_EQ(screen[18], kHyphens80);
  EXPECT_EQ(screen[19], " You may turn off your system. Thank You.");
  EXPECT_FALSE(transcriptHas("Type 1 & Press Return for DEMONSTRATION Program or"));
  EXPECT_EQ(terminal.answersLeft(), 0u);
}

}  // namespace
}  // namespace morva::testing
