// Printer: the line printer service, with its own column.
//
// A printout is one job: a PrintJob is opened when printing starts (after the
// printer-ready question) and finished when the printout ends. The printer's
// sinks hold a page's lines and write them in one piece when the printout
// says the page has ended (endPage, before each next sheet) and when the job
// ends, so a page reaches the device whole and every page before a failure
// stays written. Only printable ASCII, CR and LF ever reach the device; each
// line ends with CR LF. A character beyond ASCII (a UTF-8 sequence, or a byte
// that is no part of one) prints as one "?" in its one column.
// Failures are the stop message: "Device unavailable" when the destination
// cannot be opened, "Device I/O error", "Disk full" or "Device fault" when a
// write fails or a piped command ends badly; its cause names the destination
// as TOLVER_PRINTER gives it and the reason ("printer \"|lp\": exit status 1").
// A piped job that goes wrong (a failed write, a command that stops reading
// before it has taken the whole printout) is ended at once: the pipe closed,
// the command given 2 seconds, then SIGTERM and SIGKILL to its process group.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/line_writer.h"

namespace morva {

// Where the printer's bytes go.
class PrintSink {
 public:
  virtual ~PrintSink() = default;
  // Takes the bytes; a device sink holds them until the page ends (or a held
  // page grows past kHeldBytesLimit) and may stop there on failure.
  virtual void send(std::string_view bytes) = 0;
  // The page has ended: every byte taken so far reaches the device now, in
  // one write (the stop message on failure). A printout calls it at each
  // sheet boundary, before the pause for the next sheet.
  virtual void endPage() {}
  // Ends the job: writes what it holds, then closes the file or waits for the
  // command (the stop message when it failed). Called once; the destructor
  // only releases (what is held is offered to the device without waiting,
  // and a command still running is ended as after a failure).
  virtual void finish() = 0;
};

// A held page is written once it reaches this size even before its end: far
// more than a page of 66 lines of 80 columns, so only a printout that never
// tells its page ends meets it.
inline constexpr std::size_t kHeldBytesLimit = 64 * 1024;

// The destination named by TOLVER_PRINTER: a path (appended to), "|command"
// (one job piped to /bin/sh -c command), unset or empty: "TOLVER.PRN" of the
// working directory, never through a symbolic link (one there is the stop
// "Device unavailable").
std::unique_ptr<PrintSink> openConfiguredPrinter();
// Opens a given destination in the same notation.
std::unique_ptr<PrintSink> openPrinterDestination(const std::string& destination);

// Opens the printer for one printout. Programs use openConfiguredPrinter;
// tests may capture the output instead.
using PrinterOpener = std::function<std::unique_ptr<PrintSink>()>;

// The printer line: the LineWriter's column and line-room rule, its own
// column apart from the screen's; the print names below are the writer's.
class Printer : public LineWriter {
 public:
  explicit Printer(std::unique_ptr<PrintSink> sink) : sink_(std::move(sink)) {}
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Sends the text and a line end; an empty text is a blank line.
  void printLine(std::string_view text = "") { writeLine(text); }
  // Sends the text and stays on the line.
  void printText(std::string_view text) { writeText(text); }
  void printBlankLines(int count) { blankLines(count); }
  // Moves to the column by sending blanks (the tabTo rule).
  void printTabTo(int column) { tabTo(column); }
  // Ends the job (sends a pending line first).
  void finish();

 private:
  void emit(std::string_view bytes) override { line_.append(bytes); }
  void emitLineEnd() override;

  std::unique_ptr<PrintSink> sink_;
  std::string line_;
  bool finished_ = false;
};

// True for the laser set-up (printerSetup 1); every other value is the regular printer.
inline bool isLaserSetup(float printerSetup) { return printerSetup == 1.0f; }

}  // namespace morva
