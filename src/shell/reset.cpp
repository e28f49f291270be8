#include "shell/reset.h"

#include "core/item.h"
#include "core/state.h"
#include "fixtures/fixturelist.h"
#include "fixtures/teamgames.h"
#include "league/edit.h"
#include "league/league.h"
#include "league/ranking.h"
#include "longodds/cursor.h"
#include "longodds/rows.h"
#include "screen/screen.h"
#include "league/storage.h"
#include "pools/coupon.h"
#include "shell/settings.h"

void ResetProgramState() {
  FullLeagueLoad = 0;
  TableRedrawNeeded = 0;
  OpenMenu = MenuColumn = MenuRow = 0;
  BetLeagueFlags.fill(0);
  for (auto& item : LongOddsList) item = LongOddsItem{};
  for (int p = 1; p <= kMaxTeams; ++p) {
    StandingOrder[p] = -1;
    TeamPoints[p] = 0;
  }
  InputNumber = InputKey = LastKey = 0;
  EntryText.clear();
  EntryDate.clear();
  LastAddedDate.clear();
  EntryDay = EntryMonth = EntryYear = 0;
  EstimateHome = EstimateDraw = EstimateAway = Real6{};
  InputReal = Real6{};
  RealText.clear();
  LongOddsDate.clear();
  ChoiceIndex = 0;
  ChoiceLeague.fill(0);
  ChoiceFixture.fill(0);

  League = EmptyLeague();
  ForgetLeaguesKeptInPlace();
  pools::ForgetCouponFileKeptInPlace();
  CurrentLeague = 1;
  LoadedLeague = 0;
  TableMode = 0;
  WinPoints = 3;
  ReloadBeforeTable = 0;

  TopItem = 1;
  CursorColumn = 4;
  CursorRow = 4;
  RowLength = 0;
  for (int p = 1; p <= 6; ++p) {
    RowItem[p] = 0;
    RowSide[p] = 0;
    RowValue[p] = 0.0;
  }
  EditCursor = EditPosition{};
  SettingsCursor = SettingsCell{};
  for (int g = 1; g <= kLatestGames; ++g) GameOrder[g] = 0;

  Screen = ScreenBuffer{};
  ResetKeyboard();
}
