// Time from starting the real program in a terminal to its first full frame.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/state.h"
#include "league/league.h"
#include "screen/cp437.h"
#include "league/storage.h"

namespace {

// A data directory with a full 20-team league 1.
std::string MakeDataDir() {
  char tmpl[] = "/tmp/pallo-bench-XXXXXX";
  std::string dir = ::mkdtemp(tmpl);
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // Zero-filled files of full size.
  std::vector<uint8_t> flags(kBetFlagsSize, 0), items(kLongOddsFileSize, 0);
  WriteFileAtomic("bfil.dat", flags.data(), flags.size());
  WriteFileAtomic("pitka.dat", items.data(), items.size());
  LeagueData d = EmptyLeague();
  d.teamCount = 20;
  for (int t = 1; t <= 20; ++t) {
    d.teams[t].name = "Joukkue " + std::to_string(t);
    d.teams[t].wins[kHome] = static_cast<int16_t>(t % 7);
    d.teams[t].goalsFor[kHome] = static_cast<int16_t>(3 * t);
  }
  // The file names are relative, so all writes must come before the old directory is restored.
  WriteLeagueFile(1, d);
  std::filesystem::current_path(old);
  return dir;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  // Static, so the directory is built once, outside the loop, even if the library calls this
  // function again.
  static const std::string dir = MakeDataDir();
  // The bottom-right corner is the last cell of the frame to be sent.
  const std::string corner = ToUtf8(std::string(1, '\xD9'));
  size_t bytes = 0;
  for (auto _ : state) {
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    // The clock starts before the fork, so process creation, exec and the program's own loading
    // all count.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
      // The child leaves by _exit, which skips the exit handlers and the unflushed output it
      // inherited from the benchmark. When chdir or exec fails, the terminal closes and the
      // parent's read loop ends without a frame.
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(PALLO_BINARY, "pallo", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string out;
    bool seen = false;
    while (!seen) {
      pollfd p{master, POLLIN, 0};
      // Gives up after 5 seconds without output, not 5 seconds in total.
      if (::poll(&p, 1, 5000) <= 0) break;
      char buf[8192];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
      // The search covers everything received so far, since a read may end inside a text: the
      // corner is three bytes in UTF-8 and can arrive as one and two.
      seen = out.find(corner) != std::string::npos && out.find("Yhteens") != std::string::npos;
    }
    // Taken before the program is killed and waited for, so its shutdown is not measured.
    auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(elapsed);
    bytes = out.size();
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    // Reported only after the child is reaped and the terminal closed, so a failed pass leaves no
    // process behind.
    if (!seen) state.SkipWithError("no first frame");
  }
  state.counters["bytes_until_frame"] = static_cast<double>(bytes);
}
// Manual time makes the library use the value given to SetIterationTime instead of its own clock
// around the loop body.
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
