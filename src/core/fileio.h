// File access of the program. Every failure ends the program with a
// run-time error (ProgramEnd) naming the file and the operation.
//
// A data file may be a symbolic link: the file at the end of its links is
// read and written, and the links stay. A data file (or the end of its
// links) that is not a regular file - a device, a FIFO, a socket, a
// directory - is never opened, replaced or truncated: any use of it fails
// with 5.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Opens name for reading and writing, reads its first size bytes into dest
// and closes it. Missing file: 2; no read-write access: 5; shorter: 100.
void ReadRecordFile(const std::string& name, uint8_t* dest, size_t size);

// Replaces name with data as one step: a temporary file in the same
// directory is written, flushed to disk and renamed over the old one, so
// the old content stays whole until the new one is complete. A target that
// may not be written fails with 5 and is left as it was; a failed write 101.
// Where no file can be created beside a writable target, the target is
// written in place (truncated, written, flushed). A replaced file keeps its
// mode, and its owner and group where the process may set them.
void WriteFileAtomic(const std::string& name, const void* data, size_t size);

// The same write for a file that must not exist yet: returns false, and
// changes nothing, when name is already there.
bool CreateFileAtomic(const std::string& name, const void* data, size_t size);

// Reads a whole file, or its first limit + 1 bytes when it is longer than
// limit (so a caller sees it is too long without reading it all). Returns
// false when it does not exist; other failures are fatal.
bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& out, size_t limit = SIZE_MAX - 1);

// One file of a commit: its name and its whole new content.
struct FileChange {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Replaces all the files together: after a crash at any moment, and after
// the start-up recovery, either every file holds its new content or every
// file its old one. The new contents are written and flushed to temporary
// files first, then the commit record naming the renames is written and
// flushed, then the renames are made and the record removed. A failure
// before the record is complete (a full disk: 101) leaves every old file as
// it was. Where no temporary file can be created, the files are written in
// place one after another.
void CommitFiles(const std::vector<FileChange>& changes);

// The commit record, in the data directory while a commit is under way.
constexpr const char kCommitRecordFile[] = "pallo.commit";
// The lock file of the data directory.
constexpr const char kLockFile[] = "pallo.lck";

// Takes the data directory (the current one) for this process until it
// ends: an advisory lock on the lock file there, or on the directory itself
// where no lock file can be made. False when another process holds it.
bool LockDataDirectory();

// Start-up work with the lock held: a commit record left by a crash is
// completed (or, when one of its temporary files is gone, rolled back),
// and the leftover temporary files of the data files named (and only
// those) are removed from the current directory. A record naming any
// rename other than of a temporary file over the file a data file leads
// to is no record of this program's: it fails with 5 and nothing moves.
void RecoverDataDirectory(const std::vector<std::string>& dataFiles);

// Test and benchmark hook: called before every step of a file write with
// the step and the file; a non-zero return fails the step with that errno
// (a full disk: ENOSPC). The hook may also end the process there.
enum class FileStep { Create, Write, Flush, Rename, FlushDirectory, Remove };
using FileStepHook = int (*)(FileStep step, const std::string& file);
void SetFileStepHook(FileStepHook hook);
