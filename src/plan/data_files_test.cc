/*
 * Runs the save, the load, the read-only load and the deletion of the planning data against real
 * files, and compares the results as raw bytes, file sizes and reloaded values. Tests put a
 * directory into a known state, by a save or by writing damaged bytes directly, call one of the
 * four functions, then look at both the data in memory and what lies on disk. The functions use
 * relative file names, so the current scratch directory is the state they share, and a nested one
 * keeps a reference set apart from the files being tested. States of a save cut off part way are
 * built by hand from temporary files and a mark.
 */
#include "plan/data_files.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "files/file_faults_for_tests.h"
#include "files/record_file.h"
#include "support/files.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

// Gives the content as unsigned bytes, so that it compares directly with the vectors singleBytes
// and someBytes build.
std::vector<std::uint8_t> bytesOf(const char* name) {
  const std::string bytes = fileBytes(name);
  return {bytes.begin(), bytes.end()};
}

// The four bytes of a single as the files hold them, low byte first. Shifting the bit pattern
// makes the result independent of the host's byte order: 1.0f is 0x3F800000 and gives 00 00 80 3F.
std::vector<std::uint8_t> singleBytes(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 24)};
}

// Overwrites one single field of a record as a damaged or foreign file might hold it.
void writeSingle(const char* name, int fileNumber, int recordLength, const int* widths, int fieldCount, int record,
                 int field, float value) {
  // The record is read before the field is set because writeRecord puts back the whole record:
  // without the read, the fields around the changed one would lose their stored values.
  RecordFile file(name, fileNumber, recordLength);
  file.defineFields(std::vector<int>(widths, widths + fieldCount));
  file.readRecord(record);
  file.setSingle(field, value);
  file.writeRecord(record);
}

// Plants a count in field 1 of "EDD1.DAT" without going through saveAllData, so the count can
// disagree with the person files, which a save would not leave behind.
void writePersonCount(float value) {
  writeSingle(kSummaryFileName, 1, kSummaryRecordLength, kSummaryFieldWidths.data(), 8, 1, 1, value);
}

// The two demonstration persons. loadDemonstrationData also wants a second variable to fill, which
// no test here looks at.
PlanningData demonstrationData() {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  return data;
}

class DataFilesTest : public ::testing::Test {
 protected:
  // GoogleTest constructs the test class anew for each test, so files left by one test are not
  // seen by the next.
  ScratchDirectory dir_;
};

// Two persons give 2 * 74 = 148 and 2 * 136 = 272 bytes, while the summary stays one record of 54.
// The summary is read back through RecordFile with the declared widths, so this test checks the
// sums, and EveryFieldLiesAtItsOffset checks where they lie.
TEST_F(DataFilesTest, SavingTwoPersonsGivesOneRecordEachAndTheSums) {
  saveAllData(demonstrationData());
  EXPECT_EQ(fs::file_size(kSummaryFileName), 54u);
  EXPECT_EQ(fs::file_size(kNamesFileName), 148u);
  EXPECT_EQ(fs::file_size(kValuesFileName), 272u);

  RecordFile summary(kSummaryFileName, 1, kSummaryRecordLength);
  summary.defineFields({kSummaryFieldWidths.begin(), kSummaryFieldWidths.end()});
  summary.readRecord(1);
  EXPECT_EQ(summary.getSingle(1), 2);
  EXPECT_EQ(summary.getSingle(2), 15000);
  EXPECT_EQ(summary.getSingle(3), 12790);
  EXPECT_EQ(summary.getSingle(6), 12790);
  // The deposits have decimal fractions that a single cannot hold exactly, so this sum is compared
  // within a few units in the last place; the other sums are whole numbers and compare exactly.
  EXPECT_FLOAT_EQ(summary.getSingle(7), 177.92f);
  EXPECT_EQ(summary.getSingle(8), 81661);
}

TEST_F(DataFilesTest, ValuesRecordLayout) {
  PlanningData data = demonstrationData();
  // A cost with a fraction uses more of the single's bytes than a small whole number would, so a
  // wrong byte order or a lossy conversion shows.
  data.person(1).adjustedTotalCost = 58557.19f;
  saveAllData(data);
  const std::vector<std::uint8_t> file = bytesOf(kValuesFileName);
  ASSERT_EQ(file.size(), 272u);
  std::vector<std::uint8_t> expected = singleBytes(58557.19f);
  expected.push_back(' ');
  expected.push_back(' ');
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 98, file.begin() + 104), expected);  // field 22
  // Field 22 is six bytes wide and ends in two blanks, but its repeat in field 25 is only four
  // wide, so the blanks are dropped before the second comparison.
  expected.resize(4);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 114, file.begin() + 118), expected);  // field 25
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 118, file.begin() + 136), std::vector<std::uint8_t>(18, 0));
  // Record 2 starts at byte 136, and collegeCount is field 13 at offset 60, the sum of the twelve
  // widths before it. This also proves that the second person lands in the second record.
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 136 + 60, file.begin() + 136 + 64),
            singleBytes(1));  // John's count
}

TEST_F(DataFilesTest, EveryValueRoundTripsBitForBit) {
  PlanningData data;
  data.personCount = 1;
  data.economicAssumptions = {5.5f, 9.25f};
  PersonPlan& p = data.person(1);
  p.name = "Ann";
  // Each step multiplies by -3.3, giving 0.1, -0.33, 1.089 and so on, so the signs alternate and
  // no two fields hold the same value; a swapped pair of fields cannot go unnoticed.
  float next = 0.1f;  // a distinct, awkward value for each field
  for (float* field :
       {&p.currentAge, &p.lumpSumAmount, &p.lumpSumYear, &p.monthlyAmount, &p.monthlyStartYear, &p.currentFund,
        &p.growthRate, &p.adjustedTotalCost, &p.totalYears, &p.lumpSumNeeded, &p.monthlyDepositNeeded}) {
    *field = next;
    next = -next * 3.3f;
  }
  for (CollegePlan& c : p.colleges) {
    // The number's text grows with its value, so the names of the later colleges exceed 14 bytes
    // and are cut by the save; the check on x.name below pads and cuts in the same way.
    c.name = "C" + std::to_string(next);
    for (float* field : {&c.startAge, &c.yearlyCost, &c.years, &c.inflationRate, &c.adjustedCost}) {
      *field = next;
      next = -next * 3.3f;
    }
  }
  // Set after the loops because a load rounds collegeCount and holds it within 1 to 3; one of the
  // awkward values would not come back unchanged.
  p.collegeCount = 2;
  // The smallest subnormal single, which would turn into 0 if the path through the file flushed
  // such values or passed them through a rounded text.
  p.monthlyDepositNeeded = std::numeric_limits<float>::denorm_min();
  saveAllData(data);

  // A new object, so a field the load failed to set would show its initial value and not the one
  // that was saved.
  PlanningData loaded;
  loadAllData(loaded);
  EXPECT_EQ(loaded.personCount, 1);
  EXPECT_EQ(loaded.economicAssumptions.inflationRateForAll, 5.5f);
  EXPECT_EQ(loaded.economicAssumptions.growthRateForAll, 9.25f);
  const PersonPlan& q = loaded.person(1);
  // Compares bit patterns because == is too loose for this purpose: it takes 0 and -0 as equal.
  // The values themselves are printed on a failure.
  const auto expectSame = [](float got, float saved) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(saved)) << got << " " << saved;
  };
  // The load does not trim the padding, so a short name comes back at the full field width: 3
  // letters and 11 blanks.
  EXPECT_EQ(q.name, "Ann" + std::string(11, ' '));
  expectSame(q.currentAge, p.currentAge);
  expectSame(q.collegeCount, p.collegeCount);
  expectSame(q.lumpSumAmount, p.lumpSumAmount);
  expectSame(q.lumpSumYear, p.lumpSumYear);
  expectSame(q.monthlyAmount, p.monthlyAmount);
  expectSame(q.monthlyStartYear, p.monthlyStartYear);
  expectSame(q.currentFund, p.currentFund);
  expectSame(q.growthRate, p.growthRate);
  expectSame(q.adjustedTotalCost, p.adjustedTotalCost);
  expectSame(q.totalYears, p.totalYears);
  expectSame(q.lumpSumNeeded, p.lumpSumNeeded);
  expectSame(q.monthlyDepositNeeded, p.monthlyDepositNeeded);
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE(c);
    const CollegePlan& x = q.college(c);
    const CollegePlan& y = p.college(c);
    EXPECT_EQ(x.name, (y.name + std::string(14, ' ')).substr(0, 14));
    expectSame(x.startAge, y.startAge);
    expectSame(x.yearlyCost, y.yearlyCost);
    expectSame(x.years, y.years);
    expectSame(x.inflationRate, y.inflationRate);
    expectSame(x.adjustedCost, y.adjustedCost);
  }
}

TEST_F(DataFilesTest, NamesAreCutToFourteenAndPaddedWithBlanks) {
  PlanningData data;
  data.personCount = 1;
  data.person(1).collegeCount = 1;
  data.person(1).name = "Christopher Columbus";  // 20 characters
  data.person(1).college(1).name = "Yal";
  saveAllData(data);
  const std::vector<std::uint8_t> file = bytesOf(kNamesFileName);
  // Checked in the file as well as after the load, so a cut made only while loading would not
  // pass.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 14), "Christopher Co");
  PlanningData loaded;
  loadAllData(loaded);
  EXPECT_EQ(loaded.person(1).name, "Christopher Co");
  EXPECT_EQ(loaded.person(1).college(1).name, "Yal           ");
}

TEST_F(DataFilesTest, CollegeCountLoadsWithinOneToThree) {
  struct Case {
    float stored, loaded;
  };
  // The save writes the count as it is and the load corrects it, rounding first and clamping
  // after. A half goes to the even neighbour in the default rounding mode, so 2.5 gives 2 while
  // 2.6 gives 3; -4 and 0 rise to 1, 7 falls to 3, and NaN has its own result of 1.
  for (const Case& c : {Case{0, 1}, Case{2, 2}, Case{3, 3}, Case{-4, 1}, Case{2.5f, 2}, Case{2.6f, 3}, Case{7, 3},
                        Case{std::numeric_limits<float>::quiet_NaN(), 1}}) {
    PlanningData data;
    data.personCount = 1;
    data.person(1).collegeCount = c.stored;
    saveAllData(data);
    PlanningData loaded;
    loadAllData(loaded);
    EXPECT_EQ(loaded.person(1).collegeCount, c.loaded) << c.stored;
  }
}

TEST_F(DataFilesTest, EmptiedPersonLoadsWithOneCollege) {
  PlanningData data = demonstrationData();
  // clearPerson leaves a collegeCount of 0, which is saved as 0 and raised to 1 by the load. The
  // empty name becomes 14 blanks in its field. Person 2 is checked as well, since emptying one
  // person must not move or change the next record.
  clearPerson(data, 1);
  saveAllData(data);
  PlanningData loaded;
  loadAllData(loaded);
  EXPECT_EQ(loaded.person(1).collegeCount, 1);
  EXPECT_EQ(loaded.person(1).name, std::string(14, ' '));
  EXPECT_EQ(loaded.person(1).currentFund, 0);
  EXPECT_EQ(loaded.person(2).name, "John          ");
}

TEST_F(DataFilesTest, LoweringThePersonCountKeepsTheOldRecords) {
  PlanningData data;
  data.personCount = 5;
  for (int n = 1; n <= 5; ++n) data.person(n).name = "P" + std::to_string(n);
  saveAllData(data);
  // The second save puts records 1 to 3 into the present five-record files, so their sizes stay.
  // Person 4 remains on disk but lies beyond the count, and the load leaves that entry of the new
  // object untouched.
  data.personCount = 3;
  saveAllData(data);
  EXPECT_EQ(fs::file_size(kNamesFileName), 5u * 74);
  EXPECT_EQ(fs::file_size(kValuesFileName), 5u * 136);
  PlanningData loaded;
  loadAllData(loaded);
  EXPECT_EQ(loaded.personCount, 3);
  EXPECT_EQ(loaded.person(3).name, "P3" + std::string(12, ' '));
  EXPECT_EQ(loaded.person(4).name, "");  // not read
}

TEST_F(DataFilesTest, DamagedPersonCountIsTakenAsTheNearestWholeCount) {
  struct Case {
    float stored, loaded;
  };
  // There is no whole record in "EDX(N).DAT" to count here, so personCountOf falls back to the
  // stored number: 37.6 rounds to 38 and is held to 10, infinity also ends at 10, and 0.6 rounds
  // up to 1. The cases can share one directory because a load creates the person files empty at
  // most, which still gives no whole record.
  for (const Case& c : {Case{37.6f, 10}, Case{-3, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                        Case{std::numeric_limits<float>::infinity(), 10}, Case{2.5f, 2}, Case{0.6f, 1}}) {
    writePersonCount(c.stored);
    PlanningData loaded;
    loadAllData(loaded);
    EXPECT_EQ(loaded.personCount, c.loaded) << c.stored;
  }
}

TEST_F(DataFilesTest, MissingAndShortFilesReadAsZeros) {
  PlanningData data;
  // With a count of 0 the loop over the persons does not run, so the person files are neither
  // opened nor created.
  loadAllData(data);  // first start: an empty summary file appears
  EXPECT_EQ(data.personCount, 0);
  EXPECT_EQ(fs::file_size(kSummaryFileName), 0u);
  EXPECT_FALSE(fs::exists(kNamesFileName));

  writePersonCount(2);
  // The bytes 00 00 80 40 are the single 4.0, low byte first. The length is passed explicitly
  // because the text starts with NULs. Four bytes are no whole record, yet the count of 2 stands,
  // as it is a whole number within the limits; the rest of record 1 and all of record 2 read as
  // zeros.
  std::ofstream(kValuesFileName, std::ios::binary).write("\x00\x00\x80\x40", 4);  // record 1 cut after field 1
  loadAllData(data);
  EXPECT_EQ(data.personCount, 2);
  EXPECT_EQ(data.person(1).lumpSumYear, 4);
  EXPECT_EQ(data.person(1).currentAge, 0);
  EXPECT_EQ(data.person(2).collegeCount, 1);
  EXPECT_EQ(data.person(2).name, std::string(14, ' '));  // a record never written: NULs shown as blanks
}

TEST_F(DataFilesTest, ControlBytesInADamagedNameNeverReachTheScreen) {
  writePersonCount(1);
  // Three bytes of this name are control bytes: 0x1B, 0x07 and 0x7F. Each becomes one "?", while
  // the printable "[2J" after the first stays, so the length is kept: 9 characters and 5 blanks
  // fill the field of 14.
  std::string record = "Ann\x1b[2J\x07\x7f" + std::string(60, ' ');
  record.resize(74, ' ');
  std::ofstream(kNamesFileName, std::ios::binary) << record;
  PlanningData data;
  loadAllData(data);
  EXPECT_EQ(data.person(1).name, "Ann?[2J??     ");
}

TEST_F(DataFilesTest, DeleteLeavesOnlyAnEmptySummaryFile) {
  // The count of 0 takes the other branch of the save inside the deletion, where the person files
  // are removed before the deletion's own commit runs. Both ways must end in the same directory.
  for (float count : {2.0f, 0.0f}) {
    PlanningData data = demonstrationData();
    data.personCount = count;
    data.economicAssumptions = {5, 10};
    deleteDataFiles(data);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{kLockFileName, kSummaryFileName})) << count;
    EXPECT_EQ(fs::file_size(kSummaryFileName), 0u);
    EXPECT_EQ(data.personCount, 0);
    EXPECT_EQ(data.economicAssumptions.growthRateForAll, 0);
    EXPECT_EQ(data.economicAssumptions.inflationRateForAll, 0);
    // Only persons 1 to personCount are emptied in memory, so with a count of 0 the demonstration
    // persons stay in the object and these checks would fail. With 2, collegeCount is 0 and not 1,
    // because the closing load finds no person and so does not apply its lower limit.
    if (count == 2) {
      EXPECT_EQ(data.person(1).name, "");
      EXPECT_EQ(data.person(2).collegeCount, 0);
    }
  }
}

// Every field of the three records at its byte offset, by a distinct value
// in each: the single's four bytes, then blanks to the field's width.
TEST_F(DataFilesTest, EveryFieldLiesAtItsOffset) {
  using Item = float& (*)(PersonPlan&);
  // One place in a record: its byte offset, its width and a function giving a reference to the
  // person's matching value. Through the reference the same table fills the person, supplies the
  // expected bytes and compares the loaded person.
  struct Field {
    int offset, width;
    Item item;
  };
  // Each offset is the sum of the widths before it: growthRate is at 4 + 4 = 8 and six wide, so
  // lumpSumAmount is at 14. The numbers are written out and not derived from kValuesFieldWidths,
  // so a changed width or order there makes this test fail.
  const std::vector<Field> values = {
      {0, 4, [](PersonPlan& p) -> float& { return p.lumpSumYear; }},
      {4, 4, [](PersonPlan& p) -> float& { return p.college(1).inflationRate; }},
      {8, 6, [](PersonPlan& p) -> float& { return p.growthRate; }},
      {14, 6, [](PersonPlan& p) -> float& { return p.lumpSumAmount; }},
      {20, 4, [](PersonPlan& p) -> float& { return p.monthlyStartYear; }},
      {24, 4, [](PersonPlan& p) -> float& { return p.currentAge; }},
      {28, 4, [](PersonPlan& p) -> float& { return p.college(1).startAge; }},
      {32, 6, [](PersonPlan& p) -> float& { return p.college(1).yearlyCost; }},
      {38, 6, [](PersonPlan& p) -> float& { return p.monthlyAmount; }},
      {44, 4, [](PersonPlan& p) -> float& { return p.college(1).years; }},
      {48, 6, [](PersonPlan& p) -> float& { return p.currentFund; }},
      {54, 6, [](PersonPlan& p) -> float& { return p.college(2).yearlyCost; }},
      {60, 4, [](PersonPlan& p) -> float& { return p.collegeCount; }},
      {64, 6, [](PersonPlan& p) -> float& { return p.college(3).yearlyCost; }},
      {70, 4, [](PersonPlan& p) -> float& { return p.college(2).startAge; }},
      {74, 4, [](PersonPlan& p) -> float& { return p.college(3).startAge; }},
      {78, 4, [](PersonPlan& p) -> float& { return p.college(2).years; }},
      {82, 4, [](PersonPlan& p) -> float& { return p.college(3).years; }},
      {86, 4, [](PersonPlan& p) -> float& { return p.college(2).inflationRate; }},
      {90, 4, [](PersonPlan& p) -> float& { return p.college(3).inflationRate; }},
      {94, 4, [](PersonPlan& p) -> float& { return p.totalYears; }},
      {98, 6, [](PersonPlan& p) -> float& { return p.adjustedTotalCost; }},
      {104, 6, [](PersonPlan& p) -> float& { return p.lumpSumNeeded; }},
      {110, 4, [](PersonPlan& p) -> float& { return p.monthlyDepositNeeded; }},
      {114, 4, [](PersonPlan& p) -> float& { return p.adjustedTotalCost; }},  // again
  };
  // The costs follow four names of 14 bytes, hence the start at 56.
  const std::vector<Field> costs = {
      {56, 6, [](PersonPlan& p) -> float& { return p.college(1).adjustedCost; }},
      {62, 6, [](PersonPlan& p) -> float& { return p.college(2).adjustedCost; }},
      {68, 6, [](PersonPlan& p) -> float& { return p.college(3).adjustedCost; }},
  };
  PlanningData data;
  data.personCount = 1;
  data.economicAssumptions = {5.5f, 9.25f};  // inflation, growth
  PersonPlan& p = data.person(1);
  p.name = "Person";
  p.college(1).name = "College one";
  p.college(2).name = "College two";
  p.college(3).name = "College three";
  float next = 101;
  // The 25 entries receive 101 to 125. The last entry refers to adjustedTotalCost again, so its
  // 125 replaces the 122 set by entry 22, and both fields are then expected to hold 125. The
  // expected values are read from the person after all assignments, which makes this work.
  for (const Field& f : values) f.item(p) = next++;
  for (const Field& f : costs) f.item(p) = next++;
  // The loop gave it 113, which the load would turn into 3; a value within 1 to 3 survives the
  // comparison at the end.
  p.collegeCount = 2;
  saveAllData(data);

  const auto expectField = [](const std::vector<std::uint8_t>& file, int offset, int width, float value) {
    std::vector<std::uint8_t> expected = singleBytes(value);
    expected.resize(static_cast<size_t>(width), ' ');
    // The size is checked before the range is built, since iterators beyond the end of the vector
    // would be undefined behaviour. A failed ASSERT leaves only this lambda, and the remaining
    // fields are still checked.
    ASSERT_GE(file.size(), static_cast<size_t>(offset + width));
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + offset, file.begin() + offset + width), expected)
        << "field at " << offset << " holding " << value;
  };
  const std::vector<std::uint8_t> x = bytesOf(kValuesFileName);
  ASSERT_EQ(x.size(), 136u);
  for (const Field& f : values) expectField(x, f.offset, f.width, f.item(p));

  const std::vector<std::uint8_t> w = bytesOf(kNamesFileName);
  ASSERT_EQ(w.size(), 74u);
  EXPECT_EQ(std::string(w.begin(), w.begin() + 56), "Person        College one   College two   College three ");
  for (const Field& f : costs) expectField(w, f.offset, f.width, f.item(p));

  const std::vector<std::uint8_t> d = bytesOf(kSummaryFileName);
  ASSERT_EQ(d.size(), 54u);
  // With one person each sum equals that person's own value. The growth rate lies before the
  // inflation rate in the file, although economicAssumptions is initialised the other way round.
  const struct {
    int offset, width;
    float value;
  } summary[] = {
      {0, 4, 1},     {4, 8, p.currentFund},    {12, 8, p.lumpSumNeeded},        {20, 6, 9.25f},
      {26, 6, 5.5f}, {32, 8, p.lumpSumNeeded}, {40, 6, p.monthlyDepositNeeded}, {46, 8, p.adjustedTotalCost}};
  for (const auto& f : summary) expectField(d, f.offset, f.width, f.value);

  // And back: the load takes every value from its own field.
  PlanningData loaded;
  loadAllData(loaded);
  for (const Field& f : values) EXPECT_EQ(f.item(loaded.person(1)), f.item(p)) << "field at " << f.offset;
  for (const Field& f : costs) EXPECT_EQ(f.item(loaded.person(1)), f.item(p)) << "field at " << f.offset;
}

// A pattern in which neighbouring bytes differ, so a shifted or overwritten byte shows: seed 1
// gives 1, 8, 15 and so on, wrapping at 256. Different seeds keep the contents of the files apart.
std::vector<std::uint8_t> someBytes(size_t count, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

// Replaces the whole content; an empty vector leaves an existing file with no bytes, which one of
// the deletion states below needs.
void putBytes(const char* name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Persons whose name, age, cost and fund depend on their number, so a record in the wrong place is
// noticed. collegeCount is 1 because the load would change a 0 to 1, and then saving the loaded
// data again would not give the same bytes. The count must not exceed kMaxPersons.
PlanningData namedPersons(int count) {
  PlanningData data;
  data.personCount = static_cast<float>(count);
  data.economicAssumptions = {6, 9};
  for (int n = 1; n <= count; ++n) {
    PersonPlan& p = data.person(n);
    p.name = "Person " + std::to_string(n);
    p.currentAge = static_cast<float>(n);
    p.collegeCount = 1;
    p.college(1).name = "College " + std::to_string(n);
    p.college(1).yearlyCost = 1000.5f * static_cast<float>(n);
    p.currentFund = 10.25f * static_cast<float>(n);
  }
  return data;
}

// A save puts records 1 to personCount into each file as it is and keeps
// every other byte: records beyond the count, a torn last record, the bytes
// beyond record 1 of "EDD1.DAT" and the 18 bytes outside the fields of
// records beyond the count.
TEST_F(DataFilesTest, ASaveKeepsEveryByteBeyondTheRecordsItWrites) {
  saveAllData(namedPersons(2));
  const auto saved = directoryNow();

  // The first save, in the test's own directory, supplies the expected records. The second runs
  // here over files of unrelated bytes, whose lengths leave a tail of 6 bytes, a torn record of 30
  // and a torn record of 100.
  ScratchDirectory other;
  const std::vector<std::uint8_t> summary = someBytes(54 + 6, 1);
  const std::vector<std::uint8_t> names = someBytes(5 * 74 + 30, 2);
  const std::vector<std::uint8_t> values = someBytes(4 * 136 + 100, 3);
  putBytes(kSummaryFileName, summary);
  putBytes(kNamesFileName, names);
  putBytes(kValuesFileName, values);
  saveAllData(namedPersons(2));

  // The expected file is the reference save's bytes followed by the old bytes from that point on.
  // For the names this is 148 new bytes and then the old bytes 148 to 399, three whole records and
  // the torn one.
  const auto expect = [&](const char* name, const std::vector<std::uint8_t>& before, size_t written) {
    std::vector<std::uint8_t> expected(saved.at(name).begin(), saved.at(name).end());
    ASSERT_EQ(expected.size(), written);
    expected.insert(expected.end(), before.begin() + static_cast<long>(written), before.end());
    EXPECT_EQ(bytesOf(name), expected) << name;
  };
  expect(kSummaryFileName, summary, 54);
  expect(kNamesFileName, names, 148);
  expect(kValuesFileName, values, 272);
  EXPECT_EQ(directoryNow().size(), 4u);  // nothing left beside them but the lock file
}

// Where "EDD1.DAT" cannot give a whole count from 0 to 10, or gives 0 beside
// whole records (no save leaves both), the count is the number of whole
// records of "EDX(N).DAT", and the persons and a save after them are as
// before the damage.
TEST_F(DataFilesTest, ADamagedOrMissingCountIsTakenFromTheValuesFile) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void()> damage;
    float loaded;
  };
  // Three whole records stand in "EDX(N).DAT" in each case. A whole count of 2 is still believed
  // over them, and a summary cut to 4 bytes still holds its count. Minus 0 behaves like 0, since
  // the two compare equal.
  const Case cases[] = {
      {"NaN", [&] { writePersonCount(nan); }, 3},
      {"infinite", [&] { writePersonCount(inf); }, 3},
      {"minus infinite", [&] { writePersonCount(-inf); }, 3},
      {"fraction", [] { writePersonCount(2.5f); }, 3},
      {"above 10", [] { writePersonCount(11); }, 3},
      {"negative", [] { writePersonCount(-1); }, 3},
      {"empty", [] { fs::resize_file(kSummaryFileName, 0); }, 3},
      {"cut inside the count", [] { fs::resize_file(kSummaryFileName, 3); }, 3},
      {"deleted", [] { fs::remove(kSummaryFileName); }, 3},
      {"cut after the count", [] { fs::resize_file(kSummaryFileName, 4); }, 3},
      {"a lower whole count", [] { writePersonCount(2); }, 2},
      {"four zero bytes over the count", [] { writePersonCount(0.0f); }, 3},
      {"a count of minus 0", [] { writePersonCount(-0.0f); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    saveAllData(namedPersons(3));
    const auto saved = directoryNow();
    c.damage();
    PlanningData loaded;
    loadAllData(loaded);
    EXPECT_EQ(loaded.personCount, c.loaded);
    for (int n = 1; n <= loaded.personsInUse(); ++n)
      EXPECT_EQ(loaded.person(n).name, ("Person " + std::to_string(n) + "      "));
    // After the count of 2, a save would store 2 and not the 3 expected below.
    if (c.loaded != 3) continue;
    saveAllData(loaded);
    const auto now = directoryNow();
    EXPECT_EQ(now.at(kNamesFileName), saved.at(kNamesFileName));
    EXPECT_EQ(now.at(kValuesFileName), saved.at(kValuesFileName));
    // Only the count is compared, because the rates in "EDD1.DAT" cannot be recovered: where the
    // file was emptied or deleted they load as 0, and the new save writes them so.
    EXPECT_EQ(std::vector<std::uint8_t>(now.at(kSummaryFileName).begin(), now.at(kSummaryFileName).begin() + 4),
              singleBytes(3));
  }
}

TEST_F(DataFilesTest, TheRecoveredCountIsTheWholeRecordsOfTheValuesFileUpToTen) {
  struct Case {
    size_t valuesBytes;
    float stored, loaded;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 3 * 136 + 68 bytes hold three whole records and a half one, which is not counted; twelve
  // records are held to 10. One whole record outweighs the stored 4.5, but with 135 bytes there is
  // none, and 4.5 is rounded to the even 4.
  for (const Case& c : {Case{3 * 136 + 68, nan, 3}, Case{12 * 136, nan, 10}, Case{136, 4.5f, 1}, Case{135, nan, 0},
                        Case{135, 4.5f, 4}, Case{0, 7.25f, 7}}) {
    SCOPED_TRACE(c.valuesBytes);
    putBytes(kValuesFileName, std::vector<std::uint8_t>(c.valuesBytes, 0));
    writePersonCount(c.stored);
    PlanningData loaded;
    loadAllData(loaded);
    EXPECT_EQ(loaded.personCount, c.loaded) << c.stored;
  }
}

TEST_F(DataFilesTest, AFreshDirectoryStaysWithoutPersons) {
  PlanningData data;
  loadAllData(data);
  EXPECT_EQ(data.personCount, 0);
  // Comparing names and contents of the whole directory also proves that no person file was
  // created.
  EXPECT_EQ(directoryNow(), (DirectoryFiles{{kLockFileName, ""}, {kSummaryFileName, ""}}));
}

// A save that cannot write "EDX(N).DAT" stops with "Permission denied" before
// anything is written: all three files stay as they were.
TEST_F(DataFilesTest, AReadOnlyValuesFileStopsTheSaveAndKeepsTheOldSet) {
  saveAllData(namedPersons(3));
  const auto before = directoryNow();
  fs::permissions(kValuesFileName, fs::perms(0444));
  // The new data differs from the old in person 1, in the number of records and in the count, so
  // replacing even one of the three files would show in the comparison of the directories.
  PlanningData changed = namedPersons(4);
  changed.person(1).name = "Changed";
  EXPECT_EQ(faults::stopTextAsUser([&] { saveAllData(changed); }), "Permission denied");
  EXPECT_EQ(directoryNow(), before);
}

// Loading, saving and deleting all data first finish a save that was cut off
// after its mark and take back one cut off before it.
TEST_F(DataFilesTest, LoadSaveAndDeleteFinishOrTakeBackACutOffSave) {
  for (bool marked : {true, false}) {
    SCOPED_TRACE(marked);
    {
      ScratchDirectory dir;
      saveAllData(namedPersons(3));
      PlanningData four = namedPersons(4);
      // The names file of a four-person save, made in a directory of its own so that the
      // three-person set under test stays as it is.
      const std::vector<std::uint8_t> newNames = [&] {
        ScratchDirectory elsewhere;
        saveAllData(four);
        return bytesOf(kNamesFileName);
      }();
      putBytes((std::string(".") + kNamesFileName + ".TMP").c_str(), newNames);
      // The mark lists this one file only, so finishing replaces the names and leaves the count
      // and the values of the three-person save. Without the mark the temporary file counts as
      // unfinished and is removed.
      if (marked) std::ofstream(kSaveMarkName) << "FILE SET COMMIT\n" << kNamesFileName << "\nEND\n";
      const auto names = bytesOf(kNamesFileName);
      PlanningData loaded;
      loadAllData(loaded);
      EXPECT_EQ(directoryNow().size(), 4u);  // the three and the lock file
      EXPECT_EQ(bytesOf(kNamesFileName), marked ? newNames : names);
      EXPECT_EQ(loaded.person(4).name, "");  // the count is still 3
    }
    {
      ScratchDirectory dir;
      saveAllData(namedPersons(3));
      // One record of pattern bytes stands in for the cut-off save's values. If marked, it
      // replaces the three records before the new save puts person 1 over it, leaving 136 bytes.
      // If not, it is dropped and the new record goes into the old file of three. The age at
      // offset 24 shows that the new save came last in both cases.
      putBytes((std::string(".") + kValuesFileName + ".TMP").c_str(), someBytes(136, 9));
      if (marked) std::ofstream(kSaveMarkName) << "FILE SET COMMIT\n" << kValuesFileName << "\nEND\n";
      PlanningData data = namedPersons(1);
      saveAllData(data);
      const auto values = bytesOf(kValuesFileName);
      ASSERT_EQ(values.size(), marked ? 136u : 3u * 136);  // the finished save had one record
      EXPECT_EQ(std::vector<std::uint8_t>(values.begin() + 24, values.begin() + 28), singleBytes(1));  // age
      EXPECT_EQ(directoryNow().size(), 4u);
    }
    {
      ScratchDirectory dir;
      saveAllData(namedPersons(3));
      putBytes((std::string(".") + kSummaryFileName + ".TMP").c_str(), someBytes(54, 9));
      if (marked) std::ofstream(kSaveMarkName) << "FILE SET COMMIT\n" << kSummaryFileName << "\nEND\n";
      // The data names two persons while the files hold three: the deletion removes the person
      // files whole, so record 3 does not survive it.
      PlanningData data = namedPersons(2);
      deleteDataFiles(data);
      EXPECT_EQ(directoryNow(), (DirectoryFiles{{kLockFileName, ""}, {kSummaryFileName, ""}}));
    }
  }
}

// A save of no person removes the person files in its commit, so that a
// count of 0 never stands beside person records (which the load would take
// for a damaged count).
TEST_F(DataFilesTest, ASaveOfNoPersonRemovesThePersonFiles) {
  saveAllData(namedPersons(3));
  // The three persons stay in memory and only the count is 0, so the removal must follow from the
  // count.
  PlanningData none = namedPersons(3);
  none.personCount = 0;
  saveAllData(none);
  EXPECT_FALSE(fs::exists(kNamesFileName));
  EXPECT_FALSE(fs::exists(kValuesFileName));
  EXPECT_EQ(fs::file_size(kSummaryFileName), 54u);
  PlanningData loaded;
  loadAllData(loaded);
  EXPECT_EQ(loaded.personCount, 0);
  EXPECT_EQ(directoryNow().size(), 2u);  // "EDD1.DAT" and the lock file
}

// The report's reading gives what the module's load gives, but makes,
// changes and finishes nothing: no "EDD1.DAT" or person file is created, a
// save cut off after its mark is read as finished and stays as it was.
TEST_F(DataFilesTest, ReadingOnlyGivesTheLoadsDataAndChangesNothing) {
  {
    PlanningData read;
    readAllData(read);
    EXPECT_EQ(read.personCount, 0);
    EXPECT_TRUE(directoryNow().empty());  // not even the lock file
  }
  // Each state is a function because it must run inside the scratch directory the loop below
  // creates for it.
  struct Case {
    const char* what;
    std::function<void()> state;
  };
  const Case cases[] = {
      {"a saved set", [] { saveAllData(namedPersons(3)); }},
      {"no EDD1.DAT",
       [] {
         saveAllData(namedPersons(3));
         fs::remove(kSummaryFileName);
       }},
      {"a count of 4 with no person files",
       [] {
         saveAllData(namedPersons(3));
         fs::remove(kNamesFileName);
         fs::remove(kValuesFileName);
         // A valid count without any person records: both readings give four persons of zeros and
         // blank names, but only loadAllData may create the two files.
         writePersonCount(4);
       }},
      {"a save of four persons cut off after its mark",
       [] {
         saveAllData(namedPersons(3));
         const auto files = [] {
           ScratchDirectory elsewhere;
           saveAllData(namedPersons(4));
           return directoryNow();
         }();
         for (const char* name : {kSummaryFileName, kNamesFileName, kValuesFileName}) {
           const std::string& bytes = files.at(name);
           putBytes(("." + std::string(name) + ".TMP").c_str(), {bytes.begin(), bytes.end()});
         }
         // The cut falls between two replacements: "EDD1.DAT" already counts four persons while
         // the other two still hold three records under their own names. The reading has to take
         // the summary in place and the other two from their temporary files.
         fs::rename(std::string(".") + kSummaryFileName + ".TMP", kSummaryFileName);  // one renamed already
         std::ofstream(kSaveMarkName) << "FILE SET COMMIT\n"
                                      << kSummaryFileName << "\n"
                                      << kNamesFileName << "\n"
                                      << kValuesFileName << "\nEND\n";
       }},
      {"a deletion cut off after its mark",
       [] {
         saveAllData(namedPersons(3));
         putBytes((std::string(".") + kSummaryFileName + ".TMP").c_str(), {});
         // The person files still exist here but are listed for removal, so the reading must treat
         // them as gone. If it looked at "EDX(N).DAT" itself, the empty summary would make it take
         // the count of 3 from the records there.
         std::ofstream(kSaveMarkName) << "FILE SET COMMIT\n"
                                      << kSummaryFileName << "\nREMOVE " << kNamesFileName << "\nREMOVE "
                                      << kValuesFileName << "\nEND\n";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    c.state();
    const DirectoryFiles before = directoryNow();
    PlanningData read;
    // This order matters: the directory is compared before loadAllData runs, because that load
    // finishes the cut-off save and creates files.
    readAllData(read);
    EXPECT_EQ(directoryNow(), before);
    PlanningData loaded;
    loadAllData(loaded);
    EXPECT_EQ(read.personCount, loaded.personCount);
    EXPECT_EQ(read.economicAssumptions.growthRateForAll, loaded.economicAssumptions.growthRateForAll);
    // Goes beyond the count up to kMaxPersons, so a person filled by only one of the two readings
    // is found as well.
    for (int n = 1; n <= kMaxPersons; ++n) {
      EXPECT_EQ(read.person(n).name, loaded.person(n).name) << n;
      EXPECT_EQ(read.person(n).currentAge, loaded.person(n).currentAge) << n;
      EXPECT_EQ(read.person(n).college(1).adjustedCost, loaded.person(n).college(1).adjustedCost) << n;
    }
  }
}

}  // namespace
}  // namespace morva
