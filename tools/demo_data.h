// The demo data set: four leagues halfway through the 2026-27 season, the
// league choices of bfil.dat and a few long-odds items on coming games.
// Everything is derived from one seeded generator, so two runs give the
// same bytes. Shared by tools/make_demo.cpp and its test.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/item.h"
#include "core/real6.h"
#include "core/state.h"
#include "league/league.h"
#include "screen/cp437.h"
#include "services/services.h"
#include "pools/coupon.h"
#include "pools/scoring.h"

namespace demo {

constexpr size_t kBetFlagsBytes = 20;
constexpr size_t kItemBytes = 73;
constexpr size_t kLongOddsBytes = 40 * kItemBytes;
constexpr int kPoolsLeagues[] = {1, 3};
constexpr int kLongOddsLeagues[] = {1, 8, 10};

// splitmix64: small, fast and the same on every platform, unlike the
// standard distributions.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  int Poisson(double lambda) {
    double limit = std::exp(-lambda), p = 1.0;
    int k = 0;
    do {
      ++k;
      p *= Unit();
    } while (p > limit);
    return k - 1;
  }

 private:
  uint64_t s_;
};

struct Date {
  int year, month, day;  // full year
};

// Days since 1970-01-01 and back (proleptic Gregorian calendar).
inline int64_t DaysFromCivil(Date d) {
  int64_t y = d.year - (d.month <= 2);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
inline Date CivilFromDays(int64_t z) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int year = static_cast<int>(yoe + era * 400 + (month <= 2));
  return {year, month, day};
}
// "PP.KK.VV"
inline std::string DateText(int64_t days) {
  Date d = CivilFromDays(days);
  char buf[40];  // room for any int, so the compiler sees no truncation
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", d.day, d.month, d.year % 100);
  return buf;
}

struct PlayedGame {
  std::string date;
  int16_t home, away, homeGoals, awayGoals;
};

struct LeaguePlan {
  int league;
  std::vector<std::string> names;  // CP437
  double homeRate, awayRate;       // goals per game of an average pairing
  double overtimeShare;            // share of level games settled by one more goal
  bool cupGame;                    // add one cup game among the coming fixtures
  uint64_t seed;
};

struct DemoLeague {
  int league = 0;
  LeagueData data = EmptyLeague();
  std::vector<PlayedGame> played;          // every played game, in playing order
  std::vector<double> strength;            // index = team number, [0] unused
  double homeRate = 0, awayRate = 0;
};

// The last played round falls on this Saturday, the next one week later.
inline int64_t LastPlayedDay() { return DaysFromCivil({2026, 12, 12}); }

inline std::vector<LeaguePlan> Plans() {
  return {
      {1,
       {"Ashmere City"_cp, "Bramwick"_cp, "Colderby Utd"_cp, "Dunwater"_cp, "Elmhurst Ath"_cp,
        "Fennick Town"_cp, "Garrowby"_cp, "Hollinsford"_cp, "Ironmoor"_cp, "Kestlewood"_cp,
        "Larchfield"_cp, "Mossbury Utd"_cp, "Northwell"_cp, "Oxcombe"_cp, "Pellingham"_cp,
        "Quillstead"_cp, "Ravenmoor"_cp, "Saltmarsh"_cp, "Thistlecombe"_cp, "Wexley Rvrs"_cp},
       1.50, 1.15, 0.0, true, 0x5EA50A1ull},
      {3,
       {"FC Mäntylä"_cp, "Koivulan KP"_cp, "Järvikylä"_cp, "Peltola FF"_cp, "Sorvarin IF"_cp,
        "Kalliokoski"_cp, "Ylämaan PS"_cp, "Rantakylä FC"_cp, "Niittylä JS"_cp, "Pöllölän PS"_cp,
        "Lehtoniemi"_cp, "Vuorelan PK"_cp},
       1.45, 1.10, 0.0, true, 0x5EA50A3ull},
      {8,
       {"Kuurasudet"_cp, "Routaketut"_cp, "Jäähaukat"_cp, "Pohjantähti"_cp, "Hyytävät"_cp,
        "Tuiskut"_cp, "Pöllöt HC"_cp, "Revontulet"_cp, "Pakkaset"_cp, "Tunturi HT"_cp,
        "Ahmat HC"_cp, "Myrskylinnut"_cp, "Hukat"_cp, "Tähdet HK"_cp},
       3.10, 2.70, 0.5, false, 0x5EA50A8ull},
      {10,
       {"Harbor Hawks"_cp, "Iron Moose"_cp, "Frost Giants"_cp, "Coast Orcas"_cp, "Ridge Lynx"_cp,
        "Prairie Owls"_cp, "Delta Bison"_cp, "Summit Yetis"_cp, "Canyon Foxes"_cp, "Lake Pikes"_cp,
        "Glacier Elk"_cp, "Marsh Otters"_cp, "Storm Ravens"_cp, "Bay Herons"_cp, "Valley Stags"_cp,
        "Dune Cougars"_cp},
       3.20, 2.90, 1.0, false, 0x5EA50AAull},
  };
}

// A double round robin for an even number of teams: one team stays fixed
// and meets team r in round r; the other m = n - 1 teams pair up as x + y = 2r
// (mod m). A pair's home side is the one the other follows by 1..(m-1)/2
// places, which gives every team as many home games as away games, give or
// take one. The second half repeats the first with the venues swapped.
inline std::vector<std::vector<std::pair<int16_t, int16_t>>> Schedule(int n, Rng& rng) {
  std::vector<int16_t> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
  for (int i = n - 1; i > 0; --i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(rng.Below(i + 1))]);
  auto team = [&](int index) { return order[static_cast<size_t>(index)]; };
  const int m = n - 1;
  std::vector<std::vector<std::pair<int16_t, int16_t>>> rounds;
  for (int r = 0; r < m; ++r) {
    std::vector<std::pair<int16_t, int16_t>> games;
    if (r % 2 == 0)
      games.push_back({team(m), team(r)});
    else
      games.push_back({team(r), team(m)});
    for (int d = 1; d <= (m - 1) / 2; ++d) {
      int x = (r + d) % m, y = ((r - d) % m + m) % m;
      int ahead = ((y - x) % m + m) % m;
      bool xHome = ahead >= 1 && ahead <= (m - 1) / 2;
      games.push_back(xHome ? std::pair{team(x), team(y)} : std::pair{team(y), team(x)});
    }
    rounds.push_back(games);
  }
  for (int r = 0; r < m; ++r) {
    std::vector<std::pair<int16_t, int16_t>> games;
    for (auto [h, a] : rounds[static_cast<size_t>(r)]) games.push_back({a, h});
    rounds.push_back(games);
  }
  return rounds;
}

inline void ApplyResult(LeagueData& d, const PlayedGame& g) {
  TeamRecord& h = d.teams[g.home];
  TeamRecord& a = d.teams[g.away];
  h.goalsFor[kHome] = Add16(h.goalsFor[kHome], g.homeGoals);
  h.goalsAgainst[kHome] = Add16(h.goalsAgainst[kHome], g.awayGoals);
  a.goalsFor[kAway] = Add16(a.goalsFor[kAway], g.awayGoals);
  a.goalsAgainst[kAway] = Add16(a.goalsAgainst[kAway], g.homeGoals);
  if (g.homeGoals > g.awayGoals) {
    h.wins[kHome] = Add16(h.wins[kHome], 1);
    a.losses[kAway] = Add16(a.losses[kAway], 1);
  } else if (g.homeGoals < g.awayGoals) {
    a.wins[kAway] = Add16(a.wins[kAway], 1);
    h.losses[kHome] = Add16(h.losses[kHome], 1);
  } else {
    h.draws[kHome] = Add16(h.draws[kHome], 1);
    a.draws[kAway] = Add16(a.draws[kAway], 1);
  }
}

inline DemoLeague BuildLeague(const LeaguePlan& plan) {
  Rng rng(plan.seed);
  DemoLeague out;
  out.league = plan.league;
  out.homeRate = plan.homeRate;
  out.awayRate = plan.awayRate;
  LeagueData& d = out.data;
  const int n = static_cast<int>(plan.names.size());
  d.teamCount = static_cast<int16_t>(n);
  out.strength.assign(static_cast<size_t>(n + 1), 1.0);
  for (int t = 1; t <= n; ++t) {
    d.teams[t].name = plan.names[static_cast<size_t>(t - 1)];
    out.strength[static_cast<size_t>(t)] = 0.75 + 0.5 * rng.Unit();
  }

  auto rounds = Schedule(n, rng);
  const int playedRounds = n - 1;  // the first half of the double round robin
  const int64_t firstDay = LastPlayedDay() - 7 * (playedRounds - 1);
  for (int r = 0; r < playedRounds; ++r) {
    std::string date = DateText(firstDay + 7 * r);
    for (auto [h, a] : rounds[static_cast<size_t>(r)]) {
      double sh = out.strength[static_cast<size_t>(h)], sa = out.strength[static_cast<size_t>(a)];
      int hg = std::min(14, rng.Poisson(plan.homeRate * sh / sa));
      int ag = std::min(14, rng.Poisson(plan.awayRate * sa / sh));
      if (hg == ag && plan.overtimeShare > 0 && rng.Unit() < plan.overtimeShare) {
        if (rng.Below(2) == 0 && hg < 14)
          ++hg;
        else if (ag < 14)
          ++ag;
        else
          ++hg;  // 14-14 cannot happen in practice; keep the game decided
      }
      out.played.push_back({date, h, a, static_cast<int16_t>(hg), static_cast<int16_t>(ag)});
    }
  }

  for (const PlayedGame& g : out.played) ApplyResult(d, g);

  // The 40 latest results, oldest first, the newest at place 40.
  size_t keep = std::min<size_t>(out.played.size(), kResultPlaces);
  for (size_t i = 0; i < keep; ++i) {
    const PlayedGame& g = out.played[out.played.size() - keep + i];
    ResultRecord& r = d.results[static_cast<int>(kResultPlaces - keep + i + 1)];
    r = {g.date, g.home, g.away, g.homeGoals, g.awayGoals, 0};
  }

  // Each team's six latest games, oldest first, free slots before them.
  for (int t = 1; t <= n; ++t) {
    std::vector<const PlayedGame*> own;
    for (const PlayedGame& g : out.played)
      if (g.home == t || g.away == t) own.push_back(&g);
    size_t k = std::min<size_t>(own.size(), kLatestGames);
    TeamLatestGames& rec = d.latestGames[t];
    for (size_t i = 0; i < k; ++i) {
      const PlayedGame& g = *own[own.size() - k + i];
      int slot = static_cast<int>(kLatestGames - k + i + 1);
      rec.date[slot] = g.date;
      rec.homeTeam[slot] = g.home;
      rec.awayTeam[slot] = g.away;
      rec.homeGoals[slot] = g.homeGoals;
      rec.awayGoals[slot] = g.awayGoals;
    }
  }

  // Coming fixtures: whole rounds while they fit, one place kept for the
  // cup game, which falls on the Wednesday after the first coming round.
  struct Coming {
    int64_t day;
    MatchRecord match;
  };
  std::vector<Coming> coming;
  const int perRound = n / 2;
  const int room = kFixturePlaces - (plan.cupGame ? 1 : 0);
  for (int r = playedRounds; r < static_cast<int>(rounds.size()); ++r) {
    if (static_cast<int>(coming.size()) + perRound > room) break;
    int64_t day = LastPlayedDay() + 7 * (r - playedRounds + 1);
    for (auto [h, a] : rounds[static_cast<size_t>(r)]) coming.push_back({day, {DateText(day), h, a, 0}});
  }
  if (plan.cupGame) {
    int16_t h = static_cast<int16_t>(1 + rng.Below(n));
    int16_t a = static_cast<int16_t>(1 + rng.Below(n - 1));
    if (a >= h) ++a;
    int64_t day = LastPlayedDay() + 7 + 4;
    coming.push_back({day, {DateText(day), h, a, 1}});
  }
  std::stable_sort(coming.begin(), coming.end(), [](const Coming& x, const Coming& y) { return x.day < y.day; });
  for (size_t i = 0; i < coming.size(); ++i) d.fixtures[static_cast<int>(i + 1)] = coming[i].match;
  return out;
}

inline std::vector<DemoLeague> BuildAll() {
  std::vector<DemoLeague> all;
  for (const LeaguePlan& s : Plans()) all.push_back(BuildLeague(s));
  return all;
}

inline std::array<uint8_t, kBetFlagsBytes> BetFlags() {
  std::array<uint8_t, kBetFlagsBytes> f{};
  for (int league : kPoolsLeagues) f[static_cast<size_t>(league - 1)] = 1;
  for (int league : kLongOddsLeagues) f[static_cast<size_t>(10 + league - 1)] = 1;
  return f;
}

// Chances of a home win, a draw and an away win when both sides score by
// Poisson with the given rates.
inline std::array<double, 3> OutcomeChances(double home, double away) {
  std::array<double, 15> ph{}, pa{};
  for (int k = 0; k < 15; ++k) {
    ph[static_cast<size_t>(k)] = std::exp(-home + k * std::log(home) - std::lgamma(k + 1.0));
    pa[static_cast<size_t>(k)] = std::exp(-away + k * std::log(away) - std::lgamma(k + 1.0));
  }
  std::array<double, 3> c{};
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 15; ++j) c[i > j ? 0 : i == j ? 1 : 2] += ph[static_cast<size_t>(i)] * pa[static_cast<size_t>(j)];
  double sum = c[0] + c[1] + c[2];
  for (double& x : c) x /= sum;
  return c;
}

inline double OddsOf(double chance, double margin) {
  double odds = 1.0 / (chance * margin);
  odds = std::round(odds * 100.0) / 100.0;
  return std::clamp(odds, 1.01, 99.0);
}

struct DemoItem {
  int16_t league, homeTeam, awayTeam;
  std::array<double, 3> odds;
  std::array<Real6, 3> estimates;
};

// The program's own estimate of a pairing in the league as stored, as
// "Kertoimet" shows it and a result entry renews it.
inline std::array<Real6, 3> EstimateOf(const DemoLeague& l, int16_t home, int16_t away) {
  const LeagueData league = League;
  const int16_t current = CurrentLeague, points = WinPoints;
  League = l.data;
  CurrentLeague = static_cast<int16_t>(l.league);
  WinPoints = WinPointsOf(l.league);
  svc::EstimatePair(home, away);
  const std::array<Real6, 3> e = {EstimateHome, EstimateDraw, EstimateAway};
  League = league;
  CurrentLeague = current;
  WinPoints = points;
  return e;
}

// Two items on the first coming league games of each long-odds league:
// bookmaker's odds from the teams' strengths with a margin, estimates of
// the program's own model on the league so far.
inline std::vector<DemoItem> Items(const std::vector<DemoLeague>& leagues) {
  std::vector<DemoItem> items;
  for (const DemoLeague& l : leagues) {
    if (std::find(std::begin(kLongOddsLeagues), std::end(kLongOddsLeagues), l.league) == std::end(kLongOddsLeagues))
      continue;
    int taken = 0;
    for (int p = 1; p <= kFixturePlaces && taken < 2; ++p) {
      const MatchRecord& m = l.data.fixtures[p];
      if (m.homeTeam == 0 || m.kind != 0) continue;
      double sh = l.strength[static_cast<size_t>(m.homeTeam)], sa = l.strength[static_cast<size_t>(m.awayTeam)];
      auto book = OutcomeChances(l.homeRate * sh / sa, l.awayRate * sa / sh);
      DemoItem item{static_cast<int16_t>(l.league), m.homeTeam, m.awayTeam, {}, EstimateOf(l, m.homeTeam, m.awayTeam)};
      for (int k = 0; k < 3; ++k) item.odds[static_cast<size_t>(k)] = OddsOf(book[static_cast<size_t>(k)], 1.08);
      items.push_back(item);
      ++taken;
    }
  }
  return items;
}

// pitka.dat: the items in slots 1.., every other byte zero.
inline std::vector<uint8_t> LongOddsFile(const std::vector<DemoLeague>& leagues) {
  std::vector<uint8_t> file(kLongOddsBytes, 0);
  auto items = Items(leagues);
  for (size_t i = 0; i < items.size() && i < 40; ++i) {
    // Typed names, goals and the result flag stay zero: the items are open.
    LongOddsItem item;
    item.league = items[i].league;
    item.homeTeam = items[i].homeTeam;
    item.awayTeam = items[i].awayTeam;
    Real6* odds[] = {&item.homeOdds, &item.drawOdds, &item.awayOdds};
    Real6* estimates[] = {&item.homeEstimate, &item.drawEstimate, &item.awayEstimate};
    for (size_t k = 0; k < 3; ++k) {
      *odds[k] = DoubleToReal6(items[i].odds[k]);
      *estimates[k] = items[i].estimates[k];
    }
    EncodeItem(item, file.data() + i * kItemBytes);
  }
  return file;
}

// --- Pools coupons -------------------------------------------------------

// A coupon game linked to a demo game, with the model's chances of the
// demo's own strengths.
inline pools::Game CouponGame(const DemoLeague& l, const std::string& date, int16_t home, int16_t away) {
  pools::Game g;
  g.league = static_cast<int16_t>(l.league);
  g.homeTeam = home;
  g.awayTeam = away;
  g.homeName = l.data.teams[home].name.substr(0, pools::kMaxNameLength);
  g.awayName = l.data.teams[away].name.substr(0, pools::kMaxNameLength);
  g.date = date;
  const double sh = l.strength[static_cast<size_t>(home)], sa = l.strength[static_cast<size_t>(away)];
  g.model = OutcomeChances(l.homeRate * sh / sa, l.awayRate * sa / sh);
  g.hasModel = true;
  return g;
}

// The first games of the pools leagues on one date: eight of league 1,
// then five of league 3.
inline std::vector<pools::Game> PoolsGamesOn(const std::vector<DemoLeague>& leagues, int64_t day) {
  const std::string date = DateText(day);
  std::vector<pools::Game> games;
  for (const DemoLeague& l : leagues) {
    if (std::find(std::begin(kPoolsLeagues), std::end(kPoolsLeagues), l.league) == std::end(kPoolsLeagues)) continue;
    const size_t want = games.size() + (l.league == kPoolsLeagues[0] ? 8 : 5);
    for (int p = 1; p <= kFixturePlaces && games.size() < want; ++p) {
      const MatchRecord& m = l.data.fixtures[p];
      if (m.homeTeam > 0 && m.date == date && m.kind == 0) games.push_back(CouponGame(l, date, m.homeTeam, m.awayTeam));
    }
    for (const PlayedGame& g : l.played)
      if (games.size() < want && g.date == date) games.push_back(CouponGame(l, date, g.home, g.away));
  }
  return games;
}

inline void MarkBySuggestion(pools::Coupon& c, uint64_t budget) {
  const auto marks = pools::SuggestCovers(pools::ModelOf(c), budget);
  for (int g = 0; g < pools::kGames; ++g) c.games[g].marked = marks[g];
}

// Three coupons, oldest first: round 49 of typed games, checked, one game
// cancelled and decided by lot; round 50 on the last played round, its
// results still to be taken from the leagues; round 51 on the coming round.
inline std::vector<pools::Coupon> Coupons(const std::vector<DemoLeague>& leagues) {
  using namespace pools;
  std::vector<Coupon> out;

  Coupon typed;
  typed.round = 49;
  typed.closing = DateText(LastPlayedDay() - 7);
  typed.rowPriceCents = 10;
  const char* names[kGames][2] = {
      {"Arsenal", "Everton"},   {"Leeds", "Fulham"},     {"Celtic", "Hibernian"}, {"Ajax", "PSV"},
      {"Lazio", "Roma"},        {"Porto", "Benfica"},    {"Lyon", "Nantes"},      {"Malmö", "AIK"},
      {"Brann", "Molde"},       {"Basel", "Servette"},   {"Genk", "Gent"},        {"Sevilla", "Betis"},
      {"Wolves", "Burnley"}};
  const char* marks = "1X 2 1 1X2 X 1 12 2 1 X2 1 1X 2";
  const char* correct = "X211XX2X12212";
  const char* p = marks;
  for (int g = 0; g < kGames; ++g) {
    Game& game = typed.games[g];
    game.homeName = Cp437(names[g][0]);
    game.awayName = Cp437(names[g][1]);
    game.date = typed.closing;
    while (*p == ' ') ++p;
    for (; *p && *p != ' '; ++p) game.marked |= SignBit(*p == '1' ? 0 : *p == 'X' ? 1 : 2);
    game.correct = static_cast<int8_t>(correct[g] == '1' ? 0 : correct[g] == 'X' ? 1 : 2);
  }
  typed.games[8].byLot = true;
  typed.games[2].hasPublic = true;
  typed.games[2].publicShare = {71, 18, 11};
  out.push_back(typed);

  Coupon played;
  played.round = 50;
  played.closing = DateText(LastPlayedDay());
  const auto last = PoolsGamesOn(leagues, LastPlayedDay());
  for (int g = 0; g < kGames && g < static_cast<int>(last.size()); ++g) played.games[g] = last[static_cast<size_t>(g)];
  MarkBySuggestion(played, 96);
  out.push_back(played);

  Coupon coming;
  coming.round = 51;
  coming.closing = DateText(LastPlayedDay() + 7);
  const auto next = PoolsGamesOn(leagues, LastPlayedDay() + 7);
  for (int g = 0; g < kGames && g < static_cast<int>(next.size()); ++g) coming.games[g] = next[static_cast<size_t>(g)];
  MarkBySuggestion(coming, 216);
  coming.games[0].hasPublic = true;
  coming.games[0].publicShare = {52, 27, 21};
  out.push_back(coming);
  return out;
}

}  // namespace demo
