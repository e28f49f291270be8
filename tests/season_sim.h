// Simulated seasons for checking the estimated odds against the truth:
// teams with known attacking and defensive strengths play a full schedule,
// goals are drawn from the true Poisson rates with a seeded generator, and
// every game is predicted from the league figures as they stood before it.
// Shared by the calibration test and the benchmark that reports it.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/real6.h"
#include "core/state.h"
#include "fixtures/result.h"
#include "league/league.h"
#include "services/estimate.h"
#include "services/services.h"

namespace sim {

// mt19937_64 is fully specified, and the conversions below are ours, so a
// seed gives the same seasons with every standard library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : engine_(seed) {}
  double Uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  double Normal() {
    double u = 0;
    while (u <= 0) u = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * Uniform());
  }
  int Poisson(double rate) {
    const double limit = std::exp(-rate);
    int k = 0;
    for (double p = Uniform(); p > limit; p *= Uniform()) ++k;
    return k;
  }

 private:
  std::mt19937_64 engine_;
};

struct Sport {
  int league;        // 1..7 football, 8..10 ice hockey
  int teams;         // even
  int roundRobins;   // each pair meets this many times, home and away in turn
  double homeRate, awayRate;            // true average goals per side
  double attackSpread, defenceSpread;   // standard deviation of the log strengths
};

inline const Sport kFootball{1, 20, 2, 1.50, 1.15, 0.25, 0.20};
inline const Sport kHockey{8, 14, 4, 3.10, 2.70, 0.18, 0.15};

// Sums of Brier scores over the games of the second halves of the seasons:
// of the model, of the true probabilities and of the league average alone.
struct BrierSums {
  double model = 0, truth = 0, average = 0;
  int games = 0;
  BrierSums& operator+=(const BrierSums& o) {
    model += o.model;
    truth += o.truth;
    average += o.average;
    games += o.games;
    return *this;
  }
};

inline double Brier(double home, double draw, double away, int hg, int ag) {
  const double oh = hg > ag, od = hg == ag, oa = hg < ag;
  return (home - oh) * (home - oh) + (draw - od) * (draw - od) + (away - oa) * (away - oa);
}

// The probabilities that the estimated odds stand for.
inline void EstimatedProbabilities(int16_t home, int16_t away, double p[3]) {
  svc::EstimatePair(home, away);
  p[0] = 1.0 / Real6ToDouble(EstimateHome);
  p[1] = 1.0 / Real6ToDouble(EstimateDraw);
  p[2] = 1.0 / Real6ToDouble(EstimateAway);
}

inline std::string RoundDate(int round) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", 1 + (round - 1) % 28, 1 + (round - 1) / 28 % 12,
                25 + (round - 1) / 336);
  return buf;
}

// One simulated game, for writing seasons out (season_csv.h).
struct SimGame {
  int season, round;  // from 0 and 1
  int16_t home, away;
  int homeGoals, awayGoals;
  svc::Outcomes truth;
};

// Plays the seasons in the league data in memory (which they replace);
// with played given, every game is also added to it.
inline BrierSums PlaySeasons(const Sport& sport, int seasons, uint64_t seed, std::vector<SimGame>* played = nullptr) {
  Rng rng(seed);
  BrierSums sums;
  const int n = sport.teams;
  const int rounds = (n - 1) * sport.roundRobins;
  for (int s = 0; s < seasons; ++s) {
    League = EmptyLeague();
    CurrentLeague = static_cast<int16_t>(sport.league);
    WinPoints = WinPointsOf(sport.league);
    TeamCount = static_cast<int16_t>(n);
    std::vector<double> attack(n + 1), defence(n + 1);
    for (int t = 1; t <= n; ++t) {
      Teams[t].name = "J" + std::to_string(t);
      attack[t] = std::exp(sport.attackSpread * rng.Normal());
      defence[t] = std::exp(sport.defenceSpread * rng.Normal());
    }
    // The circle method: team n stays, the others turn one place a round.
    for (int r = 1; r <= rounds; ++r) {
      const int inRobin = (r - 1) % (n - 1);
      const bool mirrored = ((r - 1) / (n - 1)) % 2 == 1;
      for (int i = 0; i < n / 2; ++i) {
        int a = i == 0 ? n : 1 + (inRobin + i) % (n - 1);
        int b = 1 + (inRobin + n - 1 - i) % (n - 1);
        if ((i == 0 && inRobin % 2 == 1) || (i > 0 && i % 2 == 0)) std::swap(a, b);
        if (mirrored) std::swap(a, b);
        const int16_t home = static_cast<int16_t>(a), away = static_cast<int16_t>(b);

        const double homeRate = sport.homeRate * attack[home] * defence[away];
        const double awayRate = sport.awayRate * attack[away] * defence[home];
        const svc::Outcomes truth = svc::PoissonOutcomes(homeRate, awayRate);
        double model[3];
        EstimatedProbabilities(home, away, model);
        const svc::Outcomes average = svc::PairProbabilities(0, 0);

        const int hg = rng.Poisson(homeRate), ag = rng.Poisson(awayRate);
        if (2 * r > rounds) {
          sums.model += Brier(model[0], model[1], model[2], hg, ag);
          sums.truth += Brier(truth.home, truth.draw, truth.away, hg, ag);
          sums.average += Brier(average.home, average.draw, average.away, hg, ag);
          ++sums.games;
        }
        if (played) played->push_back({s, r, home, away, hg, ag, truth});
        MatchRecord game{RoundDate(r), home, away, 0};
        RecordLeagueGame(game, static_cast<int16_t>(hg), static_cast<int16_t>(ag));
      }
    }
  }
  return sums;
}

}  // namespace sim
