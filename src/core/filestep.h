// The steps of a file write, as the test hook sees them.
#pragma once
#include <string>

// Test and benchmark hook: called before every step of a file write with
// the step and the file; a non-zero return fails the step with that errno
// (a full disk: ENOSPC). The hook may also end the process there.
enum class FileStep { Create, Write, Flush, Rename, FlushDirectory, Remove };
using FileStepHook = int (*)(FileStep step, const std::string& file);
void SetFileStepHook(FileStepHook hook);
