// Helpers that let a test read like the user's steps: a fresh data
// directory, scripted keys, and the screen read back as text and colours.
#pragma once
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/item.h"
#include "core/module.h"
#include "core/real6.h"
#include "core/state.h"
#include "league/league.h"
#include "screen/colors.h"
#include "screen/cp437.h"
#include "screen/screen.h"
#include "screen/scripted.h"
#include "services/services.h"
#include "league/storage.h"
#include "shell/reset.h"

namespace test {

// Row y of the screen as UTF-8 text, all 80 columns.
inline std::string Row(int y) {
  std::string cp;
  for (int x = 1; x <= kScreenWidth; ++x) cp += static_cast<char>(Screen.at(x, y).ch);
  return ToUtf8(cp);
}
// Columns x1..x2 of row y as UTF-8.
inline std::string Text(int x1, int x2, int y) {
  std::string cp;
  for (int x = x1; x <= x2; ++x) cp += static_cast<char>(Screen.at(x, y).ch);
  return ToUtf8(cp);
}
inline uint8_t Attr(int x, int y) { return Screen.at(x, y).attr; }
// The attribute of a pair no role need have: the colours a caller left,
// which a routine must keep. The program's own colours are AttrOf(Role).
constexpr uint8_t Colors(int bg, int fg) { return static_cast<uint8_t>((bg % 8) * 16 + fg); }

inline void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Game k of team t's latest games.
inline void Game(int16_t t, int k, const char* date, int16_t h, int16_t a, int16_t hg, int16_t ag) {
  TeamLatestGames& g = LatestGames[t];
  g.date[k] = date;
  g.homeTeam[k] = h;
  g.awayTeam[k] = a;
  g.homeGoals[k] = hg;
  g.awayGoals[k] = ag;
}

// A long-odds item linked to a fixture: odds and estimates of a home win,
// a draw and an away win.
inline LongOddsItem LinkedItem(int16_t league, int16_t home, int16_t away, std::array<double, 3> odds = {0, 0, 0},
                               std::array<double, 3> estimates = {2, 3, 4}) {
  LongOddsItem it;
  it.league = league;
  it.homeTeam = home;
  it.awayTeam = away;
  Real6* o[] = {&it.homeOdds, &it.drawOdds, &it.awayOdds};
  Real6* e[] = {&it.homeEstimate, &it.drawEstimate, &it.awayEstimate};
  for (size_t k = 0; k < 3; ++k) {
    *o[k] = DoubleToReal6(odds[k]);
    *e[k] = DoubleToReal6(estimates[k]);
  }
  return it;
}

// League `league` stored with these teams and fixtures, nothing else.
inline void StoreLeague(int league, std::initializer_list<const char*> names,
                        std::initializer_list<MatchRecord> games = {}) {
  LeagueData d = EmptyLeague();
  for (const char* n : names) d.teams[++d.teamCount].name = Cp437(n);
  int16_t p = 0;
  for (const MatchRecord& g : games) d.fixtures[++p] = g;
  WriteLeagueFile(league, d);
}

// The linked services with LoadLeague noting the league of every call.
struct LoadCounter {
  static inline std::vector<int16_t> loads;
  static ServiceTable Table() {
    ServiceTable t = svc::Table();
    loads.clear();
    t.LoadLeague = [] {
      loads.push_back(CurrentLeague);
      svc::LoadLeague();
    };
    return t;
  }
};

// Runs body in a child process: 0 when it returns or waits for a key that
// never comes, the code of the ProgramEnd it throws, 250 when the child
// could not drop its rights. As root, file modes stop nothing, so a check
// of them runs as nobody.
template <class F>
int InChild(bool asNobody, F body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (asNobody && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
         ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(250);
    int code = 0;
    try {
      body();
    } catch (const ScriptEnd&) {
      code = 0;
    } catch (const ProgramEnd& e) {
      code = e.code;
    } catch (...) {
      code = 251;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The names in a directory, sorted.
inline std::vector<std::string> Entries(const std::string& dir = ".") {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// How a run under RunUntilKeysEnd ended when the program did not end: it
// was still waiting for a key when the script ran out, or it returned.
// Both lie below every exit code.
constexpr int kWaitingForKey = -1;
constexpr int kReturned = -2;

// A fresh temporary working directory with the program state reset, the
// services linked in and a scripted console installed.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pallo-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    AttachServices(&svc::Table());  // first, so that the reset reaches the services' values
    ResetProgramState();
    SetConsole(&keys);
  }
  void TearDown() override {
    SetConsole(nullptr);
    AttachServices(nullptr);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // The two data files start-up needs, all zero.
  void WriteDataFiles() {
    WriteBytes("bfil.dat", std::vector<uint8_t>(kBetFlagsSize, 0));
    WriteBytes("pitka.dat", std::vector<uint8_t>(kLongOddsFileSize, 0));
  }

  // League 1 stored with two teams: Hölmö won 2-0 at home against Ahma.
  void StoreLeagueOne() {
    LeagueData d = EmptyLeague();
    d.teamCount = 2;
    d.teams[1].name = "Ahma"_cp;
    d.teams[2].name = "Hölmö"_cp;
    d.teams[2].wins[kHome] = 1;
    d.teams[2].goalsFor[kHome] = 2;
    d.teams[1].losses[kAway] = 1;
    d.teams[1].goalsAgainst[kAway] = 2;
    WriteLeagueFile(1, d);
  }

  // The loaded league's teams, in this order, with no figures.
  void NameTeams(std::initializer_list<const char*> names) {
    TeamCount = 0;
    for (const char* n : names) Teams[++TeamCount].name = Cp437(n);
  }

  void F10() { keys.PushExtended(scan::F10); }
  void Key(uint8_t c) { keys.PushChar(c); }
  void Keys(const std::string& utf8) { keys.PushText(Cp437(utf8)); }
  void Ext(uint8_t scan) { keys.PushExtended(scan); }

  // Runs f until the scripted keys run out; returns the code the program
  // ended with, kWaitingForKey or kReturned.
  template <class F>
  int RunUntilKeysEnd(F f) {
    try {
      f();
    } catch (const ScriptEnd&) {
      return kWaitingForKey;
    } catch (const ProgramEnd& e) {
      lastEnd_ = e.place;
      return e.code;
    }
    return kReturned;
  }

  ScriptedConsole keys;
  std::string dir_;
  std::filesystem::path old_;
  std::string lastEnd_;
};

}  // namespace test
