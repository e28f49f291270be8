// Where the pools commands meet the leagues: the fixtures a coupon game can
// be chosen from, the borrowed league given back, and the correct signs
// taken from the leagues' results.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "league/league.h"
#include "pools/coupon.h"

namespace pools {

struct FixtureOffer {
  int16_t league = 0, place = 0, homeTeam = 0, awayTeam = 0;
  bool cup = false;
  std::string date, homeName, awayName;
};

// Days since 1.1.2000 of a "PP.KK.VV" date (years 2000..2099).
long DayNumber(const std::string& date);
// "PP.KK.VV" of a day number (years 2000..2099).
std::string DateOfDay(long day);

// The fixtures of one league dated fromDay or later, added to out.
void AddFixturesOf(int16_t league, const LeagueData& data, long fromDay, std::vector<FixtureOffer>& out);
// The fixtures of the leagues chosen for the pools in bfil.dat, from the
// closing day on (a game before it is played before the coupon closes),
// in date order (a league's own
// order among games of one day). The league in memory is listed from
// memory, the others from storage into copies, so memory is not changed.
std::vector<FixtureOffer> PoolsFixtures(const std::string& closing);
// The choice list over the coupon screen, its cursor first on line
// `start`: the index of the fixture, offers.size() for typing the names,
// or -1 on Esc. Cup games are marked "c", as in the fixture lists.
int ChooseFixture(const std::vector<FixtureOffer>& offers, int start = 0);

// '1', 'X' or '2' of a result as a sign.
int8_t SignOfGoals(int16_t homeGoals, int16_t awayGoals);
// The leagues a command reads, each read once (memory or storage) and kept
// for the rest of the command.
class LeagueCopies {
 public:
  const LeagueData& Of(int16_t league);

 private:
  std::array<std::optional<LeagueData>, kLeagues + 1> copies_;
};

// The games of league whose result stands in data's results list (same
// date, same home and away team) get their correct sign from it, marked
// as from the league. A sign the user typed is kept. Returns the number
// of games filled.
int FillFromResults(Coupon& c, int16_t league, const LeagueData& data);
// The same from every league of the coupon's games.
int FillFromLeagues(Coupon& c, LeagueCopies& leagues);
int FillFromLeagues(Coupon& c);
// The coupon offered for entering results: the newest without a full
// correct line that the leagues' results would fill at least one more
// game of; else the newest without a full correct line (NewestCoupon).
int CouponToFill(const std::vector<Coupon>& coupons, LeagueCopies& leagues);
int CouponToFill(const std::vector<Coupon>& coupons);

}  // namespace pools
