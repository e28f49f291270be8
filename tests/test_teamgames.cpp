#include <gtest/gtest.h>

#include "fixtures/teamgames.h"
#include "harness.h"
#include "league/table.h"
#include "services/storage.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {

using test::Game;

class TeamGamesTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    CurrentLeague = 1;
    NameTeams({"Alfa", "Beeta", "Gamma", "Delta"});
    Teams[1].wins[kHome] = 3;
    // TeamGames loads the league first: what it shows is what is stored.
    SaveLeague();
  }
  void Number(int n) {
    Keys(std::to_string(n));
    Key(key::Enter);
  }
  // Team t's six games of the 10th to the 15th, against teams 2 and 3 in turn.
  void SixGames(int16_t t) {
    for (int k = 1; k <= 6; ++k) {
      char date[16];
      std::snprintf(date, sizeof date, "%02d.04.26", 9 + k);
      Game(t, k, date, t, static_cast<int16_t>(k % 2 ? 2 : 3), static_cast<int16_t>(k), 1);
    }
    SaveLeague();
  }
  // The typed game: teams, date digits, goals, and the answer.
  void TypedGame(int home, int away, const char* digits, int hg, int ag, char answer = 'k') {
    Number(home);
    Number(away);
    Keys(digits);
    Key(key::Enter);
    Number(hg);
    Number(ag);
    Key(static_cast<uint8_t>(answer));
  }
  LeagueData Stored() {
    LeagueData d;
    ReadLeagueFile(1, d);
    return d;
  }
};

TEST_F(TeamGamesTest, TeamScreenAfterAReset) {
  Number(2);
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);  // waiting on team 2's screen
  EXPECT_EQ(Text(35, 39, 3), "Beeta");
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(Text(20, 42, k + 4), std::to_string(k) + ". 00.00.00 Beeta-Beeta") << k;
    EXPECT_EQ(Text(43, 57, k + 4), std::string(15, ' '));
    EXPECT_EQ(Text(58, 61, k + 4), "0-0 ");
  }
  EXPECT_EQ(Text(34, 47, 22), "< m >   Muuta ");
  EXPECT_EQ(Text(34, 47, 23), "< Esc > Poistu");
  EXPECT_EQ(Attr(34, 22), AttrOf(Role::Heading));
  EXPECT_EQ(Attr(20, 5), AttrOf(Role::Normal));
  EXPECT_EQ(Screen.at(1, 1).ch, 0xDA);  // framed

  // Before the team is chosen: the numbered team list and the prompt.
  keys = ScriptedConsole{};
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);
  EXPECT_EQ(Text(5, 22, 20), "Joukkueen numero? ");
  EXPECT_EQ(Text(5, 20, 4), " 1. Alfa        ");
  EXPECT_EQ(Text(5, 20, 7), " 4. Delta       ");
  EXPECT_EQ(Screen.at(1, 1).ch, ' ');  // no frame on this screen
}

TEST_F(TeamGamesTest, ReplacingGameOneByTheNewestMovesItToSix) {
  SixGames(1);
  SixGames(2);
  const LeagueData before = League;
  Number(1);
  Key('x');  // only m and Esc answer on the team screen
  Key('m');
  Number(1);
  TypedGame(4, 1, "200426", 3, 2);  // Delta-Alfa 3-2 on 20.04.26
  Key(key::Esc);
  ASSERT_EQ(RunUntilKeysEnd(TeamGames), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);

  const TeamLatestGames& g = LatestGames[1];
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(g.date[k], before.latestGames[1].date[k + 1]) << k;
    EXPECT_EQ(g.homeGoals[k], before.latestGames[1].homeGoals[k + 1]);
  }
  EXPECT_EQ(g.date[6], "20.04.26");
  EXPECT_EQ(g.homeTeam[6], 4);
  EXPECT_EQ(g.awayTeam[6], 1);
  EXPECT_EQ(g.homeGoals[6], 3);
  EXPECT_EQ(g.awayGoals[6], 2);
  // Only team 1's record changed: not the opponent's, not the tables.
  EXPECT_EQ(LatestGames[4], before.latestGames[4]);
  EXPECT_EQ(LatestGames[2], before.latestGames[2]);
  EXPECT_EQ(Teams, before.teams);
  EXPECT_EQ(FixtureList, before.fixtures);
  EXPECT_EQ(ResultList, before.results);
  EXPECT_EQ(Stored(), League);
  EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
}

TEST_F(TeamGamesTest, TeamScreenShowsTheChangedGames) {
  Number(1);
  Key('m');
  Number(3);
  TypedGame(1, 2, "010526", 4, 0);
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);  // back on team 1's screen
  EXPECT_EQ(Text(20, 44, 10), "6. 01.05.26 Alfa-Beeta   ");
  EXPECT_EQ(Text(58, 60, 10), "4-0");
  EXPECT_EQ(Text(20, 44, 5), "1. 00.00.00 Alfa-Alfa    ");
  EXPECT_EQ(Text(34, 47, 22), "< m >   Muuta ");
}

TEST_F(TeamGamesTest, GameWithoutTheTeamIsAskedAgain) {
  Number(1);
  Key('m');
  Number(2);
  Number(2);
  Number(3);  // Beeta-Gamma: no Alfa in it
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);
  // The input starts again on a fresh screen: no pairing, no date prompt.
  EXPECT_EQ(Text(45, 68, 4), "Kotijoukkueen numero?   ");
  EXPECT_EQ(Text(45, 70, 7), std::string(26, ' '));
  EXPECT_EQ(Text(45, 70, 9), std::string(26, ' '));
  EXPECT_EQ(Attr(5, 5), AttrOf(Role::Normal));  // Beeta's mark is gone
  EXPECT_EQ(Text(5, 20, 5), " 2. Beeta       ");
  // Row 25 says why.
  EXPECT_EQ(Text(5, 48, 25), "Ottelussa on oltava mukana joukkue 1 (Alfa).");
  EXPECT_EQ(Attr(5, 25), AttrOf(Role::Notice));
  EXPECT_EQ(Text(49, 80, 25), std::string(32, ' '));

  keys = ScriptedConsole{};
  const LeagueData before = League;
  Number(1);
  Key('m');
  Number(2);
  Number(2);
  Number(3);
  TypedGame(2, 1, "110426", 1, 1);  // Beeta-Alfa is taken
  Key(key::Esc);
  ASSERT_EQ(RunUntilKeysEnd(TeamGames), test::kReturned);
  EXPECT_EQ(LatestGames[1].date[6], "11.04.26");
  EXPECT_EQ(LatestGames[1].homeTeam[6], 2);
  EXPECT_EQ(LatestGames[2], before.latestGames[2]);
}

TEST_F(TeamGamesTest, EditScreenMarksTeamsAndAsksDateGoalsAndConfirmation) {
  Number(1);
  Key('m');
  Number(4);
  Number(3);
  Number(1);
  Keys("150426");
  Key(key::Enter);
  Number(2);
  Number(0);
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);  // at the confirmation
  EXPECT_EQ(Attr(5, 6), AttrOf(Role::HomeMark));       // Gamma, the home team
  EXPECT_EQ(Attr(5, 4), AttrOf(Role::AwayMark));   // Alfa, the away team
  EXPECT_EQ(Text(45, 54, 7), "Gamma-Alfa");
  EXPECT_EQ(Text(45, 75, 9), "Ottelun päivämäärä (PP.KK.VV)? ");
  EXPECT_EQ(Text(65, 72, 10), "15.04.26");
  EXPECT_EQ(Text(45, 56, 12), "Tulos? 2 -0 ");
  EXPECT_EQ(Text(45, 63, 14), "Oletko varma (k/e)?");
  EXPECT_EQ(Attr(65, 14), AttrOf(Role::Field));
}

TEST_F(TeamGamesTest, EscOrNoOnTheWayChangesNothing) {
  SixGames(1);
  const LeagueData before = League;
  const auto saved = test::ReadBytes(LeagueFileName(1));
  struct Case {
    const char* what;
    std::vector<int> keys;
  } cases[] = {
      {"Esc at the game choice", {27}},
      {"Esc at the home team", {'2', 13, 27}},
      {"Esc at the away team", {'2', 13, '1', 13, 27}},
      {"away team equal to home, then Esc", {'2', 13, '1', 13, '1', 13, 27}},
      {"Esc at the date", {'2', 13, '1', 13, '3', 13, '1', 27}},
      {"Esc at the home goals", {'2', 13, '1', 13, '3', 13, '1', '1', '0', '5', '2', '6', 13, 27}},
      {"Esc at the away goals", {'2', 13, '1', 13, '3', 13, '1', '1', '0', '5', '2', '6', 13, '1', 13, 27}},
      {"e at the confirmation",
       {'2', 13, '1', 13, '3', 13, '1', '1', '0', '5', '2', '6', 13, '1', 13, '1', 13, 'e'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keys = ScriptedConsole{};
    Number(1);
    Key('m');
    for (int k : c.keys) Key(static_cast<uint8_t>(k));
    Key(key::Esc);  // leaves team 1's screen
    ASSERT_EQ(RunUntilKeysEnd(TeamGames), test::kReturned);
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(League, before);
    EXPECT_EQ(test::ReadBytes(LeagueFileName(1)), saved);
  }
  // Esc at the team number.
  keys = ScriptedConsole{};
  Key(key::Esc);
  ASSERT_EQ(RunUntilKeysEnd(TeamGames), test::kReturned);
  EXPECT_EQ(League, before);
}

TEST_F(TeamGamesTest, TeamAboveTheCountShowsItsPlaceButCannotBeEdited) {
  Number(20);
  Key('m');
  Number(1);
  Number(1);
  Number(2);  // every pass lacks team 20 and starts again
  Number(3);
  Number(4);
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);
  EXPECT_EQ(Text(5, 42, 25), "Ottelussa on oltava mukana joukkue 20.");  // a place without a name
  keys = ScriptedConsole{};
  Number(20);
  Key('m');
  Number(1);
  Number(1);
  Number(2);
  Number(3);
  Number(4);
  Key(key::Esc);
  Key(key::Esc);
  ASSERT_EQ(RunUntilKeysEnd(TeamGames), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  TeamLatestGames free;
  FreeLatestGames(free, 20);
  EXPECT_EQ(LatestGames[20], free);
}

TEST_F(TeamGamesTest, ALeagueOfOneTeamSaysNoGameCanBeTyped) {
  NameTeams({"Alfa"});
  SaveLeague();
  const auto before = test::ReadBytes(LeagueFileName(1));
  Number(1);
  Key('m');
  Number(3);
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);
  EXPECT_EQ(Text(5, 64, 25), "Sarjassa on oltava vähintään kaksi joukkuetta. < Press key >");
  EXPECT_EQ(Attr(5, 25), AttrOf(Role::Notice));
  EXPECT_EQ(Text(45, 66, 4), std::string(22, ' '));  // no team prompt
  // A key goes back to the team's screen; nothing is changed or saved.
  keys = ScriptedConsole{};
  Number(1);
  Key('m');
  Number(3);
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);
  EXPECT_EQ(Text(34, 47, 23), "< Esc > Poistu");
  EXPECT_EQ(Text(1, 80, 25), std::string(80, ' '));
  EXPECT_EQ(test::ReadBytes(LeagueFileName(1)), before);
}

TEST(TeamGamesSort, ResortPutsTheGamesInDateOrder) {
  struct Case {
    const char* what;
    std::array<const char*, 6> dates;
    std::array<int, 6> order;  // old game numbers, oldest first
  } cases[] = {
      {"already in order", {"10.04.26", "11.04.26", "12.04.26", "13.04.26", "14.04.26", "15.04.26"}, {1, 2, 3, 4, 5, 6}},
      {"game 1 the newest", {"20.04.26", "11.04.26", "12.04.26", "13.04.26", "14.04.26", "15.04.26"}, {2, 3, 4, 5, 6, 1}},
      {"by year, then month, then day",
       {"01.01.27", "31.12.26", "15.05.26", "16.04.26", "14.05.26", "01.01.26"}, {6, 4, 5, 3, 2, 1}},
      {"free games first, the later ones before",
       {"00.00.00", "00.00.00", "12.04.26", "00.00.00", "11.04.26", "13.04.26"}, {4, 2, 1, 5, 3, 6}},
      {"equal dates turn around", {"10.04.26", "12.04.26", "12.04.26", "11.04.26", "12.04.26", "13.04.26"}, {1, 4, 5, 3, 2, 6}},
      {"a year 00 counts as free", {"10.04.26", "05.05.00", "11.04.26", "12.04.26", "13.04.26", "14.04.26"}, {2, 1, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 1; k <= 6; ++k) Game(1, k, c.dates[k - 1], 1, static_cast<int16_t>(k), static_cast<int16_t>(k), 0);
    SortTeamGames(1);
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(LatestGames[1].homeGoals[k], c.order[k - 1]) << k;  // goals name the old game
      EXPECT_EQ(LatestGames[1].awayTeam[k], c.order[k - 1]);
      EXPECT_EQ(LatestGames[1].date[k], c.dates[c.order[k - 1] - 1]);
    }
  }
  // Equal dates turn around again on every re-sort.
  const char* pairs[] = {"10.04.26", "10.04.26", "12.04.26", "12.04.26", "20.04.26", "20.04.26"};
  for (int k = 1; k <= 6; ++k) Game(1, k, pairs[k - 1], 1, 2, static_cast<int16_t>(k), 0);
  SortTeamGames(1);
  const int once = LatestGames[1].homeGoals[3];
  SortTeamGames(1);
  EXPECT_NE(LatestGames[1].homeGoals[3], once);
  SortTeamGames(1);
  EXPECT_EQ(LatestGames[1].homeGoals[3], once);
}

}  // namespace
