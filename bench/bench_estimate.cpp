// Estimated odds: the cost of one EstimatePair call and of one whole result
// entry (both file writes included), the Brier scores of the model on
// simulated seasons beside those of the true probabilities, and its scores
// on simulated histories of many seasons.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "season_replay.h"
#include "season_sim.h"
#include "core/item.h"
#include "core/module.h"
#include "core/state.h"
#include "fixtures/result.h"
#include "league/league.h"
#include "screen/scripted.h"
#include "services/services.h"
#include "shell/reset.h"

namespace {

// A league in the middle of its season: 20 teams, 19 rounds played.
void MidSeasonLeague() {
  ResetProgramState();
  sim::Sport half = sim::kFootball;
  half.roundRobins = 1;
  sim::PlaySeasons(half, 1, 7);
}

// Twenty pairings of a 20-team league in turn.
void TimeEstimatePairs(benchmark::State& state) {
  int16_t home = 1;
  for (auto _ : state) {
    svc::EstimatePair(home, static_cast<int16_t>(21 - home));
    benchmark::DoNotOptimize(EstimateHome);
    home = static_cast<int16_t>(home % 20 + 1);
  }
}

void BM_EstimatePair(benchmark::State& state) {
  MidSeasonLeague();
  TimeEstimatePairs(state);
}
BENCHMARK(BM_EstimatePair);

// The same after a few seasons kept as they are kept: every team has a
// prior, and three came up as newcomers with the weak sides' prior.
void BM_EstimatePairWithPriors(benchmark::State& state) {
  ResetProgramState();
  sim::History h = sim::MakeHistory(sim::FootballHistory(3), 11);
  sim::Replay(h);
  TimeEstimatePairs(state);
}
BENCHMARK(BM_EstimatePairWithPriors);

// One result through the keys: game 1, 2-1, confirmed, no further game.
// Writes "pitka.dat" and the league file in a temporary directory.
void BM_EnterResult(benchmark::State& state) {
  char tmpl[] = "/tmp/pallo-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(tmpl);
  MidSeasonLeague();
  AttachServices(&svc::Table());
  // Ten open long-odds items of the league, so the estimates are renewed too.
  for (int s = 1; s <= 10; ++s) {
    LongOddsList[s].league = 1;
    LongOddsList[s].homeTeam = static_cast<int16_t>(s);
    LongOddsList[s].awayTeam = static_cast<int16_t>(21 - s);
  }
  const LeagueData start = League;
  ScriptedConsole keys;
  SetConsole(&keys);
  for (auto _ : state) {
    state.PauseTiming();
    League = start;
    FixtureList[1] = {"01.06.25", 1, 2, 0};
    FixtureList[2] = {"02.06.25", 3, 4, 0};
    keys.PushText("1\r2\r1\rke");
    state.ResumeTiming();
    EnterResult();
    if (keys.Remaining() != 0 || FixtureList[1].homeTeam != 3) {
      state.SkipWithError("the result entry did not run as scripted");
      break;
    }
  }
  SetConsole(nullptr);
  AttachServices(nullptr);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_EnterResult)->Unit(benchmark::kMicrosecond);

// The calibration figures: the Brier scores per game of the model, of the
// true probabilities and of the league average alone, over the second
// halves of simulated football and ice-hockey seasons.
void BM_BrierSimulatedSeasons(benchmark::State& state) {
  sim::BrierSums total;
  for (auto _ : state) {
    ResetProgramState();
    total = sim::PlaySeasons(sim::kFootball, 8, 2024);
    total += sim::PlaySeasons(sim::kHockey, 6, 2025);
  }
  state.counters["games"] = total.games;
  state.counters["brier_model"] = total.model / total.games;
  state.counters["brier_truth"] = total.truth / total.games;
  state.counters["brier_average"] = total.average / total.games;
  state.counters["model_over_truth"] = total.model / total.truth;
}
BENCHMARK(BM_BrierSimulatedSeasons)->Unit(benchmark::kMillisecond)->Iterations(1);

// Simulated histories replayed as a user keeps a league: the ranked
// probability scores and home-win reliability slopes of the model, of the
// model before both venues and the priors, and of the truth, over the
// games after each side's fifth of seasons 2 to 10.
void BM_ReplaySimulatedHistories(benchmark::State& state) {
  sim::ReplayFigures f;
  const bool hockey = state.range(0) == 1;
  for (auto _ : state) {
    f = {};
    for (uint64_t seed = 100; seed < 108; ++seed) {
      ResetProgramState();
      f += sim::Replay(sim::MakeHistory(hockey ? sim::HockeyHistory(10) : sim::FootballHistory(10), seed));
    }
  }
  state.SetLabel(hockey ? "ice hockey" : "football");
  state.counters["games"] = f.model.settled.games;
  state.counters["rps_model"] = f.model.settled.MeanRps();
  state.counters["rps_before"] = f.before.settled.MeanRps();
  state.counters["rps_truth"] = f.truth.settled.MeanRps();
  state.counters["slope_model"] = f.model.settled.home.Slope();
  state.counters["slope_before"] = f.before.settled.home.Slope();
  state.counters["rps_model_first5"] = f.model.early.MeanRps();
}
BENCHMARK(BM_ReplaySimulatedHistories)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
