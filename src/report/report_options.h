// The command-line forms of TOLVERM that make a report or an export instead
// of starting the screens, in any order and with --data-dir DIR:
//
//   TOLVERM --report [FILE]          the plan report of the data files in the
//                                    working directory, written to FILE
//   TOLVERM --report [FILE] --demo   the same for the demonstration sample
//   TOLVERM --export csv [--demo]    every person's year table as CSV on
//                                    standard output
//
// FILE is the value of --report=FILE or the one argument that is no option
// (wherever it stands; after "--" it may begin with "-"). The report's
// default FILE is kDefaultReportName in the working directory; its absolute
// path is written on standard output. Failures (a data file that can not be
// read, FILE that can not be written, a full disk) are one line on standard
// error naming the path and the reason, and exit status 2.
#pragma once

#include "console/program_run.h"

namespace morva::report {

inline constexpr const char* kDefaultReportName = "education-report.html";

}  // namespace morva::report

namespace morva {

// TOLVERM's report and export options for its ProgramInfo: --report,
// --export and --demo, their help, and their work. A form they do not make
// (--demo alone, --report with --export, two FILEs, an argument beside
// --export, another format) is a UsageError.
ExtraOptions reportOptions();

}  // namespace morva
