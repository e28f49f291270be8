#include "league/prior.h"

#include <algorithm>
#include <array>
#include <cmath>

SeasonGoals LeagueSeasonGoals() {
  SeasonGoals s;
  for (const TeamRecord& t : Teams) {
    s.games += GamesAt(t, kHome) + GamesAt(t, kAway);
    s.homeGoals += Count(t.goalsFor[kHome]) + Count(t.goalsAgainst[kAway]);
    s.awayGoals += Count(t.goalsFor[kAway]) + Count(t.goalsAgainst[kHome]);
  }
  return s;
}

double SeasonPriorKeepOf(int league) { return WinPointsOf(league) == 2 ? 0.25 : 0.5; }

void CarrySeasonIntoPriors(double keep) {
  const SeasonGoals s = LeagueSeasonGoals();
  if (!(s.games > 0)) return;
  const double home = s.homeGoals / s.games, away = s.awayGoals / s.games;
  for (int t = 1; t <= kMaxTeams; ++t) {
    const TeamRecord& r = Teams[t];
    TeamPrior& p = TeamPriors[t];
    const double homeGames = GamesAt(r, kHome), awayGames = GamesAt(r, kAway);
    auto kept = [&](double prior, double season) { return std::min(keep * (prior + season), kMaxPriorGoals); };
    p.scored = kept(p.scored, Count(r.goalsFor[kHome]) + Count(r.goalsFor[kAway]));
    p.scoredExpected = kept(p.scoredExpected, homeGames * home + awayGames * away);
    p.conceded = kept(p.conceded, Count(r.goalsAgainst[kHome]) + Count(r.goalsAgainst[kAway]));
    p.concededExpected = kept(p.concededExpected, homeGames * away + awayGames * home);
    p.lent = 0;
  }
}

namespace {

bool HasPrior(const TeamPrior& p) { return p.scoredExpected > 0 && p.concededExpected > 0; }

// Goals scored over conceded, each against its expectation; one
// pseudo-goal each way keeps a goalless prior finite.
double Standing(const TeamPrior& p) {
  return std::log((p.scored + 1) / (p.scoredExpected + 1)) - std::log((p.conceded + 1) / (p.concededExpected + 1));
}

}  // namespace

TeamPrior WeakSidePrior() {
  std::array<const TeamPrior*, kMaxTeams> sides{};
  size_t count = 0;
  for (int t = 1; t <= TeamCount; ++t)
    if (HasPrior(TeamPriors[t]) && !TeamPriors[t].lent) sides[count++] = &TeamPriors[t];
  if (count == 0) return {};
  const size_t n = std::min(count, static_cast<size_t>(kWeakSides));
  const auto end = sides.begin() + static_cast<std::ptrdiff_t>(count);
  std::partial_sort(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(n), end,
                    [](const TeamPrior* a, const TeamPrior* b) { return Standing(*a) < Standing(*b); });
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
