// Runs a built program in a directory with a script of answers on standard
// input (a file, so not a terminal) and collects what it shows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/control_bytes.h"
#include "support/files.h"

namespace morva::testing {

struct ProgramRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output: the screens, split at form feeds
  std::string err;  // standard error
  std::vector<std::string> screens() const;
};

// Runs `program` (no arguments unless given) in `directory` with `input` as
// standard input, extra environment settings added; kills it after
// `timeoutSeconds`.
ProgramRun runProgram(const std::string& program, const std::string& directory, const std::string& input,
                      const std::vector<std::string>& arguments = {},
                      const std::map<std::string, std::string>& environment = {}, int timeoutSeconds = 60);

// A program started in `directory` with a pipe as standard input that stays
// open until closeInput, as when a person or a script feeds it; standard
// output and error go to files of the directory. A program still running when
// the object goes is killed.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::string& directory,
                 const std::map<std::string, std::string>& environment = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Writes the bytes into the program's standard input at once.
  void send(const std::string& bytes);
  void closeInput();
  // Waits until standard output holds `text`; false after the timeout.
  bool waitForOutput(const std::string& text, int timeoutSeconds = 20);
  void signal(int sig);
  // Waits for the program to end (killed after the timeout) and collects it.
  ProgramRun finish(int timeoutSeconds = 60);

 private:
  std::string directory_;
  int input_ = -1;
  int pid_ = -1;
};

// Runs `program` in `directory` with `answer` and a line end repeated
// without end as standard input (as `yes ANSWER` would give), reads `bytes`
// bytes of its standard output and then closes the pipe, as `head -c` does.
// Collects its status and standard error; kills it after `timeoutSeconds`.
ProgramRun runUntilScreenClosed(const std::string& program, const std::string& directory, const std::string& answer,
                                size_t bytes, int timeoutSeconds);

// A program whose standard input and output are both pipes held by the test,
// as a person typing into a program whose screen another program reads.
// Standard error goes to a file of the directory.
class PipedProgram {
 public:
  PipedProgram(const std::string& program, const std::string& directory);
  ~PipedProgram();
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  void send(const std::string& bytes);
  // Reads standard output until it holds `text`; false after the timeout.
  bool readUntil(const std::string& text, int timeoutSeconds = 20);
  // The reader of the screen goes away.
  void closeScreen();
  // Waits for the program to end (killed after the timeout).
  ProgramRun finish(int timeoutSeconds = 20);

 private:
  std::string directory_;
  std::string out_;
  int input_ = -1;
  int output_ = -1;
  int pid_ = -1;
};

// A program started on a pseudo-terminal of `columns` x `rows`: standard
// input, output and error are the terminal, as when a person starts it.
// Everything the terminal shows (its echo included) is collected.
class TerminalProgram {
 public:
  TerminalProgram(const std::string& program, const std::string& directory, int columns, int rows,
                  const std::map<std::string, std::string>& environment = {},
                  const std::vector<std::string>& arguments = {});
  ~TerminalProgram();
  TerminalProgram(const TerminalProgram&) = delete;
  TerminalProgram& operator=(const TerminalProgram&) = delete;

  // Types the bytes at the keyboard ("\x03" is Ctrl-C, "\x04" Ctrl-D).
  void type(const std::string& bytes);
  // Waits until the screen has shown `text`; false after the timeout.
  bool waitForOutput(const std::string& text, int timeoutSeconds = 20);
  void signal(int sig);
  // The terminal is closed, as when its window is: the line hangs up.
  void hangUp();
  // Waits for the program to end (killed after the timeout); `out` holds
  // all the terminal showed.
  ProgramRun finish(int timeoutSeconds = 60);
  const std::string& shown() const { return shown_; }

 private:
  // Takes what the terminal shows within `ms`: 1 when something came, 0
  // when nothing did, -1 once the terminal is closed.
  int readShown(int ms);
  std::string shown_;
  int master_ = -1;
  int pid_ = -1;
};

// The answers joined into standard input, one line each.
std::string answers(const std::vector<std::string>& lines);

// Directory with copies (hard links or copies) of both programs, as a user
// would install them, so that the hand-over finds its sibling.
std::string programsDirectory();

}  // namespace morva::testing
