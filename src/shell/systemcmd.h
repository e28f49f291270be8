// `pallo --system MARKS [options]`: the rows of a pools system on standard
// output, for scripts; no data files and no terminal needed.
#pragma once
#include <string>
#include <vector>

// Its line in the help.
inline constexpr const char kSystemUsage[] = "\"MERKIT\" [--guarantee N] [--x-count A-B] [--two-count A-B]";
inline constexpr const char kSystemHelp[] =
    "vakiojärjestelmän rivit (MERKIT 1-13 ryhmää, esim. \"1X2 1 X2\"; N 13, 12 tai 11)";

// args are the other words of the command line, in their order. Returns the
// exit code: 0 with the rows printed, 2 after a one-line message on standard
// error for bad arguments.
int RunSystemCommand(const std::vector<std::string>& args);
