/*
 * Pins the control record's byte layout and its rules in memory by writing records, looking at the
 * raw file and reading them back. Expected files are spelled out as bytes, so an error that
 * reading and writing share cannot cancel itself out. Each scratch directory starts a test, or a
 * case of the stop check, without a record from the one before.
 */
#include "control/control_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/files.h"

namespace morva {
namespace {

// Takes numbers rather than a literal, because the records are full of zero bytes, at which a
// string built from a plain literal would end.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(ControlRecordTest, ExampleRecordByteForByte) {
  ScratchDirectory dir;
  // Fields not named here keep their default 0, and the names must follow the order of
  // declaration.
  writeControlRecord({.writeStamp = 2,
                      .presentationFlag = 1,
                      .spareCode = 1,
                      .presentationStep = code(PresentationStep::ModulesProgram),
                      .resumeCode = code(ResumeCode::MainMenu)});
  // The step, 10, is 0x0A 0x00 at byte 8 and three blanks fill its width of 5; the resume code, 3,
  // starts at byte 17 and has two blanks. The fields of width 2 have no room for padding.
  EXPECT_EQ(fileBytes("OPNS.CTR"),
            bytes({0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x20, 0x20, 0x20, 0x00,
                   0x00, 0x00, 0x00, 0x03, 0x00, 0x20, 0x20, 0x00, 0x00, 0x20, 0x20, 0x00, 0x00}));
  ControlRecord back = readControlRecord();
  EXPECT_EQ(back.presentationStep, 10);
  EXPECT_EQ(back.resumeCode, 3);
  EXPECT_EQ(back.presentationFlag, 1);
  EXPECT_TRUE(back.atStep(PresentationStep::ModulesProgram));
  EXPECT_TRUE(back.resumeIs(ResumeCode::MainMenu));
  EXPECT_TRUE(back.presentationRuns());
}

// Every code is the number its field stores in the file.
TEST(ControlRecordTest, CodesAreTheStoredNumbers) {
  ScratchDirectory dir;
  struct Case {
    ControlRecord record;
    // The sum of the widths before the field: 2+2+2+2 = 8 for presentationStep, 8+5+2 = 15 for
    // mode, 15+2 = 17 for resumeCode.
    int offset;  // of the field's first byte
    int stored;
  } cases[] = {
      {{.presentationStep = code(PresentationStep::Beginning)}, 8, 0},
      {{.presentationStep = code(PresentationStep::NarrativeShown)}, 8, 1},
      {{.presentationStep = code(PresentationStep::ModulesProgram)}, 8, 10},
      {{.presentationStep = code(PresentationStep::AnalysisModule)}, 8, 11},
      {{.presentationStep = code(PresentationStep::UtilitiesItem2)}, 8, 12},
      {{.presentationStep = code(PresentationStep::UtilitiesItem3)}, 8, 13},
      {{.presentationStep = code(PresentationStep::UtilitiesItem4)}, 8, 14},
      {{.presentationStep = code(PresentationStep::UtilitiesItem5)}, 8, 15},
      {{.presentationStep = code(PresentationStep::UtilitiesShown)}, 8, 16},
      {{.presentationStep = code(PresentationStep::CustomerService)}, 8, 20},
      {{.presentationStep = code(PresentationStep::End)}, 8, 21},
      {{.resumeCode = code(ResumeCode::Nothing)}, 17, 0},
      {{.resumeCode = code(ResumeCode::OverallAnalysis)}, 17, 1},
      {{.resumeCode = code(ResumeCode::Distribution)}, 17, 2},
      {{.resumeCode = code(ResumeCode::MainMenu)}, 17, 3},
      {{.activityCode = code(ActivityCode::None)}, 4, 0},
      {{.activityCode = code(ActivityCode::EducationModule)}, 4, 1},
      {{.activityCode = code(ActivityCode::AnalysisModule)}, 4, 5},
      {{.activityCode = code(ActivityCode::Exit)}, 4, 14},
      {{.mode = code(ProgramMode::Demonstration)}, 15, 0},
      {{.mode = code(ProgramMode::Regular)}, 15, 4},
  };
  for (const Case& c : cases) {
    writeControlRecord(c.record);
    // Two bytes are the integer without its padding. The codes here are all below 256, so the high
    // byte is 0.
    EXPECT_EQ(fileBytes("OPNS.CTR").substr(static_cast<size_t>(c.offset), 2), bytes({c.stored, 0})) << c.stored;
  }
}

// A stored number that names no code compares unequal to every code and
// is carried through unchanged.
TEST(ControlRecordTest, AStoredNumberThatNamesNoCodeIsKept) {
  ScratchDirectory dir;
  // The negative code also checks that the sign survives the 16-bit field.
  writeControlRecord({.activityCode = 9, .presentationStep = 7, .resumeCode = -2});
  ControlRecord r = readControlRecord();
  EXPECT_FALSE(r.atStep(PresentationStep::Beginning));
  EXPECT_FALSE(r.atStep(PresentationStep::NarrativeShown));
  // The enumeration has a fixed underlying type, so 7 can be put into it without naming a step.
  EXPECT_TRUE(r.atStep(PresentationStep{7}));
  EXPECT_TRUE(r.stepAbove(PresentationStep::Beginning));
  EXPECT_FALSE(r.resumeIs(ResumeCode::Nothing));
  EXPECT_FALSE(r.resumeIs(ResumeCode::MainMenu));
  EXPECT_FALSE(r.activityIs(ActivityCode::AnalysisModule));
  // Writes what was read, so a value lost or replaced on either way would show in the three reads
  // below.
  writeControlRecord(r);
  EXPECT_EQ(readControlRecord().presentationStep, 7);
  EXPECT_EQ(readControlRecord().resumeCode, -2);
  EXPECT_EQ(readControlRecord().activityCode, 9);
}

// Only exactly "z" or "Z" stops; the stop is written at once, with the
// presentation off and at its beginning and every other field as it was.
TEST(ControlRecordTest, StopCheck) {
  struct Case {
    const char* answer;
    bool stops;
  } cases[] = {{"z", true}, {"Z", true}, {"", false}, {"zz", false}, {"Z Z", false}, {"stop", false}, {"1", false}};
  for (const Case& c : cases) {
    // A fresh directory for each case: the answers that do not stop expect no bytes in the file,
    // and a record written by an earlier case would break that.
    ScratchDirectory dir;
    // The flag and the step start away from 0 so that clearing them shows, and printerSetup is 1
    // so that a field the stop must keep shows too.
    ControlRecord r{.presentationFlag = 1,
                    .presentationStep = code(PresentationStep::UtilitiesItem3),
                    .mode = code(ProgramMode::Demonstration),
                    .resumeCode = code(ResumeCode::Nothing),
                    .printerSetup = 1};
    EXPECT_EQ(presentationStopCheck(r, c.answer), c.stops) << c.answer;
    if (c.stops) {
      // Bytes 2 and 8, the flag and the step, have gone from 1 and 13 to 0, while byte 25,
      // printerSetup, is still 1.
      EXPECT_EQ(fileBytes("OPNS.CTR"), bytes({0, 0, 0, 0, 0, 0,    0,    0, 0, 0,    0x20, 0x20, 0x20, 0,
                                              0, 0, 0, 0, 0, 0x20, 0x20, 0, 0, 0x20, 0x20, 1,    0}))
          << c.answer;
    } else {
      EXPECT_EQ(fileBytes("OPNS.CTR"), "") << "nothing written for " << c.answer;
      EXPECT_TRUE(r.presentationRuns());
      EXPECT_TRUE(r.atStep(PresentationStep::UtilitiesItem3));
    }
  }
}

TEST(ControlRecordTest, FirstStartRecordFromAMissingFile) {
  ScratchDirectory dir;
  ControlRecord r = readControlRecord();  // creates the file empty
  EXPECT_EQ(fileBytes("OPNS.CTR"), "");
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.resumeCode, 0);
  // From a record of zeros the stamp sets two fields: writeStamp to 2 at byte 0 and spareCode to 1
  // at byte 6.
  stampAndWrite(r);
  EXPECT_EQ(fileBytes("OPNS.CTR"),
            bytes({0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x20, 0x00, 0x00, 0x20, 0x20, 0x00, 0x00}));
}

TEST(ControlRecordTest, ShortFileReadsZerosForTheRestAndIsMadeWholeByTheNextWrite) {
  ScratchDirectory dir;
  { std::ofstream("OPNS.CTR", std::ios::binary) << bytes({0x02, 0x00, 0x01, 0x00, 0x05}); }
  // The stream above is a temporary that closes at the end of its statement, so its five bytes are
  // in the file before this read. They cover two whole fields and half of the third.
  ControlRecord r = readControlRecord();
  EXPECT_EQ(r.writeStamp, 2);
  EXPECT_EQ(r.presentationFlag, 1);
  EXPECT_EQ(r.activityCode, 5);  // low byte present, high byte missing: zero
  EXPECT_EQ(r.mode, 0);
  writeControlRecord(r);
  EXPECT_EQ(fileBytes("OPNS.CTR").size(), 27u);
}

TEST(ControlRecordTest, InMemoryValuesAreRoundedHalfToEven) {
  ScratchDirectory dir;
  // The value 2.5 tells this rounding from half away from zero, which would give 3, and 1.5 tells
  // it from cutting off, which would give 1.
  const float in[] = {1.5f, 2.5f, 0.5f, -1.5f};
  const float out[] = {2, 2, 0, -2};
  for (int i = 0; i < 4; ++i) {
    writeControlRecord({.activityCode = in[i]});
    EXPECT_EQ(readControlRecord().activityCode, out[i]) << in[i];
  }
}

TEST(ControlRecordTest, StampAndWriteKeepsSpareCodeWithinOneAndTwo) {
  ScratchDirectory dir;
  struct Case {
    // 0 and 7 are replaced by 1, and 2 is the highest value kept. A negative number meets neither
    // condition, so -3 is stored as it is.
    float before, after;
  } cases[] = {{0, 1}, {2, 2}, {7, 1}, {-3, -3}, {1, 1}};
  for (const Case& c : cases) {
    ControlRecord r{.spareCode = c.before};
    stampAndWrite(r);
    ControlRecord back = readControlRecord();
    EXPECT_EQ(back.spareCode, c.after) << c.before;
    EXPECT_EQ(back.writeStamp, 2);
  }
}

TEST(ControlRecordTest, BlanksOfTheWideFieldsAreNeverRead) {
  ScratchDirectory dir;
  std::string raw(27, 'X');  // blanks replaced by junk
  // Bytes 8 and 17 begin the step and the resume code. Only their two integer bytes are set, so
  // the X bytes after them would spoil the values if the padding were read.
  raw[8] = 11;
  raw[9] = 0;
  raw[17] = 3;
  raw[18] = 0;
  { std::ofstream("OPNS.CTR", std::ios::binary) << raw; }
  ControlRecord r = readControlRecord();
  EXPECT_EQ(r.presentationStep, 11);
  EXPECT_EQ(r.resumeCode, 3);
  writeControlRecord(r);
  std::string after = fileBytes("OPNS.CTR");
  // Writing puts the blanks back: three after the step, two after the resume code and two after
  // the reserved field, whose integer is at bytes 21 and 22.
  EXPECT_EQ(after.substr(10, 3), "   ");
  EXPECT_EQ(after.substr(19, 2), "  ");
  EXPECT_EQ(after.substr(23, 2), "  ");
}

}  // namespace
}  // namespace morva
