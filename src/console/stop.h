// The ways a program ends early: the stop message, the end of input, and a
// hang-up or SIGTERM that came while unsaved entries were held.
//
// They are exceptions that travel up to the program's main, which is the
// only place that handles them (see program_run.h). On their way the
// analysis module looks at a stop and a signal's ending to keep its unsaved
// entries (educ/recovery_set.h) and lets them go on; nothing may swallow them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace morva {

// The stop message: an error the program does not handle itself. It carries
// the error text ("Disk full", "File not found", ...), the name of the program
// part that was running and a code location "XXXX:XXXX".
class FatalStop : public std::runtime_error {
 public:
  FatalStop(std::string errorText, std::string moduleName, std::string location, std::string cause = {});
  const std::string& errorText() const { return errorText_; }
  // What failed and why, for standard error ("EDX(3).DAT: No space left on
  // device", "printer \"|lp\": exit status 1"); empty when nothing more is known.
  const std::string& cause() const { return cause_; }
  const std::string& moduleName() const { return moduleName_; }
  const std::string& location() const { return location_; }
  // The whole stop line: "<text> in module <name padded to 8> at address <loc>".
  std::string stopLine() const;

 private:
  std::string errorText_;
  std::string moduleName_;
  std::string location_;
  std::string cause_;
};

// Standard input ended while an answer was awaited.
class EndOfInput : public std::runtime_error {
 public:
  EndOfInput() : std::runtime_error("end of input") {}
};

// SIGTERM or SIGHUP came while the program had put off the ending by signal
// (see deferEndingSignals in terminal.h): the program unwinds to its main,
// which ends it with status 128 + signal.
class SignalEnding : public std::runtime_error {
 public:
  explicit SignalEnding(int signalNumber) : std::runtime_error("ended by signal"), signal_(signalNumber) {}
  int signalNumber() const { return signal_; }

 private:
  int signal_;
};

// Throws FatalStop with the module name of the innermost ModuleScope.
[[noreturn]] void fatalStop(std::string_view errorText);
// The same, naming its cause for standard error (see FatalStop::cause).
[[noreturn]] void fatalStop(std::string_view errorText, std::string cause);
// The stop for a failed system call on a file: the error text of
// fileErrorText(errnoValue), with "<name>: <strerror>" as its cause.
[[noreturn]] void fileStop(const std::string& name, int errnoValue);
// The stop for a file of the programs' own that is no regular file (a
// device, a FIFO, a socket in its place), which is never read:
// "Path/File access error", with "<name>: not a regular file" as its cause.
[[noreturn]] void notRegularFileStop(const std::string& name);

// The stop message's text for a failed open, read, write or close of a file
// (errno value); a missing directory on the way is a path error, not a
// missing file, which only a delete reports. A write past the file-size
// limit (EFBIG) is "Disk full".
std::string fileErrorText(int errnoValue);
// The stop message's text for a failed printer write (errno value): EIO
// "Device I/O error"; ENOSPC, EDQUOT, EFBIG "Disk full"; else "Device fault".
std::string printerErrorText(int errnoValue);

// Names the program part that runs while the scope lives ("TOLVER", "FINST",
// "TOLVERM", "EDUC"); a stop raised inside names it in its message.
class ModuleScope {
 public:
  explicit ModuleScope(std::string_view name);
  ~ModuleScope();
  ModuleScope(const ModuleScope&) = delete;
  ModuleScope& operator=(const ModuleScope&) = delete;

  static const std::string& current();

 private:
  std::string previous_;
};

}  // namespace morva
