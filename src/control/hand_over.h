// handOver: ends the running program and starts the other one in its place,
// with the same working directory, standard input and output, environment and
// no arguments. The program is looked for beside the running executable, then
// in the working directory, never on PATH. Not found or not startable: the
// stop message "File not found". Never returns.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace morva {

[[noreturn]] void handOver(Console& console, const std::string& programName);

}  // namespace morva

namespace morva {

// The hand-over as the screens call it; tests put a fake in its place.
using HandOverFunction = std::function<void(Console&, const std::string&)>;

// The real hand-over, as a HandOverFunction.
inline HandOverFunction realHandOver() {
  return [](Console& console, const std::string& name) { handOver(console, name); };
}

}  // namespace morva
