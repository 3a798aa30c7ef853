// Text as UTF-8 characters: what the screen, the paper and the files count
// and cut by. A character is a well-formed UTF-8 sequence (the shortest form
// of a code point up to U+10FFFF, no surrogate); every other byte is a
// character of its own that stands for no text and is shown as "?" (in the
// report and the exports as U+FFFD).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morva {

// The length of the well-formed sequence of two to four bytes at text[at];
// 0 for an ASCII byte or a byte that starts none (at < text.size()).
size_t utf8SequenceLength(std::string_view text, size_t at);

// The bytes of the character at text[at]: a sequence's length, else 1.
size_t utf8CharacterLength(std::string_view text, size_t at);

// The number of characters of the text (the columns it takes).
int utf8Characters(std::string_view text);

// The text with each byte that is not part of a well-formed sequence
// replaced by "?": valid UTF-8, one column for each character of the text.
std::string utf8Shown(std::string_view text);

// The same with U+FFFD, the replacement character, for each such byte: what
// the files written for other programs (the report and the exports) hold.
std::string utf8Replaced(std::string_view text);

// The longest start of the text of at most `bytes` bytes that ends on a
// character's end, so that no sequence is split.
std::string_view utf8Prefix(std::string_view text, size_t bytes);

// The first `characters` characters of the text (all of it when shorter).
std::string_view utf8FirstCharacters(std::string_view text, int characters);

}  // namespace morva
