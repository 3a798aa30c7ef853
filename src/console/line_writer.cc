#include "console/line_writer.h"

#include <algorithm>
#include <string>

#include "console/utf8.h"

namespace morva {

void LineWriter::endLine() {
  // A new row, even when its line end fails.
  column_ = 1;
  emitLineEnd();
}

void LineWriter::writeText(std::string_view text) {
  if (text.empty()) return;
  // The column counts characters: a UTF-8 sequence takes one, and so does
  // each byte that is no part of one, which goes out as "?".
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string shown = ascii ? std::string() : utf8Shown(text);
  std::string_view piece = ascii ? text : std::string_view(shown);
  int width = ascii ? static_cast<int>(piece.size()) : utf8Characters(piece);
  const int room = kScreenWidth - (column_ - 1);
  if (column_ > 1 && width > room) endLine();
  // Only a piece longer than a whole row is broken, at the row's end.
  while (width > kScreenWidth - (column_ - 1)) {
    const int take = kScreenWidth - (column_ - 1);
    const std::string_view part = utf8FirstCharacters(piece, take);
    emit(part);
    piece.remove_prefix(part.size());
    width -= take;
    endLine();
  }
  emit(piece);
  column_ += width;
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
