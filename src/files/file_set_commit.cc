#include "files/file_set_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <string_view>

#include "console/stop.h"
#include "files/synced_file.h"

namespace morva {
namespace {

const char* const kMarkFirstLine = "FILE SET COMMIT";
const char* const kMarkLastLine = "END";

// A descriptor closed when it goes; a failed close of a written file is
// checked by closeChecked before it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void closeChecked(const std::string& name) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) fileStop(name, errno);
  }

 private:
  int fd_;
};

std::string workingDirectoryName() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

// Makes the working directory's entries durable (see syncDirectory).
void syncWorkingDirectory() {
  if (const int e = syncDirectory(".")) fileStop(workingDirectoryName(), e);
}

bool exists(const std::string& name) {
  struct stat st;
  if (::lstat(name.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  fileStop(name, errno);
}

void removeFile(const std::string& name) {
  if (const int e = faultAt(FileStep::Remove, name)) fileStop(name, e);
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) fileStop(name, errno);
}

void renameFile(const std::string& from, const std::string& to) {
  if (const int e = faultAt(FileStep::Rename, to)) fileStop(to, e);
  if (::rename(from.c_str(), to.c_str()) != 0) fileStop(to, errno);
}

// Writes the bytes as the whole file and syncs it; `mode`, when given, is
// set on the file (the mode of the file it will replace). A failure names
// `shown`: the data file a temporary stands for, which is what the user knows.
void writeSyncedFile(const std::string& name, const std::vector<std::uint8_t>& bytes, std::optional<mode_t> mode,
                     const std::string& shown) {
  if (const int e = faultAt(FileStep::Create, name)) fileStop(shown, e);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fileStop(shown, errno);
  // A write that takes nothing is a full disk.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (const int e = fillSyncedFile(fd, name, text, mode, ENOSPC)) fileStop(shown, e);
}

std::vector<std::uint8_t> markText(const std::vector<FileImage>& images) {
  std::string text = std::string(kMarkFirstLine) + "\n";
  for (const FileImage& image : images) text += image.name + "\n";
  text += std::string(kMarkLastLine) + "\n";
  return {text.begin(), text.end()};
}

// The names a whole mark lists; nothing for a torn or foreign one.
std::optional<std::vector<std::string>> markedNames(const std::vector<std::uint8_t>& bytes, const FileSet& set) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;  // cut inside a line
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 2 || lines.front() != kMarkFirstLine || lines.back() != kMarkLastLine) return std::nullopt;
  std::vector<std::string> names(lines.begin() + 1, lines.end() - 1);
  for (size_t i = 0; i < names.size(); ++i) {
    if (std::find(set.names.begin(), set.names.end(), names[i]) == set.names.end()) return std::nullopt;
    if (std::find(names.begin(), names.begin() + static_cast<long>(i), names[i]) !=
        names.begin() + static_cast<long>(i))
      return std::nullopt;
  }
  return names;
}

// Until dismissed, takes back a commit that failed before its mark was
// whole: the mark first (so that no whole mark outlives a temporary), then
// the temporaries. Best effort: whatever stays is taken back by the next
// finishFileSet.
class UnfinishedCommit {
 public:
  UnfinishedCommit(const FileSet& set, const std::vector<FileImage>& images) : set_(set), images_(images) {}
  ~UnfinishedCommit() {
    if (dismissed_) return;
    if (::unlink(set_.markName.c_str()) == 0) {
      const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
      }
    }
    for (const FileImage& image : images_) ::unlink(temporaryName(image.name).c_str());
  }
  UnfinishedCommit(const UnfinishedCommit&) = delete;
  UnfinishedCommit& operator=(const UnfinishedCommit&) = delete;
  void dismiss() { dismissed_ = true; }

 private:
  const FileSet& set_;
  const std::vector<FileImage>& images_;
  bool dismissed_ = false;
};

}  // namespace

std::string temporaryName(const std::string& name) { return "." + name + ".TMP"; }

std::vector<std::uint8_t> readWholeFile(const std::string& name) {
  Descriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return {};
    fileStop(name, errno);
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[8192];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      fileStop(name, errno);
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

void finishFileSet(const FileSet& set) {
  if (exists(set.markName)) {
    const auto names = markedNames(readWholeFile(set.markName), set);
    if (names) {
      // The new set holds: a temporary still there has not been renamed yet.
      bool renamed = false;
      for (const std::string& name : *names) {
        const std::string temporary = temporaryName(name);
        if (!exists(temporary)) continue;
        renameFile(temporary, name);
        renamed = true;
      }
      if (renamed) syncWorkingDirectory();
    }
    // A torn mark was written before any rename: the old set holds.
    removeFile(set.markName);
    syncWorkingDirectory();
  }
  bool removed = false;
  for (const std::string& name : set.names) {
    const std::string temporary = temporaryName(name);
    if (!exists(temporary)) continue;
    removeFile(temporary);
    removed = true;
  }
  if (removed) syncWorkingDirectory();
}

void commitFileSet(const FileSet& set, const std::vector<FileImage>& images) {
  finishFileSet(set);

  // A file the user may not write stops the save here, as writing it in
  // place would, before anything is written.
  std::vector<std::optional<mode_t>> modes;
  for (const FileImage& image : images) {
    Descriptor file(::open(image.name.c_str(), O_RDWR | O_CLOEXEC));
    if (file.get() < 0) {
      if (errno != ENOENT) fileStop(image.name, errno);
      modes.emplace_back();
      continue;
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0) fileStop(image.name, errno);
    modes.emplace_back(st.st_mode & 07777);
    file.closeChecked(image.name);
  }

  UnfinishedCommit unfinished(set, images);
  for (size_t i = 0; i < images.size(); ++i)
    writeSyncedFile(temporaryName(images[i].name), images[i].bytes, modes[i], images[i].name);
  syncWorkingDirectory();
  writeSyncedFile(set.markName, markText(images), std::nullopt, set.markName);
  syncWorkingDirectory();
  unfinished.dismiss();

  // Committed: a failure from here on leaves the rest to the next finishFileSet.
  for (const FileImage& image : images) renameFile(temporaryName(image.name), image.name);
  syncWorkingDirectory();
  removeFile(set.markName);
  // The finishing at the next start does not make this sync needless. A mark
  // that comes back alone after a power loss would do no harm: its
  // temporaries are renamed, durably, so the finishing renames nothing and
  // removes it. But the next commit, in this run or another, sees no mark
  // and writes its temporaries under the same names; nothing orders a
  // removal not yet synced before those later creations, and a mark of this
  // commit that came back beside them would have the finishing rename them,
  // whole or cut, over the files. Synced here, the mark is gone on the disk
  // before any later temporary exists.
  syncWorkingDirectory();
}

}  // namespace morva
