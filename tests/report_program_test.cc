// TOLVERM --report and --export csv run as programs in a scratch directory:
// what they write, and how they fail.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plan/compute.h"
#include "plan/data_files.h"
#include "plan/market_paths.h"
#include "plan/planning.h"
#include "program_runner.h"
#include "report/csv_export.h"
#include "report/json_export.h"
#include "report/plan_analysis.h"
#include "report/report_date.h"
#include "report/report_parse_for_tests.h"

namespace morva::testing {
namespace {

using report::testing::amount;
using report::testing::pages;
using report::testing::tableRows;

const std::map<std::string, std::string> kEpoch = {{"SOURCE_DATE_EPOCH", "1797811200"}};  // 2026-12-21
// A September day: row 0 is a whole school year, the computation's own rows.
const std::map<std::string, std::string> kSeptember = {{"SOURCE_DATE_EPOCH", "1789948800"}};  // 2026-09-21
// A January day: row 0 is the 8 months to August.
const std::map<std::string, std::string> kJanuary = {{"SOURCE_DATE_EPOCH", "1799971200"}};  // 2027-01-15

// The data files of `data`, saved in `dir` as the analysis module saves them.
void saveIn(const ScratchDirectory& dir, const PlanningData& data) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  saveAllData(data);
  std::filesystem::current_path(previous);
}

// The data files of `dir`, loaded as the analysis module loads them.
PlanningData loadedFrom(const ScratchDirectory& dir) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  PlanningData data;
  loadAllData(data);
  std::filesystem::current_path(previous);
  return data;
}

PlanningData sample() {
  PlanningData data;
  float spare = 0;
  loadDemonstrationData(data, spare);
  return data;
}

std::vector<std::string> names(const ScratchDirectory& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Many paths on a terminal: standard error tells how far they are, on one
// line written over, each text once and in order, the last "100% done" with
// its line end; nothing of it reaches the JSON on standard output.
TEST(ReportProgram, TheProgressLineIsWrittenWhenItsTextChanges) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("run",
            std::string("#!/bin/sh\nexec '") + TOLVERM_PATH + "' --export json --demo --paths 100000 > out.json\n");
  std::filesystem::permissions(dir.file("run"), std::filesystem::perms(0700));
  TerminalProgram program(dir.file("run"), dir.path(), 80, 25, kEpoch);
  const ProgramRun run = program.finish();
  EXPECT_EQ(run.status, 0) << program.shown();
  const std::string& shown = program.shown();
  const std::string text = "\rTOLVERM: market paths ";
  int last = -1, lines = 0;
  for (size_t at = shown.find(text); at != std::string::npos; at = shown.find(text, at + 1), ++lines) {
    const int percent = std::stoi(shown.substr(at + text.size()));
    EXPECT_GT(percent, last) << shown;
    last = percent;
  }
  EXPECT_EQ(last, 100);
  EXPECT_GT(lines, 10);
  EXPECT_NE(shown.find("100% done\r\n"), std::string::npos) << shown;
  EXPECT_EQ(dir.read("out.json").find("market paths"), std::string::npos);
  EXPECT_EQ(dir.read("out.json").back(), '\n');
}

// Every file and directory under `dir`, as paths relative to it.
std::vector<std::string> tree(const ScratchDirectory& dir) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    out.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
  std::sort(out.begin(), out.end());
  return out;
}

// The sample's report has a default name of its own, so that it never
// replaces the family's report.
TEST(ReportProgram, DemonstrationReportUnderItsDefaultNameByteForByte) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun first = runProgram(TOLVERM_PATH, dir.path(), "", {"--report", "--demo"}, kEpoch);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out, dir.file("education-report-demo.html") + "\n");
  const std::string html = dir.read("education-report-demo.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(html.find("plan report of December 21, 2026"), std::string::npos);
  EXPECT_NE(html.find("To pay every bill in 9 of 10 possible futures of the market, add $"), std::string::npos);
  EXPECT_NE(html.find("The planning screens count this school year as a whole year from September 2026: $7,515 now"),
            std::string::npos);
  EXPECT_EQ(pages(html).size(), 3u);
  EXPECT_EQ(names(dir), std::vector<std::string>{"education-report-demo.html"});  // no data file read or made

  const ProgramRun again = runProgram(TOLVERM_PATH, dir.path(), "", {"--report", "--demo", "again.html"}, kEpoch);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, dir.file("again.html") + "\n");
  EXPECT_EQ(dir.read("again.html"), html);

  dir.write("education-report.html", "the family's report");
  ASSERT_EQ(runProgram(TOLVERM_PATH, dir.path(), "", {"--demo", "--report"}, kEpoch).status, 0);
  EXPECT_EQ(dir.read("education-report.html"), "the family's report");
  EXPECT_EQ(dir.read("education-report-demo.html"), html);
}

TEST(ReportProgram, RegularReportComputesTheSavedPersons) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  PlanningData data = sample();
  data.personCount = 3;
  data.person(3) = data.person(2);
  data.person(3).name = "<Ann & Co>";
  data.person(3).currentFund = 900;
  data.person(3).monthlyAmount = 25;
  data.person(3).monthlyStartYear = 2;
  saveIn(dir, data);

  const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", {"--report", "plan.html"}, kEpoch);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir.file("plan.html") + "\n");
  const std::string html = dir.read("plan.html");
  const std::vector<std::string> all = pages(html);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_NE(all[2].find("<h2>3. &lt;Ann &amp; Co&gt;</h2>"), std::string::npos);
  const auto totals = tableRows(all.back(), "totals", "person");
  ASSERT_EQ(totals.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    // The fixed-rate figures of a December report.
    const report::PersonAnalysis a = report::analysePerson(data.person(n), n, nullptr, 9);
    ASSERT_TRUE(a.computed());
    EXPECT_EQ(amount(totals[n - 1][7]), std::round(a.lumpSumNow)) << n;
    EXPECT_EQ(amount(totals[n - 1][8]), std::round(a.monthlyFromNow * 100.0) / 100) << n;
    // The year table is the plan timed to the report's day: December, row 0
    // of 9 months.
    const std::optional<YearTable> timed = report::retimedTable(data.person(n), 9);
    ASSERT_TRUE(timed);
    const auto rows = tableRows(all[n - 1], "years", "row");
    ASSERT_EQ(rows.size(), static_cast<size_t>(timed->rowsInUse()));
    EXPECT_EQ(amount(rows.back()[6]), std::round(timed->rows[timed->rowsInUse() - 1].endBalance)) << n;
  }
}

// The data files are read as the module's load reads them, but only read:
// no "EDD1.DAT" or person file is made, none is changed, and beside them
// only the lock file appears. With no plan data (no person) nothing is
// written: one line on standard error and status 66; with no data file at
// all not even the lock file is made.
TEST(ReportProgram, MissingAndDamagedDataFilesReadAsTheLoadReadsThem) {
  struct Case {
    const char* what;
    std::string summary;  // EDD1.DAT; "" for none
    std::string persons;  // EDW(N).DAT and EDX(N).DAT; "" for none
    size_t pages;         // 0: no plan data
  };
  const std::string nan("\x00\x00\xc0\x7f", 4);
  const std::string ten = std::string("\x00\x00\x20\x41", 4);
  const std::string zero(4, '\0');
  const Case cases[] = {
      {"no data files", "", "", 0},
      {"empty EDD1.DAT", "<empty>", "", 0},
      {"person count NaN", nan + std::string(50, ' '), "", 0},
      {"person count 0, short person files", zero + std::string(50, ' '), std::string(135, '\x41'), 0},
      {"person count 10, no person files", ten + std::string(50, ' '), "", 11},
      {"person count 10, files of 0xFF", ten, std::string(1000, '\xff'), 11},
      {"person count 10, short files", ten, std::string(7, '\x41'), 11},
      {"person count 0, seven whole records", zero, std::string(1000, '\xff'), 8},
      {"no EDD1.DAT, seven whole records", "", std::string(1000, '\xff'), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    if (!c.summary.empty()) dir.write("EDD1.DAT", c.summary == "<empty>" ? "" : c.summary);
    if (!c.persons.empty()) {
      dir.write("EDW(N).DAT", c.persons);
      dir.write("EDX(N).DAT", c.persons);
    }
    std::vector<std::string> files = names(dir);
    if (!files.empty()) files.insert(files.begin(), ".EDLOCK");
    const ProgramRun report = runProgram(TOLVERM_PATH, dir.path(), "", {"--report"}, kEpoch);
    const ProgramRun csv = runProgram(TOLVERM_PATH, dir.path(), "", {"--export", "csv"}, kEpoch);
    if (c.pages == 0) {
      const std::string err = "TOLVERM: no plan data in " + dir.path() + "; enter persons with TOLVER, or add --demo\n";
      for (const ProgramRun* run : {&report, &csv}) {
        EXPECT_EQ(run->status, 66);
        EXPECT_EQ(run->out, "");
        EXPECT_EQ(run->err, err);
      }
    } else {
      EXPECT_EQ(report.status, 0) << report.err;
      EXPECT_EQ(pages(dir.read("education-report.html")).size(), c.pages);
      EXPECT_EQ(csv.status, 0) << csv.err;
      EXPECT_EQ(csv.out.rfind("person,name,row,year,age,", 0), 0u);
      files.push_back("education-report.html");
    }
    EXPECT_EQ(names(dir), files);
    EXPECT_EQ(dir.read("EDD1.DAT"), c.summary == "<empty>" ? "" : c.summary);
    EXPECT_EQ(dir.read("EDX(N).DAT"), c.persons);
  }
}

// A --data-dir that is not there holds no plan data: the report and the
// exports make nothing, not the directory nor any on its way, and end with
// the line of no plan data naming it and status 66. With --demo the sample
// needs no data and the directory is made for its report as before.
TEST(ReportProgram, ADataDirectoryThatIsNotThereIsNoPlanData) {
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    std::string named;  // the directory the line names, within the scratch directory
  };
  const Case cases[] = {
      {{"--report", "--data-dir", "missing"}, "missing"},
      {{"--data-dir=missing/deeper", "--report", "r.html"}, "missing/deeper"},
      {{"--export", "csv", "--data-dir", "missing/"}, "missing"},
      {{"--data-dir", "./missing//x", "--export=json", "--paths", "100"}, "missing/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", c.args, kEpoch);
    EXPECT_EQ(run.status, 66);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "TOLVERM: no plan data in " + dir.file(c.named) + "; enter persons with TOLVER, or add --demo\n");
    EXPECT_TRUE(tree(dir).empty());
  }
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun demo =
      runProgram(TOLVERM_PATH, dir.path(), "", {"--export", "csv", "--demo", "--data-dir", "new"}, kEpoch);
  EXPECT_EQ(demo.status, 0) << demo.err;
  EXPECT_EQ(tree(dir), std::vector<std::string>{"new"});
  EXPECT_EQ(std::filesystem::status(dir.file("new")).permissions(), std::filesystem::perms(0700));
}

// Data the user may read but not write, in a directory he may not write: the
// report and the export read it (no file is opened for writing) and make
// nothing there, the lock file included; a lock file already there that he
// may only read is used as it is. As root the programs run as another user
// (65534), to whom nothing there belongs.
TEST(ReportProgram, DataTheUserMayOnlyReadIsReported) {
  const bool root = ::geteuid() == 0;
  if (root && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  for (const bool lockFileThere : {false, true}) {
    SCOPED_TRACE(lockFileThere ? "a lock file there" : "no lock file");
    ScratchDirectory programs{ScratchDirectory::Enter::No};
    ScratchDirectory out{ScratchDirectory::Enter::No};
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const std::string program = programs.file("TOLVERM");
    std::filesystem::copy_file(TOLVERM_PATH, program);
    std::filesystem::permissions(programs.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(out.path(), std::filesystem::perms(0777));
    saveIn(dir, sample());
    if (!lockFileThere) std::filesystem::remove(dir.file(".EDLOCK"));
    ASSERT_EQ(dir.exists(".EDLOCK"), lockFileThere);
    const std::vector<std::string> before = names(dir);
    const std::string summary = dir.read("EDD1.DAT");
    for (const std::string& name : before) std::filesystem::permissions(dir.file(name), std::filesystem::perms(0444));
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));

    const auto run = [&](std::vector<std::string> args) {
      if (!root) return runProgram(program, dir.path(), "", args, kEpoch);
      args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", program});
      return runProgram("/usr/bin/setpriv", dir.path(), "", args, kEpoch);
    };
    const ProgramRun report = run({"--report", out.file("r.html")});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.err, "");
    EXPECT_EQ(pages(out.read("r.html")).size(), 3u);
    const ProgramRun csv = run({"--export", "csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("person,name,row,year,age,", 0), 0u);
    EXPECT_EQ(names(dir), before);
    EXPECT_EQ(dir.read("EDD1.DAT"), summary);
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
  }
}

TEST(ReportProgram, UnwritableReportIsAMessageAndStatusTwo) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("plain", "x");
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.file("missing/r.html"), "No such file or directory"},
      {dir.file("plain/r.html"), "Not a directory"},
      {dir.path(), "Is a directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", {"--report", "--demo", c.path}, kEpoch);
    EXPECT_EQ(run.status, 2) << c.path;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "TOLVERM: the report can not be written: " + c.path + ": " + c.reason + "\n");
  }
  EXPECT_EQ(names(dir), std::vector<std::string>{"plain"});
}

// A disk that fills up under the write (here a file-size limit): the old
// report stays whole under its name and no temporary file is left.
TEST(ReportProgram, FullDiskKeepsTheOldReport) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  dir.write("r.html", "old report");
  const std::string script =
      std::string("trap '' XFSZ; ulimit -f 8; exec '") + TOLVERM_PATH + "' --report --demo r.html";
  const ProgramRun run = runProgram("/bin/sh", dir.path(), "", {"-c", script}, kEpoch);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "TOLVERM: the report can not be written: r.html: File too large\n");
  EXPECT_EQ(dir.read("r.html"), "old report");
  EXPECT_EQ(names(dir), std::vector<std::string>{"r.html"});
}

TEST(ReportProgram, CsvOnStandardOutput) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", {"--export", "csv", "--demo"}, kSeptember);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("person,name,row,year,age,additions,earnings,balance,disbursement,end_balance\r\n"
                          "1,Mary,0,2026,7,0.00,800.00,10800.00,0.00,10800.00\r\n",
                          0),
            0u);
  size_t lines = 0;
  for (char c : run.out) lines += c == '\n';
  EXPECT_EQ(lines, 1u + 17 + 10);

  const std::string script = std::string("exec '") + TOLVERM_PATH + "' --export csv --demo >/dev/full";
  const ProgramRun full = runProgram("/bin/sh", dir.path(), "", {"-c", script}, kEpoch);
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err, "TOLVERM: standard output: No space left on device\n");
}

// The JSON export on standard output: the document the export makes of the
// data and of the market model the options ask for, valid for an outside
// reader too.
TEST(ReportProgram, JsonOnStandardOutput) {
  const report::ReportDate date{2026, 12, 21};
  struct Case {
    std::vector<std::string> args;
    MarketModel model;
  };
  const Case cases[] = {
      {{"--export", "json", "--demo"}, MarketModel{}},
      {{"--demo", "--export=json", "--seed", "7", "--paths", "100", "--volatility", "0"}, {0, 100, 7}},
      {{"--volatility=7.5", "--paths=100", "--seed=18446744073709551615", "--demo", "--export", "json"},
       {7.5, 100, 18446744073709551615u}},
      {{"--volatility=50", "--paths=100000", "--export", "json", "--demo"}, {50, 100000, 1989}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", c.args, kEpoch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, report::exportJson(sample(), date, c.model));
    EXPECT_TRUE(names(dir).empty());
  }

  // The data files of the data directory, a hostile name among them.
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  std::filesystem::create_directory(dir.file("sub"));
  PlanningData data = sample();
  data.personCount = 3;
  data.person(3) = data.person(1);
  data.person(3).name = "\"Ann\" \\ </x>";
  data.person(3).currentAge = 30;  // past college: not computed
  ScratchDirectory sub{ScratchDirectory::Enter::No};
  saveIn(sub, data);
  const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "",
                                    {"--export", "json", "--data-dir", sub.path(), "--paths", "200"}, kEpoch);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, report::exportJson(loadedFrom(sub), date, {12, 200, 1989}));
  EXPECT_NE(run.out.find("\"name\": \"\\\"Ann\\\" \\\\ </x>\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"computable\": false"), std::string::npos);

  const std::string script =
      std::string("'") + TOLVERM_PATH +
      "' --export json --demo --paths 100 > out.json && python3 -m json.tool out.json >/dev/null";
  const ProgramRun outside = runProgram("/bin/sh", dir.path(), "", {"-c", script}, kEpoch);
  EXPECT_EQ(outside.status, 0) << outside.err;
  EXPECT_EQ(outside.err, "");

  const std::string full = std::string("exec '") + TOLVERM_PATH + "' --export json --demo --paths 100 >/dev/full";
  const ProgramRun noRoom = runProgram("/bin/sh", dir.path(), "", {"-c", full}, kEpoch);
  EXPECT_EQ(noRoom.status, 2);
  EXPECT_EQ(noRoom.err, "TOLVERM: standard output: No space left on device\n");
}

// On 15 January the exports' rows are the plan's rows timed to that day (row
// 0 of 8 months), as the export functions make them of the same date, and no
// longer the whole first year of September's.
TEST(ReportProgram, TheExportsOfAJanuaryDayAreTimedToIt) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const report::ReportDate january{2027, 1, 15};
  const ProgramRun csv = runProgram(TOLVERM_PATH, dir.path(), "", {"--export", "csv", "--demo"}, kJanuary);
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, report::exportCsv(sample(), january).csv);
  EXPECT_NE(csv.out.find("\r\n1,Mary,0,2026,7,0.00,526.46,10526.46,0.00,10526.46\r\n"), std::string::npos) << csv.out;
  const std::optional<YearTable> timed = report::retimedTable(sample().person(2), 8);
  ASSERT_TRUE(timed);
  char last[128];
  const YearRow& row = timed->rows[timed->rowsInUse() - 1];
  std::snprintf(last, sizeof last, ",%.2f,%.2f\r\n", double(row.disbursement), double(row.endBalance));
  EXPECT_EQ(csv.out.substr(csv.out.size() - std::string(last).size()), last);
  EXPECT_NE(csv.out, runProgram(TOLVERM_PATH, dir.path(), "", {"--export", "csv", "--demo"}, kSeptember).out);

  const ProgramRun json =
      runProgram(TOLVERM_PATH, dir.path(), "", {"--export", "json", "--demo", "--paths", "200"}, kJanuary);
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, report::exportJson(sample(), january, {12, 200, 1989}));
  EXPECT_NE(json.out.find("\"first_row_months\": 8"), std::string::npos);
  EXPECT_TRUE(names(dir).empty());
}

// The options in any order, FILE as --report=FILE or as an argument of its
// own, before or after --data-dir: the same report, under the name asked for.
// A relative FILE is taken from the directory the command was started in,
// also with --data-dir; the default name goes into the data directory.
TEST(ReportProgram, TheOptionsInAnyOrderMakeTheSameReport) {
  ScratchDirectory reference{ScratchDirectory::Enter::No};
  ASSERT_EQ(runProgram(TOLVERM_PATH, reference.path(), "", {"--report", "--demo"}, kEpoch).status, 0);
  const std::string html = reference.read("education-report-demo.html");
  ASSERT_FALSE(html.empty());
  ScratchDirectory elsewhere{ScratchDirectory::Enter::No};
  struct Case {
    std::vector<std::string> args;
    std::string file;               // where the report goes, relative to the scratch directory
    std::vector<std::string> tree;  // what the scratch directory then holds
  };
  const Case cases[] = {
      {{"--demo", "--report"}, "education-report-demo.html", {"education-report-demo.html"}},
      {{"--report", "r.html", "--demo"}, "r.html", {"r.html"}},
      {{"--demo", "--report", "r.html"}, "r.html", {"r.html"}},
      {{"--report", "--demo", "r.html"}, "r.html", {"r.html"}},
      {{"r.html", "--demo", "--report"}, "r.html", {"r.html"}},
      {{"--report=r.html", "--demo"}, "r.html", {"r.html"}},
      {{"--demo", "--report", "--", "-r.html"}, "-r.html", {"-r.html"}},
      {{"--demo", "--report", "--data-dir", "sub", "r.html"}, "r.html", {"r.html", "sub"}},
      {{"--data-dir=sub", "--report=r.html", "--demo"}, "r.html", {"r.html", "sub"}},
      {{"--data-dir=sub", "--report=out/r.html", "--demo"}, "out/r.html", {"out", "out/r.html", "sub"}},
      {{"--data-dir=sub", "--report=sub/r.html", "--demo"}, "sub/r.html", {"sub", "sub/r.html"}},
      {{"--report", "--demo", "--data-dir=sub"},
       "sub/education-report-demo.html",
       {"sub", "sub/education-report-demo.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    if (c.file.rfind("out/", 0) == 0) std::filesystem::create_directory(dir.file("out"));
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", c.args, kEpoch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, dir.file(c.file) + "\n");
    EXPECT_EQ(dir.read(c.file), html);
    EXPECT_EQ(tree(dir), c.tree);
  }
  // An absolute FILE is that file, wherever the data directory is.
  ScratchDirectory start{ScratchDirectory::Enter::No};
  const std::string absolute = elsewhere.file("a.html");
  const ProgramRun toAbsolute =
      runProgram(TOLVERM_PATH, start.path(), "", {"--data-dir", "sub", "--demo", "--report", absolute}, kEpoch);
  EXPECT_EQ(toAbsolute.status, 0) << toAbsolute.err;
  EXPECT_EQ(toAbsolute.out, absolute + "\n");
  EXPECT_EQ(elsewhere.read("a.html"), html);
  EXPECT_EQ(tree(start), std::vector<std::string>{"sub"});

  const ProgramRun csv = runProgram(TOLVERM_PATH, reference.path(), "", {"--export", "csv", "--demo"}, kEpoch);
  ASSERT_EQ(csv.status, 0);
  using Args = std::vector<std::string>;
  // The CSV has no chances: the market's options change nothing in it.
  for (const Args& args :
       {Args{"--demo", "--export", "csv"}, Args{"--export=csv", "--demo"},
        Args{"--demo", "--data-dir", "sub", "--export=csv"},
        Args{"--export=csv", "--demo", "--paths", "1000000", "--volatility=50", "--seed=18446744073709551615"},
        Args{"--export=csv", "--demo", "--market", "history", "--portfolio", "stocks", "--fee", "3"},
        Args{"--export=csv", "--demo", "--market=bootstrap", "--paths=100", "--seed=0", "--fee=0"},
        Args{"--export=csv", "--demo", "--market=lognormal", "--portfolio=age-based-aggressive", "--fee=0.5"},
        Args{"--export=csv", "--demo", "--market=lognormal", "--portfolio=plan", "--volatility=0"},
        Args{"--export=csv", "--demo", "--market=history"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", args, kEpoch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, csv.out);
  }
}

// A form outside the grammar is the usage line alone, or for a value out of
// its range one line naming the option and the range; status 64, nothing
// read or written, not even the data directory made.
TEST(ReportProgram, AWrongFormIsOneLineAndStatus64TouchingNothing) {
  const std::string usage =
      "usage: TOLVERM [--data-dir DIR] [-h | --help | --version] [--report [FILE] | --export csv|json] [--demo] "
      "[--volatility PCT] [--paths N] [--seed N] [--market KIND] [--portfolio NAME] [--fee PCT]\n";
  const std::string badFormat = "TOLVERM: --export xls: the format must be csv or json\n";
  const auto volatility = [](const std::string& value) {
    return "TOLVERM: --volatility " + value + ": the volatility must be a percent from 0 to 50\n";
  };
  const auto paths = [](const std::string& value) {
    return "TOLVERM: --paths " + value + ": the number of paths must be a whole number from 100 to 1000000\n";
  };
  const auto seed = [](const std::string& value) {
    return "TOLVERM: --seed " + value + ": the seed must be a whole number from 0 to 18446744073709551615\n";
  };
  const auto market = [](const std::string& value) {
    return "TOLVERM: --market " + value + ": the market must be lognormal, history or bootstrap\n";
  };
  const auto portfolio = [](const std::string& value) {
    return "TOLVERM: --portfolio " + value +
           ": the portfolio must be plan, age-based, age-based-conservative, age-based-aggressive, stocks, balanced, "
           "bonds or bills\n";
  };
  const auto fee = [](const std::string& value) {
    return "TOLVERM: --fee " + value + ": the fee must be a percent from 0 to 3\n";
  };
  const std::string historyPaths =
      "TOLVERM: --paths: the history market has one path for each year it starts in, no number to choose\n";
  const std::string historySeed = "TOLVERM: --seed: the history market draws nothing at random\n";
  const auto planOnly = [](const std::string& kind) {
    return "TOLVERM: --portfolio plan: the plan's own rate goes with --market lognormal only, not " + kind + "\n";
  };
  const auto volatilityOnPlan = [](const std::string& kind) {
    return "TOLVERM: --volatility: the volatility goes with --portfolio plan only, not " + kind + "\n";
  };
  const std::string feeOnPlan =
      "TOLVERM: --fee: the fee goes with a portfolio of stocks, bonds and bills, not with plan\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--demo"}, usage},
      {{"--demo", "x.html"}, usage},
      {{"x.html"}, usage},
      {{"--report", "a.html", "b.html"}, usage},
      {{"--report=a.html", "b.html"}, usage},
      {{"--report", "--demo", "a.html", "--", "b.html"}, usage},
      {{"--report="}, usage},
      {{"--report", "--report"}, usage},
      {{"--report", "--demo", "--demo"}, usage},
      {{"--report", "--bogus"}, usage},
      {{"--report", "--demo=yes"}, usage},
      {{"--rep", "--demo"}, usage},
      {{"--report", "--export", "csv"}, usage},
      {{"--export"}, usage},
      {{"--export="}, usage},
      {{"--export", "csv", "file.csv"}, usage},
      {{"--demo", "--export"}, usage},
      {{"--data-dir", "new", "--demo"}, usage},
      {{"--export", "xls"}, badFormat},
      {{"--data-dir", "new", "--export=xls", "--demo"}, badFormat},
      // The market's options: with --report or --export only, each once,
      // with a value in its range.
      {{"--volatility", "5"}, usage},
      {{"--demo", "--seed=3", "--paths=200"}, usage},
      {{"--report", "--volatility"}, usage},
      {{"--report", "--seed", "1", "--seed", "1"}, usage},
      {{"--report", "--vol", "5"}, usage},
      {{"--export", "json", "--volatility", "50.01"}, volatility("50.01")},
      {{"--report", "--demo", "--volatility=60"}, volatility("60")},
      {{"--report", "--volatility=-1"}, volatility("-1")},
      {{"--report", "--volatility", "-0"}, volatility("-0")},
      {{"--report", "--volatility="}, volatility("")},
      {{"--report", "--volatility=.5"}, volatility(".5")},
      {{"--report", "--volatility=5."}, volatility("5.")},
      {{"--report", "--volatility=1e1"}, volatility("1e1")},
      {{"--report", "--volatility=nan"}, volatility("nan")},
      {{"--report", "--volatility=12%"}, volatility("12%")},
      {{"--report", "--volatility=1.2.3"}, volatility("1.2.3")},
      {{"--data-dir", "new", "--export=csv", "--paths", "99"}, paths("99")},
      {{"--export=json", "--paths", "1000001"}, paths("1000001")},
      {{"--export=json", "--paths", "10,000"}, paths("10,000")},
      {{"--export=json", "--paths", "1e4"}, paths("1e4")},
      {{"--export=json", "--paths", " 500"}, paths(" 500")},
      {{"--export=json", "--paths", "99999999999999999999999"}, paths("99999999999999999999999")},
      {{"--export=json", "--seed", "-1"}, seed("-1")},
      {{"--export=json", "--seed", "18446744073709551616"}, seed("18446744073709551616")},
      {{"--export=json", "--seed", "0x10"}, seed("0x10")},
      {{"--export=json", "--seed="}, seed("")},
      // The market and the portfolio: a known name each, a fee in its
      // range, and only what goes with them.
      {{"--market", "history"}, usage},
      {{"--report", "--market", "history", "--market", "history"}, usage},
      {{"--report", "--portfolio"}, usage},
      {{"--export=json", "--market", "random"}, market("random")},
      {{"--export=json", "--market="}, market("")},
      {{"--report", "--market", "History"}, market("History")},
      {{"--report", "--portfolio", "aggressive"}, portfolio("aggressive")},
      {{"--report", "--portfolio="}, portfolio("")},
      {{"--report", "--portfolio", "age-based", "--fee", "3.01"}, fee("3.01")},
      {{"--report", "--portfolio", "stocks", "--fee=-1"}, fee("-1")},
      {{"--report", "--portfolio", "stocks", "--fee=1%"}, fee("1%")},
      {{"--data-dir", "new", "--export=csv", "--market=history", "--paths", "100"}, historyPaths},
      {{"--export=json", "--paths=500", "--market=history", "--portfolio=bonds"}, historyPaths},
      {{"--export=json", "--market=history", "--seed", "7"}, historySeed},
      {{"--report", "--market", "bootstrap", "--portfolio", "plan"}, planOnly("bootstrap")},
      {{"--report", "--portfolio=plan", "--market=history"}, planOnly("history")},
      {{"--report", "--portfolio", "age-based", "--volatility", "12"}, volatilityOnPlan("age-based")},
      {{"--report", "--market", "history", "--volatility", "0"}, volatilityOnPlan("age-based")},
      {{"--report", "--market", "bootstrap", "--portfolio=bills", "--volatility=5"}, volatilityOnPlan("bills")},
      {{"--report", "--fee", "1"}, feeOnPlan},
      {{"--export=json", "--portfolio=plan", "--fee=0.25"}, feeOnPlan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", c.args, kEpoch);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(names(dir).empty());
  }
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  const ProgramRun epoch =
      runProgram(TOLVERM_PATH, dir.path(), "", {"--report", "--demo"}, {{"SOURCE_DATE_EPOCH", "yesterday"}});
  EXPECT_EQ(epoch.status, 2);
  EXPECT_EQ(epoch.err, "TOLVERM: SOURCE_DATE_EPOCH is not a whole number of seconds\n");
  EXPECT_TRUE(names(dir).empty());
}

// A data file that can not be read stops the report and the export: its
// name and the reason on standard error, status 2, no report written.
TEST(ReportProgram, AnUnreadableDataFileIsTheStopsLineAndStatusTwo) {
  struct Case {
    const char* directory;  // a directory in the place of this file
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"EDD1.DAT", {"--report"}},
      {"EDD1.DAT", {"--export", "csv"}},
      {"EDX(N).DAT", {"r.html", "--report"}},
      {".EDSAVE.TMP", {"--export=csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    std::filesystem::create_directory(dir.file(c.directory));
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", c.args, kEpoch);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("TOLVERM: ") + c.directory + ": Is a directory\n");
    EXPECT_FALSE(dir.exists("education-report.html"));
    EXPECT_FALSE(dir.exists("r.html"));
  }
}

}  // namespace
}  // namespace morva::testing

namespace morva::testing {
namespace {

// A name with bytes that are not UTF-8 (a Latin-1 "é", a sequence cut
// short) is spelled the same in every file written for other programs:
// U+FFFD for each such byte, in the HTML (as its character reference), the
// JSON and the CSV; never the screen's "?".
TEST(ReportProgram, ABytesThatIsNotUtf8IsTheReplacementCharacterInEveryOutput) {
  ScratchDirectory dir{ScratchDirectory::Enter::No};
  PlanningData data = sample();
  data.person(1).name = "Andr\xe9 L\xc3";
  saveIn(dir, data);
  const std::string replaced = "Andr\xEF\xBF\xBD L\xEF\xBF\xBD";
  const ProgramRun report = runProgram(TOLVERM_PATH, dir.path(), "", {"--report", dir.file("r.html")}, kEpoch);
  ASSERT_EQ(report.status, 0) << report.err;
  const std::string html = dir.read("r.html");
  EXPECT_NE(html.find("Andr&#xFFFD; L&#xFFFD;"), std::string::npos);
  for (const char* format : {"json", "csv"}) {
    SCOPED_TRACE(format);
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", {"--export", format}, kEpoch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(replaced), std::string::npos) << run.out.substr(0, 400);
    EXPECT_EQ(run.out.find("Andr?"), std::string::npos);
  }
  EXPECT_EQ(html.find("Andr?"), std::string::npos);
}

}  // namespace
}  // namespace morva::testing

namespace morva::testing {
namespace {

// Data files last saved long before the report's date: the report's first
// line says so with the date of the save; saved lately, it says nothing.
TEST(ReportProgram, AnOldSaveIsNamedFirst) {
  struct Case {
    long ageDays;
    bool named;
  };
  for (const Case& c : {Case{200, true}, Case{10, false}}) {
    SCOPED_TRACE(c.ageDays);
    ScratchDirectory dir{ScratchDirectory::Enter::No};
    saveIn(dir, sample());
    // 2026-12-21 at noon, less the age: local noon keeps the day the same in
    // every time zone the tests run in.
    const std::time_t saved = 1797811200 + 12 * 3600 - c.ageDays * 86400;
    for (const char* name : {"EDD1.DAT", "EDW(N).DAT", "EDX(N).DAT"}) {
      const struct timeval times[2] = {{saved, 0}, {saved, 0}};
      ASSERT_EQ(::utimes(dir.file(name).c_str(), times), 0) << name;
    }
    const ProgramRun run = runProgram(TOLVERM_PATH, dir.path(), "", {"--report", "plan.html"}, kEpoch);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string html = dir.read("plan.html");
    if (c.named)
      EXPECT_NE(html.find("Figures as saved on 4 June 2026: update the ages, the fund and the costs in TOLVER"),
                std::string::npos);
    else
      EXPECT_EQ(html.find("Figures as saved on"), std::string::npos);
  }
}

}  // namespace
}  // namespace morva::testing
