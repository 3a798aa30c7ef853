#include "report/report_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "console/program_run.h"
#include "files/atomic_file.h"
#include "plan/data_files.h"
#include "plan/market_paths.h"
#include "plan/market_source.h"
#include "plan/planning.h"
#include "plan/portfolio.h"
#include "report/csv_export.h"
#include "report/export_output.h"
#include "report/json_export.h"
#include "report/report_date.h"
#include "report/report_html.h"
#include "report/report_text.h"

namespace morva {

namespace {

constexpr const char* kProgram = "TOLVERM";

enum class Output { Report, Csv, Json };

struct Request {
  Output output = Output::Report;
  bool demo = false;
  std::string file;  // the report's FILE as given, for messages
  std::string path;  // where it is written: FILE taken from the starting directory
  MarketModel model;
};

// A whole number of decimal digits alone, at most `high`.
std::optional<std::uint64_t> wholeNumber(const std::string& text, std::uint64_t high) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return {};
  std::uint64_t value = 0;
  for (char c : text) {
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (high - digit) / 10) return {};
    value = value * 10 + digit;
  }
  return value;
}

// Digits, with a point and more digits if need be (12, 7.5); nothing else.
std::optional<double> decimalNumber(const std::string& text) {
  const size_t point = text.find('.');
  const auto digits = [](const std::string& part) {
    return !part.empty() && part.size() <= 12 && part.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(text.substr(0, point))) return {};
  if (point != std::string::npos && !digits(text.substr(point + 1))) return {};
  return std::strtod(text.c_str(), nullptr);
}

// The names of the kinds, "a, b or c".
template <class Kind, std::size_t n>
std::string namesOf(const Kind (&kinds)[n], const char* (*nameOf)(Kind)) {
  std::string names;
  for (std::size_t i = 0; i < n; ++i) names += std::string(i == 0 ? "" : i + 1 == n ? " or " : ", ") + nameOf(kinds[i]);
  return names;
}

// The market model of --volatility, --paths, --seed, --market, --portfolio
// and --fee; a value out of its range is the UsageError that names the
// option and the range, and so is an option that does not go with the
// market or the portfolio: history replays the table's years, with no
// number of paths and no seed; plan is the plan's own rate with the
// volatility's swings, on the lognormal market only, and takes no fee; an
// asset portfolio has no volatility of its own. Without --portfolio the
// portfolio is plan on the lognormal market and age-based on the others.
MarketModel marketModelOf(const GivenOptions& given) {
  MarketModel model;
  if (const std::optional<std::string> text = given.value("volatility")) {
    const std::optional<double> value = decimalNumber(*text);
    if (!value || *value > 50)
      throw UsageError("--volatility " + *text + ": the volatility must be a percent from 0 to 50");
    model.volatility = static_cast<float>(*value);
  }
  if (const std::optional<std::string> text = given.value("paths")) {
    const std::optional<std::uint64_t> value = wholeNumber(*text, 1000000);
    if (!value || *value < 100)
      throw UsageError("--paths " + *text + ": the number of paths must be a whole number from 100 to 1000000");
    model.paths = static_cast<int>(*value);
  }
  if (const std::optional<std::string> text = given.value("seed")) {
    const std::optional<std::uint64_t> value = wholeNumber(*text, std::numeric_limits<std::uint64_t>::max());
    if (!value)
      throw UsageError("--seed " + *text + ": the seed must be a whole number from 0 to " +
                       std::to_string(std::numeric_limits<std::uint64_t>::max()));
    model.seed = *value;
  }
  if (const std::optional<std::string> text = given.value("market")) {
    const std::optional<MarketKind> kind = marketKindOf(*text);
    if (!kind) throw UsageError("--market " + *text + ": the market must be " + namesOf(kAllMarketKinds, marketName));
    model.market = *kind;
  }
  const std::optional<std::string> portfolio = given.value("portfolio");
  if (portfolio) {
    const std::optional<PortfolioKind> kind = portfolioKindOf(*portfolio);
    if (!kind)
      throw UsageError("--portfolio " + *portfolio + ": the portfolio must be " +
                       namesOf(kAllPortfolioKinds, portfolioName));
    model.portfolio = *kind;
  } else if (model.market != MarketKind::Lognormal) {
    model.portfolio = PortfolioKind::AgeBased;
  }
  if (const std::optional<std::string> text = given.value("fee")) {
    const std::optional<double> value = decimalNumber(*text);
    if (!value || *value > kMostFee) throw UsageError("--fee " + *text + ": the fee must be a percent from 0 to 3");
    model.fee = static_cast<float>(*value);
  }

  const bool history = model.market == MarketKind::History;
  if (history && given.has("paths"))
    throw UsageError("--paths: the history market has one path for each year it starts in, no number to choose");
  if (history && given.has("seed")) throw UsageError("--seed: the history market draws nothing at random");
  if (model.portfolio == PortfolioKind::Plan && model.market != MarketKind::Lognormal)
    throw UsageError(std::string("--portfolio plan: the plan's own rate goes with --market lognormal only, not ") +
                     marketName(model.market));
  if (model.portfolio != PortfolioKind::Plan && given.has("volatility"))
    throw UsageError(std::string("--volatility: the volatility goes with --portfolio plan only, not ") +
                     portfolioName(model.portfolio));
  if (model.portfolio == PortfolioKind::Plan && given.has("fee"))
    throw UsageError("--fee: the fee goes with a portfolio of stocks, bonds and bills, not with plan");
  return model;
}

// A relative FILE is taken from the directory the command was started in,
// whatever --data-dir names: this runs before the data directory is
// entered. If that directory can not be named (it was removed), the name
// stays as given.
std::string fromStartingDirectory(const std::string& file) {
  if (file[0] == '/') return file;
  std::error_code error;
  const std::string start = std::filesystem::current_path(error).string();
  if (error || start.empty()) return file;
  return start.back() == '/' ? start + file : start + "/" + file;
}

// What the options ask for: --report or --export (not both, nor --demo or
// the market's options alone); the report's FILE from --report=FILE or the
// one argument that is no option; the export's format csv or json and no
// argument beside it; the market model.
Request requestOf(const GivenOptions& given) {
  Request r;
  const bool report = given.has("report");
  r.demo = given.has("demo");
  if (report == given.has("export")) throw UsageError();
  if (report) {
    r.output = Output::Report;
    const std::optional<std::string> value = given.value("report");
    if (given.arguments.size() > (value ? 0u : 1u)) throw UsageError();
    r.file = r.demo ? report::kDefaultDemoReportName : report::kDefaultReportName;
    if (value) r.file = *value;
    if (!given.arguments.empty()) r.file = given.arguments[0];
    if (r.file.empty()) throw UsageError();
    // A FILE given is taken from the starting directory; the default name
    // stays in the data directory, beside the data.
    const bool named = value || !given.arguments.empty();
    r.path = named ? fromStartingDirectory(r.file) : r.file;
  } else {
    const std::string format = given.value("export").value_or("");
    if (format.empty() || !given.arguments.empty()) throw UsageError();
    if (format != "csv" && format != "json")
      throw UsageError("--export " + format + ": the format must be csv or json");
    r.output = format == "csv" ? Output::Csv : Output::Json;
  }
  r.model = marketModelOf(given);
  return r;
}

std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
  return std::string(buffer) + "/" + path;
}

// The planning data the request names; a data file that can not be read is
// the stop, which ends the program. The data files are only read.
void loadData(const Request& r, PlanningData& data) {
  if (r.demo) {
    float spareCode = 0;
    loadDemonstrationData(data, spareCode);
  } else {
    readAllData(data);
  }
}

// Many market paths take a while: on a terminal, standard error tells how
// far they are, on one line that each step writes over.
constexpr int kPathsWorthTelling = 100000;

report::PathsProgress progressFor(const Request& r) {
  if (r.model.paths < kPathsWorthTelling || ::isatty(STDERR_FILENO) != 1) return nullptr;
  return report::ProgressLine(std::cerr);
}

// "no plan data in DIR": the work has nothing to report or export.
int noPlanData(const std::string& dir) {
  std::cerr << kProgram << ": no plan data in " << dir << "; enter persons with TOLVER, or add --demo" << std::endl;
  return kExitNoData;
}

int run(const Request& r) {
  const std::optional<report::ReportDate> date = report::reportDateNow();
  if (!date) {
    std::cerr << kProgram << ": SOURCE_DATE_EPOCH is not a whole number of seconds" << std::endl;
    return kExitStop;
  }
  PlanningData data;
  loadData(r, data);
  // No person (the sample always has two): nothing to report or export.
  if (data.personsInUse() == 0) {
    char dir[4096];
    return noPlanData(::getcwd(dir, sizeof dir) ? dir : ".");
  }
  const std::string source = r.demo ? "the demonstration sample" : "the data files";

  switch (r.output) {
    case Output::Report: {
      // The sample has no saved date.
      const std::optional<report::ReportDate> savedOn = r.demo ? std::nullopt : report::savedOnDate();
      const std::string html = report::reportHtml(data, *date, source, r.model, progressFor(r), savedOn);
      if (std::string error = writeWholeFile(r.path, html); !error.empty()) {
        // Named as the user gave it.
        if (error.rfind(r.path + ": ", 0) == 0) error.replace(0, r.path.size(), r.file);
        std::cerr << kProgram << ": the report can not be written: " << error << std::endl;
        return kExitStop;
      }
      std::cout << absolutePath(r.path) << std::endl;
      return kExitNormal;
    }
    case Output::Csv: {
      const report::CsvExport csv = report::exportCsv(data, *date);
      std::cerr << csv.refusals << std::flush;
      return writeExport(csv.csv);
    }
    case Output::Json: return writeExport(report::exportJson(data, *date, r.model, progressFor(r)));
  }
  return kExitStop;
}

}  // namespace

namespace report {

std::optional<ReportDate> savedOnDate() {
  std::optional<std::time_t> newest;
  for (const char* name : {kSummaryFileName, kNamesFileName, kValuesFileName}) {
    struct stat file {};
    if (::stat(name, &file) != 0 || !S_ISREG(file.st_mode)) continue;
    if (!newest || file.st_mtime > *newest) newest = file.st_mtime;
  }
  if (!newest) return std::nullopt;
  if (std::getenv("SOURCE_DATE_EPOCH") != nullptr) return utcDate(*newest);
  std::tm local{};
  if (localtime_r(&*newest, &local) == nullptr) return utcDate(*newest);
  return ReportDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace report

ExtraOptions reportOptions() {
  ExtraOptions options;
  const MarketHistory& history = marketHistory();
  const std::string reportHelp =
      std::string("write the plan report (HTML) of the data files to\n") + "FILE, by default " +
      report::kDefaultReportName + " (with --demo\n" + report::kDefaultDemoReportName + ") in the data directory,\n" +
      "and print its path; a relative FILE is taken from\n" + "the directory the command is started in\n";
  const std::string volatilityHelp =
      "the market's yearly volatility in percent, 0 to 50\n(default " + report::plainNumber(kDefaultVolatility) + ")\n";
  const std::string pathsHelp =
      "the number of market paths, 100 to 1000000\n(default " + std::to_string(kDefaultPaths) + ")\n";
  const std::string seedHelp = "the seed of the market paths (default " + std::to_string(kDefaultMarketSeed) + ")\n";
  const std::string years = std::to_string(history.firstYear) + " to " + std::to_string(history.lastYear);
  const std::string marketHelp =
      "where the years' returns come from: lognormal\n(the default) draws them at random like those of\n" + years +
      ", history replays those years from each\nstart year, bootstrap strings together runs of\n" +
      "5 of them picked at random\n";
  const std::string portfolioHelp =
      "what each fund holds: plan (the default on lognormal:\nthe plan's own rate with --volatility), age-based (the\n"
      "default on history and bootstrap: from 90 % stocks to\nbonds and bills as college nears), age-based-\n"
      "conservative, age-based-aggressive, stocks, balanced\n(60 % stocks, 40 % bonds), bonds or bills\n";
  const std::string feeHelp = "the yearly cost of the funds in percent, 0 to 3\n(default " +
                              report::plainNumber(kDefaultFee) + "), taken from every portfolio but plan\n";
  options.table = {
      {"report", OptionValue::kOptional, "FILE", reportHelp},
      {"export", OptionValue::kRequired, "csv|json",
       "on standard output: every person's year table as CSV,\nor the plans, their chances and the family's as JSON\n"},
      {"demo", OptionValue::kNone, "",
       "with --report or --export: the demonstration sample\ninstead of the data files\n"},
      {"volatility", OptionValue::kRequired, "PCT", volatilityHelp},
      {"paths", OptionValue::kRequired, "N", pathsHelp},
      {"seed", OptionValue::kRequired, "N", seedHelp},
      {"market", OptionValue::kRequired, "KIND", marketHelp},
      {"portfolio", OptionValue::kRequired, "NAME", portfolioHelp},
      {"fee", OptionValue::kRequired, "PCT", feeHelp},
  };
  options.usage =
      "[--report [FILE] | --export csv|json] [--demo] [--volatility PCT] [--paths N] [--seed N] "
      "[--market KIND] [--portfolio NAME] [--fee PCT]";
  options.heading = "Report and export";
  options.note = std::string(
                     "The options go in any order. FILE is --report=FILE or the one argument that\n"
                     "is no option, wherever it stands (--report FILE --demo, --demo --report FILE);\n"
                     "after -- it may begin with -, as in --report -- -plan.html.\n"
                     "\n"
                     "How likely the money is to be enough: the report and the JSON export run each\n"
                     "plan on many market paths. On a path the fund grows each year by its own rate\n"
                     "plus a random market swing of the volatility's size (on average the plan's\n"
                     "rate), the same swings for every person of the family. A plan is paid on a\n"
                     "path when the fund pays every bill in full. The chance is the share of the\n"
                     "paths that pay; the lump sum or monthly deposit for 90 % is the least that\n"
                     "pays 9 paths in 10. The same seed and paths give the same figures.\n"
                     "\n"
                     "The market and the portfolio: --market history replays the years ") +
                 years +
                 "\n"
                 "as they came, one path for each start year (no --paths or --seed);\n"
                 "bootstrap strings together runs of 5 of those years picked at random. An\n"
                 "age-based portfolio moves from stocks to bonds and bills as each child's\n"
                 "college nears; on it college costs also rise with each year's inflation\n"
                 "above or below its average. --volatility goes with plan only, which runs\n"
                 "on the lognormal market only; --fee with every other portfolio.\n";
  options.exitStatuses = "66 when --report or --export finds no plan data";
  // A data directory that is not there holds no plan data: nothing is made
  // for it. The sample needs none, but its report goes there by default.
  options.withoutDataDirectory = [](const GivenOptions& given, const std::string& dir) -> std::optional<int> {
    if (given.has("demo")) return std::nullopt;
    // Named as an absolute path, as getcwd names one that is there.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
    std::string shown = dir;
    if (!error) {
      const std::filesystem::path named = std::filesystem::weakly_canonical(absolute, error);
      shown = error ? absolute.lexically_normal().string() : named.string();
    }
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    return noPlanData(shown);
  };
  options.take = [](const GivenOptions& given) -> OptionWork {
    const Request request = requestOf(given);
    return [request] { return run(request); };
  };
  return options;
}

}  // namespace morva
