#include "console/console.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "console/stop.h"
#include "console/utf8.h"

namespace morva {
namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Control characters typed into an answer would reach the screen and the
// files as they are, and bytes that are not UTF-8 would reach them as no
// text at all; both are shown and kept as "?" instead.
std::string withoutControls(std::string_view s) {
  std::string out = utf8Shown(s);
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return out;
}

}  // namespace

bool parseNumber(std::string_view answer, float& value) {
  std::string_view s = trimBlanks(answer);
  if (s.empty()) {
    value = 0.0f;
    return true;
  }
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t digits = 0;
  bool point = false;
  while (i < s.size() && (isDigit(s[i]) || s[i] == '.')) {
    if (s[i] == '.') {
      if (point) return false;
      point = true;
    } else {
      ++digits;
    }
    ++i;
  }
  if (digits == 0) return false;
  // The exponent is a capital "E"; any other letter, "e" included, makes the
  // answer no number.
  if (i < s.size() && s[i] == 'E') {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != s.size()) return false;
  std::string text(s);
  errno = 0;
  // Straight to the nearest single, with no double rounding on the way.
  const float f = std::strtof(text.c_str(), nullptr);
  // A number beyond the single range cannot be held; it is refused like any
  // other answer that gives no value.
  if (!std::isfinite(f)) return false;
  value = f;
  return true;
}

bool parseText(std::string_view answer, std::string& text) {
  std::string_view s = trimBlanks(answer);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"' &&
      s.substr(1, s.size() - 2).find('"') == std::string_view::npos) {
    text = withoutControls(s.substr(1, s.size() - 2));
    return true;
  }
  size_t comma = s.find(',');
  if (comma != std::string_view::npos) {
    if (!trimBlanks(s.substr(comma + 1)).empty()) return false;
    s = trimBlanks(s.substr(0, comma));
  }
  text = withoutControls(s);
  return true;
}

void Console::clearScreen() {
  if (terminal_.screenIsTerminal())
    terminal_.write("\x1b[H\x1b[2J");
  else
    terminal_.write("\f");
  atRowStart();
}

void Console::transition(std::string_view message) {
  clearScreen();
  blankLines(3);
  writeLine(message);
  terminal_.flush();
}

std::string Console::readAnswer(std::string_view prompt) {
  writeText(prompt);
  terminal_.flush();
  std::optional<std::string> line = terminal_.readLine();
  if (!line) throw EndOfInput();
  if (!terminal_.echoesAnswers()) terminal_.write(withoutControls(*line));
  // The Return that ends the answer ends the line, echoed or not.
  if (!terminal_.echoesAnswers()) terminal_.write("\n");
  atRowStart();
  return *line;
}

void Console::refuse(std::string_view) { writeLine("Redo from start"); }

float Console::askNumber(std::string_view prompt) {
  for (;;) {
    std::string answer = readAnswer(prompt);
    float value = 0.0f;
    if (parseNumber(answer, value)) return value;
    refuse(prompt);
  }
}

std::string Console::askText(std::string_view prompt) {
  for (;;) {
    std::string answer = readAnswer(prompt);
    std::string text;
    if (parseText(answer, text)) return text;
    refuse(prompt);
  }
}

}  // namespace morva
