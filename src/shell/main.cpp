// The program's entry: the commands of the command line, else the program
// on the terminal.
#include "shell/cli.h"
#include "shell/initfiles.h"
#include "shell/session.h"
#include "shell/systemcmd.h"

namespace {

// Commands that run without the terminal, one entry each, in the order of
// the help. Each prints to standard output and returns its exit code
// (2 for bad arguments).
const std::vector<Command> kCommands = {
    {"--init", "", "luo puuttuvat bfil.dat ja pitka.dat tyhjinä", InitDataFiles},
    {"--system", kSystemUsage, kSystemHelp, RunSystemCommand},
};

}  // namespace

int main(int argc, char** argv) { return RunCommandLine(argc, argv, kCommands, RunOnTerminal); }
