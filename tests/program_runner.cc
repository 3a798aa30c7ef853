/*
 * Starts programs as child processes for tests and gathers exit status, standard output and
 * standard error into a ProgramRun. Two free functions carry a run from start to end, while three
 * classes keep the child going so that a test can feed it and wait for a text before finish()
 * reaps it. They differ in how the standard streams are wired: files, pipes or a pseudo-terminal.
 * A started program's process wires its descriptors, changes directory and execs, leaving with 126
 * when the directory change fails and 127 when the exec does. Each finish() resets pid_ to -1, so
 * the destructor does not kill or wait a second time.
 */
#include "program_runner.h"

#include "console/terminal.h"
#include "support/doubles.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace morva::testing {

std::vector<std::string> ProgramRun::screens() const { return splitScreens(out); }

// The last line gets its line end too, and an empty string becomes a bare Return: {"3", "", "5"}
// gives "3\n\n5\n".
std::string answers(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// Since the input is a file, the parent never has to write while it drains the two output pipes.
// The status stays -1 when the pipes cannot be made.
ProgramRun runProgram(const std::string& program, const std::string& directory, const std::string& input,
                      const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                      int timeoutSeconds) {
  ProgramRun run;
  // The input file lies in the program's own directory during the run and is removed at the end.
  // The stream is a temporary, so it is flushed and closed before the fork.
  std::string inputPath = directory + "/.stdin";
  { std::ofstream(inputPath, std::ios::binary) << input; }
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return run;
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(inputPath.c_str(), O_RDONLY);
    dup2(in, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    // Comes after the input file is opened, because a relative `directory` would no longer lead to
    // it from here. A relative `program` is looked up from the new directory.
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : environment) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and the stdio buffers copied from the test process, which exit
    // would run and flush a second time.
    _exit(127);
  }
  // The parent's copies of the write ends must go, or the reads below would never see the end of
  // the output.
  close(outPipe[1]);
  close(errPipe[1]);
  // Both pipes are watched together: a program blocked on a full error pipe would never finish the
  // output that the parent was waiting for.
  struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  // One deadline covers the whole run; each poll gets only the time that is left.
  time_t deadline = time(nullptr) + timeoutSeconds;
  bool killed = false;
  while (open > 0) {
    int left = static_cast<int>(deadline - time(nullptr));
    if (left <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    int r = poll(fds, 2, left * 1000);
    if (r < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe can report POLLHUP without POLLIN, so that counts as ready too; the read
      // then returns 0 and retires the descriptor.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A run killed at the deadline ends by SIGKILL, so its status is 128 + 9 = 137.
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.status = 128 + WTERMSIG(status);
  if (killed) run.err += "\n[killed after timeout]\n";
  unlink(inputPath.c_str());
  return run;
}

RunningProgram::RunningProgram(const std::string& program, const std::string& directory,
                               const std::map<std::string, std::string>& environment)
    : directory_(directory) {
  // A program that has ended must fail the test's write, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  // Without close-on-exec the program would inherit the write end of its own input and never see
  // end of file after closeInput(). The copy dup2 makes on descriptor 0 does not carry the flag.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  const std::string outPath = directory + "/.stdout", errPath = directory + "/.stderr";
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fds[0], 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : environment) setenv(k.c_str(), v.c_str(), 1);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  close(fds[0]);
  input_ = fds[1];
  pid_ = pid;
}

RunningProgram::~RunningProgram() {
  closeInput();
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// A pipe may take only part of the bytes, so the rest is written in further rounds, blocking while
// the pipe is full. Any error but EINTR ends the sending silently.
void RunningProgram::send(const std::string& bytes) {
  size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// May be called repeatedly. finish() does not call it, so a program that reads to end of file
// needs it first.
void RunningProgram::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

// Searches the whole output file ten times a second, so text shown before the call counts as well.
bool RunningProgram::waitForOutput(const std::string& text, int timeoutSeconds) {
  for (int tenth = 0; tenth < timeoutSeconds * 10; ++tenth) {
    if (fileBytes(directory_ + "/.stdout").find(text) != std::string::npos) return true;
    usleep(100000);
  }
  return false;
}

void RunningProgram::signal(int sig) {
  // The check matters after finish(): kill with -1 would signal every process the test may signal.
  if (pid_ > 0) kill(pid_, sig);
}

ProgramRun RunningProgram::finish(int timeoutSeconds) {
  ProgramRun run;
  if (pid_ <= 0) return run;
  int status = 0;
  bool ended = false;
  for (int tenth = 0; tenth < timeoutSeconds * 10; ++tenth) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended = true;
      break;
    }
    usleep(100000);
  }
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    run.err += "\n[killed after timeout]\n";
  }
  pid_ = -1;
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.status = 128 + WTERMSIG(status);
  run.out = fileBytes(directory_ + "/.stdout");
  // Puts the timeout note after the program's own error text.
  run.err = fileBytes(directory_ + "/.stderr") + run.err;
  unlink((directory_ + "/.stdout").c_str());
  unlink((directory_ + "/.stderr").c_str());
  return run;
}

std::string programsDirectory() {
  // The build puts both programs side by side.
  std::string tolver = TOLVER_PATH;
  // Cuts at the last slash: "/b/TOLVER" gives "/b".
  return tolver.substr(0, tolver.rfind('/'));
}

}  // namespace morva::testing

namespace morva::testing {

// Three processes take part: a feeder writing answers, the program, and the test as the reader.
// Each must drop the pipe ends it does not use, since a stray copy would hide a closed pipe from
// the others.
ProgramRun runUntilScreenClosed(const std::string& program, const std::string& directory, const std::string& answer,
                                size_t bytes, int timeoutSeconds) {
  ProgramRun run;
  ::signal(SIGPIPE, SIG_IGN);
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return run;
  pid_t feeder = fork();
  if (feeder == 0) {
    // `yes ANSWER`: writes until the reader is gone.
    close(inPipe[0]);
    close(outPipe[0]);
    close(outPipe[1]);
    close(errPipe[0]);
    close(errPipe[1]);
    const std::string line = answer + "\n";
    std::string block;
    while (block.size() < 4096) block += line;
    // SIGPIPE is ignored here, inherited through fork, so a write with no reader left returns -1
    // and ends the loop.
    while (write(inPipe[1], block.data(), block.size()) > 0) {
    }
    _exit(0);
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(inPipe[0], 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    // A read end of its own output left in the program would keep that pipe whole after the test
    // closes its side.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    if (chdir(directory.c_str()) != 0) _exit(126);
    ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    // An ignored signal stays ignored across execv, hence the reset before it.
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  close(inPipe[0]);
  close(inPipe[1]);
  close(outPipe[1]);
  close(errPipe[1]);
  // The reader takes `bytes` bytes and goes.
  while (run.out.size() < bytes) {
    struct pollfd out = {outPipe[0], POLLIN, 0};
    // The timeout applies to each wait for output, not to the whole reading.
    if (poll(&out, 1, timeoutSeconds * 1000) <= 0) break;
    char buf[4096];
    // Never takes more than asked: for 5000 bytes, one read gets at most 4096 and, if it was full,
    // the next at most 904.
    ssize_t n = read(outPipe[0], buf, std::min(sizeof buf, bytes - run.out.size()));
    if (n <= 0) break;
    run.out.append(buf, static_cast<size_t>(n));
  }
  close(outPipe[0]);
  int status = 0;
  bool ended = false;
  for (int ms = 0; ms < timeoutSeconds * 1000; ms += 10) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    usleep(10000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  kill(feeder, SIGKILL);
  waitpid(feeder, nullptr, 0);
  char buf[65536];
  // Nonblocking, so the loop ends once the pipe is empty even if some process still holds its
  // write end.
  fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(errPipe[0], buf, sizeof buf)) > 0;) run.err.append(buf, static_cast<size_t>(n));
  close(errPipe[0]);
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.status = 128 + WTERMSIG(status);
  if (!ended) run.err += "\n[killed after timeout]\n";
  return run;
}

TerminalProgram::TerminalProgram(const std::string& program, const std::string& directory, int columns, int rows,
                                 const std::map<std::string, std::string>& environment,
                                 const std::vector<std::string>& arguments) {
  struct winsize size = {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  pid_t pid = forkpty(&master_, nullptr, nullptr, &size);
  // The reason goes where the screen text would be, so a test that prints shown() reveals it.
  if (pid < 0) shown_ = std::string("[no pseudo-terminal: ") + strerror(errno) + "]";
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : environment) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  pid_ = pid;
}

// Closing the master side makes the kernel send SIGHUP to the session leader, which is the child
// forkpty made.
void TerminalProgram::hangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

TerminalProgram::~TerminalProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

int TerminalProgram::readShown(int ms) {
  if (master_ < 0) return -1;
  struct pollfd p = {master_, POLLIN, 0};
  int r = poll(&p, 1, ms);
  // An interrupted poll counts as nothing shown yet, so callers simply try again.
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  char buf[4096];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return -1;  // EIO: the terminal's last user has gone
  shown_.append(buf, static_cast<size_t>(n));
  return 1;
}

void TerminalProgram::type(const std::string& bytes) {
  if (master_ >= 0 && write(master_, bytes.data(), bytes.size()) < 0) return;
}

bool TerminalProgram::waitForOutput(const std::string& text, int timeoutSeconds) {
  time_t deadline = time(nullptr) + timeoutSeconds;
  while (shown_.find(text) == std::string::npos) {
    // Looks once more before giving up, as the last piece read may have completed the text.
    if (time(nullptr) > deadline || readShown(100) < 0) return shown_.find(text) != std::string::npos;
  }
  return true;
}

void TerminalProgram::signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

// Keeps reading while it waits, because a program blocked on a full terminal buffer could not end.
ProgramRun TerminalProgram::finish(int timeoutSeconds) {
  ProgramRun run;
  time_t deadline = time(nullptr) + timeoutSeconds;
  int status = 0;
  bool ended = false;
  while (time(nullptr) <= deadline) {
    bool open = readShown(50) >= 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended = true;
      // Output can still be buffered after the exit; it is taken until 50 ms pass in silence or
      // the terminal reports its end.
      while (readShown(50) > 0) {
      }
      break;
    }
    // On a closed terminal readShown() returns at once, so this pause keeps the loop from
    // spinning.
    if (!open) usleep(10000);
  }
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    run.err = "[killed after timeout]";
  }
  pid_ = -1;
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.status = 128 + WTERMSIG(status);
  run.out = shown_;
  return run;
}

}  // namespace morva::testing

namespace morva::testing {

PipedProgram::PipedProgram(const std::string& program, const std::string& directory) : directory_(directory) {
  ::signal(SIGPIPE, SIG_IGN);
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  const std::string errPath = directory + "/.stderr";
  pid_t pid = fork();
  if (pid == 0) {
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), argv);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
  pid_ = pid;
}

PipedProgram::~PipedProgram() {
  if (input_ >= 0) close(input_);
  closeScreen();
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void PipedProgram::send(const std::string& bytes) {
  if (input_ >= 0 && write(input_, bytes.data(), bytes.size()) < 0) return;
}

// Searches everything collected so far, so a text split between two reads is still found, and one
// already read succeeds even after closeScreen().
bool PipedProgram::readUntil(const std::string& text, int timeoutSeconds) {
  time_t deadline = time(nullptr) + timeoutSeconds;
  while (out_.find(text) == std::string::npos) {
    if (output_ < 0 || time(nullptr) > deadline) return false;
    struct pollfd p = {output_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = read(output_, buf, sizeof buf);
    if (n <= 0) return false;
    out_.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// With the only reader gone, the program's next write raises SIGPIPE; if that ends it, finish()
// reports 128 + 13 = 141.
void PipedProgram::closeScreen() {
  if (output_ >= 0) close(output_);
  output_ = -1;
}

// Reads no more of the screen: `out` holds just what readUntil() took. The input pipe stays open
// until the destructor.
ProgramRun PipedProgram::finish(int timeoutSeconds) {
  ProgramRun run;
  int status = 0;
  bool ended = false;
  for (int ms = 0; ms < timeoutSeconds * 1000; ms += 10) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended = true;
      break;
    }
    usleep(10000);
  }
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.status = 128 + WTERMSIG(status);
  run.out = out_;
  run.err = fileBytes(directory_ + "/.stderr");
  unlink((directory_ + "/.stderr").c_str());
  if (!ended) run.err += "\n[killed after timeout]\n";
  return run;
}

}  // namespace morva::testing
