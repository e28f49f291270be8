#include "shell/reset.h"

#include "core/item.h"
#include "core/module.h"
#include "core/state.h"
#include "fixtures/fixturelist.h"
#include "fixtures/teamgames.h"
#include "league/edit.h"
#include "league/league.h"
#include "league/ranking.h"
#include "league/roster.h"
#include "league/storage.h"
#include "longodds/cursor.h"
#include "longodds/listscreen.h"
#include "longodds/rows.h"
#include "pools/coupon.h"
#include "screen/screen.h"
#include "shell/settings.h"

// Each floor resets the values it defines, beside their definitions; here
// they are only called, floor by floor from the ground up.
void ResetProgramState() {
  ResetScreenValues();

  ResetCoreValues();
  ResetLongOddsValues();

  ResetLeagueValues();
  ForgetLeaguesKeptInPlace();
  pools::ForgetCouponFileKeptInPlace();
  ResetRankingValues();
  ResetEditValues();
  SetLeagueSource({});  // the other leagues' files again

  ResetFixtureListValues();
  ResetTeamGamesValues();

  ResetCursorValues();
  ResetRowsValues();
  ResetListScreenValues();

  // A module not attached has no values of the program's to reset.
  if (AttachedServices()) ResetServiceValues();

  ResetSettingsValues();
}
