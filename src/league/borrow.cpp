#include "league/borrow.h"

#include "core/module.h"
#include "core/state.h"
#include "league/league.h"

void BorrowLeague(int16_t league, LeagueUse use) {
  const int16_t previous = CurrentLeague;
  CurrentLeague = league;
  switch (use) {
    case LeagueUse::Names:
      FullLeagueLoad = 0;
      if (CurrentLeague != LoadedLeague) LoadLeague();
      break;
    case LeagueUse::Estimate:
      FullLeagueLoad = 1;
      if (CurrentLeague != LoadedLeague) LoadLeague();
      break;
    case LeagueUse::ListRows:
      FullLeagueLoad = 0;
      if (IsValidLeague(CurrentLeague) && CurrentLeague != previous) LoadLeague();
      break;
  }
  FullLeagueLoad = 1;
}

void RestoreLeague(int16_t league) {
  CurrentLeague = league;
  if (CurrentLeague != LoadedLeague) {
    FullLeagueLoad = 1;
    LoadLeague();
  }
}
