#include "plan/data_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "console/stop.h"
#include "files/directory_lock.h"
#include "files/file_set_commit.h"
#include "files/record_file.h"

namespace morva {

namespace {

template <size_t N>
constexpr int sum(const std::array<int, N>& widths) {
  return std::accumulate(widths.begin(), widths.end(), 0);
}
static_assert(sum(kSummaryFieldWidths) == kSummaryRecordLength);
static_assert(sum(kNamesFieldWidths) == kNamesRecordLength);
static_assert(sum(kValuesFieldWidths) == kValuesRecordLength - 18);

template <size_t N>
std::vector<int> layout(const std::array<int, N>& widths) {
  return {widths.begin(), widths.end()};
}

// The fields of "EDX(N).DAT" in file order, each bound to its place in the
// person (const or not); field 25 repeats adjustedTotalCost and is only written.
constexpr int kValueFields = 24;
template <class Person>
std::array<decltype(&std::declval<Person&>().currentAge), kValueFields> valueFields(Person& p) {
  auto& c1 = p.college(1);
  auto& c2 = p.college(2);
  auto& c3 = p.college(3);
  return {
      &p.lumpSumYear,          //  1 G
      &c1.inflationRate,       //  2 E1
      &p.growthRate,           //  3 K
      &p.lumpSumAmount,        //  4 F
      &p.monthlyStartYear,     //  5 I
      &p.currentAge,           //  6 A
      &c1.startAge,            //  7 B1
      &c1.yearlyCost,          //  8 C1
      &p.monthlyAmount,        //  9 H
      &c1.years,               // 10 D1
      &p.currentFund,          // 11 J
      &c2.yearlyCost,          // 12 C2
      &p.collegeCount,         // 13
      &c3.yearlyCost,          // 14 C3
      &c2.startAge,            // 15 B2
      &c3.startAge,            // 16 B3
      &c2.years,               // 17 D2
      &c3.years,               // 18 D3
      &c2.inflationRate,       // 19 E2
      &c3.inflationRate,       // 20 E3
      &p.totalYears,           // 21
      &p.adjustedTotalCost,    // 22
      &p.lumpSumNeeded,        // 23
      &p.monthlyDepositNeeded  // 24
  };
}

// The nearest whole number within lowest..highest; NaN gives `ifNaN`.
float wholeWithin(float value, float lowest, float highest, float ifNaN) {
  if (std::isnan(value)) return ifNaN;
  return std::clamp(std::nearbyint(value), lowest, highest);
}

// A name as the screens and printouts may show it: a damaged file's control
// bytes would drive the terminal, so NULs (a record never written) become
// blanks and other control bytes "?".
std::string nameFromFile(std::string text) {
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0)
      c = ' ';
    else if (u < 0x20 || u == 0x7F)
      c = '?';
  }
  return text;
}

// Where a load reads the files of the set from, and how it opens them. An
// empty name is a file that is not there: it reads as empty.
struct Sources {
  std::string summary = kSummaryFileName;
  std::string names = kNamesFileName;
  std::string values = kValuesFileName;
  RecordFile::Access access = RecordFile::Access::ReadWrite;
};

// Record n of the file, read through one opening as file number
// `fileNumber`, with the fields of `widths`.
template <size_t N>
RecordBuffer readRecordOf(const std::string& name, int fileNumber, int recordLength, const std::array<int, N>& widths,
                          int n, RecordFile::Access access) {
  RecordBuffer record(recordLength);
  record.defineFields(layout(widths));
  if (name.empty()) return record;
  RecordFile file(name, fileNumber, recordLength, access);
  file.readRecord(n);
  record.bytes() = file.buffer();
  file.close();
  return record;
}

void loadPerson(PersonPlan& person, int n, const Sources& from) {
  const RecordBuffer names = readRecordOf(from.names, n, kNamesRecordLength, kNamesFieldWidths, n, from.access);
  person.name = nameFromFile(names.getText(1));
  for (int c = 1; c <= kMaxColleges; ++c) {
    person.college(c).name = nameFromFile(names.getText(1 + c));
    person.college(c).adjustedCost = names.getSingle(4 + c);
  }
  const RecordBuffer values = readRecordOf(from.values, n, kValuesRecordLength, kValuesFieldWidths, n, from.access);
  const auto fields = valueFields(person);
  for (int f = 1; f <= kValueFields; ++f) *fields[f - 1] = values.getSingle(f);
  person.collegeCount = wholeWithin(person.collegeCount, 1, kMaxColleges, 1);
}

// Person n's record of "EDW(N).DAT".
RecordBuffer namesRecord(const PersonPlan& person) {
  RecordBuffer names(kNamesRecordLength);
  names.defineFields(layout(kNamesFieldWidths));
  names.setText(1, person.name);
  for (int c = 1; c <= kMaxColleges; ++c) {
    names.setText(1 + c, person.college(c).name);
    names.setSingle(4 + c, person.college(c).adjustedCost);
  }
  return names;
}

// Person n's record of "EDX(N).DAT"; the bytes outside every field stay zero.
RecordBuffer valuesRecord(const PersonPlan& person) {
  RecordBuffer values(kValuesRecordLength);
  values.defineFields(layout(kValuesFieldWidths));
  const auto fields = valueFields(person);
  for (int f = 1; f <= kValueFields; ++f) values.setSingle(f, *fields[f - 1]);
  values.setSingle(25, person.adjustedTotalCost);
  return values;
}

// Puts the record in as record n of a file image, as writing it in place
// would: the bytes before and after it stay, a gap before it is zero bytes.
void putRecord(std::vector<std::uint8_t>& image, int n, const RecordBuffer& record) {
  const size_t length = static_cast<size_t>(record.recordLength());
  const size_t at = static_cast<size_t>(n - 1) * length;
  if (image.size() < at + length) image.resize(at + length, 0);
  std::copy(record.bytes().begin(), record.bytes().end(), image.begin() + static_cast<long>(at));
}

const FileSet& dataSet() {
  static const FileSet set{kSaveMarkName, {kSummaryFileName, kNamesFileName, kValuesFileName}};
  return set;
}

// The file's length in bytes; -1 when it does not exist (or has no name).
long long fileLength(const std::string& name) {
  if (name.empty()) return -1;
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) return static_cast<long long>(st.st_size);
  if (errno == ENOENT) return -1;
  fileStop(name, errno);
}

bool isWholeCount(float value) { return value >= 0 && value <= kMaxPersons && value == std::nearbyint(value); }

// The person count the data set holds; see loadAllData. A count of 0 beside
// whole person records is damage (four zero bytes over the count, say): no
// save writes it, as a save of no person removes the person files.
float personCountOf(float stored, long long summaryLength, long long valuesLength) {
  const long long wholeRecords = std::max(valuesLength, 0LL) / kValuesRecordLength;
  if (summaryLength >= 4 && isWholeCount(stored) && !(stored == 0 && wholeRecords > 0)) return stored;
  if (wholeRecords > 0) return static_cast<float>(std::min<long long>(wholeRecords, kMaxPersons));
  return wholeWithin(stored, 0, kMaxPersons, 0);
}

void loadFrom(PlanningData& data, const Sources& from) {
  const RecordBuffer summary =
      readRecordOf(from.summary, kSummaryFileNumber, kSummaryRecordLength, kSummaryFieldWidths, 1, from.access);
  data.personCount = personCountOf(summary.getSingle(1), fileLength(from.summary), fileLength(from.values));
  data.economicAssumptions.growthRateForAll = summary.getSingle(4);
  data.economicAssumptions.inflationRateForAll = summary.getSingle(5);
  for (int n = 1; n <= data.personsInUse(); ++n) loadPerson(data.person(n), n, from);
}

// The load, the save and the deletion, each under a lock its caller holds.
void loadLocked(PlanningData& data) {
  finishFileSet(dataSet());
  loadFrom(data, Sources{});
}

void saveLocked(const PlanningData& data) {
  float currentFunds = 0, lumpSums = 0, monthlyDeposits = 0, adjustedTotalCosts = 0;
  for (int n = 1; n <= data.personsInUse(); ++n) {
    const PersonPlan& p = data.person(n);
    currentFunds += p.currentFund;
    lumpSums += p.lumpSumNeeded;
    monthlyDeposits += p.monthlyDepositNeeded;
    adjustedTotalCosts += p.adjustedTotalCost;
  }
  RecordBuffer summary(kSummaryRecordLength);
  summary.defineFields(layout(kSummaryFieldWidths));
  summary.setSingle(1, data.personCount);
  summary.setSingle(2, currentFunds);
  summary.setSingle(3, lumpSums);
  summary.setSingle(4, data.economicAssumptions.growthRateForAll);
  summary.setSingle(5, data.economicAssumptions.inflationRateForAll);
  summary.setSingle(6, lumpSums);
  summary.setSingle(7, monthlyDeposits);
  summary.setSingle(8, adjustedTotalCosts);

  // Each file's new image is its present content with the saved records put
  // in; the three are then replaced together. With no person in use the
  // person files go, in the same commit.
  finishFileSet(dataSet());
  std::vector<FileImage> images;
  images.push_back({kSummaryFileName, readWholeFile(kSummaryFileName)});
  putRecord(images.back().bytes, 1, summary);
  if (data.personsInUse() > 0) {
    FileImage names{kNamesFileName, readWholeFile(kNamesFileName)};
    FileImage values{kValuesFileName, readWholeFile(kValuesFileName)};
    for (int n = 1; n <= data.personsInUse(); ++n) {
      putRecord(names.bytes, n, namesRecord(data.person(n)));
      putRecord(values.bytes, n, valuesRecord(data.person(n)));
    }
    images.push_back(std::move(names));
    images.push_back(std::move(values));
  } else {
    images.push_back({kNamesFileName, {}, true});
    images.push_back({kValuesFileName, {}, true});
  }
  commitFileSet(dataSet(), images);
}

}  // namespace

void loadAllData(PlanningData& data) {
  const DirectoryLock lock(kLockFileName, DirectoryLock::Kind::Exclusive);
  loadLocked(data);
}

void readAllData(PlanningData& data) {
  if (!anyFileOf(dataSet())) {
    loadFrom(data, Sources{"", "", "", RecordFile::Access::ReadOnly});
    return;
  }
  const DirectoryLock lock(kLockFileName, DirectoryLock::Kind::Shared);
  const std::vector<std::string> settled = settledNames(dataSet());
  loadFrom(data, Sources{settled[0], settled[1], settled[2], RecordFile::Access::ReadOnly});
}

void saveAllData(const PlanningData& data) {
  const DirectoryLock lock(kLockFileName, DirectoryLock::Kind::Exclusive);
  saveLocked(data);
}

void deleteDataFiles(PlanningData& data) {
  const DirectoryLock lock(kLockFileName, DirectoryLock::Kind::Exclusive);
  saveLocked(data);
  commitFileSet(dataSet(), {{kSummaryFileName, {}}, {kNamesFileName, {}, true}, {kValuesFileName, {}, true}});
  for (int n = 1; n <= data.personsInUse(); ++n) clearPerson(data, n);
  loadLocked(data);
}

}  // namespace morva
