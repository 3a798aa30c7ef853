#include "files/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "console/stop.h"
#include "support/files.h"

namespace morva {
namespace {

long fileSize(const char* name) {
  struct stat st;
  return ::stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::string stopTextOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalStop& stop) {
    return stop.errorText();
  }
  return "(no stop)";
}

TEST(RecordFileTest, MissingFileIsCreatedEmptyAndReadsZeros) {
  ScratchDirectory dir;
  RecordFile file("NEW.DAT", 1, 54);
  file.defineFields({4, 14, 2});
  file.readRecord(1);
  EXPECT_EQ(file.getSingle(1), 0.0f);
  EXPECT_EQ(file.getText(2), std::string(14, '\0'));
  EXPECT_EQ(file.getInteger(3), 0.0f);
  file.close();
  EXPECT_EQ(fileSize("NEW.DAT"), 0);
}

TEST(RecordFileTest, WritingRecordThreeOfAnEmptyFile) {
  ScratchDirectory dir;
  RecordFile file("EDW(N).DAT", 3, 74);
  file.writeRecord(3);
  file.close();
  EXPECT_EQ(fileSize("EDW(N).DAT"), 222);
}

TEST(RecordFileTest, FieldEncodings) {
  ScratchDirectory dir;
  RecordFile file("F.DAT", 1, 39);
  file.defineFields({14, 14, 5, 6});
  file.setText(1, "ABCDEFGHIJKLMNOPQRST");  // cut to 14
  file.setText(2, "Tom");                   // then 11 blanks
  file.setInteger(3, 4);
  file.setSingle(4, 1.0f);
  const auto& b = file.buffer();
  EXPECT_EQ(std::string(b.begin(), b.begin() + 14), "ABCDEFGHIJKLMN");
  EXPECT_EQ(std::string(b.begin() + 14, b.begin() + 28), "Tom           ");
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 28, b.end()),
            (std::vector<uint8_t>{0x04, 0x00, 0x20, 0x20, 0x20, 0x00, 0x00, 0x80, 0x3F, 0x20, 0x20}));
  EXPECT_EQ(file.getText(2), "Tom           ");
  EXPECT_EQ(file.getInteger(3), 4.0f);
  EXPECT_EQ(file.getSingle(4), 1.0f);
}

// A text in UTF-8 cut to its field keeps its characters whole: the one that
// would be split goes, and blanks fill its bytes.
TEST(RecordFileTest, TextIsCutAtTheEndOfACharacter) {
  struct Case {
    std::string text;
    std::string field;
  } cases[] = {
      {"Renée Dupontël", "Renée Dupont "},                // the 14th byte would start "ë"
      {"Zoë Brontë", "Zoë Brontë  "},                     // 12 bytes: whole
      {"Gräfin! €€", "Gräfin! €  "},                      // 3 bytes each
      {"Andr\xe9 Dupont\xe9 x", "Andr\xe9 Dupont\xe9 "},  // bytes that are not UTF-8 count one each
  };
  for (const Case& c : cases) {
    RecordBuffer record(14);
    record.defineFields({14});
    record.setText(1, c.text);
    EXPECT_EQ(record.getText(1), c.field) << c.text;
  }
}

TEST(RecordFileTest, IntegerFieldsRoundHalfToEven) {
  struct Case {
    float in;
    float out;
  } cases[] = {{10.5f, 10}, {11.5f, 12}, {2.5f, 2},      {3.5f, 4},        {-0.5f, 0}, {1.5f, 2},
               {0.5f, 0},   {-2.5f, -2}, {70000, 32767}, {-70000, -32768}, {NAN, 0}};
  ScratchDirectory dir;
  RecordFile file("I.DAT", 1, 2);
  file.defineFields({2});
  for (const Case& c : cases) {
    file.setInteger(1, c.in);
    EXPECT_EQ(file.getInteger(1), c.out) << c.in;
  }
}

TEST(RecordFileTest, SinglesRoundTripBitForBitThroughTheFile) {
  ScratchDirectory dir;
  const float values[] = {58557.19f, -0.0f, 1e-40f, 3.4e38f, 83.41f};
  {
    RecordFile file("S.DAT", 1, 30);
    file.defineFields({6, 6, 6, 6, 6});
    for (int i = 0; i < 5; ++i) file.setSingle(i + 1, values[i]);
    file.writeRecord(2);
  }
  RecordFile file("S.DAT", 2, 30);
  file.defineFields({6, 6, 6, 6, 6});
  file.readRecord(2);
  for (int i = 0; i < 5; ++i) {
    float got = file.getSingle(i + 1);
    EXPECT_EQ(std::memcmp(&got, &values[i], 4), 0) << i;
  }
  EXPECT_EQ(fileSize("S.DAT"), 60);
}

TEST(RecordFileTest, ShortFileReadsItsBytesThenZeros) {
  ScratchDirectory dir;
  { std::ofstream("SHORT.DAT") << "AB"; }
  RecordFile file("SHORT.DAT", 1, 6);
  file.defineFields({6});
  file.readRecord(1);
  EXPECT_EQ(file.getText(1), std::string("AB\0\0\0\0", 6));
}

TEST(RecordFileTest, FailuresAreStopMessages) {
  ScratchDirectory dir;
  { std::ofstream("PLAIN") << "x"; }
  EXPECT_EQ(stopTextOf([] { RecordFile::deleteFile("MISSING.DAT"); }), "File not found");
  // A path through a regular file cannot be created, even by root.
  EXPECT_EQ(stopTextOf([] { RecordFile f("PLAIN/EDD1.DAT", 1, 54); }), "Path/File access error");
  // A missing directory is a path error; only a delete reports a missing file.
  EXPECT_EQ(stopTextOf([] { RecordFile f("NO-DIR/EDD1.DAT", 1, 54); }), "Path/File access error");
  EXPECT_EQ(stopTextOf([] { RecordFile f(std::string(5000, 'n'), 1, 54); }), "Bad file name");
  EXPECT_EQ(stopTextOf([] {
              RecordFile f("R.DAT", 1, 10);
              f.readRecord(0);
            }),
            "Bad record number");
  EXPECT_EQ(stopTextOf([] {
              RecordFile f("R.DAT", 1, 10);
              f.writeRecord(-1);
            }),
            "Bad record number");
  EXPECT_EQ(stopTextOf([] {
              RecordFile f("/dev/full", 1, 10);
              f.writeRecord(1);
            }),
            "Disk full");
}

// Each failed system call names its file and the system's reason as the
// stop's cause, for standard error.
TEST(RecordFileTest, FailuresNameTheFileAndTheReason) {
  ScratchDirectory dir;
  { std::ofstream("PLAIN") << "x"; }
  const auto causeOf = [](const std::function<void()>& action) -> std::string {
    try {
      action();
    } catch (const FatalStop& stop) {
      return stop.errorText() + " / " + stop.cause();
    }
    return "(no stop)";
  };
  EXPECT_EQ(causeOf([] { RecordFile::deleteFile("MISSING.DAT"); }),
            "File not found / MISSING.DAT: No such file or directory");
  EXPECT_EQ(causeOf([] { RecordFile f("PLAIN/EDD1.DAT", 1, 54); }),
            "Path/File access error / PLAIN/EDD1.DAT: Not a directory");
  EXPECT_EQ(causeOf([] { RecordFile::deleteFile("PLAIN/EDD1.DAT"); }),
            "Path/File access error / PLAIN/EDD1.DAT: Not a directory");
  EXPECT_EQ(causeOf([] {
              RecordFile f("/dev/full", 1, 10);
              f.writeRecord(1);
            }),
            "Disk full / /dev/full: No space left on device");
  std::filesystem::create_directory("DIR.DAT");
  EXPECT_EQ(causeOf([] { RecordFile f("DIR.DAT", 1, 10); }), "Path/File access error / DIR.DAT: Is a directory");
}

TEST(RecordFileTest, DeleteRemovesTheFile) {
  ScratchDirectory dir;
  { RecordFile f("GONE.DAT", 1, 4); }
  RecordFile::deleteFile("GONE.DAT");
  EXPECT_EQ(fileSize("GONE.DAT"), -1);
}

}  // namespace
}  // namespace morva
