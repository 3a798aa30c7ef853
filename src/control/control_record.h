// ControlRecord: the ten fields of "OPNS.CTR" that cross between the programs
// and survive a restart. Record 1 of a 27-byte record file, each field a 16-bit
// integer (low byte first) padded with blanks to its width. In memory the
// fields are singles, rounded half to even when written.
#pragma once

#include <array>

namespace morva {

enum class ProgramMode { Demonstration = 0, Regular = 4 };

inline constexpr const char* kControlFileName = "OPNS.CTR";
inline constexpr int kControlFileNumber = 1;
inline constexpr int kControlRecordLength = 27;
// Field widths in file order; their sum is kControlRecordLength.
inline constexpr std::array<int, 10> kControlFieldWidths = {2, 2, 2, 2, 5, 2, 2, 4, 4, 2};

struct ControlRecord {
  float writeStamp = 0;
  float presentationFlag = 0;
  float activityCode = 0;
  float spareCode = 0;
  float presentationStep = 0;
  float spareWord = 0;
  float mode = 0;
  float resumeCode = 0;
  float reserved = 0;
  float printerSetup = 0;

  bool isRegular() const { return mode == 4.0f; }
  bool presentationRuns() const { return presentationFlag == 1.0f; }
  bool laserPrinter() const { return printerSetup == 1.0f; }
};

// Reads record 1 of "OPNS.CTR" (created empty if missing; a short file reads
// zeros for its missing bytes).
ControlRecord readControlRecord();
// Writes all ten fields as record 1.
void writeControlRecord(const ControlRecord& record);
// The main program's stamped write: spareCode 0 or above 2 becomes 1,
// writeStamp becomes 2, then the whole record is written.
void stampAndWrite(ControlRecord& record);

}  // namespace morva
