// Importing a whole season: 380 games of a 20-team league from a results
// file, as pallo --import does it (read, check, apply, both files saved),
// and the parse and apply alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "season_csv.h"
#include "core/item.h"
#include "core/module.h"
#include "core/state.h"
#include "fixtures/csvgames.h"
#include "fixtures/import.h"
#include "league/league.h"
#include "services/services.h"
#include "league/storage.h"
#include "shell/importcmd.h"
#include "shell/reset.h"

namespace {

// A temporary data directory with one simulated season in kausi01.csv.
class SeasonDir {
 public:
  SeasonDir() {
    char tmpl[] = "/tmp/pallo-bench-XXXXXX";
    // mkdtemp writes the chosen name over the X's in tmpl, so dir_ can be set only after it.
    ok_ = ::mkdtemp(tmpl) != nullptr;
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ResetProgramState();
    AttachServices(&svc::Table());
    std::vector<sim::SimGame> games;
    sim::PlaySeasons(sim::kFootball, 1, 7, &games);
    path_ = sim::WriteSeasonCsvs(games, dir_).front();
    std::ofstream(kLongOddsFile, std::ios::binary) << std::string(kLongOddsFileSize, '\0');
    // Playing the season through the simulator leaves its results in the program state. They are
    // cleared here so that the import starts from nothing but the files.
    ResetProgramState();
  }
  ~SeasonDir() {
    AttachServices(nullptr);
    // The process must step out of the directory before it is deleted, and later benchmarks expect
    // the old one.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  bool ok() const { return ok_ && !path_.empty(); }
  const std::string& path() const { return path_; }

 private:
  bool ok_ = false;
  std::string dir_, path_;
  std::filesystem::path old_;
};

void BM_ImportSeasonCommand(benchmark::State& state) {
  SeasonDir season;
  if (!season.ok()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass must import into a league that has no file yet, or passes after the first would
    // meet the games already saved. Removing a file that is not there is no error, so the first
    // pass needs no special case. The removal is kept out of the timing.
    std::filesystem::remove(LeagueFileName(1));
    state.ResumeTiming();
    if (ImportGamesFile(1, season.path(), sink, sink) != 0) state.SkipWithError("import failed");
  }
  std::fclose(sink);
  // Each of the 20 teams is at home once to each of the 19 others: 20 * 19 = 380.
  state.counters["games"] = 380;
}
BENCHMARK(BM_ImportSeasonCommand)->Unit(benchmark::kMillisecond);

void BM_ImportSeasonInMemory(benchmark::State& state) {
  SeasonDir season;
  if (!season.ok()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  std::stringstream text;
  // The file is read once, ahead of the loop, so no disk access is timed.
  text << std::ifstream(season.path()).rdbuf();
  // ApplyImport is given only the games; which league they belong to comes from the global state.
  CurrentLeague = 1;
  for (auto _ : state) {
    // Emptied within the timed part, so its small cost is counted; without it the second pass
    // would apply the games on top of themselves.
    League = EmptyLeague();
    const CsvGames file = ReadGamesCsv(text.str());
    const ImportSummary sum = ApplyImport(file.games);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ImportSeasonInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
