// The league's goals as the team counters hold them, and the prior that a
// reset carries from one season into the next.
#pragma once
#include <functional>
#include <string>

#include "league/league.h"

// A counter as a count: hand-edited negative figures count as none.
inline double Count(int16_t v) { return v > 0 ? v : 0; }
inline double GamesAt(const TeamRecord& t, int venue) {
  return Count(t.wins[venue]) + Count(t.draws[venue]) + Count(t.losses[venue]);
}

// Games and goals of the season so far. Every game shows up twice, as the
// home side's home figures and as the away side's away figures; both views
// are summed, so a hand correction on one side does not skew the average.
struct SeasonGoals {
  double games = 0, homeGoals = 0, awayGoals = 0;
};
SeasonGoals LeagueSeasonGoals();

// The share of a season's figures, and of the prior before it, that a
// reset keeps: 0.4 in football (chosen on real seasons), a quarter in ice
// hockey, whose sides differ less (chosen on simulated ones).
double SeasonPriorKeepOf(int league);
// The largest figure a prior may hold. Real seasons stay far below it;
// hand-edited counters could go past it, and are cut to it, so that a
// saved prior always loads again.
constexpr double kMaxPriorGoals = 1e7;

// A team added to the league starts from the average prior of this many
// of its weakest teams: new sides are mostly promoted ones.
constexpr int kWeakSides = 3;

// Every team's prior becomes keep * (prior + the season's figures), its
// goals measured against the season's own home and away rates. A league
// that played no games keeps its priors. A team that came from another
// league adds what its first season here showed to the level of that
// league. A team added since the last reset that has played nothing keeps
// the prior it was given. The teams that left the league are kept one
// reset more.
void CarrySeasonIntoPriors(double keep);
// The average prior of the kWeakSides weakest of teams 1..TeamCount that
// have one of their own (not lent: so several newcomers get the same, in
// whatever order they come), marked lent; an empty prior when none has.
TeamPrior WeakSidePrior();
// The same of the kWeakSides strongest.
TeamPrior StrongSidePrior();

// Where the teams of another league are read from when a team comes into
// the league in memory: false when that league has no data.
using LeagueSource = std::function<bool(int league, LeagueData& out)>;

// Team place `team` of the league in memory, about to leave it, kept
// among the league's departed teams.
void RememberDeparture(int16_t team);

// The prior of a team coming into the league in memory. Found by name in
// another league of the same sport (among its teams, else among those
// that left it lately), it brings its strength there, converted by the
// level that teams who came from there showed here; while none has, it
// gets the prior of the strongest sides here when it stood in the lower
// half there, of the weakest when in the upper half (in a league with no
// priors yet, its strength there as it is). Found nowhere, the weak
// sides' prior.
TeamPrior NewcomerPrior(const std::string& name, const LeagueSource& source);
