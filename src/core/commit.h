// Files changed together, saved as one commit through a record in the
// data directory, and the start-up recovery of a commit a crash cut short.
// Failures end the program as every file access does (core/fileio.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

// Start-up work with the lock held: a commit record left by a crash is
// completed (or, when one of its temporary files is gone, rolled back),
// and the leftover temporary files of the data files named (and only
// those) are removed from the current directory. A record naming any
// rename other than of a temporary file over the file a data file leads
// to is no record of this program's: it fails with 5 and nothing moves.
void RecoverDataDirectory(const std::vector<std::string>& dataFiles);
