// The interactive program on the terminal.
#pragma once

// Runs the program on the terminal of standard input and output until it
// ends; the terminal is restored on every way out. Returns the exit code.
int RunOnTerminal(const char* programPath);
// Why a terminal of this type (the TERM value, null when unset) cannot
// run the program, in Finnish; null when it can.
const char* TerminalTypeProblem(const char* type);
