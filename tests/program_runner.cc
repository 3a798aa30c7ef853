#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace morva::testing {

std::vector<std::string> ProgramRun::screens() const {
  std::vector<std::string> result;
  std::string current;
  for (char c : out) {
    if (c == '\f') {
      result.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  result.push_back(current);
  return result;
}

std::string answers(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

ProgramRun runProgram(const std::string& program, const std::string& directory, const std::string& input,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment, int timeoutSeconds) {
  ProgramRun run;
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
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : environment) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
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
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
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
  if (WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.status = 128 + WTERMSIG(status);
  if (killed) run.err += "\n[killed after timeout]\n";
  unlink(inputPath.c_str());
  return run;
}

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::string& directory,
                               const std::map<std::string, std::string>& environment)
    : directory_(directory) {
  // A program that has ended must fail the test's write, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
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

void RunningProgram::send(const std::string& bytes) {
  size_t done = 0;
  while (input_ >= 0 && done < bytes.size()) {
    ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void RunningProgram::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool RunningProgram::waitForOutput(const std::string& text, int timeoutSeconds) {
  for (int tenth = 0; tenth < timeoutSeconds * 10; ++tenth) {
    if (fileText(directory_ + "/.stdout").find(text) != std::string::npos) return true;
    usleep(100000);
  }
  return false;
}

void RunningProgram::signal(int sig) {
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
  run.out = fileText(directory_ + "/.stdout");
  run.err = fileText(directory_ + "/.stderr") + run.err;
  unlink((directory_ + "/.stdout").c_str());
  unlink((directory_ + "/.stderr").c_str());
  return run;
}

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/morva-run-XXXXXX";
  path_ = mkdtemp(pattern);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(file(name), std::ios::binary) << bytes;
}

std::string controlRecordBytes(const std::vector<int>& fields) {
  const int widths[10] = {2, 2, 2, 2, 5, 2, 2, 4, 4, 2};
  std::string bytes;
  for (size_t i = 0; i < 10; ++i) {
    auto bits = static_cast<unsigned>(static_cast<unsigned short>(i < fields.size() ? fields[i] : 0));
    bytes.push_back(static_cast<char>(bits & 0xFF));
    bytes.push_back(static_cast<char>(bits >> 8));
    bytes.append(static_cast<size_t>(widths[i] - 2), ' ');
  }
  return bytes;
}

std::string programsDirectory() {
  // The build puts both programs side by side.
  std::string tolver = TOLVER_PATH;
  return tolver.substr(0, tolver.rfind('/'));
}

}  // namespace morva::testing
