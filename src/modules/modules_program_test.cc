// The MODULES MENU, the entry into the analysis module, the presentation
// prompt and the hand-back, run in process.
#include "modules/modules_program.h"

#include <gtest/gtest.h>

#include "console/stop.h"
#include "modules/modules_test_fixture.h"

namespace morva::modules_test {
namespace {

const std::string kDash(78, '-');
// The three prompts are given in full, with their trailing blank, because the tests also compare
// them with the last row of a screen. After an empty answer that row equals the prompt exactly.
const char* kMenuPrompt = "TYPE MODULE# DESIRED AND PRESS RETURN (Just Press Return for MAIN MENU):.. ";
// Asked while the presentation runs and its step is not yet AnalysisModule; the step alone decides
// between this prompt and the exit prompt.
const char* kGoPrompt = ">>>>> Press Return for Education Planning Module Main Screen (z to STOP):.. ";
const char* kExitPrompt = ">>>>> Press Return to EXIT to MAIN MENU (or Type z & Press Return to STOP):. ";
// The analysis module's own menus, for the runs through the real module.
const char* kGeneralMenuAsks = "Choose Option Desired or Just Press Return for SET-UP MENU:";
// This text and the one above serve only to name a question in a script; no test compares them
// with a whole row.
const char* kUtilitiesMenuAsks = "Type Item# Desired & Press Return or Just Press Return for GENERAL MENU:";

// The record as the presentation prompt writes it on the way into the
// module (and the entry writes it again with the module's number), and on
// the way back before the hand-back.
constexpr ControlRecord kIntoTheModule{.presentationFlag = 1,
                                       .activityCode = code(ActivityCode::EducationModule),
                                       .presentationStep = code(PresentationStep::AnalysisModule)};
// The activity code is still that of the entry into the module: the exit prompt changes only the
// step, and the hand-back only the resume code.
constexpr ControlRecord kBackToTheMainProgram{.presentationFlag = 1,
                                              .activityCode = code(ActivityCode::EducationModule),
                                              .presentationStep = code(PresentationStep::ModulesProgram),
                                              .resumeCode = code(ResumeCode::MainMenu)};

using ModulesMenuTest = ModulesFixture;

// Return counts as 0, the first value showModulesMenu tests for, so the run goes straight to the
// hand-back and the analysis module is never entered.
TEST_F(ModulesMenuTest, DemonstrationMenuWithoutControlFileAndReturnHandsBack) {
  ASSERT_TRUE(run({""}));
  EXPECT_EQ(handedTo, "TOLVER");
  std::vector<std::string> all = screens();
  ASSERT_EQ(all.size(), 2u);
  std::vector<std::string> expected = {
      kDash,
      "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE",
      kDash,
      "MODULES MENU",
      "------------",
      "",
      "",
      "                 1. EDUCATION PLANNING BASIC ANALYSIS MODULE",
      "",
      "                 2. QUESTIONNAIRE PRINT MENU",
      "                 3. MODULE HELP/TRAINING MENU",
      "",
      "",
      "   At this Menu you may proceed directly to the Analysis Module (Option #1),",
      "   Print the Questionnaire Form with Option for Instruction Sheet (Option",
      "   #2), Select the Modules Help/Training Menu for explanations of the",
      "   programs features and benefits (Option #3) or Return to the Main Menu",
      "   by Just Pressing Return.",
      kDash,
      kMenuPrompt,
  };
  // The whole screen is compared, blank rows included. The last row is the bare prompt because
  // Return echoes no text.
  EXPECT_EQ(lines(all[0]), expected);
  EXPECT_EQ(lines(all[1]), (std::vector<std::string>{
                               "", "", "", "-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----"}));
  // Everything read as 0 from the new file; only resumeCode is set, before
  // the hand-over.
  EXPECT_EQ(recordAtHandOver, controlRecordBytes({.resumeCode = code(ResumeCode::MainMenu)}));
  EXPECT_TRUE(moduleEntries.empty());
}

// showHandBack writes the whole record back, so any field that its reading or writing dropped or
// narrowed would be lost to the main program. The value 300 does not fit in one byte and -5 needs
// a sign, which makes such a loss visible.
TEST_F(ModulesMenuTest, HandBackKeepsEveryOtherFieldAsRead) {
  // Codes that the modules program does not name, and a page set.
  ControlRecord r{.writeStamp = 2,
                  .activityCode = code(ActivityCode{9}),
                  .spareCode = 2,
                  .presentationStep = code(PresentationStep{7}),
                  .spareWord = -5,
                  .mode = 4,
                  .resumeCode = code(ResumeCode::OverallAnalysis),
                  .reserved = 300,
                  .printerSetup = 1};
  // The presentation flag stays 0, so step 7 has no effect and the plain menu takes the Return
  // below.
  writeControlRecord(r);
  ASSERT_TRUE(run({""}));
  // The expected record is the one written at the start with just the resume code replaced, from
  // OverallAnalysis to MainMenu.
  r.setResume(ResumeCode::MainMenu);
  EXPECT_EQ(recordAtHandOver, controlRecordBytes(r));
}

TEST_F(ModulesMenuTest, TitlesAndExplanationFollowModeAndPresentation) {
  struct Case {
    float mode, flag;
    const char* title;
    bool paragraph, presentationNote;
  };
  // In the last case the flag is set but the mode is Regular: modulesTitleLine tests for Regular
  // first, and the explanation with its presentation note is drawn only outside Regular mode.
  const Case cases[] = {
      {0, 0, "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE", true, false},
      {0, 1, "MORVA - EDUCATION FINANCIAL PLANNER -DEMONSTRATION MODE-AUTOMATIC PRESENTATION", true, true},
      {4, 0, "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE", false, false},
      {4, 1, "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    terminal.clearTranscript();
    writeControlRecord({.presentationFlag = c.flag, .mode = c.mode});
    // With the presentation flag set the presentation prompt asks first.
    runScript({{c.flag == 1 ? kGoPrompt : kMenuPrompt, "z"}, {kMenuPrompt, ""}});
    // Title, explanation and note all belong to the first menu, which is drawn before either
    // scripted answer is read.
    std::string menu = screens().at(0);
    EXPECT_EQ(lines(menu).at(1), c.title);
    EXPECT_EQ(menu.find("   by Just Pressing Return.") != std::string::npos, c.paragraph);
    // The two leading line breaks also require the blank row that separates the note from the
    // explanation.
    EXPECT_EQ(menu.find("\n\n   (Option #2 & #3 Not Reviewed in the Automatic Presentation)\n") != std::string::npos,
              c.presentationNote);
  }
}

// The menu clears the screen after an answer and again when it is redrawn. The count below expects
// one screen for each drawing, with no empty one between.
TEST_F(ModulesMenuTest, ChoicesAboveThreeShowTheMenuAgain) {
  ASSERT_TRUE(runScript({{kMenuPrompt, "4"}, {kMenuPrompt, "7"}, {kMenuPrompt, "100"}, {kMenuPrompt, ""}}));
  std::vector<std::string> all = screens();
  ASSERT_EQ(all.size(), 5u);  // the menu four times, then the hand-back
  for (int i = 0; i < 4; ++i) EXPECT_NE(all[static_cast<size_t>(i)].find("MODULES MENU\n"), std::string::npos);
  EXPECT_TRUE(moduleEntries.empty());
}

// Answers other than 1 get here by falling through showModulesMenu: they equal none of 0, 1, 2 and
// 3 and are not above 3. The stored code differs from the typed answer because the record file
// holds whole numbers.
TEST_F(ModulesMenuTest, OneNegativesAndFractionsBelowThreeEnterTheModule) {
  struct Case {
    const char* answer;
    float storedActivityCode;
  };
  // Halves go to the even neighbour: 0.5 is stored as 0, while 1.5 and 2.5 both become 2. The
  // answer -40000 lies below the 16-bit range and is stored as its lowest value, -32768.
  const Case cases[] = {{"1", 1}, {"1.0", 1}, {"-1", -1}, {"0.5", 0}, {"1.5", 2}, {"2.5", 2}, {"-40000", -32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    moduleEntries.clear();
    terminal.clearTranscript();
    // The hand-back of the previous case left its resume code and activity code in the file. A
    // blank record keeps them out of the entry bytes compared below.
    writeControlRecord(ControlRecord{});
    ASSERT_TRUE(runScript({{kMenuPrompt, c.answer}, {kMenuPrompt, ""}}));
    ASSERT_EQ(moduleEntries.size(), 1u);
    // showEnterAnalysisModule writes the record before it runs the module, so the module already
    // finds the new activity code in the file, while the resume code is still 0.
    EXPECT_EQ(moduleEntries[0], controlRecordBytes({.activityCode = c.storedActivityCode}));
    std::vector<std::string> all = screens();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(lines(all[1]),
              (std::vector<std::string>{"", "", "",
                                        "----- LOADING EDUCATION BASIC ANALYSIS MODULE, WAIT FOR NEW SCREEN -----"}));
    // Back at the MODULES MENU after the module.
    EXPECT_NE(all[2].find("MODULES MENU\n"), std::string::npos);
  }
}

TEST_F(ModulesMenuTest, ModeChangedInsideTheModuleSurvivesTheHandBack) {
  // The module's mode change writes its own copy: the new mode, the
  // presentation off, and its own activity and spare codes.
  insideModule = [] {
    // This is the copy that the entry has just written, so it already carries activity code 1.
    // Working on the file rather than on the program's own state is what makes the later reading
    // necessary.
    ControlRecord changed = readControlRecord();
    changed.mode = 4;
    changed.stopPresentation();
    changed.setActivity(ActivityCode::AnalysisModule);
    changed.spareCode = 1;
    writeControlRecord(changed);
  };
  ASSERT_TRUE(runScript({{kMenuPrompt, "1"}, {kMenuPrompt, ""}}));
  std::vector<std::string> all = screens();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(lines(all[2]).at(1), "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE");
  EXPECT_EQ(all[2].find("   by Just Pressing Return."), std::string::npos);
  // The codes set inside the module stay in place; the hand-back adds its resume code and nothing
  // else.
  EXPECT_EQ(recordAtHandOver, controlRecordBytes({.activityCode = code(ActivityCode::AnalysisModule),
                                                  .spareCode = 1,
                                                  .mode = 4,
                                                  .resumeCode = code(ResumeCode::MainMenu)}));
}

// A stop is a single z in either case, with blanks around it allowed. Longer answers such as zz or
// Z Z count as a plain Return, and so does 3, since the prompt takes no menu choice.
TEST_F(ModulesMenuTest, PresentationPromptStopsOnlyForZ) {
  for (const char* answer : {"z", "Z", " z "}) {
    SCOPED_TRACE(answer);
    terminal.clearTranscript();
    moduleEntries.clear();
    writeControlRecord(kPresentationArrives);
    ASSERT_TRUE(runScript({{kGoPrompt, answer}, {kMenuPrompt, ""}}));
    EXPECT_TRUE(moduleEntries.empty());
    std::vector<std::string> all = screens();
    // The menu with the presentation prompt, the plain menu and the hand-back. The stop does not
    // leave the program by itself; it needs the Return at the second prompt.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(lines(all[0]).back(), std::string(kGoPrompt) + answer);
    // The menu again as a plain Demonstration menu that takes a choice.
    std::vector<std::string> again = lines(all[1]);
    EXPECT_EQ(again.at(1), "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE");
    EXPECT_EQ(again.back(), kMenuPrompt);
    EXPECT_EQ(all[1].find("Not Reviewed"), std::string::npos);
    // Only the resume code is left, so the stop has also cleared the presentation flag and the
    // step from the record.
    EXPECT_EQ(recordAtHandOver, controlRecordBytes({.resumeCode = code(ResumeCode::MainMenu)}));
  }
  for (const char* answer : {"zz", "stop", "", "Z Z", "3"}) {
    SCOPED_TRACE(answer);
    terminal.clearTranscript();
    moduleEntries.clear();
    writeControlRecord(kPresentationArrives);
    // The exit prompt can follow only after the module has run, so a script that completes shows
    // that the answer was not taken as a stop.
    ASSERT_TRUE(runScript({{kGoPrompt, answer}, {kExitPrompt, ""}}));
    ASSERT_EQ(moduleEntries.size(), 1u);
    EXPECT_EQ(moduleEntries[0], controlRecordBytes(kIntoTheModule));
  }
}

// The menu is shown twice and the step tells the two visits apart. The first prompt sets it to
// AnalysisModule and enters the module; the second finds that step, sets ModulesProgram and hands
// back.
TEST_F(ModulesMenuTest, FullPresentationPassHandsBackWithStepTen) {
  writeControlRecord(kPresentationArrives);
  ASSERT_TRUE(runScript({{kGoPrompt, ""}, {kExitPrompt, ""}}));
  EXPECT_EQ(handedTo, "TOLVER");
  ASSERT_EQ(moduleEntries.size(), 1u);
  EXPECT_EQ(moduleEntries[0], controlRecordBytes(kIntoTheModule));
  std::vector<std::string> all = screens();
  ASSERT_EQ(all.size(), 4u);  // menu, loading, menu, returning
  EXPECT_EQ(lines(all[0]).back(), kGoPrompt);
  EXPECT_EQ(lines(all[2]).at(1), "MORVA - EDUCATION FINANCIAL PLANNER -DEMONSTRATION MODE-AUTOMATIC PRESENTATION");
  EXPECT_EQ(lines(all[2]).back(), kExitPrompt);
  EXPECT_EQ(recordAtHandOver, controlRecordBytes(kBackToTheMainProgram));
}

// The record starts with the step already at AnalysisModule, so the first menu asks the exit
// prompt without the module having run in this session.
TEST_F(ModulesMenuTest, StoppingAtTheExitPromptStaysInTheModulesProgram) {
  writeControlRecord({.presentationFlag = 1, .presentationStep = code(PresentationStep::AnalysisModule)});
  // After z the exit prompt does not hand back: the plain menu comes up and its own Return is
  // needed to leave.
  ASSERT_TRUE(runScript({{kExitPrompt, "z"}, {kMenuPrompt, ""}}));
  EXPECT_TRUE(moduleEntries.empty());
  EXPECT_EQ(lines(screens().at(0)).back(), std::string(kExitPrompt) + "z");
  EXPECT_EQ(recordAtHandOver, controlRecordBytes({.resumeCode = code(ResumeCode::MainMenu)}));
}

TEST_F(ModulesMenuTest, StopDuringHandBackNamesTheModulesProgram) {
  // The replacement fails as a missing program file would, after showHandBack has done its own
  // work.
  program.handOver = [](Console&, const std::string&) { fatalStop("File not found"); };
  try {
    run({""});
    FAIL() << "no stop";
  } catch (const FatalStop& stop) {
    // The name comes from the ModuleScope that runModules opens; fatalStop itself is given only
    // the error text.
    EXPECT_EQ(stop.moduleName(), "TOLVERM");
    EXPECT_EQ(stop.errorText(), "File not found");
  }
  // Field 8 is the resume code. It is in the file although the hand-over failed, because
  // showHandBack writes the record before it calls handOver.
  EXPECT_EQ(controlRecordField(fileBytes(kControlFileName), 8), code(ResumeCode::MainMenu));
}

// The real analysis module behind the menu.
TEST_F(ModulesMenuTest, RealModuleInDemonstrationReturnsToTheMenu) {
  program.runAnalysis = realAnalysisModule();
  ASSERT_TRUE(runScript({{kMenuPrompt, "1"}, {kGeneralMenuAsks, "3"}, {kMenuPrompt, ""}}));
  std::string t = terminal.transcript();
  size_t back = t.find("-----  RETURNING TO MODULES MENU, WAIT FOR NEW SCREEN  -----");
  ASSERT_NE(back, std::string::npos);
  // Searching from the leaving message onward keeps the menu shown before the module from
  // satisfying the check. The message itself cannot match, as a comma follows its MODULES MENU.
  EXPECT_NE(t.find("MODULES MENU\n", back), std::string::npos);
  // The module's own copy is not written when it is left.
  EXPECT_EQ(recordAtHandOver, controlRecordBytes({.activityCode = code(ActivityCode::EducationModule),
                                                  .resumeCode = code(ResumeCode::MainMenu)}));
}

TEST_F(ModulesMenuTest, RealModuleModeChangeReachesTheMenuAndTheHandBack) {
  // Utilities item 4 inside the module, back to the GENERAL MENU, option 3,
  // then Return at the MODULES MENU.
  struct Case {
    float startMode;
    Script answers;
    const char* title;
    bool paragraph;
    int storedMode;
  };
  // Item 4 switches the mode both ways, from 0 to 4 and from 4 to 0. The utilities menu asks again
  // after the change, hence the extra Return before option 3 leaves the module.
  const Case cases[] = {
      {0,
       {{kMenuPrompt, "1"},
        {kGeneralMenuAsks, "2"},
        {kUtilitiesMenuAsks, "4"},
        {kUtilitiesMenuAsks, ""},
        {kGeneralMenuAsks, "3"},
        {kMenuPrompt, ""}},
       "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE",
       false,
       4},
      // Regular without data starts at the Initial Set-Up Menu; Return twice
      // leads to the GENERAL MENU.
      {4,
       {{kMenuPrompt, "1"},
        {"Input OPTION # Desired or Just Press Return for SPECIFIC ANALYSIS MENU:", ""},
        {"Just Press Return for GENERAL MENU Screen:", ""},
        {kGeneralMenuAsks, "2"},
        {kUtilitiesMenuAsks, "4"},
        {kUtilitiesMenuAsks, ""},
        {kGeneralMenuAsks, "3"},
        {kMenuPrompt, ""}},
       "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE",
       true,
       0},
  };
  program.runAnalysis = realAnalysisModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    terminal.clearTranscript();
    // Emptied so that the record of the first case cannot stand in for that of the second if no
    // hand-over takes place.
    recordAtHandOver.clear();
    writeControlRecord({.mode = c.startMode});
    ASSERT_TRUE(runScript(c.answers));
    // No answer may be left over, which shows that the run went through every menu in the script
    // and did not leave early.
    EXPECT_EQ(terminal.answersLeft(), 0u);
    // The screen after the module's leaving message is the MODULES MENU.
    std::vector<std::string> all = screens();
    // The two cases pass through different numbers of module screens, so the leaving message is
    // searched for instead of using a fixed index.
    size_t back = 0;
    while (back < all.size() && all[back].find("RETURNING TO MODULES MENU") == std::string::npos) ++back;
    // If the message was not found, back equals the number of screens and this fails too, before
    // the index is used.
    ASSERT_LT(back + 1, all.size());
    const std::string& menu = all[back + 1];
    EXPECT_NE(menu.find("MODULES MENU\n"), std::string::npos);
    EXPECT_EQ(lines(menu).at(1), c.title);
    EXPECT_EQ(menu.find("   by Just Pressing Return.") != std::string::npos, c.paragraph);
    // Field 7 is the mode. Its value at the hand-over shows that the switch made in the module was
    // not overwritten by the mode read at the start.
    EXPECT_EQ(controlRecordField(recordAtHandOver, 7), c.storedMode);
    EXPECT_EQ(controlRecordField(recordAtHandOver, 8), code(ResumeCode::MainMenu));
    EXPECT_EQ(controlRecordField(recordAtHandOver, 2), 0);
  }
}

TEST_F(ModulesMenuTest, RealModuleCarriesTheAutomaticPresentation) {
  program.runAnalysis = realAnalysisModule();
  writeControlRecord(kPresentationArrives);
  ASSERT_TRUE(
      runScript({{kGoPrompt, ""}, {">>>>> Press Return to Continue and Exit to MAIN MENU:", ""}, {kExitPrompt, ""}}));
  std::string t = terminal.transcript();
  size_t back = t.find("-----  RETURNING TO MODULES MENU, WAIT FOR NEW SCREEN  -----");
  ASSERT_NE(back, std::string::npos);
  EXPECT_NE(t.find(kExitPrompt, back), std::string::npos);
  EXPECT_EQ(recordAtHandOver, controlRecordBytes(kBackToTheMainProgram));
}

TEST_F(ModulesMenuTest, LongSessionKeepsRunning) {
  // Many round trips through the menu, the help and the module: the loop,
  // not the call stack, carries them.
  Script script;
  for (int i = 0; i < 5000; ++i) {
    script.push_back({kMenuPrompt, i % 3 == 0 ? "9" : (i % 3 == 1 ? "3" : "1")});
    if (i % 3 == 1) script.push_back({kHelpMenuAsks, ""});  // leave the help menu
  }
  script.push_back({kMenuPrompt, ""});
  ASSERT_TRUE(runScript(script));
  // Of the numbers 0 to 4999, the remainders 0 and 1 occur 1667 times each and remainder 2, which
  // enters the module, 1666 times.
  EXPECT_EQ(moduleEntries.size(), 1666u);
}

}  // namespace
}  // namespace morva::modules_test
