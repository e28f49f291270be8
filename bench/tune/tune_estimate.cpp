// Chooses the model's weights by replaying simulated histories: prints the
// ranked probability score and the reliability slopes of every combination
// of the pseudo-goals, the latest-games weight and the share of a season
// the reset keeps, for football and for ice hockey, over histories whose
// seeds are kept apart from the tests'.
//
//   build/tune_estimate [histories per sport]   the grid
//   build/tune_estimate N show                  the replay's table at the chosen weights
//   build/tune_estimate N csv DIR               a history of each sport as results files,
//                                               DIR/jalkapallo and DIR/jaakiekko, for build/replay;
//                                               seed 7000 + N, neither tuned on nor tested
//   build/tune_estimate real DIR [show]         football's weights on real seasons: DIR/COUNTRY.TIER/
//                                               SEASON.csv, the tiers of a country replayed together
//                                               (tier k as league k), the first season of each
//                                               league only as warm-up. Searched on the seasons that
//                                               began in odd years, checked on the others; with show,
//                                               the scores at the program's weights.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/module.h"
#include "season_csv.h"
#include "replay_run.h"
#include "season_replay.h"
#include "shell/reset.h"

namespace {

sim::ReplayFigures Run(const std::vector<sim::History>& histories, const sim::ReplayOptions& o) {
  sim::ReplayFigures all;
  for (const sim::History& h : histories) {
    ResetProgramState();
    all += sim::Replay(h, o);
  }
  return all;
}

void Grid(const char* sport, const std::vector<sim::History>& histories, std::initializer_list<double> priors) {
  std::printf("%s\nprior  latest  keep |  RPS all  settled  early   | slopes home away (early)\n", sport);
  for (double prior : priors)
    for (double latest : {0.0, 0.25, 0.5, 1.0})
      for (double keep : {0.0, 0.25, 0.35, 0.5, 0.7}) {
        sim::ReplayOptions o;
        o.weights = {prior, latest};
        o.keep = keep;
        o.throughOdds = false;
        const sim::ReplayFigures f = Run(histories, o);
        const sim::Scores all = f.model.All();
        const sim::Scores& e = f.model.early;
        std::printf("%5.1f  %5.2f  %4.2f | %.5f  %.5f  %.5f | %.3f %.3f (%.3f %.3f)\n", prior, latest, keep, all.MeanRps(),
                    f.model.settled.MeanRps(), e.MeanRps(), all.home.Slope(), all.away.Slope(), e.home.Slope(),
                    e.away.Slope());
        std::fflush(stdout);
      }
}

// ---- Real seasons ----

// The leagues of each country, tier by tier, each with its seasons in order.
using Countries = std::map<std::string, std::vector<replay::LeagueSeasons>>;

Countries ReadCountries(const std::string& dir) {
  Countries countries;
  std::vector<std::filesystem::path> leagues;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_directory()) leagues.push_back(entry.path());
  std::sort(leagues.begin(), leagues.end());
  for (const auto& path : leagues) {
    const std::string name = path.filename().string();
    const size_t dot = name.find('.');
    if (dot == std::string::npos) continue;
    replay::LeagueSeasons l;
    l.league = std::atoi(name.c_str() + dot + 1);
    if (l.league < 1 || l.league > 7) continue;  // football's league numbers
    for (const auto& f : std::filesystem::directory_iterator(path))
      if (f.path().extension() == ".csv") l.files.push_back(f.path().string());
    std::sort(l.files.begin(), l.files.end());
    if (!l.files.empty()) countries[name.substr(0, dot)].push_back(l);
  }
  return countries;
}

struct RealFigures {
  replay::Group top, lower, newcomers, firstFive, tuned, checked;
  replay::DrawShare close, lopsided;
};

RealFigures RunReal(const Countries& countries, const svc::ModelWeights* w, double keep) {
  RealFigures f;
  for (const auto& [country, leagues] : countries) {
    ResetProgramState();
    replay::Options o;
    o.leagues = leagues;
    o.fromSeason = 2;
    o.weights = w;
    o.keep = keep;
    replay::Report r;
    std::vector<std::string> errors;
    if (!replay::Run(o, r, errors)) {
      for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      std::exit(2);
    }
    for (size_t i = 0; i < leagues.size(); ++i) (leagues[i].league == 1 ? f.top : f.lower) += r.byLeague[i];
    f.newcomers += r.newcomers;
    f.firstFive += r.firstFive;
    for (const auto& [year, g] : r.byYear) (year % 2 ? f.tuned : f.checked) += g;
    for (auto [to, from] : {std::pair{&f.close, &r.close}, std::pair{&f.lopsided, &r.lopsided}}) {
      to->games += from->games;
      to->draws += from->draws;
      to->predicted += from->predicted;
    }
  }
  return f;
}

void PrintReal(const RealFigures& f) {
  std::printf("%-24s %6s  %-6s  %-6s  %-8s %s\n", "", "games", "RPS", "Brier", "log loss", "slopes home away");
  auto line = [](const char* name, const scoring::Scores& s) {
    std::printf("%-24s %6d  %.4f  %.4f  %.4f   %6.3f %6.3f\n", name, s.games, s.MeanRps(), s.MeanBrier(),
                s.MeanLogLoss(), s.home.Slope(), s.away.Slope());
  };
  for (auto [name, g] : {std::pair{"top tiers", &f.top}, {"lower tiers", &f.lower}, {"newcomers' games", &f.newcomers},
                         {"first five games", &f.firstFive}, {"seasons searched on", &f.tuned},
                         {"seasons checked on", &f.checked}}) {
    line((std::string(name) + ", model").c_str(), g->model);
    line((std::string(name) + ", Elo").c_str(), g->elo);
  }
  for (auto [name, d] : {std::pair{"close", &f.close}, {"lopsided", &f.lopsided}})
    std::printf("draws in %-9s %5d games: predicted %.3f, observed %.3f\n", name, d->games,
                d->games ? d->predicted / d->games : 0, d->games ? static_cast<double>(d->draws) / d->games : 0);
}

// Coordinate search of football's weights from the program's own, on the
// seasons searched on; each step printed with the seasons checked on.
void SearchReal(const Countries& countries) {
  svc::ModelWeights w = svc::WeightsOf(1);
  double keep = SeasonPriorKeepOf(1);
  struct Knob {
    const char* name;
    double* value;
    std::vector<double> grid;
  };
  std::vector<Knob> knobs = {
      {"prior goals", &w.strengthPriorGoals, {4, 6, 8, 10, 12, 16}},
      {"latest", &w.latestGameWeight, {0, 0.1, 0.25, 0.4, 0.6}},
      // The spread weight and scale are not searched: the scores hardly
      // tell their values apart, and 10 and 2 bring the slopes of the
      // tiers nearest 1 together (see "at" below to compare).
      {"keep", &keep, {0.3, 0.4, 0.5, 0.6, 0.7}},
      {"draw shift", &w.drawShift, {0, 0.04, 0.07, 0.1, 0.13, 0.16, 0.2}},
      {"draw slope", &w.drawSlope, {0, 0.05, 0.1, 0.15, 0.2, 0.3, 0.45}},
  };
  auto score = [&] { return RunReal(countries, &w, keep); };
  RealFigures best = score();
  for (int round = 0; round < 3; ++round)
    for (Knob& k : knobs) {
      const double start = *k.value;
      double chosen = start;
      for (double v : k.grid) {
        *k.value = v;
        const RealFigures f = score();
        // A step must beat the noise of such sums, or the search wanders
        // on it.
        if (f.tuned.model.MeanRps() < best.tuned.model.MeanRps() - 2e-5) {
          best = f;
          chosen = v;
        }
      }
      *k.value = chosen;
      std::printf("round %d %-14s %-8g  searched RPS %.5f log loss %.5f | checked RPS %.5f log loss %.5f\n", round,
                  k.name, chosen, best.tuned.model.MeanRps(), best.tuned.model.MeanLogLoss(),
                  best.checked.model.MeanRps(), best.checked.model.MeanLogLoss());
      std::fflush(stdout);
    }
  std::printf("chosen: prior goals %g, latest %g, spread weight %g, keep %g, draw shift %g, draw slope %g\n",
              w.strengthPriorGoals, w.latestGameWeight, w.usualSpreadWeight, keep, w.drawShift, w.drawSlope);
  PrintReal(best);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "real") == 0) {
    AttachServices(&svc::Table());
    const Countries countries = ReadCountries(argv[2]);
    if (countries.empty()) {
      std::fprintf(stderr, "no COUNTRY.TIER folders of seasons in %s\n", argv[2]);
      return 2;
    }
    if (argc > 3 && std::strcmp(argv[3], "show") == 0) {
      PrintReal(RunReal(countries, nullptr, -1));
    } else if (argc > 9 && std::strcmp(argv[3], "at") == 0) {
      // The scores at the weights given: prior goals, latest, spread
      // weight, keep, draw shift, draw slope[, own spread scale].
      svc::ModelWeights w;
      w.strengthPriorGoals = std::atof(argv[4]);
      w.latestGameWeight = std::atof(argv[5]);
      w.usualSpreadWeight = std::atof(argv[6]);
      w.drawShift = std::atof(argv[8]);
      w.drawSlope = std::atof(argv[9]);
      if (argc > 10) w.ownSpreadScale = std::atof(argv[10]);
      PrintReal(RunReal(countries, &w, std::atof(argv[7])));
    } else {
      SearchReal(countries);
    }
    return 0;
  }
  const int perSport = argc > 1 ? std::atoi(argv[1]) : 6;
  std::vector<sim::History> football, hockey;
  for (int i = 0; i < perSport; ++i) {
    football.push_back(sim::MakeHistory(sim::FootballHistory(10), 9000 + i));
    hockey.push_back(sim::MakeHistory(sim::HockeyHistory(10), 9500 + i));
  }
  if (argc > 3 && std::strcmp(argv[2], "csv") == 0) {
    const sim::History seasons[] = {sim::MakeHistory(sim::FootballHistory(10), 7000 + perSport),
                                    sim::MakeHistory(sim::HockeyHistory(10), 7500 + perSport)};
    for (const sim::History& h : seasons) {
      const std::string dir = std::string(argv[3]) + (h.league == 1 ? "/jalkapallo" : "/jaakiekko");
      std::filesystem::create_directories(dir);
      for (const std::string& path : sim::WriteHistoryCsvs(h, dir)) std::printf("%s\n", path.c_str());
    }
    return 0;
  }
  if (argc > 2 && std::strcmp(argv[2], "show") == 0) {
    sim::PrintFigures("football", Run(football, {}));
    sim::PrintFigures("ice hockey", Run(hockey, {}));
    return 0;
  }
  Grid("football", football, {5.0, 6.0, 8.0, 10.0, 12.0, 15.0, 20.0});
  Grid("ice hockey", hockey, {15.0, 20.0, 25.0, 30.0, 40.0});
  return 0;
}
