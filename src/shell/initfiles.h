// pallo --init: empty data files in the current directory.
#pragma once
#include <string>
#include <vector>

// Creates bfil.dat and pitka.dat that are missing; keeps existing ones.
int InitDataFiles(const std::vector<std::string>& args);
// The line that follows the fatal report of a missing bfil.dat or
// pitka.dat; empty for any other end.
std::string InitHint(int code, const std::string& place);
