// One copy of the program at a time in a data directory.
#pragma once

// The lock file of the data directory.
constexpr const char kLockFile[] = "pallo.lck";

// Takes the data directory (the current one) for this process until it
// ends: an advisory lock on the lock file there, or on the directory itself
// where no lock file can be made. False when another process holds it.
bool LockDataDirectory();
