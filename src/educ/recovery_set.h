// The recovery set: the analysis module's unsaved entries kept when the
// program ends before they could be saved.
//
// In Regular mode the module keeps the data as it was last loaded or saved
// beside the data it works on. When the program ends by a stop message, a
// hang-up or SIGTERM while the two differ, runAnalysisModule keeps what is
// in memory as a recovery set: a new directory of the data directory,
// "recovered-YYYYMMDD-HHMMSS", mode 0700, holding the data files as the save
// writes them (saveAllData, through its all-or-nothing commit) and a control
// record of Regular mode, so that "TOLVER --data-dir DIR" shows the persons
// there. It is built in a hidden directory ".recovered.<pid>.<n>.tmp" and
// renamed into place whole, never over anything; one that cannot be
// finished is removed, as is one that Ctrl-C or the alarm cuts short (by
// the signal's handler) and one a process killed outright left (by the next
// keeping in that directory). It is made and written through descriptors, never by
// a path a link could redirect, and gets the data directory's owner and
// group where the system lets it (root always), so that the owner of the
// data can read her entries. The data files themselves are never written by
// it. One line on standard error names the directory:
//   "TOLVERM: unsaved entries kept in DIR; start TOLVER --data-dir DIR to see them"
//
// A signal handler can not save (nothing of a save is async-signal-safe),
// so the hang-up and SIGTERM are deferred while the module runs in Regular
// mode (console/terminal.h, deferEndingSignals): the handler notes the
// signal, the read that waits for an answer ends with SignalEnding, and the
// screens unwind to runAnalysisModule, which keeps the set and lets the
// ending go on to runScreens, as it does for the stop message. The end of
// input, Ctrl-C, the screen gone and an ordinary exit keep nothing, and
// Demonstration mode never does.
#pragma once

#include <ctime>
#include <string>

#include "control/control_record.h"
#include "plan/planning.h"

namespace morva {

// The name of the recovery set's directory for a moment of local time, as
// "recovered-YYYYMMDD-HHMMSS".
std::string recoveryDirectoryName(const struct tm& localTime);

// Whether two data sets hold the same entries: what a save of each would
// keep of what was typed (the count, the rates for all, and each person's
// names as cut to their fields, ages, colleges and contributions). Figures
// the computation makes are left out; they follow from the entries.
bool sameEntries(const PlanningData& a, const PlanningData& b);

// Keeps `data` as a recovery set in a new directory of the working
// directory (see above; "-2", "-3", ... is added to a name that is taken),
// with the record `control` in Regular mode, the presentation off and a
// fresh start. Returns the directory's absolute path. A failure is the stop
// (FatalStop), its cause ending in "; the unfinished set is removed" (or
// that it could not be, naming it) once the set was begun; the working
// directory is the same.
std::string keepRecoverySet(const PlanningData& data, const ControlRecord& control);

}  // namespace morva
