// VAKIO / "Vii. vakio" and "Tarkistus": the latest coupons with their
// money, and one coupon's rows scored against its correct line and its
// prizes typed.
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
// Wide enough for the longest chance, "< 0,000001 %", and a blank.
constexpr int kTableWidth = 13;
constexpr int kRowsWidth = 8;  // the last column: the rows played
constexpr int16_t kWinningsColumn = 50;  // on the best row's line
constexpr int kWinningsWidth = 29;

std::string Count(uint64_t n) { return std::to_string(n); }

// The winnings beside the best row once the prizes are typed.
void ShowWinnings(const Coupon& c) {
  SetColors(Role::Normal);
  svc::WriteAt(kWinningsColumn, 23, std::string(kWinningsWidth, ' '));
  if (!c.hasPrizes) return;
  SetColors(Role::Heading);
  svc::WriteAt(kWinningsColumn, 23, "Voitot ");
  SetColors(Role::Normal);
  svc::WriteAt(kWinningsColumn + 7, 23, PriceText(WinningsCents(c)));
}
// text right-aligned in a column of the table.
std::string RightIn(const std::string& text, size_t width = kTableWidth) {
  return std::string(width - std::min(text.size(), width), ' ') + text;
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
  svc::WriteAt(3, 20, "Tasan");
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
  svc::WriteAt(rowsColumn, 20, RightIn("Rivejä"_cp, kRowsWidth));
  SetColors(Role::Normal);
  svc::WriteAt(rowsColumn, 21, RightIn(Count(PlayedRowCount(c)), kRowsWidth));
  svc::WriteAt(kTableColumn, 23, RowText(BestRow(c)) + "  (" + std::to_string(s.Best()) + " oikein)");
  ShowWinnings(c);
}

// The prize of a row of each class with winning rows, typed on row 25;
// false on Esc (the prizes stay as they were).
bool TypePrizes(Coupon& c) {
  const ScoreCounts s = CountPlayed(c);
  std::array<int64_t, kPrizeClasses> prizes = c.prizeCents;
  for (int i = 0; i < kPrizeClasses; ++i) {
    const int k = kGames - i;
    if (s.rows[k] == 0) continue;
    ClearRow25();
    const std::string prompt = "Voitto riviltä, "_cp + std::to_string(k) + " oikein (" + Count(s.rows[k]) +
                               (s.rows[k] == 1 ? " rivi): " : " riviä): "_cp);
    SetColors(Role::Normal);
    svc::WriteAt(2, 25, prompt);
    int64_t cents = 0;
    if (!ReadMoney(static_cast<int16_t>(2 + prompt.size()), 25, 12, prizes[static_cast<size_t>(i)], kMaxPrizeCents,
                   cents)) {
      ClearRow25();
      return false;
    }
    prizes[static_cast<size_t>(i)] = cents;
  }
  ClearRow25();
  c.prizeCents = prizes;
  c.hasPrizes = true;
  return true;
}

// One page of the latest list, with its keys on row 23: the rows and
// counts, or (money) the stakes, the winnings and their running totals.
// The running totals of stakes and winnings, from the oldest coupon to
// each one.
struct RunningTotals {
  std::vector<int64_t> stakes, winnings;
};

RunningTotals TotalsOf(const std::vector<Coupon>& coupons) {
  RunningTotals t{std::vector<int64_t>(coupons.size()), std::vector<int64_t>(coupons.size())};
  for (size_t i = 0; i < coupons.size(); ++i) {
    t.stakes[i] = StakeCents(coupons[i]) + (i > 0 ? t.stakes[i - 1] : 0);
    t.winnings[i] = WinningsCents(coupons[i]) + (i > 0 ? t.winnings[i - 1] : 0);
  }
  return t;
}

void DrawLatestPage(const std::vector<Coupon>& coupons, const RunningTotals& totals, int shown, int page, int pages,
                    bool money) {
  OpenScreen("VIIMEISIMMÄT VAKIOKUPONGIT"_cp);
  SetColors(Role::Heading);
  svc::WriteAt(3, 4, money ? MoneyListHeading() : CouponListHeading());
  SetColors(Role::Normal);
  for (int i = 0; i < kPageLines; ++i) {
    const int line = page * kPageLines + i;
    if (line >= shown) break;
    const size_t at = coupons.size() - 1 - static_cast<size_t>(line);
    svc::WriteAt(3, static_cast<int16_t>(5 + i),
                 money ? MoneyListLine(coupons[at], totals.stakes[at], totals.winnings[at]) : CouponListLine(coupons[at]));
  }
  SetColors(Role::Heading);
  std::string keys = "Sivu " + std::to_string(page + 1) + "/" + std::to_string(pages);
  if (pages > 1 && page + 1 < pages) keys += "   PgDn/Enter: seuraava";
  if (page > 0) keys += "   PgUp: edellinen";
  keys += money ? "   r: rivit" : "   r: rahat";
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
    ShowHint(NoCouponsText() + " <Press key>");
    return;  // the menu waits for the key
  }
  const int pages = (shown + kPageLines - 1) / kPageLines;
  int page = 0;
  bool money = false;
  // Scored once: the list only pages and toggles.
  const RunningTotals totals = TotalsOf(coupons);
  KeyEntryScope entry(KeyEntry::AnyKey);
  for (;;) {
    DrawLatestPage(coupons, totals, shown, page, pages, money);
    int key = ReadKey();
    const int ext = key == 0 ? ReadKey() : -1;
    int to = page;
    if (key == 'r') {
      money = !money;
    } else if (ext == scan::PgUp || ext == scan::Up) {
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
  std::vector<Coupon> coupons = LoadCoupons();
  int chosen = NewestCoupon(coupons, true);
  for (;;) {
    chosen = ChooseCoupon(coupons, chosen, "TARKISTUS: valitse kuponki");
    if (chosen < 0) return;
    if (HasFullCorrectLine(coupons[static_cast<size_t>(chosen)])) break;
    Notice("Kupongin oikea rivi on kesken: lisää tulokset ensin."_cp);
  }
  Coupon& c = coupons[static_cast<size_t>(chosen)];
  ShowCheck(c);
  if (!HasWinningRows(CountPlayed(c))) {
    Notice("");
    return;
  }
  Coupon priced = c;
  if (!TypePrizes(priced)) return;
  if (!(priced == c)) {
    c = priced;
    SaveCoupons(coupons);
  }
  ShowWinnings(c);
  Notice("Voitot yhteensä "_cp + PriceText(WinningsCents(c)) + ".");
}

}  // namespace svc
