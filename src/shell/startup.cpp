#include "shell/startup.h"

#include "core/fileio.h"
#include "core/help.h"
#include "core/item.h"
#include "core/module.h"
#include "core/state.h"
#include "league/league.h"
#include "league/table.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "shell/menu.h"
#include "shell/settings.h"

void StartUp(const char* programPath, bool attachModule) {
  FullLeagueLoad = 1;
  if (attachModule) AttachServiceModule(programPath);
  CurrentLeague = 1;
  LoadLeague();
  HideCursor();
  StartValues();
  ReadRecordFile(kBetFlagsFile, BetLeagueFlags.data(), BetLeagueFlags.size());
  ReadLongOddsFile();
  SetColors(Role::Normal);
  TableMode = 0;
  ShowTable(0);
}

void MainLoop() {
  HelpScope help(HelpTopic::Table);
  for (;;) {
    int key = ReadKeyOrClick();
    // Many terminals keep F10 for themselves: Esc followed by 0 opens the
    // menu as well.
    while (key == key::Esc) {
      key = ReadKeyOrClick();
      if (key == '0') {
        RunMenu();
        key = -1;
      }
    }
    if (key != 0) continue;
    int code = ReadKey();
    if (code == scan::F10) {
      RunMenu();
    } else if (code == scan::Click) {
      const ClickPlace at = LastClick();
      ClickAtTable(at.x, at.y);
    }
  }
}

void RunProgram(const char* programPath, bool attachModule) {
  StartUp(programPath, attachModule);
  MainLoop();
}
