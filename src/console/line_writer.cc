#include "console/line_writer.h"

namespace morva {

void LineWriter::endLine() {
  // A new row, even when its line end fails.
  column_ = 1;
  emitLineEnd();
}

void LineWriter::writeText(std::string_view piece) {
  if (piece.empty()) return;
  const int room = kScreenWidth - (column_ - 1);
  if (column_ > 1 && static_cast<int>(piece.size()) > room) endLine();
  // Only a piece longer than a whole row is broken, at the row's end.
  while (static_cast<int>(piece.size()) > kScreenWidth - (column_ - 1)) {
    const size_t take = static_cast<size_t>(kScreenWidth - (column_ - 1));
    emit(piece.substr(0, take));
    piece.remove_prefix(take);
    endLine();
  }
  emit(piece);
  column_ += static_cast<int>(piece.size());
}

void LineWriter::writeLine(std::string_view text) {
  writeText(text);
  endLine();
}

void LineWriter::blankLines(int count) {
  for (int i = 0; i < count; ++i) endLine();
}

void LineWriter::tabTo(int column) {
  if (column < 1) column = 1;
  if (column > kScreenWidth) column = (column - 1) % kScreenWidth + 1;
  if (column_ > column) endLine();
  // The blanks always fit: the column is within the row.
  if (column_ < column) writeText(std::string(static_cast<size_t>(column - column_), ' '));
}

}  // namespace morva
