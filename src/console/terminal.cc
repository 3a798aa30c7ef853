#include "console/terminal.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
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

// The directory to remove at a signal: the entry directoryForSignals of the
// directory open on directoryParent, once directoryForSignalsSet is 1.
char directoryForSignals[256];
volatile sig_atomic_t directoryParent = -1;
volatile sig_atomic_t directoryForSignalsSet = 0;

// Removes that directory and the files in it. Only async-signal-safe calls
// (getdents64 as a plain system call, for readdir is not).
void removeDirectoryForSignals() {
  if (!directoryForSignalsSet) return;
  const int parent = directoryParent;
  const int dir = ::openat(parent, directoryForSignals, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    // Removing entries while listing may skip some: listed again until a
    // pass finds nothing to remove.
    for (bool removed = true; removed;) {
      removed = false;
      ::lseek(dir, 0, SEEK_SET);
      alignas(8) char buffer[4096];
      for (;;) {
        const long got = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
          const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
          at += entry->d_reclen;
          const char* name = entry->d_name;
          if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
          if (::unlinkat(dir, name, 0) == 0) removed = true;
        }
      }
    }
    ::close(dir);
  }
  ::unlinkat(parent, directoryForSignals, AT_REMOVEDIR);
}

// Whether SIGTERM and SIGHUP are deferred (deferEndingSignals), and the one
// that came meanwhile (0 for none).
volatile sig_atomic_t deferring = 0;
volatile sig_atomic_t deferredSignal = 0;

void restoreMode() {
  if (modeSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
}

// What every ending by signal does to the screen and the devices before the
// exit: the temporary of a file being written removed, the printer job
// ended, the terminal mode restored and, on a terminal, a fresh line.
// Only async-signal-safe calls here.
void leaveBySignal(int sig, const siginfo_t* info) {
  if (fileForSignalsSet) ::unlink(fileForSignals);
  removeDirectoryForSignals();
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
}

// Only async-signal-safe calls here. SIGALRM is the bound on a deferred
// ending (see deferEndingSignals): the program ends as by the deferred
// signal when it has not ended by itself in time.
void onSignal(int sig, siginfo_t* info, void*) {
  if (sig == SIGALRM) {
    if (deferredSignal == 0) return;
    sig = deferredSignal;
  } else if (deferring && (sig == SIGTERM || sig == SIGHUP)) {
    // Once an ending is due, a further SIGTERM or SIGHUP waits for it too:
    // a closed terminal sends one from the shell and one from the kernel,
    // and the entries are being kept meanwhile. Only Ctrl-C or the alarm
    // end it at once.
    if (deferredSignal != 0) return;
    deferredSignal = sig;
    // The printer job ends now, as it would with the program.
    if (jobGroup > 0) ::kill(-static_cast<pid_t>(jobGroup), sig);
    ::alarm(kDeferredEndingSeconds);
    return;
  }
  leaveBySignal(sig, info);
  if (lineForSignalsLength > 0) {
    ssize_t ignored = ::write(STDERR_FILENO, lineForSignals, static_cast<size_t>(lineForSignalsLength));
    (void)ignored;
  }
  _exit(128 + sig);
}

// Waits until standard input has a byte to read (or its end, or an error)
// while SIGTERM and SIGHUP are deferred; throws SignalEnding when one came
// or comes meanwhile. The two signals are blocked from the check until
// ppoll waits, so that one coming just before the wait still ends it.
// Without deferral it returns at once: the read itself waits.
void waitForInput() {
  if (!deferring) return;
  sigset_t ending, previous;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  int signalNumber = 0;
  for (;;) {
    signalNumber = deferredSignal;
    if (signalNumber != 0) break;
    struct pollfd in = {STDIN_FILENO, POLLIN, 0};
    if (::ppoll(&in, 1, nullptr, &previous) >= 0 || errno != EINTR) break;
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (signalNumber != 0) throw SignalEnding(signalNumber);
}

// An end of input from a terminal that has been hung up (closed, its
// line gone) is the hang-up itself, which comes first as the end of input
// and only then as SIGHUP: while SIGTERM and SIGHUP are deferred it is
// that deferred ending, with the alarm that bounds it, and throws
// SignalEnding. A typed Ctrl-D on a live terminal is no hang-up.
void checkHangUp(bool inputIsTerminal) {
  if (!deferring || !inputIsTerminal) return;
  struct pollfd in = {STDIN_FILENO, POLLIN, 0};
  if (::poll(&in, 1, 0) != 1 || (in.revents & POLLHUP) == 0) return;
  sigset_t ending, previous;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  if (deferredSignal == 0) {
    deferredSignal = SIGHUP;
    if (jobGroup > 0) ::kill(-static_cast<pid_t>(jobGroup), SIGHUP);
    ::alarm(kDeferredEndingSeconds);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  checkDeferredEnding();
}

// Puts the terminal mode back when the key has been read or the wait for it
// is ended.
class KeyMode {
 public:
  explicit KeyMode(const struct termios& mode) {
    savedMode = mode;
    modeSaved = 1;
  }
  ~KeyMode() {
    restoreMode();
    modeSaved = 0;
  }
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;
};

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

void deferEndingSignals(bool on) { deferring = on ? 1 : 0; }

int deferredEndingSignal() { return deferredSignal; }

void checkDeferredEnding() {
  if (const int signalNumber = deferredSignal) throw SignalEnding(signalNumber);
}

void finishDeferredEnding(int signalNumber) { leaveBySignal(signalNumber, nullptr); }

void setFileForSignals(std::string_view path) {
  fileForSignalsSet = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (path.empty() || path.size() >= sizeof fileForSignals) return;
  std::memcpy(fileForSignals, path.data(), path.size());
  fileForSignals[path.size()] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  fileForSignalsSet = 1;
}

void setDirectoryForSignals(int parentFd, std::string_view name) {
  directoryForSignalsSet = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (name.empty() || name.size() >= sizeof directoryForSignals) return;
  std::memcpy(directoryForSignals, name.data(), name.size());
  directoryForSignals[name.size()] = '\0';
  directoryParent = parentFd;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  directoryForSignalsSet = 1;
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
  // No SA_RESTART: a deferred signal must end the read it comes in.
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaction(sig, &action, nullptr);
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
    if (n < 0 && errno == EINTR) {
      checkDeferredEnding();
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Standard output was left non-blocking by someone else: wait for room.
      struct pollfd out = {STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, -1);
      checkDeferredEnding();
      continue;
    }
    if (n <= 0) {
      // A hang-up deferred: the terminal went with it, which is that ending.
      checkDeferredEnding();
      endAsScreenGone();
    }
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
    waitForInput();
    char c;
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      checkDeferredEnding();  // a hang-up may end the input before its signal is seen
      checkHangUp(inputIsTerminal_);
      return std::nullopt;
    }
    if (n == 0) {
      checkDeferredEnding();
      checkHangUp(inputIsTerminal_);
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
      {
        KeyMode keyMode(mode);
        struct termios raw = mode;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        char c;
        ssize_t n = 0;
        do {
          waitForInput();
        } while ((n = ::read(STDIN_FILENO, &c, 1)) < 0 && errno == EINTR);
        checkDeferredEnding();
        if (n <= 0) checkHangUp(inputIsTerminal_);
      }
      return;
    }
  }
  readLine();
}

}  // namespace morva
