// Estimated odds of a pairing from the league's own figures.
//
// Each side's expected goals are the league's average for its venue times
// the side's attacking strength times the opponent's defensive weakness.
// A strength is the ratio of goals actually scored (or conceded) to what
// an average team would have had in the same games; a few pseudo-games at
// the league average pull it toward 1 while a team has played little, and
// the team's six latest games add some weight to its recent form.
#include "services/estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/state.h"
#include "league/league.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/services.h"

namespace svc {

namespace {

// Usual goals per game at home and away, for a league with no games yet.
constexpr double kFootballHome = 1.50, kFootballAway = 1.15;
constexpr double kHockeyHome = 3.10, kHockeyAway = 2.70;
// Weight of those usual rates, in games, against the league's own games.
constexpr double kLeaguePriorGames = 10.0;
// Pseudo-goals at the league average in every team strength: the fewer
// goals a team's figures hold, the more its strength stays near 1.
constexpr double kStrengthPriorGoals = 20.0;
// Weight of one of the six latest games beside the season's figures.
constexpr double kLatestGameWeight = 0.5;
// Expected goals are kept within these, whatever hand-edited figures say.
constexpr double kMinRate = 0.05, kMaxRate = 15.0;
// The Poisson sums stop once both tails hold less than this.
constexpr double kTail = 1e-14;
constexpr int kMaxGoals = 400;

bool IsHockey(int league) { return WinPointsOf(league) == 2; }

double NonNegative(int v) { return v > 0 ? v : 0; }

double Games(const TeamRecord& t, int venue) {
  return NonNegative(t.wins[venue]) + NonNegative(t.draws[venue]) + NonNegative(t.losses[venue]);
}

// Goals a team scored and conceded in its real latest games, and what an
// average side would have scored and conceded in the same places.
struct Form {
  double scored = 0, scoredExpected = 0, conceded = 0, concededExpected = 0;
};

Form LatestForm(int16_t team, const GoalRates& league) {
  Form f;
  if (team < 1 || team > kMaxTeams) return f;
  const TeamLatestGames& g = LatestGames[team];
  for (int k = 1; k <= kLatestGames; ++k) {
    const bool home = g.homeTeam[k] == team, away = g.awayTeam[k] == team;
    if (home == away) continue;  // a free slot, or a game of others
    const double hg = NonNegative(g.homeGoals[k]), ag = NonNegative(g.awayGoals[k]);
    f.scored += home ? hg : ag;
    f.conceded += home ? ag : hg;
    f.scoredExpected += home ? league.home : league.away;
    f.concededExpected += home ? league.away : league.home;
  }
  return f;
}

// Observed over expected goals, with prior pseudo-goals at ratio 1.
double Strength(double goals, double games, double rate, double formGoals, double formExpected) {
  const double observed = goals + kLatestGameWeight * formGoals + kStrengthPriorGoals;
  const double expected = games * rate + kLatestGameWeight * formExpected + kStrengthPriorGoals;
  return observed / expected;
}

}  // namespace

namespace {

// The league's goals per game as played, and the rates a new game is
// expected to bring: the played ones drawn toward the sport's usual rates
// while the league has few games. Team strengths are measured against the
// former, so that a team just like the league's average has strength 1.
struct LeagueFigures {
  GoalRates played, expected;
};

LeagueFigures Figures() {
  const bool hockey = IsHockey(CurrentLeague);
  const GoalRates usual = hockey ? GoalRates{kHockeyHome, kHockeyAway} : GoalRates{kFootballHome, kFootballAway};
  // Every game shows up twice, as the home side's home figures and as the
  // away side's away figures; both views are used, so a hand correction on
  // one side does not skew the average.
  double games = 0, homeGoals = 0, awayGoals = 0;
  for (const TeamRecord& t : Teams) {
    games += Games(t, kHome) + Games(t, kAway);
    homeGoals += NonNegative(t.goalsFor[kHome]) + NonNegative(t.goalsAgainst[kAway]);
    awayGoals += NonNegative(t.goalsFor[kAway]) + NonNegative(t.goalsAgainst[kHome]);
  }
  LeagueFigures f;
  f.played = games > 0 ? GoalRates{homeGoals / games, awayGoals / games} : usual;
  // A league whose sides never scored still has something to measure by.
  if (f.played.home <= 0) f.played.home = usual.home;
  if (f.played.away <= 0) f.played.away = usual.away;
  const double prior = 2 * kLeaguePriorGames;
  f.expected = {(homeGoals + prior * usual.home) / (games + prior), (awayGoals + prior * usual.away) / (games + prior)};
  return f;
}

}  // namespace

GoalRates LeagueGoalRates() { return Figures().expected; }

GoalRates ExpectedGoals(int16_t home, int16_t away) {
  const LeagueFigures league = Figures();
  const GoalRates& played = league.played;
  const TeamRecord& h = Teams[home];
  const TeamRecord& a = Teams[away];
  const Form hf = LatestForm(home, played), af = LatestForm(away, played);
  const double hGames = Games(h, kHome), aGames = Games(a, kAway);

  const double homeAttack = Strength(NonNegative(h.goalsFor[kHome]), hGames, played.home, hf.scored, hf.scoredExpected);
  const double awayDefence =
      Strength(NonNegative(a.goalsAgainst[kAway]), aGames, played.home, af.conceded, af.concededExpected);
  const double awayAttack = Strength(NonNegative(a.goalsFor[kAway]), aGames, played.away, af.scored, af.scoredExpected);
  const double homeDefence =
      Strength(NonNegative(h.goalsAgainst[kHome]), hGames, played.away, hf.conceded, hf.concededExpected);

  GoalRates r{league.expected.home * homeAttack * awayDefence, league.expected.away * awayAttack * homeDefence};
  r.home = std::clamp(r.home, kMinRate, kMaxRate);
  r.away = std::clamp(r.away, kMinRate, kMaxRate);
  return r;
}

Outcomes PoissonOutcomes(double homeRate, double awayRate) {
  homeRate = std::clamp(homeRate, 0.0, kMaxRate);
  awayRate = std::clamp(awayRate, 0.0, kMaxRate);
  // Goals 0..n of each side, n large enough that both tails are negligible.
  static thread_local double ph[kMaxGoals + 1], pa[kMaxGoals + 1];
  ph[0] = std::exp(-homeRate);
  pa[0] = std::exp(-awayRate);
  double ch = ph[0], ca = pa[0];
  int n = 0;
  while (n < kMaxGoals && (1.0 - ch > kTail || 1.0 - ca > kTail || n < homeRate || n < awayRate)) {
    ++n;
    ph[n] = ph[n - 1] * homeRate / n;
    pa[n] = pa[n - 1] * awayRate / n;
    ch += ph[n];
    ca += pa[n];
  }
  Outcomes o;
  double belowHome = 0, belowAway = 0;  // P(home < i), P(away < i)
  for (int i = 0; i <= n; ++i) {
    o.home += ph[i] * belowAway;
    o.away += pa[i] * belowHome;
    o.draw += ph[i] * pa[i];
    belowHome += ph[i];
    belowAway += pa[i];
  }
  return o;
}

Outcomes PairProbabilities(int16_t home, int16_t away) {
  const GoalRates r = ExpectedGoals(home, away);
  return PoissonOutcomes(r.home, r.away);
}

double OddsFor(double probability) {
  if (!(probability > 0)) return kMaxOdds;
  return std::clamp(1.0 / probability, kMinOdds, kMaxOdds);
}

void EstimatePair(int16_t home, int16_t away) {
  const Outcomes p = PairProbabilities(home, away);
  EstimateHome = DoubleToReal6(OddsFor(p.home));
  EstimateDraw = DoubleToReal6(OddsFor(p.draw));
  EstimateAway = DoubleToReal6(OddsFor(p.away));
}

namespace {

// "1  2.45  41%": the outcome's sign, its odds and its probability.
std::string OutcomeField(char sign, double probability) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c %5.2f %3.0f%%", sign, OddsFor(probability), probability * 100.0);
  return buf;
}

}  // namespace

// Rows 22 and 23 of the right half of the fixture list are free: the
// caller's prompt and input stay on row 21.
void ShowMatchOdds() {
  constexpr int16_t kLeft = 42;
  constexpr int kWidth = 38;  // columns 42..79, inside the frame
  SetColors(0, 15);
  WriteAt(kLeft, 22, std::string(kWidth, ' '));
  WriteAt(kLeft, 23, std::string(kWidth, ' '));
  const MatchRecord& game = FixtureList[InputNumber];
  if (game.homeTeam == 0) return;

  std::string pairing = Teams[game.homeTeam].name + "-" + Teams[game.awayTeam].name;
  if (pairing.size() > static_cast<size_t>(kWidth)) pairing.resize(kWidth);
  // Centred on column 61 like the pairing of a result entry; at most 38
  // characters, so it starts at column 42 or later.
  WriteAt(static_cast<int16_t>(61 - static_cast<int>(pairing.size()) / 2), 22, pairing);

  const Outcomes p = PairProbabilities(game.homeTeam, game.awayTeam);
  WriteAt(kLeft, 23, OutcomeField('1', p.home) + " " + OutcomeField('X', p.draw) + " " + OutcomeField('2', p.away));
}

}  // namespace svc
