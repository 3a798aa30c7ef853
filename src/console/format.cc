#include "console/format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace morva {
namespace {

// The free form starts from the single's exact value rounded to seven
// significant digits, an eighth digit of 5 or more rounding up in magnitude.
// A mask field rounds the exact value to its own decimals instead.
constexpr int kSignificantDigits = 7;

// A magnitude as seven significant digits: d.dddddd times ten to `exponent`.
// Zero is "0000000" with exponent 0.
struct Significant {
  std::string digits;
  int exponent = 0;
};

// Adds one in the last place of a digit string; returns true when the carry
// runs out of the front (the digits are then all zeros).
bool incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

Significant roundToSeven(double magnitude) {
  if (magnitude == 0) return {std::string(kSignificantDigits, '0'), 0};
  // A single's decimal expansion is finite (at most 112 significant digits).
  // Writing it out whole means the eighth digit alone decides the rounding,
  // with no earlier rounding of the conversion in between: 0.1f is
  // 0.100000001490116..., whose eighth digit 0 leaves ".1".
  char text[192];
  auto result = std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, 150);
  *result.ptr = '\0';
  // text is "d.ddd...e+XX": the first digit, the point, then the rest.
  Significant s;
  s.digits.push_back(text[0]);
  s.digits.append(text + 2, kSignificantDigits - 1);
  const char eighth = text[1 + kSignificantDigits];
  const char* e = text;
  while (*e != 'e') ++e;
  s.exponent = std::atoi(e + 1);
  if (eighth >= '5' && incrementDigits(s.digits)) {
    s.digits = "1" + std::string(kSignificantDigits - 1, '0');
    ++s.exponent;
  }
  return s;
}

std::string withoutTrailingZeros(std::string digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

// "2.345679E+07", "1E+07": the first digit, the others after a point if
// there are any, and a two-digit exponent. `digits` has no trailing zeros.
std::string exponentForm(const std::string& digits, int exponent) {
  std::string text(1, digits[0]);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "E-" : "E+";
  const int size = std::abs(exponent);
  if (size < 10) text += '0';
  text += std::to_string(size);
  return text;
}

// One number field of a mask.
struct Field {
  int integerPositions = 0;  // "#" and "," before the point
  bool grouped = false;      // a "," among them: commas every three digits
  int decimals = 0;          // "#" after the point
};

// A mask is a sequence of literal texts and fields.
struct MaskPiece {
  std::string literal;
  std::optional<Field> field;
};

bool isHash(std::string_view mask, size_t i) { return i < mask.size() && mask[i] == '#'; }

// A field starts with "#", or with a "." that has a "#" right after it.
bool startsField(std::string_view mask, size_t i) {
  return isHash(mask, i) || (i < mask.size() && mask[i] == '.' && isHash(mask, i + 1));
}

// Reads the field starting at `i` and leaves `i` just past it. A "," belongs
// to the field only between two "#", and a "." only with a "#" after it; any
// other "," or "." is a literal.
Field readField(std::string_view mask, size_t& i) {
  Field f;
  while (i < mask.size()) {
    if (mask[i] == '#') {
      ++f.integerPositions;
    } else if (mask[i] == ',' && f.integerPositions > 0 && isHash(mask, i + 1)) {
      ++f.integerPositions;
      f.grouped = true;
    } else {
      break;
    }
    ++i;
  }
  if (i < mask.size() && mask[i] == '.' && isHash(mask, i + 1)) {
    ++i;
    while (isHash(mask, i)) {
      ++f.decimals;
      ++i;
    }
  }
  return f;
}

std::vector<MaskPiece> parseMask(std::string_view mask) {
  std::vector<MaskPiece> pieces;
  size_t i = 0;
  while (i < mask.size()) {
    if (startsField(mask, i)) {
      pieces.push_back({{}, readField(mask, i)});
    } else {
      if (pieces.empty() || pieces.back().field) pieces.push_back({});
      pieces.back().literal.push_back(mask[i]);
      ++i;
    }
  }
  return pieces;
}

// The digits of |value| * 10^decimals, rounded half away from zero, without
// leading zeros ("" for zero). A single's decimal expansion is finite (at most
// 39 digits before the point and 149 after it), so writing it out whole lets
// the first dropped digit alone decide: 12.345f is 12.3450002670..., which
// rounds up to 12.35, and 1269.4995f is 1269.49951171875, which rounds down.
std::string scaledDigits(float value, int decimals) {
  char text[256];
  auto result =
      std::to_chars(text, text + sizeof text - 1, std::fabs(static_cast<double>(value)), std::chars_format::fixed, 160);
  *result.ptr = '\0';
  const std::string_view exact(text, static_cast<size_t>(result.ptr - text));
  const size_t point = exact.find('.');
  std::string kept(exact.substr(0, point));
  kept.append(exact.substr(point + 1, static_cast<size_t>(decimals)));
  if (exact[point + 1 + static_cast<size_t>(decimals)] >= '5' && incrementDigits(kept)) kept.insert(0, "1");
  const size_t first = kept.find_first_not_of('0');
  return first == std::string::npos ? "" : kept.substr(first);
}

std::string withCommas(const std::string& digits) {
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string placeField(const Field& field, float value) {
  if (std::isnan(value)) return "%NaN";
  if (std::isinf(value)) return value < 0 ? "%-Inf" : "%Inf";

  // The field rounds the single itself, every digit of it counted.
  const std::string scaled = scaledDigits(value, field.decimals);
  const size_t decimals = static_cast<size_t>(field.decimals);
  std::string integerDigits;
  std::string fraction;
  if (scaled.size() > decimals) {
    integerDigits = scaled.substr(0, scaled.size() - decimals);
    fraction = scaled.substr(scaled.size() - decimals);
  } else {
    fraction = std::string(decimals - scaled.size(), '0') + scaled;
  }
  // A value that rounds to zero shows no sign.
  const bool negative = value < 0 && !scaled.empty();

  std::string integerText = field.grouped ? withCommas(integerDigits) : integerDigits;
  if (negative) integerText.insert(0, "-");
  const size_t positions = static_cast<size_t>(field.integerPositions);
  // A whole number always shows its 0; before decimals the 0 shows only in
  // a free position.
  if (integerDigits.empty() && (decimals == 0 || integerText.size() < positions)) integerText += '0';
  const std::string fractionText = decimals > 0 ? "." + fraction : "";

  if (integerText.size() <= positions) {
    return std::string(positions - integerText.size(), ' ') + integerText + fractionText;
  }
  if (integerText.size() <= positions + 4) return "%" + integerText + fractionText;
  // Far too wide: the exponent form of the free form, seven significant digits.
  const Significant s = roundToSeven(std::fabs(static_cast<double>(value)));
  return std::string(negative ? "%-" : "%") + exponentForm(withoutTrailingZeros(s.digits), s.exponent);
}

}  // namespace

std::string formatFree(float value) {
  if (std::isnan(value)) return " NaN ";
  if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
  if (value == 0) return " 0 ";  // negative zero included

  const Significant s = roundToSeven(std::fabs(static_cast<double>(value)));
  const std::string digits = withoutTrailingZeros(s.digits);
  const int count = static_cast<int>(digits.size());
  const int before = s.exponent + 1;  // places before the point; none if 0 or less
  const int after = count > before ? count - before : 0;

  std::string body;
  if (before > kSignificantDigits || after > kSignificantDigits) {
    body = exponentForm(digits, s.exponent);
  } else if (before <= 0) {
    body = "." + std::string(static_cast<size_t>(-before), '0') + digits;
  } else if (count <= before) {
    body = digits + std::string(static_cast<size_t>(before - count), '0');
  } else {
    body = digits.substr(0, static_cast<size_t>(before)) + "." + digits.substr(static_cast<size_t>(before));
  }
  return (value < 0 ? "-" : " ") + body + " ";
}

std::string formatMask(std::string_view mask, float value) { return formatMask(mask, {value}); }

// Values fill the fields in turn. After the last field the remaining literals
// are written and the next value starts again at the beginning of the mask.
// When the values run out, the text ends just before the next field; literals
// after the last field used are still written. A mask without a field writes
// its literals once for each value (once if there is none) and shows no number.
std::string formatMask(std::string_view mask, std::initializer_list<float> values) {
  const std::vector<MaskPiece> pieces = parseMask(mask);
  bool hasField = false;
  for (const MaskPiece& piece : pieces) hasField = hasField || piece.field.has_value();

  std::string text;
  if (!hasField) {
    const size_t passes = values.size() > 0 ? values.size() : 1;
    for (size_t pass = 0; pass < passes; ++pass) text += mask;
    return text;
  }
  const float* next = values.begin();
  do {
    for (const MaskPiece& piece : pieces) {
      if (!piece.field) {
        text += piece.literal;
        continue;
      }
      if (next == values.end()) return text;
      text += placeField(*piece.field, *next++);
    }
  } while (next != values.end());
  return text;
}

}  // namespace morva
