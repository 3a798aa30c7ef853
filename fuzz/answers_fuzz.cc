// Answer scripts into the analysis module.
//
// The first byte sets the scene: bit 0 Regular mode (else Demonstration),
// bit 1 a saved two-person data set in the directory, bit 2 the automatic
// presentation running, bit 3 the laser printer set-up. The rest, cut into
// lines, is the stream of answers, at most kMaxAnswers of them. The module
// runs in process on a scripted terminal from its entry until it is left or
// the answers run out (the end of input); a stop message ends it as it ends
// the program. The printer is a capture.
//
// Checked: no crash, hang or sanitizer report; the screen and the printout
// carry no control byte; printed lines end in CR LF and hold at most 80
// characters; the data files the run leaves are whole records.
// MORVA_FUZZ_SHOW=1 writes the transcript of each input to standard error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "console/stop.h"
#include "console/terminal.h"
#include "control/control_record.h"
#include "educ/analysis_module.h"
#include "fuzz/fuzz_support.h"
#include "plan/compute.h"
#include "plan/data_files.h"
#include "plan/planning.h"
#include "support/doubles.h"

namespace {

using namespace morva;

constexpr size_t kMaxAnswers = 2000;

void writeTwoPersonDataSet() {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  YearTable table;
  for (int n = 1; n <= data.personsInUse(); ++n) computePerson(data.person(n), table);
  saveAllData(data);
}

void checkWholeRecords(const char* name, uintmax_t recordLength) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(name, error);
  if (error) return;  // not there
  fuzz::check(size % recordLength == 0,
              std::string(name) + " is " + std::to_string(size) + " bytes, not whole records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::ScratchDir dir;
  if (size == 0) return 0;
  fuzz::ScratchDir::Inside inside(dir);

  const uint8_t scene = data[0];
  ControlRecord record;
  record.mode = (scene & 1) ? 4 : 0;
  record.presentationFlag = (scene & 4) ? 1 : 0;
  record.printerSetup = (scene & 8) ? 1 : 0;
  writeControlRecord(record);
  if (scene & 2) writeTwoPersonDataSet();

  ScriptTerminal terminal(fuzz::answerLines(data + 1, size - 1, kMaxAnswers));
  Console console(terminal);
  std::string printed;
  AnalysisModule module(console, [&printed] { return std::make_unique<StringPrintSink>(printed); });
  {
    ModuleScope scope("TOLVERM");
    try {
      runAnalysisModule(module);
    } catch (const EndOfInput&) {
    } catch (const FatalStop&) {
    }
  }

  // MORVA_FUZZ_SHOW=1 with an input file as argument shows what it did.
  if (std::getenv("MORVA_FUZZ_SHOW")) {
    std::fwrite(terminal.transcript().data(), 1, terminal.transcript().size(), stderr);
    std::fprintf(stderr, "\n---- printed %zu bytes, %zu answers left\n", printed.size(), terminal.answersLeft());
  }
  fuzz::checkScreen(terminal.transcript());
  fuzz::checkPrintout(printed);
  checkWholeRecords(kSummaryFileName, kSummaryRecordLength);
  checkWholeRecords(kNamesFileName, kNamesRecordLength);
  checkWholeRecords(kValuesFileName, kValuesRecordLength);
  return 0;
}
