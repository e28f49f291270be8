// Simulated seasons written as results files (one file a season), with the
// true probabilities of each game in the extra columns TrueH, TrueD, TrueA.
#pragma once
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "season_sim.h"

namespace sim {

// Round r of season s falls on a day of the year 2011 + s.
inline std::string CsvDate(int season, int round) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", 1 + (round - 1) % 28, 1 + (round - 1) / 28 % 12, 2011 + season);
  return buf;
}

// Writes DIR/kausiNN.csv for every season of games; returns the paths in
// season order. Team t is "J<t>" in every season.
inline std::vector<std::string> WriteSeasonCsvs(const std::vector<SimGame>& games, const std::string& dir) {
  std::vector<std::string> paths;
  std::ofstream out;
  int season = -1;
  for (const SimGame& g : games) {
    if (g.season != season) {
      season = g.season;
      char name[32];
      std::snprintf(name, sizeof name, "/kausi%02d.csv", season + 1);
      paths.push_back(dir + name);
      out.close();
      out.open(paths.back(), std::ios::trunc);
      out << "Div,Date,HomeTeam,AwayTeam,FTHG,FTAG,TrueH,TrueD,TrueA\n";
    }
    char probs[96];
    std::snprintf(probs, sizeof probs, "%.9f,%.9f,%.9f", g.truth.home, g.truth.draw, g.truth.away);
    out << "SIM," << CsvDate(g.season, g.round) << ",J" << g.home << ",J" << g.away << "," << g.homeGoals << ","
        << g.awayGoals << "," << probs << "\n";
  }
  return paths;
}

// Writes DIR/kausiNN.csv for every season of a history's first tier (or
// of its second), with the clubs' names and the true probabilities;
// returns the paths in season order.
inline std::vector<std::string> WriteHistoryCsvs(const History& history, const std::string& dir,
                                                 bool secondTier = false) {
  std::vector<std::string> paths;
  const std::vector<HistorySeason>& seasons = secondTier ? history.secondTier : history.seasons;
  for (size_t s = 0; s < seasons.size(); ++s) {
    char name[32];
    std::snprintf(name, sizeof name, "/kausi%02zu.csv", s + 1);
    paths.push_back(dir + name);
    std::ofstream out(paths.back(), std::ios::trunc);
    out << "Div,Date,HomeTeam,AwayTeam,FTHG,FTAG,TrueH,TrueD,TrueA\n";
    for (const HistoryGame& g : seasons[s].games) {
      char line[160];
      std::snprintf(line, sizeof line, "SIM,%02d/%02d/%04d,%s,%s,%d,%d,%.9f,%.9f,%.9f\n", g.date.day, g.date.month,
                    g.date.year, g.home.c_str(), g.away.c_str(), g.homeGoals, g.awayGoals, g.truth.home, g.truth.draw,
                    g.truth.away);
      out << line;
    }
  }
  return paths;
}

}  // namespace sim
