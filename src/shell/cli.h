// The command line: options in any order, and commands that run without
// the terminal, print to standard output and end with an exit code.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "core/errors.h"

// One command of the command line. Its function gets the words of the
// command line that are neither its own option nor one of the common
// options (--help, --version), in their order, and returns the exit code:
// 0 done, 2 bad arguments (see BadArguments), anything else a failure.
struct Command {
  const char* option;  // "--init"
  const char* usage;   // what follows the option in the help, "" for nothing
  const char* help;    // one line of Finnish for --help
  int (*run)(const std::vector<std::string>& args);
};

// What each exit status of the program means, for --help and the manuals.
struct ExitStatus {
  const char* code;     // "3-5"; "" continues the line above
  const char* meaning;  // UTF-8
};
const std::vector<ExitStatus>& ExitStatuses();

// Prints "pallo: OPTION: WHY" to standard error; returns 2 for the caller
// to return.
int BadArguments(const char* option, const std::string& why);
// For commands that take nothing after the option: 2 with a message when
// there is something, else 0.
int ExpectNoArguments(const char* option, const std::vector<std::string>& args);

// Writes text to out and flushes it; where it cannot be written whole (a
// full disk, a closed output) says so for option on err and returns 1,
// else 0.
int WriteOutput(const std::string& text, std::FILE* out, std::FILE* err, const char* option);

// The line that follows the fatal report of a missing bfil.dat or
// pitka.dat; empty for any other end.
std::string InitHint(int code, const std::string& place);
// The fatal report of e and, when due, the hint, a line each.
void PrintFatal(std::FILE* to, const ProgramEnd& e);
// A message (UTF-8) to `to` in the character set of the user's locale,
// which is the terminal's.
void PrintForUser(std::FILE* to, const std::string& utf8);

// One word of a command line as the commands take it.
struct CommandWord {
  std::string text;
  bool operand = false;  // after "--": an argument even when it starts with -
};
// The words after argv[0], in the common forms: "--name=value" gives the
// two words "--name" and "value"; "-hV" gives "-h" and "-V" when every
// letter is one of `shorts`; "--" itself is dropped and every word after
// it is an operand.
std::vector<CommandWord> CommandLineWords(int argc, char** argv, const std::string& shorts);

// Parses the command line and runs the one command it names, or prints the
// help or the version; with no command it runs interactive(argv[0]).
// A fatal run-time error of a command prints its report and ends with its code.
int RunCommandLine(int argc, char** argv, const std::vector<Command>& commands,
                   int (*interactive)(const char* programPath));
