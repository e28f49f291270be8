// VAKIO / "Lis. tulos": the correct line of a coupon, filled from the
// leagues' results where they are known and typed for the rest.
#include <cstdio>

#include "core/state.h"
#include "league/league.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/hangup.h"
#include "screen/screen.h"
#include "services/pools/gamechoice.h"
#include "services/pools/ui.h"
#include "services/services.h"

namespace pools {

namespace {

constexpr int16_t kMarksColumn = 48;
constexpr int16_t kCorrectColumn = 58;
constexpr int16_t kSourceColumn = 64;

std::string SourceText(const Game& g) {
  if (g.correct == kUnknown) return "";
  if (g.byLot) return "arvottu";
  if (g.fromLeague) return "sarjasta";
  return "annettu";
}

void DrawResultGame(const Coupon& c, int g, bool current) {
  const Game& game = c.games[g];
  const int16_t row = static_cast<int16_t>(kFirstGameRow + g);
  SetColors(Role::Normal);
  svc::WriteAt(3, row, GameLineStart(g, game));
  svc::WriteAt(kMarksColumn, row, MarksText(game.marked));
  SetColors(current ? Role::Cursor : Role::Normal);
  svc::WriteAt(kCorrectColumn, row,
               std::string(" ") + (game.correct == kUnknown ? ' ' : SignChar(game.correct)) + " ");
  SetColors(Role::Normal);
  svc::WriteAt(kSourceColumn, row, PadTo(SourceText(game), 10));
}

// How many signs now come from the league results: a sign typed over one
// takes it out of the count.
void DrawFilledCount(const Coupon& c) {
  int filled = 0;
  for (const Game& g : c.games) filled += g.correct != kUnknown && g.fromLeague && !g.byLot ? 1 : 0;
  SetColors(Role::Normal);
  svc::WriteAt(3, 20, "Sarjojen tuloksista: "_cp + PadTo(std::to_string(filled) + " peliä"_cp, 9));
}

void DrawResultScreen(const Coupon& c, int cursor) {
  OpenCouponScreen("TULOKSET", c);
  svc::WriteAt(kMarksColumn, 4, "Merkit");
  svc::WriteAt(kCorrectColumn, 4, "Oikea");
  svc::WriteAt(kSourceColumn, 4, "Mistä"_cp);
  svc::WriteAt(3, 23, "1 X 2: oikea merkki   a: arvottu   0: tyhjennä   Esc: tallenna ja palaa"_cp);
  DrawFilledCount(c);
  for (int g = 0; g < kGames; ++g) DrawResultGame(c, g, g == cursor);
}

}  // namespace

}  // namespace pools

namespace svc {

void PoolsAddResults() {
  using namespace pools;
  TableRedrawNeeded = 1;
  std::vector<Coupon> coupons = LoadCoupons();
  LeagueCopies leagues;  // read once for the offer and the fill
  const int chosen = ChooseCoupon(coupons, CouponToFill(coupons, leagues), "LISÄÄ TULOKSET: valitse kuponki"_cp);
  if (chosen < 0) return;
  Coupon c = coupons[static_cast<size_t>(chosen)];
  FillFromLeagues(c, leagues);
  int cursor = 0;
  DrawResultScreen(c, cursor);
  // Esc keeps the signs typed; so does a hang-up.
  const auto save = [&] {
    if (!(c == coupons[static_cast<size_t>(chosen)])) {
      coupons[static_cast<size_t>(chosen)] = c;
      SaveCoupons(coupons);
    }
  };
  const auto typeSigns = [&] {
    for (;;) {
      int key = ReadKey();
      if (key == key::Esc) break;
      Game& game = c.games[cursor];
      if (key == 0) {
        key = ReadKey();
        int to = cursor;
        if (key == scan::Up) to = (cursor + kGames - 1) % kGames;
        if (key == scan::Down) to = (cursor + 1) % kGames;
        DrawResultGame(c, cursor, false);
        cursor = to;
        DrawResultGame(c, cursor, true);
        continue;
      }
      if (key == '1' || key == 'x' || key == 'X' || key == '2') {
        game.correct = static_cast<int8_t>(key == '1' ? 0 : key == '2' ? 2 : 1);
        game.fromLeague = false;
        game.byLot = false;
      } else if (key == '0' || key == ' ') {
        game.correct = kUnknown;
        game.fromLeague = false;
        game.byLot = false;
      } else if (key == 'a') {
        if (game.correct == kUnknown) {
          Notice("Anna ensin arvottu merkki.");
          continue;
        }
        game.byLot = !game.byLot;
        if (game.byLot) game.fromLeague = false;
      } else {
        continue;
      }
      DrawFilledCount(c);
      // The next game comes under the cursor once a sign is typed.
      DrawResultGame(c, cursor, false);
      if (key != 'a' && cursor < kGames - 1) ++cursor;
      DrawResultGame(c, cursor, true);
    }
  };
  SavingOnHangUp(typeSigns, save);
  save();
}

}  // namespace svc
