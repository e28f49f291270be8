// The cost of saving two files as one commit against writing one file:
// time per save and fsync calls per save, on the file system of the
// directory given in PALLO_BENCH_DIR (default /tmp).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/commit.h"
#include "core/fileio.h"
#include "core/filesteps.h"
#include "core/state.h"
#include "league/league.h"
#include "league/storage.h"

namespace {

int g_fsyncs = 0;

int CountFsyncs(FileStep step, const std::string&) {
  if (step == FileStep::Flush || step == FileStep::FlushDirectory) ++g_fsyncs;
  return 0;
}

// A data directory with a full league and "pitka.dat"; the current
// directory while the benchmark runs.
class DataDir {
 public:
  DataDir() : old_(std::filesystem::current_path()) {
    const char* base = std::getenv("PALLO_BENCH_DIR");
    std::string tmpl = std::string(base ? base : "/tmp") + "/pallo-bench-commit-XXXXXX";
    std::vector<char> path(tmpl.begin(), tmpl.end());
    path.push_back('\0');
    dir_ = ::mkdtemp(path.data());
    std::filesystem::current_path(dir_);
    LeagueData d = EmptyLeague();
    d.teamCount = 20;
    for (int t = 1; t <= 20; ++t) d.teams[t].name = "Joukkue " + std::to_string(t);
    for (int p = 1; p <= kFixturePlaces; ++p) d.fixtures[p] = {"05.04.26", 1, 2, 0};
    league = EncodeLeague(d, 1);
    items.assign(kLongOddsFileSize, 7);
    WriteFileAtomic("sarja01.dat", league.data(), league.size());
    WriteFileAtomic("pitka.dat", items.data(), items.size());
  }
  ~DataDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::vector<uint8_t> league, items;

 private:
  std::filesystem::path old_;
  std::string dir_;
};

template <class Save>
void Measure(benchmark::State& state, Save save) {
  DataDir dir;
  g_fsyncs = 0;
  SetFileStepHook(CountFsyncs);
  for (auto _ : state) save(dir);
  SetFileStepHook(nullptr);
  state.counters["fsyncs"] = benchmark::Counter(g_fsyncs, benchmark::Counter::kAvgIterations);
}

// One file replaced: what a save of the league alone costs.
void BM_SaveOneFile(benchmark::State& state) {
  Measure(state, [](DataDir& d) { WriteFileAtomic("sarja01.dat", d.league.data(), d.league.size()); });
}

// The two files of an entered result, one after the other, each replaced
// on its own (no commit: a crash between them parts them).
void BM_SaveTwoFilesApart(benchmark::State& state) {
  Measure(state, [](DataDir& d) {
    WriteFileAtomic("pitka.dat", d.items.data(), d.items.size());
    WriteFileAtomic("sarja01.dat", d.league.data(), d.league.size());
  });
}

// The two files as one commit, as an entered result saves them.
void BM_CommitTwoFiles(benchmark::State& state) {
  Measure(state, [](DataDir& d) { CommitFiles({{"sarja01.dat", d.league}, {"pitka.dat", d.items}}); });
}

BENCHMARK(BM_SaveOneFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTwoFilesApart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitTwoFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
