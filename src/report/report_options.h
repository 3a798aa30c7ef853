// The command-line forms of TOLVERM that make a report or an export instead
// of starting the screens:
//
//   TOLVERM --report [FILE]          the plan report of the data files in the
//                                    working directory, written to FILE
//   TOLVERM --report --demo [FILE]   the same for the demonstration sample
//   TOLVERM --export csv [--demo]    every person's year table as CSV on
//                                    standard output
//
// The report's default FILE is kDefaultReportName in the working directory;
// its absolute path is written on standard output. Failures (a data file that
// can not be read, FILE that can not be written, a full disk) are one line on
// standard error naming the path and the reason, and exit status 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morva::report {

inline constexpr const char* kDefaultReportName = "education-report.html";

}  // namespace morva::report

namespace morva {

// The exit status when `args` (the arguments after the program name) are one
// of the forms above, after doing it; a misspelt form (--report or --export
// followed by something else) is a usage line on standard error and 64.
// nullopt for any other arguments, which are the program's own.
std::optional<int> runReportOptions(const std::vector<std::string>& args);

// Lines for --help, each ending in "\n".
std::string reportOptionsHelp();

}  // namespace morva
