// The goals model behind EstimatePair and ShowMatchOdds: each side's
// expected goals from the league's own home and away figures, and the
// outcome probabilities of independent Poisson goal counts.
#pragma once
#include <cstdint>

namespace svc {

struct GoalRates {
  double home = 0, away = 0;
};

struct Outcomes {
  double home = 0, draw = 0, away = 0;
};

// The model's weights, chosen by replaying simulated seasons (the
// defaults are football's); replays that tune them pass others.
struct ModelWeights {
  // Pseudo-goals at the league average in every team strength: the fewer
  // goals a team's figures hold, the more its strength stays near 1. Ice
  // hockey's sides differ less against more goals, so it takes more.
  double strengthPriorGoals = 6.0;
  // Weight of one of the six latest games beside the season's figures.
  double latestGameWeight = 0.25;
  // The pseudo-goals above stand for the sport's usual spread of team
  // strengths; the league's own figures show its own spread, and this is
  // the weight of the usual one against them, in team strengths. Lower
  // tiers, whose sides differ less, so get more pseudo-goals.
  double usualSpreadWeight = 10;
  // The league's own spread, as it enters beside the usual one, times
  // this: on real seasons fewer pseudo-goals than the plain estimate of
  // the spread gives predict better (the two sides' strengths are each
  // drawn toward 1, and their product more so).
  double ownSpreadScale = 2;
  // The draw against independent goal counts: its odds are multiplied by
  // exp(drawShift - drawSlope * z * z), z the expected goal difference
  // over its standard deviation. More draws between equals, fewer in
  // lopsided games.
  double drawShift = 0.1, drawSlope = 0.15;
};
// The weights of the league's sport: football 1..7, ice hockey 8..10.
ModelWeights WeightsOf(int league);

constexpr double kMinOdds = 1.01;
constexpr double kMaxOdds = 99.0;

// Average goals of the home side and of the away side in a game of the
// league in memory (CurrentLeague), drawn toward the usual rates of its
// sport while the league has played few games.
GoalRates LeagueGoalRates();
// Expected goals of home and away when they meet, from the league in memory.
GoalRates ExpectedGoals(int16_t home, int16_t away, const ModelWeights& weights);
GoalRates ExpectedGoals(int16_t home, int16_t away);  // WeightsOf(CurrentLeague)
// Probabilities of a home win, a draw and an away win of independent
// Poisson goal counts.
Outcomes PoissonOutcomes(double homeRate, double awayRate);
// The same with the draw corrected as the weights say; every probability
// stays within (0, 1) for rates within (0, 15], and they add up to 1.
Outcomes GoalOutcomes(double homeRate, double awayRate, const ModelWeights& weights);
// The pseudo-goals of a team strength in the league in memory: the
// weights' own, drawn toward what the league's spread of strengths shows.
double StrengthPriorGoals(const ModelWeights& weights);
Outcomes PairProbabilities(int16_t home, int16_t away, const ModelWeights& weights);
Outcomes PairProbabilities(int16_t home, int16_t away);
// 1 / p, kept within kMinOdds..kMaxOdds.
double OddsFor(double probability);

}  // namespace svc
