// The data directory, taken for this process alone before anything in it
// is read or changed.
#pragma once

// Locks the current directory against a second copy of the program and
// makes it whole after a crash (a commit left half done, temporary files).
// Returns the exit status when the program must not go on, else -1.
int TakeDataDirectory();
