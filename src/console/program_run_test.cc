#include "console/program_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/stop.h"
#include "support/doubles.h"
#include "support/files.h"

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

// Runs the program on the arguments after its name, as its main would.
int runOn(const ProgramInfo& info, std::vector<std::string> args, const std::function<void(Console&)>& screens) {
  args.insert(args.begin(), info.name);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return runProgram(info, static_cast<int>(args.size()), argv.data(), screens);
}

// A program with options of each kind, which records what its options were
// given and where their work ran.
struct OptionsProgram {
  std::optional<GivenOptions> given;
  std::string workDirectory;
  std::function<int()> work = [] { return 0; };
  ProgramInfo info{"TOLVERM", "purpose"};
  bool screensRan = false;
  std::function<void(Console&)> screens = [this](Console&) { screensRan = true; };

  OptionsProgram() {
    info.extra.table = {
        {"report", OptionValue::kOptional, "FILE", "write the report to FILE,\nby default r.html\n"},
        {"export", OptionValue::kRequired, "csv", "the CSV\n"},
        {"demo", OptionValue::kNone, "", "the sample\n"},
        {"a-very-long-option", OptionValue::kRequired, "VALUE", "help under it\n"},
    };
    info.extra.usage = "[--report [FILE] | --export csv] [--demo]";
    info.extra.heading = "Own options";
    info.extra.note = "A note.\n";
    info.extra.take = [this](const GivenOptions& g) -> OptionWork {
      given = g;
      if (g.has("a-very-long-option"))
        throw UsageError("--a-very-long-option " + *g.value("a-very-long-option") + ": VALUE is a number from 1 to 9");
      return [this] {
        workDirectory = std::filesystem::current_path().string();
        return work();
      };
    };
  }
  int run(const std::vector<std::string>& args) {
    given.reset();
    workDirectory.clear();
    return runOn(info, args, screens);
  }
};

constexpr const char* kOwnUsage =
    "usage: TOLVERM [--data-dir DIR] [-h | --help | --version] [--report [FILE] | --export csv] [--demo]\n";

// One pass over the command line, in any order: each option by name with its
// value, the other arguments in order. The cases run one after another in
// this process, so each also shows that the parser starts afresh.
TEST(RunProgram, TheOptionsInAnyOrderReachTheProgram) {
  ScratchDirectory dir;
  using Options = std::map<std::string, std::optional<std::string>>;
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    Options options;
    Args arguments;
  };
  const std::optional<std::string> none;
  const Case cases[] = {
      {{"--report"}, {{"report", none}}, {}},
      {{"--report", "f.html"}, {{"report", none}}, {"f.html"}},
      {{"--report=f.html"}, {{"report", "f.html"}}, {}},
      {{"--report="}, {{"report", ""}}, {}},
      {{"--demo", "--report", "f.html"}, {{"report", none}, {"demo", none}}, {"f.html"}},
      {{"--report", "f.html", "--demo"}, {{"report", none}, {"demo", none}}, {"f.html"}},
      {{"f.html", "--report", "g.html"}, {{"report", none}}, {"f.html", "g.html"}},
      {{"--export", "csv", "--demo"}, {{"export", "csv"}, {"demo", none}}, {}},
      {{"--demo", "--export=csv"}, {{"export", "csv"}, {"demo", none}}, {}},
      {{"--export", "--demo"}, {{"export", "--demo"}}, {}},  // a required value is the next argument
      {{"--demo"}, {{"demo", none}}, {}},
      {{"--", "--demo"}, {}, {"--demo"}},
      {{"--report", "--", "-f.html", "--demo", "--"}, {{"report", none}}, {"-f.html", "--demo", "--"}},
      {{"-"}, {}, {"-"}},
  };
  OptionsProgram program;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(program.run(c.args), 0);
    ASSERT_TRUE(program.given);
    EXPECT_EQ(program.given->options, c.options);
    EXPECT_EQ(program.given->arguments, c.arguments);
    EXPECT_EQ(program.workDirectory, dir.path());
  }
  EXPECT_FALSE(program.screensRan);
  // Nothing of the program's own: the screens, even after "--".
  for (const Args& args : {Args{}, Args{"--"}}) {
    program.screensRan = false;
    EXPECT_EQ(program.run(args), 0);
    EXPECT_FALSE(program.given);
    EXPECT_TRUE(program.screensRan);
  }
}

// --data-dir before or after the program's options, "=" form or not: the
// work runs in the data directory, made first. The options are taken before
// it is: an option the program refuses leaves no directory behind.
TEST(RunProgram, TheWorkRunsInTheDataDirectoryMadeAfterTheOptionsAreTaken) {
  ScratchDirectory dir;
  OptionsProgram program;
  using Args = std::vector<std::string>;
  for (const Args& args : {Args{"--report", "--data-dir", "college", "out.txt"}, Args{"--data-dir=college", "--demo"},
                           Args{"--demo", "--data-dir", "college"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(program.run(args), 0);
    EXPECT_EQ(program.workDirectory, dir.path() + "/college");
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  }
  Captured err(std::cerr);
  EXPECT_EQ(program.run({"--data-dir", "new", "--a-very-long-option", "12"}), kExitUsage);
  EXPECT_EQ(err.text(), "TOLVERM: --a-very-long-option 12: VALUE is a number from 1 to 9\n");
  EXPECT_TRUE(program.workDirectory.empty());
  EXPECT_FALSE(dir.exists("new"));
  EXPECT_FALSE(program.screensRan);
}

// Work that has nothing to do without its data directory may end in place
// of making a --data-dir that is not there: nothing is made and its status
// is the program's. A directory there, or the screens, are as before.
TEST(RunProgram, WorkMayEndWithoutMakingAMissingDataDirectory) {
  ScratchDirectory dir;
  OptionsProgram program;
  std::vector<std::string> asked;
  program.info.extra.withoutDataDirectory = [&](const GivenOptions& given,
                                                const std::string& missing) -> std::optional<int> {
    asked.push_back(missing);
    if (given.has("demo")) return std::nullopt;
    return 66;
  };
  EXPECT_EQ(program.run({"--report", "--data-dir", "a/b"}), 66);
  EXPECT_TRUE(program.workDirectory.empty());
  EXPECT_FALSE(dir.exists("a"));
  // Made as usual when the work goes on without it.
  EXPECT_EQ(program.run({"--demo", "--data-dir=a/b"}), 0);
  EXPECT_EQ(program.workDirectory, dir.path() + "/a/b");
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // There now: not asked.
  EXPECT_EQ(program.run({"--report", "--data-dir", "a/b"}), 0);
  EXPECT_EQ(program.workDirectory, dir.path() + "/a/b");
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  // The screens make it whatever the work would do.
  EXPECT_EQ(program.run({"--data-dir", "screens"}), 0);
  EXPECT_TRUE(program.screensRan);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  EXPECT_TRUE(dir.exists("screens"));
  EXPECT_EQ(asked, (std::vector<std::string>{"a/b", "a/b"}));
}

// Options taken only to point elsewhere are not listed; the work's own exit
// statuses end the list of the common ones.
TEST(RunProgram, HelpLeavesOutUnlistedOptionsAndAddsTheWorksStatuses) {
  ScratchDirectory dir;
  OptionsProgram program;
  program.info.extra.table.push_back({"hidden", OptionValue::kNone, "", "", false});
  program.info.extra.exitStatuses = "66 when there is nothing to do";
  Captured out(std::cout);
  EXPECT_EQ(program.run({"--help"}), 0);
  EXPECT_EQ(out.text().find("hidden"), std::string::npos) << out.text();
  EXPECT_NE(out.text().find("  --demo                  the sample\n"), std::string::npos);
  EXPECT_NE(out.text().find("141 when the screen goes away,\n66 when there is nothing to do.\n"), std::string::npos)
      << out.text();
  // Nothing listed: no heading either.
  ProgramInfo pointers{"TOLVER", "purpose"};
  pointers.extra.table = {{"report", OptionValue::kOptional, "FILE", "", false}};
  pointers.extra.heading = "Never shown";
  Captured plain(std::cout);
  EXPECT_EQ(runOn(pointers, {"--help"}, program.screens), 0);
  EXPECT_EQ(plain.text().find("Never shown"), std::string::npos) << plain.text();
  EXPECT_NE(plain.text().find("141 when the screen goes away.\n"), std::string::npos);
}

// Anything outside the grammar is the usage line alone, status 64, before
// the program sees its options; getopt says nothing of its own.
TEST(RunProgram, AWrongCommandLineIsTheUsageLineAlone) {
  ScratchDirectory dir;
  using Args = std::vector<std::string>;
  const Args cases[] = {
      {"--bogus"},
      {"--report", "--bogus"},
      {"-x"},
      {"-xh"},  // the parser left inside "-xh"; the next case starts afresh
      {"-report"},
      {"--export"},  // its value missing
      {"--demo=yes"},
      {"--rep"},  // abbreviations are not taken, not even unambiguous ones
      {"--data", "d"},
      {"--vers"},
      {"--demo", "--demo"},
      {"--report=a", "--report=b"},
      {"--data-dir"},
      {"--data-dir="},
      {"--data-dir", ""},
      {"--data-dir", "a", "--data-dir", "b"},
  };
  OptionsProgram program;
  for (const Args& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Captured err(std::cerr);
    Captured out(std::cout);
    EXPECT_EQ(program.run(args), kExitUsage);
    EXPECT_EQ(err.text(), kOwnUsage);
    EXPECT_EQ(out.text(), "");
    EXPECT_FALSE(program.given);
    // A good line right after the wrong one is read as it stands.
    EXPECT_EQ(program.run({"--demo"}), 0);
    EXPECT_EQ(program.given->options.size(), 1u);
  }
  EXPECT_FALSE(program.screensRan);
  EXPECT_FALSE(dir.exists("a"));
  EXPECT_FALSE(dir.exists("d"));

  // Without options of its own, a program takes no argument.
  ProgramInfo plain{"TOLVER", "purpose"};
  for (const Args& args : {Args{"extra"}, Args{"--", "extra"}, Args{"--demo"}}) {
    Captured err(std::cerr);
    EXPECT_EQ(runOn(plain, args, program.screens), kExitUsage);
    EXPECT_EQ(err.text(), "usage: TOLVER [--data-dir DIR] [-h | --help | --version]\n");
  }
  EXPECT_FALSE(program.screensRan);
}

// The work's stop, its lack of memory and the end of input reach the one
// handler: one line on standard error and the screens' statuses, no stop
// message (no screen is up).
TEST(RunProgram, TheWorksStopsEndAsTheScreensDoWithoutAStopMessage) {
  ScratchDirectory dir;
  struct Case {
    std::function<int()> work;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {[]() -> int { fileStop("EDD1.DAT", EISDIR); }, kExitStop, "TOLVERM: EDD1.DAT: Is a directory\n"},
      {[]() -> int { fatalStop("Division by zero"); }, kExitStop, "TOLVERM: Division by zero\n"},
      {[]() -> int { throw std::bad_alloc(); }, kExitStop, "TOLVERM: Out of memory\n"},
      {[]() -> int { throw EndOfInput(); }, kExitEndOfInput, "TOLVERM: end of input\n"},
      {[] { return 66; }, 66, ""},
  };
  OptionsProgram program;
  for (const Case& c : cases) {
    program.work = c.work;
    Captured err(std::cerr);
    Captured out(std::cout);
    EXPECT_EQ(program.run({"--report"}), c.status);
    EXPECT_EQ(err.text(), c.err);
    EXPECT_EQ(out.text(), "");
  }
}

// --help and --version answer before anything else, wherever they stand;
// the help lists the program's own options from its table.
TEST(RunProgram, HelpListsTheProgramsOwnOptions) {
  ScratchDirectory dir;
  OptionsProgram program;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--report", "x", "--help", "--data-dir", "college"}}) {
    Captured out(std::cout);
    EXPECT_EQ(program.run(args), 0);
    EXPECT_NE(out.text().find("  --version       show the version and exit\n"
                              "\n"
                              "Own options:\n"
                              "  --report [FILE]         write the report to FILE,\n"
                              "                          by default r.html\n"
                              "  --export csv            the CSV\n"
                              "  --demo                  the sample\n"
                              "  --a-very-long-option VALUE\n"
                              "                          help under it\n"
                              "A note.\n"
                              "\n"
                              "Without --data-dir"),
              std::string::npos)
        << out.text();
  }
  {
    Captured out(std::cout);
    EXPECT_EQ(program.run({"--demo", "--version"}), 0);
    EXPECT_EQ(out.text(), "TOLVERM (MORVA Education Financial Planner) 3.0\n");
  }
  EXPECT_FALSE(program.given);
  EXPECT_FALSE(program.screensRan);
  EXPECT_FALSE(dir.exists("college"));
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
