#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace morva {
namespace {

// Each text with its characters counted, as shown, and its longest start of
// at most 4 bytes that splits no character.
TEST(Utf8, CharactersAreWellFormedSequencesOrSingleBytes) {
  struct Case {
    const char* what;
    std::string text;
    int characters;
    std::string shown;
    std::string firstFourBytes;
  } cases[] = {
      {"ASCII", "Mary Ann", 8, "Mary Ann", "Mary"},
      {"two-byte characters", "Zoë Brontë", 10, "Zoë Brontë", "Zoë"},
      {"a character that does not fit is left out whole", "Renée", 5, "Renée", "Ren"},
      {"three and four bytes", "€𝄞", 2, "€𝄞", "€"},
      {"a stray continuation byte", "a\xa9 z", 4, "a? z", "a\xa9 z"},
      {"a Latin-1 byte", "Andr\xe9 L", 7, "Andr? L", "Andr"},
      {"a sequence cut short", "ab\xe2\x82", 4, "ab??", "ab\xe2\x82"},
      {"an overlong form", "\xc0\xaf\xe0\x80\xaf", 5, "?????", "\xc0\xaf\xe0\x80"},
      {"a surrogate", "\xed\xa0\x80", 3, "???", "\xed\xa0\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", 4, "????", "\xf4\x90\x80\x80"},
      {"the highest code point", "\xf4\x8f\xbf\xbf!", 2, "\xf4\x8f\xbf\xbf!", "\xf4\x8f\xbf\xbf"},
      {"empty", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8Characters(c.text), c.characters) << c.what;
    EXPECT_EQ(utf8Shown(c.text), c.shown) << c.what;
    EXPECT_EQ(utf8Characters(utf8Shown(c.text)), c.characters) << c.what;
    // The same with U+FFFD in place of each "?" (none of the texts has one
    // of its own).
    std::string replaced;
    for (char shown : c.shown) replaced += shown == '?' ? std::string("\xEF\xBF\xBD") : std::string(1, shown);
    EXPECT_EQ(utf8Replaced(c.text), replaced) << c.what;
    EXPECT_EQ(utf8Characters(utf8Replaced(c.text)), c.characters) << c.what;
    EXPECT_EQ(utf8Prefix(c.text, 4), c.firstFourBytes) << c.what;
  }
}

TEST(Utf8, TheFirstCharactersTakeWholeSequences) {
  const std::string text = "Zoë\xff!";
  EXPECT_EQ(utf8FirstCharacters(text, 0), "");
  EXPECT_EQ(utf8FirstCharacters(text, 3), "Zoë");
  // The lone 0xFF counts as the fourth character and comes back raw, not as "?".
  EXPECT_EQ(utf8FirstCharacters(text, 4), "Zoë\xff");
  // Asking for 9 of five characters stops at the end of the text.
  EXPECT_EQ(utf8FirstCharacters(text, 9), text);
}

}  // namespace
}  // namespace morva
