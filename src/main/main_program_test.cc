// Whole sessions of the main program in process: start to exit, the
// automatic presentation along its path through the main program, and a long
// run that must keep the stack flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "main/main_test_fixture.h"
#include "support/doubles.h"

namespace morva::testing {
namespace {

class MainProgramTest : public MainTest {
 protected:
  // Checks that the texts occur in the transcript in this order.
  void expectInOrder(const std::vector<std::string>& texts) {
    const std::string& transcript = terminal.transcript();
    size_t at = 0;
    for (const std::string& text : texts) {
      size_t found = transcript.find(text, at);
      ASSERT_NE(found, std::string::npos) << "missing, or out of order: [" << text << "]";
      at = found + text.size();
    }
  }
  // The screens that show a title line (as a whole line) and which one.
  std::vector<std::string> titles() const {
    std::vector<std::string> result;
    for (const std::string& screen : terminal.screens())
      for (const std::string& line : splitLines(screen))
        if (line == kDemoTitle || line == kPresentationTitle || line == kRegularTitle) {
          result.push_back(line);
          break;
        }
    return result;
  }
};

TEST_F(MainProgramTest, FreshRegularStartToExit) {
  answerScript({{kModeAsks, ""}, {kMainMenuAsks, "5"}});
  EXPECT_TRUE(runFrom(MainScreen::Start));
  EXPECT_EQ(hexBytes(controlFile()), hexBytes(controlRecordBytes({.writeStamp = 2, .spareCode = 1, .mode = 4})));
  EXPECT_EQ(lines().back(), " You may turn off your system. Thank You.");
  EXPECT_TRUE(handedOver.empty());

  // After a normal exit the next start is fresh again.
  MainSession next(console, nullptr, nullptr);
  EXPECT_EQ(showStart(next), MainScreen::FreshStart);
}

TEST_F(MainProgramTest, ModulesRoundTripResumesInTheStoredMode) {
  // Demonstration without the presentation, option 2.
  answerScript(
      {{kModeAsks, "1"}, {kInstructionsAsks, ""}, {kToTheMainMenuAsks, ""}, {kPageAsks, ""}, {kMainMenuAsks, "2"}});
  EXPECT_TRUE(runFrom(MainScreen::Start));
  EXPECT_EQ(handedOver, std::vector<std::string>{"TOLVERM"});
  EXPECT_EQ(hexBytes(controlFile()),
            hexBytes(controlRecordBytes({.writeStamp = 2, .spareCode = 1, .resumeCode = code(ResumeCode::MainMenu)})));

  // The modules program hands back with resume code 3: no banner, no question.
  terminal.clearTranscript();
  MainSession back(console, nullptr, nullptr);
  answer({"5"});
  MainScreen screen = MainScreen::Start;
  while (screen != MainScreen::Ended) screen = show(back, screen);
  auto screens = terminal.screens();
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_NE(screens[1].find(kDemoTitle + "\n"), std::string::npos);
  EXPECT_NE(screens[1].find("MAIN MENU OF OPTIONS:"), std::string::npos);
  EXPECT_EQ(hexBytes(controlFile()), hexBytes(controlRecordBytes({.writeStamp = 2, .spareCode = 1})));
}

// What the main program leaves in OPNS.CTR when the automatic presentation
// takes it to the modules program.
constexpr ControlRecord kPresentationToTheModules{.writeStamp = 2,
                                                  .presentationFlag = 1,
                                                  .spareCode = 1,
                                                  .presentationStep = code(PresentationStep::ModulesProgram),
                                                  .resumeCode = code(ResumeCode::MainMenu)};

// The presentation with Return at every prompt, the main program's part: from
// the start up to the modules program.
TEST_F(MainProgramTest, PresentationFromTheStartToTheModulesProgram) {
  answerScript({
      {kModeAsks, "1"},
      {kInstructionsAsks, ""},
      {kToTheMainMenuAsks, "1"},  // the offer of the presentation taken
      {kGoOnOrStopAsks, ""},      // the menu explanation
      {mainOptionStep(1), ""},
      {kGoOnOrStopAsks, ""},  // the narrative's two screens
      {kGoOnOrStopAsks, ""},
      {kPresentationPageAsks, ""},  // the three pages of the distribution system
      {kPresentationPageAsks, ""},
      {kPresentationPageAsks, ""},
      {kModulesStepAsks, ""},
  });
  EXPECT_TRUE(runFrom(MainScreen::Start));
  EXPECT_EQ(terminal.answersLeft(), 0u);
  EXPECT_EQ(handedOver, std::vector<std::string>{"TOLVERM"});
  expectInOrder({
      "(In the Demonstration Mode, Each Menu will be preceded by an explanation screen)",
      "\n             >>>>> 1 = Program Narrative Presentation.\n",
      "Press Return for MAIN OPTION #1 (or Type z and Press Return to STOP):..... \n",
      // the narrative's two screens, then the three pages of the distribution system
      ">>>>> Press Return to Continue (or Type z and Press Return to STOP):.....  \n",
      ">>>>> Press Return to Continue (or Type z and Press Return to STOP):.....  \n",
      ">>>>> Press Return to Continue:.....  \n",
      ">>>>> Press Return to Continue:.....  \n",
      ">>>>> Press Return to Continue:.....  \n",
      "\n             >>>>> 2 = EDUCATION FINANCIAL PLANNER MODULES MENU\n",
      "Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): \n",
      "\f\n\n\n------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------\n",
  });
  // The instructions come before the offer; the five titled screens after it
  // carry the presentation's title.
  std::vector<std::string> expected(6, kPresentationTitle);
  expected.front() = kDemoTitle;
  EXPECT_EQ(titles(), expected);
  EXPECT_EQ(hexBytes(controlFile()), hexBytes(controlRecordBytes(kPresentationToTheModules)));
}

// The rest of the presentation with Return at every prompt: from the modules
// program's hand-back (the record above, with the module it entered) to the
// main menu after the presentation's end.
TEST_F(MainProgramTest, PresentationFromTheModulesProgramToItsEnd) {
  ControlRecord handedBack = kPresentationToTheModules;
  handedBack.setActivity(ActivityCode::EducationModule);
  writeControlRecord(handedBack);
  answerScript({
      {mainOptionStep(3), ""},
      {kGoOnOrStopAsks, ""},  // the utilities explanation
      {utilitiesOptionStep(2), ""},
      {kPresentationPageAsks, ""},  // the three pages of the details
      {kPresentationPageAsks, ""},
      {kPresentationPageAsks, ""},
      {utilitiesOptionStep(3), ""},
      {"Just Press Return for UTILITIES MENU (z to STOP):", ""},
      {utilitiesOptionStep(4), ""},
      {kGoOnOrStopAsks, ""},  // the help/training menu
      {">>>>> Press Return for UTILITIES MENU (or Type z", ""},
      {utilitiesOptionStep(5), ""},
      {">>>>> Press Return for UTILITIES MENU (or Type z", ""},
      {">>>>> Press Return for the MAIN MENU (or Type z", ""},
      {mainOptionStep(4), ""},
      {">>>>> Press Return to Continue:... ", ""},  // the two pages of customer service
      {">>>>> Press Return to Continue:... ", ""},
      {">>>>> Type 1 to PRINT ORDER FORM or Just Return for MAIN MENU (z to STOP):", ""},
      {"you may proceed at your choice - Press Return for Main Menu:", ""},
      {kMainMenuAsks, ""},
  });
  EXPECT_FALSE(runFrom(MainScreen::Start));  // the input ends at the main menu
  EXPECT_EQ(terminal.answersLeft(), 0u);
  EXPECT_TRUE(handedOver.empty());
  expectInOrder({
      "\n             >>>>> 3 = Main Utilities Options Menu.\n",
      "Press Return for MAIN OPTION #3 (or Type z and Press Return to STOP):..... \n",
      "The MAIN UTILITIES MENU allows for a choice among the following options:",
      "\n >>>>> 2. DETAILS OF A TOTAL PRELIMINARY FINANCIAL ANALYSIS PROGRAM\n",
      "Press Return for UTILITIES OPTION #2 (or Type z and Press Return to STOP):... \n",
      "Utilities Option 2 - Details of a TOTAL PRELIMINARY FINANCIAL ANALYSIS Program\n",
      "\n >>>>> 3. SPECIAL INSTRUCTIONS FOR PRINTING\n",
      "Press Return for UTILITIES OPTION #3 (or Type z and Press Return to STOP):... \n",
      "     NOTE: Using this Option Now will not affect the AUTOMATIC Presentation.\n",
      "\n >>>>> 4. GENERAL HELP/TRAINING MENU\n",
      "Press Return for UTILITIES OPTION #4 (or Type z and Press Return to STOP):... \n",
      "Utilities Option 4 - GENERAL HELP/TRAINING MENU\n",
      "EDUCATION FUNDING PLANNER MODULES HELP/TRAINING MENU\n",
      "\n >>>>> 5. LICENSE AGREEMENT\n",
      "Press Return for UTILITIES OPTION #5 (or Type z and Press Return to STOP):... \n",
      "COMPUTER PROGRAM LICENSE AGREEMENT",
      ">>>>> Press Return for UTILITIES MENU (or Type z and Press Return to STOP):. \n",
      ">>>>> Press Return for the MAIN MENU (or Type z and Press Return to STOP):.. \n",
      "\n             >>>>> 4 = Customer Service and Order Information/Form.\n",
      "Press Return for MAIN OPTION #4 (or Type z and Press Return to STOP):..... \n",
      ">>>>> Type 1 to PRINT ORDER FORM or Just Return for MAIN MENU (z to STOP):. \n",
      ">>>>> This ENDS the AUTOMATIC PRESENTATION - When MAIN MENU reappears,\n",
      "                you may proceed at your choice - Press Return for Main Menu:.. \n",
      "                   5 = Exit MORVA Demonstration Program. (To Use the Automatic\n",
      "Type Number of Option Desired, Then Press Return:  \n",
  });
  // The utilities menu between item 5 and the main menu has nothing marked.
  const std::string& transcript = terminal.transcript();
  size_t lastUtilities = transcript.rfind("MAIN UTILITIES MENU\n");
  size_t toMainMenu = transcript.find(">>>>> Press Return for the MAIN MENU");
  ASSERT_LT(lastUtilities, toMainMenu);
  EXPECT_EQ(transcript.substr(lastUtilities, toMainMenu - lastUtilities).find(" >>>>> "), std::string::npos);

  // The presentation's title on the fifteen titled screens up to its end, the
  // plain title on the two after it: the main menu, and the main menu again
  // after the Return typed at it.
  std::vector<std::string> expected(15, kPresentationTitle);
  expected.insert(expected.end(), 2, kDemoTitle);
  EXPECT_EQ(titles(), expected);
  EXPECT_EQ(hexBytes(controlFile()),
            hexBytes(controlRecordBytes(
                {.writeStamp = 2, .activityCode = code(ActivityCode::EducationModule), .spareCode = 1})));
}

TEST_F(MainProgramTest, ARunCutShortInsideTheAnalysisModuleGoesBackThere) {
  std::ofstream("OPNS.CTR", std::ios::binary)
      << controlRecordBytes({.writeStamp = 2,
                             .presentationFlag = 1,
                             .activityCode = code(ActivityCode::EducationModule),
                             .spareCode = 1,
                             .presentationStep = code(PresentationStep::AnalysisModule),
                             .resumeCode = code(ResumeCode::MainMenu)});
  answer({""});
  EXPECT_TRUE(runFrom(MainScreen::Start));
  EXPECT_TRUE(transcriptHas("Press Return for PLANNING MODULES MENU (or Type z and Press Return to STOP): \n"));
  EXPECT_EQ(handedOver, std::vector<std::string>{"TOLVERM"});
  EXPECT_EQ(readControlRecord().presentationStep, code(PresentationStep::ModulesProgram));
}

// Records how deep the stack is whenever an answer is read.
class DepthTerminal : public ScriptTerminal {
 public:
  std::optional<std::string> readLine() override {
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    lowest = std::min(lowest, here);
    highest = std::max(highest, here);
    ++reads;
    // Trimmed after the read, so that the line the answer's prompt is
    // checked against is still there.
    std::optional<std::string> line = ScriptTerminal::readLine();
    if (transcript().size() > (1u << 20)) clearTranscript();
    return line;
  }
  std::uintptr_t lowest = UINTPTR_MAX;
  std::uintptr_t highest = 0;
  long reads = 0;
};

TEST_F(MainProgramTest, TwentyThousandAnswersKeepTheStackFlat) {
  DepthTerminal depth;
  Console deep(depth);
  MainSession long_run(deep, nullptr, nullptr);
  // Demonstration without the presentation, then round the main menu and
  // the utilities: the explanation, item 3 changed and left, item 5, a
  // refused item, back to the main menu, and a choice that names nothing.
  Script script = {{kModeAsks, "1"}, {kInstructionsAsks, ""}, {kToTheMainMenuAsks, ""}, {kPageAsks, ""}};
  const Script round = {{kMainMenuAsks, "3"},
                        {kPageAsks, ""},
                        {kToTheMainMenuAsks, "3"},
                        {kUtilitiesMenuAsks, "1"},
                        {kUtilitiesMenuAsks, ""},
                        {kToTheMainMenuAsks, "5"},
                        {"Press Return for UTILITIES MENU   ", ""},
                        {kToTheMainMenuAsks, "-1"},
                        {kToTheMainMenuAsks, ""},
                        {kMainMenuAsks, "0"}};
  for (int i = 0; i < 2000; ++i) script.insert(script.end(), round.begin(), round.end());
  script.push_back({kMainMenuAsks, "5"});
  addScript(depth, script);
  MainScreen screen = MainScreen::Start;
  while (screen != MainScreen::Ended) screen = show(long_run, screen);
  EXPECT_EQ(depth.reads, 20005);
  EXPECT_EQ(depth.answersLeft(), 0u);
  EXPECT_LT(depth.highest - depth.lowest, 64u * 1024u);
  EXPECT_EQ(depth.lastScreenLines().back(), " You may turn off your system. Thank You.");
  // Changed 2000 times: back to the regular printer, stored by the exit.
  EXPECT_EQ(readControlRecord().printerSetup, 0.0f);
}

}  // namespace
}  // namespace morva::testing
