// VAKIO / "Lis. vakio": a new coupon, its games chosen from the fixtures
// of the pools leagues or typed, its signs marked by hand or suggested.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/real6.h"
#include "core/state.h"
#include "fixtures/fixturelist.h"
#include "league/borrow.h"
#include "league/edit.h"
#include "league/league.h"
#include "pools/scoring.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/pools/gamechoice.h"
#include "services/pools/ui.h"
#include "services/services.h"

namespace pools {

namespace {

constexpr int16_t kModelColumn = 47;
constexpr int16_t kPublicColumn = 59;
constexpr int16_t kMarksColumn = 71;
constexpr uint64_t kMaxBudget = 1594323;  // 3^13

std::string Percent3(double p) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3d", static_cast<int>(p * 100.0 + 0.5));
  return buf;
}

void DrawGame(const Coupon& c, int g, bool current) {
  const Game& game = c.games[g];
  const int16_t row = static_cast<int16_t>(kFirstGameRow + g);
  SetColors(Role::Normal);
  svc::WriteAt(3, row, GameLineStart(g, game));
  std::string model(12, ' '), share(12, ' ');
  if (game.hasModel) model = Percent3(game.model[0]) + " " + Percent3(game.model[1]) + " " + Percent3(game.model[2]) + " ";
  if (game.hasPublic) {
    share.clear();
    for (uint8_t v : game.publicShare) share += Percent3(v / 100.0) + " ";
  }
  svc::WriteAt(kModelColumn, row, model);
  svc::WriteAt(kPublicColumn, row, share);
  SetColors(current ? Role::Cursor : Role::Normal);
  svc::WriteAt(kMarksColumn, row, MarksText(game.marked));
  SetColors(Role::Normal);
}

void DrawSummary(const Coupon& c) {
  int singles = 0, halves = 0, fulls = 0;
  for (const Game& g : c.games) {
    const int n = SignCount(g.marked);
    singles += n == 1;
    halves += n == 2;
    fulls += n == 3;
  }
  const auto marked = MarkedSigns(c);
  const uint64_t rows = FullRowCount(marked);
  const Chances ch = FullSystemChances(marked, ModelOf(c));
  char buf[128];
  SetColors(Role::Normal);
  std::snprintf(buf, sizeof buf, "Yksittäiset %2d   Puolivarmistukset %2d   Täysvarmistukset %2d", singles, halves,
                fulls);
  svc::WriteAt(3, 20, PadTo(Cp437(buf), 76));
  std::snprintf(buf, sizeof buf, "Rivejä %7llu   Rivihinta %s   Hinta %s", static_cast<unsigned long long>(rows),
                PriceText(c.rowPriceCents).c_str(),
                PriceText(static_cast<int64_t>(rows) * c.rowPriceCents).c_str());
  svc::WriteAt(3, 21, PadTo(Cp437(buf), 76));
  std::snprintf(buf, sizeof buf, "Mallin mukaan: 13 oikein %s   12 tai yli %s   11 tai yli %s",
                ChanceText(ch[13]).c_str(), ChanceText(ChanceAtLeast(ch, 12)).c_str(),
                ChanceText(ChanceAtLeast(ch, 11)).c_str());
  svc::WriteAt(3, 22, PadTo(Cp437(buf), 76));
}

void DrawCouponScreen(const Coupon& c, int cursor) {
  OpenCouponScreen("VAKIOKUPONKI", c);
  svc::WriteAt(kModelColumn, 4, "Malli %");
  svc::WriteAt(kPublicColumn, 4, "Yleisö %"_cp);
  svc::WriteAt(kMarksColumn, 4, "Merkit");
  svc::WriteAt(kModelColumn, 5, "  1   X   2");
  svc::WriteAt(kPublicColumn, 5, "  1   X   2");
  svc::WriteAt(kMarksColumn, 5, " 1 X 2");
  svc::WriteAt(3, 23, "1 X 2: merkit  Enter: ottelu  p: yleisö  e: ehdota  t: tallenna  Esc: hylkää"_cp);
  for (int g = 0; g < kGames; ++g) DrawGame(c, g, g == cursor);
  DrawSummary(c);
}

// The model's probabilities from the estimated odds of the league in
// memory.
std::array<double, kSigns> ModelFromEstimate(int16_t home, int16_t away) {
  svc::EstimatePair(home, away);
  const double inv[kSigns] = {1.0 / Real6ToDouble(EstimateHome), 1.0 / Real6ToDouble(EstimateDraw),
                              1.0 / Real6ToDouble(EstimateAway)};
  const double sum = inv[0] + inv[1] + inv[2];
  return {inv[0] / sum, inv[1] / sum, inv[2] / sum};
}

// Two typed names on row 25; false on Esc or an empty name.
bool TypeNames(Game& game) {
  std::string names[2];
  const char* prompts[2] = {"Kotijoukkue: ", "Vierasjoukkue: "};
  for (int i = 0; i < 2; ++i) {
    ClearRow25();
    SetColors(Role::Normal);
    svc::WriteAt(2, 25, prompts[i]);
    const int16_t x = static_cast<int16_t>(2 + std::string(prompts[i]).size());
    SetColors(Role::Field);
    ReadTextAt(x, 25);
    SetColors(Role::Normal);
    if (LastKey == key::Esc) {
      ClearRow25();
      return false;
    }
    names[i] = EntryText;
    if (names[i].find_first_not_of(' ') == std::string::npos) {
      Notice("Nimi puuttuu.");
      return false;
    }
  }
  ClearRow25();
  game = Game{};
  game.homeName = names[0];
  game.awayName = names[1];
  return true;
}

// Enter on a game: the fixture list, then the game linked and estimated,
// or two names typed. The marks of the game stay. `offers` are the pools
// leagues' games from the closing week on.
void ChooseGame(Coupon& c, int g, std::vector<FixtureOffer> offers) {
  // A fixture already on the coupon is not offered again.
  std::erase_if(offers, [&](const FixtureOffer& o) {
    for (int i = 0; i < kGames; ++i)
      if (i != g && c.games[i].league == o.league && c.games[i].homeTeam == o.homeTeam &&
          c.games[i].awayTeam == o.awayTeam)
        return true;
    return false;
  });
  const int line = ChooseFixture(offers);
  if (line < 0) return;
  const SignSet marked = c.games[g].marked;
  Game game;
  if (line == static_cast<int>(offers.size())) {
    if (!TypeNames(game)) return;
    game.date = c.closing;
  } else {
    const FixtureOffer& o = offers[static_cast<size_t>(line)];
    // Borrow the fixture's league for the estimate; the command restores
    // the league of its start when it ends.
    BorrowLeague(o.league, LeagueUse::Estimate);
    game.league = o.league;
    game.homeTeam = o.homeTeam;
    game.awayTeam = o.awayTeam;
    game.homeName = Teams[o.homeTeam].name.substr(0, kMaxNameLength);
    game.awayName = Teams[o.awayTeam].name.substr(0, kMaxNameLength);
    game.date = o.date;
    game.model = ModelFromEstimate(o.homeTeam, o.awayTeam);
    game.hasModel = true;
  }
  game.marked = marked;
  c.games[g] = game;
}

void EnterPublic(Coupon& c, int g) {
  Game& game = c.games[g];
  const int16_t row = static_cast<int16_t>(kFirstGameRow + g);
  std::array<uint8_t, kSigns> shares = game.publicShare;
  for (int s = 0; s < kSigns; ++s) {
    int64_t v = 0;
    if (!ReadOfferedNumber(static_cast<int16_t>(kPublicColumn + 4 * s), row, 3, shares[static_cast<size_t>(s)], 0,
                           100, v))
      return;
    shares[static_cast<size_t>(s)] = static_cast<uint8_t>(v);
  }
  const int sum = shares[0] + shares[1] + shares[2];
  if (sum > 100 + kSigns) {
    Notice("Yleisön osuudet ovat yhteensä yli 100 %."_cp);
    return;
  }
  game.publicShare = shares;
  game.hasPublic = sum > 0;
}

void Suggest(Coupon& c) {
  ClearRow25();
  const std::string prompt = "Rivejä enintään: "_cp;
  SetColors(Role::Normal);
  svc::WriteAt(2, 25, prompt);
  const uint64_t rows = FullRowCount(MarkedSigns(c));
  int64_t budget = 0;
  const bool ok = ReadOfferedNumber(static_cast<int16_t>(2 + prompt.size()), 25, 7,
                                    static_cast<int64_t>(rows > 0 ? rows : 1), 1,
                                    static_cast<int64_t>(kMaxBudget), budget);
  ClearRow25();
  if (!ok) return;
  const auto marks = SuggestCovers(ModelOf(c), static_cast<uint64_t>(budget));
  for (int g = 0; g < kGames; ++g) c.games[g].marked = marks[g];
}

// A game with no fixture or no sign stops the save: the notice names it.
bool CheckComplete(const Coupon& c) {
  for (int g = 0; g < kGames; ++g) {
    if (GameText(c.games[g]).empty()) {
      Notice("Kuponkia ei voi tallentaa: pelille " + std::to_string(g + 1) + " ei ole valittu ottelua.");
      return false;
    }
    if (c.games[g].marked == 0) {
      Notice("Kuponkia ei voi tallentaa: pelissä "_cp + std::to_string(g + 1) + " ei ole merkkiä."_cp);
      return false;
    }
  }
  return true;
}

// True when the coupon was stored.
bool Save(std::vector<Coupon>& coupons, const Coupon& c) {
  if (!CheckComplete(c)) return false;
  if (!Ask("Tallennetaanko kuponki (k/e)?")) return false;
  std::vector<Coupon> next = coupons;
  if (static_cast<int>(next.size()) >= kMaxCoupons) {
    if (!Ask("Vakiotiedosto on täynnä. Poistetaanko vanhin kuponki (k/e)?"_cp)) {
      Notice("Kuponkia ei tallennettu.");
      return false;
    }
    next.erase(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(next.size() - kMaxCoupons + 1));
  }
  next.push_back(c);
  SaveCoupons(next);
  coupons = std::move(next);
  return true;
}

// Round, closing date and row price; false on Esc.
bool AskHeader(const std::vector<Coupon>& coupons, Coupon& c) {
  OpenScreen("LISÄÄ VAKIOKUPONKI"_cp);
  int64_t v = 0;
  const int64_t lastRound = coupons.empty() ? 0 : coupons.back().round;
  SetColors(Role::Normal);
  svc::WriteAt(5, 5, "Kierros:");
  if (!ReadOfferedNumber(25, 5, 3, lastRound % kMaxRound + 1, 1, kMaxRound, v)) return false;
  c.round = static_cast<int16_t>(v);
  SetColors(Role::Normal);
  svc::WriteAt(5, 7, "Sulkeutumispäivä:"_cp);
  MoveCursor(25, 7);
  SetColors(Role::Field);
  svc::OfferDate();
  if (LastKey == key::Esc) return false;
  if (LastKey != 'k') {
    svc::TypeDateAt(25, 7);
    if (LastKey == key::Esc) return false;
  }
  c.closing = EntryDate;
  SetColors(Role::Normal);
  svc::WriteAt(25, 7, c.closing);
  svc::WriteAt(5, 9, "Rivihinta (senttiä):"_cp);
  const int64_t lastPrice = coupons.empty() ? kDefaultRowPriceCents : coupons.back().rowPriceCents;
  if (!ReadOfferedNumber(27, 9, 5, lastPrice, 1, kMaxRowPriceCents, v)) return false;
  c.rowPriceCents = static_cast<int32_t>(v);
  return true;
}

void EditCoupon(std::vector<Coupon>& coupons, Coupon& c) {
  // Read from the league files on the first Enter only: the closing date
  // is fixed by now and borrowing a league changes no file.
  std::optional<std::vector<FixtureOffer>> fixtures;
  int cursor = 0;
  DrawCouponScreen(c, cursor);
  for (;;) {
    int key = ReadKey();
    bool redraw = false;
    if (key == 0) {
      key = ReadKey();
      int to = cursor;
      if (key == scan::Up) to = (cursor + kGames - 1) % kGames;
      if (key == scan::Down) to = (cursor + 1) % kGames;
      if (to != cursor) {
        DrawGame(c, cursor, false);
        cursor = to;
        DrawGame(c, cursor, true);
      }
      continue;
    }
    if (key == '1' || key == 'x' || key == 'X' || key == '2') {
      const int sign = key == '1' ? 0 : key == '2' ? 2 : 1;
      c.games[cursor].marked ^= SignBit(sign);
      DrawGame(c, cursor, true);
      DrawSummary(c);
      continue;
    }
    if (key == key::Enter) {
      if (!fixtures) fixtures = PoolsFixtures(c.closing);
      ChooseGame(c, cursor, *fixtures);
      redraw = true;
    } else if (key == 'p') {
      EnterPublic(c, cursor);
      redraw = true;
    } else if (key == 'e') {
      Suggest(c);
      redraw = true;
    } else if (key == 't') {
      if (Save(coupons, c)) return;
      redraw = true;
    } else if (key == key::Esc) {
      if (Ask("Hylätäänkö kuponki (k/e)?"_cp)) return;
    }
    if (redraw) DrawCouponScreen(c, cursor);
  }
}

}  // namespace

}  // namespace pools

namespace svc {

void PoolsAddCoupon() {
  const int16_t entryLeague = CurrentLeague;
  std::vector<pools::Coupon> coupons = pools::LoadCoupons();
  pools::Coupon c;
  if (pools::AskHeader(coupons, c)) pools::EditCoupon(coupons, c);
  RestoreLeague(entryLeague);
  TableRedrawNeeded = 1;
}

}  // namespace svc
