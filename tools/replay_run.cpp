#include "replay_run.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "core/item.h"
#include "core/module.h"
#include "core/real6.h"
#include "core/state.h"
#include "fixtures/csvgames.h"
#include "league/prior.h"
#include "fixtures/import.h"
#include "league/league.h"
#include "league/roster.h"

namespace replay {

namespace {

constexpr int kGamesBeforeScoring = 5;

double GamesPlayed(int16_t t) { return GamesAt(Teams[t], kHome) + GamesAt(Teams[t], kAway); }

// The probabilities that the estimated odds of the pairing stand for.
scoring::Probs Estimated(int16_t home, int16_t away) {
  EstimatePair(home, away);
  return scoring::Normalized({1.0 / Real6ToDouble(EstimateHome), 1.0 / Real6ToDouble(EstimateDraw),
                              1.0 / Real6ToDouble(EstimateAway)});
}

bool TruthOf(const CsvGame& g, scoring::Probs& p) {
  if (g.extra.size() != 3) return false;
  double v[3];
  for (int k = 0; k < 3; ++k) {
    char* end = nullptr;
    v[k] = std::strtod(g.extra[k].c_str(), &end);
    if (g.extra[k].empty() || *end != '\0') return false;
  }
  p = {v[0], v[1], v[2]};
  return true;
}

std::string FullDate(const CsvGame& g) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", g.order % 100, g.order / 100 % 100, g.order / 10000);
  return buf;
}

// Between seasons, as the user does it: "Resetoi", then "Poi. jouk" for
// every team the next season does not have.
void StartNextSeason(const std::vector<CsvGame>& games) {
  StartNewSeason();
  std::set<std::string> next;
  for (const CsvGame& g : games) {
    next.insert(g.home);
    next.insert(g.away);
  }
  for (int16_t t = TeamCount; t >= 1; --t)
    if (!next.count(Teams[t].name.substr(0, kTeamNameChars))) RemoveTeamPlace(t);
}

std::vector<std::string> TeamsOf(const std::vector<CsvGame>& games) {
  std::vector<std::string> teams;
  std::set<std::string> seen;
  for (const CsvGame& g : games)
    for (const std::string* t : {&g.home, &g.away})
      if (seen.insert(*t).second) teams.push_back(*t);
  return teams;
}

}  // namespace

bool Run(const Options& options, Report& report, std::vector<std::string>& errors) {
  report = Report{};
  League = EmptyLeague();
  for (auto& item : LongOddsList) item = LongOddsItem{};
  CurrentLeague = static_cast<int16_t>(options.league);
  LoadedLeague = CurrentLeague;
  WinPoints = WinPointsOf(options.league);

  std::FILE* predictions = nullptr;
  if (!options.predictionsPath.empty()) {
    predictions = std::fopen(options.predictionsPath.c_str(), "w");
    if (!predictions) {
      errors.push_back("ennustetiedostoa " + options.predictionsPath + " ei voi kirjoittaa");
      return false;
    }
    std::fprintf(predictions, "Date,HomeTeam,AwayTeam,PH,PD,PA,FTHG,FTAG\n");
  }

  const bool hockey = WinPointsOf(options.league) == 2;
  scoring::Elo elo(hockey ? scoring::HockeyElo() : scoring::FootballElo());
  scoring::Frequencies earlier;  // the seasons before this one
  bool truthEverywhere = true;

  for (size_t s = 0; s < options.files.size(); ++s) {
    const std::string& path = options.files[s];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      errors.push_back("tiedostoa " + path + " ei voi lukea");
      break;
    }
    std::stringstream text;
    text << in.rdbuf();
    CsvGames file = ReadGamesCsv(text.str(), kTruthColumns);
    for (const CsvProblem& p : file.problems)
      errors.push_back(path + ", rivi " + std::to_string(p.line) + ": " + p.message);
    if (!file.problems.empty()) break;

    std::vector<CsvGame> played;
    for (CsvGame& g : file.games) {
      if (g.played) played.push_back(std::move(g));
      else ++report.upcoming;
    }
    const int season = static_cast<int>(s) + 1;
    if (season > 1) {
      StartNextSeason(played);
      elo.NewSeason(TeamsOf(played));
    }
    for (const CsvProblem& p : CheckImport(played))
      errors.push_back(path + ", rivi " + std::to_string(p.line) + ": " + p.message);
    if (!errors.empty()) break;

    // In the first season there is nothing earlier: its own games so far.
    scoring::Frequencies thisSeason;
    const bool scored = season >= options.fromSeason;
    ApplyImport(played, [&](const std::vector<DayGame>& day) {
      for (const DayGame& d : day) {
        const scoring::Probs model = Estimated(d.game.homeTeam, d.game.awayTeam);
        const scoring::Outcome o = scoring::OutcomeOf(d.homeGoals, d.awayGoals);
        if (predictions)
          std::fprintf(predictions, "%s,%s,%s,%.6f,%.6f,%.6f,%d,%d\n", FullDate(*d.from).c_str(),
                       CsvNameField(d.from->home).c_str(), CsvNameField(d.from->away).c_str(), model.home, model.draw,
                       model.away, d.homeGoals, d.awayGoals);
        ++report.games;
        if (!scored || GamesPlayed(d.game.homeTeam) < kGamesBeforeScoring ||
            GamesPlayed(d.game.awayTeam) < kGamesBeforeScoring)
          continue;
        report.model.Add(model, o);
        report.frequencies.Add(season > 1 ? earlier.Predict() : thisSeason.Predict(), o);
        report.elo.Add(elo.Predict(d.from->home, d.from->away), o);
        scoring::Probs truth;
        if (TruthOf(*d.from, truth)) report.truth.Add(truth, o);
        else truthEverywhere = false;
      }
      // Learned only once the whole date has been predicted.
      for (const DayGame& d : day) {
        const scoring::Outcome o = scoring::OutcomeOf(d.homeGoals, d.awayGoals);
        elo.Update(d.from->home, d.from->away, o);
        thisSeason.Add(o);
      }
    });
    for (const CsvGame& g : played) earlier.Add(scoring::OutcomeOf(g.homeGoals, g.awayGoals));
    report.seasons = season;
  }
  if (predictions) std::fclose(predictions);
  report.truthKnown = truthEverywhere && report.truth.games > 0;
  return errors.empty();
}

void Print(const Report& r, const Options& options, std::FILE* out) {
  std::fprintf(out, "Kausia %d, otteluita %d; pisteytetty %d (kaudesta %d alkaen, kun kumpikin joukkue on pelannut %d)\n",
               r.seasons, r.games, r.model.games, options.fromSeason, kGamesBeforeScoring);
  if (r.upcoming > 0) std::fprintf(out, "Ohitettu %d riviä ilman maaleja\n", r.upcoming);
  if (r.model.games == 0) {
    // Zeros would read as perfect scores.
    std::fprintf(out, "Ei pisteytettäviä otteluita: kausissa pitää olla otteluita senkin jälkeen, kun kumpikin "
                      "joukkue on pelannut %d.\n", kGamesBeforeScoring);
    return;
  }
  std::fprintf(out, "%-14s %8s %8s %8s %9s %9s\n", "", "RPS", "Brier", "log loss", "kulma 1", "kulma 2");
  auto line = [&](const char* name, const scoring::Scores& s) {
    std::fprintf(out, "%-14s %8.4f %8.4f %8.4f %9.3f %9.3f\n", name, s.MeanRps(), s.MeanBrier(), s.MeanLogLoss(),
                 s.home.Slope(), s.away.Slope());
  };
  line("malli", r.model);
  line("frekvenssit", r.frequencies);
  line("Elo", r.elo);
  if (r.truthKnown) line("todellinen", r.truth);
  std::fprintf(out, "(kulma 1 ja 2: toteutuneiden koti- ja vierasvoittojen regressiosuoran kulmakerroin "
                    "ennustettuun todennäköisyyteen; 1 = kalibroitu, yli 1 liian varovainen)\n");
  if (options.fromSeason <= 1 && r.model.games > 0)
    std::fprintf(out, "(frekvenssit kaudella 1: saman kauden aiemmat ottelut)\n");
}

}  // namespace replay
