// The replay of whole seasons of one or more leagues through the program's
// own code, scoring the estimated odds of every game before it is played.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "scoring.h"
#include "services/estimate.h"

namespace replay {

// One league's seasons, in order; the league number gives the sport.
struct LeagueSeasons {
  int league = 1;
  std::vector<std::string> files;
};

struct Options {
  // Replayed together in one date order, so that a team that moves from
  // one to another is found there. League numbers differ.
  std::vector<LeagueSeasons> leagues;
  int fromSeason = 1;           // seasons scored: this one and later, of each league
  std::string predictionsPath;  // "" for none
  // For the weight search: the model's probabilities at these weights
  // instead of EstimatePair's odds, and the reset's keep (below 0 the
  // sport's own).
  const svc::ModelWeights* weights = nullptr;
  double keep = -1;
};

// The model and the baselines on the same games.
struct Group {
  scoring::Scores model, frequencies, elo, truth;
  void Add(const scoring::Probs (&p)[4], scoring::Outcome o, bool truthKnown);
  Group& operator+=(const Group& o);
};

// The draw share the model gave and the one that happened.
struct DrawShare {
  int games = 0, draws = 0;
  double predicted = 0;
};

struct Report {
  // Games after both teams had played five in the season (the main
  // figures, also below as model .. truth).
  scoring::Scores model, frequencies, elo, truth;
  Group newcomers;  // games of a side new to its league this season
  Group firstFive;  // games before both sides had played five
  std::vector<Group> byLeague;    // the main games per league, in the order given
  std::map<int, Group> byYear;    // every scored game by the year its season began
  // Of the main games: close ones (the model's home and away chances less
  // than 0.15 apart) and lopsided ones (more than 0.40 apart).
  DrawShare close, lopsided;
  bool truthKnown = false;  // every scored game carried its true probabilities
  int games = 0;            // every game replayed
  int upcoming = 0;         // lines without goals, left out
  int seasons = 0;          // of all leagues
};

// The columns of simulated seasons that hold the true probabilities.
inline const std::vector<std::string> kTruthColumns = {"TrueH", "TrueD", "TrueA"};

// Replays the seasons in memory; the services must be attached. False with
// the messages (Finnish) in errors when a file cannot be read or brought in.
bool Run(const Options& options, Report& report, std::vector<std::string>& errors);

// The figures as the tool prints them.
void Print(const Report& report, const Options& options, std::FILE* out);

}  // namespace replay
