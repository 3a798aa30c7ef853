// The answer rules and the two number forms on arbitrary bytes.
//
// The first byte picks the check, the rest is its material:
//   0  a numeric answer: parseNumber against an independent reading of the
//      answer's form, and askNumber on a scripted terminal;
//   1  a text answer: parseText and askText;
//   2  formatFree on the singles made of each four bytes;
//   3  formatMask with a mask of the system (chosen by the next byte) on
//      the singles after it;
//   4  formatMask with a mask taken from the bytes (up to the first NUL)
//      on the singles after it.
// Each check compares the result with what the rules allow: the form of an
// accepted number, the digits a format shows against the value it shows,
// the mask's literals and width, no control byte anywhere, and texts in
// valid UTF-8.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/format.h"
#include "console/stop.h"
#include "console/terminal.h"
#include "console/utf8.h"
#include "fuzz/fuzz_support.h"
#include "support/doubles.h"

namespace {

using namespace morva;
using fuzz::check;
using fuzz::visible;

// Every mask the screens and printouts use.
const char* const kSystemMasks[] = {
    "#",
    "##",
    " ##",
    "   ##",
    "              ##",
    "###",
    "####",
    "#####",
    "/#",
    "##.##",
    "   ##.##",
    "##.##%",
    " ##.##%",
    "$###,###",
    " $###,###",
    "  $###,###",
    "   $###,###",
    "     $###,###",
    "$#,###,###",
    "    $#,###,###",
    "     $#,###,###",
    "        $#,###,###",
    "$######",
    "$######.##",
    "    $###.##",
    " $####.##",
    "     $####.##",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The form of a number answer, read as a grammar: sign? mantissa exponent?
// where the mantissa is digits with at most one point and at least one
// digit, and the exponent is "E" (either case), a sign if any, and digits.
bool hasNumberForm(std::string_view s) {
  size_t i = 0;
  auto digitsFrom = [&](size_t& at) {
    const size_t start = at;
    while (at < s.size() && isDigit(s[at])) ++at;
    return at - start;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissaDigits = digitsFrom(i);
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissaDigits += digitsFrom(i);
  }
  if (mantissaDigits == 0) return false;
  if (i < s.size() && s[i] == 'E') {  // a capital E only
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digitsFrom(i) == 0) return false;
  }
  return i == s.size();
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void checkNumberAnswer(const std::string& answer) {
  float value = -12345.0f;
  const bool accepted = parseNumber(answer, value);
  const std::string_view s = trimmed(answer);
  if (s.empty()) {
    check(accepted && sameBits(value, 0.0f), "an empty answer must give 0: [" + visible(answer) + "]");
  } else if (!hasNumberForm(s)) {
    check(!accepted, "accepted an answer that is not a number: [" + visible(answer) + "]");
  } else {
    // The C library's conversion rounds the decimal straight to the nearest
    // single; a number that rounds beyond the largest single is refused.
    const float exact = std::strtof(std::string(s).c_str(), nullptr);
    const bool fits = std::isfinite(exact);
    check(accepted == fits, std::string(accepted ? "accepted" : "refused") + " the number [" + visible(answer) + "]");
    if (accepted) {
      check(std::isfinite(value), "a number answer gave a value that is not finite: [" + visible(answer) + "]");
      check(sameBits(value, exact) || (value == 0 && exact == 0),
            "a number answer gave the wrong single: [" + visible(answer) + "]");
    }
  }

  // The same answer at a prompt: refused, it brings "Redo from start" and
  // the prompt again, and the Return that follows gives 0.
  ScriptTerminal terminal({answer, ""});
  Console console(terminal);
  const float asked = console.askNumber("N? ");
  const std::string& t = terminal.transcript();
  const bool redone = t.find("\nRedo from start\nN? ") != std::string::npos;
  check(redone == !accepted, "askNumber and parseNumber disagree on [" + visible(answer) + "]");
  check(sameBits(asked, accepted ? value : 0.0f), "askNumber returned another value for [" + visible(answer) + "]");
  fuzz::checkScreen(t);
}

void checkTextAnswer(const std::string& answer) {
  std::string text = "unset";
  const bool accepted = parseText(answer, text);
  const std::string_view s = trimmed(answer);
  const bool quoted = s.size() >= 2 && s.front() == '"' && s.back() == '"';
  if (accepted) {
    for (char c : text) {
      const auto u = static_cast<unsigned char>(c);
      check(u >= 0x20 && u != 0x7F, "a text answer keeps a control byte: [" + visible(answer) + "]");
    }
    check(text.size() <= s.size(), "a text answer grew: [" + visible(answer) + "]");
    check(utf8Shown(text) == text, "a text answer keeps a byte that is not UTF-8: [" + visible(answer) + "]");
    if (!quoted)
      check(text.find(',') == std::string::npos, "an unquoted text answer keeps a comma: [" + visible(answer) + "]");
  }
  if (s.find(',') == std::string_view::npos && s.find('"') == std::string_view::npos) {
    std::string shown = utf8Shown(s);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    check(accepted && text == shown, "a plain text answer was not taken as typed: [" + visible(answer) + "]");
  }
  if (!quoted && !s.empty() && s.find(',') != std::string_view::npos) {
    const bool somethingAfter = !trimmed(s.substr(s.find(',') + 1)).empty();
    check(accepted == !somethingAfter, "a comma answer was judged wrongly: [" + visible(answer) + "]");
  }

  ScriptTerminal terminal({answer, "after"});
  Console console(terminal);
  const std::string asked = console.askText("T? ");
  check(asked == (accepted ? text : std::string("after")),
        "askText and parseText disagree on [" + visible(answer) + "]");
  fuzz::checkScreen(terminal.transcript());
}

std::vector<float> singles(const uint8_t* data, size_t size) {
  std::vector<float> values;
  for (size_t i = 0; i + 4 <= size && values.size() < 16; i += 4) {
    float v;
    std::memcpy(&v, data + i, 4);
    values.push_back(v);
  }
  return values;
}

// The place value of the seventh significant digit of a magnitude: the
// most by which seven digits may be off, twice over.
double seventhDigit(double magnitude) {
  if (magnitude == 0) return 0;
  return std::pow(10.0, std::floor(std::log10(magnitude)) - 6);
}

void checkFree(float value) {
  const std::string text = formatFree(value);
  const std::string what = "formatFree(" + std::to_string(value) + ") = [" + visible(text) + "]";
  if (std::isnan(value)) {
    check(text == " NaN ", what);
    return;
  }
  if (std::isinf(value)) {
    check(text == (value < 0 ? "-Inf " : " Inf "), what);
    return;
  }
  check(text.size() >= 3 && text.back() == ' ', what + ": no trailing blank");
  check(text[0] == (value < 0 ? '-' : ' '), what + ": wrong sign position");
  const std::string body = text.substr(1, text.size() - 2);
  const size_t e = body.find('E');
  std::string digits;
  if (e != std::string::npos) {
    // d[.ddd]E+XX
    check(e >= 1 && isDigit(body[0]) && body[0] != '0', what + ": exponent form must start with a digit 1-9");
    check(e == 1 || (body[1] == '.' && e > 2 && body[e - 1] != '0'), what + ": bad exponent mantissa");
    check(body.size() >= e + 4 && (body[e + 1] == '+' || body[e + 1] == '-'), what + ": bad exponent");
    for (size_t i = e + 2; i < body.size(); ++i) check(isDigit(body[i]), what + ": bad exponent digits");
    for (size_t i = 2; i < e; ++i) check(isDigit(body[i]), what + ": bad mantissa digits");
    digits = body.substr(0, 1) + (e > 2 ? body.substr(2, e - 2) : "");
    const int exponent = std::atoi(body.c_str() + e + 1);
    const int after = static_cast<int>(digits.size()) - 1 - exponent;
    check(exponent + 1 > 7 || after > 7, what + ": exponent form where the fixed form fits");
  } else {
    const size_t point = body.find('.');
    const std::string before = body.substr(0, point);
    const std::string after = point == std::string::npos ? "" : body.substr(point + 1);
    for (char c : before + after) check(isDigit(c), what + ": not a number");
    check(!(before + after).empty(), what + ": no digits");
    check(before.size() <= 7 && after.size() <= 7, what + ": more than 7 places on a side of the point");
    check(point == std::string::npos || (!after.empty() && after.back() != '0'), what + ": trailing zero or point");
    check(before != "0" || point == std::string::npos, what + ": a 0 before the point");
    check(before.empty() || before[0] != '0' || before == "0", what + ": leading zero");
    digits = before + after;
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  check(digits.size() <= 7, what + ": more than 7 significant digits");
  const double shown = std::strtod(body.c_str(), nullptr);
  const double magnitude = std::fabs(static_cast<double>(value));
  check(std::fabs(shown - magnitude) <= 0.5000001 * seventhDigit(std::max(shown, magnitude)),
        what + ": shows another value");
}

// The mask's number fields as formatMask reads them: runs of "#", with a ","
// between two "#" and a "." followed by "#" belonging to the field.
struct MaskField {
  size_t start = 0, end = 0;  // [start, end) in the mask
  int integerPositions = 0;
  int decimals = 0;
  bool grouped = false;
};

std::vector<MaskField> maskFields(std::string_view mask) {
  std::vector<MaskField> fields;
  size_t i = 0;
  auto hash = [&](size_t at) { return at < mask.size() && mask[at] == '#'; };
  while (i < mask.size()) {
    if (!(hash(i) || (mask[i] == '.' && hash(i + 1)))) {
      ++i;
      continue;
    }
    MaskField f;
    f.start = i;
    while (i < mask.size() && (mask[i] == '#' || (mask[i] == ',' && f.integerPositions > 0 && hash(i + 1)))) {
      if (mask[i] == ',') f.grouped = true;
      ++f.integerPositions;
      ++i;
    }
    if (i < mask.size() && mask[i] == '.' && hash(i + 1)) {
      ++i;
      while (hash(i)) ++f.decimals, ++i;
    }
    f.end = i;
    fields.push_back(f);
  }
  return fields;
}

// A one-field system mask with one value: the literals stand in place, and
// the field shows the value rounded to its decimals, right-aligned, with its
// commas, or after a "%" when it does not fit.
void checkMaskedValue(std::string_view mask, const MaskField& field, float value) {
  const std::string text = formatMask(mask, value);
  const std::string what =
      "formatMask(\"" + std::string(mask) + "\", " + std::to_string(value) + ") = [" + visible(text) + "]";
  check(text.compare(0, field.start, mask.substr(0, field.start)) == 0, what + ": leading literals moved");
  const std::string_view tail = mask.substr(field.end);
  check(text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0,
        what + ": trailing literals moved");
  std::string number = text.substr(field.start, text.size() - field.start - tail.size());
  if (std::isnan(value) || std::isinf(value)) {
    check(number == (std::isnan(value) ? "%NaN" : value < 0 ? "%-Inf" : "%Inf"), what);
    return;
  }
  // Only the "%" of a value too wide for its field changes the width.
  const bool overflow = !number.empty() && number[0] == '%';
  if (overflow) {
    number.erase(0, 1);
    // The exponent form of a far too wide value may even be narrower.
    check(text.size() > mask.size() || number.find('E') != std::string::npos, what + ": % but no wider than the mask");
  } else {
    check(number.size() == field.end - field.start, what + ": field width");
    const size_t first = number.find_first_not_of(' ');
    check(first != std::string::npos, what + ": empty field");
    number.erase(0, first);
  }
  const bool exponentForm = number.find('E') != std::string::npos;
  const size_t point = number.find('.');
  const std::string integerPart = exponentForm ? "" : number.substr(0, point);
  if (!exponentForm) {
    // Sign, digits and commas before the point; exactly the field's decimals after it.
    check(field.decimals == 0
              ? point == std::string::npos
              : point != std::string::npos && number.size() - point - 1 == static_cast<size_t>(field.decimals),
          what + ": decimals");
    std::string digits = integerPart;
    if (!digits.empty() && digits[0] == '-') digits.erase(0, 1);
    check(!digits.empty() || field.decimals > 0, what + ": no digits");
    for (size_t i = 0; i < digits.size(); ++i) {
      const size_t fromRight = digits.size() - i;
      if (field.grouped && fromRight % 4 == 0) {
        check(digits[i] == ',', what + ": commas misplaced");
      } else {
        check(isDigit(digits[i]), what + ": not a digit");
      }
    }
    check(digits.size() <= 1 || digits[0] != '0', what + ": leading zero");
    if (overflow) {
      check(integerPart.size() > static_cast<size_t>(field.integerPositions), what + ": % although it fits");
      check(integerPart.size() <= static_cast<size_t>(field.integerPositions) + 4,
            what + ": far too wide without the exponent form");
    }
  } else {
    check(overflow, what + ": exponent form inside the field");
  }
  std::string plain;
  for (char c : number)
    if (c != ',') plain += c;
  const double shown = std::strtod(plain.c_str(), nullptr);
  const double v = static_cast<double>(value);
  // Rounded to the field's decimals from the seven significant digits (the
  // exponent form too shows the value so rounded).
  const double tolerance = 0.5 * std::pow(10.0, -field.decimals) + seventhDigit(std::fabs(v)) + 1e-9;
  check(std::fabs(shown - v) <= tolerance, what + ": shows another value");
  check(shown != 0 || integerPart.empty() || integerPart[0] != '-', what + ": a minus sign on zero");
}

void checkMask(std::string_view mask, const std::vector<float>& values) {
  const std::vector<MaskField> fields = maskFields(mask);
  if (fields.size() == 1 && values.size() == 1) checkMaskedValue(mask, fields[0], values[0]);
  // Any number of values: never a control byte or a byte that is not UTF-8
  // the mask did not hold, and
  // with no overflow one copy of the mask per value used.
  std::string text;
  switch (values.size()) {
    case 0: text = formatMask(mask, {}); break;
    case 1: text = formatMask(mask, {values[0]}); break;
    case 2: text = formatMask(mask, {values[0], values[1]}); break;
    default: text = formatMask(mask, {values[0], values[1], values[2]}); break;
  }
  bool maskHasControl = false;
  for (char c : mask) maskHasControl = maskHasControl || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  // A mask is a literal of the program: its bytes are the text's own.
  if (!maskHasControl && utf8Shown(mask) == mask) fuzz::checkScreen(text);
  check(text.find('\n') == std::string::npos || mask.find('\n') != std::string_view::npos,
        "formatMask wrote a line end: [" + visible(text) + "]");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t which = data[0] % 5;
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  const std::string answer(reinterpret_cast<const char*>(rest), restSize);
  switch (which) {
    case 0: checkNumberAnswer(answer); break;
    case 1: checkTextAnswer(answer); break;
    case 2:
      for (float v : singles(rest, restSize)) checkFree(v);
      break;
    case 3: {
      // The byte after the selector picks the mask (formats are slow under
      // the sanitizers: one mask an input keeps the fuzzer quick).
      if (restSize == 0) break;
      const char* mask = kSystemMasks[rest[0] % std::size(kSystemMasks)];
      const std::vector<float> values = singles(rest + 1, restSize - 1);
      for (float v : values) checkMask(mask, {v});
      checkMask(mask, values);
      break;
    }
    case 4: {
      const size_t end = std::min<size_t>(answer.find('\0'), std::min<size_t>(restSize, 64));
      const std::string mask = answer.substr(0, end);
      const size_t after = end < restSize ? end + 1 : restSize;
      checkMask(mask, singles(rest + after, restSize - after));
      break;
    }
  }
  return 0;
}
