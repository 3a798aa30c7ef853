// Test doubles of the console's two devices: a terminal that plays a script
// of answers and keeps a transcript of the screen, and a printer that keeps
// its printout in memory. Linked by the tests and the fuzz targets only.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/printer.h"
#include "console/terminal.h"

namespace morva {

// A terminal for tests: answers are taken from the script in order; the
// transcript holds every byte written (screens as a non-terminal would show
// them: a form feed per clear, answers echoed). Running out of answers is the
// end of input.
//
// An answer may carry the prompt it is meant for: it is given only when the
// line the screen shows at the moment of asking holds that prompt. When the
// program asks something else, the mismatch is noted (naming both prompts),
// handed to onPromptFault when set, and the input ends there.
class ScriptTerminal : public Terminal {
 public:
  ScriptTerminal() = default;
  explicit ScriptTerminal(std::vector<std::string> answers);
  void addAnswer(std::string answer) { answers_.push_back({std::move(answer), std::nullopt}); }
  void addAnswer(std::string answer, std::string forPrompt) {
    answers_.push_back({std::move(answer), std::move(forPrompt)});
  }
  void write(std::string_view bytes) override { transcript_.append(bytes); }
  void flush() override {}
  std::optional<std::string> readLine() override;
  bool screenIsTerminal() const override { return false; }
  bool echoesAnswers() const override { return false; }
  void waitForKey() override;

  const std::string& transcript() const { return transcript_; }
  void clearTranscript() { transcript_.clear(); }
  // The transcript split at form feeds: one text per screen.
  std::vector<std::string> screens() const;
  // The lines of the last screen of the transcript.
  std::vector<std::string> lastScreenLines() const;
  size_t answersLeft() const { return answers_.size(); }
  // The line the screen shows now: the transcript after its last line end or clear.
  std::string currentLine() const;
  // Every prompt mismatch so far, one message each.
  const std::vector<std::string>& promptFaults() const { return promptFaults_; }
  std::function<void(const std::string& message)> onPromptFault;

 private:
  struct Answer {
    std::string text;
    std::optional<std::string> forPrompt;
  };
  // The next answer, checked against its prompt; nothing at the end of input
  // or on a mismatch.
  std::optional<std::string> take(const char* asking);
  std::deque<Answer> answers_;
  std::string transcript_;
  std::vector<std::string> promptFaults_;
};

// Splits a text at form feeds: one text per screen (the text before the
// first form feed included, empty or not).
std::vector<std::string> splitScreens(std::string_view text);

// Splits a text at "\n" (a trailing piece without line end included).
std::vector<std::string> splitLines(std::string_view text);

// Collects a printout in memory (for tests).
class StringPrintSink : public PrintSink {
 public:
  explicit StringPrintSink(std::string& out) : out_(out) {}
  void send(std::string_view bytes) override { out_.append(bytes); }
  void finish() override {}

 private:
  std::string& out_;
};

}  // namespace morva
