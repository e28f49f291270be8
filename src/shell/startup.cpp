#include "shell/startup.h"

#include "league/league.h"
#include "league/table.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "shell/fileio.h"
#include "shell/menu.h"
#include "shell/module.h"
#include "shell/state.h"

void StartUp(const char* programPath, bool attachModule) {
  FullLeagueLoad = 1;
  if (attachModule) AttachServiceModule(programPath);
  CurrentLeague = 1;
  LoadLeague();
  HideCursor();
  StartServiceValues();
  ReadRecordFile(kBetFlagsFile, BetLeagueFlags.data(), BetLeagueFlags.size());
  ReadRecordFile(kLongOddsFile, LongOddsBytes.data(), LongOddsBytes.size());
  SetColors(0, 15);
  TableMode = 0;
  ShowTable(0);
}

void MainLoop() {
  for (;;) {
    if (ReadKey() != 0) continue;
    if (ReadKey() == scan::F10) RunMenu();
  }
}

void RunProgram(const char* programPath, bool attachModule) {
  StartUp(programPath, attachModule);
  MainLoop();
}
