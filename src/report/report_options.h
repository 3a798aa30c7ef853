// The command-line forms of TOLVERM that make a report or an export instead
// of starting the screens, in any order and with --data-dir DIR:
//
//   TOLVERM --report [FILE]          the plan report of the data files in the
//                                    data directory, written to FILE
//   TOLVERM --report [FILE] --demo   the same for the demonstration sample
//   TOLVERM --export csv [--demo]    every person's year table as CSV on
//                                    standard output
//   TOLVERM --export json [--demo]   the plans, their chances on the market
//                                    paths and the family's, as JSON on
//                                    standard output
//
// each with --volatility PCT (0 to 50), --paths N (100 to 1,000,000) and
// --seed N for the market paths (MarketModel's defaults; the CSV has no
// chances and ignores them). A value out of range is a UsageError naming the
// option and its range.
//
// FILE is the value of --report=FILE or the one argument that is no option
// (wherever it stands; after "--" it may begin with "-"); a relative FILE is
// taken from the directory the command was started in, also with
// --data-dir. The report's default FILE is kDefaultReportName, with --demo
// kDefaultDemoReportName (never the family's report), in the data
// directory; its absolute path is written on standard output. The report of
// the data files says when they were saved (savedOnDate). Failures (a
// data file that can not be read, FILE that can not be written, a full
// disk) are one line on standard error naming the path and the reason, and
// exit status 2. With no plan data (no person, or a --data-dir that is not
// there, where nothing is made then) it is one line on standard error and
// status 66.
#pragma once

#include <optional>

#include "console/program_run.h"
#include "report/report_date.h"

namespace morva::report {

inline constexpr const char* kDefaultReportName = "education-report.html";
inline constexpr const char* kDefaultDemoReportName = "education-report-demo.html";

// The date the data files of the working directory were last saved: the
// newest modification time of EDD1.DAT, EDW(N).DAT and EDX(N).DAT there,
// those of them that are regular files (the ones a load reads), as a date
// the way the report's date is: local, or UTC when SOURCE_DATE_EPOCH is set.
// Nothing when none is there.
std::optional<ReportDate> savedOnDate();

}  // namespace morva::report

namespace morva {

// TOLVERM's report and export options for its ProgramInfo: --report,
// --export, --demo and the market's options, their help, and their work. A
// form they do not make (--demo or a market option alone, --report with
// --export, two FILEs, an argument beside --export, another format) is a
// UsageError.
ExtraOptions reportOptions();

}  // namespace morva
