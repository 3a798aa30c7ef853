#include "console/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/stop.h"

namespace morva {
namespace {

// The terminal mode to put back when a signal ends the program while a key
// is awaited in non-canonical mode.
struct termios savedMode;
volatile sig_atomic_t modeSaved = 0;

void onSignal(int sig) {
  if (modeSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
  _exit(128 + sig);
}

}  // namespace

StandardTerminal::StandardTerminal()
    : screenIsTerminal_(isatty(STDOUT_FILENO) == 1), inputIsTerminal_(isatty(STDIN_FILENO) == 1) {}

void StandardTerminal::installSignalHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  // A printer command that goes away shows up as EPIPE on the write.
  signal(SIGPIPE, SIG_IGN);
}

void StandardTerminal::write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() > 4096) flush();
}

void StandardTerminal::writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the screen has gone; nothing sensible is left to tell it
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void StandardTerminal::flush() {
  if (pending_.empty()) return;
  std::string out;
  out.swap(pending_);
  writeAll(out);
}

std::optional<std::string> StandardTerminal::readLine() {
  flush();
  // One byte at a time, so that nothing beyond this answer is taken from the
  // input: a program started by a hand-over reads the rest.
  std::string line;
  for (;;) {
    char c;
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) {
      if (line.empty()) return std::nullopt;
      break;  // a last line without its line end
    }
    if (c == '\n') break;
    if (line.size() < 65536) line.push_back(c);  // no answer needs more
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void StandardTerminal::waitForKey() {
  flush();
  if (inputIsTerminal_) {
    struct termios mode;
    if (tcgetattr(STDIN_FILENO, &mode) == 0) {
      savedMode = mode;
      modeSaved = 1;
      struct termios raw = mode;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      char c;
      while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
      }
      tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
      modeSaved = 0;
      return;
    }
  }
  readLine();
}

ScriptTerminal::ScriptTerminal(std::vector<std::string> answers)
    : answers_(answers.begin(), answers.end()) {}

std::optional<std::string> ScriptTerminal::readLine() {
  if (answers_.empty()) return std::nullopt;
  std::string answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

void ScriptTerminal::waitForKey() {
  if (!answers_.empty()) answers_.pop_front();
}

std::vector<std::string> ScriptTerminal::screens() const {
  std::vector<std::string> result;
  size_t start = 0;
  for (;;) {
    size_t ff = transcript_.find('\f', start);
    if (ff == std::string::npos) {
      result.push_back(transcript_.substr(start));
      break;
    }
    result.push_back(transcript_.substr(start, ff - start));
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
