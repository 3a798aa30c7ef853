#include "report/report_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "console/program_run.h"
#include "files/atomic_file.h"
#include "plan/data_files.h"
#include "plan/planning.h"
#include "report/csv_export.h"
#include "report/export_output.h"
#include "report/report_date.h"
#include "report/report_html.h"

namespace morva {

namespace {

constexpr const char* kProgram = "TOLVERM";

struct Request {
  bool report = false;  // else the CSV export
  bool demo = false;
  std::string file = report::kDefaultReportName;
};

// What the options ask for: --report or --export (not both, nor --demo
// alone); the report's FILE from --report=FILE or the one argument that is
// no option; the export's format csv and no argument beside it.
Request requestOf(const GivenOptions& given) {
  Request r;
  r.report = given.has("report");
  r.demo = given.has("demo");
  if (r.report == given.has("export")) throw UsageError();
  if (r.report) {
    const std::optional<std::string> value = given.value("report");
    if (given.arguments.size() > (value ? 0u : 1u)) throw UsageError();
    if (value) r.file = *value;
    if (!given.arguments.empty()) r.file = given.arguments[0];
    if (r.file.empty()) throw UsageError();
  } else {
    const std::string format = given.value("export").value_or("");
    if (format.empty() || !given.arguments.empty()) throw UsageError();
    if (format != "csv") throw UsageError("--export " + format + ": the format must be csv");
  }
  return r;
}

std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
  return std::string(buffer) + "/" + path;
}

// The planning data the request names; a data file that can not be read is
// the stop, which ends the program.
void loadData(const Request& r, PlanningData& data) {
  if (r.demo) {
    float spareCode = 0;
    loadDemonstrationData(data, spareCode);
  } else {
    loadAllData(data);
  }
}

int run(const Request& r) {
  const std::optional<report::ReportDate> date = report::reportDateNow();
  if (!date) {
    std::cerr << kProgram << ": SOURCE_DATE_EPOCH is not a whole number of seconds" << std::endl;
    return kExitStop;
  }
  PlanningData data;
  loadData(r, data);
  const std::string source = r.demo ? "the demonstration sample" : "the data files";

  if (r.report) {
    const std::string html = report::reportHtml(data, *date, source);
    if (const std::string error = writeWholeFile(r.file, html); !error.empty()) {
      std::cerr << kProgram << ": the report can not be written: " << error << std::endl;
      return kExitStop;
    }
    std::cout << absolutePath(r.file) << std::endl;
    return kExitNormal;
  }

  const report::CsvExport csv = report::exportCsv(data, *date);
  std::cerr << csv.refusals << std::flush;
  return writeExport(csv.csv);
}

}  // namespace

ExtraOptions reportOptions() {
  ExtraOptions options;
  const std::string reportHelp = std::string("write the plan report (HTML) of the data files to FILE,\nby default ") +
                                 report::kDefaultReportName + ", and print its path\n";
  options.table = {
      {"report", OptionValue::kOptional, "FILE", reportHelp},
      {"export", OptionValue::kRequired, "csv", "every person's year table as CSV on standard output\n"},
      {"demo", OptionValue::kNone, "",
       "with --report or --export: the demonstration sample\ninstead of the data files\n"},
  };
  options.usage = "[--report [FILE] [--demo] | --export csv [--demo]]";
  options.heading = "Report and export";
  options.note =
      "The options go in any order. FILE is --report=FILE or the one argument that\n"
      "is no option, wherever it stands (--report FILE --demo, --demo --report FILE);\n"
      "after -- it may begin with -, as in --report -- -plan.html.\n";
  options.take = [](const GivenOptions& given) -> OptionWork {
    const Request request = requestOf(given);
    return [request] { return run(request); };
  };
  return options;
}

}  // namespace morva
