// The pools computations: the suggestion for a whole coupon, the check of
// the largest full system through the per-game polynomials, and the
// model's chances of a coupon (full system, and stored rows by the
// distance pass).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "pools/coupon.h"
#include "pools/scoring.h"
#include "services/pools/harava.h"

namespace {

using namespace pools;

Probabilities RandomModel(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  Probabilities p{};
  for (auto& g : p) {
    const double a = u(rng), b = u(rng), c = u(rng), t = a + b + c;
    g = {a / t, b / t, c / t};
  }
  return p;
}

void BM_SuggestCovers13Games(benchmark::State& state) {
  const Probabilities p = RandomModel(1);
  const uint64_t budget = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(SuggestCovers(p, budget));
}
BENCHMARK(BM_SuggestCovers13Games)->Arg(96)->Arg(1296)->Arg(1594323);

void BM_CheckFullSystem3Pow13(benchmark::State& state) {
  std::array<SignSet, kGames> marked;
  marked.fill(kAllSigns);
  std::array<int8_t, kGames> correct{};
  for (int g = 0; g < kGames; ++g) correct[g] = static_cast<int8_t>(g % 3);
  for (auto _ : state) {
    const ScoreCounts s = CountFullSystem(marked, correct);
    benchmark::DoNotOptimize(s);
  }
  state.counters["rows"] = static_cast<double>(FullRowCount(marked));
}
BENCHMARK(BM_CheckFullSystem3Pow13);

// Every one of the 1,594,323 rows of 13 games.
std::vector<Row> EveryRow() {
  std::vector<Row> rows(1594323);
  for (uint32_t code = 0; code < rows.size(); ++code) {
    uint32_t c = code;
    for (int g = kGames - 1; g >= 0; --g) {
      rows[code][g] = static_cast<uint8_t>(c % 3);
      c /= 3;
    }
  }
  return rows;
}

// The same count by scoring each of the 1,594,323 rows, for scale.
void BM_CheckFullSystem3Pow13ByRows(benchmark::State& state) {
  const std::vector<Row> rows = EveryRow();
  std::array<int8_t, kGames> correct{};
  for (auto _ : state) benchmark::DoNotOptimize(CountRows(rows, correct));
}
BENCHMARK(BM_CheckFullSystem3Pow13ByRows)->Unit(benchmark::kMillisecond);

// The same rows as a coupon stores them, packed, with two games unknown.
void BM_CheckStoredRows3Pow13(benchmark::State& state) {
  const PackedRows rows = EveryRow();
  std::array<int8_t, kGames> correct{};
  correct[3] = correct[9] = kUnknown;
  for (auto _ : state) benchmark::DoNotOptimize(CountRows(rows, correct));
}
BENCHMARK(BM_CheckStoredRows3Pow13)->Unit(benchmark::kMillisecond);

Coupon MixedCoupon() {
  Coupon c;
  const Probabilities p = RandomModel(2);
  const auto marks = SuggestCovers(p, 1296);
  for (int g = 0; g < kGames; ++g) {
    c.games[g].hasModel = true;
    c.games[g].model = p[g];
    c.games[g].marked = marks[g];
  }
  return c;
}

void BM_ModelChancesFullSystem(benchmark::State& state) {
  const Coupon c = MixedCoupon();
  for (auto _ : state) benchmark::DoNotOptimize(PlayedChances(c));
}
BENCHMARK(BM_ModelChancesFullSystem);

// Stored rows: every line of the 3^13 space reached from the rows.
void BM_ModelChancesStoredRows(benchmark::State& state) {
  Coupon c = MixedCoupon();
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> sign(0, 2);
  c.system.kind = SystemKind::Reduced;
  c.system.guarantee = 12;
  for (int64_t n = 0; n < state.range(0); ++n) {
    Row r{};
    for (uint8_t& s : r) s = static_cast<uint8_t>(sign(rng));
    c.system.rows.push_back(r);
  }
  for (auto _ : state) benchmark::DoNotOptimize(PlayedChances(c));
}
BENCHMARK(BM_ModelChancesStoredRows)->Arg(100)->Arg(59049)->Unit(benchmark::kMillisecond);

// The largest vakio.dat that is accepted: a thousand coupons sharing
// every row the file may store, read as opening a VAKIO screen reads it.
void BM_ReadLargestCouponFile(benchmark::State& state) {
  Coupon c;
  c.round = 1;
  c.closing = "01.01.26";
  for (Game& g : c.games) {
    g.homeName.assign(kMaxNameLength, 'k');
    g.awayName.assign(kMaxNameLength, 'v');
    g.date = "01.01.26";
    g.marked = kAllSigns;
  }
  c.system.kind = SystemKind::Reduced;
  c.system.guarantee = 12;
  c.system.rows.assign(static_cast<size_t>(kMaxStoredRows / kMaxCoupons), Row{});
  std::string dir = (std::filesystem::temp_directory_path() / "pallo-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  WriteCouponFile(std::vector<Coupon>(kMaxCoupons, c));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(kCouponFileName));
  std::vector<Coupon> out;
  for (auto _ : state) {
    ReadCouponFile(out);
    benchmark::DoNotOptimize(out.data());
  }
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadLargestCouponFile)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

using namespace pools;

// The first VAKIO screen of a process reads vakio.dat, and the read is
// capped at the largest valid file: the cap alone, counted.
void BM_CouponFileSizeCap(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MaxCouponFileSize());
}
BENCHMARK(BM_CouponFileSizeCap);

// What the Harava screen computes for a 216-line coupon (3 fulls, 3 halves):
// the system built and verified, and the chances of its rows and of the
// full system.
void BM_HaravaOf216Lines(benchmark::State& state) {
  Coupon c;
  const Probabilities p = RandomModel(4);
  for (int g = 0; g < kGames; ++g) {
    c.games[g].hasModel = true;
    c.games[g].model = p[g];
    c.games[g].marked = g < 3 ? kAllSigns : g < 6 ? (kSignHome | kSignDraw) : kSignHome;
  }
  const int guarantee = static_cast<int>(state.range(0));
  size_t rows = 0;
  for (auto _ : state) {
    std::string why;
    const std::optional<System> s = MakeReducedSystem(c, guarantee, {}, {}, why);
    if (!s) state.SkipWithError("no system");
    benchmark::DoNotOptimize(RowsChances(s->rows, p));
    benchmark::DoNotOptimize(FullSystemChances(MarkedSigns(c), p));
    rows = s->rows.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_HaravaOf216Lines)->ArgName("guarantee")->Arg(12)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The whole read of the first VAKIO screen: a vakio.dat of 30 coupons, cap
// and all, in a directory of its own.
void BM_FirstCouponFileRead(benchmark::State& state) {
  char dir[] = "/tmp/pallo_bench_vakio_XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) {
    state.SkipWithError("no directory");
    return;
  }
  std::vector<pools::Coupon> coupons(30);
  for (size_t i = 0; i < coupons.size(); ++i) {
    coupons[i].round = static_cast<int16_t>(i + 1);
    coupons[i].closing = "01.01.15";
    for (pools::Game& g : coupons[i].games) g.marked = pools::kSignHome;
  }
  pools::WriteCouponFile(coupons);
  std::vector<pools::Coupon> back;
  for (auto _ : state) benchmark::DoNotOptimize(pools::ReadCouponFile(back));
  if (back.size() != coupons.size()) state.SkipWithError("not read back");
  std::remove("vakio.dat");
  if (chdir("/") != 0 || rmdir(dir) != 0) state.SkipWithError("directory left");
}
BENCHMARK(BM_FirstCouponFileRead);

}  // namespace
