/*
 * Runs the narrative and help screens against a scripted terminal and checks three things: the
 * lines drawn, the screen named as next, and the state left in the session and in the stored
 * control record. Each test sets the mode and queues its answers before the call, because a screen
 * function reads its answers while it runs. Afterwards the output is cut into screens at each
 * clear and compared by line index. Those indices count title, text and rules together, so adding
 * or removing a text line in a screen moves the numbers expected here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/control_record.h"
#include "main/main_session.h"
#include "support/doubles.h"
#include "support/files.h"
#include "support/script.h"

namespace morva {
namespace {

using S = PresentationStep;

// The parentheses matter: with braces the string would hold the two characters of the list instead
// of 80 hyphens.
const std::string kHyphens80(80, '-');
const std::string kHyphens79(79, '-');
const std::string kDots80(80, '.');
// Drawn when control.mode is 4; the tests that set mode 0 expect one of the demonstration titles.
const char* const kRegularTitle = "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE";
const char* const kDemoTitle = "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE";
// The narrative and overview screens carry this title during the presentation, the information
// pages the next one. They are separate strings and are compared exactly.
const char* const kPresentationTitle =
    "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE - AUTOMATIC PRSENTATION";
const char* const kPagesPresentationTitle =
    "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE-AUTOMATIC PRESENTATION";
// The trailing spaces are part of the expected text, since the last line of a screen is compared
// whole.
const char* const kPlainContinue = "Press Return to Continue:.....  ";
const char* const kAutoContinue = ">>>>> Press Return to Continue (or Type z and Press Return to STOP):.....  ";
// Unlike the narrative's own prompt, the one on the information pages offers no z.
const char* const kPagesAutoPrompt = ">>>>> Press Return to Continue:.....  ";
// This and the next two leave out the dots that end the real prompts, so they serve as script
// entries and not for comparing whole lines.
const char* const kHelpMenuAsks = "Choose Option Desired or Press Return for MAIN UTILITIES MENU:";
const char* const kOverviewGoOnAsks = ">>>>> Press Return to Continue (or Type z and Press Return to STOP):";
const char* const kOverviewBackAsks = ">>>>> Press Return for UTILITIES MENU (or Type z and Press Return to STOP):";

class NarrativeTest : public ::testing::Test {
 protected:
  // The two functions passed in do nothing: the first returns a null print sink and the second
  // ignores its arguments.
  NarrativeTest()
      : console(terminal),
        session(
            console, [] { return std::unique_ptr<PrintSink>(); }, [](Console&, const std::string&) {}) {}

  // Queues answers without naming their prompts, for tests where a single question is asked per
  // call.
  void answers(const std::vector<std::string>& list) {
    for (const std::string& a : list) terminal.addAnswer(a);
  }
  // The answers as prompt/answer pairs: a prompt other than the script's
  // next fails the test, naming both.
  void answerScript(const Script& script) { addScript(terminal, script); }
  // The screens written so far (the text before the first clear dropped).
  std::vector<std::vector<std::string>> screens() const {
    std::vector<std::vector<std::string>> result;
    std::vector<std::string> texts = terminal.screens();
    // Starts at 1 because element 0 is what was written before the first clear. A screen that was
    // cleared and left blank still counts and gives an empty list.
    for (size_t i = 1; i < texts.size(); ++i) result.push_back(splitLines(texts[i]));
    return result;
  }
  // Sets up the session in memory only; the stored record and the step are left as they are. With
  // false it gives the demonstration mode without the presentation.
  void setDemonstration(bool presentation) {
    session.control.mode = 0;
    session.control.presentationFlag = presentation ? 1 : 0;
  }

  // Members are built in the order declared here, and the constructor relies on it: the console
  // needs the terminal, and the session needs the console.
  ScratchDirectory dir;
  ScriptTerminal terminal;
  Console console;
  MainSession session;
};

// The limits are inclusive, so a full rule of 80 characters passes. A line that is too long is
// printed with the failure.
void expectScreenFits(const std::vector<std::string>& lines) {
  EXPECT_LE(lines.size(), 25u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(NarrativeTest, RegularModeShowsTwoScreensThenThePagesOfTheDistributionSystem) {
  // A stored page set of 1 shows that the narrative writes its own before the pages.
  writeControlRecord({.mode = 4, .resumeCode = code(ResumeCode::OverallAnalysis)});
  session.control.mode = 4;
  // Set in memory and not in the record written above, so finding it in the stored record later
  // proves that the record was written from the session.
  session.control.printerSetup = 1;
  // Two answers for the narrative's own screens and three for the information pages.
  answerScript(
      {{kPlainContinue, ""}, {kPlainContinue, ""}, {kPlainContinue, ""}, {kPlainContinue, ""}, {kPlainContinue, ""}});

  EXPECT_EQ(showNarrative(session), MainScreen::MainMenu);
  EXPECT_EQ(terminal.answersLeft(), 0u);

  auto s = screens();
  // An ASSERT, because the lines below index into the list and must not run if a screen is
  // missing.
  ASSERT_EQ(s.size(), 5u);
  // First screen: title block, 18 lines, a rule, the prompt.
  ASSERT_EQ(s[0].size(), 23u);
  EXPECT_EQ(s[0][0], kHyphens80);
  EXPECT_EQ(s[0][1], kRegularTitle);
  EXPECT_EQ(s[0][2], kHyphens80);
  EXPECT_EQ(s[0][3].substr(0, 6), "     M");
  EXPECT_EQ(s[0][21], kHyphens80);
  EXPECT_EQ(s[0][22], kPlainContinue);
  // Second screen: title block, 19 lines, a rule, the prompt.
  ASSERT_EQ(s[1].size(), 24u);
  EXPECT_EQ(s[1][1], kRegularTitle);
  EXPECT_EQ(s[1][22], kHyphens80);
  EXPECT_EQ(s[1][23], kPlainContinue);
  // The pages of set 2 with the plain prompt.
  for (int i = 2; i < 5; ++i) {
    // The pages open with a rule of 79, one short of the narrative's title block.
    EXPECT_EQ(s[i][0], kHyphens79);
    EXPECT_EQ(s[i][1], kRegularTitle);
    EXPECT_EQ(s[i].back(), kPlainContinue);
  }
  EXPECT_NE(terminal.transcript().find("SHAREWARE"), std::string::npos);
  for (const auto& screen : s) expectScreenFits(screen);

  // Stored with page set 2; in memory the code is back to 0, the rest as read.
  ControlRecord after = readControlRecord();
  EXPECT_EQ(after.resumeCode, code(ResumeCode::Distribution));
  EXPECT_EQ(after.mode, 4);
  EXPECT_EQ(after.printerSetup, 1);
  EXPECT_EQ(session.control.resumeCode, code(ResumeCode::Nothing));
  EXPECT_EQ(session.control.printerSetup, 1);
  // Outside the presentation the narrative must not move the step.
  EXPECT_EQ(session.control.presentationStep, code(S::Beginning));
}

TEST_F(NarrativeTest, DuringThePresentationItAdvancesToStepOneAndThePagesCarryItsTitle) {
  setDemonstration(true);
  answerScript({{kAutoContinue, ""},
                {kAutoContinue, "zz"},
                {kPagesAutoPrompt, ""},
                {kPagesAutoPrompt, ""},
                {kPagesAutoPrompt, ""}});

  EXPECT_EQ(showNarrative(session), MainScreen::MainMenu);
  EXPECT_EQ(terminal.answersLeft(), 0u);

  auto s = screens();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0][1], kPresentationTitle);
  EXPECT_EQ(s[0][22], kAutoContinue);
  EXPECT_EQ(s[1][1], kPresentationTitle);
  // The typed answer stands on the prompt's own line, so it is part of the last line of the
  // screen.
  EXPECT_EQ(s[1][23], std::string(kAutoContinue) + "zz");
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(s[i][1], kPagesPresentationTitle);
    EXPECT_EQ(s[i].back(), kPagesAutoPrompt);
  }
  EXPECT_EQ(session.control.presentationStep, code(S::NarrativeShown));
  EXPECT_EQ(session.control.presentationFlag, 1);
  EXPECT_EQ(session.stoppedMark, 0);
  ControlRecord after = readControlRecord();
  EXPECT_EQ(after.presentationStep, code(S::NarrativeShown));
  EXPECT_EQ(after.presentationFlag, 1);
  EXPECT_EQ(after.resumeCode, code(ResumeCode::Distribution));
}

TEST_F(NarrativeTest, StopAtTheFirstScreenLeadsStraightBackToTheMainMenu) {
  setDemonstration(true);
  // The second entry is there to be left over. If the code went on to another prompt, the mismatch
  // would fail the test, and the count of one answer left confirms that nothing more was read.
  answerScript({{kAutoContinue, "z"}, {"(never asked)", "unused"}});

  EXPECT_EQ(showNarrative(session), MainScreen::MainMenu);
  EXPECT_EQ(terminal.answersLeft(), 1u);
  EXPECT_EQ(session.stoppedMark, 1);
  EXPECT_EQ(session.control.presentationFlag, 0);
  // The narrative had already moved to step 1 when it asked, so this shows that the stop sets the
  // step back.
  EXPECT_EQ(session.control.presentationStep, code(S::Beginning));
  ControlRecord after = readControlRecord();
  EXPECT_EQ(after.presentationFlag, 0);
  EXPECT_EQ(after.presentationStep, code(S::Beginning));
  EXPECT_EQ(after.resumeCode, code(ResumeCode::Nothing));
  // Only the first screen was drawn, then the screen was cleared.
  auto s = screens();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(s[1].empty());
}

TEST_F(NarrativeTest, StopAtTheSecondScreenStillShowsThePagesPlain) {
  setDemonstration(true);
  // Upper-case Z stops just as z does. The three prompts after it are the plain ones, since the
  // presentation is off by then.
  answerScript(
      {{kAutoContinue, ""}, {kAutoContinue, "Z"}, {kPlainContinue, ""}, {kPlainContinue, ""}, {kPlainContinue, ""}});

  EXPECT_EQ(showNarrative(session), MainScreen::MainMenu);
  EXPECT_EQ(terminal.answersLeft(), 0u);
  auto s = screens();
  ASSERT_EQ(s.size(), 5u);
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(s[i][1], kDemoTitle);
    EXPECT_EQ(s[i].back(), kPlainContinue);
  }
  EXPECT_EQ(session.control.presentationFlag, 0);
  EXPECT_EQ(session.control.presentationStep, code(S::Beginning));
  EXPECT_EQ(session.control.resumeCode, code(ResumeCode::Nothing));
  EXPECT_EQ(readControlRecord().presentationFlag, 0);
}

TEST_F(NarrativeTest, HelpMenuAnswersChooseTopicUtilitiesOrTheMenuAgain) {
  // A topic of 0 means that the call must leave helpTopic alone; the loop resets it to 0 before
  // each call so that a leftover choice cannot hide a failure.
  struct Case {
    const char* answer;
    MainScreen next;
    int topic;
  } cases[] = {
      {"", MainScreen::UtilitiesEntry, 0}, {"0", MainScreen::UtilitiesEntry, 0}, {"1", MainScreen::HelpTopic, 1},
      {"2", MainScreen::HelpTopic, 2},     {"3", MainScreen::HelpTopic, 3},      {"4.0", MainScreen::HelpTopic, 4},
      {"5", MainScreen::HelpMenu, 0},      {"-1", MainScreen::HelpMenu, 0},      {"2.5", MainScreen::HelpMenu, 0},
  };
  session.control.mode = 4;
  session.utilitiesExplained = 1;
  for (const Case& c : cases) {
    terminal.clearTranscript();
    session.helpTopic = 0;
    answers({c.answer});
    EXPECT_EQ(showHelpMenu(session), c.next) << c.answer;
    EXPECT_EQ(session.helpTopic, c.topic) << c.answer;
    // Returning to the utilities without their explanation screen depends on this value staying 1.
    EXPECT_EQ(session.utilitiesExplained, 1);
  }
  // This is the screen of the last case, which is why the expected prompt line ends in 2.5.
  // Another last case would need another ending there.
  auto lines = terminal.lastScreenLines();
  // Six heading lines, four lines of the help note and eight from the blank line to the prompt.
  ASSERT_EQ(lines.size(), 18u);
  const std::vector<std::string> head = {
      kHyphens79, kRegularTitle, kHyphens80, "GENERAL HELP/TRAINING MENU", "--------------------------", ""};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), head);
  const std::vector<std::string> items = {"",
                                          "    1. GENERAL OPERATING ITEMS",
                                          "    2. STARTING & OPERATING PROGRAM",
                                          "    3. STOPPING PROGRAM",
                                          "    4. PRINTING",
                                          "",
                                          kHyphens79,
                                          "Choose Option Desired or Press Return for MAIN UTILITIES MENU:..... 2.5"};
  // Index 10 skips the 6 heading lines and the 4 of the note; the telephone number is in the
  // note's second line, index 7.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.end()), items);
  EXPECT_NE(lines[7].find("(555) 555-"), std::string::npos);
  expectScreenFits(lines);
}

TEST_F(NarrativeTest, HelpMenuRefusesTextWithRedoFromStart) {
  session.control.mode = 4;
  // The letter that stops a presentation prompt is plain invalid text at this numeric one, so the
  // same question comes again and takes the 3.
  answerScript({{kHelpMenuAsks, "z"}, {kHelpMenuAsks, "3"}});
  EXPECT_EQ(showHelpMenu(session), MainScreen::HelpTopic);
  EXPECT_NE(terminal.transcript().find(":..... z\nRedo from start\nChoose Option Desired"), std::string::npos);
}

TEST_F(NarrativeTest, EachTopicHasItsTitleUnderlineAndWayBack) {
  const char* const titles[] = {
      "GENERAL HELP/TRAINING MENU OPTION #1: GENERAL OPERATING ITEMS",
      "GENERAL HELP/TRAINING MENU OPTION #2: STARTING & OPERATING PROGRAM",
      "GENERAL HELP/TRAINING MENU OPTION #3: STOPPING PROGRAM",
      "GENERAL HELP/TRAINING MENU OPTION #4: PRINTING",
  };
  setDemonstration(false);
  for (int topic = 1; topic <= 4; ++topic) {
    terminal.clearTranscript();
    session.helpTopic = topic;
    answers({""});
    EXPECT_EQ(showHelpTopic(session), MainScreen::HelpMenu);
    auto lines = terminal.lastScreenLines();
    // Five is the frame alone: rule, title, underline, rule and prompt. It keeps the indices
    // counted from the end valid.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], kHyphens79);
    EXPECT_EQ(lines[1], titles[topic - 1]);
    EXPECT_EQ(lines[2], std::string(lines[1].size(), '-'));
    EXPECT_EQ(lines[lines.size() - 2], kHyphens79);
    EXPECT_EQ(lines.back(), "Press RETURN For GENERAL HELP/TRAINING MENU:...  ");
    expectScreenFits(lines);
    if (topic == 2) {
      // A blank line, then 18 lines of text.
      EXPECT_EQ(lines.size(), 3u + 1u + 18u + 2u);
      EXPECT_EQ(lines[3], "");
      EXPECT_NE(terminal.transcript().find("XXXXX at address XXX:XXX"), std::string::npos);
    }
    if (topic == 3) {
      const std::string text = terminal.transcript();
      EXPECT_NE(text.find("\nTHREE WAYS CAN BE USED TO EXIT THE PROGRAM:\n"), std::string::npos);
      EXPECT_NE(text.find("will start at the last main menu used"), std::string::npos);
      // The closing rule and the prompt follow the text, so its last line is the third from the
      // end.
      EXPECT_EQ(lines[lines.size() - 3], "    (Suggest ONLY using Item One for EXIT of the Program)");
    }
    if (topic == 4) {
      EXPECT_NE(terminal.transcript().find("\"Device fault/timeout\" stop message"), std::string::npos);
    }
  }
}

TEST_F(NarrativeTest, OverviewShowsBothHelpMenusAndKeepsTheStep) {
  setDemonstration(true);
  // The step prompt for item 4 moves the step to item 5 before the overview is shown, so this is
  // the state in which the overview runs.
  session.control.setStep(S::UtilitiesItem5);
  answerScript({{kOverviewGoOnAsks, ""}, {kOverviewBackAsks, ""}});

  EXPECT_EQ(showHelpOverview(session), MainScreen::UtilitiesMenu);
  EXPECT_EQ(session.control.presentationStep, code(S::UtilitiesItem5));
  EXPECT_EQ(session.control.presentationFlag, 1);
  auto s = screens();
  ASSERT_EQ(s.size(), 2u);
  const std::vector<std::string> firstHead = {
      kHyphens80, kPresentationTitle, kHyphens80, "Utilities Option 4 - GENERAL HELP/TRAINING MENU", kDots80, ""};
  EXPECT_EQ(std::vector<std::string>(s[0].begin(), s[0].begin() + 6), firstHead);
  EXPECT_EQ(s[0][6].substr(0, 6), "     T");
  EXPECT_EQ(s[0][9], "");
  EXPECT_EQ(s[0][10], kDots80);
  const std::vector<std::string> firstTail = {
      "",
      "    1. GENERAL OPERATING ITEMS (General Problems and How to Fix)",
      "    2. STARTING PROGRAM (Some Other Options)",
      "    3. STOPPING PROGRAM (Various Ways)",
      "    4. PRINTING (Various Problems and Solutions)",
      "",
      kHyphens80,
      ">>>>> Press Return to Continue (or Type z and Press Return to STOP):..... "};
  EXPECT_EQ(std::vector<std::string>(s[0].begin() + 15, s[0].end()), firstTail);

  const std::vector<std::string> second = {
      kHyphens80,
      kPresentationTitle,
      kHyphens80,
      "EDUCATION FUNDING PLANNER MODULES HELP/TRAINING MENU",
      "----------------------------------------------------",
      kDots80,
  };
  EXPECT_EQ(std::vector<std::string>(s[1].begin(), s[1].begin() + 6), second);
  EXPECT_EQ(s[1][10], kDots80);
  EXPECT_EQ(s[1][11], "");
  EXPECT_EQ(s[1][12], "       1. MODULE NARRATIVE EXPLANATION: (Purpose of Module)");
  // Items 2 and 3 take two lines each, which puts item 5 at 12 + 1 + 2 + 2 + 1 = 18.
  EXPECT_EQ(s[1][18], "       5. NORMAL PROBLEMS: (What Usually Causes Inaccurate Results)");
  EXPECT_EQ(s[1][19], "");
  EXPECT_EQ(s[1][20], kHyphens80);
  EXPECT_EQ(s[1][21], ">>>>> Press Return for UTILITIES MENU (or Type z and Press Return to STOP):. ");
  for (const auto& screen : s) expectScreenFits(screen);
}

TEST_F(NarrativeTest, OverviewStopAtTheFirstScreenStillShowsTheSecondPlain) {
  setDemonstration(true);
  session.control.setStep(S::UtilitiesItem5);
  // The second prompt is the plain one: once the presentation is over, z is not offered again.
  answerScript({{kOverviewGoOnAsks, "z"}, {"Press Return for UTILITIES MENU   ", ""}});

  EXPECT_EQ(showHelpOverview(session), MainScreen::UtilitiesMenu);
  EXPECT_EQ(terminal.answersLeft(), 0u);
  auto s = screens();
  ASSERT_EQ(s.size(), 2u);
  // The stop shows in the heading too, which is drawn anew for the second screen.
  EXPECT_EQ(s[1][1], kDemoTitle);
  EXPECT_EQ(s[1].back(), "Press Return for UTILITIES MENU   ");
  // Return there does not switch the presentation on again.
  EXPECT_EQ(session.control.presentationFlag, 0);
  EXPECT_EQ(session.control.presentationStep, code(S::Beginning));
  EXPECT_EQ(readControlRecord().presentationFlag, 0);
}

TEST_F(NarrativeTest, OverviewStopAtTheSecondScreenWritesTheRecord) {
  setDemonstration(true);
  session.control.setStep(S::UtilitiesItem5);
  answerScript({{kOverviewGoOnAsks, ""}, {kOverviewBackAsks, "z"}});
  // The next screen is the same as without a stop, so only the mark and the stored record can show
  // that the z was noticed.
  EXPECT_EQ(showHelpOverview(session), MainScreen::UtilitiesMenu);
  EXPECT_EQ(session.stoppedMark, 1);
  ControlRecord after = readControlRecord();
  EXPECT_EQ(after.presentationFlag, 0);
  EXPECT_EQ(after.presentationStep, code(S::Beginning));
}

}  // namespace
}  // namespace morva
