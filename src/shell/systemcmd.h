// `pallo --system MARKS [options]`: the rows of a pools system on standard
// output, for scripts; no data files and no terminal needed.
#pragma once
#include <string>
#include <vector>

// Its lines in the help (continuation lines indented to the help column).
inline constexpr const char kSystemUsage[] = "\"MERKIT\" [...]";
inline constexpr const char kSystemHelp[] =
    "vakiojärjestelmän rivit, yksi riviä kohden\n"
    "                           MERKIT: 1-13 ryhmää 1, X, 2, 1X, 12, X2 tai 1X2,\n"
    "                           esim. \"1X2 1 X2\"\n"
    "                           --guarantee 13|12|11|10  takuu (13 = täysi)\n"
    "                           --x-count MIN-MAX        X-merkkien määrä rivillä\n"
    "                           --two-count MIN-MAX      2-merkkien määrä rivillä";

// args are the other words of the command line, in their order. Returns the
// exit code: 0 with the rows printed, 2 after a one-line message on standard
// error for bad arguments.
int RunSystemCommand(const std::vector<std::string>& args);
