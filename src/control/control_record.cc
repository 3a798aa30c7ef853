/*
 * Carries the control record between memory and its file, field by field. Reading and writing both
 * walk the pointer list of fieldsOf beside the widths of the header, so the two orders must agree.
 * The stamped write and a stop answer change the caller's record and then store it; another answer
 * changes memory only.
 */
#include "control/control_record.h"

#include <vector>

#include "files/record_file.h"

namespace morva {
namespace {

// Entry i is field number i + 1, with width i; a swapped pair would still compile. The pointers
// are valid only while r lives.
std::array<float*, 10> fieldsOf(ControlRecord& r) {
  return {&r.writeStamp, &r.presentationFlag, &r.activityCode, &r.spareCode,   &r.presentationStep, &r.spareWord,
          &r.mode,       &r.resumeCode,       &r.reserved,     &r.printerSetup};
}

}  // namespace

ControlRecord readControlRecord() {
  RecordFile file(kControlFileName, kControlFileNumber, kControlRecordLength);
  file.defineFields(std::vector<int>(kControlFieldWidths.begin(), kControlFieldWidths.end()));
  file.readRecord(1);
  ControlRecord record;
  auto fields = fieldsOf(record);
  for (int i = 0; i < 10; ++i) *fields[i] = file.getInteger(i + 1);
  file.close();
  return record;
}

void writeControlRecord(const ControlRecord& record) {
  RecordFile file(kControlFileName, kControlFileNumber, kControlRecordLength);
  file.defineFields(std::vector<int>(kControlFieldWidths.begin(), kControlFieldWidths.end()));
  // fieldsOf needs a record it may change, hence the copy.
  ControlRecord copy = record;
  auto fields = fieldsOf(copy);
  for (int i = 0; i < 10; ++i) file.setInteger(i + 1, *fields[i]);
  file.writeRecord(1);
  file.close();
}

void stampAndWrite(ControlRecord& record) {
  if (record.spareCode == 0.0f) record.spareCode = 1;
  record.writeStamp = 2;
  if (record.spareCode > 2.0f) record.spareCode = 1;
  writeControlRecord(record);
}

bool isStopAnswer(std::string_view answer) { return answer == "z" || answer == "Z"; }

bool presentationStopCheck(ControlRecord& record, std::string_view answer) {
  if (isStopAnswer(answer)) {
    record.stopPresentation();
    writeControlRecord(record);
    return true;
  }
  record.presentationFlag = 1;
  return false;
}

}  // namespace morva
