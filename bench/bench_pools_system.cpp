// Reduced pools systems: building and verifying the largest space (13 fulls)
// and a mixed one (6 fulls, 7 halves) warm, every shape from a fresh
// process, and the verifier alone on 3^13 lines.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "pools/system_builder.h"
#include "pools/system_verify.h"

namespace {

pools::SystemRequest Request(int fulls, int halves, int guarantee) {
  pools::SystemRequest req;
  req.guarantee = guarantee;
  for (int g = 0; g < pools::kGames; ++g)
    req.marks[g] = g < fulls ? pools::kAllSigns : g < fulls + halves ? (pools::kSignHome | pools::kSignDraw) : pools::kSignHome;
  return req;
}

// Build and verify once the plans are made (they are kept between builds,
// as in a running program); the first build of a process is timed below.
void BM_BuildAndVerify(benchmark::State& state) {
  const auto req = Request(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                           static_cast<int>(state.range(2)));
  pools::BuildSystem(req);
  size_t rows = 0;
  for (auto _ : state) {
    const auto system = pools::BuildSystem(req);
    if (!pools::VerifySystem(req, system).Ok()) state.SkipWithError("guarantee broken");
    rows = system.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildAndVerify)
    ->ArgNames({"fulls", "halves", "guarantee"})
    ->Args({13, 0, 12})
    ->Args({6, 7, 12})
    ->Args({13, 0, 11})
    ->Args({6, 7, 11})
    ->Unit(benchmark::kMillisecond);

void BM_Verify13Fulls(benchmark::State& state) {
  const auto req = Request(13, 0, 12);
  const auto system = pools::BuildSystem(req);
  for (auto _ : state) benchmark::DoNotOptimize(pools::VerifySystem(req, system).Ok());
}
BENCHMARK(BM_Verify13Fulls)->Unit(benchmark::kMillisecond);

// The same from a fresh process, plans not yet made: `pallo --system`, for
// every shape of up to 13 games (fulls first, then halves) at 12, 11 and 10
// right.
void BM_SystemCommandCold(benchmark::State& state) {
  std::string marks;
  for (int g = 0; g < state.range(0) + state.range(1); ++g) marks += g < state.range(0) ? "1X2 " : "1X ";
  const std::string cmd = std::string("'") + PALLO_BINARY + "' --system '" + marks + "' --guarantee " +
                          std::to_string(state.range(2)) + " >/dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("pallo --system failed");
}
BENCHMARK(BM_SystemCommandCold)
    ->ArgNames({"fulls", "halves", "guarantee"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int guarantee : {12, 11, 10})
        for (int fulls = 0; fulls <= 13; ++fulls)
          for (int halves = fulls == 0 ? 1 : 0; fulls + halves <= 13; ++halves) b->Args({fulls, halves, guarantee});
    })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
