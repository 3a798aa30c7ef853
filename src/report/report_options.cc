#include "report/report_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "console/program_run.h"
#include "console/stop.h"
#include "plan/data_files.h"
#include "plan/planning.h"
#include "files/atomic_file.h"
#include "report/csv_export.h"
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

bool isOption(const std::string& arg) { return !arg.empty() && arg[0] == '-'; }

// nullopt when the arguments are a misspelt form of ours.
std::optional<Request> parse(const std::vector<std::string>& args) {
  Request r;
  size_t i = 1;
  if (args[0] == "--report") {
    r.report = true;
    if (i < args.size() && args[i] == "--demo") r.demo = true, ++i;
    if (i < args.size() && !isOption(args[i])) r.file = args[i++];
  } else {
    if (i >= args.size() || args[i] != "csv") return std::nullopt;
    ++i;
    if (i < args.size() && args[i] == "--demo") r.demo = true, ++i;
  }
  if (i != args.size()) return std::nullopt;
  return r;
}

std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
  return std::string(buffer) + "/" + path;
}

// The planning data the request names; a data file that can not be read is
// the stop, told here on standard error as the programs' main tells it.
bool loadData(const Request& r, PlanningData& data) {
  if (r.demo) {
    float spareCode = 0;
    loadDemonstrationData(data, spareCode);
    return true;
  }
  ModuleScope scope("EDUC");
  try {
    loadAllData(data);
    return true;
  } catch (const FatalStop& stop) {
    std::cerr << kProgram << ": " << (stop.cause().empty() ? stop.errorText() : stop.cause()) << std::endl;
    return false;
  }
}

int run(const Request& r) {
  const std::optional<report::ReportDate> date = report::reportDateNow();
  if (!date) {
    std::cerr << kProgram << ": SOURCE_DATE_EPOCH is not a whole number of seconds" << std::endl;
    return kExitStop;
  }
  PlanningData data;
  if (!loadData(r, data)) return kExitStop;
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
  errno = 0;
  const size_t written = std::fwrite(csv.csv.data(), 1, csv.csv.size(), stdout);
  if (written != csv.csv.size() || std::fflush(stdout) != 0) {
    std::cerr << kProgram << ": standard output: " << std::strerror(errno != 0 ? errno : EIO) << std::endl;
    return kExitStop;
  }
  return kExitNormal;
}

}  // namespace

std::optional<int> runReportOptions(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "--report" && args[0] != "--export")) return std::nullopt;
  const std::optional<Request> request = parse(args);
  if (!request) {
    std::cerr << "usage: " << kProgram << " --report [--demo] [FILE] | --export csv [--demo]\n";
    return kExitUsage;
  }
  try {
    return run(*request);
  } catch (const std::bad_alloc&) {
    std::cerr << kProgram << ": Out of memory" << std::endl;
    return kExitStop;
  }
}

std::string reportOptionsHelp() {
  return std::string("\nReport and export (each may follow --data-dir DIR):\n") +
         "  --report [FILE]         write the plan report (HTML) of the data files to FILE,\n"
         "                          by default " + report::kDefaultReportName +
         ", and print its path\n"
         "  --report --demo [FILE]  the same for the demonstration sample\n"
         "  --export csv [--demo]   every person's year table as CSV on standard output\n";
}

}  // namespace morva
