/*
 * Checks the form table, which ranks teams on their latest games instead of their season figures.
 * Game fills a team's latest-game slots, FormAccumulate adds those games to the team's home
 * counters in Teams, and FormMeter draws the ranking from them. Those counters also hold the real
 * season, so FormMeter reloads the league from its file after the key press. That is why each
 * screen test calls SaveLeague before it runs FormMeter.
 */
#include <gtest/gtest.h>

#include "fixtures/form.h"
#include "harness.h"
#include "league/ranking.h"
#include "league/table.h"
#include "services/storage.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {

using test::Game;

// Form games played away are added to the home counters too, so these five hold the whole form
// result, in the order of Case::expect.
std::array<int, 5> Home(int16_t t) {
  const TeamRecord& r = Teams[t];
  return {r.wins[kHome], r.draws[kHome], r.losses[kHome], r.goalsFor[kHome], r.goalsAgainst[kHome]};
}

class FormTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    CurrentLeague = 1;
    NameTeams({"Alfa", "Beeta", "Gamma", "Delta"});
  }
  void Zero(int16_t t) {
    TeamRecord& r = Teams[t];
    r.wins[kHome] = r.draws[kHome] = r.losses[kHome] = r.goalsFor[kHome] = r.goalsAgainst[kHome] = 0;
  }
};

TEST_F(FormTest, AccumulateCountsRealGamesFromTheTeamsSide) {
  struct Case {
    const char* what;
    void (*fill)();
    std::array<int, 5> expect;  // wins, draws, losses, goals for, against
  } cases[] = {
      {"six real wins, three at home and three away",
       [] {
         // Odd k is a 2-1 home win and even k a 3-0 away win, so three of each give 3*2 + 3*3 = 15
         // goals for and 3 against.
         for (int k = 1; k <= 6; ++k)
           Game(1, k, "10.04.26", k % 2 ? 1 : 2, k % 2 ? 2 : 1, k % 2 ? 2 : 0, k % 2 ? 1 : 3);
       },
       {6, 0, 0, 15, 3}},
      {"only free slots after a reset", [] { FreeLatestGames(LatestGames[1], 1); }, {0, 0, 0, 0, 0}},
      {"free slots beside real games",
       [] {
         FreeLatestGames(LatestGames[1], 1);
         Game(1, 5, "10.04.26", 3, 1, 2, 2);
         Game(1, 6, "11.04.26", 1, 4, 0, 1);
       },
       {0, 1, 1, 2, 3}},
      {"games of other teams count nothing",
       [] {
         FreeLatestGames(LatestGames[1], 1);
         Game(1, 6, "11.04.26", 2, 3, 5, 0);
       },
       {0, 0, 0, 0, 0}},
      {"a dated game with the team on both sides counts twice",
       [] {
         FreeLatestGames(LatestGames[1], 1);
         // The 2-1 is read once from each side: a 2-1 win and a 1-2 loss, so 3 goals for and 3
         // against.
         Game(1, 6, "11.04.26", 1, 1, 2, 1);
       },
       {1, 0, 1, 3, 3}},
      {"a free date with other teams is a game of others",
       [] {
         FreeLatestGames(LatestGames[1], 1);
         // The free date alone does not make a slot free; both sides must also be the team itself.
         Game(1, 6, kFreeGameDate, 1, 2, 3, 0);
       },
       {1, 0, 0, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // FormAccumulate adds to the counters, so without this a case would include the sums of the
    // one before.
    Zero(1);
    c.fill();
    FormAccumulate(1);
    EXPECT_EQ(Home(1), c.expect);
  }
  // It adds to what the counters hold, and leaves the away counters alone.
  Teams[1].wins[kHome] = 2;
  Teams[1].wins[kAway] = 9;
  FreeLatestGames(LatestGames[1], 1);
  Game(1, 6, "11.04.26", 1, 2, 1, 0);
  FormAccumulate(1);
  EXPECT_EQ(Teams[1].wins[kHome], 3);
  EXPECT_EQ(Teams[1].wins[kAway], 9);
  EXPECT_TRUE(IsFreeGame(1, 1));
  EXPECT_FALSE(IsFreeGame(1, 6));
  Game(2, 1, kFreeGameDate, 1, 1, 0, 0);
  EXPECT_FALSE(IsFreeGame(2, 1));  // team 1's free slot is not team 2's
}

TEST_F(FormTest, FormMeterRanksTheLatestGamesThenTheRealFiguresComeBack) {
  // Real season figures: Delta leads the home table.
  Teams[4].wins[kHome] = 9;
  // These nine wins must not lift Delta in the form table, where it comes last with zeros.
  Teams[4].goalsFor[kHome] = 30;
  Teams[1].wins[kHome] = 1;
  // Away losses stay out of the form: Beeta's row shows 0 losses.
  Teams[2].losses[kAway] = 4;
  // Form: Alfa six wins, Beeta two real games, Gamma and Delta free.
  for (int k = 1; k <= 6; ++k) Game(1, k, "10.04.26", 1, 3, 2, 0);
  Game(2, 5, "10.04.26", 2, 4, 1, 1);
  Game(2, 6, "11.04.26", 3, 2, 0, 2);
  SaveLeague();
  // Copied after the save, so memory and file both have to match it at the end.
  const LeagueData real = League;

  EXPECT_EQ(RunUntilKeysEnd(FormMeter), test::kWaitingForKey);  // waiting for the key
  EXPECT_EQ(Text(35, 46, 23), "Kuntopuntari");
  EXPECT_EQ(Text(35, 46, 3), "Jal.Eng.Val ");
  EXPECT_EQ(Screen.at(1, 1).ch, 0xDA);
  EXPECT_EQ(Text(5, 20, 2), std::string(16, ' '));  // no menu bar
  EXPECT_EQ(Text(19, 38, 6), std::string(20, ' '));  // no headings
  // Alfa 6 games, 6 wins, 12-0, 18 points; Beeta 2 games, 1 win, 1 draw,
  // 3-1, 4 points; then Gamma and Delta with no games (team 4 below 3).
  EXPECT_EQ(Text(5, 39, 8), "Alfa          6  6  0  0  12-  0 18");
  EXPECT_EQ(Text(5, 39, 9), "Beeta         2  1  1  0   3-  1  4");
  EXPECT_EQ(Text(5, 39, 10), "Gamma         0  0  0  0   0-  0  0");
  EXPECT_EQ(Text(5, 39, 11), "Delta         0  0  0  0   0-  0  0");
  EXPECT_EQ(Attr(5, 8), AttrOf(Role::Normal));

  // The first run stopped at the key wait; this one gets a key and goes on to the reload.
  keys = ScriptedConsole{};
  Key(' ');
  ASSERT_EQ(RunUntilKeysEnd(FormMeter), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(League, real);  // reloaded: the form figures are gone
  LeagueData stored;
  ReadLeagueFile(1, stored);
  EXPECT_EQ(stored, real);  // and were never saved
  EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
  EXPECT_EQ(Text(5, 9, 8), "Delta");  // the real table again
}

TEST_F(FormTest, IceHockeyPointsAndTwoColumns) {
  CurrentLeague = 9;
  // League 9 gives two points a win, so six wins make 12 points, not 18.
  WinPoints = WinPointsOf(9);
  TeamCount = 16;
  for (int16_t t = 1; t <= 16; ++t) {
    Teams[t].name = "J" + std::to_string(t);
    // Every slot is freed first, so the teams without a Game call below have no form games.
    FreeLatestGames(LatestGames[t], t);
  }
  // Only J16's own slots get these games, so J1 shows no losses from them.
  for (int k = 1; k <= 6; ++k) Game(16, k, "10.04.26", 16, 1, 5, 2);
  Game(15, 6, "10.04.26", 15, 1, 1, 0);
  SaveLeague();
  EXPECT_EQ(RunUntilKeysEnd(FormMeter), test::kWaitingForKey);
  EXPECT_EQ(Text(5, 39, 8), "J16           6  6  0  0  30- 12 12");
  EXPECT_EQ(Text(5, 39, 9), "J15           1  1  0  0   1-  0  2");
  // Positions 15 and 16 stand in the right column.
  EXPECT_EQ(Text(42, 44, 8), "J13");
  // J16 and J15 lead, then J1 to J14 follow level in number order. The left column holds 14 rows,
  // which leaves J13 and J14 for the right.
  EXPECT_EQ(Text(42, 44, 9), "J14");
  EXPECT_EQ(Text(55, 76, 9), " 0  0  0  0   0-  0  0");
}

TEST_F(FormTest, NoTeamsShowsFrameTitleAndLeagueOnly) {
  TeamCount = 0;
  for (auto& t : Teams) t = TeamRecord{};
  SaveLeague();
  EXPECT_EQ(RunUntilKeysEnd(FormMeter), test::kWaitingForKey);
  int written = 0;
  // The ranges stay inside the frame, so its border characters are not counted.
  for (int y = 2; y <= 23; ++y)
    for (int x = 2; x <= 79; ++x) written += Screen.at(x, y).ch != ' ';
  // An exact count also catches a stray team row or heading anywhere inside the frame.
  EXPECT_EQ(written, 12 + 11);  // "Kuntopuntari" and "Jal.Eng.Val"
}

}  // namespace
