/*
 * Feeds scripted answers to the code under test and cuts the recorded output into screens and
 * lines. Line reads and key waits draw on one answer queue through the same check, which compares
 * an answer's prompt with the line the transcript ends in. A prompt must therefore be written
 * before its answer is requested.
 */
#include "support/doubles.h"

namespace morva {

ScriptTerminal::ScriptTerminal(std::vector<std::string> answers) {
  for (std::string& a : answers) addAnswer(std::move(a));
}

std::string ScriptTerminal::currentLine() const {
  const size_t end = transcript_.find_last_of("\n\f");
  return end == std::string::npos ? transcript_ : transcript_.substr(end + 1);
}

std::optional<std::string> ScriptTerminal::take(const char* asking) {
  if (answers_.empty()) return std::nullopt;
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  // The match is by substring, so "Name:" fits "  Name:.. ", and an empty prompt fits any line.
  if (answer.forPrompt && currentLine().find(*answer.forPrompt) == std::string::npos) {
    std::string message = std::string("the program ") + asking + " at \"" + currentLine() +
                          "\" where the script expected the prompt \"" + *answer.forPrompt + "\" (answer \"" +
                          answer.text + "\")";
    promptFaults_.push_back(message);
    // Emptied before the callback runs, so the callback already sees no answers left.
    answers_.clear();
    if (onPromptFault) onPromptFault(message);
    return std::nullopt;
  }
  return std::move(answer.text);
}

std::optional<std::string> ScriptTerminal::readLine() { return take("asked for a line"); }

// Uses up one answer and discards its text.
void ScriptTerminal::waitForKey() { take("waited for a key"); }

std::vector<std::string> ScriptTerminal::screens() const { return splitScreens(transcript_); }

std::vector<std::string> splitScreens(std::string_view text) {
  std::vector<std::string> result;
  size_t start = 0;
  for (;;) {
    size_t ff = text.find('\f', start);
    if (ff == std::string_view::npos) {
      // The rest is added even when empty: "a\f" gives "a" and "", and an empty text gives one
      // empty screen.
      result.emplace_back(text.substr(start));
      break;
    }
    result.emplace_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return result;
}

std::vector<std::string> ScriptTerminal::lastScreenLines() const {
  size_t ff = transcript_.rfind('\f');
  return splitLines(ff == std::string::npos ? std::string_view(transcript_)
                                            : std::string_view(transcript_).substr(ff + 1));
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Unlike the screen split, "a\n" gives only "a", and an empty text gives no lines.
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

}  // namespace morva
