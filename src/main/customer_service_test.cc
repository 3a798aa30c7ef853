/*
 * Runs the customer service screens and the order form printing against a scripted terminal and a
 * printer that writes into a string. A test sets fields of session.control, queues the answers,
 * and calls showCustomerService or showOrderForm. It then checks the returned MainScreen, the
 * screens cut from the terminal's transcript and, for the order form, the captured printout. The
 * answers must be queued before the call, because the functions ask for them while they run. The
 * two free helpers at namespace level hold the layout and character checks that the printer tests
 * share.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/printer.h"
#include "control/control_record.h"
#include "main/main_session.h"
#include "support/doubles.h"
#include "support/files.h"
#include "support/script.h"

namespace morva {
namespace {

using S = PresentationStep;

const std::string kHyphens80(80, '-');
const std::string kHyphens79(79, '-');
const std::string kHyphens78(78, '-');
// One blank and 77 hyphens: the rows of the form have a bar at columns 1 and 79, so the hyphens
// cover exactly the 77 columns between the bars.
const std::string kBorder = " " + std::string(77, '-');
const char* const kRegularTitle = "MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE";
const char* const kPresentationTitle =
    "MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE - AUTOMATIC PRSENTATION";
const char* const kOrderQuestion = "Type 1 to PRINT ORDER FORM or Just Press Return for MAIN MENU OF OPTIONS:. ";
const char* const kPresentationOrderQuestion =
    ">>>>> Type 1 to PRINT ORDER FORM or Just Return for MAIN MENU (z to STOP):. ";
const char* const kPageAsks = "Press Return to Continue:... ";
const char* const kPresentationPageAsks = ">>>>> Press Return to Continue:... ";
const char* const kPrinterQuestion = "- Printer Ready? (If NOT, Type 1) - Press Return to Print Order Form   ";

class CustomerServiceTest : public ::testing::Test {
 protected:
  // The printer factory counts its calls and hands out a sink over printed, so a test can tell a
  // printer that was never opened from one that was opened and got no text. The last callback does
  // nothing.
  CustomerServiceTest()
      : console(terminal),
        session(
            console,
            [this] {
              ++printerOpens;
              return std::make_unique<StringPrintSink>(printed);
            },
            [](Console&, const std::string&) {}) {}

  // Queues answers without naming their prompts; the tests that use it look at the prompt on the
  // screen instead, or leave it unchecked.
  void answers(const std::vector<std::string>& list) {
    for (const std::string& a : list) terminal.addAnswer(a);
  }
  // The answers as prompt/answer pairs: a prompt other than the script's
  // next fails the test, naming both.
  void answerScript(const Script& script) { addScript(terminal, script); }
  std::vector<std::vector<std::string>> screens() const {
    std::vector<std::vector<std::string>> result;
    std::vector<std::string> texts = terminal.screens();
    // Starts at 1 to leave out the first entry of terminal.screens(), so s[0] in the tests is the
    // entry after it. An empty list gives an empty result.
    for (size_t i = 1; i < texts.size(); ++i) result.push_back(splitLines(texts[i]));
    return result;
  }
  // The printout as lines, each checked to end in CR LF.
  std::vector<std::string> printedLines() const {
    std::vector<std::string> lines;
    size_t start = 0;
    // The loop ends when start reaches the end of the text, so a closing CR LF adds no extra empty
    // line: "a\r\n\r\n" gives "a" and "", two lines. Text left without CR LF fails the test and is
    // not added.
    while (start < printed.size()) {
      size_t end = printed.find("\r\n", start);
      if (end == std::string::npos) {
        ADD_FAILURE() << "printout does not end with CR LF";
        break;
      }
      lines.push_back(printed.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  // Changes session.control only. The screens under test move the step and may clear the flag, so
  // a loop has to call this again before each pass.
  void startPresentation() {
    session.control.mode = 0;
    session.control.presentationFlag = 1;
    session.control.setStep(S::CustomerService);
  }

  // Members are built in this order and destroyed in reverse. The terminal must exist before the
  // console is built on it, and session comes last because its printer factory uses printed and
  // printerOpens.
  ScratchDirectory dir;
  ScriptTerminal terminal;
  Console console;
  std::string printed;
  int printerOpens = 0;
  MainSession session;
};

TEST_F(CustomerServiceTest, ThreeScreensWithTheirRulesPromptsAndCounts) {
  session.control.mode = 4;
  answerScript({{kPageAsks, ""}, {kPageAsks, ""}, {kOrderQuestion, ""}});
  EXPECT_EQ(showCustomerService(session), MainScreen::MainMenu);
  auto s = screens();
  // ASSERT rather than EXPECT, here and for the line counts: the checks below index into these
  // vectors and would read past the end if an entry were absent.
  ASSERT_EQ(s.size(), 3u);

  ASSERT_EQ(s[0].size(), 20u);
  EXPECT_EQ(s[0][0], kHyphens78);
  EXPECT_EQ(s[0][1], kRegularTitle);
  EXPECT_EQ(s[0][2], kHyphens80);
  // The two lines below the title block must start in the same column.
  EXPECT_EQ(s[0][3].find_first_not_of(' '), s[0][4].find_first_not_of(' '));
  EXPECT_EQ(s[0][10], kHyphens80);
  EXPECT_EQ(s[0][18], kHyphens80);
  EXPECT_EQ(s[0][19], "Press Return to Continue:... ");

  ASSERT_EQ(s[1].size(), 24u);
  EXPECT_EQ(s[1][0], kHyphens80);
  EXPECT_EQ(s[1][1], kRegularTitle);
  EXPECT_EQ(s[1][13], "");
  EXPECT_EQ(s[1][18], kHyphens78);
  EXPECT_EQ(s[1][22], kHyphens78);
  EXPECT_EQ(s[1][23], "Press Return to Continue:... ");

  // The list of ten programs: a heading and a name underlined for each.
  ASSERT_EQ(s[2].size(), 24u);
  EXPECT_EQ(s[2][0], kHyphens79);
  // Program n takes rows 2n and 2n + 1: the first takes rows 2 and 3, the tenth rows 20 and 21,
  // which leaves row 22 for the closing rule.
  for (int n = 1; n <= 10; ++n) {
    const std::string& name = s[2][2 * n];
    const std::string& under = s[2][2 * n + 1];
    // Numbers below 10 get a leading blank, so " 1. " and "10. " are both four characters wide and
    // the names line up at index 4.
    EXPECT_EQ(name.substr(0, 4), (n < 10 ? " " : "") + std::to_string(n) + ". ");
    EXPECT_EQ(under.find_first_not_of(' '), 4u);
    // The underline covers the name only and stops just before the " - " that follows it: in "10.
    // ABC - text" the separator is at index 7, so the last hyphen must be at index 6.
    EXPECT_EQ(under.find_last_of('-'), name.find(" - ") - 1) << name;
  }
  EXPECT_EQ(s[2][22], kHyphens78);
  EXPECT_EQ(s[2][23], kOrderQuestion);
  for (const auto& screen : s)
    for (const std::string& line : screen) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(CustomerServiceTest, OrderAnswersWithoutThePresentation) {
  // The table fixes the limits: nothing or 0 goes to the menu, -1, 0.5 and 1 go to the order form,
  // and 1.5, 2 and 9 show customer service again. The fractions prove that the answer is not cut
  // to a whole number, since 0.5 would then act as 0 and 1.5 as 1.
  struct Case {
    const char* answer;
    MainScreen next;
  } cases[] = {
      {"", MainScreen::MainMenu},         {"0", MainScreen::MainMenu},          {"2", MainScreen::CustomerService},
      {"9", MainScreen::CustomerService}, {"1.5", MainScreen::CustomerService}, {"1", MainScreen::OrderForm},
      {"-1", MainScreen::OrderForm},      {"0.5", MainScreen::OrderForm},
  };
  session.control.mode = 0;
  for (const Case& c : cases) {
    answerScript({{kPageAsks, ""}, {kPageAsks, ""}, {kOrderQuestion, c.answer}});
    EXPECT_EQ(showCustomerService(session), c.next) << c.answer;
  }
  // A text answer is refused by the number prompt.
  answerScript({{kPageAsks, ""}, {kPageAsks, ""}, {kOrderQuestion, "z"}, {kOrderQuestion, ""}});
  EXPECT_EQ(showCustomerService(session), MainScreen::MainMenu);
  // The transcript holds the echoed answer, the refusal and the same question again, in that
  // order, so the refusal repeats only the question and not the whole screen.
  EXPECT_NE(terminal.transcript().find(std::string(kOrderQuestion) + "z\nRedo from start\n" + kOrderQuestion),
            std::string::npos);
  // Nothing may be left over from any pass above, since they all draw on the same terminal.
  EXPECT_EQ(terminal.answersLeft(), 0u);
}

TEST_F(CustomerServiceTest, OrderAnswersDuringThePresentation) {
  // During the presentation the question takes text. Only "1" leads to the order form; "abc" and
  // even "2" go to the menu. Either case of z clears the flag and sets the step back to Beginning,
  // while the other answers keep the flag and leave the step at End.
  struct Case {
    const char* answer;
    MainScreen next;
    float flag;
    PresentationStep step;
  } cases[] = {
      {"", MainScreen::MainMenu, 1, S::End},        {"1", MainScreen::OrderForm, 1, S::End},
      {"abc", MainScreen::MainMenu, 1, S::End},     {"2", MainScreen::MainMenu, 1, S::End},
      {"z", MainScreen::MainMenu, 0, S::Beginning}, {"Z", MainScreen::MainMenu, 0, S::Beginning},
  };
  for (const Case& c : cases) {
    startPresentation();
    // Reset in every pass, so the check after the loop sees only what the last case, "Z", left
    // behind.
    session.stoppedMark = 0;
    // Without this the screens of earlier passes would still be counted, and the check for three
    // screens would fail from the second pass on.
    terminal.clearTranscript();
    answerScript({{kPresentationPageAsks, ""}, {kPresentationPageAsks, ""}, {kPresentationOrderQuestion, c.answer}});
    EXPECT_EQ(showCustomerService(session), c.next) << c.answer;
    EXPECT_EQ(session.control.presentationFlag, c.flag) << c.answer;
    EXPECT_EQ(session.control.presentationStep, code(c.step)) << c.answer;
    auto s = screens();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0][1], kPresentationTitle);
    EXPECT_EQ(s[0][19], ">>>>> Press Return to Continue:... ");
    EXPECT_EQ(s[1][23], ">>>>> Press Return to Continue:... ");
    EXPECT_EQ(s[2][23], kPresentationOrderQuestion + std::string(c.answer));
  }
  // The stop wrote the record.
  EXPECT_EQ(session.stoppedMark, 1);
  // Read back from storage, because the session's own copy would look the same if the stop had
  // never been written.
  ControlRecord stored = readControlRecord();
  EXPECT_EQ(stored.presentationFlag, 0);
  EXPECT_EQ(stored.presentationStep, code(S::Beginning));
}

TEST_F(CustomerServiceTest, NotReadyAtThePrinterQuestionOpensNothing) {
  session.control.mode = 4;
  answers({"1"});
  EXPECT_EQ(showOrderForm(session), MainScreen::CustomerService);
  EXPECT_EQ(printerOpens, 0);
  EXPECT_TRUE(printed.empty());
  // Three blank lines, then the question with the typed answer echoed behind it on the same line.
  const std::vector<std::string> screen = {"", "", "", kPrinterQuestion + std::string("1")};
  EXPECT_EQ(terminal.lastScreenLines(), screen);
}

// The form takes 62 lines from first: a border, 55 rows between bars, a border at offset 56, two
// remark lines and three blank lines. The caller passes the number of lines printed before it, 0
// or 4. A failed ASSERT here leaves only this helper, and the calling test goes on.
void expectForm(const std::vector<std::string>& lines, size_t first) {
  ASSERT_GE(lines.size(), first + 62);
  EXPECT_EQ(lines[first], kBorder);
  EXPECT_EQ(lines[first + 56], kBorder);
  for (size_t i = first + 1; i < first + 56; ++i) {
    ASSERT_EQ(lines[i].size(), 79u) << i << ": " << lines[i];
    EXPECT_EQ(lines[i].front(), '|') << lines[i];
    EXPECT_EQ(lines[i].back(), '|') << lines[i];
  }
  // Drops the right bar at index 78 and then the blanks before it, so that ends_with compares the
  // text itself.
  std::string checkLine = lines[first + 3].substr(0, 78);
  checkLine.erase(checkLine.find_last_not_of(' ') + 1);
  EXPECT_TRUE(checkLine.ends_with("Check Item(s) Ordering")) << checkLine;
  EXPECT_EQ(lines[first + 2], "|" + std::string(77, '-') + "|");
  EXPECT_EQ(lines[first + 4], "|" + std::string(77, '.') + "|");
  // Two remark lines, then three blank lines.
  EXPECT_FALSE(lines[first + 57].empty());
  EXPECT_FALSE(lines[first + 58].empty());
  for (size_t i = first + 59; i < first + 62; ++i) EXPECT_EQ(lines[i], "");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u);
}

void expectOnlyPrintableAndCrLf(const std::string& printed) {
  for (size_t i = 0; i < printed.size(); ++i) {
    // Taken as unsigned, so that a byte such as 0xE9 is reported as 233 and not as a negative
    // number where char is signed.
    auto u = static_cast<unsigned char>(printed[i]);
    if (u == '\r') {
      EXPECT_EQ(printed[i + 1], '\n');
    } else if (u == '\n') {
      EXPECT_EQ(printed[i - 1], '\r');
    } else {
      EXPECT_TRUE(u >= 0x20 && u < 0x7F) << int(u);
    }
  }
}

TEST_F(CustomerServiceTest, RegularPrinterGetsOneSheetOf66Lines) {
  session.control.mode = 4;
  session.control.printerSetup = 2;  // any value but 1 is the regular printer
  answers({""});
  EXPECT_EQ(showOrderForm(session), MainScreen::CustomerService);
  EXPECT_EQ(printerOpens, 1);
  auto lines = printedLines();
  ASSERT_EQ(lines.size(), 66u);
  expectForm(lines, 0);
  // The form's 62 lines are filled up with four blank ones to the 66 of the sheet.
  for (size_t i = 62; i < 66; ++i) EXPECT_EQ(lines[i], "");
  expectOnlyPrintableAndCrLf(printed);
  // The screen shows the transition message while printing.
  auto screen = terminal.lastScreenLines();
  ASSERT_EQ(screen.size(), 4u);
  EXPECT_EQ(screen[0], "");
  EXPECT_NE(screen[3].find("PRINTING ORDER FORM"), std::string::npos);
  EXPECT_NE(screen[3].find("WAIT FOR NEW SCREEN"), std::string::npos);
}

TEST_F(CustomerServiceTest, LaserPrinterGetsFourBlankLinesTheFormAndAClosingRule) {
  session.control.mode = 4;
  session.control.printerSetup = 1;
  answers({"0"});
  EXPECT_EQ(showOrderForm(session), MainScreen::CustomerService);
  auto lines = printedLines();
  // Four blank lines, the 62 of the form and one closing rule make 67, so the rule is at index 66.
  ASSERT_EQ(lines.size(), 67u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i], "");
  expectForm(lines, 4);
  EXPECT_EQ(lines[66], kHyphens79);
  expectOnlyPrintableAndCrLf(printed);
}

TEST_F(CustomerServiceTest, DuringThePresentationTheNoteShowsAndThePresentationGoesOn) {
  startPresentation();
  // The step that customer service leaves behind when "1" is answered during the presentation;
  // printing must not move it.
  session.control.setStep(S::End);
  answers({""});
  EXPECT_EQ(showOrderForm(session), MainScreen::CustomerService);
  auto s = screens();
  // One screen for the question and one for the time of printing.
  ASSERT_EQ(s.size(), 2u);
  const std::vector<std::string> question = {
      "", "", "", "(Printing of Order Form will not affect Automatic Presentation)", "", "", "", kPrinterQuestion};
  EXPECT_EQ(s[0], question);
  EXPECT_EQ(printedLines().size(), 66u);
  EXPECT_EQ(session.control.presentationFlag, 1);
  EXPECT_EQ(session.control.presentationStep, code(S::End));
}

}  // namespace
}  // namespace morva
