// ControlRecord: the ten fields of "OPNS.CTR" that cross between the programs
// and survive a restart. Record 1 of a 27-byte record file, each field a 16-bit
// integer (low byte first) padded with blanks to its width. In memory the
// fields are singles, rounded half to even when written.
#pragma once

#include <array>
#include <string_view>

namespace morva {

enum class ProgramMode { Demonstration = 0, Regular = 4 };

// The codes of the record's fields. Each enumerator is the number stored in
// its field. A field may hold any 16-bit integer from the file (or, in
// memory, any single), and a value that names no enumerator takes each
// reader's path for "any other value"; so the record compares and sets its
// fields through the accessors below and never converts a field to an
// enumeration. PresentationStep{7} is a valid value that names no step.

// presentationStep: where the automatic presentation stands on its path.
enum class PresentationStep : int {
  Beginning = 0,        // main menu item 1 next; also every stop
  NarrativeShown = 1,   // main menu item 2 next: on to the modules program
  ModulesProgram = 10,  // on the way to the modules program and back: main menu item 3 next
  AnalysisModule = 11,  // the modules program has taken it into the analysis module
  UtilitiesItem2 = 12,  // the utilities menu shows its item 2 next
  UtilitiesItem3 = 13,
  UtilitiesItem4 = 14,
  UtilitiesItem5 = 15,
  UtilitiesShown = 16,   // back to the main menu next
  CustomerService = 20,  // main menu item 4 next
  End = 21,              // customer service shown: the end comes next
};

// resumeCode: what the main program is to do at its start, or which page set
// its information pages show.
enum class ResumeCode : int {
  Nothing = 0,          // a fresh start
  OverallAnalysis = 1,  // page set 1: the over-all financial analysis program
  Distribution = 2,     // page set 2: the distribution system (also any value but 1)
  MainMenu = 3,         // resume at the main menu of options
};

// activityCode: the activity last entered. No program acts on a stored one.
enum class ActivityCode : int {
  None = 0,             // the main program's fresh start and exit
  EducationModule = 1,  // the module number the modules program enters
  AnalysisModule = 5,   // set by the analysis module at its entry
  Exit = 14,            // the main program's exit, in memory only (the banner's exit variant)
};

// The number a field stores for a code.
constexpr float code(ProgramMode c) { return static_cast<float>(c); }
constexpr float code(PresentationStep c) { return static_cast<float>(c); }
constexpr float code(ResumeCode c) { return static_cast<float>(c); }
constexpr float code(ActivityCode c) { return static_cast<float>(c); }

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

  // The predicates every reader applies; each compares the stored number.
  bool isRegular() const { return mode == code(ProgramMode::Regular); }
  bool presentationRuns() const { return presentationFlag == 1.0f; }
  bool laserPrinter() const { return printerSetup == 1.0f; }
  bool atStep(PresentationStep s) const { return presentationStep == code(s); }
  bool stepAbove(PresentationStep s) const { return presentationStep > code(s); }
  bool resumeIs(ResumeCode c) const { return resumeCode == code(c); }
  bool activityIs(ActivityCode c) const { return activityCode == code(c); }

  void setMode(ProgramMode m) { mode = code(m); }
  void setStep(PresentationStep s) { presentationStep = code(s); }
  void setResume(ResumeCode c) { resumeCode = code(c); }
  void setActivity(ActivityCode c) { activityCode = code(c); }
  // The presentation off and back at its beginning (flag 0, step 0), in memory.
  void stopPresentation() {
    presentationFlag = 0;
    setStep(PresentationStep::Beginning);
  }
};

// Reads record 1 of "OPNS.CTR" (created empty if missing; a short file reads
// zeros for its missing bytes).
ControlRecord readControlRecord();
// Writes all ten fields as record 1.
void writeControlRecord(const ControlRecord& record);
// The main program's stamped write: spareCode 0 or above 2 becomes 1,
// writeStamp becomes 2, then the whole record is written.
void stampAndWrite(ControlRecord& record);

// Whether an answer stops the automatic presentation at a prompt that offers
// it: exactly "z" or "Z" (the console has dropped the blanks around it).
bool isStopAnswer(std::string_view answer);
// The stop check of both programs on such an answer: a stop answer stops the
// presentation, writes the record and returns true; any other answer, the
// empty one included, keeps it running (flag 1) and returns false.
bool presentationStopCheck(ControlRecord& record, std::string_view answer);

}  // namespace morva
