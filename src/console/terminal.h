// The two ends of the console: a byte sink for the screen and a line source
// for the answers. The program's terminal wraps standard input and output;
// tests use a ScriptTerminal, a list of answers and a captured transcript.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Sends bytes to the screen.
  virtual void write(std::string_view bytes) = 0;
  // Everything written so far reaches the screen.
  virtual void flush() = 0;
  // One answer line without its line end (a "\r" before it dropped);
  // nothing at the end of input. Never reads beyond the line's end.
  virtual std::optional<std::string> readLine() = 0;
  // True when the screen is a terminal (the clear sequence is used).
  virtual bool screenIsTerminal() const = 0;
  // True when the terminal itself echoes typed answers.
  virtual bool echoesAnswers() const = 0;
  // "Hit any key": one key on a terminal, else one line or the end of input.
  virtual void waitForKey() = 0;
};

// Standard input and output, tty or not.
class StandardTerminal : public Terminal {
 public:
  StandardTerminal();
  void write(std::string_view bytes) override;
  void flush() override;
  std::optional<std::string> readLine() override;
  bool screenIsTerminal() const override { return screenIsTerminal_; }
  bool echoesAnswers() const override { return inputIsTerminal_; }
  void waitForKey() override;

  // Installs the handlers for SIGINT, SIGTERM and SIGHUP: restore the
  // terminal mode and end with status 128 + signal.
  static void installSignalHandlers();

 private:
  void writeAll(std::string_view bytes);
  std::string pending_;
  bool screenIsTerminal_;
  bool inputIsTerminal_;
};

// A terminal for tests: answers are taken from the script in order; the
// transcript holds every byte written (screens as a non-terminal would show
// them: a form feed per clear, answers echoed). Running out of answers is the
// end of input.
class ScriptTerminal : public Terminal {
 public:
  ScriptTerminal() = default;
  explicit ScriptTerminal(std::vector<std::string> answers);
  void addAnswer(std::string answer) { answers_.push_back(std::move(answer)); }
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

 private:
  std::deque<std::string> answers_;
  std::string transcript_;
};

// Splits a text at "\n" (a trailing piece without line end included).
std::vector<std::string> splitLines(std::string_view text);

}  // namespace morva
