// The main utilities: explanation, menu, printer set-up, details and licence.
#include <gtest/gtest.h>

#include "main/main_test_fixture.h"
#include "support/doubles.h"

namespace morva::testing {
namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class UtilitiesTest : public MainTest {};

// The prompts are spelled out with their leading blanks, so a changed column or wording fails a
// test.
const char* const kMenuPrompt = "                             Just Press Return for MAIN MENU OF OPTIONS:..... ";
const char* const kSetUpPrompt = "                                   Just Press Return for UTILITIES MENU:..... ";
const char* const kSetUpTextPrompt = "                       Just Press Return for UTILITIES MENU (z to STOP):..... ";
const char* const kLicensePresentationPrompt =
    ">>>>> Press Return for UTILITIES MENU (or Type z and Press Return to STOP):. ";

// Runs Regular mode first, while utilitiesExplained is still 0, so the silence there comes from
// the mode and not from the mark.
TEST_F(UtilitiesTest, ExplanationOnceAVisitInDemonstrationModeOnly) {
  regular();
  EXPECT_EQ(showUtilitiesEntry(session), MainScreen::UtilitiesMenu);
  EXPECT_EQ(terminal.transcript(), "");

  session.control.mode = 0;
  answer({""});
  EXPECT_EQ(showUtilitiesEntry(session), MainScreen::UtilitiesMenu);
  const std::vector<std::string> expected = {
      kHyphens80,
      kDemoTitle,
      kHyphens80,
      "The MAIN UTILITIES MENU allows for a choice among the following options:",
      "",
      "  OPTION 2. DETAILS OF A TOTAL PRELIMINARY FINANCIAL ANALYSIS PROGRAM:",
      "            Over-all Analysis Shareware program explained.",
      "",
      "  OPTION 3. SPECIAL INSTRUCTIONS FOR PRINTING: Allows for Set-Up to accommodate",
      "            Laser Printers and comments on printing problems.",
      "",
      "  OPTION 4. GENERAL HELP/TRAINING MENU: Program items explained in detail.",
      "",
      "  OPTION 5. LICENSE AGREEMENT: Our agreement which allows you use the program.",
      "",
      kHyphens80,
      "Press Return to Continue:.....  ",
  };
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(session.utilitiesExplained, 1);

  // Back from an item: straight to the menu.
  terminal.clearTranscript();
  EXPECT_EQ(showUtilitiesEntry(session), MainScreen::UtilitiesMenu);
  EXPECT_EQ(terminal.transcript(), "");
}

TEST_F(UtilitiesTest, ExplanationEachVisitFromTheMainMenu) {
  // Main menu 3: the explanation, Return at the menu. Main menu 3 again: the
  // explanation, item 3, and back to the menu without it.
  answerScript({{kMainMenuAsks, "3"},
                {kPageAsks, ""},
                {kToTheMainMenuAsks, ""},
                {kMainMenuAsks, "3"},
                {kPageAsks, ""},
                {kToTheMainMenuAsks, "3"},
                {kUtilitiesMenuAsks, ""},
                {kToTheMainMenuAsks, "0"}});
  EXPECT_FALSE(runFrom(MainScreen::MainMenu));
  int explanations = 0;
  for (const std::string& screen : terminal.screens())
    if (screen.find("The MAIN UTILITIES MENU allows for a choice") != std::string::npos) ++explanations;
  // Two visits from the main menu; item 3 in between does not bring it back.
  EXPECT_EQ(explanations, 2);
}

TEST_F(UtilitiesTest, MenuScreenAndChoices) {
  regular();
  answer({""});
  EXPECT_EQ(showUtilitiesMenu(session), MainScreen::MainMenu);
  const std::vector<std::string> expected = {
      kHyphens80,
      kRegularTitle,
      kHyphens80,
      "MAIN UTILITIES MENU",
      "-------------------",
      "",
      "       2. DETAILS OF A TOTAL PRELIMINARY FINANCIAL ANALYSIS PROGRAM",
      "",
      "       3. SPECIAL INSTRUCTIONS FOR PRINTING",
      "",
      "       4. GENERAL HELP/TRAINING MENU",
      "",
      "       5. LICENSE AGREEMENT",
      "",
      kHyphens80,
      "Type Number of ITEM DESIRED and Press Return or",
      kMenuPrompt,
  };
  EXPECT_EQ(lines(), expected);

  // The table covers both sides of the limits: 5 opens the licence but 5.5 leaves for the main
  // menu, 0 leaves but 0.5 and -1 show the menu again, and 4.9 is not rounded to 5.
  struct Case {
    const char* answer;
    MainScreen next;
  } cases[] = {
      {"", MainScreen::MainMenu},         {"0", MainScreen::MainMenu},        {"6", MainScreen::MainMenu},
      {"7", MainScreen::MainMenu},        {"5.5", MainScreen::MainMenu},      {"2", MainScreen::UtilitiesDetails},
      {"3", MainScreen::PrinterSetUp},    {"4", MainScreen::HelpMenu},        {"5", MainScreen::LicenseAgreement},
      {"1", MainScreen::UtilitiesMenu},   {"-1", MainScreen::UtilitiesMenu},  {"2.5", MainScreen::UtilitiesMenu},
      {"0.5", MainScreen::UtilitiesMenu}, {"4.9", MainScreen::UtilitiesMenu},
  };
  // Mode 0 is Demonstration and 4 is Regular. With the presentation off both ask the same number
  // prompt, so one table serves both.
  for (float mode : {0.0f, 4.0f}) {
    for (const Case& c : cases) {
      session.control.mode = mode;
      answer({c.answer});
      EXPECT_EQ(showUtilitiesMenu(session), c.next) << c.answer << " mode " << mode;
    }
  }
}

TEST_F(UtilitiesTest, MarkedItemsFollowTheStep) {
  // The marks take the place of blanks, one blank staying in front, so the item number keeps its
  // column: seven characters precede it in either form.
  const char* marked[] = {
      " >>>>> 2. DETAILS OF A TOTAL PRELIMINARY FINANCIAL ANALYSIS PROGRAM",
      " >>>>> 3. SPECIAL INSTRUCTIONS FOR PRINTING",
      " >>>>> 4. GENERAL HELP/TRAINING MENU",
      " >>>>> 5. LICENSE AGREEMENT",
  };
  // Steps 12 to 15 mark items 2 to 5 in turn; step 16 is included to show that no line is marked
  // then.
  for (int step = 12; step <= 16; ++step) {
    // Set afresh each round, because the step prompt moves the step on.
    presenting(PresentationStep{step});
    answer({""});
    showUtilitiesMenu(session);
    EXPECT_EQ(lines()[1], kPresentationTitle);
    for (int item = 0; item < 4; ++item) EXPECT_EQ(shows(marked[item]), step == 12 + item) << step;
    // The step prompt replaces the number prompt.
    EXPECT_FALSE(transcriptHas("Type Number of ITEM DESIRED"));
    terminal.clearTranscript();
  }
}

// Follows the set-up through three changes, 0 to 1 to 0 to 1, comparing memory with the stored
// record. It ends on 1 so that memory differs from the stored 0 when the exit writes.
TEST_F(UtilitiesTest, PrinterSetUpTogglesInMemoryUntilTheNextWrite) {
  regular();
  // Stores a record with set-up 0 first, so the later reads have a known value to compare with.
  writeControlRecord(session.control);
  answer({"1"});
  EXPECT_EQ(showPrinterSetUp(session), MainScreen::PrinterSetUp);
  std::vector<std::string> screens = terminal.screens();
  // A clear starts a new screen. The first is what came before the title block cleared, the second
  // is the printer screen, and the third is the empty one after the answer.
  ASSERT_EQ(screens.size(), 3u);
  const std::vector<std::string> expected = {
      kHyphens80,
      kRegularTitle,
      kHyphens80,
      "Utilities Option 3 - Special Instructions for Printing",
      "------------------------------------------------------",
      "",
      "     This Program is now set-up for REGULAR PRINTERS",
      "",
      "         Align top of sheet at paper guide bar on your printer. This will",
      "     be the proper position on most printers. If you have a Laser Printer",
      "     you need to change the set-up as instructed below.",
      "",
      "         Most printing problems are due to the printer not being turned on and",
      "     running out of paper. Before printing the program will ask you if the",
      "     printer is ready. Please take that time to check.",
      "",
      kHyphens80,
      "Type 1 and Press Return to CHANGE PRINTER SET-UP or",
      std::string(kSetUpPrompt) + "1",
  };
  EXPECT_EQ(splitLines(screens[1]), expected);
  EXPECT_EQ(screens[2], "");
  EXPECT_EQ(session.control.printerSetup, 1.0f);
  EXPECT_EQ(readControlRecord().printerSetup, 0.0f);

  answer({"1"});
  EXPECT_EQ(showPrinterSetUp(session), MainScreen::PrinterSetUp);
  screens = terminal.screens();
  // Screens pile up over the calls; the last is empty after the final clear, so the one before it
  // is wanted.
  std::vector<std::string> laser = splitLines(screens[screens.size() - 2]);
  // Ends the test here if lines are missing, since the indexes up to 9 below would run past the
  // end.
  ASSERT_GE(laser.size(), 10u);
  EXPECT_EQ(laser[6], "     This Program is now set-up for LASER PRINTERS");
  EXPECT_EQ(laser[7], "");
  EXPECT_EQ(laser[8], "         You may change the set-up to use a regular printer as instructed");
  EXPECT_EQ(laser[9], "     below.");
  EXPECT_EQ(session.control.printerSetup, 0.0f);

  answerScript({{kUtilitiesMenuAsks, "1"}, {kUtilitiesMenuAsks, ""}});
  EXPECT_EQ(showPrinterSetUp(session), MainScreen::PrinterSetUp);
  EXPECT_EQ(showPrinterSetUp(session), MainScreen::UtilitiesEntry);
  EXPECT_EQ(session.control.printerSetup, 1.0f);
  EXPECT_EQ(readControlRecord().printerSetup, 0.0f);
  // The exit's write stores the new set-up.
  showExit(session);
  EXPECT_EQ(readControlRecord().printerSetup, 1.0f);
}

// 2 is not the laser value, so the screen says regular and the change gives 1, not 0.
TEST_F(UtilitiesTest, AStoredPrinterSetUpOfTwoIsRegular) {
  regular();
  session.control.printerSetup = 2;
  answer({"1"});
  showPrinterSetUp(session);
  EXPECT_TRUE(transcriptHas("     This Program is now set-up for REGULAR PRINTERS\n"));
  EXPECT_EQ(session.control.printerSetup, 1.0f);
}

// No answer is queued for the first call. The last line is the one before the prompt, which shows
// that the function returned without asking or clearing.
TEST_F(UtilitiesTest, PrinterSetUpAfterAStopGoesStraightToTheMainMenu) {
  session.control.mode = 0;
  session.stoppedMark = 1;
  EXPECT_EQ(showPrinterSetUp(session), MainScreen::MainMenu);
  EXPECT_EQ(lines().back(), "Type 1 and Press Return to CHANGE PRINTER SET-UP or");
  EXPECT_EQ(terminal.answersLeft(), 0u);
  // Regular mode asks whatever the mark says.
  regular();
  answer({""});
  EXPECT_EQ(showPrinterSetUp(session), MainScreen::UtilitiesEntry);
}

TEST_F(UtilitiesTest, PrinterSetUpDuringThePresentation) {
  // Each row gives the typed answer, the next screen, and the set-up and presentation flag left
  // behind. Only z or Z alone stops; zz counts as Return, and 1 with blanks round it still counts
  // as 1.
  struct Case {
    const char* answer;
    MainScreen next;
    float printerSetup;
    float flag;
  } cases[] = {
      {"", MainScreen::UtilitiesEntry, 0, 1},
      {"1", MainScreen::PrinterSetUp, 1, 1},
      {"  1 ", MainScreen::PrinterSetUp, 1, 1},
      // Any other text counts as Return.
      {"2", MainScreen::UtilitiesEntry, 0, 1},
      {"yes", MainScreen::UtilitiesEntry, 0, 1},
      {"zz", MainScreen::UtilitiesEntry, 0, 1},
      {"z", MainScreen::MainMenu, 0, 0},
      {"Z", MainScreen::MainMenu, 0, 0},
  };
  for (const Case& c : cases) {
    // Each row starts from the same state, because an earlier row may have changed the set-up or
    // stopped the presentation.
    presenting(PresentationStep::UtilitiesItem4);
    session.control.printerSetup = 0;
    answer({c.answer});
    EXPECT_EQ(showPrinterSetUp(session), c.next) << c.answer;
    EXPECT_EQ(session.control.printerSetup, c.printerSetup) << c.answer;
    EXPECT_EQ(session.control.presentationFlag, c.flag) << c.answer;
    auto screens = terminal.screens();
    // A stop returns before the final clear, so its screen is the last one. Every other answer
    // clears afterwards and leaves an empty last screen, so the printer screen is the one before
    // it.
    std::vector<std::string> screen = splitLines(screens[screens.size() - (c.next == MainScreen::MainMenu ? 1 : 2)]);
    // The note adds one line to the 19 of the Regular screen.
    ASSERT_EQ(screen.size(), 20u) << c.answer;
    EXPECT_EQ(screen[1], kPresentationTitle);
    EXPECT_EQ(screen[16], "     NOTE: Using this Option Now will not affect the AUTOMATIC Presentation.");
    EXPECT_EQ(screen[17], kHyphens80);
    EXPECT_EQ(screen[18], ">>>>> Type 1 and Press Return to CHANGE PRINTER SET-UP or");
    // The screen shows the answer as typed, with its blanks, although the 1 is recognised without
    // them.
    EXPECT_EQ(screen[19], std::string(kSetUpTextPrompt) + c.answer);
  }
}

TEST_F(UtilitiesTest, DetailsWriteResumeCodeOneBeforeThePages) {
  regular();
  // Starts from Nothing, so the code found in the record at the end comes from the details call.
  session.control.setResume(ResumeCode::Nothing);
  // Return at each of the three pages.
  answerScript({{kPageAsks, ""}, {kPageAsks, ""}, {kPageAsks, ""}});
  EXPECT_EQ(showUtilitiesDetails(session), MainScreen::UtilitiesEntry);
  std::vector<std::string> first = splitLines(terminal.screens()[1]);
  ASSERT_GE(first.size(), 5u);
  EXPECT_EQ(first[1], kRegularTitle);
  EXPECT_EQ(first[3], "Utilities Option 2 - Details of a TOTAL PRELIMINARY FINANCIAL ANALYSIS Program");
  EXPECT_EQ(first[4], std::string(78, '-'));
  // The record keeps 1 until the next write; memory is back to 0.
  EXPECT_EQ(readControlRecord().resumeCode, code(ResumeCode::OverallAnalysis));
  EXPECT_EQ(session.control.resumeCode, code(ResumeCode::Nothing));
  EXPECT_EQ(session.control.mode, 4.0f);
}

TEST_F(UtilitiesTest, LicenseAgreement) {
  regular();
  answer({""});
  EXPECT_EQ(showLicenseAgreement(session), MainScreen::UtilitiesEntry);
  std::vector<std::string> screen = lines();
  ASSERT_EQ(screen.size(), 24u);
  const std::string hyphens79(79, '-');
  EXPECT_EQ(screen[0], hyphens79);
  EXPECT_NE(screen[1].find("COMPUTER PROGRAM LICENSE AGREEMENT"), std::string::npos);
  EXPECT_EQ(screen[2], hyphens79);
  int section = 0;
  for (int i = 3; i < 22; ++i) {
    EXPECT_LE(screen[i].size(), 80u);
    // rfind with position 0 tests only the start of the line. The count moves on only when the
    // next number in order is found, so a missing or misplaced section leaves it below 5.
    if (screen[i].rfind(std::to_string(section + 1) + ". ", 0) == 0) ++section;
  }
  EXPECT_EQ(section, 5);
  EXPECT_EQ(screen[22], hyphens79);
  EXPECT_EQ(screen[23], "Press Return for UTILITIES MENU   ");

  // The rows cover the three endings. The regular row has stoppedMark 1 and is still asked; the
  // same mark in mode 0 gives no question.
  struct Case {
    const char* name;
    float mode, flag;
    int stoppedMark;
    const char* answer;  // nullptr: no question
    MainScreen next;
  } cases[] = {
      {"regular", 4, 0, 1, "", MainScreen::UtilitiesEntry},
      {"demonstration", 0, 0, 0, "", MainScreen::UtilitiesEntry},
      {"after a stop", 0, 0, 1, nullptr, MainScreen::MainMenu},
      {"presentation", 0, 1, 0, "", MainScreen::UtilitiesEntry},
      {"presentation, other text", 0, 1, 0, "no", MainScreen::UtilitiesEntry},
      {"presentation stopped", 0, 1, 0, "z", MainScreen::MainMenu},
  };
  for (const Case& c : cases) {
    session.control.mode = c.mode;
    session.control.presentationFlag = c.flag;
    session.stoppedMark = c.stoppedMark;
    // For nullptr nothing is queued, as no question is expected.
    if (c.answer) answer({c.answer});
    EXPECT_EQ(showLicenseAgreement(session), c.next) << c.name;
    EXPECT_EQ(terminal.answersLeft(), 0u) << c.name;
    // Every row with the flag at 1 has an answer, so c.answer is never null when it is appended.
    // The stop row comes last, so the record read after the loop is the one it wrote.
    if (c.flag == 1) {
      EXPECT_EQ(lines().back(), std::string(kLicensePresentationPrompt) + c.answer) << c.name;
    }
  }
  EXPECT_EQ(readControlRecord().presentationFlag, 0.0f);  // the stop was written
}

TEST_F(UtilitiesTest, HelpFromTheMenuWithoutThePresentation) {
  session.control.mode = 0;
  answer({"4"});
  EXPECT_EQ(showUtilitiesMenu(session), MainScreen::HelpMenu);
  // The help menu comes on a cleared screen.
  EXPECT_EQ(terminal.transcript().back(), '\f');
}

}  // namespace
}  // namespace morva::testing
