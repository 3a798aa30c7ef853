// Console: the one screen-and-keyboard service of both programs.
//
// It writes by the LineWriter's column and line-room rule, as the printer
// does: a piece that does not fit on the rest of the row starts on the next
// one; only a piece longer than 80 characters is broken. Answers follow the
// number and text rules; a refused answer brings "Redo from start" and the
// prompt again, so callers only ever see acceptable answers. The end of
// input throws EndOfInput.
#pragma once

#include <string>
#include <string_view>

#include "console/line_writer.h"
#include "console/terminal.h"

namespace morva {

// writeText, writeLine, endLine, blankLines, tabTo, rule and column come
// from the LineWriter.
class Console : public LineWriter {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  void clearScreen();

  float askNumber(std::string_view prompt);
  std::string askText(std::string_view prompt);

  // Common screen elements.
  void dashRule() { writeLine(std::string(78, '-')); }
  void dotRule() { writeLine(std::string(78, '.')); }
  // clearScreen, three blank lines, the message line.
  void transition(std::string_view message);

  void flush() { terminal_.flush(); }
  Terminal& terminal() { return terminal_; }

 private:
  void emit(std::string_view bytes) override { terminal_.write(bytes); }
  void emitLineEnd() override { terminal_.write("\n"); }
  std::string readAnswer(std::string_view prompt);
  void refuse(std::string_view prompt);

  Terminal& terminal_;
};

// Answer parsing, also used by tests. A numeric answer: blanks around it
// dropped; empty gives 0; otherwise [+-] digits with at most one point and an
// optional exponent. Nothing when refused.
bool parseNumber(std::string_view answer, float& value);
// A text answer: blanks dropped; a comma ends it (refused if anything
// follows); an answer wholly in double quotes is taken without them. Control
// characters and bytes that are not UTF-8 are kept as "?".
bool parseText(std::string_view answer, std::string& text);

}  // namespace morva
