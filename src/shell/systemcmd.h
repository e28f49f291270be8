// `pallo --system MARKS [options]`: the rows of a pools system on standard
// output, for scripts; no data files and no terminal needed.
#pragma once
#include <string>
#include <vector>

// args are the words after --system. Returns the exit code: 0 with the rows
// printed, 2 after a one-line message on standard error for bad arguments.
int RunSystemCommand(const std::vector<std::string>& args);
