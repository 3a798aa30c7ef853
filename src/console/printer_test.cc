#include "console/printer.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "console/stop.h"
#include "console/test_dir.h"

namespace morva {
namespace {

std::string fileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
