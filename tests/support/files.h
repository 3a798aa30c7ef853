// Test support: scratch directories and the bytes of files.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace morva {

// The bytes of the file ("" when it is missing or cannot be read).
std::string fileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);

// Every entry of the working directory, by name, with its bytes ("" for one
// that cannot be read as a file).
using DirectoryFiles = std::map<std::string, std::string>;
DirectoryFiles directoryNow();

// A fresh directory under /tmp, removed with everything in it when the object
// goes. Made the working directory while the object lives unless asked not
// to (for tests of everything that keeps files in the working directory).
class ScratchDirectory {
 public:
  enum class Enter { Yes, No };
  explicit ScratchDirectory(Enter enter = Enter::Yes);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The bytes of a file of the directory ("" when missing); whether it exists.
  std::string read(const std::string& name) const { return fileBytes(file(name)); }
  bool exists(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const { writeFileBytes(file(name), bytes); }

 private:
  std::string path_;
  std::filesystem::path previous_;
  bool entered_;
};

}  // namespace morva
