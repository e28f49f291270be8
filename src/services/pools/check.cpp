// VAKIO / "Vii. vakio" and "Tarkistus": the latest coupons, and one
// coupon's rows scored against its correct line.
#include <algorithm>
#include <cstdio>

#include "core/state.h"
#include "pools/scoring.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/pools/ui.h"
#include "services/services.h"

namespace pools {

namespace {

constexpr int16_t kMarksColumn = 48;
constexpr int16_t kCorrectColumn = 58;
constexpr int16_t kHitColumn = 74;
constexpr int kPageLines = 18;  // rows 5..22

constexpr int16_t kTableColumn = 19;  // the columns of the counts below the games
constexpr int kTableWidth = 11;

std::string Count(uint64_t n) { return std::to_string(n); }
// text right-aligned in a column of the table.
std::string RightIn(const std::string& text) {
  return std::string(kTableWidth - std::min<size_t>(text.size(), kTableWidth), ' ') + text;
}

void ShowCheck(const Coupon& c) {
  OpenCouponScreen("TARKISTUS", c, "   " + SystemText(c.system));
  svc::WriteAt(kMarksColumn, 4, "Merkit");
  svc::WriteAt(kCorrectColumn, 4, "Oikea");
  svc::WriteAt(kHitColumn, 4, "Osuma");  // over "osui" / "ei"
  for (int g = 0; g < kGames; ++g) {
    const Game& game = c.games[g];
    const int16_t row = static_cast<int16_t>(kFirstGameRow + g);
    const bool hit = HasSign(game.marked, game.correct);
    SetColors(Role::Normal);
    svc::WriteAt(3, row, GameLineStart(g, game));
    svc::WriteAt(kMarksColumn, row, MarksText(game.marked));
    svc::WriteAt(kCorrectColumn + 1, row, std::string(1, SignChar(game.correct)) + (game.byLot ? " (arvottu)" : ""));
    SetColors(hit ? Role::Hit : Role::Miss);
    svc::WriteAt(kHitColumn, row, hit ? "osui" : "ei");
  }
  // Below, a table: the classes across, the rows played with each and the
  // model's chance beforehand down.
  const ScoreCounts s = CountPlayed(c);
  const Chances ch = PlayedChances(c);
  SetColors(Role::Heading);
  svc::WriteAt(3, 21, "Osuneet rivit");
  svc::WriteAt(3, 22, "Mallin ennuste");
  svc::WriteAt(3, 23, "Paras rivi");
  for (int k = kGames, col = 0; k >= 10; --k, ++col) {
    const auto x = static_cast<int16_t>(kTableColumn + col * kTableWidth);
    SetColors(Role::Heading);
    svc::WriteAt(x, 20, RightIn(std::to_string(k) + " oikein"));
    SetColors(Role::Normal);
    svc::WriteAt(x, 21, RightIn(Count(s.rows[k])));
    svc::WriteAt(x, 22, RightIn(ChanceText(ch[k])));
  }
  const auto rowsColumn = static_cast<int16_t>(kTableColumn + 4 * kTableWidth);
  SetColors(Role::Heading);
  svc::WriteAt(rowsColumn, 20, RightIn("Rivejä"_cp));
  SetColors(Role::Normal);
  svc::WriteAt(rowsColumn, 21, RightIn(Count(PlayedRowCount(c))));
  svc::WriteAt(kTableColumn, 23, RowText(BestRow(c)) + "  (" + std::to_string(s.Best()) + " oikein)");
}

// One page of the latest list, with its keys on row 23.
void DrawLatestPage(const std::vector<Coupon>& coupons, int shown, int page, int pages) {
  OpenScreen("VIIMEISIMMÄT VAKIOKUPONGIT"_cp);
  SetColors(Role::Heading);
  svc::WriteAt(3, 4, CouponListHeading());
  SetColors(Role::Normal);
  for (int i = 0; i < kPageLines; ++i) {
    const int line = page * kPageLines + i;
    if (line >= shown) break;
    svc::WriteAt(3, static_cast<int16_t>(5 + i),
                 CouponListLine(coupons[coupons.size() - 1 - static_cast<size_t>(line)]));
  }
  SetColors(Role::Heading);
  std::string keys = "Sivu " + std::to_string(page + 1) + "/" + std::to_string(pages);
  if (pages > 1 && page + 1 < pages) keys += "   PgDn/Enter: seuraava sivu";
  if (page > 0) keys += "   PgUp: edellinen sivu";
  keys += page + 1 < pages ? "   Esc: lopetus" : "   Enter/Esc: lopetus";
  svc::WriteAt(3, 23, keys);
  SetColors(Role::Normal);
}

}  // namespace

}  // namespace pools

namespace svc {

void PoolsShowLatest(int16_t count) {
  using namespace pools;
  TableRedrawNeeded = 1;
  InputKey = 0;
  const std::vector<Coupon> coupons = LoadCoupons();
  OpenScreen("VIIMEISIMMÄT VAKIOKUPONGIT"_cp);
  const int shown = std::min<int>(count > 0 ? count : 0, static_cast<int>(coupons.size()));
  if (shown == 0) {
    WriteAt(3, 5, "Ei kuponkeja.");
    return;
  }
  const int pages = (shown + kPageLines - 1) / kPageLines;
  int page = 0;
  for (;;) {
    DrawLatestPage(coupons, shown, page, pages);
    if (pages == 1) return;  // the menu waits for the key
    int key = ReadKey();
    const int ext = key == 0 ? ReadKey() : -1;
    int to = page;
    if (ext == scan::PgUp || ext == scan::Up) {
      to = page - 1;
    } else if (ext == scan::Home) {
      to = 0;
    } else if (ext == scan::End) {
      to = pages - 1;
    } else if (ext == scan::PgDn || ext == scan::Down) {
      to = page + 1;
    } else if (key == key::Esc || page + 1 == pages) {
      // The key that left the list was read here: the menu waits for
      // no other.
      InputKey = key::Esc;
      return;
    } else {
      to = page + 1;  // Enter, or any other key, as on a single page
    }
    page = std::clamp(to, 0, pages - 1);
  }
}

void PoolsCheck() {
  using namespace pools;
  TableRedrawNeeded = 1;
  const std::vector<Coupon> coupons = LoadCoupons();
  const int chosen = ChooseCoupon(coupons, NewestCoupon(coupons, true), "TARKISTUS: valitse kuponki");
  if (chosen < 0) return;
  const Coupon& c = coupons[static_cast<size_t>(chosen)];
  if (!HasFullCorrectLine(c)) {
    Notice("Kupongin oikea rivi on kesken: lisää tulokset ensin."_cp);
    return;
  }
  ShowCheck(c);
  Notice("");
}

}  // namespace svc
