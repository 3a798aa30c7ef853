// The two ends of the console: a byte sink for the screen and a line source
// for the answers. The program's terminal wraps standard input and output;
// tests put a terminal of their own in its place.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
  // Before an ending by the end of input: on a terminal, moves to the start
  // of a fresh line unless the cursor is there already. Other screens get
  // nothing.
  virtual void moveToFreshLine() {}
};

// Standard input and output, tty or not.
//
// The screen going away is an ending of its own: a write to standard output
// that fails (a closed pipe, a hung-up terminal) ends the program at once,
// as a Unix tool ends when its reader is gone: by SIGPIPE, status 141,
// with nothing more written and nothing saved.
class StandardTerminal : public Terminal {
 public:
  StandardTerminal();
  void write(std::string_view bytes) override;
  void flush() override;
  std::optional<std::string> readLine() override;
  bool screenIsTerminal() const override { return screenIsTerminal_; }
  bool echoesAnswers() const override { return inputIsTerminal_; }
  void waitForKey() override;
  void moveToFreshLine() override;

  // Installs the handlers for SIGINT, SIGTERM and SIGHUP: restore the
  // terminal mode, on a terminal move to a fresh line, and end with status
  // 128 + signal (SIGTERM and SIGHUP may be deferred, see
  // deferEndingSignals; SIGALRM bounds the deferral). SIGPIPE and SIGXFSZ are ignored, so that a printer command
  // gone away and a file-size limit fail the write instead of ending the
  // program. Called first thing in main; calling it again does no harm.
  static void installSignalHandlers();

  // The size of the terminal on standard output as columns and rows; nothing
  // when standard output is not a terminal or tells no size.
  static std::optional<std::pair<int, int>> screenSize();

 private:
  void writeAll(std::string_view bytes);
  std::string pending_;
  bool screenIsTerminal_;
  bool inputIsTerminal_;
};

// The reader of standard output is gone (a write failed with EPIPE, or the
// screen failed): ends the program as a Unix tool ends then, by SIGPIPE with
// its default action (status 141), the terminal mode restored and nothing
// more written. The screen and the exports end so.
[[noreturn]] void endAsScreenGone();

// The process group of the printer job that runs (0 when none): a signal
// that ends the program ends the job too, as if it had reached it from the
// terminal (the job runs in a session of its own).
void setJobForSignals(int processGroup);

// A file the signal handlers remove as they end the program: the temporary
// of a file being written, which must not outlive an interrupted write. ""
// for none; a path of PATH_MAX bytes or more is not kept (the next write of
// the file removes what is left, see files/atomic_file.h).
void setFileForSignals(std::string_view path);

// A directory the signal handlers remove, with the files in it, as they end
// the program: a recovery set under construction, which must not outlive a
// keeping that Ctrl-C or the alarm cut short. The entry `name` of the
// directory open on `parentFd` (kept open meanwhile); "" for none. A name of
// 255 bytes or more is not kept.
void setDirectoryForSignals(int parentFd, std::string_view name);

// Putting off the ending by SIGTERM and SIGHUP, so that the program can
// keep what it would lose (the analysis module's unsaved entries; see
// educ/recovery_set.h). A signal handler can not do that work, which is
// not async-signal-safe; so while deferral is on, the handler of SIGTERM or
// SIGHUP only notes the signal and ends the printer job, and the standard
// terminal throws SignalEnding from the read it waits in (at once: the wait
// is a ppoll that the signal ends) or from its next read or write. That
// exception unwinds the screens normally, through the place that keeps the
// entries, to runScreens, which ends the program with status 128 + signal
// after finishDeferredEnding. A further SIGTERM or SIGHUP waits for that
// ending too, and so does the end of input; the end of input from a
// terminal that is hung up is the hang-up, deferred as SIGHUP is. Only a
// SIGINT, or kDeferredEndingSeconds without the program having ended, ends
// it at once, as without deferral. Off by default; it changes no screen.
void deferEndingSignals(bool on);
inline constexpr unsigned kDeferredEndingSeconds = 10;
// The signal noted while deferred; 0 when none came.
int deferredEndingSignal();
// Throws SignalEnding when a signal has been deferred.
void checkDeferredEnding();
// For the ending by a deferred signal: what the handler does before the exit
// (the temporary of a file being written removed, the printer job ended, the
// terminal mode restored, on a terminal a fresh line). Never fails.
void finishDeferredEnding(int signalNumber);

// A line the signal handlers write on standard error as they end the program,
// after the fresh line ("" for none; up to 255 bytes are kept).
void setLineForSignals(std::string_view line);

}  // namespace morva
