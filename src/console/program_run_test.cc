#include "console/program_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "console/stop.h"
#include "support/files.h"
#include "support/doubles.h"

namespace morva {
namespace {

// Captures what a stream gets while it lives.
class Captured {
 public:
  explicit Captured(std::ostream& stream) : stream_(stream), previous_(stream.rdbuf(text_.rdbuf())) {}
  ~Captured() { stream_.rdbuf(previous_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::stringstream text_;
  std::streambuf* previous_;
};

// The stop message on the screen stays as it is; standard error names the
// cause, or the error text when no cause is known.
TEST(RunScreens, TheStopNamesItsCauseOnStandardError) {
  struct Case {
    std::function<void()> fail;
    const char* screenStart;
    const char* err;
  };
  const Case cases[] = {
      {[] { fileStop("EDD1.DAT", ENOSPC); }, "Disk full in module TOLVERM  at address ",
       "TOLVERM: EDD1.DAT: No space left on device\n"},
      {[] { fileStop("EDX(3).DAT", EFBIG); }, "Disk full in module TOLVERM  at address ",
       "TOLVERM: EDX(3).DAT: File too large\n"},
      {[] { fileStop("EDW(N).DAT", EROFS); }, "Permission denied in module TOLVERM  at address ",
       "TOLVERM: EDW(N).DAT: Read-only file system\n"},
      {[] { fatalStop("Division by zero"); }, "Division by zero in module TOLVERM  at address ",
       "TOLVERM: Division by zero\n"},
  };
  for (const Case& c : cases) {
    ScriptTerminal terminal({""});
    Console console(terminal);
    Captured err(std::cerr);
    int status = runScreens("TOLVERM", console, [&](Console&) { c.fail(); });
    EXPECT_EQ(status, kExitStop);
    EXPECT_EQ(terminal.transcript().rfind(c.screenStart, 0), 0u) << terminal.transcript();
    EXPECT_EQ(terminal.transcript().substr(terminal.transcript().size() - 33), "\nHit any key to return to system\n");
    EXPECT_EQ(err.text(), c.err);
  }
}

// Not on a terminal, the end of input adds nothing to the screen.
TEST(RunScreens, TheEndOfInputAddsNothingToAScreenThatIsNoTerminal) {
  ScriptTerminal terminal;
  Console console(terminal);
  Captured err(std::cerr);
  int status = runScreens("TOLVER", console, [](Console& c) { c.askNumber("Prompt:.. "); });
  EXPECT_EQ(status, kExitEndOfInput);
  EXPECT_EQ(terminal.transcript(), "Prompt:.. ");
  EXPECT_EQ(err.text(), "TOLVER: end of input\n");
}

TEST(TerminalSizeWarning, OnlyBelowEightyByTwentyFive) {
  struct Case {
    int columns, rows;
    const char* warning;
  };
  const Case cases[] = {
      {80, 25, nullptr},
      {200, 60, nullptr},
      {79, 25, "TOLVER: this terminal is 79x25; the screens need 80x25"},
      {80, 24, "TOLVER: this terminal is 80x24; the screens need 80x25"},
      {60, 20, "TOLVER: this terminal is 60x20; the screens need 80x25"},
      {120, 10, "TOLVER: this terminal is 120x10; the screens need 80x25"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> warning = terminalSizeWarning("TOLVER", c.columns, c.rows);
    if (c.warning)
      EXPECT_EQ(warning.value_or("(none)"), c.warning);
    else
      EXPECT_FALSE(warning) << *warning;
  }
}

std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// A program's own options get the arguments left after --data-dir, in the
// data directory; their answer is the exit status and no screen runs.
TEST(RunProgram, ExtraOptionsRunInTheDataDirectoryInPlaceOfTheScreens) {
  ScratchDirectory dir;
  std::vector<std::string> seen;
  std::string seenDirectory;
  ProgramInfo info{"TOLVERM", "purpose"};
  info.extraOptions = [&](const std::vector<std::string>& args) -> std::optional<int> {
    seen = args;
    seenDirectory = std::filesystem::current_path().string();
    if (args.size() == 2 && args[0] == "--report") return 0;
    if (args.size() == 1 && args[0] == "--broken") fileStop("EDD1.DAT", EIO);
    return std::nullopt;
  };
  info.extraHelp = "  --report FILE   write the report\n";
  bool screensRan = false;
  auto screens = [&](Console&) { screensRan = true; };

  std::vector<std::string> args = {"TOLVERM", "--report", "--data-dir", "college", "out.txt"};
  EXPECT_EQ(runProgram(info, static_cast<int>(args.size()), argvOf(args).data(), screens), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"--report", "out.txt"}));
  EXPECT_EQ(seenDirectory, dir.path() + "/college");
  EXPECT_FALSE(screensRan);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);

  {
    Captured err(std::cerr);
    std::vector<std::string> bogus = {"TOLVERM", "--bogus"};
    EXPECT_EQ(runProgram(info, 2, argvOf(bogus).data(), screens), kExitUsage);
    EXPECT_EQ(err.text(), "usage: TOLVERM [--data-dir DIR] [-h | --help | --version] [OPTION...] (see --help)\n");
  }
  {
    Captured err(std::cerr);
    std::vector<std::string> broken = {"TOLVERM", "--broken"};
    EXPECT_EQ(runProgram(info, 2, argvOf(broken).data(), screens), kExitStop);
    EXPECT_EQ(err.text(), "TOLVERM: EDD1.DAT: Input/output error\n");
  }
  {
    Captured out(std::cout);
    std::vector<std::string> help = {"TOLVERM", "-h"};
    EXPECT_EQ(runProgram(info, 2, argvOf(help).data(), screens), 0);
    EXPECT_NE(out.text().find("\n  --version       show the version and exit\n  --report FILE   write the report\n"),
              std::string::npos)
        << out.text();
  }
  EXPECT_FALSE(screensRan);
}

TEST(ErrorTexts, FileAndPrinterFailuresMapToTheStopTexts) {
  struct Case {
    int errnoValue;
    const char* file;
    const char* printer;
  };
  const Case cases[] = {
      {ENOSPC, "Disk full", "Disk full"},
      {EDQUOT, "Disk full", "Disk full"},
      {EFBIG, "Disk full", "Disk full"},
      {EIO, "Disk not ready", "Device I/O error"},
      {EACCES, "Permission denied", "Device fault"},
      {EROFS, "Permission denied", "Device fault"},
      {EMFILE, "Too many files", "Device fault"},
      {ENAMETOOLONG, "Bad file name", "Device fault"},
      {EPIPE, "Path/File access error", "Device fault"},
      {ENOENT, "Path/File access error", "Device fault"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileErrorText(c.errnoValue), c.file) << c.errnoValue;
    EXPECT_EQ(printerErrorText(c.errnoValue), c.printer) << c.errnoValue;
  }
}

}  // namespace
}  // namespace morva
