// pallo --init: empty data files in the current directory.
#pragma once
#include <string>
#include <vector>

// Creates bfil.dat and pitka.dat that are missing; keeps existing ones.
int InitDataFiles(const std::vector<std::string>& args);
