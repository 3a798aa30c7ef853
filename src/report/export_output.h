// Writing an export (the CSV, and any other format) to standard output.
#pragma once

#include <string>

namespace morva {

// Writes the export whole to standard output and returns the exit status:
// kExitNormal once every byte is written. When its reader has gone (a
// closed pipe) the program ends at once as the screen ends then, by SIGPIPE
// with status 141 and nothing more written (see endAsScreenGone); any other
// failure is one line on standard error, "TOLVERM: standard output: <reason>",
// and kExitStop.
int writeExport(const std::string& bytes);

}  // namespace morva
