#include "control/control_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "console/test_dir.h"

namespace morva {
namespace {

std::string fileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(ControlRecordTest, ExampleRecordByteForByte) {
  ScratchDirectory dir;
  ControlRecord r;
  r.writeStamp = 2;
  r.presentationFlag = 1;
  r.spareCode = 1;
  r.presentationStep = 10;
  r.resumeCode = 3;
  writeControlRecord(r);
  EXPECT_EQ(fileBytes("OPNS.CTR"),
            bytes({0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x20, 0x20, 0x20, 0x00,
                   0x00, 0x00, 0x00, 0x03, 0x00, 0x20, 0x20, 0x00, 0x00, 0x20, 0x20, 0x00, 0x00}));
  ControlRecord back = readControlRecord();
  EXPECT_EQ(back.presentationStep, 10);
  EXPECT_EQ(back.resumeCode, 3);
  EXPECT_EQ(back.presentationFlag, 1);
}

TEST(ControlRecordTest, FirstStartRecordFromAMissingFile) {
  ScratchDirectory dir;
  ControlRecord r = readControlRecord();  // creates the file empty
  EXPECT_EQ(fileBytes("OPNS.CTR"), "");
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.resumeCode, 0);
  stampAndWrite(r);
  EXPECT_EQ(fileBytes("OPNS.CTR"),
            bytes({0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x20, 0x00, 0x00, 0x20, 0x20, 0x00, 0x00}));
}

TEST(ControlRecordTest, ShortFileReadsZerosForTheRestAndIsMadeWholeByTheNextWrite) {
  ScratchDirectory dir;
  { std::ofstream("OPNS.CTR", std::ios::binary) << bytes({0x02, 0x00, 0x01, 0x00, 0x05}); }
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
  const float in[] = {1.5f, 2.5f, 0.5f, -1.5f};
  const float out[] = {2, 2, 0, -2};
  for (int i = 0; i < 4; ++i) {
    ControlRecord r;
    r.activityCode = in[i];
    writeControlRecord(r);
    EXPECT_EQ(readControlRecord().activityCode, out[i]) << in[i];
  }
}

TEST(ControlRecordTest, StampAndWriteKeepsSpareCodeWithinOneAndTwo) {
  ScratchDirectory dir;
  struct Case {
    float before, after;
  } cases[] = {{0, 1}, {2, 2}, {7, 1}, {-3, -3}, {1, 1}};
  for (const Case& c : cases) {
    ControlRecord r;
    r.spareCode = c.before;
    stampAndWrite(r);
    ControlRecord back = readControlRecord();
    EXPECT_EQ(back.spareCode, c.after) << c.before;
    EXPECT_EQ(back.writeStamp, 2);
  }
}

TEST(ControlRecordTest, BlanksOfTheWideFieldsAreNeverRead) {
  ScratchDirectory dir;
  std::string raw(27, 'X');  // blanks replaced by junk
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
  EXPECT_EQ(after.substr(10, 3), "   ");
  EXPECT_EQ(after.substr(19, 2), "  ");
  EXPECT_EQ(after.substr(23, 2), "  ");
}

}  // namespace
}  // namespace morva
