/*
 * Cuts, counts and cleans byte strings by character. One strict decoder decides where a
 * well-formed sequence stands, and the other functions step by its answer, so their character
 * boundaries agree. Nothing is stored between calls; the two cutting functions return views into
 * the caller's bytes, which must outlive the result.
 */
#include "console/utf8.h"

namespace morva {

size_t utf8SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  unsigned code = 0;
  unsigned lowest = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + k) & 0x3Fu);
  }
  // The lead byte alone does not rule these out: E0 80 AF decodes to 0x2F, below 0x800, and ED A0
  // 80 to the surrogate 0xD800.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

size_t utf8CharacterLength(std::string_view text, size_t at) {
  const size_t length = utf8SequenceLength(text, at);
  // Never 0, so the loops that step by it always advance.
  return length == 0 ? 1 : length;
}

int utf8Characters(std::string_view text) {
  int count = 0;
  for (size_t at = 0; at < text.size(); at += utf8CharacterLength(text, at)) ++count;
  return count;
}

namespace {

// The text with `replacement` for each byte that starts no well-formed
// sequence.
std::string utf8With(std::string_view text, std::string_view replacement) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      shown.push_back(text[at++]);
      continue;
    }
    const size_t length = utf8SequenceLength(text, at);
    if (length == 0) {
      shown.append(replacement);
      // Only one byte is passed, so a cut-short E2 82 gives two replacements.
      ++at;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}

}  // namespace

std::string utf8Shown(std::string_view text) { return utf8With(text, "?"); }

std::string utf8Replaced(std::string_view text) { return utf8With(text, "\xEF\xBF\xBD"); }

std::string_view utf8Prefix(std::string_view text, size_t bytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + utf8CharacterLength(text, end);
    if (next > bytes) break;
    end = next;
  }
  return text.substr(0, end);
}

std::string_view utf8FirstCharacters(std::string_view text, int characters) {
  size_t end = 0;
  // A zero or negative count gives an empty view.
  for (int n = 0; n < characters && end < text.size(); ++n) end += utf8CharacterLength(text, end);
  return text.substr(0, end);
}

}  // namespace morva
