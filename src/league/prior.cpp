#include "league/prior.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

SeasonGoals LeagueSeasonGoals() {
  SeasonGoals s;
  for (const TeamRecord& t : Teams) {
    s.games += GamesAt(t, kHome) + GamesAt(t, kAway);
    s.homeGoals += Count(t.goalsFor[kHome]) + Count(t.goalsAgainst[kAway]);
    s.awayGoals += Count(t.goalsFor[kAway]) + Count(t.goalsAgainst[kHome]);
  }
  return s;
}

double SeasonPriorKeepOf(int league) { return WinPointsOf(league) == 2 ? 0.25 : 0.4; }

namespace {

// The share of a team's figures in another league that it brings along,
// beside the reset's keep: the conversion between leagues is uncertain.
constexpr double kMovedShare = 0.8;
// A first season here this short tells nothing of the level.
constexpr double kLevelGames = 10;

bool HasPrior(const TeamPrior& p) { return p.scoredExpected > 0 && p.concededExpected > 0; }

// Log strengths of goals against their expectation; one pseudo-goal each
// way keeps goalless figures finite.
double Attack(const TeamPrior& p) { return std::log((p.scored + 1) / (p.scoredExpected + 1)); }
double Defence(const TeamPrior& p) { return std::log((p.conceded + 1) / (p.concededExpected + 1)); }
// Goals scored over conceded, each against its expectation.
double Standing(const TeamPrior& p) { return Attack(p) - Defence(p); }

// The league's home and away goals per game; false while it played none.
bool SeasonRates(const LeagueData& d, double& home, double& away) {
  double games = 0, homeGoals = 0, awayGoals = 0;
  for (const TeamRecord& t : d.teams) {
    games += GamesAt(t, kHome) + GamesAt(t, kAway);
    homeGoals += Count(t.goalsFor[kHome]) + Count(t.goalsAgainst[kAway]);
    awayGoals += Count(t.goalsFor[kAway]) + Count(t.goalsAgainst[kHome]);
  }
  if (!(games > 0)) return false;
  home = homeGoals / games;
  away = awayGoals / games;
  return true;
}

// A team's season alone, as prior figures, against the league's rates.
TeamPrior SeasonOf(const TeamRecord& r, double home, double away) {
  const double homeGames = GamesAt(r, kHome), awayGames = GamesAt(r, kAway);
  TeamPrior s;
  s.scored = Count(r.goalsFor[kHome]) + Count(r.goalsFor[kAway]);
  s.scoredExpected = homeGames * home + awayGames * away;
  s.conceded = Count(r.goalsAgainst[kHome]) + Count(r.goalsAgainst[kAway]);
  s.concededExpected = homeGames * away + awayGames * home;
  return s;
}

// keep * (prior + season), within what a file may hold.
TeamPrior Kept(const TeamPrior& prior, const TeamPrior& season, double keep) {
  TeamPrior p = prior;
  auto kept = [&](double a, double b) { return std::min(keep * (a + b), kMaxPriorGoals); };
  p.scored = kept(prior.scored, season.scored);
  p.scoredExpected = kept(prior.scoredExpected, season.scoredExpected);
  p.conceded = kept(prior.conceded, season.conceded);
  p.concededExpected = kept(prior.concededExpected, season.concededExpected);
  return p;
}

// Team t's prior and season together, all it has shown in league d.
TeamPrior FiguresOf(const LeagueData& d, int t) {
  double home = 0, away = 0;
  if (!SeasonRates(d, home, away)) return d.priors[t];
  return Kept(d.priors[t], SeasonOf(d.teams[t], home, away), 1);
}

// Where team t stands among the teams of league d by its figures: 0 the
// best, 1 the worst.
double PlaceOf(const LeagueData& d, int t) {
  const double own = Standing(FiguresOf(d, t));
  int better = 0, others = 0;
  for (int u = 1; u <= d.teamCount && u <= kMaxTeams; ++u) {
    if (u == t) continue;
    const TeamPrior f = FiguresOf(d, u);
    if (!HasPrior(f)) continue;
    ++others;
    if (Standing(f) > own) ++better;
  }
  return others > 0 ? static_cast<double>(better) / others : 0.5;
}

TeamPrior SidePrior(bool strongest) {
  std::array<const TeamPrior*, kMaxTeams> sides{};
  size_t count = 0;
  for (int t = 1; t <= TeamCount; ++t)
    if (HasPrior(TeamPriors[t]) && !TeamPriors[t].lent) sides[count++] = &TeamPriors[t];
  if (count == 0) return {};
  const size_t n = std::min(count, static_cast<size_t>(kWeakSides));
  const auto end = sides.begin() + static_cast<std::ptrdiff_t>(count);
  std::partial_sort(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(n), end,
                    [strongest](const TeamPrior* a, const TeamPrior* b) {
                      return strongest ? Standing(*a) > Standing(*b) : Standing(*a) < Standing(*b);
                    });
  TeamPrior w;
  for (size_t i = 0; i < n; ++i) {
    w.scored += sides[i]->scored / n;
    w.scoredExpected += sides[i]->scoredExpected / n;
    w.conceded += sides[i]->conceded / n;
    w.concededExpected += sides[i]->concededExpected / n;
  }
  w.lent = 1;
  return w;
}

bool SameName(const std::string& a, const std::string& b) {
  constexpr size_t kShown = 12;
  return !a.empty() && a.substr(0, kShown) == b.substr(0, kShown);
}

// What another league knows of a team of that name.
struct Found {
  int league = 0;
  TeamPrior figures;
  double place = 0.5;
};

bool FindIn(const LeagueData& d, const std::string& name, Found& f) {
  for (int t = 1; t <= d.teamCount && t <= kMaxTeams; ++t)
    if (SameName(d.teams[t].name, name)) {
      f.figures = FiguresOf(d, t);
      f.place = PlaceOf(d, t);
      return HasPrior(f.figures);
    }
  for (const DepartedTeam& g : d.departed)
    if (SameName(g.name, name) && HasPrior(g.figures)) {
      f.figures = g.figures;
      f.place = g.place;
      return true;
    }
  return false;
}

}  // namespace

void CarrySeasonIntoPriors(double keep) {
  for (DepartedTeam& d : League.departed)
    if (d.resets >= 1) d = DepartedTeam{};
    else if (!d.name.empty()) d.resets = 1;
  double home = 0, away = 0;
  if (!SeasonRates(League, home, away)) return;
  for (int t = 1; t <= kMaxTeams; ++t) {
    const TeamRecord& r = Teams[t];
    TeamPrior& p = TeamPriors[t];
    // Added since the last reset and not played yet: it comes into the
    // new season with what it was given, and still learns the level.
    if (p.lent && GamesAt(r, kHome) + GamesAt(r, kAway) == 0) continue;
    const TeamPrior season = SeasonOf(r, home, away);
    if (p.cameFrom >= 1 && p.cameFrom <= kLeagues && t <= TeamCount && GamesAt(r, kHome) + GamesAt(r, kAway) >= kLevelGames) {
      LeagueLevel& level = League.levels[p.cameFrom];
      level.attack = std::clamp(level.attack + Attack(season) - p.attackThere, -kMaxPriorGoals, kMaxPriorGoals);
      level.defence = std::clamp(level.defence + Defence(season) - p.defenceThere, -kMaxPriorGoals, kMaxPriorGoals);
      level.teams = std::min(level.teams + 1, kMaxPriorGoals);
    }
    p = Kept(p, season, keep);
    p.lent = 0;
    p.cameFrom = 0;
    p.attackThere = p.defenceThere = 0;
  }
}

TeamPrior WeakSidePrior() { return SidePrior(false); }
TeamPrior StrongSidePrior() { return SidePrior(true); }

void RememberDeparture(int16_t team) {
  if (team < 1 || team > TeamCount || Teams[team].name.empty()) return;
  DepartedTeam d;
  d.name = Teams[team].name;
  d.figures = FiguresOf(League, team);
  if (!HasPrior(d.figures)) return;
  d.place = PlaceOf(League, team);
  d.figures.lent = d.figures.cameFrom = 0;
  d.figures.attackThere = d.figures.defenceThere = 0;
  // The latest first; the oldest falls off the end.
  for (int i = kMaxTeams; i > 1; --i) League.departed[i] = League.departed[i - 1];
  League.departed[1] = d;
}

TeamPrior NewcomerPrior(const std::string& name, const LeagueSource& source) {
  Found found;
  if (source) {
    LeagueData other;
    for (int k = 1; k <= kLeagues && found.league == 0; ++k) {
      if (k == CurrentLeague || WinPointsOf(k) != WinPointsOf(CurrentLeague)) continue;
      if (source(k, other) && FindIn(other, name, found)) found.league = k;
    }
  }
  if (found.league == 0) return WeakSidePrior();
  const double attack = Attack(found.figures), defence = Defence(found.figures);
  const LeagueLevel& level = League.levels[found.league];
  // Its strength there, moved by the level.
  auto converted = [&](double attackShift, double defenceShift) {
    const double keep = kMovedShare * SeasonPriorKeepOf(CurrentLeague);
    TeamPrior c;
    c.scoredExpected = std::min(keep * found.figures.scoredExpected, kMaxPriorGoals);
    c.concededExpected = std::min(keep * found.figures.concededExpected, kMaxPriorGoals);
    c.scored = std::min(c.scoredExpected * std::exp(attack + attackShift), kMaxPriorGoals);
    c.conceded = std::min(c.concededExpected * std::exp(defence + defenceShift), kMaxPriorGoals);
    return c;
  };
  TeamPrior p;
  if (level.teams > 0) {
    p = converted(level.attack / level.teams, level.defence / level.teams);
  } else {
    // A side from the lower half came down, one from the upper half came up.
    p = found.place >= 0.5 ? StrongSidePrior() : WeakSidePrior();
    // A league with no priors yet has no sides to compare with: the
    // strength there as it is.
    if (!HasPrior(p)) p = converted(0, 0);
  }
  // Not one of this league's own: the side priors leave it out.
  p.lent = 1;
  p.cameFrom = static_cast<uint8_t>(found.league);
  p.attackThere = attack;
  p.defenceThere = defence;
  return p;
}
