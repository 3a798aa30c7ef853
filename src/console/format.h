// Numbers become text only through these two functions, on the screen and on
// paper alike. Every value is a single; see format.cc for the exact rules.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace morva {

// Free form: sign position (blank or "-"), up to 7 significant digits without
// trailing zeros and without a 0 before the point, exponent form ("E+07") when
// more than 7 places are needed before or after the point, and a trailing blank.
// formatFree(7) == " 7 ", formatFree(0.25f) == " .25 ", formatFree(-3) == "-3 ".
std::string formatFree(float value);

// Mask form: each run of "#" (with at most one "," before the point and one
// ".") is a number field; other characters are written as they stand. Values
// are rounded half away from zero to the field's decimals. A value too wide
// for its field is written after a "%". Several values reuse the mask from its
// start, one after another, in one text.
// formatMask("$###,###", 58557) == "$ 58,557".
std::string formatMask(std::string_view mask, float value);
std::string formatMask(std::string_view mask, std::initializer_list<float> values);

}  // namespace morva
