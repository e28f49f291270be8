// pallo --import N FILE and pallo --export N: results files in and out of
// a league, without the terminal.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The commands of the command line: the words after the option; the exit
// code (0 done, 2 a bad file or bad arguments, else a run-time error code).
int ImportCommand(const std::vector<std::string>& args);
int ExportCommand(const std::vector<std::string>& args);

// Its work in the current directory, with the services attached: the
// summary to out, problems to err.
int ImportGamesFile(int league, const std::string& path, std::FILE* out, std::FILE* err);
