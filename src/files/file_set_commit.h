// A set of files in the working directory that is replaced all at once.
//
// commitFileSet writes new whole-file images of some files of a set, and
// removes others, so that, cut at any point (a kill, a power loss, a failed
// call), the set is found afterwards either wholly as it was or wholly as
// written, once finishFileSet has run. The way:
//
//   1. each image goes to its temporary file "." + name + ".TMP" beside the
//      file, which is synced; then the directory is synced;
//   2. the commit mark (the set's mark name) is written and synced, listing
//      the files replaced (a line of the name) and removed ("REMOVE " and
//      the name); the directory is synced. From here the new set holds;
//   3. each temporary is renamed over its file, each file removed is
//      removed; the directory is synced;
//   4. the mark is removed; the directory is synced.
//
// finishFileSet, run before every read of the set and by every commit before
// it writes, completes step 3 when a whole mark is present (a temporary that
// is gone was renamed already) and otherwise removes temporaries and a torn
// mark, so that the set is the old one. A mark or a temporary that is no
// regular file (a FIFO under such a name, say) was never written by a commit:
// it is never opened, and is removed as a torn one. A file keeps its name,
// its mode bits and, where the system lets the user give them, its owner and
// group; a link or symbolic link in the file's place is replaced by a file.
//
// Nothing here locks: the caller holds the directory's lock (directory_lock.h)
// around every finishing and commit, so that no other session's finishing
// takes a commit's temporaries away.
//
// Failures are the stop message (fileStop, naming the file). A failure before
// the mark is whole leaves the old set and removes what was written; a
// failure after it leaves the new set for the next finishFileSet.
//
// The temporaries are written and synced, and the directory synced, by the
// pieces of synced_file.h, whose test fault points come before each step
// that changes the disk (Create, Write, Sync, SyncDirectory, Rename, Remove).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morva {

struct FileSet {
  std::string markName;            // the commit mark, e.g. ".EDSAVE.TMP"
  std::vector<std::string> names;  // every file that belongs to the set
};

struct FileImage {
  std::string name;  // one of the set's names
  std::vector<std::uint8_t> bytes;
  bool removed = false;  // the file is removed, not replaced (bytes unused)
};

// The temporary file beside `name` that holds its next image.
std::string temporaryName(const std::string& name);

// Brings the set to one whole state: see above. Changes nothing when no mark
// and no temporary is present.
void finishFileSet(const FileSet& set);

// Replaces the files of `images` (each named once, all of `set`) by their
// images or removes them, all or nothing; files of the set not among the
// images stay as they are. Before anything is written, each file that exists
// is opened for writing, so that a file the user may not write stops the
// commit.
void commitFileSet(const FileSet& set, const std::vector<FileImage>& images);

// Where a reader that may not change the directory finds each file of the
// set (indexed as set.names) as finishFileSet would leave it, found without
// changing anything: under a whole mark the temporary of a replaced file
// while it is still there, "" for a removed one (no file); otherwise the
// file's own name. What finishFileSet would stop at (a directory under a
// temporary's or the mark's name) is the same stop here.
std::vector<std::string> settledNames(const FileSet& set);

// Whether anything of the set is in the directory: one of its files, a
// temporary or the mark (an entry that cannot be looked at counts as there).
bool anyFileOf(const FileSet& set);

// The file's bytes; a missing file gives none. A file that is not a regular
// file is never read (openRegularFile).
std::vector<std::uint8_t> readWholeFile(const std::string& name);

}  // namespace morva
