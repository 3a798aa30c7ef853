/*
 * Moves fixed-length records between a file and one buffer in memory, whose bytes are divided into
 * text, 16-bit integer and 4-byte float fields. defineFields lays out the widths before a field is
 * set or got. readRecord fills the buffer and the getters decode it; the setters change only the
 * buffer, and writeRecord puts the whole of it in the file. Both directions share that buffer, so
 * a read discards fields set but not yet written.
 */
#include "files/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "console/stop.h"
#include "console/utf8.h"
#include "files/regular_file.h"

namespace morva {

// Rounds before limiting, so 32767.5 becomes 32768 and then 32767; 2.5 gives 2. The limits come
// before the cast because casting a double out of range is undefined.
std::int16_t toInteger16(float value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(static_cast<double>(value));  // default mode: half to even
  if (r < -32768.0) r = -32768.0;
  if (r > 32767.0) r = 32767.0;
  return static_cast<std::int16_t>(r);
}

RecordBuffer::RecordBuffer(int recordLength) : bytes_(static_cast<size_t>(recordLength), 0) {}

// Only the layout changes, not the bytes, so one record can be seen through different widths. Too
// wide a layout stops before the old one is replaced.
void RecordBuffer::defineFields(std::vector<int> widths) {
  int total = 0;
  for (int w : widths) total += w;
  if (total > recordLength()) fatalStop("Field overflow");
  widths_ = std::move(widths);
}

// Fields count from 1 and lie end to end: with widths 20, 2, 4, field 3 starts at byte 22 and
// width becomes 4.
size_t RecordBuffer::fieldOffset(int field, int& width) const {
  if (field < 1 || field > static_cast<int>(widths_.size())) fatalStop("Bad record number");
  size_t offset = 0;
  for (int i = 1; i < field; ++i) offset += static_cast<size_t>(widths_[i - 1]);
  width = widths_[field - 1];
  return offset;
}

void RecordBuffer::setText(int field, std::string_view text) {
  int width = 0;
  size_t at = fieldOffset(field, width);
  // A text cut to its field keeps its last character whole: a UTF-8
  // sequence that does not fit goes, and blanks take its bytes.
  const std::string_view kept = utf8Prefix(text, static_cast<size_t>(width));
  for (int i = 0; i < width; ++i)
    bytes_[at + i] = i < static_cast<int>(kept.size()) ? static_cast<std::uint8_t>(kept[i]) : ' ';
}

void RecordBuffer::setInteger(int field, float value) {
  int width = 0;
  size_t at = fieldOffset(field, width);
  if (width < 2) fatalStop("Field overflow");
  // The unsigned form gives defined shifts: -2 is 0xFFFE, stored low byte first as FE FF.
  auto bits = static_cast<std::uint16_t>(toInteger16(value));
  bytes_[at] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes_[at + 1] = static_cast<std::uint8_t>(bits >> 8);
  for (int i = 2; i < width; ++i) bytes_[at + i] = ' ';
}

void RecordBuffer::setSingle(int field, float value) {
  int width = 0;
  size_t at = fieldOffset(field, width);
  if (width < 4) fatalStop("Field overflow");
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  // Shifting fixes the byte order whatever the machine's own: 1.0 is 0x3F800000, stored as 00 00
  // 80 3F.
  for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (int i = 4; i < width; ++i) bytes_[at + i] = ' ';
}

// Gives the full width, padding included; the caller trims.
std::string RecordBuffer::getText(int field) const {
  int width = 0;
  size_t at = fieldOffset(field, width);
  return std::string(reinterpret_cast<const char*>(bytes_.data() + at), static_cast<size_t>(width));
}

float RecordBuffer::getInteger(int field) const {
  int width = 0;
  size_t at = fieldOffset(field, width);
  if (width < 2) fatalStop("Field overflow");
  auto bits = static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
  // The signed 16-bit step restores the sign: FE FF is 65534 unsigned, -2 here.
  return static_cast<float>(static_cast<std::int16_t>(bits));
}

float RecordBuffer::getSingle(int field) const {
  int width = 0;
  size_t at = fieldOffset(field, width);
  if (width < 4) fatalStop("Field overflow");
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes_[at + i]) << (8 * i);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

RecordFile::RecordFile(std::string name, int fileNumber, int recordLength, Access access)
    : name_(std::move(name)),
      fileNumber_(fileNumber),
      recordLength_(recordLength),
      readOnly_(access == Access::ReadOnly),
      record_(recordLength) {
  if (name_.empty()) fatalStop("Bad file name");
  fd_ = readOnly_ ? openRegularFile(name_, O_RDONLY) : openRegularFile(name_, O_RDWR | O_CREAT, 0644);
  // A missing file opened read-only is no failure: fd_ stays negative while open_ is true, and its
  // records read as zeros.
  if (fd_ < 0 && !(readOnly_ && errno == ENOENT)) fileStop(name_, errno);
  open_ = true;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::close() {
  open_ = false;
  if (fd_ < 0) return;
  int fd = fd_;
  // Cleared before the close, so that the destructor cannot close the same descriptor number again
  // when fileStop throws.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fileStop(name_, errno);
}

void RecordFile::defineFields(std::vector<int> widths) { record_.defineFields(std::move(widths)); }
void RecordFile::setText(int field, std::string_view text) { record_.setText(field, text); }
void RecordFile::setInteger(int field, float value) { record_.setInteger(field, value); }
void RecordFile::setSingle(int field, float value) { record_.setSingle(field, value); }
std::string RecordFile::getText(int field) const { return record_.getText(field); }
float RecordFile::getInteger(int field) const { return record_.getInteger(field); }
float RecordFile::getSingle(int field) const { return record_.getSingle(field); }

long long RecordFile::recordOffset(int n) const {
  if (n < 1) fatalStop("Bad record number");
  // Widened before multiplying, so large files do not overflow int. Record 3 of length 128 starts
  // at byte 256.
  return static_cast<long long>(n - 1) * recordLength_;
}

void RecordFile::readRecord(int n) {
  long long offset = recordOffset(n);
  if (!open_) fatalStop("Bad file number");
  std::vector<std::uint8_t>& buffer = record_.bytes();
  // Clears the previous record, whose bytes would otherwise show through where the file ends
  // early.
  std::fill(buffer.begin(), buffer.end(), 0);
  size_t done = 0;
  while (fd_ >= 0 && done < buffer.size()) {
    ssize_t got = ::pread(fd_, buffer.data() + done, buffer.size() - done, offset + static_cast<long long>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      fileStop(name_, errno);
    }
    if (got == 0) break;  // past the end: the rest stays zero
    done += static_cast<size_t>(got);
  }
}

void RecordFile::writeRecord(int n) {
  long long offset = recordOffset(n);
  if (!open_) fatalStop("Bad file number");
  if (readOnly_) fatalStop("Bad file mode");
  const std::vector<std::uint8_t>& buffer = record_.bytes();
  size_t done = 0;
  // pwrite may take only part of the record, so the loop goes on from the bytes done.
  while (done < buffer.size()) {
    ssize_t put = ::pwrite(fd_, buffer.data() + done, buffer.size() - done, offset + static_cast<long long>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      fileStop(name_, errno);
    }
    // Without this stop a write that takes nothing would repeat forever.
    if (put == 0) fileStop(name_, ENOSPC);
    done += static_cast<size_t>(put);
  }
}

void RecordFile::deleteFile(const std::string& name) {
  if (name.empty()) fatalStop("Bad file name");
  if (::unlink(name.c_str()) == 0) return;
  // Saved at once, since the calls that build the message may change errno.
  const int e = errno;
  if (e == ENOENT) fatalStop("File not found", name + ": " + std::strerror(e));
  fileStop(name, e);
}

}  // namespace morva
