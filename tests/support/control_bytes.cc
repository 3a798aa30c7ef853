/*
 * Converts a control record to its file bytes and reads single fields back, both stepping through
 * kControlFieldWidths, so the member table must keep the same order as those widths.
 */
#include "support/control_bytes.h"

#include <array>
#include <cstddef>

namespace morva {
namespace {

// The fields in file order.
constexpr std::array<float ControlRecord::*, 10> kFieldsInFileOrder = {
    &ControlRecord::writeStamp,  &ControlRecord::presentationFlag, &ControlRecord::activityCode,
    &ControlRecord::spareCode,   &ControlRecord::presentationStep, &ControlRecord::spareWord,
    &ControlRecord::mode,        &ControlRecord::resumeCode,       &ControlRecord::reserved,
    &ControlRecord::printerSetup};

}  // namespace

std::string controlRecordBytes(const ControlRecord& record) {
  std::string bytes;
  for (size_t i = 0; i < kFieldsInFileOrder.size(); ++i) {
    const int value = static_cast<int>(record.*kFieldsInFileOrder[i]);
    // The unsigned short keeps a negative value's bit pattern: -2 becomes 0xFFFE, stored as FE FF.
    const auto bits = static_cast<unsigned>(static_cast<unsigned short>(value));
    bytes.push_back(static_cast<char>(bits & 0xFF));
    bytes.push_back(static_cast<char>(bits >> 8));
    bytes.append(static_cast<size_t>(kControlFieldWidths[i] - 2), ' ');
  }
  return bytes;
}

int controlRecordField(const std::string& bytes, int n) {
  size_t at = 0;
  for (int i = 1; i < n; ++i) at += static_cast<size_t>(kControlFieldWidths[static_cast<size_t>(i - 1)]);
  // Only the two value bytes must be present, not the padding; -99999 lies outside the 16-bit
  // range, so no stored value can equal it.
  if (bytes.size() < at + 2) return -99999;
  const auto lo = static_cast<unsigned char>(bytes[at]);
  const auto hi = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<short>(static_cast<unsigned short>(lo | (hi << 8)));
}

std::string hexBytes(const std::string& bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, since a negative char from 0x80 up would give c >> 4 a negative index.
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
    out.push_back(' ');
  }
  return out;
}

}  // namespace morva
