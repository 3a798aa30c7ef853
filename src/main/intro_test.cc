// Start-up, the banner, the mode question and the Demonstration screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "main/main_test_fixture.h"
#include "support/doubles.h"

namespace morva::testing {
namespace {

class IntroTest : public MainTest {};

// This is a copy of the row in intro.cc, which sits in an unnamed namespace there and can't be
// reached from here, so the two must change together. It holds 40 asterisks with 39 blanks between
// them, 79 characters in all.
const std::string kAsteriskRow = "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";

// A terminal that notes what OPNS.CTR holds when the banner starts to appear.
class BannerWatch : public ScriptTerminal {
 public:
  using ScriptTerminal::ScriptTerminal;
  // Looks at the bytes before passing them on, so the file is read while the banner is still
  // undrawn. The match needs four spaced asterisks within a single write call; clearing the
  // screen, which comes first, doesn't trigger it.
  void write(std::string_view bytes) override {
    if (!seen && bytes.find("* * * *") != std::string_view::npos) {
      seen = true;
      fileAtBanner = fileBytes(kControlFileName);
    }
    ScriptTerminal::write(bytes);
  }
  // Latches on the first match. The banner's second asterisk row would otherwise replace the
  // snapshot with a later one.
  bool seen = false;
  std::string fileAtBanner;
};

// A session of its own runs over the watching terminal instead of the fixture's. The single empty
// answer goes to the mode question, where Return means Regular.
TEST_F(IntroTest, FirstStartWritesTheFreshRecordBeforeTheBanner) {
  BannerWatch watch({""});
  Console watched(watch);
  MainSession fresh(watched, nullptr, nullptr);
  EXPECT_EQ(showStart(fresh), MainScreen::FreshStart);
  EXPECT_EQ(showFreshStart(fresh), MainScreen::MainMenu);
  // The length is given because the bytes include zeros: built from the literal alone, the string
  // would end after its first byte. The two lines hold 16 and 11 bytes, which makes 27.
  const std::string expected(
      "\x02\x00\x00\x00\x00\x00\x01\x00\x00\x00\x20\x20\x20\x00\x00\x00"
      "\x00\x00\x00\x20\x20\x00\x00\x20\x20\x00\x00",
      27);
  // An unseen banner would leave the snapshot empty, so the test stops here instead of comparing a
  // snapshot that was never taken.
  ASSERT_TRUE(watch.seen);
  EXPECT_EQ(hexBytes(watch.fileAtBanner), hexBytes(expected));
  // Regular was chosen, but the mode reaches the file only with the next write.
  EXPECT_EQ(hexBytes(controlFile()), hexBytes(expected));
  EXPECT_EQ(fresh.control.mode, 4.0f);
}

// The five stored records differ in their resume code alone, and the main menu's code is the one
// that skips the fresh start. A negative code is treated like the other codes: no special case,
// just a fresh start.
TEST_F(IntroTest, StoredResumeCodeChoosesTheStartUp) {
  struct Case {
    ResumeCode resumeCode;
    MainScreen next;
  } cases[] = {{ResumeCode::MainMenu, MainScreen::MainMenu},
               {ResumeCode::Nothing, MainScreen::FreshStart},
               {ResumeCode::OverallAnalysis, MainScreen::FreshStart},
               {ResumeCode::Distribution, MainScreen::FreshStart},
               {ResumeCode{-3}, MainScreen::FreshStart}};
  for (const Case& c : cases) {
    const std::string stored = controlRecordBytes({.writeStamp = 2,
                                                   .presentationFlag = 1,
                                                   .spareCode = 1,
                                                   .presentationStep = code(PresentationStep::ModulesProgram),
                                                   .mode = 4,
                                                   .resumeCode = code(c.resumeCode),
                                                   .printerSetup = 1});
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // showStart reads them. Binary mode keeps them from being translated on platforms that change
    // line ends.
    std::ofstream("OPNS.CTR", std::ios::binary) << stored;
    EXPECT_EQ(showStart(session), c.next) << code(c.resumeCode);
    // A resume writes nothing and keeps what the record says.
    EXPECT_EQ(controlFile(), stored);
    // This holds for the fresh-start rows too: showStart just reads and chooses, and the reset of
    // step and flag is left to showFreshStart.
    EXPECT_EQ(session.control.mode, 4.0f);
    EXPECT_EQ(session.control.presentationStep, code(PresentationStep::ModulesProgram));
  }
}

// Return counts as 0 at the menu, which is out of range and draws the menu again. Three such
// answers therefore neither exit nor hand over, and runFrom reports false.
TEST_F(IntroTest, ResumedStartOpensOnTheMainMenuInTheStoredMode) {
  std::ofstream("OPNS.CTR", std::ios::binary)
      << controlRecordBytes({.writeStamp = 2,
                             .activityCode = code(ActivityCode::EducationModule),
                             .spareCode = 1,
                             .mode = 4,
                             .resumeCode = code(ResumeCode::MainMenu)});
  answerScript({{kMainMenuAsks, ""}, {kMainMenuAsks, ""}, {kMainMenuAsks, ""}});
  EXPECT_FALSE(runFrom(MainScreen::Start));
  auto screens = terminal.screens();
  ASSERT_GE(screens.size(), 2u);
  // The transcript is split at the screen clears, so the first piece is what came before the first
  // clear. It must be empty, as a resumed start goes straight to the menu.
  EXPECT_EQ(screens[0], "");
  EXPECT_NE(screens[1].find(kRegularTitle + "\n"), std::string::npos);
  EXPECT_NE(screens[1].find("MAIN MENU OF OPTIONS:"), std::string::npos);
  EXPECT_FALSE(transcriptHas(kAsteriskRow));
}

// An answer of 2 is a valid number other than 1 and so means Regular. It is echoed after the
// prompt, which is why the last line checked ends in 2.
TEST_F(IntroTest, BannerAndModeQuestion) {
  answer({"2"});
  showFreshStart(session);
  // The screen is cleared again once the question is answered, so the banner is the second piece
  // and not the last one.
  auto screens = terminal.screens();
  ASSERT_GE(screens.size(), 2u);
  std::vector<std::string> banner = splitLines(screens[1]);
  // The 22 lines are an asterisk row, 9 letter rows, 3 framed text rows, an asterisk row, a rule,
  // 4 notice lines, a rule and the 2 lines of the question.
  ASSERT_EQ(banner.size(), 22u);
  EXPECT_EQ(banner[0], kAsteriskRow);
  EXPECT_EQ(banner[0].size(), 79u);
  for (int row = 1; row <= 9; ++row) {
    const std::string& line = banner[row];
    EXPECT_EQ(line.size(), 79u) << row;
    EXPECT_EQ(line.front(), '*');
    EXPECT_EQ(line.back(), '*');
  }
  // The letters themselves fill the middle rows.
  EXPECT_GT(std::count(banner[4].begin(), banner[4].end(), '*'), 20);
  EXPECT_EQ(banner[10], "*                                                                             *");
  EXPECT_EQ(banner[11], "*                          EDUCATION FINANCIAL PLANNER                        *");
  EXPECT_EQ(banner[12], "*                                 Version 3.0                                 *");
  EXPECT_EQ(banner[13], kAsteriskRow);
  EXPECT_EQ(banner[14], kHyphens80);
  for (int row = 15; row <= 18; ++row) {
    EXPECT_EQ(banner[row].front(), ' ') << row;
    EXPECT_LE(banner[row].size(), 80u);
  }
  // The fourth notice line is the one the exit leaves out. It shows here because showFreshStart
  // sets the activity to None before it draws the banner.
  EXPECT_NE(banner[18].find("option 4"), std::string::npos);
  EXPECT_EQ(banner[19], kHyphens80);
  EXPECT_EQ(banner[20], "Type 1 & Press Return for DEMONSTRATION Program or");
  EXPECT_EQ(banner[21], "                                 Just Press Return for REGULAR Program:....  2");
}

// The answer is compared with exactly 1: "1.0" reads as the same number and gives Demonstration,
// while 1.5 is not rounded and gives Regular, like Return, 0 and negative numbers.
TEST_F(IntroTest, ModeQuestionAnswers) {
  struct Case {
    const char* answer;
    MainScreen next;
    float mode;
  } cases[] = {{"1", MainScreen::Instructions, 0}, {"1.0", MainScreen::Instructions, 0},
               {"", MainScreen::MainMenu, 4},      {"0", MainScreen::MainMenu, 4},
               {"2", MainScreen::MainMenu, 4},     {"-1", MainScreen::MainMenu, 4},
               {"1.5", MainScreen::MainMenu, 4}};
  for (const Case& c : cases) {
    // The opposite of the answer's mode, and a page set left behind.
    session.control = ControlRecord{.mode = 4 - c.mode, .resumeCode = code(ResumeCode::Distribution)};
    answer({c.answer});
    EXPECT_EQ(showFreshStart(session), c.next) << c.answer;
    // For the answer "1" the record starts with mode 4 and must end with 0; for the Regular
    // answers it starts with 0 and must end with 4. A mode left untouched would fail in both
    // directions.
    EXPECT_EQ(session.control.mode, c.mode) << c.answer;
    EXPECT_EQ(session.control.presentationFlag, 0.0f);
    EXPECT_EQ(session.control.presentationStep, code(PresentationStep::Beginning));
    // Regular clears the resume code in memory; Demonstration leaves it.
    EXPECT_EQ(session.control.resumeCode, code(c.mode == 4 ? ResumeCode::Nothing : ResumeCode::Distribution))
        << c.answer;
    // The file still holds the mode read at start.
    ControlRecord stored = readControlRecord();
    // The record was written before the question was asked. With the answer "1" the file therefore
    // still has 4 while memory has 0.
    EXPECT_EQ(stored.mode, 4 - c.mode) << c.answer;
  }
}

// One question takes both script entries: the text is refused and the same prompt comes back for
// the second answer.
TEST_F(IntroTest, ModeQuestionRefusesText) {
  answerScript({{kModeAsks, "demo"}, {kModeAsks, "1"}});
  EXPECT_EQ(showFreshStart(session), MainScreen::Instructions);
  EXPECT_TRUE(transcriptHas("Just Press Return for REGULAR Program:....  demo\nRedo from start\n"));
}

TEST_F(IntroTest, SuggestedInstructionsScreen) {
  answer({""});
  EXPECT_EQ(showInstructions(session), MainScreen::Introduction);
  std::vector<std::string> screen = lines();
  // The 19 lines are 3 for the title block, 2 for the heading, 2 of text, a blank, 4 for point
  // one, a blank, 4 for point two, a rule and the prompt.
  ASSERT_EQ(screen.size(), 19u);
  EXPECT_EQ(screen[0], kHyphens80);
  EXPECT_EQ(screen[1], kDemoTitle);
  EXPECT_EQ(screen[2], kHyphens80);
  EXPECT_EQ(screen[3], "SUGGESTED INSTRUCTIONS TO USE THIS PROGRAM");
  EXPECT_EQ(screen[4], "------------------------------------------");
  EXPECT_EQ(screen[7], "");
  EXPECT_EQ(screen[12], "");
  EXPECT_EQ(screen[17], kHyphens80);
  EXPECT_EQ(screen[18], "Press Return to Continue: ");
}

// Here too only an exact 1 accepts the offer; 0.5 and 2 count as a refusal. The step goes back to
// Beginning whichever way the answer falls.
TEST_F(IntroTest, IntroductionScreenAndOffer) {
  struct Case {
    const char* answer;
    float flag;
  } cases[] = {{"1", 1}, {"", 0}, {"0", 0}, {"2", 0}, {"-1", 0}, {"0.5", 0}};
  for (const Case& c : cases) {
    // Starting from the opposite flag makes sure that the answer sets it. For "1" it goes from 0
    // to 1, for the others from 1 to 0.
    session.control.presentationFlag = 1 - c.flag;
    session.control.setStep(PresentationStep{7});  // a step that no row names
    answer({c.answer});
    EXPECT_EQ(showIntroduction(session), MainScreen::MenuExplanation) << c.answer;
    EXPECT_EQ(session.control.presentationFlag, c.flag) << c.answer;
    EXPECT_EQ(session.control.presentationStep, code(PresentationStep::Beginning));
  }
  EXPECT_FALSE(std::ifstream("OPNS.CTR").good());  // the offer writes nothing
  // The lines belong to the last row of the table, so the final prompt checked below carries the
  // echo 0.5. A new row at the end of the table changes that expectation.
  std::vector<std::string> screen = lines();
  ASSERT_EQ(screen.size(), 22u);
  // These are the first 14 of the 22 lines, compared in full. The next four lines of text are
  // checked for their indent alone.
  const char* head[] = {
      "--------------------------------------------------------------------------------",
      "MORVA - EDUCATION FUNDING FINANCIAL PLANNER - DEMO MODE  -  INTRODUCTION SCREEN",
      "--------------------------------------------------------------------------------",
      "",
      "",
      "                                 * * * * * * *",
      "                                 *   MORVA   *",
      "                                 * * * * * * *",
      "",
      "                  EDUCATION FUNDING FINANCIAL PLANNER Version 3.0",
      "",
      "--------------------------------------------------------------------------------",
      "",
      "  For This DEMONSTRATION you have the Option for an AUTOMATIC PRESENTATION or",
  };
  for (size_t i = 0; i < std::size(head); ++i) EXPECT_EQ(screen[i], head[i]) << i;
  for (int i = 14; i <= 17; ++i) EXPECT_EQ(screen[i].substr(0, 2), "  ") << i;
  EXPECT_EQ(screen[18], "");
  EXPECT_EQ(screen[19], kHyphens80);
  EXPECT_EQ(screen[20], "Type 1 and Press Return for AUTOMATIC PRESENTATION or");
  EXPECT_EQ(screen[21], "                             Just Press Return for MAIN MENU OF OPTIONS:..... 0.5");
}

TEST_F(IntroTest, MenuExplanationScreen) {
  presenting(PresentationStep::Beginning);
  answer({""});
  EXPECT_EQ(showMenuExplanation(session), MainScreen::MainMenu);
  std::vector<std::string> screen = lines();
  ASSERT_EQ(screen.size(), 24u);
  EXPECT_EQ(screen[1], kPresentationTitle);
  EXPECT_EQ(screen[3], "(In the Demonstration Mode, Each Menu will be preceded by an explanation screen)");
  EXPECT_EQ(screen[5], "The MAIN MENU OF OPTIONS allows for the selection of any of five options:");
  for (int option = 1; option <= 5; ++option) {
    const std::string& first = screen[7 + 3 * (option - 1)];
    EXPECT_EQ(first.substr(0, 14), "   OPTION " + std::to_string(option) + " = ") << first;
    EXPECT_EQ(screen[9 + 3 * (option - 1)], "");
  }
  EXPECT_EQ(screen[22], kHyphens80);
  EXPECT_EQ(screen[23], ">>>>> Press Return to Continue (or Type z and Press Return to STOP):.....  ");
  EXPECT_EQ(session.control.presentationFlag, 1.0f);
}

// A stop is the single letter z in either case, with blanks around it ignored. Longer words that
// begin with or contain other letters, such as "zz" and "stop", go on like Return.
TEST_F(IntroTest, StopAtTheMenuExplanation) {
  struct Case {
    const char* answer;
    bool stops;
  } cases[] = {{"Z", true},   {"z", true},     {"z ", true}, {"  Z", true},
               {"zz", false}, {"stop", false}, {"", false},  {"1", false}};
  for (const Case& c : cases) {
    // The stopping rows come first and write the file. Without this removal their record would
    // still be there when a row that goes on expects an empty result.
    std::remove("OPNS.CTR");
    presenting(PresentationStep::Beginning);
    session.stoppedMark = 0;
    // The second entry names the prompt the main menu will ask: the plain number question after a
    // stop, or the step prompt for option 1 while the presentation goes on.
    answerScript({{kGoOnOrStopAsks, c.answer}, {c.stops ? kMainMenuAsks : mainOptionStep(1), ""}});
    EXPECT_EQ(showMenuExplanation(session), MainScreen::MainMenu) << c.answer;
    EXPECT_EQ(session.control.presentationFlag, c.stops ? 0.0f : 1.0f) << c.answer;
    // This has to be checked before the main menu is shown, since showMainMenu sets the mark back
    // to 0.
    EXPECT_EQ(session.stoppedMark, c.stops ? 1 : 0) << c.answer;
    if (c.stops) {
      // Written at once, with the presentation off.
      EXPECT_EQ(controlFile(), controlRecordBytes({})) << c.answer;
    } else {
      EXPECT_EQ(controlFile(), "") << c.answer;
    }
    showMainMenu(session);
    EXPECT_EQ(lines()[1], c.stops ? kDemoTitle : kPresentationTitle) << c.answer;
    // Compares the last marker with the last screen clear. After a stop the marker belongs to the
    // explanation's prompt, before the clear, so the menu has none. Otherwise item 1 is marked
    // after the clear.
    EXPECT_EQ(terminal.transcript().rfind(">>>>>") < terminal.transcript().rfind('\f'), c.stops) << c.answer;
  }
}

TEST_F(IntroTest, DemonstrationStartRunsItsThreeScreensInOrder) {
  // Return at the introduction declines the presentation, so the explanation asks the plain page
  // prompt with no offer to stop. The 7 is out of range at the menu and has it drawn a second
  // time.
  answerScript(
      {{kModeAsks, "1"}, {kInstructionsAsks, ""}, {kToTheMainMenuAsks, ""}, {kPageAsks, ""}, {kMainMenuAsks, "7"}});
  EXPECT_FALSE(runFrom(MainScreen::Start));
  auto screens = terminal.screens();
  // banner; the extra clear after the mode question; instructions;
  // introduction; explanation; the main menu twice.
  ASSERT_EQ(screens.size(), 8u);
  EXPECT_NE(screens[1].find("Type 1 & Press Return for DEMONSTRATION Program or"), std::string::npos);
  EXPECT_EQ(screens[2], "");
  EXPECT_NE(screens[3].find("SUGGESTED INSTRUCTIONS TO USE THIS PROGRAM"), std::string::npos);
  EXPECT_NE(screens[4].find("INTRODUCTION SCREEN"), std::string::npos);
  EXPECT_NE(screens[5].find("Each Menu will be preceded by an explanation screen"), std::string::npos);
  EXPECT_NE(screens[6].find("MAIN MENU OF OPTIONS:"), std::string::npos);
  // The hint about restarting shows because the presentation was declined and its flag is 0.
  EXPECT_NE(screens[6].find("(To Use the Automatic"), std::string::npos);
}

}  // namespace
}  // namespace morva::testing
