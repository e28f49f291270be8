// VAKIO / "Lis. vakio": a new coupon, its games chosen from the fixtures
// of the pools leagues or typed, its signs marked by hand or suggested;
// and a stored coupon changed, copied or deleted before its results.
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
constexpr int16_t kLockColumn = 78;
constexpr uint64_t kMaxBudget = 1594323;  // 3^13
constexpr int kDaysToNextRound = 7;

std::string Percent3(double p) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3d", static_cast<int>(p * 100.0 + 0.5));
  return buf;
}

// Each of the public's shares, then '-' where the public over-plays the
// sign against the model and '+' where it under-plays it.
void DrawPublic(const Coupon& c, int g, int16_t row) {
  const Game& game = c.games[g];
  SetColors(Role::Normal);
  if (!game.hasPublic) {
    svc::WriteAt(kPublicColumn, row, std::string(12, ' '));
    return;
  }
  const Probabilities model = ModelOf(c), pub = PublicOf(c);
  for (int s = 0; s < kSigns; ++s) {
    const auto x = static_cast<int16_t>(kPublicColumn + 4 * s);
    SetColors(Role::Normal);
    svc::WriteAt(x, row, Percent3(game.publicShare[static_cast<size_t>(s)] / 100.0));
    const int play = game.hasModel ? PlayOf(model[g][s], pub[g][s]) : 0;
    SetColors(play < 0 ? Role::Warning : play > 0 ? Role::Emphasis : Role::Normal);
    svc::WriteAt(static_cast<int16_t>(x + 3), row, play < 0 ? "-" : play > 0 ? "+" : " ");
  }
  SetColors(Role::Normal);
}

void DrawGame(const Coupon& c, int g, bool current) {
  const Game& game = c.games[g];
  const int16_t row = static_cast<int16_t>(kFirstGameRow + g);
  SetColors(Role::Normal);
  svc::WriteAt(3, row, GameLineStart(g, game));
  std::string model(12, ' ');
  if (game.hasModel) model = Percent3(game.model[0]) + " " + Percent3(game.model[1]) + " " + Percent3(game.model[2]) + " ";
  svc::WriteAt(kModelColumn, row, model);
  DrawPublic(c, g, row);
  SetColors(current ? Role::Cursor : Role::Normal);
  svc::WriteAt(kMarksColumn, row, MarksText(game.marked));
  SetColors(Role::Heading);
  svc::WriteAt(kLockColumn, row, game.locked ? "*" : " ");
  SetColors(Role::Normal);
}

// "1,2", "0,87", "15": two significant digits, as the chances.
std::string ValueText(double v) {
  std::string s = ChanceText(v / 100.0);
  return s.substr(0, s.size() - 2);  // without " %"
}

// The model's chances of the coupon in 76 columns: the small ones have
// long texts, and then the gaps, and at last the label, give way rather
// than the end of a figure.
std::string ChancesLine(const Chances& ch) {
  const std::string parts[] = {"13 oikein " + ChanceText(ch[13]), "12 tai yli " + ChanceText(ChanceAtLeast(ch, 12)),
                               "11 tai yli " + ChanceText(ChanceAtLeast(ch, 11))};
  std::string line;
  for (const char* label : {"Mallin mukaan: ", ""}) {
    for (const char* gap : {"   ", "  ", " "}) {
      line = label + parts[0] + gap + parts[1] + gap + parts[2];
      if (line.size() <= 76) return line;
    }
  }
  return line;
}

void DrawSummary(const Coupon& c) {
  int singles = 0, halves = 0, fulls = 0, locked = 0;
  for (const Game& g : c.games) {
    const int n = SignCount(g.marked);
    singles += n == 1;
    halves += n == 2;
    fulls += n == 3;
    locked += g.locked;
  }
  const auto marked = MarkedSigns(c);
  const uint64_t rows = FullRowCount(marked);
  const Probabilities model = ModelOf(c);
  const Chances ch = FullSystemChances(marked, model);
  char buf[160];
  SetColors(Role::Normal);
  std::snprintf(buf, sizeof buf, "Yksittäiset %2d   Puolivarmistukset %2d   Täysvarmistukset %2d   Lukittu %2d",
                singles, halves, fulls, locked);
  svc::WriteAt(3, 20, PadTo(Cp437(buf), 76));
  std::snprintf(buf, sizeof buf, "Rivejä %7llu   Rivihinta %s   Hinta %s   Arvo %s",
                static_cast<unsigned long long>(rows), PriceText(c.rowPriceCents).c_str(),
                PriceText(static_cast<int64_t>(rows) * c.rowPriceCents).c_str(),
                ValueText(RelativeValue(marked, model, PublicOf(c))).c_str());
  svc::WriteAt(3, 21, PadTo(Cp437(buf), 76));
  svc::WriteAt(3, 22, PadTo(ChancesLine(ch), 76));
}

void DrawCouponScreen(const Coupon& c, int cursor) {
  OpenCouponScreen("VAKIOKUPONKI", c);
  svc::WriteAt(kModelColumn, 4, "Malli %");
  svc::WriteAt(kPublicColumn, 4, "Yleisö %"_cp);
  svc::WriteAt(kMarksColumn, 4, "Merkit");
  svc::WriteAt(kModelColumn, 5, "  1   X   2");
  svc::WriteAt(kPublicColumn, 5, "  1   X   2");
  svc::WriteAt(kMarksColumn, 5, " 1 X 2");
  svc::WriteAt(3, 23, "1 X 2: merkit   Enter: ottelu   p: yleisö   l: lukitse (*)   Esc: hylkää"_cp);
  for (int g = 0; g < kGames; ++g) DrawGame(c, g, g == cursor);
  DrawSummary(c);
  ShowHint("e/v: ehdota mallin/arvon mukaan   t: tallenna   +/-: yleisö ali-/ylipelaa"_cp);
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
    const auto x = static_cast<int16_t>(2 + std::string(prompts[i]).size());
    SetColors(Role::Heading);
    svc::WriteAt(static_cast<int16_t>(x + kMaxNameLength + 2), 25, "(enintään 12 merkkiä, Enter: valmis)"_cp);
    if (!ReadName(x, 25, names[i])) {
      ClearRow25();
      return false;
    }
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
// or two names typed. The marks and the lock of the game stay. `offers`
// are the pools leagues' games from the closing day on; the list opens on
// the first free one after `next` (an index into offers), which moves on
// past each game chosen.
void ChooseGame(Coupon& c, int g, const std::vector<FixtureOffer>& all, size_t& next) {
  // A fixture already on the coupon is not offered again.
  std::vector<FixtureOffer> offers;
  std::vector<size_t> from;  // the index of each offer in all
  int start = -1;
  for (size_t k = 0; k < all.size(); ++k) {
    const FixtureOffer& o = all[k];
    bool used = false;
    for (int i = 0; i < kGames; ++i)
      used = used || (i != g && c.games[i].league == o.league && c.games[i].homeTeam == o.homeTeam &&
                      c.games[i].awayTeam == o.awayTeam);
    if (used) continue;
    if (start < 0 && k >= next) start = static_cast<int>(offers.size());
    offers.push_back(o);
    from.push_back(k);
  }
  const int line = ChooseFixture(offers, start < 0 ? static_cast<int>(offers.size()) : start);
  if (line < 0) return;
  const SignSet marked = c.games[g].marked;
  const bool locked = c.games[g].locked;
  Game game;
  if (line == static_cast<int>(offers.size())) {
    if (!TypeNames(game)) return;
    game.date = c.closing;
  } else {
    const FixtureOffer& o = offers[static_cast<size_t>(line)];
    next = from[static_cast<size_t>(line)] + 1;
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
  game.locked = locked;
  c.games[g] = game;
}

void EnterPublic(Coupon& c, int g) {
  Game& game = c.games[g];
  const int16_t row = static_cast<int16_t>(kFirstGameRow + g);
  std::array<uint8_t, kSigns> shares = game.publicShare;
  int sum = 0;
  // Shares that add up to too much are asked again, as typed.
  for (;;) {
    ShowHint("Yleisön osuudet 1, X ja 2 prosentteina 0-100   Enter: seuraava   Esc: peru"_cp);
    for (int s = 0; s < kSigns; ++s) {
      int64_t v = 0;
      if (!ReadOfferedNumber(static_cast<int16_t>(kPublicColumn + 4 * s), row, 3, shares[static_cast<size_t>(s)],
                             0, 100, v))
        return;
      shares[static_cast<size_t>(s)] = static_cast<uint8_t>(v);
    }
    sum = shares[0] + shares[1] + shares[2];
    if (sum <= 100 + kSigns) break;
    Notice("Yleisön osuudet ovat yhteensä yli 100 %."_cp);
  }
  game.publicShare = shares;
  game.hasPublic = sum > 0;
}

// `e` (by the model's chance, value false) or `v` (by the value of the
// rows): the free games marked within the budget asked for.
void Suggest(Coupon& c, bool value) {
  uint64_t lockedRows = 1;
  for (int g = 0; g < kGames; ++g) {
    if (!c.games[g].locked) continue;
    if (c.games[g].marked == 0) {
      Notice("Lukitussa pelissä "_cp + std::to_string(g + 1) + " ei ole merkkiä."_cp);
      return;
    }
    lockedRows *= static_cast<uint64_t>(SignCount(c.games[g].marked));
  }
  ClearRow25();
  const std::string prompt = "Rivejä enintään: "_cp;
  SetColors(Role::Normal);
  svc::WriteAt(2, 25, prompt);
  const uint64_t rows = FullRowCount(MarkedSigns(c));
  int64_t budget = 0;
  const int key = ReadNumberField(static_cast<int16_t>(2 + prompt.size()), 25, 7,
                                  static_cast<int64_t>(std::max(rows, lockedRows)), 1,
                                  static_cast<int64_t>(kMaxBudget), budget, "", [&](int64_t v) {
                                    return static_cast<uint64_t>(v) < lockedRows
                                               ? "Lukitut pelit vievät jo "_cp + std::to_string(lockedRows) +
                                                     " riviä."_cp
                                               : std::string();
                                  });
  ClearRow25();
  if (key != key::Enter) return;
  const auto marks = Suggestion(c, static_cast<uint64_t>(budget), value);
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

// True when the coupon was stored: as a new one (index -1) or over
// coupons[index].
bool Save(std::vector<Coupon>& coupons, Coupon c, int index) {
  if (!CheckComplete(c)) return false;
  if (!Ask("Tallennetaanko kuponki (k/e)?")) return false;
  if (!CouponsMayBeSaved()) return false;
  std::vector<Coupon> next = coupons;
  std::string told = "Kuponki tallennettu: kierros " + std::to_string(c.round) + ".";
  if (index >= 0) {
    Coupon& old = next[static_cast<size_t>(index)];
    // Stored rows were built for the old marks: with new marks they are
    // no longer the system of the coupon.
    if (c.system.kind == SystemKind::Reduced && MarkedSigns(c) != MarkedSigns(old)) {
      c.system = System{};
      told = "Kierros " + std::to_string(c.round) + " tallennettu; merkit muuttuivat, harava poistettiin.";
    }
    old = c;
  } else {
    if (static_cast<int>(next.size()) >= kMaxCoupons) {
      if (!Ask("Vakiotiedosto on täynnä. Poistetaanko vanhin kuponki (k/e)?"_cp)) {
        Notice("Kuponkia ei tallennettu.");
        return false;
      }
      next.erase(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(next.size() - kMaxCoupons + 1));
    }
    next.push_back(c);
  }
  SaveCoupons(next);
  coupons = std::move(next);
  Notice(told);
  return true;
}

// What the header is asked for: a new coupon, a stored one changed, a
// copy of one.
enum class HeaderFor { New, Change, Copy };
// The key that opens the stored coupons from the round field.
constexpr char kStoredKey = 'm';

// Round, closing date and row price; false on Esc. A round another coupon
// (than coupons[self]) has is refused, naming the next free one. Returns
// kStoredKey when that key was typed in the round field of a new coupon.
int AskHeader(const std::vector<Coupon>& coupons, Coupon& c, int self, HeaderFor what) {
  OpenScreen(what == HeaderFor::New      ? "LISÄÄ VAKIOKUPONKI"_cp
             : what == HeaderFor::Change ? "MUUTA VAKIOKUPONKIA"
                                         : "KOPIOI VAKIOKUPONKI");
  int64_t v = 0;
  const int lastRound = coupons.empty() ? 0 : coupons.back().round;
  const int offer = what == HeaderFor::Change ? c.round : FreeRound(coupons, what == HeaderFor::Copy ? c.round : lastRound);
  SetColors(Role::Normal);
  svc::WriteAt(5, 5, "Kierros:");
  ShowHint(what == HeaderFor::New
               ? "Enter: hyväksy   m: muuta, kopioi tai poista tallennettu   Esc: takaisin"_cp
               : "Enter: hyväksy   Esc: takaisin"_cp);
  const int key = ReadNumberField(25, 5, 3, offer, 1, kMaxRound, v, what == HeaderFor::New ? "m" : "",
                                  [&](int64_t round) {
                                    // Its rows file is named by the round.
                                    if (what == HeaderFor::Change && c.system.kind == SystemKind::Reduced &&
                                        round != c.round)
                                      return "Kupongilla on harava: kierros pysyy "_cp + std::to_string(c.round) + ".";
                                    if (!RoundTaken(coupons, static_cast<int>(round), self)) return std::string();
                                    const int free = FreeRound(coupons, static_cast<int>(round));
                                    // At most 40 characters: the refusal's room.
                                    return "Kierros " + std::to_string(round) + " on jo tallessa, " +
                                           (free > 0 ? "vapaa: " + std::to_string(free) + "." : "ei vapaita.");
                                  });
  ClearRow25();
  if (key != key::Enter) return key == kStoredKey ? kStoredKey : 0;
  c.round = static_cast<int16_t>(v);
  SetColors(Role::Normal);
  svc::WriteAt(5, 7, "Sulkeutumispäivä:"_cp);
  MoveCursor(25, 7);
  SetColors(Role::Field);
  // The next round closes a week after the last one.
  std::string offered = what == HeaderFor::Change ? c.closing : what == HeaderFor::Copy ? c.closing : "";
  if (what == HeaderFor::New && !coupons.empty()) offered = coupons.back().closing;
  if (what != HeaderFor::Change && !offered.empty()) offered = DateOfDay(DayNumber(offered) + kDaysToNextRound);
  if (offered.empty()) {
    svc::OfferDate();
  } else {
    svc::OfferDateOf(offered);
  }
  if (LastKey == key::Esc) return 0;
  if (LastKey != 'k') {
    svc::TypeDateAt(25, 7);
    if (LastKey == key::Esc) return 0;
  }
  c.closing = EntryDate;
  SetColors(Role::Normal);
  svc::WriteAt(25, 7, c.closing);
  svc::WriteAt(5, 9, "Rivihinta (senttiä):"_cp);
  const int64_t lastPrice = what != HeaderFor::New ? c.rowPriceCents
                            : coupons.empty()     ? kDefaultRowPriceCents
                                                  : coupons.back().rowPriceCents;
  ShowHint("Rivihinta senttein 1-" + std::to_string(kMaxRowPriceCents) + "   Enter: hyväksy   Esc: takaisin"_cp);
  const bool priced = ReadOfferedNumber(27, 9, 5, lastPrice, 1, kMaxRowPriceCents, v);
  ClearRow25();
  if (!priced) return 0;
  c.rowPriceCents = static_cast<int32_t>(v);
  return key::Enter;
}

// The coupon screen until it is saved (over coupons[index], or as a new
// one with index -1) or abandoned.
void EditCoupon(std::vector<Coupon>& coupons, Coupon& c, int index) {
  // Read from the league files on the first Enter only: the closing date
  // is fixed by now and borrowing a league changes no file.
  std::optional<std::vector<FixtureOffer>> fixtures;
  size_t nextOffer = 0;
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
    if (key == 'l') {
      c.games[cursor].locked = !c.games[cursor].locked;
      DrawGame(c, cursor, true);
      DrawSummary(c);
      continue;
    }
    if (key == key::Enter) {
      if (!fixtures) fixtures = PoolsFixtures(c.closing);
      ChooseGame(c, cursor, *fixtures, nextOffer);
      redraw = true;
    } else if (key == 'p') {
      EnterPublic(c, cursor);
      redraw = true;
    } else if (key == 'e' || key == 'v') {
      Suggest(c, key == 'v');
      redraw = true;
    } else if (key == 't') {
      if (Save(coupons, c, index)) return;
      redraw = true;
    } else if (key == key::Esc) {
      if (Ask(index >= 0 ? "Hylätäänkö muutokset (k/e)?"_cp : "Hylätäänkö kuponki (k/e)?"_cp)) return;
      redraw = true;
    }
    if (redraw) DrawCouponScreen(c, cursor);
  }
}

// A copy of c for another round: its games, marks, locks and shares; no
// results, no reduced rows, no prizes.
Coupon CopyForNewRound(const Coupon& c) {
  Coupon copy = c;
  for (Game& g : copy.games) {
    g.correct = kUnknown;
    g.byLot = false;
    g.fromLeague = false;
  }
  copy.system = System{};
  copy.hasPrizes = false;
  copy.prizeCents = {};
  return copy;
}

// The stored coupons: one chosen is changed, copied to a new round or
// deleted; back in the list after a deletion or a refusal. False when the
// list was left (or there is none): the new coupon's round is asked again.
bool ManageStored(std::vector<Coupon>& coupons) {
  int offered = static_cast<int>(coupons.size()) - 1;
  for (;;) {
    if (coupons.empty()) {
      Notice("Ei tallennettuja kuponkeja.");
      return false;
    }
    const int chosen = ChooseCoupon(coupons, offered, "TALLENNETUT VAKIOKUPONGIT: valitse kuponki");
    if (chosen < 0) return false;
    offered = chosen;
    const Coupon& picked = coupons[static_cast<size_t>(chosen)];
    ShowHint("1: muuta   2: kopioi uudelle kierrokselle   3: poista   Esc: takaisin");
    int key = 0;
    while (key != '1' && key != '2' && key != '3' && key != key::Esc) {
      key = ReadKey();
      if (key == 0) ReadKey();
    }
    ClearRow25();
    if (key == key::Esc) continue;
    if (key != '2' && HasAnyResult(picked)) {
      Notice("Kupongilla on jo tuloksia: sitä ei voi enää muuttaa eikä poistaa."_cp);
      continue;
    }
    if (key == '3') {
      if (!Ask("Poistetaanko kierroksen "_cp + std::to_string(picked.round) + " kuponki (k/e)?")) continue;
      const int round = picked.round;
      std::vector<Coupon> next = coupons;
      next.erase(next.begin() + chosen);
      SaveCoupons(next);
      coupons = std::move(next);
      offered = std::min(offered, static_cast<int>(coupons.size()) - 1);
      Notice("Kierroksen "_cp + std::to_string(round) + " kuponki poistettu.");
      continue;
    }
    Coupon c = key == '1' ? picked : CopyForNewRound(picked);
    const int index = key == '1' ? chosen : -1;
    if (AskHeader(coupons, c, index, key == '1' ? HeaderFor::Change : HeaderFor::Copy) == key::Enter)
      EditCoupon(coupons, c, index);
    return true;
  }
}

}  // namespace

}  // namespace pools

namespace svc {

void PoolsAddCoupon() {
  const int16_t entryLeague = CurrentLeague;
  std::vector<pools::Coupon> coupons = pools::LoadCoupons();
  for (;;) {
    pools::Coupon c;
    const int key = pools::AskHeader(coupons, c, -1, pools::HeaderFor::New);
    if (key == key::Enter) pools::EditCoupon(coupons, c, -1);
    if (key != pools::kStoredKey || pools::ManageStored(coupons)) break;
  }
  RestoreLeague(entryLeague);
  TableRedrawNeeded = 1;
}

}  // namespace svc
