// Menu commands whose screens are still to be built: the entries are in
// the menu already and do nothing until their command lands.
#include "shell/commands.h"

void UpcomingGames() {}
void LatestResults() {}
void TeamGames() {}
void AddGame() {}
void DeleteGame() {}
void EnterResult() {}
void FormMeter() {}
void MatchOdds() {}
void LongOddsScreen() {}
