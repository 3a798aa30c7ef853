// Test support: cutting off or failing the file layer's disk-changing steps
// (the fault points of synced_file.h, taken by the set commit and the
// whole-file write) at a chosen step, counted from 1 in the order taken.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/stop.h"
#include "files/synced_file.h"

namespace morva::faults {

struct Step {
  FileStep kind;
  std::string name;
};

inline std::vector<Step> recorded;
inline int countdown = 0;
inline int failWith = 0;
inline constexpr int kCutStatus = 77;

inline int recordHook(FileStep kind, const std::string& name) {
  recorded.push_back({kind, name});
  return 0;
}
inline int cutHook(FileStep, const std::string&) {
  if (--countdown == 0) ::_exit(kCutStatus);  // no destructor, no clean-up: as a kill
  return 0;
}
inline int failHook(FileStep, const std::string&) { return --countdown == 0 ? failWith : 0; }

// The steps the action takes, in order.
inline std::vector<Step> stepsOf(const std::function<void()>& action) {
  recorded.clear();
  setFileFaultHook(recordHook);
  try {
    action();
  } catch (...) {
    setFileFaultHook(nullptr);
    throw;
  }
  setFileFaultHook(nullptr);
  return recorded;
}

enum class CutResult { Cut, Finished, Failed };

// Runs the action in a child process that ends at once, just before its step
// number `cut`; Finished when the action ended before reaching it.
inline CutResult runCutAt(int cut, const std::function<void()>& action) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    countdown = cut;
    setFileFaultHook(cutHook);
    try {
      action();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return CutResult::Failed;
  if (WEXITSTATUS(status) == kCutStatus) return CutResult::Cut;
  return WEXITSTATUS(status) == 0 ? CutResult::Finished : CutResult::Failed;
}

// While it lives, step number `step` fails with the errno value `error`.
class FailingStep {
 public:
  FailingStep(int step, int error) {
    countdown = step;
    failWith = error;
    setFileFaultHook(failHook);
  }
  ~FailingStep() { setFileFaultHook(nullptr); }
  FailingStep(const FailingStep&) = delete;
  FailingStep& operator=(const FailingStep&) = delete;
};

// The error text of the stop the action ends with ("" when none), run as a
// user who is not root, so that a file's permission bits hold: as it is when
// not root, else in a child process as user and group 65534, to whom the
// working directory and its files are given first.
inline std::string stopTextAsUser(const std::function<void()>& action) {
  const auto run = [&]() -> std::string {
    try {
      action();
    } catch (const FatalStop& stop) {
      return stop.errorText();
    }
    return "";
  };
  if (::geteuid() != 0) return run();
  namespace fs = std::filesystem;
  const uid_t nobody = 65534;
  if (::chown(".", nobody, nobody) != 0) return "(chown failed)";
  for (const auto& entry : fs::directory_iterator("."))
    if (::lchown(entry.path().c_str(), nobody, nobody) != 0) return "(chown failed)";
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "(pipe failed)";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(4);
    const std::string text = run();
    const bool written = ::write(pipeEnds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(written ? 0 : 5);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char chunk[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "(child failed)";
  return text;
}

}  // namespace morva::faults
