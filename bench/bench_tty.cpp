// What the terminal back end costs to present a table screen: time to
// render, and the bytes sent to the terminal (counter "bytes").
#include <benchmark/benchmark.h>

#include <string>

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/keydecoder.h"
#include "screen/render.h"
#include "screen/screen.h"

namespace {

void TeamRow(int place, int played, int points) {
  std::string row = std::to_string(place) + ". Joukkue " + static_cast<char>('A' + place - 1);
  row.resize(20, ' ');
  for (int n : {played, played / 2, played / 4, played - played / 2 - played / 4, 20 + place * 3,
                15 + place, points}) {
    std::string f = std::to_string(n);
    row += std::string(6 - f.size(), ' ') + f;
  }
  SetColors(Role::Normal);
  MoveCursor(3, 5 + place);
  PutText(row);
}

// The table screen between commands: frame, menu bar, dividers, heading,
// fourteen team rows and a notice on row 25.
ScreenBuffer TableScreen() {
  SetColors(Role::Normal);
  ClearScreen();
  DrawBox(1, 1, 80, 24);
  DrawHLine(1, 80, 3);
  DrawHLine(1, 80, 5);
  SetColors(Role::Heading);
  MoveCursor(3, 2);
  PutText("ASETUKSET   SARJA   TAULUKKO   TOIMINTO   PITKÄVETO   VAKIO"_cp);
  MoveCursor(3, 4);
  PutText("Joukkue                O     V     T     H    TM    PM     P"_cp);
  for (int place = 1; place <= 14; ++place) TeamRow(place, 20 + place % 3, 40 - 2 * place);
  SetColors(Role::Notice);
  MoveCursor(1, 25);
  PutText("Tulos tallennettu."_cp);
  HideCursor();
  return Screen;
}

// The same screen after one game: a team row with new figures.
ScreenBuffer TableAfterOneRow() {
  TableScreen();
  TeamRow(6, 24, 33);
  HideCursor();
  return Screen;
}

void Report(benchmark::State& state, size_t bytes) {
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_RenderFullTable(benchmark::State& state) {
  const ScreenBuffer table = TableScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = RenderFull(table);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  Report(state, bytes);
}
BENCHMARK(BM_RenderFullTable);

// The first present of a fresh console: the renderer knows nothing yet.
void BM_PresentFirstScreen(benchmark::State& state) {
  const ScreenBuffer table = TableScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    Renderer r;
    std::string out = r.Render(table);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  Report(state, bytes);
}
BENCHMARK(BM_PresentFirstScreen);

void BM_RenderDiffOneTableRow(benchmark::State& state) {
  const ScreenBuffer before = TableScreen();
  const ScreenBuffer after = TableAfterOneRow();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = RenderDiff(before, after);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  Report(state, bytes);
}
BENCHMARK(BM_RenderDiffOneTableRow);

// The same change as the tty presents it, with the colour left in effect
// by the previous frame known.
void BM_PresentOneTableRow(benchmark::State& state) {
  const ScreenBuffer before = TableScreen();
  const ScreenBuffer after = TableAfterOneRow();
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Renderer r;
    r.Render(before);
    state.ResumeTiming();
    std::string out = r.Render(after);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  Report(state, bytes);
}
BENCHMARK(BM_PresentOneTableRow);

void BM_RenderDiffUnchanged(benchmark::State& state) {
  const ScreenBuffer table = TableScreen();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = RenderDiff(table, table);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  Report(state, bytes);
}
BENCHMARK(BM_RenderDiffUnchanged);

// Decoding what a terminal sends while the mouse is on: keys, cursor keys
// and click reports (press and release) mixed, fed in reads of 7 bytes.
void BM_DecodeKeysAndClicks(benchmark::State& state) {
  std::string input;
  for (int i = 0; i < 100; ++i)
    input += "k\x1b[B\x1b[<0;" + std::to_string(i % 80 + 1) + ";2M\x1b[<0;" + std::to_string(i % 80 + 1) + ";2m\xc3\xa4";
  int64_t keys = 0;
  for (auto _ : state) {
    KeyDecoder d;
    int64_t t = 0;
    for (size_t at = 0; at < input.size(); at += 7) {
      d.Feed(std::string_view(input).substr(at, 7), ++t);
      while (auto k = d.Next()) {
        benchmark::DoNotOptimize(*k);
        ++keys;
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
  state.counters["keys"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DecodeKeysAndClicks);

}  // namespace
