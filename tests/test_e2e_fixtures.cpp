// The fixture commands as a user meets them: the whole program started on
// a stored league, every command reached through the menu.
#include <gtest/gtest.h>

#include "harness.h"
#include "services/storage.h"
#include "shell/startup.h"

namespace {

class FixtureMenuTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    LeagueData league = EmptyLeague();
    league.teamCount = 3;
    league.teams[1].name = "Alfa";
    league.teams[2].name = "Beeta";
    league.teams[3].name = Cp437("Äänekoski");
    WriteLeagueFile(1, league);
  }
  // F10, then Right three times to TOIMINTO and Down to the entry.
  void Toiminto(int down) {
    F10();
    for (int i = 0; i < 3; ++i) Ext(scan::Right);
    for (int i = 0; i < down; ++i) Ext(scan::Down);
    Key(13);
  }
  void Number(int n) {
    Keys(std::to_string(n));
    Key(13);
  }
  int Program() {
    return RunUntilKeysEnd([] { RunProgram("pallo", false); });
  }
  std::string Presented(int x1, int x2, int y) {
    std::string cp;
    for (int x = x1; x <= x2; ++x) cp += static_cast<char>(keys.LastPresented().at(x, y).ch);
    return ToUtf8(cp);
  }
  LeagueData Stored() {
    LeagueData d;
    ReadLeagueFile(1, d);
    return d;
  }
};

TEST_F(FixtureMenuTest, AddTwoOnOneDateListThemDeleteOne) {
  Toiminto(3);  // "Lisää peli"
  Number(1);
  Number(2);
  Keys("150526");
  Key(13);
  Key('k');
  Key('k');
  Key('k');  // another one
  Number(3);
  Number(1);
  Key('k');  // the date of the game just added is offered
  Key('e');
  Key('k');
  Key('e');
  Toiminto(0);  // "Tul. pelit"
  EXPECT_EQ(Program(), -1);
  EXPECT_EQ(Presented(2, 30, 2), " 15.05.26 Äänekoski-Alfa" + std::string(5, ' '));
  EXPECT_EQ(Presented(40, 40, 2), "c");
  EXPECT_EQ(Presented(2, 30, 3), std::string(10, ' ') + "Alfa-Beeta" + std::string(9, ' '));
  EXPECT_EQ(Presented(40, 40, 3), " ");
  LeagueData stored = Stored();
  EXPECT_EQ(stored.fixtures[1], (MatchRecord{"15.05.26", 3, 1, 1}));
  EXPECT_EQ(stored.fixtures[2], (MatchRecord{"15.05.26", 1, 2, 0}));
  EXPECT_EQ(stored.fixtures[3], MatchRecord{});

  // Back at the table after a key; then "Poista peli" takes out game 1.
  keys = ScriptedConsole{};
  ResetProgramState();
  AttachServices(&svc::Table());
  Toiminto(4);
  Number(1);
  Key('k');
  Key('e');
  Toiminto(0);
  EXPECT_EQ(Program(), -1);
  EXPECT_EQ(Presented(2, 30, 2), " 15.05.26 Alfa-Beeta" + std::string(9, ' '));
  EXPECT_EQ(Presented(2, 30, 3), std::string(29, ' '));
  stored = Stored();
  EXPECT_EQ(stored.fixtures[1], (MatchRecord{"15.05.26", 1, 2, 0}));
  EXPECT_EQ(stored.fixtures[2], MatchRecord{});
}

TEST_F(FixtureMenuTest, LatestResultsThroughTheMenu) {
  LeagueData league;
  ReadLeagueFile(1, league);
  league.results[40] = {"20.04.26", 2, 3, 4, 1, 0};
  WriteLeagueFile(1, league);
  Toiminto(1);  // "Vii. pelit"
  EXPECT_EQ(Program(), -1);
  EXPECT_EQ(Presented(42, 79, 19), "20.04.26 Beeta-Äänekoski" + std::string(8, ' ') + "4-1   ");
}

}  // namespace
