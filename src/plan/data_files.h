// The analysis data files in the working directory, one record per opening:
//
//   "EDD1.DAT"    54 bytes, record 1, file number 1: module-wide values
//   "EDW(N).DAT"  74 bytes, record n, file number n: person n's names and costs
//   "EDX(N).DAT" 136 bytes, record n, file number n: person n's other values
//
// The names are literal, parentheses included. Every number is a single (low
// byte first, blank padded to its field); texts are blank padded and cut to
// 14 bytes at the end of a UTF-8 character, never inside one. Data only: the caller writes the loading and saving
// messages and decides by the mode whether to call. File errors are the stop message.
#pragma once

#include <array>

#include "plan/planning.h"

namespace morva {

inline constexpr const char* kSummaryFileName = "EDD1.DAT";
inline constexpr int kSummaryFileNumber = 1;
inline constexpr int kSummaryRecordLength = 54;
// personCount, sum of J, sum of lumpSumNeeded, growthRateForAll,
// inflationRateForAll, sum of lumpSumNeeded again, sum of
// monthlyDepositNeeded, sum of adjustedTotalCost.
inline constexpr std::array<int, 8> kSummaryFieldWidths = {4, 8, 8, 6, 6, 8, 6, 8};

inline constexpr const char* kNamesFileName = "EDW(N).DAT";
inline constexpr int kNamesRecordLength = 74;
// Person's name, the three college names, the three colleges' adjustedCost.
inline constexpr std::array<int, 7> kNamesFieldWidths = {14, 14, 14, 14, 6, 6, 6};

inline constexpr const char* kValuesFileName = "EDX(N).DAT";
inline constexpr int kValuesRecordLength = 136;
// 1 G, 2 E1, 3 K, 4 F, 5 I, 6 A, 7 B1, 8 C1, 9 H, 10 D1, 11 J, 12 C2,
// 13 collegeCount, 14 C3, 15 B2, 16 B3, 17 D2, 18 D3, 19 E2, 20 E3,
// 21 totalYears, 22 adjustedTotalCost, 23 lumpSumNeeded,
// 24 monthlyDepositNeeded, 25 adjustedTotalCost again. The last 18 bytes
// belong to no field and are written as zero bytes.
inline constexpr std::array<int, 25> kValuesFieldWidths = {4, 4, 6, 6, 4, 4, 4, 6, 6, 4, 6, 6, 4,
                                                           6, 4, 4, 4, 4, 4, 4, 4, 6, 6, 4, 4};

// The save replaces the three files together (see files/file_set_commit.h):
// their next images wait as ".EDD1.DAT.TMP", ".EDW(N).DAT.TMP" and
// ".EDX(N).DAT.TMP", and this mark lists them once all are written. Load,
// save and deletion first finish or take back a save that was cut off.
inline constexpr const char* kSaveMarkName = ".EDSAVE.TMP";

// The lock file of the data directory (see files/directory_lock.h): every
// load, save (with the finishing of one cut off) and deletion holds its lock,
// exclusive; the report's and the exports' reading holds it shared. It holds
// nothing and stays.
inline constexpr const char* kLockFileName = ".EDLOCK";

// Finishes or takes back a save that was cut off, then reads "EDD1.DAT"
// (created empty if missing) and persons 1 to personCount from the person
// files, which are opened for reading and writing (created empty if
// missing). The count is field 1 when "EDD1.DAT" holds it (4 bytes or more)
// as a whole number 1 to 10, or as 0 while "EDX(N).DAT" holds no whole
// record (a save of no person leaves no person file). Otherwise (missing or
// short file, NaN, infinite, fraction, out of range, or a 0 beside whole
// records) it is the number of whole records of "EDX(N).DAT" (at most 10)
// when there is one; with none, the stored value's nearest whole number 0 to
// 10 (0 for NaN or a missing or short file). A collegeCount outside 1 to 3
// is taken as the nearest of 1 to 3 (1 for NaN, so an emptied person loads
// with 1). Missing or short records read as zeros. Holds the lock throughout.
void loadAllData(PlanningData& data);

// The load of the report and the exports: the same data as loadAllData, but
// the files are only read, never written, created or finished: a save that
// was cut off is read as its finishing would leave it. With no file of the
// set in the directory (nor temporary, nor mark) nothing is read and nothing
// made, the lock file included: no person, rates 0. Holds the lock shared,
// or none where the lock file is missing and cannot be made.
void readAllData(PlanningData& data);

// Writes "EDD1.DAT" and records 1 to personCount of both person files, all
// or nothing: cut off at any point, the next load finds the files wholly as
// they were or wholly as saved. Records of higher numbers stay as they are;
// with no person in use the person files are removed in the same commit, so
// that a count of 0 never stands beside person records. A failure is the
// stop message; before the files are replaced it leaves them as they were.
// Holds the lock throughout.
void saveAllData(const PlanningData& data);

// Deletion of all data: saves, then in one commit (all or nothing, as the
// save) empties "EDD1.DAT" and removes "EDW(N).DAT" and "EDX(N).DAT", empties
// persons 1 to personCount and loads again, which leaves an empty "EDD1.DAT"
// and no data. Holds the lock throughout.
void deleteDataFiles(PlanningData& data);

}  // namespace morva
