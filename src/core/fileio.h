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
