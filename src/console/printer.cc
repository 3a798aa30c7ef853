#include "console/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/console.h"
#include "console/stop.h"

extern char** environ;

namespace morva {
namespace {

void writeAllOrStop(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fatalStop(printerErrorText(errno));
    }
    if (n == 0) fatalStop("Device fault");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// A file or device, appended to.
class FileSink : public PrintSink {
 public:
  explicit FileSink(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) fatalStop("Device unavailable");
  }
  ~FileSink() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void send(std::string_view bytes) override { writeAllOrStop(fd_, bytes); }
  void finish() override {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) fatalStop(printerErrorText(errno));
  }

 private:
  int fd_ = -1;
};

// One job piped to the standard input of "/bin/sh -c command".
class CommandSink : public PrintSink {
 public:
  explicit CommandSink(const std::string& command) {
    // A command that ends early must fail the write (EPIPE), not the program.
    ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fatalStop("Device unavailable");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // The command must not take the program's own answers from the keyboard
    // nor write over its screen (lp tells its request id there).
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The command itself starts with the usual SIGPIPE, as from a shell.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    int rc = posix_spawn(&pid_, "/bin/sh", &actions, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
      ::close(fds[1]);
      pid_ = -1;
      fatalStop("Device unavailable");
    }
    fd_ = fds[1];
  }
  ~CommandSink() override {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) reap();
  }
  void send(std::string_view bytes) override { writeAllOrStop(fd_, bytes); }
  void finish() override {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0) ::close(fd);
    int status = reap();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fatalStop("Device fault");
  }

 private:
  int reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) {
        status = 0;
        break;
      }
    }
    pid_ = -1;
    return status;
  }
  int fd_ = -1;
  pid_t pid_ = -1;
};

}  // namespace

std::unique_ptr<PrintSink> openPrinterDestination(const std::string& destination) {
  if (destination.empty()) return std::make_unique<FileSink>("TOLVER.PRN");
  if (destination[0] == '|') {
    std::string command = destination.substr(1);
    if (command.find_first_not_of(" \t") == std::string::npos) fatalStop("Device unavailable");
    return std::make_unique<CommandSink>(command);
  }
  return std::make_unique<FileSink>(destination);
}

std::unique_ptr<PrintSink> openConfiguredPrinter() {
  const char* setting = std::getenv("TOLVER_PRINTER");
  return openPrinterDestination(setting ? setting : "");
}

Printer::~Printer() = default;

void Printer::endLine() {
  // Only printable ASCII reaches the paper; an empty name slot holds NULs.
  std::string out;
  out.reserve(line_.size() + 2);
  for (char c : line_) {
    auto u = static_cast<unsigned char>(c);
    if (u == 0)
      out.push_back(' ');
    else if (u < 0x20 || u > 0x7E)
      out.push_back('?');
    else
      out.push_back(c);
  }
  out += "\r\n";
  line_.clear();
  column_ = 1;
  sink_->send(out);
}

void Printer::put(std::string_view piece) {
  if (piece.empty()) return;
  int room = kScreenWidth - (column_ - 1);
  if (column_ > 1 && static_cast<int>(piece.size()) > room) endLine();
  while (static_cast<int>(piece.size()) > kScreenWidth - (column_ - 1)) {
    size_t take = static_cast<size_t>(kScreenWidth - (column_ - 1));
    line_.append(piece.substr(0, take));
    piece.remove_prefix(take);
    endLine();
  }
  line_.append(piece);
  column_ += static_cast<int>(piece.size());
}

void Printer::printLine(std::string_view text) {
  put(text);
  endLine();
}

void Printer::printText(std::string_view text) { put(text); }

void Printer::printBlankLines(int count) {
  for (int i = 0; i < count; ++i) endLine();
}

void Printer::printTabTo(int column) {
  if (column < 1) column = 1;
  if (column > kScreenWidth) column = (column - 1) % kScreenWidth + 1;
  if (column_ > column) endLine();
  if (column_ < column) put(std::string(static_cast<size_t>(column - column_), ' '));
}

void Printer::finish() {
  if (finished_) return;
  finished_ = true;
  if (!line_.empty()) endLine();
  sink_->finish();
}

}  // namespace morva
