// Replays simulated histories (season_sim.h) through the program's own
// league code and scores the estimates game by game: the ranked
// probability score, the Brier score, the log loss and the reliability
// slopes of the home-win and away-win probabilities, of the model beside
// the model as it was before both venues and the priors, the home/draw/away
// frequencies of the earlier seasons, an Elo rating, and the truth.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/real6.h"
#include "core/state.h"
#include "fixtures/result.h"
#include "league/league.h"
#include "league/prior.h"
#include "league/roster.h"
#include "season_sim.h"
#include "services/estimate.h"
#include "services/services.h"

namespace sim {

struct Probabilities {
  double home = 0, draw = 0, away = 0;
};

// The least-squares slope of the outcome (1 or 0) on its predicted
// probability: 1 is calibrated, above 1 too cautious, below 1 too bold.
struct Reliability {
  double n = 0, sp = 0, sy = 0, spp = 0, spy = 0;
  void Add(double p, double y) {
    n += 1;
    sp += p;
    sy += y;
    spp += p * p;
    spy += p * y;
  }
  Reliability& operator+=(const Reliability& o) {
    n += o.n, sp += o.sp, sy += o.sy, spp += o.spp, spy += o.spy;
    return *this;
  }
  double Slope() const {
    const double var = spp - sp * sp / n;
    return var > 0 ? (spy - sp * sy / n) / var : 0;
  }
};

struct Scores {
  double rps = 0, brier = 0, logLoss = 0;
  int games = 0;
  Reliability home, away;

  void Add(const Probabilities& p, int hg, int ag) {
    const double oh = hg > ag, od = hg == ag, oa = hg < ag;
    // Cumulative over the ordered outcomes home, draw, away.
    const double c1 = p.home - oh, c2 = p.home + p.draw - oh - od;
    rps += (c1 * c1 + c2 * c2) / 2;
    brier += (p.home - oh) * (p.home - oh) + (p.draw - od) * (p.draw - od) + (p.away - oa) * (p.away - oa);
    const double hit = oh ? p.home : od ? p.draw : p.away;
    logLoss -= std::log(std::max(hit, 1e-15));
    home.Add(p.home, oh);
    away.Add(p.away, oa);
    ++games;
  }
  Scores& operator+=(const Scores& o) {
    rps += o.rps, brier += o.brier, logLoss += o.logLoss, games += o.games;
    home += o.home;
    away += o.away;
    return *this;
  }
  double Rps() const { return rps / games; }
  double Brier() const { return brier / games; }
  double LogLoss() const { return logLoss / games; }
};

// Games after each side has played five of the season, and the others.
struct SplitScores {
  Scores settled, early;
  SplitScores& operator+=(const SplitScores& o) {
    settled += o.settled;
    early += o.early;
    return *this;
  }
  Scores All() const {
    Scores s = settled;
    s += early;
    return s;
  }
};

struct ReplayFigures {
  SplitScores model, before, frequencies, elo, truth;
  ReplayFigures& operator+=(const ReplayFigures& o) {
    model += o.model, before += o.before, frequencies += o.frequencies, elo += o.elo, truth += o.truth;
    return *this;
  }
};

struct ReplayOptions {
  svc::ModelWeights weights;       // used when not throughOdds
  double keep = kSeasonPriorKeep;  // share of a season the reset keeps
  bool throughOdds = true;         // the model as EstimatePair's odds, else its probabilities
  int fromSeason = 2;              // seasons scored: this one and later
};

// The estimate as it was before: a side's strength from its own venue's
// games alone, 20 pseudo-goals, no prior of earlier seasons.
inline Probabilities BeforeModel(int16_t home, int16_t away) {
  constexpr double kPriorGoals = 20, kLatest = 0.5;
  const SeasonGoals s = LeagueSeasonGoals();
  const svc::GoalRates expected = svc::LeagueGoalRates();
  svc::GoalRates played = s.games > 0 ? svc::GoalRates{s.homeGoals / s.games, s.awayGoals / s.games} : expected;
  if (played.home <= 0) played.home = expected.home;
  if (played.away <= 0) played.away = expected.away;
  struct Form {
    double scored = 0, scoredExpected = 0, conceded = 0, concededExpected = 0;
  };
  auto form = [&](int16_t team) {
    Form f;
    const TeamLatestGames& g = LatestGames[team];
    for (int k = 1; k <= kLatestGames; ++k) {
      const bool h = g.homeTeam[k] == team, a = g.awayTeam[k] == team;
      if (h == a) continue;
      f.scored += Count(h ? g.homeGoals[k] : g.awayGoals[k]);
      f.conceded += Count(h ? g.awayGoals[k] : g.homeGoals[k]);
      f.scoredExpected += h ? played.home : played.away;
      f.concededExpected += h ? played.away : played.home;
    }
    return f;
  };
  auto strength = [&](double goals, double games, double rate, double formGoals, double formExpected) {
    return (goals + kLatest * formGoals + kPriorGoals) / (games * rate + kLatest * formExpected + kPriorGoals);
  };
  const TeamRecord &h = Teams[home], &a = Teams[away];
  const Form hf = form(home), af = form(away);
  const double hg = GamesAt(h, kHome), ag = GamesAt(a, kAway);
  const double homeAttack = strength(Count(h.goalsFor[kHome]), hg, played.home, hf.scored, hf.scoredExpected);
  const double awayDefence = strength(Count(a.goalsAgainst[kAway]), ag, played.home, af.conceded, af.concededExpected);
  const double awayAttack = strength(Count(a.goalsFor[kAway]), ag, played.away, af.scored, af.scoredExpected);
  const double homeDefence = strength(Count(h.goalsAgainst[kHome]), hg, played.away, hf.conceded, hf.concededExpected);
  const double rh = std::clamp(expected.home * homeAttack * awayDefence, 0.05, 15.0);
  const double ra = std::clamp(expected.away * awayAttack * homeDefence, 0.05, 15.0);
  const svc::Outcomes o = svc::PoissonOutcomes(rh, ra);
  return {o.home, o.draw, o.away};
}

// Elo with home advantage, ratings carried across seasons; a newcomer
// takes the average rating of the sides that left. Its settings are fixed.
class Elo {
 public:
  Probabilities Predict(const std::string& home, const std::string& away, double drawRate) const {
    const double e = Expected(home, away);
    const double draw = drawRate * (1 - (2 * e - 1) * (2 * e - 1));
    Probabilities p{std::max(e - draw / 2, 0.005), draw, std::max(1 - e - draw / 2, 0.005)};
    const double sum = p.home + p.draw + p.away;
    return {p.home / sum, p.draw / sum, p.away / sum};
  }
  void Record(const std::string& home, const std::string& away, int hg, int ag) {
    const double e = Expected(home, away), score = hg > ag ? 1 : hg == ag ? 0.5 : 0;
    rating_[home] += kK * (score - e);
    rating_[away] -= kK * (score - e);
  }
  void NewSeason(const std::vector<std::string>& before, const std::vector<std::string>& now) {
    double left = 0;
    int leavers = 0;
    for (const auto& t : before)
      if (std::find(now.begin(), now.end(), t) == now.end()) {
        left += Rating(t);
        ++leavers;
      }
    for (const auto& t : now)
      if (std::find(before.begin(), before.end(), t) == before.end()) rating_[t] = leavers ? left / leavers : kStart;
  }

 private:
  static constexpr double kK = 20, kHomeAdvantage = 60, kStart = 1500;
  double Rating(const std::string& t) const {
    auto it = rating_.find(t);
    return it == rating_.end() ? kStart : it->second;
  }
  double Expected(const std::string& home, const std::string& away) const {
    return 1 / (1 + std::pow(10.0, -(Rating(home) + kHomeAdvantage - Rating(away)) / 400));
  }
  std::map<std::string, double> rating_;
};

inline int16_t PlaceOf(const std::string& name) {
  for (int16_t t = 1; t <= TeamCount; ++t)
    if (Teams[t].name == name) return t;
  return 0;
}

// The reset between seasons, the departed sides removed and the new ones
// added, as the user does it.
inline void TurnSeason(const HistorySeason& next, double keep) {
  StartNewSeason(keep);
  for (int16_t t = TeamCount; t >= 1; --t)
    if (std::find(next.teams.begin(), next.teams.end(), Teams[t].name) == next.teams.end()) RemoveTeamPlace(t);
  for (const auto& name : next.teams)
    if (PlaceOf(name) == 0) AppendTeam(name);
}

inline Probabilities ModelProbabilities(int16_t home, int16_t away, const ReplayOptions& o) {
  if (!o.throughOdds) {
    const svc::Outcomes p = svc::PairProbabilities(home, away, o.weights);
    return {p.home, p.draw, p.away};
  }
  double p[3];
  EstimatedProbabilities(home, away, p);
  const double sum = p[0] + p[1] + p[2];  // off 1 only where an odd hit its limit
  return {p[0] / sum, p[1] / sum, p[2] / sum};
}

// Replays the history in the league data in memory (which it replaces).
inline ReplayFigures Replay(const History& history, const ReplayOptions& o = {}) {
  ReplayFigures f;
  League = EmptyLeague();
  CurrentLeague = static_cast<int16_t>(history.league);
  WinPoints = WinPointsOf(history.league);
  Elo elo;
  double seen = 0, homeWins = 0, draws = 0, awayWins = 0;
  for (size_t s = 0; s < history.seasons.size(); ++s) {
    const HistorySeason& season = history.seasons[s];
    if (s == 0) {
      for (const auto& name : season.teams) AppendTeam(name);
    } else {
      TurnSeason(season, o.keep);
      elo.NewSeason(history.seasons[s - 1].teams, season.teams);
    }
    const bool scored = static_cast<int>(s) + 1 >= o.fromSeason;
    const Probabilities freq = seen > 0 ? Probabilities{homeWins / seen, draws / seen, awayWins / seen}
                                        : Probabilities{0.45, 0.27, 0.28};
    std::map<std::string, int> played;
    for (size_t i = 0; i < season.games.size();) {
      // One date's games are all predicted before any of them is entered.
      size_t end = i;
      while (end < season.games.size() && season.games[end].date.Stored() == season.games[i].date.Stored()) ++end;
      std::vector<Probabilities> model(end - i), before(end - i);
      for (size_t k = i; k < end; ++k) {
        const HistoryGame& g = season.games[k];
        model[k - i] = ModelProbabilities(PlaceOf(g.home), PlaceOf(g.away), o);
        before[k - i] = BeforeModel(PlaceOf(g.home), PlaceOf(g.away));
      }
      for (size_t k = i; k < end; ++k) {
        const HistoryGame& g = season.games[k];
        if (scored) {
          SplitScores* const all[] = {&f.model, &f.before, &f.frequencies, &f.elo, &f.truth};
          const Probabilities p[] = {model[k - i], before[k - i], freq, elo.Predict(g.home, g.away, freq.draw),
                                     {g.truth.home, g.truth.draw, g.truth.away}};
          const bool settled = played[g.home] >= 5 && played[g.away] >= 5;
          for (int m = 0; m < 5; ++m) (settled ? all[m]->settled : all[m]->early).Add(p[m], g.homeGoals, g.awayGoals);
        }
        MatchRecord game{g.date.Stored(), PlaceOf(g.home), PlaceOf(g.away), 0};
        RecordLeagueGame(game, static_cast<int16_t>(g.homeGoals), static_cast<int16_t>(g.awayGoals));
        elo.Record(g.home, g.away, g.homeGoals, g.awayGoals);
        ++played[g.home];
        ++played[g.away];
      }
      i = end;
    }
    for (const HistoryGame& g : season.games) {
      seen += 1;
      homeWins += g.homeGoals > g.awayGoals;
      draws += g.homeGoals == g.awayGoals;
      awayWins += g.homeGoals < g.awayGoals;
    }
  }
  return f;
}

inline void PrintScores(const char* name, const Scores& s) {
  std::printf("  %-12s %6d  %.4f  %.4f  %.4f   %5.2f  %5.2f\n", name, s.games, s.Rps(), s.Brier(), s.LogLoss(),
              s.home.Slope(), s.away.Slope());
}

inline void PrintFigures(const char* title, const ReplayFigures& f) {
  for (int part = 0; part < 2; ++part) {
    std::printf("%s, %s\n  %-12s %6s  %-6s  %-6s  %-6s  %s\n", title,
                part == 0 ? "games after each side's fifth" : "each side's first five games", "", "games", "RPS",
                "Brier", "log loss", "slope home/away");
    auto pick = [&](const SplitScores& s) -> const Scores& { return part == 0 ? s.settled : s.early; };
    PrintScores("model", pick(f.model));
    PrintScores("before", pick(f.before));
    PrintScores("frequencies", pick(f.frequencies));
    PrintScores("Elo", pick(f.elo));
    PrintScores("truth", pick(f.truth));
  }
}

}  // namespace sim
