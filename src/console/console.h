// Console: the one screen-and-keyboard service of both programs.
//
// It keeps the write column (1 to 80) and applies the line-room rule to every
// piece written: a piece that does not fit on the rest of the row starts on
// the next one; only a piece longer than 80 characters is broken. Answers
// follow the number and text rules; a refused answer brings "Redo from start"
// and the prompt again, so callers only ever see acceptable answers. The end
// of input throws EndOfInput.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal.h"

namespace morva {

inline constexpr int kScreenWidth = 80;

class Console {
 public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  void clearScreen();
  // Writes the text as one piece and ends the line; an empty text is a blank line.
  void writeLine(std::string_view text = "");
  // Writes the text as one piece and stays on the line.
  void writeText(std::string_view text);
  // Moves to the column by writing blanks (ends the line first when past it).
  void tabTo(int column);
  // Ends the current line.
  void endLine();
  void blankLines(int count);

  float askNumber(std::string_view prompt);
  std::string askText(std::string_view prompt);

  // Common screen elements.
  void dashRule() { writeLine(std::string(78, '-')); }
  void dotRule() { writeLine(std::string(78, '.')); }
  void rule(char c, int length) { writeLine(std::string(length, c)); }
  // clearScreen, three blank lines, the message line.
  void transition(std::string_view message);

  // The column (1 to 80) at which the next character goes.
  int column() const { return column_; }
  void flush() { terminal_.flush(); }
  Terminal& terminal() { return terminal_; }

 private:
  void put(std::string_view piece);
  std::string readAnswer(std::string_view prompt);
  void refuse(std::string_view prompt);

  Terminal& terminal_;
  int column_ = 1;
};

// Answer parsing, also used by tests. A numeric answer: blanks around it
// dropped; empty gives 0; otherwise [+-] digits with at most one point and an
// optional exponent. Nothing when refused.
bool parseNumber(std::string_view answer, float& value);
// A text answer: blanks dropped; a comma ends it (refused if anything
// follows); an answer wholly in double quotes is taken without them.
bool parseText(std::string_view answer, std::string& text);

}  // namespace morva
