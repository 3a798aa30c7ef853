// The questionnaire print screens and the printout, run in process through
// the MODULES MENU (option 2) with a capturing printer.
#include "modules/questionnaire.h"

#include <gtest/gtest.h>

#include "modules/modules_test_fixture.h"
#include "support/doubles.h"

namespace morva::modules_test {
namespace {

// The screen rule is 78 hyphens wide, while the full-width rules on the printed sheets have 79.
const std::string kDash(78, '-');
// Spelled out again because the program's own constant is local to questionnaire.cc; a change of
// wording there must be made here too.
const char* kPrinting = "--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------";

// The data sheet exactly as it is printed (54 lines).
const std::string kDataSheet =
    R"(                     MORVA - EDUCATION ANALYSIS DATA SHEET
                     -------------------------------------

*        B      C      D      E        F       G      H       I      J     K
------ -----  -----  -----  ------  --------  ----  ------  ----- ------ -----
School Start  Cost/  For #   Inf    Lump-Sum   In   Mthly   Start Bal Ed Invst
Number  Age   Year   Years   Rate    To Add   Year  To Add  Year   Fund   Rate
-------------------------------------------------------------------------------

1. Name:_______________ A:Age:____  $_______  ____ $______  _____ $_____ _____%

  #1:  _____ $_____  _____  _____%   Name of College #1: _______________

  #2:  _____ $_____  _____  _____%   Name of College #2: _______________

  #3:  _____ $_____  _____  _____%   Name of College #3: _______________
-------------------------------------------------------------------------------

2. Name:_______________ A:Age:____  $_______  ____ $______  _____ $_____ _____%

  #1:  _____ $_____  _____  _____%   Name of College #1: _______________

  #2:  _____ $_____  _____  _____%   Name of College #2: _______________

  #3:  _____ $_____  _____  _____%   Name of College #3: _______________
-------------------------------------------------------------------------------

3. Name:_______________ A:Age:____  $_______  ____ $______  _____ $_____ _____%

  #1:  _____ $_____  _____  _____%   Name of College #1: _______________

  #2:  _____ $_____  _____  _____%   Name of College #2: _______________

  #3:  _____ $_____  _____  _____%   Name of College #3: _______________
-------------------------------------------------------------------------------

4. Name:_______________ A:Age:____  $_______  ____ $______  _____ $_____ _____%

  #1:  _____ $_____  _____  _____%   Name of College #1: _______________

  #2:  _____ $_____  _____  _____%   Name of College #2: _______________

  #3:  _____ $_____  _____  _____%   Name of College #3: _______________
-------------------------------------------------------------------------------

5. Name:_______________ A:Age:____  $_______  ____ $______  _____ $_____ _____%

  #1:  _____ $_____  _____  _____%   Name of College #1: _______________

  #2:  _____ $_____  _____  _____%   Name of College #2: _______________

  #3:  _____ $_____  _____  _____%   Name of College #3: _______________
-------------------------------------------------------------------------------
* See Instructions for Detailed Description)";

using QuestionnaireTest = ModulesFixture;

// Opens each script: the questionnaire screens are reached through the menu, not called directly.
const Ask kOption2 = {kModulesMenuAsks, "2"};
// Ends each script. Return at the menu makes the program hand back to TOLVER, which is what lets
// runScript return true.
const Ask kBackAtTheMenu = {kModulesMenuAsks, ""};

// Runs six answer scripts under three printer set-ups, 18 runs in all, and checks the screens, the
// line counts, the place of the pause and the bytes sent. One program object serves all the runs,
// so a choice left over from one printout could show up as a wrong prompt in the next.
TEST_F(QuestionnaireTest, SheetsAndPausesForEachAnswerAndSetUp) {
  struct Case {
    const char* name;
    Script answers;  // after option 2, up to the MODULES MENU
    // Also tells whether the screen that explains the two pages is expected in the transcript.
    bool bothSheets;
    // Expected number of next-sheet prompts, which is also the mark expected on every data sheet
    // line.
    int pauses;
    const char* itemsLine;  // the ITEMS screen's page line
  };
  // The first case types "go" at the pause to show that the text is ignored, and the last types 7
  // at the printer question to show that an answer other than 1 prints.
  const Case cases[] = {
      {"both, stop between",
       {{kSheetsAsks, ""}, {kContinuousAsks, ""}, {kPrinterReadyAsks, ""}, {kPausePrompt, "go"}},
       true,
       1,
       "            Questionnaire is Two Pages and Printing Will Stop Between Pages."},
      {"both, continuous",
       {{kSheetsAsks, ""}, {kContinuousAsks, "1"}, {kPrinterReadyAsks, ""}},
       true,
       0,
       "            Questionnaire is Two Pages and Printing will be Continuous."},
      {"continuous answer 2",
       {{kSheetsAsks, ""}, {kContinuousAsks, "2"}, {kPrinterReadyAsks, ""}},
       true,
       0,
       "            Questionnaire is Two Pages and Printing Will Stop Between Pages."},
      {"data sheet only",
       {{kSheetsAsks, "1"}, {kPrinterReadyAsks, ""}},
       false,
       0,
       "            Data Sheet is One Page"},
      {"3 shows the options again",
       {{kSheetsAsks, "3"}, {kSheetsAsks, ""}, {kContinuousAsks, ""}, {kPrinterReadyAsks, ""}, {kPausePrompt, ""}},
       true,
       1,
       "            Questionnaire is Two Pages and Printing Will Stop Between Pages."},
      {"2 typed asks the continuous question",
       {{kSheetsAsks, "2"}, {kContinuousAsks, "1"}, {kPrinterReadyAsks, "7"}},
       true,
       0,
       "            Questionnaire is Two Pages and Printing will be Continuous."},
  };
  // Only 1 is expected to mean a laser printer; 0 and 2 must both act as a regular one.
  for (float setUp : {0.0f, 1.0f, 2.0f}) {
    const bool laser = setUp == 1.0f;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (laser ? " laser" : " regular"));
      // The fixture adds to these from run to run. Without the clearing, pauses of earlier runs
      // would still be counted and the marks would no longer match the printed lines one for one.
      terminal.clearTranscript();
      printed.clear();
      pausesBeforeLine.clear();
      printoutsFinished = 0;
      // Written before the run starts, since the printer set-up the program works with comes from
      // this record.
      writeControlRecord({.printerSetup = setUp});
      ASSERT_TRUE(runScript(joined({{kOption2}, c.answers, {kBackAtTheMenu}})));
      // Leftover answers would mean the program asked fewer questions than the script has, even
      // though it handed back.
      EXPECT_EQ(terminal.answersLeft(), 0u);
      EXPECT_EQ(printoutsFinished, 1);

      const std::string t = terminal.transcript();
      // The line breaks on both sides make this a match of the whole line, so extra text before or
      // after it fails.
      EXPECT_NE(t.find(std::string("\n") + c.itemsLine + "\n"), std::string::npos);
      EXPECT_NE(t.find(laser ? "            Printer Set-Up for: LASER PRINTER\n"
                             : "            Printer Set-Up for: REGULAR PRINTER\n"),
                std::string::npos);
      // Compares two truth values, so the explanation must be present for both sheets and absent
      // for the data sheet alone.
      EXPECT_EQ(t.find("  Since the Instruction and Data Sheet are Two Pages") != std::string::npos, c.bothSheets);

      std::vector<std::string> out = printedLines();
      // 54 lines of text and 5 blank ones for laser; 7 more blank ones for a regular printer.
      const size_t dataLines = laser ? 59 : 66;
      const size_t instructionLines = c.bothSheets ? 66 : 0;
      // Gives 125 lines for both sheets on a laser printer and 132 on a regular one, or 59 and 66
      // for the data sheet alone. It must stop the test on failure, because the checks below index
      // into the lines.
      ASSERT_EQ(out.size(), instructionLines + dataLines);
      // The data sheet's title comes right after the 66 instruction lines, or first when there are
      // none.
      EXPECT_EQ(out[instructionLines], "                     MORVA - EDUCATION ANALYSIS DATA SHEET");
      if (c.bothSheets) {
        EXPECT_EQ(out[0], "             MORVA - EDUCATION ANALYSIS QUESTIONNAIRE INSTRUCTIONS");
      }
      // Each sheet ends with its blank lines.
      for (size_t i = instructionLines + 54; i < out.size(); ++i) EXPECT_EQ(out[i], "") << i;
      // The pause, when there is one, comes between the two sheets.
      ASSERT_EQ(pausesBeforeLine.size(), out.size());
      for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(pausesBeforeLine[i], i < instructionLines ? 0 : c.pauses) << "line " << i;
      EXPECT_EQ(pausesShown(), c.pauses);

      // Plain lines of at most 80 characters, each ended by CR LF.
      for (size_t i = 0; i < printed.size(); ++i) {
        // Unsigned, so that a byte above 127 is reported with its positive value in the failure
        // message.
        auto b = static_cast<unsigned char>(printed[i]);
        if (b == '\r') {
          // The length test comes first, so a CR as the very last byte fails without reading past
          // the end.
          ASSERT_TRUE(i + 1 < printed.size() && printed[i + 1] == '\n') << i;
        } else if (b == '\n') {
          // Together with the check on CR this allows the two bytes only as a pair in that order.
          ASSERT_TRUE(i > 0 && printed[i - 1] == '\r') << i;
        } else {
          // Printable ASCII only, 0x20 to 0x7E. A tab or form feed fails too, so a sheet can be
          // filled out only with blank lines.
          ASSERT_TRUE(b >= 0x20 && b < 0x7F) << "byte " << int(b) << " at " << i;
        }
      }
      for (const std::string& line : out) EXPECT_LE(line.size(), 80u) << line;
    }
  }
}

// Compares the whole data sheet with the text above, so a moved column or a changed blank line
// shows up here. No control record is written, and the regular set-up is expected.
TEST_F(QuestionnaireTest, DataSheetIsPrintedExactly) {
  ASSERT_TRUE(runScript({kOption2, {kSheetsAsks, "1"}, {kPrinterReadyAsks, ""}, kBackAtTheMenu}));
  std::vector<std::string> out = printedLines();
  // 54 lines of the sheet, then 5 + 7 blank ones.
  ASSERT_EQ(out.size(), 66u);
  // Drops the 12 blank lines at the end, which the expected text does not contain.
  out.resize(54);
  EXPECT_EQ(out, splitLines(kDataSheet));
}

// Checks the instruction sheet by position rather than by full text: the rules, the blank lines
// and the start of each item. A change of wording inside an explanation passes as long as the
// number of lines stays the same.
TEST_F(QuestionnaireTest, InstructionSheetFixedLinesAndLetterItems) {
  ASSERT_TRUE(
      runScript({kOption2, {kSheetsAsks, ""}, {kContinuousAsks, "1"}, {kPrinterReadyAsks, ""}, kBackAtTheMenu}));
  std::vector<std::string> out = printedLines();
  // Two full sheets of 66 lines, as the set-up is regular.
  ASSERT_EQ(out.size(), 132u);
  EXPECT_EQ(out[0], "             MORVA - EDUCATION ANALYSIS QUESTIONNAIRE INSTRUCTIONS");
  EXPECT_EQ(out[1], std::string(13, ' ') + std::string(53, '-'));
  EXPECT_EQ(out[2], "");
  EXPECT_EQ(out[5], std::string(79, '-'));
  EXPECT_EQ(out[6], "* The following are explanations of Letter Items on the Data Sheet.");
  EXPECT_EQ(out[7], std::string(67, '-'));
  // Item A has six explanation lines and fills out[8] to out[13], so the dotted rule comes next.
  EXPECT_EQ(out[14], std::string(79, '.'));
  EXPECT_EQ(out[20], "");
  EXPECT_EQ(out[36], std::string(79, '.'));
  // The last of the sheet's 57 lines; the nine after it are the fill up to 66.
  EXPECT_EQ(out[56], std::string(79, '-'));
  for (size_t i = 57; i < 66; ++i) EXPECT_EQ(out[i], "") << i;
  // Each letter item where its line count puts it: the label opens its first
  // line and is underlined by hyphens on the second.
  struct Item {
    // Counted from 1 while out counts from 0, so the label is at out[line - 1] and its hyphens at
    // out[line].
    size_t line;  // 1-based on the sheet
    const char* label;
  };
  const Item items[] = {{9, "A. Age Now:"},      {22, "B. Start Age:"},    {27, "C. Cost/Year:"},
                        {32, "D. For # Years:"}, {35, "E. Inf Rate:"},     {38, "F. Lump-Sum To Add:"},
                        {41, "G. In Year:"},     {43, "H. Mthly To Add:"}, {45, "I. Start Year:"},
                        {48, "J. Bal Ed Fund:"}, {51, "K. Invst Rate:"}};
  for (const Item& item : items) {
    SCOPED_TRACE(item.label);
    const std::string label = item.label;
    EXPECT_EQ(out[item.line - 1].substr(0, label.size()), label);
    EXPECT_EQ(out[item.line].substr(0, label.size()), std::string(label.size(), '-'));
  }
  EXPECT_EQ(out[52].substr(0, 5), "NOTE:");
  // The blank lines after the items that the sheet's layout gives one.
  for (size_t blank : {26u, 31u, 34u, 40u, 47u, 50u}) EXPECT_EQ(out[blank - 1], "") << blank;
}

// Compares the screens one after the other for the longest plain path, the one with the pause.
TEST_F(QuestionnaireTest, ScreensInOrderForBothSheetsStoppingBetween) {
  ASSERT_TRUE(runScript({kOption2,
                         {kSheetsAsks, ""},
                         {kContinuousAsks, ""},
                         {kPrinterReadyAsks, ""},
                         {kPausePrompt, ""},
                         kBackAtTheMenu}));
  // Screens without text are left out, so clearing twice in a row does not shift the numbers used
  // below.
  std::vector<std::string> all = screens();
  // The menu is all[0] and the questionnaire takes all[1] to all[6]. The ninth screen is counted
  // but its text is not compared.
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(lines(all[1]), (std::vector<std::string>{
                               kDash,
                               "QUESTIONNAIRE PRINT OPTIONS:",
                               "----------------------------",
                               "",
                               "  The Questionnaire includes a 1 Page Instruction Sheet and",
                               "  a 1 Page Blank Data Sheet for Up to 5 Persons.",
                               "",
                               "  If you already have the Instruction Sheet, you can Type 1 to",
                               "  Just Print the Blank Data Sheet.",
                               "",
                               "  (To Cancel this PRINT, Just Press Return until the PRINTER READY Question -",
                               "   They Type 1 and Press Return.)",
                               kDash,
                               "Type 1 & Press Return to Just Print Blank Data Sheet or",
                               "                                     Just Press Return to Print Both:.....  ",
                           }));
  // The same options screen on its second pass, after Return has turned the choice into 2.
  EXPECT_EQ(lines(all[2]), (std::vector<std::string>{
                               kDash,
                               "QUESTIONNAIRE PRINT OPTIONS:",
                               "----------------------------",
                               "",
                               "  Since the Instruction and Data Sheet are Two Pages, you have the",
                               "  Option to Print Continuous or to Stop Between Pages.",
                               "",
                               kDash,
                               "Type 1 & Press Return to Print Continuous or",
                               "                    Just Press Return to Print Stopping Between Pages:....  ",
                           }));
  EXPECT_EQ(lines(all[3]), (std::vector<std::string>{
                               kDash,
                               "QUESTIONNAIRE PRINT ITEMS:",
                               "--------------------------",
                               "",
                               "            Printer Set-Up for: REGULAR PRINTER",
                               "            (Can Change at MAIN UTILITIES MENU Option #3)",
                               "",
                               "            Will PRINT Instructions and Data Sheet",
                               "",
                               "            Questionnaire is Two Pages and Printing Will Stop Between Pages.",
                               "",
                               "            (To CANCEL this PRINT - Type 1 & Press Return)",
                               "",
                               kDash,
                               " - PRINTER READY? (If Not, Type 1) - Press Return to PRINT QUESTIONNAIRE - ",
                           }));
  // The message stands under three blank lines and is expected twice, before the first sheet and
  // again after the pause.
  const std::vector<std::string> printing = {"", "", "", kPrinting};
  EXPECT_EQ(lines(all[4]), printing);
  EXPECT_EQ(lines(all[5]), (std::vector<std::string>{"", "", "", kPausePrompt}));
  EXPECT_EQ(lines(all[6]), printing);
  // The menu follows the second printing message directly, with no key asked for after the data
  // sheet.
  EXPECT_NE(all[7].find("MODULES MENU\n"), std::string::npos);
}

TEST_F(QuestionnaireTest, CancelPrintsNothingAndOptionTwoStartsAfresh) {
  // Both sheets chosen, then cancelled; option 2 again shows the plain
  // options, not the continuous question; cancelled once more.
  ASSERT_TRUE(runScript({kOption2,
                         {kSheetsAsks, ""},
                         {kContinuousAsks, ""},
                         {kPrinterReadyAsks, "1"},
                         {kModulesMenuAsks, "2"},
                         {kSheetsAsks, "1"},
                         {kPrinterReadyAsks, "1"},
                         kBackAtTheMenu}));
  // Counts calls to the opener, so this also catches a printer that is opened and then sent
  // nothing, which the check on the printed text would miss.
  EXPECT_EQ(printerOpenings, 0);
  EXPECT_TRUE(printed.empty());
  std::vector<std::string> all = screens();
  // Menu, two options screens, items, menu, one options screen, items and menu make eight; a last
  // one follows, as in the printing run.
  ASSERT_EQ(all.size(), 9u);
  EXPECT_NE(all[4].find("MODULES MENU\n"), std::string::npos);
  // This wording is on the first options screen but not on the continuous one, so it tells the two
  // apart.
  EXPECT_NE(all[5].find("Just Print the Blank Data Sheet."), std::string::npos);
  EXPECT_NE(all[6].find("            Will PRINT Just the Data Sheet\n"), std::string::npos);
  EXPECT_NE(all[7].find("MODULES MENU\n"), std::string::npos);
  // The message comes up before the printer is opened, so its absence shows that the print screen
  // was not entered at all.
  EXPECT_EQ(terminal.transcript().find(kPrinting), std::string::npos);
}

}  // namespace
}  // namespace morva::modules_test
