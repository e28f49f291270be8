// The program's entry: the commands of the command line, else the program
// on the terminal.
#include "shell/cli.h"
#include "shell/datadir.h"
#include "shell/importcmd.h"
#include "shell/initfiles.h"
#include "shell/session.h"
#include "shell/systemcmd.h"

namespace {

// Commands that run without the terminal, one entry each, in the order of
// the help. Each prints to standard output and returns its exit code
// (2 for bad arguments).
const std::vector<Command> kCommands = {
    {"--init", "", "luo puuttuvat bfil.dat ja pitka.dat tyhjinä", InitDataFiles},
    {"--import", "N TIEDOSTO", "tuo tulokset ja ottelut CSV-tiedostosta sarjaan N", ImportCommand},
    {"--export", "N", "tulosta sarjan N tulokset ja ottelut CSV-muodossa", ExportCommand},
    {"--system", kSystemUsage, kSystemHelp, RunSystemCommand},
};

// The directory is taken before anything in it is read or changed.
int RunHere(const char* programPath) {
  if (int status = TakeDataDirectory(); status >= 0) return status;
  return RunOnTerminal(programPath);
}

}  // namespace

int main(int argc, char** argv) { return RunCommandLine(argc, argv, kCommands, RunHere); }
