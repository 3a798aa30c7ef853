// Runs a built program in a directory with a script of answers on standard
// input (a file, so not a terminal) and collects what it shows.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace morva::testing {

struct ProgramRun {
  int status = -1;       // exit status, or 128 + signal
  std::string out;       // standard output: the screens, split at form feeds
  std::string err;       // standard error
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

// The answers joined into standard input, one line each.
std::string answers(const std::vector<std::string>& lines);

// A fresh directory under /tmp, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The file's bytes ("" when missing); whether it exists.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The 27 bytes of a control record holding these ten integers.
std::string controlRecordBytes(const std::vector<int>& fields);

// Directory with copies (hard links or copies) of both programs, as a user
// would install them, so that the hand-over finds its sibling.
std::string programsDirectory();

}  // namespace morva::testing
