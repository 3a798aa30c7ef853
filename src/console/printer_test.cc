#include "console/printer.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "console/stop.h"
#include "support/doubles.h"
#include "support/files.h"

namespace morva {
namespace {

std::string stopTextOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalStop& stop) {
    return stop.errorText();
  }
  return "(no stop)";
}

TEST(PrinterTest, LinesEndInCarriageReturnLineFeedAndOnlyPrintableBytesGo) {
  std::string out;
  Printer printer(std::make_unique<StringPrintSink>(out));
  printer.printText("Name:");
  printer.printTabTo(10);
  printer.printText(std::string("A\tB\x1b", 4) + std::string(1, '\0'));
  printer.printLine("");
  printer.printBlankLines(2);
  printer.printText("unended");
  printer.finish();
  EXPECT_EQ(out, std::string("Name:    A?B? \r\n\r\n\r\nunended\r\n"));
}

TEST(PrinterTest, KeepsItsOwnColumnWithTheLineRoomRule) {
  std::string out;
  Printer printer(std::make_unique<StringPrintSink>(out));
  printer.printText(std::string(75, 'a'));
  printer.printText("123456");
  EXPECT_EQ(printer.column(), 7);
  printer.printTabTo(3);  // already past: new line
  printer.printLine("x");
  EXPECT_EQ(out, std::string(75, 'a') + "\r\n123456\r\n  x\r\n");
}

TEST(PrinterTest, DestinationsAppendToAFileOrPipeToACommand) {
  ScratchDirectory dir;
  for (int job = 0; job < 2; ++job) {
    Printer printer(openPrinterDestination(""));
    printer.printLine("job");
    printer.finish();
  }
  EXPECT_EQ(fileBytes("TOLVER.PRN"), "job\r\njob\r\n");
  {
    Printer printer(openPrinterDestination("|cat > piped.txt"));
    printer.printLine("through a command");
    printer.finish();
  }
  EXPECT_EQ(fileBytes("piped.txt"), "through a command\r\n");
}

// The program ignores SIGPIPE for its own writes; the command must not
// inherit that.
TEST(PrinterTest, TheCommandStartsWithTheUsualBrokenPipeSignal) {
  ScratchDirectory dir;
  ::signal(SIGPIPE, SIG_IGN);
  {
    Printer printer(openPrinterDestination("|grep SigIgn /proc/self/status > ignored.txt; cat > /dev/null"));
    printer.printLine("x");
    printer.finish();
  }
  std::string line = fileBytes("ignored.txt");  // "SigIgn:\t<hex mask>\n"
  ASSERT_GT(line.size(), 8u) << line;
  unsigned long long mask = std::stoull(line.substr(8), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << line;
}

TEST(PrinterTest, FailuresGiveTheDeviceTexts) {
  ScratchDirectory dir;
  { std::ofstream("plain") << "x"; }
  EXPECT_EQ(stopTextOf([] { openPrinterDestination("plain/printer.txt"); }), "Device unavailable");
  EXPECT_EQ(stopTextOf([] {
              Printer printer(openPrinterDestination("|false"));
              printer.printLine("lost");
              printer.finish();
            }),
            "Device fault");
  EXPECT_EQ(stopTextOf([] {
              Printer printer(openPrinterDestination("/dev/full"));
              printer.printLine("no room");
              printer.finish();  // the page is written at its end
            }),
            "Disk full");
  // A command that stops reading: the write fails with a broken pipe.
  EXPECT_EQ(stopTextOf([] {
              Printer printer(openPrinterDestination("|exit 0"));
              for (int i = 0; i < 100000; ++i) printer.printLine(std::string(70, 'x'));
              printer.finish();
            }),
            "Device fault");
}

}  // namespace
}  // namespace morva

namespace morva {
namespace {

// A command whose end cannot be waited for (here SIGCHLD ignored, so the
// system reaps it unasked) has not been seen to succeed.
TEST(PrinterTest, ACommandThatCannotBeWaitedForIsADeviceFault) {
  ScratchDirectory dir;
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &previous);
  std::string cause;
  try {
    Printer printer(openPrinterDestination("|cat > /dev/null"));
    printer.printLine("x");
    printer.finish();
  } catch (const FatalStop& stop) {
    cause = stop.errorText() + " / " + stop.cause();
  }
  sigaction(SIGCHLD, &previous, nullptr);
  EXPECT_EQ(cause, "Device fault / printer \"|cat > /dev/null\": cannot wait for the command: No child processes");
}

}  // namespace
}  // namespace morva

#include <sys/resource.h>

#include <cstdlib>
#include <regex>

namespace morva {
namespace {

// A page as a printout sends it: 66 numbered lines; the bytes sent.
std::string printPage(Printer& printer, int page) {
  std::string sent;
  for (int line = 1; line <= 66; ++line) {
    const std::string text = "page " + std::to_string(page) + " line " + std::to_string(line) + std::string(50, '.');
    printer.printLine(text);
    sent += text + "\r\n";
  }
  return sent;
}
std::string pageBytes(int page) {
  std::string out;
  Printer printer(std::make_unique<StringPrintSink>(out));
  printPage(printer, page);
  return out;
}

// Each page is held until the printout ends it and then written whole; the
// last one at the end of the job. The same through a command.
TEST(PrinterPagesTest, APageReachesTheDeviceWholeAtItsEnd) {
  ScratchDirectory dir;
  for (const std::string destination : {"pages.prn", "|cat > piped.prn"}) {
    SCOPED_TRACE(destination);
    const std::string file = destination[0] == '|' ? "piped.prn" : destination;
    std::unique_ptr<PrintSink> sink = openPrinterDestination(destination);
    PrintSink& sheets = *sink;
    Printer printer(std::move(sink));
    const bool toFile = destination[0] != '|';
    const std::string first = printPage(printer, 1);
    if (toFile) {
      EXPECT_EQ(fileBytes(file), "");  // held
    }
    sheets.endPage();
    if (toFile) {
      EXPECT_EQ(fileBytes(file), first);
    }
    const std::string second = printPage(printer, 2);
    if (toFile) {
      EXPECT_EQ(fileBytes(file), first);
    }
    printer.finish();
    EXPECT_EQ(fileBytes(file), first + second);
  }
}

// Three pages into the file, as the traced run prints them.
void printThreePages(const std::string& file) {
  std::unique_ptr<PrintSink> sink = openPrinterDestination(file);
  PrintSink& sheets = *sink;
  Printer printer(std::move(sink));
  for (int page = 1; page <= 3; ++page) {
    printPage(printer, page);
    if (page < 3) sheets.endPage();
  }
  printer.finish();
}

// The system calls themselves: a three-page printout is three write() calls
// to the device, one a page (where a line a write made 198). The test binary
// runs this test again under strace with MORVA_PAGES_FILE set; that run only
// prints the three pages into the file it names.
TEST(PrinterPagesTest, OneWritePerPage) {
  if (const char* traced = std::getenv("MORVA_PAGES_FILE")) {
    printThreePages(traced);
    return;
  }
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  ScratchDirectory dir;
  const std::string file = dir.path() + "/traced.prn";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  // The leak check of a sanitized build cannot run traced.
  const std::string command = "MORVA_PAGES_FILE='" + file + "' ASAN_OPTIONS=detect_leaks=0" +
                              " strace -f -y -e trace=write -o '" + dir.path() + "/trace.txt' '" + self +
                              "' --gtest_filter=PrinterPagesTest.OneWritePerPage >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string trace = fileBytes(dir.path() + "/trace.txt");
  const std::regex write("write\\([0-9]+<" + file + ">");
  const auto writes = std::distance(std::sregex_iterator(trace.begin(), trace.end(), write), std::sregex_iterator());
  EXPECT_EQ(writes, 3) << trace.substr(0, 2000);
  EXPECT_EQ(fileBytes(file), pageBytes(1) + pageBytes(2) + pageBytes(3));
}

// A device that fails part way: the stop comes at the page's end with the
// device's text, and the pages written before stay written.
TEST(PrinterPagesTest, AFailureAtAPageEndKeepsTheEarlierPages) {
  ScratchDirectory dir;
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit limit = {}, saved = {};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  const size_t room = pageBytes(1).size() + 1000;  // a page and a bit
  limit.rlim_cur = room;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string first;
  const std::string text = stopTextOf([&] {
    std::unique_ptr<PrintSink> sink = openPrinterDestination("limited.prn");
    PrintSink& sheets = *sink;
    Printer printer(std::move(sink));
    first = printPage(printer, 1);
    sheets.endPage();
    printPage(printer, 2);
    sheets.endPage();
    printer.finish();
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(text, "Disk full");
  const std::string written = fileBytes("limited.prn");
  EXPECT_EQ(written.substr(0, first.size()), first);
  EXPECT_EQ(written.size(), room);  // and of the failing page what the device took
}

}  // namespace
}  // namespace morva
