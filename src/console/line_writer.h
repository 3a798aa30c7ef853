// LineWriter: the write column and the line-room rule, shared by the screen
// (Console) and the paper (Printer).
//
// The column (1 to 80) is where the next character goes; it counts
// characters, not bytes: a UTF-8 sequence is one character, and a byte that
// is no part of one is written as "?", one character too (console/utf8.h).
// Every piece written is checked against the room left on the row: a piece
// that does not fit starts on the next row; only a piece longer than 80
// characters is broken, at the row's end and between two characters. tabTo moves to a column by writing blanks, ending
// the line first when the column is already passed. A subclass says where the bytes of a row and its line end go.
#pragma once

#include <string>
#include <string_view>

namespace morva {

inline constexpr int kScreenWidth = 80;

class LineWriter {
 public:
  virtual ~LineWriter() = default;

  // Writes the text as one piece and stays on the line.
  void writeText(std::string_view text);
  // Writes the text as one piece and ends the line; an empty text is a blank line.
  void writeLine(std::string_view text = "");
  // Ends the current line.
  void endLine();
  void blankLines(int count);
  // Moves to the column by writing blanks (ends the line first when past it).
  // A column below 1 counts as 1; one above 80 wraps.
  void tabTo(int column);
  // A line of `length` times `c`.
  void rule(char c, int length) { writeLine(std::string(static_cast<size_t>(length), c)); }

  // The column (1 to 80) at which the next character goes.
  int column() const { return column_; }

 protected:
  // Bytes that go on the current row (never more than its room), valid
  // UTF-8.
  virtual void emit(std::string_view bytes) = 0;
  // The end of the current row.
  virtual void emitLineEnd() = 0;
  // The row was ended by other means (a cleared screen, a typed Return).
  void atRowStart() { column_ = 1; }

 private:
  int column_ = 1;
};

}  // namespace morva
