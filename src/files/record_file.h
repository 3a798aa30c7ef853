// RecordFile: a file of fixed-length records in the working directory.
//
// Record n occupies bytes (n-1)*L .. n*L-1. A record is a row of fixed-width
// fields holding text (blank padded, cut to width at the end of a UTF-8
// character), a 16-bit integer (rounded half to even, low byte first, blank
// padded) or a single (IEEE 754, low byte first, blank padded). The file is opened when the object is made and closed
// when it is closed or destroyed; every read and write reaches the file at once.
// Every failure is the stop message (fatalStop) with the error's text; a
// failed system call names the file and the system's reason as its cause.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

// One record's bytes and its field layout, apart from any file: what a
// RecordFile reads into and writes from, and what a whole-file image of
// records is built from.
class RecordBuffer {
 public:
  // A record of `recordLength` zero bytes with no fields.
  explicit RecordBuffer(int recordLength);

  // Sets the field layout: widths in bytes, field 1 at byte 0; a layout
  // longer than the record is the stop "Field overflow".
  void defineFields(std::vector<int> widths);

  // Field indexes count from 1.
  void setText(int field, std::string_view text);
  void setInteger(int field, float value);
  void setSingle(int field, float value);
  // The field's bytes as text, trailing blanks included.
  std::string getText(int field) const;
  float getInteger(int field) const;
  float getSingle(int field) const;

  int recordLength() const { return static_cast<int>(bytes_.size()); }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  size_t fieldOffset(int field, int& width) const;

  std::vector<std::uint8_t> bytes_;
  std::vector<int> widths_;
};

class RecordFile {
 public:
  enum class Access {
    ReadWrite,  // a missing file is created empty
    ReadOnly,   // nothing is created: a missing file reads as empty; no record can be written
  };

  // Opens the file, for reading and writing unless asked otherwise. A file
  // that is not a regular file is never read: see openRegularFile.
  RecordFile(std::string name, int fileNumber, int recordLength, Access access = Access::ReadWrite);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Sets the field layout: widths in bytes, field 1 at byte 0.
  void defineFields(std::vector<int> widths);

  // Field indexes count from 1. Setting changes only the buffer.
  void setText(int field, std::string_view text);
  void setInteger(int field, float value);
  void setSingle(int field, float value);
  // The field's bytes as text, trailing blanks included.
  std::string getText(int field) const;
  float getInteger(int field) const;
  float getSingle(int field) const;

  // Fills the buffer from record n; bytes past the end of the file read as 0.
  // REQUIRES: n >= 1, else the stop "Bad record number".
  void readRecord(int n);
  // Writes the whole buffer as record n; an opening for reading only is the
  // stop "Bad file mode".
  void writeRecord(int n);
  // Ends the opening (also done by the destructor).
  void close();

  int fileNumber() const { return fileNumber_; }
  const std::vector<std::uint8_t>& buffer() const { return record_.bytes(); }

  // Removes the file; a missing file is the stop "File not found".
  static void deleteFile(const std::string& name);

 private:
  long long recordOffset(int n) const;

  std::string name_;
  int fileNumber_;
  int recordLength_;
  int fd_ = -1;
  bool readOnly_ = false;
  bool open_ = false;  // until closed; a missing file opened for reading has no descriptor
  RecordBuffer record_;
};

// The integer a 16-bit field receives for a value: nearest whole number, an
// exact half to the even neighbour, held within -32768..32767 (0 for NaN).
std::int16_t toInteger16(float value);

}  // namespace morva
