// One copy of the program at a time in a data directory.
#pragma once

// The lock file of earlier versions; an empty one is removed.
constexpr const char kLockFile[] = "pallo.lck";

// Takes the data directory (the current one) for this process until it
// ends: an advisory lock on the directory itself, the same for every copy
// and every command. False when another process holds it.
bool LockDataDirectory();
