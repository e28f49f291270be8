// Scores of outcome probabilities against played games, and the two
// baselines the odds model is measured against.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace scoring {

enum class Outcome { Home = 0, Draw = 1, Away = 2 };
Outcome OutcomeOf(int homeGoals, int awayGoals);

struct Probs {
  double home = 1.0 / 3, draw = 1.0 / 3, away = 1.0 / 3;
  double operator[](Outcome o) const { return o == Outcome::Home ? home : o == Outcome::Draw ? draw : away; }
};
// Scaled to sum to 1; a set with no weight at all becomes even.
Probs Normalized(Probs p);

// The ranked probability score of the ordered outcomes home, draw, away:
// half the sum of the squared differences of the cumulative probabilities.
double Rps(const Probs& p, Outcome o);
// The sum of the squared differences over the three outcomes (0..2).
double Brier(const Probs& p, Outcome o);
// Minus the natural logarithm of the outcome's probability, which is taken
// as at least 1e-15 so that a certain miss stays finite.
double LogLoss(const Probs& p, Outcome o);

// The reliability of one outcome's probabilities: the least-squares slope
// of whether it happened (1 or 0) on its predicted probability. 1 is
// calibrated; above 1 the predictions are too cautious, below 1 too bold.
struct Reliability {
  double n = 0, sumP = 0, sumY = 0, sumPP = 0, sumPY = 0;
  void Add(double p, bool happened);
  Reliability& operator+=(const Reliability& o);
  // 0 while the probabilities have not varied.
  double Slope() const;
};

struct Scores {
  double rps = 0, brier = 0, logLoss = 0;
  int games = 0;
  Reliability home, away;  // of the home-win and away-win probabilities
  void Add(const Probs& p, Outcome o);
  Scores& operator+=(const Scores& o);
  double MeanRps() const { return games ? rps / games : 0; }
  double MeanBrier() const { return games ? brier / games : 0; }
  double MeanLogLoss() const { return games ? logLoss / games : 0; }
};

// Home, draw and away shares of earlier games, with one game of each added
// so that no outcome is ever given nothing.
class Frequencies {
 public:
  Probs Predict() const;
  void Add(Outcome o) { ++counts_[static_cast<int>(o)]; }
  int games() const { return counts_[0] + counts_[1] + counts_[2]; }

 private:
  int counts_[3] = {0, 0, 0};
};

// Elo ratings with a home advantage and draws after Davidson: the home
// win, draw and away win weigh 10^(d/800), nu and 10^(-d/800), d being
// the rating difference with the home advantage. Its settings are fixed
// here, one set per sport, and never fitted to the games it scores.
struct EloSettings {
  double k = 20;            // rating points per unit of surprise
  double homeAdvantage = 60;
  double drawWeight = 0.75;  // nu; about 27 % draws between equals
  double carryOver = 2.0 / 3;  // share of a rating kept into the next season
};
EloSettings FootballElo();
EloSettings HockeyElo();

class Elo {
 public:
  explicit Elo(EloSettings s = FootballElo()) : s_(s) {}
  Probs Predict(const std::string& home, const std::string& away) const;
  void Update(const std::string& home, const std::string& away, Outcome o);
  // Between seasons: ratings move part of the way back to the start, and
  // teams new to the league start where the teams that left stood.
  void NewSeason(const std::vector<std::string>& teams);
  double Rating(const std::string& team) const;

 private:
  EloSettings s_;
  std::map<std::string, double> ratings_;
};

}  // namespace scoring
