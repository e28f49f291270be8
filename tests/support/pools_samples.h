// Coupons for the pools tests: every field set to something other than
// its default somewhere.
#pragma once
#include <random>
#include <string>

#include "pools/coupon.h"
#include "pools/scoring.h"

namespace test {

// Round 7 with `fulls` full covers first, then `halves` halves, the rest
// singles; the first games have a model, the rest are typed.
inline pools::Coupon MakeCoupon(int fulls, int halves) {
  using namespace pools;
  Coupon c;
  c.round = 7;
  c.closing = "20.12.26";
  c.rowPriceCents = 10;
  for (int g = 0; g < kGames; ++g) {
    pools::Game& game = c.games[g];
    game.homeName = "Koti" + std::to_string(g + 1);
    game.awayName = "Vieras" + std::to_string(g + 1);
    game.date = "20.12.26";
    game.marked = g < fulls ? kAllSigns : g < fulls + halves ? (kSignHome | kSignAway) : SignBit(g % 3);
    if (g % 2 == 0) {
      game.hasModel = true;
      const double home = 0.3 + 0.05 * g;
      game.model = {home, (1 - home) * 0.4, (1 - home) * 0.6};
    }
  }
  return c;
}

inline pools::Coupon SampleCoupon(unsigned seed) {
  using namespace pools;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> set(1, 7), sign(0, 2), pct(0, 40), team(1, 20);
  Coupon c;
  c.round = static_cast<int16_t>(1 + seed % kMaxRound);
  c.closing = "1" + std::to_string(seed % 9) + ".12.26";
  c.rowPriceCents = static_cast<int32_t>(5 + seed % 50);
  for (int g = 0; g < kGames; ++g) {
    pools::Game& game = c.games[g];
    if (g % 3 == 0) {
      game.homeName = "Koti" + std::to_string(g);
      game.awayName = "Vieras" + std::to_string(seed % 100);
    } else {
      game.league = static_cast<int16_t>(1 + (g + seed) % 10);
      game.homeTeam = static_cast<int16_t>(team(rng));
      game.awayTeam = static_cast<int16_t>(team(rng));
      game.homeName = "Team " + std::to_string(game.homeTeam);
      game.awayName = "Club " + std::to_string(game.awayTeam);
      game.hasModel = true;
      const double a = 0.2 + 0.6 * (g % 4) / 4.0, b = (1 - a) * 0.45;
      game.model = {a, b, 1 - a - b};
    }
    game.date = "19.12.26";
    game.marked = static_cast<SignSet>(set(rng));
    if (g % 4 == 1) {
      game.hasPublic = true;
      game.publicShare = {static_cast<uint8_t>(pct(rng)), static_cast<uint8_t>(pct(rng)), 20};
    }
    game.locked = (seed + g) % 5 == 0;
    if ((seed + g) % 2 == 0) {
      game.correct = static_cast<int8_t>(sign(rng));
      game.byLot = g == 5;
      game.fromLeague = g == 7 && game.league != 0;
    }
  }
  if (seed % 4 == 2) {
    c.hasPrizes = true;
    c.prizeCents = {static_cast<int64_t>(seed) * 100000 + 1, 2500, seed % 8 == 2 ? 0 : 130, kMaxPrizeCents};
  }
  if (seed % 3 == 1) {
    c.system.kind = SystemKind::Reduced;
    c.system.guarantee = seed % 2 ? 12 : 11;
    c.system.draws = {true, 1, 5};
    c.system.aways = {seed % 2 == 0, 0, 4};
    for (unsigned n = 0; n < 3 + seed % 20; ++n) {
      pools::Row r{};
      for (uint8_t& s : r) s = static_cast<uint8_t>(sign(rng));
      c.system.rows.push_back(r);
    }
  }
  return c;
}

// The check screen's row 21 from column 3, UTF-8: the label, then the
// rows with 13..10 right and the rows played, each right-aligned in 11.
inline std::string CheckCountsText(const pools::ScoreCounts& s, uint64_t played) {
  std::string out = "Osuneet rivit   ";
  auto cell = [&](uint64_t n, size_t width) {
    const std::string t = std::to_string(n);
    out += std::string(width - t.size(), ' ') + t;
  };
  for (int k = 13; k >= 10; --k) cell(s.rows[k], 13);
  cell(played, 8);
  return out;
}

}  // namespace test
