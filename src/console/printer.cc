#include "console/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/stop.h"
#include "console/terminal.h"
#include "console/utf8.h"
#include "console/write_all.h"

extern char** environ;

namespace morva {
namespace {

// What the stop names on standard error: the destination as TOLVER_PRINTER
// gives it, and the reason.
[[noreturn]] void printerStop(std::string_view errorText, const std::string& destination, const std::string& reason) {
  fatalStop(errorText, "printer \"" + destination + "\": " + reason);
}

// The page held by a device sink: the bytes taken since the last write, to
// go out in one piece at the page's end.
class HeldPage {
 public:
  // Takes the bytes; true when the page has grown past kHeldBytesLimit and
  // should be written now.
  bool add(std::string_view bytes) {
    bytes_.append(bytes);
    return bytes_.size() >= kHeldBytesLimit;
  }
  bool empty() const { return bytes_.empty(); }
  // Writes the page to fd in one write (more only when the device takes part
  // of it); 0 when done, else the errno value of the failed write. The page
  // is let go either way: after a failure the job is over.
  int writeTo(int fd) {
    // A write the program's ending by a deferred signal cut is not made
    // again: the job is over (see deferEndingSignals).
    const int e = writeAll(fd, bytes_, EIO, [] { return deferredEndingSignal() != 0 ? EINTR : 0; });
    bytes_.clear();
    return e;
  }

 private:
  std::string bytes_;
};

// A file or device, appended to.
class FileSink : public PrintSink {
 public:
  // `followLink`: a symbolic link at the path is followed (a path the user
  // named, to a device, say); else it is refused (the default file of the
  // data directory, where another user might have put one).
  FileSink(const std::string& path, std::string destination, bool followLink = true)
      : destination_(std::move(destination)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW), 0644);
    if (fd_ < 0) printerStop("Device unavailable", destination_, std::strerror(errno));
  }
  ~FileSink() override {
    if (fd_ < 0) return;
    if (!page_.empty()) page_.writeTo(fd_);  // a printout cut short: what it sent, as far as it goes
    ::close(fd_);
  }
  void send(std::string_view bytes) override {
    if (page_.add(bytes)) endPage();
  }
  void endPage() override {
    if (fd_ < 0 || page_.empty()) return;
    if (int e = page_.writeTo(fd_)) printerStop(printerErrorText(e), destination_, std::strerror(e));
  }
  void finish() override {
    endPage();
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
      printerStop(printerErrorText(errno), destination_, std::strerror(errno));
  }

 private:
  std::string destination_;
  int fd_ = -1;
  HeldPage page_;
};

// One job piped to the standard input of "/bin/sh -c command".
//
// A job that goes wrong is ended, not waited for: the pipe is closed, the
// command gets kEndGrace to finish, then SIGTERM and at last SIGKILL.
class CommandSink : public PrintSink {
 public:
  CommandSink(const std::string& command, std::string destination) : destination_(std::move(destination)) {
    // A command that ends early must fail the write (EPIPE), not the program.
    ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) printerStop("Device unavailable", destination_, std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // The command must not take the program's own answers from the keyboard
    // nor write over its screen (lp tells its request id there).
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The command itself starts with the usual SIGPIPE and SIGXFSZ, as from
    // a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // In a session of its own, the job is one process group that endJob can
    // end whole (the shell and what it started), and it never meets the job
    // control signals of the program's terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    int rc = posix_spawn(&pid_, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
      ::close(fds[1]);
      pid_ = -1;
      printerStop("Device unavailable", destination_, std::string("cannot start /bin/sh: ") + std::strerror(rc));
    }
    fd_ = fds[1];
    setJobForSignals(pid_);
  }
  ~CommandSink() override {
    // A printout cut short: what it sent goes to the command as far as the
    // pipe takes it at once, never waiting for a command that does not read.
    if (fd_ >= 0 && !page_.empty() && ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK) == 0)
      page_.writeTo(fd_);
    endJob();
  }
  void send(std::string_view bytes) override {
    if (page_.add(bytes)) endPage();
  }
  void endPage() override {
    if (fd_ < 0 || page_.empty()) return;
    if (int e = page_.writeTo(fd_)) {
      endJob();
      printerStop(printerErrorText(e), destination_, std::strerror(e));
    }
  }
  void finish() override {
    endPage();
    if (fd_ >= 0 && !allTaken()) {
      endJob();
      printerStop("Device fault", destination_, std::strerror(EPIPE));
    }
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0) ::close(fd);
    int status = 0;
    int rc;
    while ((rc = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
      // The program is ending by a deferred signal: the job is not waited for.
      if (deferredEndingSignal() != 0) {
        endJob();
        printerStop("Device fault", destination_, "ended by signal " + std::to_string(deferredEndingSignal()));
      }
    }
    if (rc < 0) {
      int e = errno;
      pid_ = -1;
      setJobForSignals(0);
      printerStop("Device fault", destination_, std::string("cannot wait for the command: ") + std::strerror(e));
    }
    pid_ = -1;
    setJobForSignals(0);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
      printerStop("Device fault", destination_, "exit status " + std::to_string(WEXITSTATUS(status)));
    if (WIFSIGNALED(status))
      printerStop("Device fault", destination_, "ended by signal " + std::to_string(WTERMSIG(status)));
    if (!WIFEXITED(status)) printerStop("Device fault", destination_, "ended abnormally");
  }

 private:
  static constexpr int kEndGraceMs = 2000;
  static constexpr int kTermGraceMs = 500;

  // Waits until the command has taken every byte of the job from the pipe;
  // false when it closed its input (or ended) first and left some behind. A
  // whole printout can sit in the pipe's buffer before the command runs, so
  // a command that gives up on its input shows only here, not on a write.
  bool allTaken() {
    for (;;) {
      if (deferredEndingSignal() != 0) return false;  // the program is ending: no more waiting
      int unread = 0;
      if (::ioctl(fd_, FIONREAD, &unread) != 0) return true;  // cannot tell: as if taken
      struct pollfd out = {fd_, POLLOUT, 0};
      if (::poll(&out, 1, 0) > 0 && (out.revents & POLLERR) != 0) return unread == 0;
      if (unread == 0) return true;
      ::usleep(1000);
    }
  }

  // Waits up to `ms` for the command; true when it has ended (or cannot be
  // waited for).
  bool ended(int ms) {
    for (int waited = 0;; waited += 10) {
      int rc = ::waitpid(pid_, nullptr, WNOHANG);
      if (rc == pid_ || (rc < 0 && errno != EINTR)) return true;
      if (waited >= ms) return false;
      ::usleep(10000);
    }
  }

  void endJob() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ <= 0) return;
    if (!ended(kEndGraceMs)) {
      ::kill(-pid_, SIGTERM);
      if (!ended(kTermGraceMs)) {
        ::kill(-pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
      }
    }
    pid_ = -1;
    setJobForSignals(0);
  }

  std::string destination_;
  int fd_ = -1;
  pid_t pid_ = -1;
  HeldPage page_;
};

}  // namespace

std::unique_ptr<PrintSink> openPrinterDestination(const std::string& destination) {
  if (destination.empty()) return std::make_unique<FileSink>("TOLVER.PRN", "TOLVER.PRN", false);
  if (destination[0] == '|') {
    std::string command = destination.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos)
      printerStop("Device unavailable", destination, "no command");
    return std::make_unique<CommandSink>(command, destination);
  }
  return std::make_unique<FileSink>(destination, destination);
}

std::unique_ptr<PrintSink> openConfiguredPrinter() {
  const char* setting = std::getenv("TOLVER_PRINTER");
  return openPrinterDestination(setting ? setting : "");
}

Printer::~Printer() = default;

void Printer::emitLineEnd() {
  // Only printable ASCII reaches the paper; an empty name slot holds NULs.
  // A character beyond ASCII (a UTF-8 sequence, one column) prints as one
  // "?", so that the columns on paper are those the line writer counted.
  std::string out;
  out.reserve(line_.size() + 2);
  for (size_t at = 0; at < line_.size(); at += utf8CharacterLength(line_, at)) {
    const auto u = static_cast<unsigned char>(line_[at]);
    if (u == 0)
      out.push_back(' ');
    else if (u < 0x20 || u > 0x7E)
      out.push_back('?');
    else
      out.push_back(line_[at]);
  }
  out += "\r\n";
  line_.clear();
  sink_->send(out);
}

void Printer::finish() {
  if (finished_) return;
  finished_ = true;
  if (!line_.empty()) endLine();
  sink_->finish();
}

}  // namespace morva
