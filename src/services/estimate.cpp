// Estimated odds of a pairing from the league's own figures.
//
// Each side's expected goals are the league's average for its venue times
// the side's attacking strength times the opponent's defensive weakness.
// A strength is the ratio of goals a team actually scored (or conceded),
// at home and away together, to what an average side would have had in
// the same games; the home advantage stays in the league's home and away
// rates. The team's six latest games add weight to its recent form, the
// prior carried from its earlier seasons weighs in beside this season's
// figures, and a few pseudo-goals at ratio 1 pull it toward the average
// while all that is still little.
#include "services/estimate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/state.h"
#include "league/league.h"
#include "league/prior.h"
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
// Expected goals are kept within these, whatever hand-edited figures say.
constexpr double kMinRate = 0.05, kMaxRate = 15.0;
// The Poisson sums stop once both tails hold less than this.
constexpr double kTail = 1e-14;
constexpr int kMaxGoals = 400;

bool IsHockey(int league) { return WinPointsOf(league) == 2; }

// Goals a team scored and conceded, and what an average side would have
// scored and conceded in the same places.
struct Evidence {
  double scored = 0, scoredExpected = 0, conceded = 0, concededExpected = 0;
};

// The team's real latest games; a free slot or a game of others counts
// nothing.
Evidence LatestForm(int16_t team, const GoalRates& league) {
  Evidence f;
  if (team < 1 || team > kMaxTeams) return f;
  const TeamLatestGames& g = LatestGames[team];
  for (int k = 1; k <= kLatestGames; ++k) {
    const bool home = g.homeTeam[k] == team, away = g.awayTeam[k] == team;
    if (home == away) continue;
    const double hg = Count(g.homeGoals[k]), ag = Count(g.awayGoals[k]);
    f.scored += home ? hg : ag;
    f.conceded += home ? ag : hg;
    f.scoredExpected += home ? league.home : league.away;
    f.concededExpected += home ? league.away : league.home;
  }
  return f;
}

// The season at both venues, the latest games at their weight, and the
// prior of earlier seasons.
Evidence TeamEvidence(int16_t team, const GoalRates& league, const ModelWeights& w) {
  const TeamRecord& t = Teams[team];
  const TeamPrior& prior = TeamPriors[team];
  const Evidence form = LatestForm(team, league);
  const double homeGames = GamesAt(t, kHome), awayGames = GamesAt(t, kAway);
  Evidence e;
  e.scored = Count(t.goalsFor[kHome]) + Count(t.goalsFor[kAway]) + w.latestGameWeight * form.scored + prior.scored;
  e.scoredExpected = homeGames * league.home + awayGames * league.away +
                     w.latestGameWeight * form.scoredExpected + prior.scoredExpected;
  e.conceded =
      Count(t.goalsAgainst[kHome]) + Count(t.goalsAgainst[kAway]) + w.latestGameWeight * form.conceded + prior.conceded;
  e.concededExpected = homeGames * league.away + awayGames * league.home +
                       w.latestGameWeight * form.concededExpected + prior.concededExpected;
  return e;
}

// Observed over expected goals, with prior pseudo-goals at ratio 1.
double Strength(double goals, double expected, double priorGoals) {
  return (goals + priorGoals) / (expected + priorGoals);
}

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
  const SeasonGoals s = LeagueSeasonGoals();
  LeagueFigures f;
  f.played = s.games > 0 ? GoalRates{s.homeGoals / s.games, s.awayGoals / s.games} : usual;
  // A league whose sides never scored still has something to measure by.
  if (f.played.home <= 0) f.played.home = usual.home;
  if (f.played.away <= 0) f.played.away = usual.away;
  const double prior = 2 * kLeaguePriorGames;
  f.expected = {(s.homeGoals + prior * usual.home) / (s.games + prior),
                (s.awayGoals + prior * usual.away) / (s.games + prior)};
  return f;
}

// The league's spread of strengths as its teams' season and prior show
// it (the latest games lie in the season already): each strength's
// squared distance from 1 less what Poisson luck alone would give it,
// weighed by how much the team's figures hold, then drawn toward the
// sport's usual spread (1 / the weights' pseudo-goals), the league's own
// taken ownSpreadScale times. A prior holds a
// reset's keep of the goals behind it, so a goal of it varies that much
// less. Returned as pseudo-goals, within a quarter and four times the
// usual ones.
double PriorGoalsOf(const GoalRates& league, const ModelWeights& w) {
  const double usual = 1.0 / w.strengthPriorGoals;
  double weight = w.usualSpreadWeight, sum = weight * usual;
  if (!(weight < 1e8)) return w.strengthPriorGoals;
  const double keep = SeasonPriorKeepOf(CurrentLeague);
  for (int16_t t = 1; t <= TeamCount && t <= kMaxTeams; ++t) {
    const TeamRecord& r = Teams[t];
    const TeamPrior& p = TeamPriors[t];
    const double homeGames = GamesAt(r, kHome), awayGames = GamesAt(r, kAway);
    const double scored = Count(r.goalsFor[kHome]) + Count(r.goalsFor[kAway]);
    const double conceded = Count(r.goalsAgainst[kHome]) + Count(r.goalsAgainst[kAway]);
    const double sides[2][3] = {
        {scored + p.scored, homeGames * league.home + awayGames * league.away + p.scoredExpected,
         scored + keep * p.scored},
        {conceded + p.conceded, homeGames * league.away + awayGames * league.home + p.concededExpected,
         conceded + keep * p.conceded}};
    for (const auto& [goals, expected, noise] : sides) {
      if (!(expected > 0)) continue;
      const double ratio = goals / expected, k = expected / (expected + w.strengthPriorGoals);
      sum += k * w.ownSpreadScale * ((ratio - 1) * (ratio - 1) - noise / (expected * expected));
      weight += k;
    }
  }
  const double spread = std::clamp(sum / weight, usual / 4, usual * 4);
  return std::isfinite(spread) ? 1.0 / spread : w.strengthPriorGoals;
}

}  // namespace

GoalRates LeagueGoalRates() { return Figures().expected; }

double StrengthPriorGoals(const ModelWeights& w) { return PriorGoalsOf(Figures().played, w); }

ModelWeights WeightsOf(int league) {
  // Chosen by tune_estimate: football's on real seasons (the best ranked
  // probability scores, and of weights within their noise the best
  // calibrated in every tier), ice hockey's on simulated ones, which have
  // no dependence between the goal counts to correct.
  static const ModelWeights football{}, hockey{30.0, 0.25, 1e9, 1, 0, 0};
  return IsHockey(league) ? hockey : football;
}

GoalRates ExpectedGoals(int16_t home, int16_t away) { return ExpectedGoals(home, away, WeightsOf(CurrentLeague)); }

GoalRates ExpectedGoals(int16_t home, int16_t away, const ModelWeights& w) {
  const LeagueFigures league = Figures();
  const Evidence h = TeamEvidence(home, league.played, w), a = TeamEvidence(away, league.played, w);
  const double p = PriorGoalsOf(league.played, w);
  GoalRates r{league.expected.home * Strength(h.scored, h.scoredExpected, p) *
                  Strength(a.conceded, a.concededExpected, p),
              league.expected.away * Strength(a.scored, a.scoredExpected, p) *
                  Strength(h.conceded, h.concededExpected, p)};
  // Also catches a rate that is not a number, which clamp would pass on.
  r.home = r.home > kMinRate ? std::min(r.home, kMaxRate) : kMinRate;
  r.away = r.away > kMinRate ? std::min(r.away, kMaxRate) : kMinRate;
  return r;
}

Outcomes PoissonOutcomes(double homeRate, double awayRate) {
  // A rate that is not a number reads as none.
  homeRate = homeRate > 0 ? std::min(homeRate, kMaxRate) : 0.0;
  awayRate = awayRate > 0 ? std::min(awayRate, kMaxRate) : 0.0;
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

Outcomes GoalOutcomes(double homeRate, double awayRate, const ModelWeights& w) {
  Outcomes o = PoissonOutcomes(homeRate, awayRate);
  const double sides = o.home + o.away, total = homeRate + awayRate;
  if (!(sides > 0) || !(total > 0) || (w.drawShift == 0 && w.drawSlope == 0)) return o;
  const double z2 = (homeRate - awayRate) * (homeRate - awayRate) / total;
  // The draw's odds o.draw / sides times the factor; the two wins keep
  // their ratio.
  const double draw = o.draw * std::exp(w.drawShift - w.drawSlope * z2);
  const double scale = 1.0 / (draw + sides);
  if (!std::isfinite(scale) || !(draw * scale < 1)) return o;
  o.draw = draw * scale;
  o.home *= scale;
  o.away *= scale;
  return o;
}

Outcomes PairProbabilities(int16_t home, int16_t away, const ModelWeights& w) {
  const GoalRates r = ExpectedGoals(home, away, w);
  return GoalOutcomes(r.home, r.away, w);
}

Outcomes PairProbabilities(int16_t home, int16_t away) {
  return PairProbabilities(home, away, WeightsOf(CurrentLeague));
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
  SetColors(Role::Normal);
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
