// The pieces of replacing a file safely, shared by the whole-file write
// (atomic_file.h) and the set commit (file_set_commit.h): a temporary file
// beside the file gets all the new bytes and is synced; it is renamed over
// the file; the directory is synced, so that the rename lasts.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace morva {

// Test support: a fault point before each step that changes the disk. A hook
// returning an errno value makes that step fail with it; 0 lets it run. No
// hook is set in the programs.
enum class FileStep { Create, Write, Sync, SyncDirectory, Rename, Remove };
using FileFaultHook = int (*)(FileStep step, const std::string& name);
void setFileFaultHook(FileFaultHook hook);
// 0, or the errno value the hook wants this step on `name` to fail with.
int faultAt(FileStep step, const std::string& name);

// Fills the new, empty file `name` open on fd with the bytes and syncs it:
// its mode bits are set to `mode` when given (else they stay as the open
// made them), then the bytes are written (a write that takes nothing fails
// with zeroWriteError), then the file is synced; fd is closed in every case.
// 0 when done, else the errno value of the step that failed; the file is
// left for the caller to remove. Fault points: Write before each write call,
// Sync before the sync.
int fillSyncedFile(int fd, const std::string& name, std::string_view bytes, std::optional<mode_t> mode,
                   int zeroWriteError);

// Makes the entries of the directory (files created, renamed, removed in
// it) durable. A file system that cannot sync a directory says EINVAL; its
// entries are then as durable as it makes them, and that counts as done.
// 0, or the errno value of the failure. Fault point: SyncDirectory on `dir`.
int syncDirectory(const std::string& dir);

// The mode bits a new file gets from the umask: 0666 without the masked bits.
mode_t newFileMode();

}  // namespace morva
