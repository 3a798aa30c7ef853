#include "files/record_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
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

// While it lives, no file may grow past `bytes` (a write beyond fails with
// EFBIG, as on a disk that fills up).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldSignal_;
};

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
              RecordFile f("R.DAT", 1, 10);
              const FileSizeLimit limit(15);
              f.writeRecord(2);
            }),
            "Disk full");
  EXPECT_EQ(stopTextOf([] {
              RecordFile f("R.DAT", 1, 10, RecordFile::Access::ReadOnly);
              f.writeRecord(1);
            }),
            "Bad file mode");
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
              RecordFile f("R.DAT", 1, 10);
              const FileSizeLimit limit(15);
              f.writeRecord(2);
            }),
            "Disk full / R.DAT: File too large");
  std::filesystem::create_directory("DIR.DAT");
  EXPECT_EQ(causeOf([] { RecordFile f("DIR.DAT", 1, 10); }), "Path/File access error / DIR.DAT: Is a directory");
  EXPECT_EQ(causeOf([] { RecordFile f("DIR.DAT", 1, 10, RecordFile::Access::ReadOnly); }),
            "Path/File access error / DIR.DAT: Is a directory");
}

// Nothing but a regular file is read or written: a device or a FIFO in the
// file's place (or where a symbolic link leads) is the stop at once, never a
// read without end or an open that waits for a writer. Reading only, a
// missing file reads as empty and is not made.
TEST(RecordFileTest, OnlyARegularFileIsOpened) {
  ScratchDirectory dir;
  ASSERT_EQ(::mkfifo("FIFO.DAT", 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", "ZERO.DAT"), 0);
  for (const char* name : {"FIFO.DAT", "ZERO.DAT", "/dev/full"}) {
    for (const RecordFile::Access access : {RecordFile::Access::ReadWrite, RecordFile::Access::ReadOnly}) {
      SCOPED_TRACE(name);
      std::string cause;
      try {
        RecordFile f(name, 1, 10, access);
        f.readRecord(1);
      } catch (const FatalStop& stop) {
        cause = stop.errorText() + " / " + stop.cause();
      }
      EXPECT_EQ(cause, std::string("Path/File access error / ") + name + ": not a regular file");
    }
  }
  RecordFile missing("MISSING.DAT", 1, 4, RecordFile::Access::ReadOnly);
  missing.defineFields({4});
  missing.readRecord(3);
  EXPECT_EQ(missing.getText(1), std::string(4, '\0'));
  missing.close();
  EXPECT_EQ(fileSize("MISSING.DAT"), -1);
}

TEST(RecordFileTest, DeleteRemovesTheFile) {
  ScratchDirectory dir;
  { RecordFile f("GONE.DAT", 1, 4); }
  RecordFile::deleteFile("GONE.DAT");
  EXPECT_EQ(fileSize("GONE.DAT"), -1);
}

}  // namespace
}  // namespace morva
