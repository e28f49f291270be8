// Replays simulated histories (season_sim.h) through the program's own
// league code and scores the estimates game by game: the ranked
// probability score, the Brier score, the log loss and the reliability
// slopes of the home-win and away-win probabilities, of the model beside
// the model as it was before both venues and the priors, the home/draw/away
// frequencies of the earlier seasons, the replay tool's Elo, and the truth.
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
#include "scoring.h"

namespace sim {

using Probabilities = scoring::Probs;
using Scores = scoring::Scores;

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
  double keep = -1;                // share of a season the reset keeps; below 0 the sport's own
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

inline int16_t PlaceOf(const std::string& name) {
  for (int16_t t = 1; t <= TeamCount; ++t)
    if (Teams[t].name == name) return t;
  return 0;
}

// The reset between seasons, the departed sides removed and the new ones
// added, as the user does it.
inline void TurnSeason(const HistorySeason& next, double keep) {
  if (keep < 0)
    StartNewSeason();
  else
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
  scoring::Elo elo(WinPointsOf(history.league) == 2 ? scoring::HockeyElo() : scoring::FootballElo());
  scoring::Frequencies earlier;
  for (size_t s = 0; s < history.seasons.size(); ++s) {
    const HistorySeason& season = history.seasons[s];
    if (s == 0) {
      for (const auto& name : season.teams) AppendTeam(name);
    } else {
      TurnSeason(season, o.keep);
      elo.NewSeason(season.teams);
    }
    const bool scored = static_cast<int>(s) + 1 >= o.fromSeason;
    const Probabilities freq = earlier.Predict();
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
          const Probabilities p[] = {model[k - i], before[k - i], freq, elo.Predict(g.home, g.away),
                                     {g.truth.home, g.truth.draw, g.truth.away}};
          const bool settled = played[g.home] >= 5 && played[g.away] >= 5;
          const scoring::Outcome outcome = scoring::OutcomeOf(g.homeGoals, g.awayGoals);
          for (int m = 0; m < 5; ++m) (settled ? all[m]->settled : all[m]->early).Add(p[m], outcome);
        }
        MatchRecord game{g.date.Stored(), PlaceOf(g.home), PlaceOf(g.away), 0};
        RecordLeagueGame(game, static_cast<int16_t>(g.homeGoals), static_cast<int16_t>(g.awayGoals));
        ++played[g.home];
        ++played[g.away];
      }
      // Elo learns once the whole date has been predicted.
      for (size_t k = i; k < end; ++k) {
        const HistoryGame& g = season.games[k];
        elo.Update(g.home, g.away, scoring::OutcomeOf(g.homeGoals, g.awayGoals));
      }
      i = end;
    }
    for (const HistoryGame& g : season.games) earlier.Add(scoring::OutcomeOf(g.homeGoals, g.awayGoals));
  }
  return f;
}

inline void PrintScores(const char* name, const Scores& s) {
  std::printf("  %-12s %6d  %.4f  %.4f  %.4f   %5.2f  %5.2f\n", name, s.games, s.MeanRps(), s.MeanBrier(),
              s.MeanLogLoss(), s.home.Slope(), s.away.Slope());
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
