// Test support: the bytes of a control record as the file holds them, built
// from the record's own field widths, so that a test states a record by its
// named fields and compares bytes.
#pragma once

#include <string>

#include "control/control_record.h"

namespace morva {

// The 27 bytes of a control record holding these fields (whole numbers, each
// a 16-bit integer low byte first, padded with blanks to its width).
std::string controlRecordBytes(const ControlRecord& record);

// Field n (1 to 10, in file order) of a 27-byte record as a signed 16-bit
// integer; -99999 when the bytes are too short to hold it.
int controlRecordField(const std::string& bytes, int n);

// The bytes as two hex digits each, for comparisons that show where they differ.
std::string hexBytes(const std::string& bytes);

}  // namespace morva
