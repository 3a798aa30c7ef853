#include "console/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "console/stop.h"

namespace morva {
namespace {

// The terminal mode to put back when a signal ends the program while a key
// is awaited in non-canonical mode.
struct termios savedMode;
volatile sig_atomic_t modeSaved = 0;

// Whether the bytes that reached standard output so far leave the cursor at
// the start of a line (the signal handler reads it).
volatile sig_atomic_t cursorAtLineStart = 1;

// The printer job's process group, ended with the program.
volatile sig_atomic_t jobGroup = 0;

// The line for standard error at a signal: its first lineForSignalsLength
// bytes, the length set only once the bytes are in place.
char lineForSignals[255];
volatile sig_atomic_t lineForSignalsLength = 0;

// The file to remove at a signal, NUL-terminated once fileForSignalsSet is 1.
char fileForSignals[PATH_MAX];
volatile sig_atomic_t fileForSignalsSet = 0;

void restoreMode() {
  if (modeSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

// Only async-signal-safe calls here.
void onSignal(int sig, siginfo_t* info, void*) {
  if (fileForSignalsSet) ::unlink(fileForSignals);
  if (jobGroup > 0) ::kill(-static_cast<pid_t>(jobGroup), sig);
  struct termios screen;
  if (tcgetattr(STDOUT_FILENO, &screen) == 0) {
    // A Ctrl-C typed at the terminal has been echoed as "^C" there.
    const bool keyEchoed = sig == SIGINT && info != nullptr && info->si_code == SI_KERNEL &&
                           (screen.c_lflag & ECHO) != 0 && (screen.c_lflag & ECHOCTL) != 0;
    restoreMode();
    if (!cursorAtLineStart || keyEchoed) {
      ssize_t ignored = ::write(STDOUT_FILENO, "\n", 1);
      (void)ignored;
    }
  } else {
    restoreMode();
  }
  if (lineForSignalsLength > 0) {
    ssize_t ignored = ::write(STDERR_FILENO, lineForSignals, static_cast<size_t>(lineForSignalsLength));
    (void)ignored;
  }
  _exit(128 + sig);
}

// Whether bytes ending so leave the cursor at the start of a line.
bool endsAtLineStart(std::string_view bytes) {
  static constexpr std::string_view kClear = "\x1b[2J";  // after "\x1b[H": the cursor is home
  return bytes.back() == '\n' ||
         (bytes.size() >= kClear.size() && bytes.substr(bytes.size() - kClear.size()) == kClear);
}

void noteCursor(std::string_view sent) {
  if (sent.empty()) return;
  cursorAtLineStart = endsAtLineStart(sent);
}

}  // namespace

void endAsScreenGone() {
  restoreMode();
  ::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
  ::raise(SIGPIPE);
  _exit(128 + SIGPIPE);
}

void setJobForSignals(int processGroup) { jobGroup = processGroup; }

void setFileForSignals(std::string_view path) {
  fileForSignalsSet = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (path.empty() || path.size() >= sizeof fileForSignals) return;
  std::memcpy(fileForSignals, path.data(), path.size());
  fileForSignals[path.size()] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  fileForSignalsSet = 1;
}

void setLineForSignals(std::string_view line) {
  lineForSignalsLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const size_t length = std::min(line.size(), sizeof lineForSignals);
  std::memcpy(lineForSignals, line.data(), length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  lineForSignalsLength = static_cast<sig_atomic_t>(length);
}

StandardTerminal::StandardTerminal()
    : screenIsTerminal_(isatty(STDOUT_FILENO) == 1), inputIsTerminal_(isatty(STDIN_FILENO) == 1) {}

void StandardTerminal::installSignalHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = onSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
  // A printer command that goes away shows up as EPIPE on the write; the
  // screen's own EPIPE is handled in writeAll. A file-size limit shows up as
  // EFBIG, which reads as a full disk.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

std::optional<std::pair<int, int>> StandardTerminal::screenSize() {
  if (isatty(STDOUT_FILENO) != 1) return std::nullopt;
  struct winsize size;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return std::make_pair(static_cast<int>(size.ws_col), static_cast<int>(size.ws_row));
}

void StandardTerminal::write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() > 4096) flush();
}

void StandardTerminal::writeAll(std::string_view bytes) {
  // A signal may come as soon as the bytes are on the screen, before the
  // write returns: bytes that leave the cursor inside a line say so first.
  if (!bytes.empty() && !endsAtLineStart(bytes)) cursorAtLineStart = 0;
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Standard output was left non-blocking by someone else: wait for room.
      struct pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, -1);
      continue;
    }
    if (n <= 0) endAsScreenGone();
    noteCursor(bytes.substr(0, static_cast<size_t>(n)));
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void StandardTerminal::moveToFreshLine() {
  flush();
  if (screenIsTerminal_ && !cursorAtLineStart) writeAll("\n");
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
    if (c == '\n') {
      // The terminal echoed the Return.
      if (inputIsTerminal_) cursorAtLineStart = 1;
      break;
    }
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
      restoreMode();
      modeSaved = 0;
      return;
    }
  }
  readLine();
}

}  // namespace morva
