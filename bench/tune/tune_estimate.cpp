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
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <filesystem>

#include "season_csv.h"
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

}  // namespace

int main(int argc, char** argv) {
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
