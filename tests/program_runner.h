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
