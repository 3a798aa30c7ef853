/*
 * Turns a failure into a thrown FatalStop. fileStop and notRegularFileStop pick the text and the
 * cause, then hand over to fatalStop, which adds the current module name and a location computed
 * from both texts. The ModuleScope objects share that name through one static string.
 */
#include "console/stop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace morva {
namespace {

std::string& currentModule() {
  static std::string name = "TOLVER";
  return name;
}

// A stable 16-bit code for a text, so that the same failure in the same part
// always shows the same address.
unsigned hash16(std::string_view text, unsigned seed) {
  // The mask keeps the code to four hex digits. With seed 0x1F3A, "A" gives 7994 * 31 + 65 =
  // 247879, kept as 0xC847; an empty text gives the seed.
  unsigned h = seed;
  for (unsigned char c : text) h = (h * 31u + c) & 0xFFFFu;
  return h;
}

}  // namespace

// The base is initialized before the members, so it copies errorText before the move empties it.
FatalStop::FatalStop(std::string errorText, std::string moduleName, std::string location, std::string cause)
    : std::runtime_error(errorText),
      errorText_(std::move(errorText)),
      moduleName_(std::move(moduleName)),
      location_(std::move(location)),
      cause_(std::move(cause)) {}

std::string FatalStop::stopLine() const {
  std::string name = moduleName_;
  // "EDUC" gets four spaces. Without the test, 8 minus a longer size would wrap to a huge count.
  if (name.size() < 8) name.append(8 - name.size(), ' ');
  return errorText_ + " in module " + name + " at address " + location_;
}

void fatalStop(std::string_view errorText) { fatalStop(errorText, std::string()); }

void fatalStop(std::string_view errorText, std::string cause) {
  // This refers to the shared string, which unwinding changes; FatalStop takes its own copy.
  const std::string& module = ModuleScope::current();
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", hash16(module, 0x1F3Au), hash16(errorText, 0x0C5Bu));
  throw FatalStop(std::string(errorText), module, location, std::move(cause));
}

void fileStop(const std::string& name, int errnoValue) {
  fatalStop(fileErrorText(errnoValue), name + ": " + std::strerror(errnoValue));
}

void notRegularFileStop(const std::string& name) { fatalStop("Path/File access error", name + ": not a regular file"); }

std::string fileErrorText(int e) {
  switch (e) {
    case EACCES:
    case EPERM:
    case EROFS: return "Permission denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";  // EFBIG: past the file-size limit
    case EIO: return "Disk not ready";
    case EMFILE:
    case ENFILE: return "Too many files";
    case ENAMETOOLONG:
    case EINVAL: return "Bad file name";
    default: return "Path/File access error";
  }
}

std::string printerErrorText(int e) {
  switch (e) {
    case EIO: return "Device I/O error";
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "Disk full";
    default: return "Device fault";
  }
}

// Saves the outer name before replacing it, so nested scopes must end in reverse order.
ModuleScope::ModuleScope(std::string_view name) : previous_(currentModule()) { currentModule() = std::string(name); }

ModuleScope::~ModuleScope() { currentModule() = previous_; }

const std::string& ModuleScope::current() { return currentModule(); }

}  // namespace morva
