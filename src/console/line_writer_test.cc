/*
 * Runs small write scripts through both a Console and a Printer and compares the rows they give
 * and the column they end on. Rows are compared as plain strings in which "|" stands for a line
 * end, so one expected text can serve screen and paper. The first test derives the paper rows from
 * the screen rows; the second lists them apart, because paper shows "?" where the screen shows a
 * character beyond ASCII. A script gets a fresh writer for every run, since the column carries
 * over from one write to the next.
 */
#include "console/line_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "console/console.h"
#include "console/printer.h"
#include "support/doubles.h"

namespace morva {
namespace {

// The rows a write script gives on the screen and on paper, each row ended
// by "|".
std::string screenRows(const std::function<void(LineWriter&)>& script) {
  ScriptTerminal terminal;
  Console console(terminal);
  script(console);
  std::string rows;
  for (char c : terminal.transcript()) rows += c == '\n' ? '|' : c;
  return rows;
}

// The printer passes a row to its sink at the row's end, so finish() must run before the bytes are
// read.
std::string paperRows(const std::function<void(LineWriter&)>& script) {
  std::string out;
  {
    Printer printer(std::make_unique<StringPrintSink>(out));
    script(printer);
    printer.finish();
  }
  std::string rows;
  for (size_t i = 0; i < out.size(); ++i) {
    // At the last byte compare() looks at that byte alone, so this never reads past the end. A CR
    // or LF outside a pair stays in the rows and fails the comparison.
    if (out.compare(i, 2, "\r\n") == 0) {
      rows += '|';
      ++i;
    } else {
      rows += out[i];
    }
  }
  return rows;
}

TEST(LineWriter, ScreenAndPaperFollowOneLineRoomAndTabRule) {
  struct Case {
    const char* what;
    std::function<void(LineWriter&)> script;
    std::string rows;
    int column;  // after the script
  } cases[] = {
      {"a piece that exactly fills the row stays on it",
       [](LineWriter& w) {
         // Column 71 leaves room for 10, and 10 fits. The column then rests at 81, as the row ends
         // only with the next write.
         w.writeText(std::string(70, 'a'));
         w.writeText("0123456789");
       },
       std::string(70, 'a') + "0123456789", 81},
      {"a piece with no room starts the next row",
       [](LineWriter& w) {
         w.writeText(std::string(75, 'b'));
         w.writeText("123456");
       },
       std::string(75, 'b') + "|123456", 7},
      {"only a piece longer than a row is broken",
       [](LineWriter& w) {
         // At column 3 the room is 78, so the 85 characters start a new row, fill its 80 and leave
         // 5.
         w.writeText("ab");
         w.writeText(std::string(85, 'c'));
       },
       "ab|" + std::string(80, 'c') + "|ccccc", 6},
      {"tabTo past the column ends the line first",
       [](LineWriter& w) {
         w.writeText(std::string(29, 'x'));
         w.tabTo(21);
         w.writeText("y");
       },
       std::string(29, 'x') + "|" + std::string(20, ' ') + "y", 22},
      {"tabTo below 1 and above 80",
       [](LineWriter& w) {
         // tabTo(0) means column 1, already passed, so the row ends; 85 wraps to (85 - 1) % 80 + 1
         // = 5, four blanks on.
         w.writeText("n");
         w.tabTo(0);
         w.tabTo(85);
         w.writeText("z");
       },
       "n|    z", 6},
      {"a rule after a nearly full row",
       [](LineWriter& w) {
         w.writeText(std::string(77, '-'));
         w.rule('.', 79);
       },
       std::string(77, '-') + "|" + std::string(79, '.') + "|", 1},
      {"blank lines and an empty line",
       [](LineWriter& w) {
         w.writeLine();
         w.blankLines(2);
         w.writeText("");
         w.endLine();
       },
       "||||", 1},
  };
  for (const Case& c : cases) {
    std::string screen = screenRows(c.script);
    EXPECT_EQ(screen, c.rows) << c.what;
    // Paper ends a pending line when the printout is finished.
    std::string expectedPaper = c.rows;
    if (!expectedPaper.empty() && expectedPaper.back() != '|') expectedPaper += '|';
    EXPECT_EQ(paperRows(c.script), expectedPaper) << c.what;

    ScriptTerminal terminal;
    Console console(terminal);
    c.script(console);
    EXPECT_EQ(console.column(), c.column) << c.what;
    std::string out;
    // Not finished here: finish() would end a pending row and set the column back to 1.
    Printer printer(std::make_unique<StringPrintSink>(out));
    c.script(printer);
    EXPECT_EQ(printer.column(), c.column) << c.what;
  }
}

// The column counts characters: a name in UTF-8 lines up as an ASCII one
// does, on the screen, where its characters show, and on paper, where each
// prints as one "?"; a byte that is not UTF-8 is one "?" on both.
TEST(LineWriter, ColumnsCountCharactersNotBytes) {
  struct Case {
    const char* what;
    std::function<void(LineWriter&)> script;
    std::string screen;
    std::string paper;
    int column;
  } cases[] = {
      {"a name in UTF-8 before tabTo",
       [](LineWriter& w) {
         // These are 14 characters in 16 bytes, so the tab writes 6 blanks; counting bytes would
         // give 4.
         w.writeText("    Zoë Brontë");
         w.tabTo(21);
         w.writeText("12");
       },
       "    Zoë Brontë      12|", "    Zo? Bront?      12|", 23},
      {"three- and four-byte characters",
       [](LineWriter& w) {
         w.writeText("€𝄞");
         w.tabTo(5);
         w.writeText("x");
       },
       "€𝄞  x|", "??  x|", 6},
      {"bytes that are not UTF-8: a stray byte, a cut sequence, an overlong form, a surrogate",
       [](LineWriter& w) {
         // Every bad byte takes its own column: 16 in all, then 3 blanks up to column 20.
         w.writeText("Andr\xe9 L\xc3 \xc0\xaf \xed\xa0\x80 ");
         w.tabTo(20);
       },
       std::string("Andr? L? ") + "??" + " ???" + "    |", std::string("Andr? L? ") + "??" + " ???" + "    |", 20},
      {"a piece that fits by its characters stays on the row",
       [](LineWriter& w) {
         w.writeText(std::string(70, 'a'));
         std::string accents;
         for (int i = 0; i < 10; ++i) accents += "é";
         w.writeText(accents);
       },
       std::string(70, 'a') + "éééééééééé|", std::string(70, 'a') + std::string(10, '?') + "|", 81},
      {"a piece longer than a row is broken between two characters",
       [](LineWriter& w) { w.writeText(std::string(79, 'b') + "éé"); }, std::string(79, 'b') + "é|é|",
       std::string(79, 'b') + "?|?|", 2},
  };
  for (const Case& c : cases) {
    // The column is checked before endLine() resets it; that line end also closes the row alike on
    // screen and paper.
    const auto script = [&](LineWriter& w) {
      c.script(w);
      EXPECT_EQ(w.column(), c.column) << c.what;
      w.endLine();
    };
    EXPECT_EQ(screenRows(script), c.screen) << c.what;
    EXPECT_EQ(paperRows(script), c.paper) << c.what;
  }
}

}  // namespace
}  // namespace morva
