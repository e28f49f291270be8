// Estimated odds: the cost of one EstimatePair call and of one whole result
// entry (both file writes included), and the Brier scores of the model on
// simulated seasons beside those of the true probabilities.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "../tests/season_sim.h"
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

void BM_EstimatePair(benchmark::State& state) {
  MidSeasonLeague();
  int16_t home = 1;
  for (auto _ : state) {
    svc::EstimatePair(home, static_cast<int16_t>(21 - home));
    benchmark::DoNotOptimize(EstimateHome);
    home = static_cast<int16_t>(home % 20 + 1);
  }
}
BENCHMARK(BM_EstimatePair);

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

}  // namespace
