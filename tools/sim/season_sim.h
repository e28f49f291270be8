// Simulated seasons for checking the estimated odds against the truth:
// teams with known attacking and defensive strengths play a full schedule,
// goals are drawn from the true Poisson rates with a seeded generator, and
// every game is predicted from the league figures as they stood before it.
// Shared by the calibration test and the benchmark that reports it.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <utility>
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

// The pairings (home, away) of round r (from 1) of a schedule of n teams,
// numbered 1..n, by the circle method: team n stays, the others turn one
// place a round; every other round robin has home and away swapped.
inline std::vector<std::pair<int, int>> RoundPairs(int n, int r) {
  std::vector<std::pair<int, int>> pairs;
  const int inRobin = (r - 1) % (n - 1);
  const bool mirrored = ((r - 1) / (n - 1)) % 2 == 1;
  for (int i = 0; i < n / 2; ++i) {
    int a = i == 0 ? n : 1 + (inRobin + i) % (n - 1);
    int b = 1 + (inRobin + n - 1 - i) % (n - 1);
    if ((i == 0 && inRobin % 2 == 1) || (i > 0 && i % 2 == 0)) std::swap(a, b);
    if (mirrored) std::swap(a, b);
    pairs.emplace_back(a, b);
  }
  return pairs;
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
    for (int r = 1; r <= rounds; ++r) {
      for (auto [a, b] : RoundPairs(n, r)) {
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


// ---- Histories: one league over many seasons ----
//
// Clubs keep their strengths from one season to the next, with drift
// between seasons and a little within one; the weakest sides go down each
// season and the best of a weaker second tier come up; the home side's
// advantage lies in the league's home and away rates. Every game carries
// its true probabilities.

struct HistoryPlan {
  Sport sport;
  int seasons = 10;
  int relegated = 3;            // sides that go down, and come up, each season
  double seasonDrift = 0.10;    // sd of the change of a log strength between seasons
  double roundDrift = 0.012;    // sd of its change from one round to the next
  double attackDefence = 0.5;   // how much a good attack goes with a good defence
  double tierGap = 0.25;        // the second tier's mean log strengths, this much weaker
  int firstYear = 2001;         // season k starts in August of firstYear + k - 1
  // The second tier plays its own season too, on the same dates, and its
  // best by points go up; otherwise its best by strength and luck.
  bool secondTierPlays = false;
};

// Spreads wide enough that the model as it was before both venues comes
// out about as cautious as it measured on real top leagues (slope 1.2),
// and the scores of the model, the frequencies and Elo about as far apart.
inline HistoryPlan FootballHistory(int seasons = 10) {
  HistoryPlan p;
  p.sport = kFootball;
  p.sport.attackSpread = 0.38;
  p.sport.defenceSpread = 0.30;
  p.attackDefence = 0.65;
  p.seasons = seasons;
  return p;
}
inline HistoryPlan HockeyHistory(int seasons = 10) {
  HistoryPlan p;
  p.sport = kHockey;
  p.sport.attackSpread = 0.22;
  p.sport.defenceSpread = 0.18;
  p.seasons = seasons;
  p.relegated = 1;
  p.seasonDrift = 0.08;
  p.roundDrift = 0.008;
  p.tierGap = 0.18;
  return p;
}

struct CalendarDate {
  int day = 1, month = 1, year = 2001;
  // "PP.KK.VV", as the program stores dates.
  std::string Stored() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", day % 100, month % 100, year % 100);
    return buf;
  }
};

struct HistoryGame {
  CalendarDate date;
  std::string home, away;  // club names
  int homeGoals = 0, awayGoals = 0;
  double homeRate = 0, awayRate = 0;  // the true expected goals
  svc::Outcomes truth;                // the true probabilities
};

struct HistorySeason {
  std::vector<std::string> teams;  // the season's clubs
  std::vector<HistoryGame> games;  // in date order, one round a date
};

struct History {
  int league = 1;
  std::vector<HistorySeason> seasons;
  std::vector<HistorySeason> secondTier;  // its seasons, when it plays them
};

namespace detail {

struct Club {
  std::string name;
  double attack = 0, defence = 0;  // log strengths; a higher defence lets in more
};

inline void DrawStrength(Rng& rng, const HistoryPlan& plan, double shift, Club& c) {
  const double z1 = rng.Normal(), z2 = rng.Normal(), c1 = plan.attackDefence;
  c.attack = -shift + plan.sport.attackSpread * z1;
  c.defence = shift + plan.sport.defenceSpread * (-c1 * z1 + std::sqrt(1 - c1 * c1) * z2);
}

// A step toward the tier's mean that keeps the spread as it is.
inline void Drift(Rng& rng, const HistoryPlan& plan, double sd, double shift, Club& c) {
  const double sa = plan.sport.attackSpread, sdef = plan.sport.defenceSpread;
  const double ra = std::sqrt(std::max(0.0, 1 - sd * sd / (sa * sa)));
  const double rd = std::sqrt(std::max(0.0, 1 - sd * sd / (sdef * sdef)));
  c.attack = -shift + ra * (c.attack + shift) + sd * rng.Normal();
  c.defence = shift + rd * (c.defence - shift) + sd * rng.Normal();
}

// One round of a tier: every pairing's game with its true probabilities,
// the points added to the table (indexed from 1).
inline void PlayRound(Rng& rng, const Sport& sport, const std::vector<Club>& clubs, int round, CalendarDate date,
                      std::vector<double>& points, HistorySeason& season) {
  const int win = WinPointsOf(sport.league);
  for (auto [a, b] : RoundPairs(static_cast<int>(clubs.size()), round)) {
    const Club &home = clubs[a - 1], &away = clubs[b - 1];
    HistoryGame g;
    g.date = date;
    g.home = home.name;
    g.away = away.name;
    g.homeRate = sport.homeRate * std::exp(home.attack + away.defence);
    g.awayRate = sport.awayRate * std::exp(away.attack + home.defence);
    g.truth = svc::PoissonOutcomes(g.homeRate, g.awayRate);
    g.homeGoals = rng.Poisson(g.homeRate);
    g.awayGoals = rng.Poisson(g.awayRate);
    points[a] += g.homeGoals > g.awayGoals ? win : g.homeGoals == g.awayGoals ? 1 : 0;
    points[b] += g.awayGoals > g.homeGoals ? win : g.homeGoals == g.awayGoals ? 1 : 0;
    season.games.push_back(g);
  }
}

inline CalendarDate AddDays(CalendarDate d, int days) {
  using namespace std::chrono;
  const sys_days t = sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} / day{static_cast<unsigned>(d.day)}} +
                     std::chrono::days{days};
  const year_month_day ymd{t};
  return {static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(ymd.year())};
}

}  // namespace detail

inline History MakeHistory(const HistoryPlan& plan, uint64_t seed) {
  Rng rng(seed);
  const Sport& sport = plan.sport;
  const int n = sport.teams;
  std::vector<detail::Club> top(n), lower(2 * plan.relegated + 4);
  int named = 0;
  for (auto& c : top) {
    c.name = "Seura " + std::to_string(++named);
    detail::DrawStrength(rng, plan, 0, c);
  }
  for (auto& c : lower) {
    c.name = "Seura " + std::to_string(++named);
    detail::DrawStrength(rng, plan, plan.tierGap, c);
  }
  History h;
  h.league = sport.league;
  const int rounds = (n - 1) * sport.roundRobins;
  const int spacing = std::min(7, 260 / rounds);
  for (int s = 0; s < plan.seasons; ++s) {
    HistorySeason season, second;
    for (const auto& c : top) season.teams.push_back(c.name);
    for (const auto& c : lower) second.teams.push_back(c.name);
    std::vector<double> points(n + 1, 0), lowerPoints(lower.size() + 1, 0);
    const int lowerRounds = (static_cast<int>(lower.size()) - 1) * sport.roundRobins;
    CalendarDate date{1, 8, plan.firstYear + s};
    for (int r = 1; r <= rounds; ++r, date = detail::AddDays(date, spacing)) {
      detail::PlayRound(rng, sport, top, r, date, points, season);
      for (auto& c : top) detail::Drift(rng, plan, plan.roundDrift, 0, c);
      if (plan.secondTierPlays && r <= lowerRounds) {
        detail::PlayRound(rng, sport, lower, r, date, lowerPoints, second);
        for (auto& c : lower) detail::Drift(rng, plan, plan.roundDrift, plan.tierGap, c);
      }
    }
    h.seasons.push_back(std::move(season));
    if (plan.secondTierPlays) h.secondTier.push_back(std::move(second));

    // Down go the sides with the fewest points, up the second tier's best
    // (by its points, or while it plays no season by strength and a
    // season's luck); the newcomers take the places of the relegated, so a
    // place's order is not the table's.
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return points[x + 1] < points[y + 1]; });
    std::vector<int> risers(lower.size());
    std::vector<double> form(lower.size());
    for (size_t i = 0; i < lower.size(); ++i) {
      risers[i] = static_cast<int>(i);
      form[i] = plan.secondTierPlays ? lowerPoints[i + 1] : lower[i].attack - lower[i].defence + 0.15 * rng.Normal();
    }
    std::stable_sort(risers.begin(), risers.end(), [&](int x, int y) { return form[x] > form[y]; });
    for (int k = 0; k < plan.relegated; ++k) std::swap(top[order[k]], lower[risers[k]]);
    for (auto& c : top) detail::Drift(rng, plan, plan.seasonDrift, 0, c);
    for (auto& c : lower) detail::Drift(rng, plan, plan.seasonDrift, plan.tierGap, c);
  }
  return h;
}

}  // namespace sim
