// The replay of whole seasons of one league through the program's own
// code, scoring the estimated odds of every game before it is played.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "scoring.h"

namespace replay {

struct Options {
  std::vector<std::string> files;  // one season each, in order
  int league = 1;                  // whose sport the estimates take
  int fromSeason = 1;              // seasons scored: this one and later
  std::string predictionsPath;     // "" for none
};

// Scores of the games after both teams had played five in the season.
struct Report {
  scoring::Scores model, frequencies, elo, truth;
  bool truthKnown = false;  // every scored game carried its true probabilities
  int games = 0;            // every game replayed
  int upcoming = 0;         // lines without goals, left out
  int seasons = 0;
};

// The columns of simulated seasons that hold the true probabilities.
inline const std::vector<std::string> kTruthColumns = {"TrueH", "TrueD", "TrueA"};

// Replays the seasons in memory; the services must be attached. False with
// the messages (Finnish) in errors when a file cannot be read or brought in.
bool Run(const Options& options, Report& report, std::vector<std::string>& errors);

// The figures as the tool prints them.
void Print(const Report& report, const Options& options, std::FILE* out);

}  // namespace replay
