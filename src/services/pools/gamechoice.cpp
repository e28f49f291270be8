/*
 * Links the coupon games to the league data in both directions. Going in, fixtures of the flagged
 * leagues are gathered, sorted by day number and offered in a scrolling box, which hands back an
 * index. Coming back, a game's teams are found again by name, and a result with the same teams and
 * date gives the correct sign. Both paths take a league from memory when it is the loaded one and
 * otherwise from its file. LeagueCopies keeps what it has read, so one command can try many
 * coupons without rereading a league.
 */
#include "services/pools/gamechoice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "core/help.h"
#include "core/state.h"
#include "fixtures/fixturelist.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/pools/ui.h"
#include "services/services.h"
#include "league/storage.h"

namespace pools {

namespace {
constexpr int16_t kBoxLeft = 12, kBoxTop = 5, kBoxRight = 70, kBoxBottom = 22;
constexpr int16_t kTextColumn = 14;
constexpr int kLineWidth = 55;
constexpr int kLines = kBoxBottom - kBoxTop - 1;  // rows 6..21

// Reads a league from memory when it is the one loaded, else from its
// file into a copy; a damaged file is told about on row 25.
LeagueData LeagueCopy(int16_t league) {
  if (league == LoadedLeague) return League;
  LeagueData data;
  const LoadResult r = ReadLeagueFile(league, data);
  if (r.outcome == LoadOutcome::Damaged) svc::TellLeagueKeptAside(r.keptAs);
  return data;
}

// Names are cut to 12 characters, so a pair with its " - " fills at most the 27 columns given to
// it (12 + 3 + 12).
std::string OfferLine(const FixtureOffer& o) {
  return PadTo(o.date, 8) + "  " + PadTo(o.homeName.substr(0, std::min<size_t>(o.homeName.size(), 12)) + " - " +
                                             o.awayName.substr(0, std::min<size_t>(o.awayName.size(), 12)),
                                         27) +
         "  " + PadTo(LeagueShort(o.league), 11) + (o.cup ? " c" : "");
}
}  // namespace

long DayNumber(const std::string& date) {
  const DateValue d = DateParts(date);
  // Days from civil (proleptic Gregorian), shifted so 1.1.2000 is 0.
  long y = 2000 + d.year;
  const long m = d.month;
  // January and February count to the year before, so a leap day falls at the end of the counted
  // year and shifts no later month. 1.1.2000 becomes year 1999: era 4, yoe 399, doy 306, doe
  // 146037, and 4 * 146097 + 146037 - 730425 = 0.
  y -= m <= 2;
  const long era = y / 400;
  const long yoe = y - era * 400;
  // Day of the year counted from 1 March as 0; 1 May gives (153 * 2 + 2) / 5 = 61, the 31 days of
  // March and 30 of April.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 730425;
}

std::string DateOfDay(long day) {
  // Civil from days, the inverse of DayNumber.
  const long z = day + 730425;
  // Division truncates towards zero, so a negative z is shifted first to round down and keep doe
  // in 0..146096.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // The divisions take out the leap days before dividing by 365. Day 59 has doe 146096: (146096 -
  // 100 + 4 - 1) / 365 = 399, then doy 365, mp 11, and so 29.02.00.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  const long y = yoe + era * 400 + (m <= 2);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02ld.%02ld.%02ld", d, m, ((y % 100) + 100) % 100);
  return buf;
}

void AddFixturesOf(int16_t league, const LeagueData& data, long fromDay, std::vector<FixtureOffer>& out) {
  for (int16_t place = 1; place <= kFixturePlaces; ++place) {
    const MatchRecord& m = data.fixtures[place];
    // A place without two valid team numbers is passed over; the numbers index data.teams below.
    if (m.homeTeam < 1 || m.homeTeam > kMaxTeams || m.awayTeam < 1 || m.awayTeam > kMaxTeams) continue;
    if (DayNumber(m.date) < fromDay) continue;
    FixtureOffer o;
    o.league = league;
    o.place = place;
    o.homeTeam = m.homeTeam;
    o.awayTeam = m.awayTeam;
    o.date = m.date;
    o.cup = m.kind == 1;
    o.homeName = data.teams[m.homeTeam].name;
    o.awayName = data.teams[m.awayTeam].name;
    out.push_back(o);
  }
}

std::vector<FixtureOffer> PoolsFixtures(const std::string& closing) {
  std::vector<FixtureOffer> out;
  const long from = DayNumber(closing);
  for (int16_t league = 1; league <= kLeagues; ++league) {
    // The flags are indexed from 0, the leagues numbered from 1.
    if (BetLeagueFlags[static_cast<size_t>(league - 1)] != 1) continue;
    AddFixturesOf(league, LeagueCopy(league), from, out);
  }
  // Compared as day numbers because the text begins with the day: "02.05.24" would sort before
  // "30.04.24". Leagues were added in number order, so on a shared day the lower number comes
  // first.
  std::stable_sort(out.begin(), out.end(), [](const FixtureOffer& a, const FixtureOffer& b) {
    return DayNumber(a.date) < DayNumber(b.date);
  });
  return out;
}

namespace {
// Every row of the box is written, padded to full width, so lines past the end blank out what an
// earlier scroll position left there.
void DrawOffers(const std::vector<FixtureOffer>& offers, int top, int cursor) {
  const int count = static_cast<int>(offers.size()) + 1;
  for (int i = 0; i < kLines; ++i) {
    const int line = top + i;
    std::string text;
    if (line < count - 1) text = OfferLine(offers[static_cast<size_t>(line)]);
    else if (line == count - 1) text = "Kirjoita nimet";
    SetColors(line == cursor ? Role::Cursor : Role::Normal);
    svc::WriteAt(kTextColumn, static_cast<int16_t>(kBoxTop + 1 + i), PadTo(text, kLineWidth));
  }
  SetColors(Role::Normal);
}
}  // namespace

// The list has one line more than offers, so with no offers it still holds "Kirjoita nimet" and
// Enter returns 0, which equals offers.size().
int ChooseFixture(const std::vector<FixtureOffer>& offers, int start) {
  SetColors(Role::Heading);
  DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
  for (int16_t y = kBoxTop + 1; y < kBoxBottom; ++y) svc::WriteAt(kBoxLeft + 1, y, std::string(kBoxRight - kBoxLeft - 1, ' '));
  svc::WriteAt(kBoxLeft + 2, kBoxTop, " Valitse ottelu ");
  const int count = static_cast<int>(offers.size()) + 1;
  int cursor = std::clamp(start, 0, count - 1);
  int top = std::max(0, cursor - kLines + 1);
  DrawOffers(offers, top, cursor);
  HelpScope help(HelpTopic::PoolsFixtureChoice);
  ShowHint("Nuolet, PgUp/PgDn: valitse   Enter: ota   Esc: takaisin   c = cup-ottelu");
  for (;;) {
    int key = ReadKey();
    if (key == key::Esc || key == key::Enter) {
      ClearRow25();
      return key == key::Esc ? -1 : cursor;
    }
    // A special key arrives as 0 followed by its scan code, so the second read must follow at
    // once; other ordinary keys are ignored.
    if (key != 0) continue;
    key = ReadKey();
    int to = cursor;
    if (key == scan::Up) to = cursor - 1;
    if (key == scan::Down) to = cursor + 1;
    if (key == scan::PgUp) to = cursor - kLines;
    if (key == scan::PgDn) to = cursor + kLines;
    if (key == scan::Home) to = 0;
    if (key == scan::End) to = count - 1;
    to = std::clamp(to, 0, count - 1);
    if (to == cursor) continue;
    cursor = to;
    if (cursor < top) top = cursor;
    if (cursor >= top + kLines) top = cursor - kLines + 1;
    DrawOffers(offers, top, cursor);
  }
}

int8_t SignOfGoals(int16_t homeGoals, int16_t awayGoals) {
  if (homeGoals > awayGoals) return 0;
  if (homeGoals == awayGoals) return 1;
  return 2;
}

namespace {

// The league's number now of the team a coupon stored as number and name:
// a removal moves later teams up a place, so the name decides; 0 when the
// team is no longer there.
int16_t TeamNow(const LeagueData& data, int16_t number, const std::string& name) {
  auto named = [&](int t) { return data.teams[static_cast<size_t>(t)].name.substr(0, kMaxNameLength) == name; };
  // The stored number is tried before the search, so of two teams with the same name the one at
  // that number wins.
  if (number >= 1 && number <= data.teamCount && named(number)) return number;
  for (int16_t t = 1; t <= data.teamCount; ++t)
    if (named(t)) return t;
  return 0;
}

}  // namespace

// A sign taken from the league earlier is looked up again, so a corrected result replaces it; it
// stays if no result matches. The returned count includes such refilled games, not just those that
// were unknown.
int FillFromResults(Coupon& c, int16_t league, const LeagueData& data) {
  int filled = 0;
  for (Game& g : c.games) {
    if (g.league != league || g.league == 0) continue;
    if (g.correct != kUnknown && !g.fromLeague) continue;  // typed by the user
    const int16_t home = TeamNow(data, g.homeTeam, g.homeName), away = TeamNow(data, g.awayTeam, g.awayName);
    if (home == 0 || away == 0) continue;
    // The current numbers are stored before the search, which compares against them, and they stay
    // updated even if no result is found.
    g.homeTeam = home;
    g.awayTeam = away;
    const DateValue date = DateParts(g.date);
    // Searched from the highest place down, so if several results match, the one at the highest
    // place decides.
    for (int r = kResultPlaces; r >= 1; --r) {
      const ResultRecord& res = data.results[r];
      if (res.homeTeam != g.homeTeam || res.awayTeam != g.awayTeam) continue;
      if (res.date.empty() || !(DateParts(res.date) == date)) continue;
      g.correct = SignOfGoals(res.homeGoals, res.awayGoals);
      g.fromLeague = true;
      g.byLot = false;
      ++filled;
      break;
    }
  }
  return filled;
}

// league must be within 0..kLeagues. The reference stays valid as long as this object lives, and
// the copy does not follow later changes to the league in memory.
const LeagueData& LeagueCopies::Of(int16_t league) {
  auto& copy = copies_[static_cast<size_t>(league)];
  if (!copy) copy = LeagueCopy(league);
  return *copy;
}

int FillFromLeagues(Coupon& c, LeagueCopies& leagues) {
  int filled = 0;
  for (int16_t league = 1; league <= kLeagues; ++league) {
    bool used = false;
    for (const Game& g : c.games) used = used || g.league == league;
    if (used) filled += FillFromResults(c, league, leagues.Of(league));
  }
  return filled;
}

int FillFromLeagues(Coupon& c) {
  LeagueCopies leagues;
  return FillFromLeagues(c, leagues);
}

// Each coupon is tried on a copy, so coupons is unchanged and the caller does the real filling.
int CouponToFill(const std::vector<Coupon>& coupons, LeagueCopies& leagues) {
  for (int i = static_cast<int>(coupons.size()) - 1; i >= 0; --i) {
    const Coupon& c = coupons[static_cast<size_t>(i)];
    if (HasFullCorrectLine(c)) continue;
    Coupon filled = c;
    // One FillFromResults call handles all the coupon's games of a league, so a league is marked
    // done after its first unknown game.
    std::array<bool, kLeagues + 1> done{};
    for (const Game& g : c.games) {
      if (g.league < 1 || g.league > kLeagues || g.correct != kUnknown) continue;
      const auto league = static_cast<size_t>(g.league);
      if (done[league]) continue;
      done[league] = true;
      FillFromResults(filled, g.league, leagues.Of(g.league));
    }
    // Signs are compared before and after because the count from FillFromResults would also
    // include games whose sign was already known.
    for (int g = 0; g < kGames; ++g)
      if (c.games[g].correct == kUnknown && filled.games[g].correct != kUnknown) return i;
  }
  return NewestCoupon(coupons, false);
}

int CouponToFill(const std::vector<Coupon>& coupons) {
  LeagueCopies leagues;
  return CouponToFill(coupons, leagues);
}

}  // namespace pools
