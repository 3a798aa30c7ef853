/*
 * Checks answer parsing, first by calling parseNumber and parseText on tables of cases, then
 * through a Console that takes scripted answers from a ScriptTerminal. The Console tests compare
 * the whole transcript, so prompts, echoes, refusals and line ends must come in exact order, and
 * several also check the column kept by the LineWriter. The last tests cover the fatal stop: its
 * message line, and how runScreens turns an exception into that message and an exit status.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/program_run.h"
#include "console/stop.h"
#include "support/doubles.h"

namespace morva {
namespace {

TEST(ConsoleAnswers, NumbersAreParsedByTheAnswerRules) {
  struct Case {
    const char* answer;
    bool accepted;
    float value;
  } cases[] = {
      {"  3  ", true, 3},
      {"", true, 0},
      {"2.5", true, 2.5f},
      {".28", true, 0.28f},
      {"-1", true, -1},
      {"+4", true, 4},
      {"1E3", true, 1000},
      {"1.5E-1", true, 0.15f},
      {"1.0", true, 1},
      {"3x", false, 0},
      {"$3", false, 0},
      {"3,5", false, 0},
      {"1,000", false, 0},
      {"1.2.3", false, 0},
      {".", false, 0},
      {"-", false, 0},
      {"1E", false, 0},
      {"3 5", false, 0},
      {"z", false, 0},
      {"1E99", false, 0},
      // The exponent is a capital E only.
      {"30E-1", true, 3},
      {"3e0", false, 0},
      {"30e-1", false, 0},
      {"1.5e-1", false, 0},
      // The nearest single of the decimal: 1.00000005960464477539062501 lies
      // just above the half between 1 and the next single.
      {"1.00000005960464477539062501", true, 1.00000012f},
  };
  for (const Case& c : cases) {
    // No accepted row expects -99, so the empty answer passes only if parseNumber really stores
    // its 0.
    float value = -99;
    EXPECT_EQ(parseNumber(c.answer, value), c.accepted) << c.answer;
    // A refusal returns before anything is stored, so the 0 in a refused row is a filler.
    if (c.accepted) {
      EXPECT_EQ(value, c.value) << c.answer;
    }
  }
}

// The quoted form is tried before the search for a comma, so the quoted "Smith, John" is taken
// whole while the bare one is refused. "Smith," passes because only blanks may follow the comma.
TEST(ConsoleAnswers, TextsAreParsedByTheAnswerRules) {
  struct Case {
    const char* answer;
    bool accepted;
    const char* text;
  } cases[] = {
      {"  Mary  ", true, "Mary"},
      {"", true, ""},
      {"Smith, John", false, ""},
      {"\"Smith, John\"", true, "Smith, John"},
      {"Smith,", true, "Smith"},
      {"z ", true, "z"},
      {"a\x1b[2Jb", true, "a?[2Jb"},
      {"Zoë", true, "Zoë"},                  // UTF-8 kept
      {"Andr\xe9 L\xc3", true, "Andr? L?"},  // bytes that are not UTF-8
  };
  for (const Case& c : cases) {
    std::string text = "unset";
    EXPECT_EQ(parseText(c.answer, text), c.accepted) << c.answer;
    if (c.accepted) {
      EXPECT_EQ(text, c.text) << c.answer;
    }
  }
}

TEST(ConsoleAnswers, RefusedAnswerBringsRedoFromStartAndThePromptAgain) {
  ScriptTerminal terminal({"3x", "$3", "7"});
  Console console(terminal);
  EXPECT_EQ(console.askNumber("Choice: "), 7.0f);
  EXPECT_EQ(terminal.transcript(), "Choice: 3x\nRedo from start\nChoice: $3\nRedo from start\nChoice: 7\n");
  // The echo and its line end go straight to the terminal, past the LineWriter's count. Without
  // atRowStart in readAnswer the column would stay at 9, just after the eight characters of the
  // prompt.
  EXPECT_EQ(console.column(), 1);
}

// The echo shows what is kept: a byte that is not UTF-8 as "?".
TEST(ConsoleAnswers, TheEchoShowsBytesThatAreNotUtf8AsQuestionMarks) {
  ScriptTerminal terminal({"Zoë \xff"});
  Console console(terminal);
  // readAnswer cleans only what it echoes and returns the raw line; parseText cleans that line
  // again for the result.
  EXPECT_EQ(console.askText("Name: "), "Zoë ?");
  EXPECT_EQ(terminal.transcript(), "Name: Zoë ?\n");
}

// A terminal on which the screen is a tty and the tty itself echoes answers.
class TtyScript : public ScriptTerminal {
 public:
  using ScriptTerminal::ScriptTerminal;
  bool screenIsTerminal() const override { return true; }
  // When this is true, readAnswer writes neither the answer nor its line end, but still sets the
  // column back to 1.
  bool echoesAnswers() const override { return true; }
};

TEST(ConsoleAnswers, OnATerminalTheClearIsTheEscapeSequenceAndNothingIsEchoed) {
  TtyScript terminal({"3x", "7"});
  Console console(terminal);
  // Moves the column to 4, so the check after the clear can show that it was reset.
  console.writeText("abc");
  console.clearScreen();
  EXPECT_EQ(console.column(), 1);
  EXPECT_EQ(console.askNumber("Choice: "), 7.0f);
  EXPECT_EQ(terminal.transcript(), "abc\x1b[H\x1b[2JChoice: Redo from start\nChoice: ");
  EXPECT_EQ(console.column(), 1);
}

TEST(ConsoleAnswers, TextWithCommaIsRefused) {
  ScriptTerminal terminal({"Smith, John", "\"Smith, John\""});
  Console console(terminal);
  EXPECT_EQ(console.askText("Name: "), "Smith, John");
  // The echo keeps the quotes as typed; only the returned text loses them.
  EXPECT_EQ(terminal.transcript(), "Name: Smith, John\nRedo from start\nName: \"Smith, John\"\n");
}

// An empty answer is valid, 0 as a number and "" as a text, so the end of input needs a signal of
// its own.
TEST(ConsoleAnswers, EndOfInputIsAnExceptionNotAnAnswer) {
  ScriptTerminal terminal;
  Console console(terminal);
  EXPECT_THROW(console.askNumber("? "), EndOfInput);
  EXPECT_THROW(console.askText("? "), EndOfInput);
}

TEST(ConsoleWriting, LineRoomMovesAPieceThatDoesNotFitToTheNextRow) {
  ScriptTerminal terminal;
  Console console(terminal);
  console.writeText(std::string(70, 'a'));
  console.writeText("0123456789");  // exactly fills the row
  // Column 81 means a full row whose line end is still unwritten; the next piece brings it.
  EXPECT_EQ(console.column(), 81);
  console.writeText("x");  // no room left
  console.endLine();
  console.writeText(std::string(75, 'b'));
  console.writeLine("123456");  // 6 > 5 left
  EXPECT_EQ(terminal.transcript(), std::string(70, 'a') + "0123456789\nx\n" + std::string(75, 'b') + "\n123456\n");
}

TEST(ConsoleWriting, OnlyAPieceLongerThanARowIsBroken) {
  ScriptTerminal terminal;
  Console console(terminal);
  console.writeText("ab");
  // 85 characters do not fit in the 78 left, so the piece first moves to a new row and is then
  // broken after 80, leaving 5.
  console.writeLine(std::string(85, 'c'));
  EXPECT_EQ(terminal.transcript(), "ab\n" + std::string(80, 'c') + "\n" + std::string(5, 'c') + "\n");
}

TEST(ConsoleWriting, TabToMovesOrEndsTheLineFirst) {
  ScriptTerminal terminal;
  Console console(terminal);
  console.writeText(std::string(29, 'x'));  // column 30
  // Column 21 lies left of column 30, so the line is ended and 20 blanks lead to it.
  console.tabTo(21);
  EXPECT_EQ(terminal.transcript(), std::string(29, 'x') + "\n" + std::string(20, ' '));
  EXPECT_EQ(console.column(), 21);
  console.tabTo(21);  // already there: nothing
  console.tabTo(0);   // below 1 counts as 1: the line is ended
  EXPECT_EQ(console.column(), 1);
  console.tabTo(85);  // wraps to column 5
  EXPECT_EQ(console.column(), 5);
}

TEST(ConsoleWriting, ScreenElements) {
  ScriptTerminal terminal;
  Console console(terminal);
  console.transition("-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----");
  console.dashRule();
  console.dotRule();
  EXPECT_EQ(terminal.transcript(), "\f\n\n\n-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----\n" +
                                       std::string(78, '-') + "\n" + std::string(78, '.') + "\n");
}

TEST(FatalStopMessage, NamesTheModulePaddedAndALocation) {
  ModuleScope scope("EDUC");
  try {
    fatalStop("Disk full");
    FAIL();
  } catch (const FatalStop& stop) {
    std::string line = stop.stopLine();
    // Searching from position 0 makes this a test of the beginning only. It must stop the test on
    // failure, as a line shorter than 9 characters would make the substr below throw.
    ASSERT_EQ(line.rfind("Disk full in module EDUC     at address ", 0), 0u) << line;
    std::string location = line.substr(line.size() - 9);
    // The location is nine characters: four hex digits, a colon and four more.
    EXPECT_EQ(location[4], ':');
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(std::isxdigit(location[i])) << line;
  }
}

}  // namespace
}  // namespace morva

namespace morva {
namespace {

TEST(RunScreens, OutOfMemoryIsTheStopMessage) {
  ScriptTerminal terminal({"x"});
  Console console(terminal);
  int status = runScreens("TOLVERM", console, [](Console&) { throw std::bad_alloc(); });
  EXPECT_EQ(status, kExitStop);
  // The module name is padded to eight characters before the blank that follows: TOLVERM gets one
  // blank of padding, EDUC above gets four.
  EXPECT_EQ(terminal.transcript().rfind("Out of memory in module TOLVERM  at address ", 0), 0u)
      << terminal.transcript();
  EXPECT_NE(terminal.transcript().find("\nHit any key to return to system"), std::string::npos);
}

}  // namespace
}  // namespace morva
