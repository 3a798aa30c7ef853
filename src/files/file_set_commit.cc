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
#include "files/descriptor.h"
#include "files/regular_file.h"
#include "files/synced_file.h"

namespace morva {
namespace {

const char* const kMarkFirstLine = "FILE SET COMMIT";
const char* const kMarkLastLine = "END";
const std::string_view kRemovePrefix = "REMOVE ";

// Closes a written file's descriptor, its failure the stop.
void closeChecked(Descriptor& file, const std::string& name) {
  if (::close(file.release()) != 0 && errno != EINTR) fileStop(name, errno);
}

std::string workingDirectoryName() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) ? std::string(path) : std::string(".");
}

// Makes the working directory's entries durable (see syncDirectory).
void syncWorkingDirectory() {
  if (const int e = syncDirectory(".")) fileStop(workingDirectoryName(), e);
}

// What is under the name, the name itself looked at (a symbolic link is not
// followed).
enum class Entry { None, RegularFile, Directory, Other };

Entry entryOf(const std::string& name) {
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) {
    if (errno == ENOENT) return Entry::None;
    fileStop(name, errno);
  }
  if (S_ISREG(st.st_mode)) return Entry::RegularFile;
  return S_ISDIR(st.st_mode) ? Entry::Directory : Entry::Other;
}

bool exists(const std::string& name) { return entryOf(name) != Entry::None; }

void removeFile(const std::string& name) {
  if (const int e = faultAt(FileStep::Remove, name)) fileStop(name, e);
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) fileStop(name, errno);
}

void renameFile(const std::string& from, const std::string& to) {
  if (const int e = faultAt(FileStep::Rename, to)) fileStop(to, e);
  if (::rename(from.c_str(), to.c_str()) != 0) fileStop(to, errno);
}

// What a file that is replaced hands on to its successor.
struct Kept {
  mode_t mode;
  uid_t owner;
  gid_t group;
};

// Gives the new file on fd the owner and group of the one it replaces, as
// far as the user may: root may give a file to anyone; another user may not
// give it away (EPERM), and it stays his, as any file he makes, with the old
// group when he belongs to it. 0 or the errno value of another failure.
int keepOwner(int fd, const Kept& kept) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  if (st.st_uid == kept.owner && st.st_gid == kept.group) return 0;
  if (::fchown(fd, kept.owner, kept.group) == 0) return 0;
  if (errno != EPERM) return errno;
  if (st.st_gid != kept.group && ::fchown(fd, static_cast<uid_t>(-1), kept.group) != 0 && errno != EPERM) return errno;
  return 0;
}

// Writes the bytes as the new file `name` and syncs it; `kept`, when given,
// is what the file it will replace hands on (its mode, owner and group). A
// failure names `shown`: the data file a temporary stands for, which is what
// the user knows. The name is free (finishFileSet has removed what was
// there): O_EXCL makes sure nothing else is written through it.
void writeSyncedFile(const std::string& name, const std::vector<std::uint8_t>& bytes, const std::optional<Kept>& kept,
                     const std::string& shown) {
  if (const int e = faultAt(FileStep::Create, name)) fileStop(shown, e);
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) fileStop(shown, errno);
  if (kept) {
    if (const int e = keepOwner(fd, *kept)) {
      ::close(fd);
      fileStop(shown, e);
    }
  }
  // A write that takes nothing is a full disk.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::optional<mode_t> mode = kept ? std::optional<mode_t>(kept->mode) : std::nullopt;
  if (const int e = fillSyncedFile(fd, name, text, mode, ENOSPC)) fileStop(shown, e);
}

std::vector<std::uint8_t> markText(const std::vector<FileImage>& images) {
  std::string text = std::string(kMarkFirstLine) + "\n";
  for (const FileImage& image : images) text += (image.removed ? std::string(kRemovePrefix) : "") + image.name + "\n";
  text += std::string(kMarkLastLine) + "\n";
  return {text.begin(), text.end()};
}

// One file a whole mark lists.
struct Marked {
  std::string name;
  bool removed;
};

// The files a whole mark lists; nothing for a torn or foreign one.
std::optional<std::vector<Marked>> markedFiles(const std::vector<std::uint8_t>& bytes, const FileSet& set) {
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
  std::vector<Marked> files;
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    Marked file{lines[i], false};
    if (file.name.rfind(kRemovePrefix, 0) == 0) file = {file.name.substr(kRemovePrefix.size()), true};
    if (std::find(set.names.begin(), set.names.end(), file.name) == set.names.end()) return std::nullopt;
    for (const Marked& before : files)
      if (before.name == file.name) return std::nullopt;
    files.push_back(file);
  }
  return files;
}

// The files the set's mark lists when it is whole. A mark that is no regular
// file is never opened: nothing. One that is a directory is the stop, as its
// removal would be.
std::optional<std::vector<Marked>> wholeMark(const FileSet& set) {
  switch (entryOf(set.markName)) {
    case Entry::None:
    case Entry::Other: return std::nullopt;
    case Entry::Directory: fileStop(set.markName, EISDIR);
    case Entry::RegularFile: break;
  }
  return markedFiles(readWholeFile(set.markName), set);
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
  Descriptor file(openRegularFile(name, O_RDONLY));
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
    if (const auto files = wholeMark(set)) {
      // The new set holds: a temporary still there has not been renamed
      // yet, a file removed may not be removed yet.
      bool changed = false;
      for (const Marked& file : *files) {
        if (file.removed) {
          if (!exists(file.name)) continue;
          removeFile(file.name);
        } else {
          const std::string temporary = temporaryName(file.name);
          if (entryOf(temporary) != Entry::RegularFile) continue;
          renameFile(temporary, file.name);
        }
        changed = true;
      }
      if (changed) syncWorkingDirectory();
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

bool anyFileOf(const FileSet& set) {
  const auto there = [](const std::string& name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0 || errno != ENOENT;
  };
  if (there(set.markName)) return true;
  for (const std::string& name : set.names)
    if (there(name) || there(temporaryName(name))) return true;
  return false;
}

std::vector<std::string> settledNames(const FileSet& set) {
  std::vector<std::string> names = set.names;
  for (const std::string& name : set.names)
    if (entryOf(temporaryName(name)) == Entry::Directory) fileStop(temporaryName(name), EISDIR);
  const auto files = wholeMark(set);
  if (!files) return names;
  for (const Marked& file : *files) {
    std::string& settled = names[std::find(set.names.begin(), set.names.end(), file.name) - set.names.begin()];
    if (file.removed)
      settled.clear();
    else if (entryOf(temporaryName(file.name)) == Entry::RegularFile)
      settled = temporaryName(file.name);
  }
  return names;
}

void commitFileSet(const FileSet& set, const std::vector<FileImage>& images) {
  finishFileSet(set);

  // A file the user may not write stops the save here, as writing it in
  // place would, before anything is written.
  std::vector<std::optional<Kept>> kept;
  for (const FileImage& image : images) {
    Descriptor file(openRegularFile(image.name, O_RDWR));
    if (file.get() < 0) {
      if (errno != ENOENT) fileStop(image.name, errno);
      kept.emplace_back();
      continue;
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0) fileStop(image.name, errno);
    kept.push_back(Kept{static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid});
    closeChecked(file, image.name);
  }

  UnfinishedCommit unfinished(set, images);
  for (size_t i = 0; i < images.size(); ++i)
    if (!images[i].removed) writeSyncedFile(temporaryName(images[i].name), images[i].bytes, kept[i], images[i].name);
  syncWorkingDirectory();
  writeSyncedFile(set.markName, markText(images), std::nullopt, set.markName);
  syncWorkingDirectory();
  unfinished.dismiss();

  // Committed: a failure from here on leaves the rest to the next finishFileSet.
  for (size_t i = 0; i < images.size(); ++i) {
    if (images[i].removed)
      removeFile(images[i].name);
    else
      renameFile(temporaryName(images[i].name), images[i].name);
  }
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
