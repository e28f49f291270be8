// The interactive program on the terminal.
#pragma once

// Runs the program on the terminal of standard input and output until it
// ends; the terminal is restored on every way out. Returns the exit code.
int RunOnTerminal(const char* programPath);
