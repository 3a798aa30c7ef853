/*
 * Reads and writes whole files in binary mode and manages a temporary directory for a test.
 * Entering that directory changes the working directory of the whole process, so relative paths
 * follow it until the destructor restores the previous one.
 */
#include "support/files.h"

#include <stdlib.h>

#include <cerrno>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace morva {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

DirectoryFiles directoryNow() {
  DirectoryFiles files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    // The bare name suffices because the listing is of the working directory itself.
    files[name] = fileBytes(name);
  }
  return files;
}

ScratchDirectory::ScratchDirectory(Enter enter) : entered_(enter == Enter::Yes) {
  // A writable array, because mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/morva-test-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path_ = pattern;
  if (entered_) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Steps out before the removal; the error code overloads keep filesystem errors from throwing
  // out of the destructor.
  if (entered_) std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

bool ScratchDirectory::exists(const std::string& name) const {
  std::error_code ignored;
  return std::filesystem::exists(file(name), ignored);
}

}  // namespace morva
