#include "replay_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "core/item.h"
#include "core/module.h"
#include "core/real6.h"
#include "core/state.h"
#include "fixtures/csvgames.h"
#include "fixtures/import.h"
#include "league/league.h"
#include "league/prior.h"
#include "league/roster.h"

namespace replay {

namespace {

constexpr int kGamesBeforeScoring = 5;
constexpr double kCloseGap = 0.15, kLopsidedGap = 0.40;

double GamesPlayed(int16_t t) { return GamesAt(Teams[t], kHome) + GamesAt(Teams[t], kAway); }

// The probabilities that the estimated odds of the pairing stand for, or
// the model's own at the weights given.
scoring::Probs Estimated(int16_t home, int16_t away, const Options& options) {
  if (options.weights) {
    const svc::Outcomes p = svc::PairProbabilities(home, away, *options.weights);
    return {p.home, p.draw, p.away};
  }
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

std::vector<std::string> TeamsOf(const std::vector<CsvGame>& games) {
  std::vector<std::string> teams;
  std::set<std::string> seen;
  for (const CsvGame& g : games)
    for (const std::string* t : {&g.home, &g.away})
      if (seen.insert(*t).second) teams.push_back(*t);
  return teams;
}

// One league of the replay: its seasons' played games, each season in date
// order, and its own data and baselines while another league is in memory.
struct LeagueRun {
  int league = 1;
  size_t index = 0;  // in the options
  std::vector<std::string> paths;
  std::vector<std::vector<CsvGame>> seasons;
  LeagueData data = EmptyLeague();
  scoring::Elo elo;
  scoring::Frequencies earlier, thisSeason;
  std::set<std::string> lastTeams;  // of the season before
  size_t season = 0, next = 0;      // the next game to replay
  bool Done() const { return season >= seasons.size(); }
  int32_t NextDate() const { return seasons[season][next].order; }
};

// The year the season began: a season of a European winter starts in the
// second half of a year.
int SeasonYear(const std::vector<CsvGame>& games) {
  if (games.empty()) return 0;
  const int32_t first = games.front().order;
  return first / 10000 - (first / 100 % 100 < 7 ? 1 : 0);
}

bool ReadSeason(const std::string& path, std::vector<CsvGame>& played, int& upcoming,
                std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back("tiedostoa " + path + " ei voi lukea");
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  CsvGames file = ReadGamesCsv(text.str(), kTruthColumns);
  for (const CsvProblem& p : file.problems)
    errors.push_back(path + ", rivi " + std::to_string(p.line) + ": " + p.message);
  if (!file.problems.empty()) return false;
  for (CsvGame& g : file.games) {
    if (g.played) played.push_back(std::move(g));
    else ++upcoming;
  }
  std::stable_sort(played.begin(), played.end(), [](const CsvGame& a, const CsvGame& b) { return a.order < b.order; });
  return true;
}

// The league in memory becomes this one.
void Enter(LeagueRun& run) {
  std::swap(League, run.data);
  CurrentLeague = static_cast<int16_t>(run.league);
  LoadedLeague = CurrentLeague;
  WinPoints = WinPointsOf(run.league);
}
void Leave(LeagueRun& run) { std::swap(League, run.data); }

// Between seasons, as the user does it: "Resetoi", "Poi. jouk" for every
// team the new season does not have, then "Lis. jouk" for every team new
// to the league (found in another league when it is there), in the order
// the import would add them.
void StartSeason(LeagueRun& run, const Options& options) {
  const std::vector<CsvGame>& games = run.seasons[run.season];
  const std::vector<std::string> teams = TeamsOf(games);
  if (run.season > 0) {
    if (options.keep < 0)
      StartNewSeason();
    else
      StartNewSeason(options.keep);
    run.elo.NewSeason(teams);
    const std::set<std::string> next(teams.begin(), teams.end());
    for (int16_t t = TeamCount; t >= 1; --t)
      if (!next.count(Teams[t].name.substr(0, kTeamNameChars))) RemoveTeamPlace(t);
  }
  // A 29th team is left to the import's check, which names its line.
  for (const std::string& t : teams)
    if (TeamByFileName(t) == 0 && TeamCount < kMaxTeams) AppendTeam(t);
  run.thisSeason = {};
}

}  // namespace

void Group::Add(const scoring::Probs (&p)[4], scoring::Outcome o, bool truthKnown) {
  model.Add(p[0], o);
  frequencies.Add(p[1], o);
  elo.Add(p[2], o);
  if (truthKnown) truth.Add(p[3], o);
}

Group& Group::operator+=(const Group& o) {
  model += o.model;
  frequencies += o.frequencies;
  elo += o.elo;
  truth += o.truth;
  return *this;
}

bool Run(const Options& options, Report& report, std::vector<std::string>& errors) {
  report = Report{};
  League = EmptyLeague();
  for (auto& item : LongOddsList) item = LongOddsItem{};

  std::vector<LeagueRun> runs(options.leagues.size());
  std::set<int> numbers;
  for (size_t i = 0; i < options.leagues.size(); ++i) {
    LeagueRun& run = runs[i];
    run.league = options.leagues[i].league;
    run.index = i;
    run.paths = options.leagues[i].files;
    if (!numbers.insert(run.league).second) {
      errors.push_back("sarja " + std::to_string(run.league) + " on annettu kahdesti");
      return false;
    }
    run.elo = scoring::Elo(WinPointsOf(run.league) == 2 ? scoring::HockeyElo() : scoring::FootballElo());
    for (const std::string& path : run.paths) {
      run.seasons.emplace_back();
      if (!ReadSeason(path, run.seasons.back(), report.upcoming, errors)) return false;
    }
    // A season with no played games has nothing to replay.
    std::vector<std::string> kept;
    for (size_t s = 0; s < run.seasons.size(); ++s)
      if (!run.seasons[s].empty()) kept.push_back(run.paths[s]);
    run.seasons.erase(std::remove_if(run.seasons.begin(), run.seasons.end(),
                                     [](const std::vector<CsvGame>& g) { return g.empty(); }),
                      run.seasons.end());
    run.paths = kept;
  }
  report.byLeague.resize(runs.size());

  // A team added to one league is looked for in the others as they stand.
  SetLeagueSource([&runs](int league, LeagueData& out) {
    for (const LeagueRun& r : runs)
      if (r.league == league && league != CurrentLeague) {
        out = r.data;
        return true;
      }
    return false;
  });
  struct SourceReset {
    ~SourceReset() { SetLeagueSource({}); }
  } sourceReset;

  std::FILE* predictions = nullptr;
  if (!options.predictionsPath.empty()) {
    predictions = std::fopen(options.predictionsPath.c_str(), "w");
    if (!predictions) {
      errors.push_back("ennustetiedostoa " + options.predictionsPath + " ei voi kirjoittaa");
      return false;
    }
    std::fprintf(predictions, runs.size() > 1 ? "League,Date,HomeTeam,AwayTeam,PH,PD,PA,FTHG,FTAG\n"
                                              : "Date,HomeTeam,AwayTeam,PH,PD,PA,FTHG,FTAG\n");
  }

  bool truthEverywhere = true;
  for (;;) {
    // The league whose next games come first; on one date, in the order given.
    LeagueRun* run = nullptr;
    for (LeagueRun& r : runs)
      if (!r.Done() && (!run || r.NextDate() < run->NextDate())) run = &r;
    if (!run) break;
    Enter(*run);
    const std::vector<CsvGame>& season = run->seasons[run->season];
    const std::string& path = run->paths[run->season];
    if (run->next == 0) {
      StartSeason(*run, options);
      for (const CsvProblem& p : CheckImport(season))
        errors.push_back(path + ", rivi " + std::to_string(p.line) + ": " + p.message);
      if (!errors.empty()) {
        Leave(*run);
        break;
      }
    }
    size_t end = run->next;
    while (end < season.size() && season[end].order == season[run->next].order) ++end;
    const std::vector<CsvGame> day(season.begin() + static_cast<std::ptrdiff_t>(run->next),
                                   season.begin() + static_cast<std::ptrdiff_t>(end));

    const int seasonNumber = static_cast<int>(run->season) + 1;
    const bool scored = seasonNumber >= options.fromSeason;
    const int year = SeasonYear(season);
    ApplyImport(day, [&](const std::vector<DayGame>& games) {
      for (const DayGame& d : games) {
        const scoring::Probs model = Estimated(d.game.homeTeam, d.game.awayTeam, options);
        const scoring::Outcome o = scoring::OutcomeOf(d.homeGoals, d.awayGoals);
        if (predictions) {
          if (runs.size() > 1) std::fprintf(predictions, "%d,", run->league);
          std::fprintf(predictions, "%s,%s,%s,%.6f,%.6f,%.6f,%d,%d\n", FullDate(*d.from).c_str(),
                       CsvNameField(d.from->home).c_str(), CsvNameField(d.from->away).c_str(), model.home,
                       model.draw, model.away, d.homeGoals, d.awayGoals);
        }
        ++report.games;
        if (!scored) continue;
        scoring::Probs truth;
        const bool truthKnown = TruthOf(*d.from, truth);
        // In the first season there is nothing earlier: its own games so far.
        const scoring::Probs p[4] = {model, run->season > 0 ? run->earlier.Predict() : run->thisSeason.Predict(),
                                     run->elo.Predict(d.from->home, d.from->away), truth};
        const bool newcomer = run->season > 0 && (!run->lastTeams.count(d.from->home) ||
                                                  !run->lastTeams.count(d.from->away));
        if (newcomer) report.newcomers.Add(p, o, truthKnown);
        report.byYear[year].Add(p, o, truthKnown);
        if (GamesPlayed(d.game.homeTeam) < kGamesBeforeScoring || GamesPlayed(d.game.awayTeam) < kGamesBeforeScoring) {
          report.firstFive.Add(p, o, truthKnown);
          continue;
        }
        report.model.Add(p[0], o);
        report.frequencies.Add(p[1], o);
        report.elo.Add(p[2], o);
        if (truthKnown) report.truth.Add(truth, o);
        else truthEverywhere = false;
        report.byLeague[run->index].Add(p, o, truthKnown);
        const double gap = std::abs(model.home - model.away);
        DrawShare* share = gap < kCloseGap ? &report.close : gap > kLopsidedGap ? &report.lopsided : nullptr;
        if (share) {
          ++share->games;
          share->predicted += model.draw;
          share->draws += o == scoring::Outcome::Draw;
        }
      }
      // Learned only once the whole date has been predicted.
      for (const DayGame& d : games) {
        const scoring::Outcome o = scoring::OutcomeOf(d.homeGoals, d.awayGoals);
        run->elo.Update(d.from->home, d.from->away, o);
        run->thisSeason.Add(o);
      }
    });
    run->next = end;
    if (run->next >= season.size()) {
      for (const CsvGame& g : season) run->earlier.Add(scoring::OutcomeOf(g.homeGoals, g.awayGoals));
      const std::vector<std::string> teams = TeamsOf(season);
      run->lastTeams = std::set<std::string>(teams.begin(), teams.end());
      ++run->season;
      run->next = 0;
      ++report.seasons;
    }
    Leave(*run);
  }
  if (predictions) std::fclose(predictions);
  report.truthKnown = truthEverywhere && report.truth.games > 0;
  // The league of the last given stays in memory, as a single replay leaves it.
  if (!runs.empty()) Enter(runs.back());
  return errors.empty();
}

namespace {

void Heading(std::FILE* out) {
  std::fprintf(out, "%-14s %8s %8s %8s %9s %9s\n", "", "RPS", "Brier", "log loss", "kulma 1", "kulma 2");
}

void Line(std::FILE* out, const char* name, const scoring::Scores& s) {
  std::fprintf(out, "%-14s %8.4f %8.4f %8.4f %9.3f %9.3f\n", name, s.MeanRps(), s.MeanBrier(), s.MeanLogLoss(),
               s.home.Slope(), s.away.Slope());
}

void Share(std::FILE* out, const char* name, const DrawShare& d) {
  if (d.games == 0) return;
  std::fprintf(out, "  %-12s %6d ottelua: ennustettu %.3f, toteutunut %.3f\n", name, d.games,
               d.predicted / d.games, static_cast<double>(d.draws) / d.games);
}

}  // namespace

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
  Heading(out);
  Line(out, "malli", r.model);
  Line(out, "frekvenssit", r.frequencies);
  Line(out, "Elo", r.elo);
  if (r.truthKnown) Line(out, "todellinen", r.truth);
  std::fprintf(out, "(kulma 1 ja 2: toteutuneiden koti- ja vierasvoittojen regressiosuoran kulmakerroin "
                    "ennustettuun todennäköisyyteen; 1 = kalibroitu, yli 1 liian varovainen)\n");
  if (options.fromSeason <= 1 && r.model.games > 0)
    std::fprintf(out, "(frekvenssit kaudella 1: saman kauden aiemmat ottelut)\n");
  for (const auto& [title, g] : {std::pair<const char*, const Group*>{"Tulokkaiden ottelut", &r.newcomers},
                                 {"Kauden viisi ensimmäistä", &r.firstFive}}) {
    std::fprintf(out, "\n%s: %d (%s)\n", title, g->model.games,
                 g == &r.newcomers ? "joukkue uusi sarjassaan tällä kaudella, koko kausi"
                                   : "ennen kuin kumpikin joukkue on pelannut 5");
    if (g->model.games == 0) continue;
    Heading(out);
    Line(out, "malli", g->model);
    Line(out, "Elo", g->elo);
    if (r.truthKnown && g->truth.games == g->model.games) Line(out, "todellinen", g->truth);
  }
  if (r.close.games + r.lopsided.games > 0) {
    std::fprintf(out, "\nTasapelit (pisteytetyt ottelut):\n");
    Share(out, "tasaväkiset", r.close);
    Share(out, "epätasaiset", r.lopsided);
  }
  if (r.byLeague.size() > 1) {
    std::fprintf(out, "\nSarjoittain (pisteytetyt ottelut): malli / Elo\n");
    for (size_t i = 0; i < r.byLeague.size(); ++i) {
      const Group& g = r.byLeague[i];
      std::fprintf(out, "  sarja %2d %6d  RPS %.4f / %.4f  kulmat %.3f %.3f / %.3f %.3f\n", options.leagues[i].league,
                   g.model.games, g.model.MeanRps(), g.elo.MeanRps(), g.model.home.Slope(), g.model.away.Slope(),
                   g.elo.home.Slope(), g.elo.away.Slope());
    }
  }
}

}  // namespace replay
