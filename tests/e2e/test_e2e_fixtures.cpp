// The fixture commands as a user meets them: the whole program started on
// a stored league, every command reached through the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harness.h"
#include "league/storage.h"
#include "shell/startup.h"
#include "tmux_session.h"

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
    Key(key::Enter);
  }
  void Number(int n) {
    Keys(std::to_string(n));
    Key(key::Enter);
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
  Key(key::Enter);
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
  EXPECT_EQ(Program(), test::kWaitingForKey);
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
  EXPECT_EQ(Program(), test::kWaitingForKey);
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
  EXPECT_EQ(Program(), test::kWaitingForKey);
  EXPECT_EQ(Presented(42, 79, 19), "20.04.26 Beeta-Äänekoski" + std::string(8, ' ') + "4-1   ");
}

// The same steps with the built program and its module in a real terminal.
class FixtureTerminalTest : public FixtureMenuTest {
 protected:
  void SetUp() override {
    FixtureMenuTest::SetUp();
    if (e2e::Run("command -v tmux").empty()) GTEST_SKIP() << "no tmux";
    tmux = std::make_unique<e2e::Tmux>(dir_);
    tmux->Start("exec " + e2e::Quote(PALLO_BINARY));
    ASSERT_TRUE(tmux->WaitForText(23, "Yhteensä"));
  }
  void TearDown() override {
    tmux.reset();
    FixtureMenuTest::TearDown();
  }
  void Open(const std::string& downs) {
    tmux->Keys("F10");
    ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
    tmux->Keys("Right Right Right " + downs + "Enter");
  }
  void Type(const std::string& text) {
    tmux->Literal(text);
    tmux->Keys("Enter");
  }
  // Column x of row y as the terminal shows it.
  std::string Cell(int x, int y) {
    auto row = tmux->Cells(y);
    return x >= 1 && x <= static_cast<int>(row.size()) ? row[static_cast<size_t>(x) - 1].ch : " ";
  }
  // One add-game pass up to the kind question, the date typed or, with
  // an empty text, the offered one taken.
  void AddPass(const std::string& home, const std::string& away, const std::string& date) {
    ASSERT_TRUE(tmux->WaitForText(4, "Kotijoukkueen numero?"));
    Type(home);
    ASSERT_TRUE(tmux->WaitForText(5, "Vierasjoukkueen numero?"));
    Type(away);
    ASSERT_TRUE(tmux->WaitForText(9, "Ottelun päivämäärä (PP.KK.VV)?"));
    if (date.empty())
      tmux->Literal("k");
    else
      Type(date);
    ASSERT_TRUE(tmux->WaitForText(12, "Sarja(k)- vai cup(e)-ottelu?"));
  }

  std::unique_ptr<e2e::Tmux> tmux;
};

TEST_F(FixtureTerminalTest, AddTwoOnOneDateListThemDeleteOne) {
  Open("Down Down Down ");  // "Lisää peli"
  AddPass("1", "2", "150526");
  tmux->Literal("k");  // league game
  ASSERT_TRUE(tmux->WaitForText(14, "Oletko varma (k/e)?"));
  tmux->Literal("k");
  ASSERT_TRUE(tmux->WaitForText(16, "Lisäätkö uuden ottelun (k/e)?"));
  tmux->Literal("k");
  ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(16).find("Lisäätkö") == std::string::npos; }));
  ASSERT_TRUE(tmux->WaitForText(4, "Kotijoukkueen numero?"));
  ASSERT_NO_FATAL_FAILURE(AddPass("3", "1", ""));  // the date just used is offered
  EXPECT_NE(tmux->Line(10).find("15.05.26"), std::string::npos) << tmux->Line(10);
  tmux->Literal("e");  // cup game
  ASSERT_TRUE(tmux->WaitForText(14, "Oletko varma (k/e)?"));
  tmux->Literal("k");
  ASSERT_TRUE(tmux->WaitForText(16, "Lisäätkö uuden ottelun (k/e)?"));
  tmux->Literal("e");
  ASSERT_TRUE(tmux->WaitForText(23, "Yhteensä"));

  Open("");  // "Tul. pelit": the game added last stands first
  ASSERT_TRUE(tmux->WaitForText(2, " 15.05.26 Äänekoski-Alfa")) << tmux->Line(2);
  EXPECT_NE(tmux->Line(3).find("│" + std::string(10, ' ') + "Alfa-Beeta"), std::string::npos) << tmux->Line(3);
  EXPECT_EQ(Cell(40, 2), "c");
  EXPECT_EQ(Cell(40, 3), " ");
  EXPECT_EQ(tmux->Line(4).find("-"), std::string::npos) << tmux->Line(4);
  tmux->Keys("Space");
  ASSERT_TRUE(tmux->WaitForText(23, "Yhteensä"));

  Open("Down Down Down Down ");  // "Poista peli"
  ASSERT_TRUE(tmux->WaitForText(22, "Pelin numero?"));
  EXPECT_NE(tmux->Line(2).find("1. 15.05.26 Äänekoski-Alfa"), std::string::npos) << tmux->Line(2);
  EXPECT_NE(tmux->Line(3).find("2." + std::string(10, ' ') + "Alfa-Beeta"), std::string::npos) << tmux->Line(3);
  Type("1");
  ASSERT_TRUE(tmux->WaitForText(23, "Oletko varma (k/e)?"));
  EXPECT_NE(tmux->Line(22).find("Äänekoski-Alfa"), std::string::npos) << tmux->Line(22);
  tmux->Literal("k");
  ASSERT_TRUE(tmux->WaitForText(22, "Poistatko toisen (k/e)?"));
  EXPECT_NE(tmux->Line(2).find("1. 15.05.26 Alfa-Beeta"), std::string::npos) << tmux->Line(2);
  EXPECT_EQ(tmux->Line(3).find("2."), std::string::npos) << tmux->Line(3);
  tmux->Literal("e");
  ASSERT_TRUE(tmux->WaitForText(23, "Yhteensä"));

  LeagueData stored = Stored();
  EXPECT_EQ(stored.fixtures[1], (MatchRecord{"15.05.26", 1, 2, 0}));
  EXPECT_EQ(stored.fixtures[2], MatchRecord{});
}

}  // namespace
