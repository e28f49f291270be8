// Teams that come into a league from another one the program keeps: found
// by name in that league's file (its teams, then those that left it), their
// strength brought along and converted by the level between the leagues.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "harness.h"
#include "league/prior.h"
#include "league/roster.h"
#include "league/storage.h"

namespace {

void Season(TeamRecord& t, int goalsFor, int goalsAgainst) {
  // Ten home and ten away games; the goals split evenly between venues.
  t.wins[kHome] = t.wins[kAway] = 4;
  t.draws[kHome] = t.draws[kAway] = 3;
  t.losses[kHome] = t.losses[kAway] = 3;
  t.goalsFor[kHome] = static_cast<int16_t>(goalsFor / 2);
  t.goalsFor[kAway] = static_cast<int16_t>(goalsFor - goalsFor / 2);
  t.goalsAgainst[kHome] = static_cast<int16_t>(goalsAgainst / 2);
  t.goalsAgainst[kAway] = static_cast<int16_t>(goalsAgainst - goalsAgainst / 2);
}

// Four sides after twenty games: Huippu far the best, Pohja far the worst.
LeagueData OtherLeague() {
  LeagueData d = EmptyLeague();
  d.teamCount = 4;
  const char* names[] = {"Huippu", "Keski A", "Keski B", "Pohja"};
  const int goals[][2] = {{50, 10}, {25, 25}, {25, 25}, {10, 50}};
  for (int t = 1; t <= 4; ++t) {
    d.teams[t].name = names[t - 1];
    Season(d.teams[t], goals[t - 1][0], goals[t - 1][1]);
  }
  return d;
}

double Ratio(double goals, double expected) { return goals / expected; }

class MovesTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // League 1, whose six sides carry priors of a season: two strong, two
    // weak, two level.
    CurrentLeague = 1;
    TeamCount = 6;
    const double ratios[] = {1.6, 1.4, 1.0, 1.0, 0.7, 0.6};
    for (int16_t t = 1; t <= 6; ++t) {
      Teams[t].name = "Oma " + std::to_string(t);
      TeamPriors[t] = {20 * ratios[t - 1], 20, 20 / ratios[t - 1], 20};
    }
    WriteLeagueFile(2, OtherLeague());
  }
};

TEST_F(MovesTest, BeforeAnyLevelTheTableItLeftDecides) {
  const TeamPrior weak = WeakSidePrior(), strong = StrongSidePrior();
  ASSERT_GT(Ratio(strong.scored, strong.scoredExpected), 1.3);
  ASSERT_LT(Ratio(weak.scored, weak.scoredExpected), 0.8);
  // From the top of league 2 it came up: the weakest sides' prior, as
  // every newcomer had before. From its bottom it came down: the strongest'.
  ASSERT_TRUE(AppendTeam("Huippu"));
  ASSERT_TRUE(AppendTeam("Pohja"));
  TeamPrior up = TeamPriors[7], down = TeamPriors[8];
  EXPECT_EQ(up.cameFrom, 2);
  EXPECT_EQ(down.cameFrom, 2);
  EXPECT_GT(up.attackThere, 0.5);
  EXPECT_LT(down.attackThere, -0.5);
  up.cameFrom = down.cameFrom = 0;
  up.attackThere = up.defenceThere = down.attackThere = down.defenceThere = 0;
  EXPECT_EQ(up, weak);
  EXPECT_EQ(down, strong);
  // Found nowhere: the weak sides' prior, nothing noted of a league.
  ASSERT_TRUE(AppendTeam("Outo"));
  EXPECT_EQ(TeamPriors[9], weak);
}

// A league with no priors yet has no sides to compare with: the teams
// bring their strengths as they were there.
TEST_F(MovesTest, ALeagueWithoutPriorsTakesTheStrengthsAsTheyAre) {
  League = EmptyLeague();
  ASSERT_TRUE(AppendTeam("Huippu"));
  ASSERT_TRUE(AppendTeam("Pohja"));
  const TeamPrior &top = TeamPriors[1], &bottom = TeamPriors[2];
  EXPECT_NEAR(std::log(Ratio(top.scored, top.scoredExpected)), top.attackThere, 1e-9);
  EXPECT_NEAR(std::log(Ratio(bottom.conceded, bottom.concededExpected)), bottom.defenceThere, 1e-9);
  EXPECT_GT(Ratio(top.scored, top.scoredExpected), 1.5);
  EXPECT_GT(Ratio(bottom.conceded, bottom.concededExpected), 1.5);
  // Found nowhere: nothing, as before.
  ASSERT_TRUE(AppendTeam("Outo"));
  EXPECT_EQ(TeamPriors[3], TeamPrior{});
}

TEST_F(MovesTest, ALearnedLevelConvertsTheStrengthItBrings) {
  // Two earlier sides from league 2 scored half as much here, relatively,
  // and let in as much.
  League.levels[2] = {2 * std::log(0.5), 0, 2};
  ASSERT_TRUE(AppendTeam("Huippu"));
  const TeamPrior& p = TeamPriors[7];
  EXPECT_EQ(p.cameFrom, 2);
  EXPECT_EQ(p.lent, 1);  // not among the league's own sides
  EXPECT_NEAR(Ratio(p.scored, p.scoredExpected), 0.5 * std::exp(p.attackThere), 1e-9);
  EXPECT_NEAR(Ratio(p.conceded, p.concededExpected), std::exp(p.defenceThere), 1e-9);
  EXPECT_GT(p.scoredExpected, 5);  // a part of what it showed there
  EXPECT_LT(p.scoredExpected, 40);
}

TEST_F(MovesTest, ItsFirstSeasonHereTeachesTheLevel) {
  ASSERT_TRUE(AppendTeam("Huippu"));
  const double there = TeamPriors[7].attackThere, defenceThere = TeamPriors[7].defenceThere;
  for (int16_t t = 1; t <= 7; ++t) Season(Teams[t], 25, 25);  // all level here
  StartNewSeason();
  const LeagueLevel& level = League.levels[2];
  EXPECT_EQ(level.teams, 1);
  EXPECT_NEAR(level.attack, std::log(26.0 / 26.0) - there, 0.05);
  EXPECT_NEAR(level.defence, -defenceThere, 0.05);
  EXPECT_EQ(TeamPriors[7].cameFrom, 0);
  // Learned once: the next reset adds nothing.
  for (int16_t t = 1; t <= 7; ++t) Season(Teams[t], 25, 25);
  StartNewSeason();
  EXPECT_EQ(League.levels[2].teams, 1);
}

// Added before the reset that starts its first season here (the old
// season's figures still in): the reset leaves its prior as it came, so
// the season after still teaches the level.
TEST_F(MovesTest, ATeamAddedBeforeTheResetKeepsWhatItBrought) {
  for (int16_t t = 1; t <= 6; ++t) Season(Teams[t], 20 + t, 25);
  ASSERT_TRUE(AppendTeam("Pohja"));
  const TeamPrior brought = TeamPriors[7];
  StartNewSeason();
  EXPECT_EQ(TeamPriors[7], brought);
  EXPECT_EQ(TeamPriors[1].lent, 0);
  for (int16_t t = 1; t <= 7; ++t) Season(Teams[t], 25, 25);
  StartNewSeason();
  EXPECT_EQ(League.levels[2].teams, 1);
}

TEST_F(MovesTest, ATeamThatLeftIsFoundAmongTheDeparted) {
  LeagueData other = OtherLeague();
  std::swap(League, other);
  CurrentLeague = 2;
  RemoveTeamPlace(4);  // Pohja leaves league 2
  ASSERT_EQ(League.departed[1].name, "Pohja");
  EXPECT_EQ(League.departed[1].place, 1.0);
  EXPECT_GT(League.departed[1].figures.conceded, League.departed[1].figures.concededExpected * 1.5);
  WriteLeagueFile(2, League);
  std::swap(League, other);
  CurrentLeague = 1;
  ASSERT_TRUE(AppendTeam("Pohja"));
  EXPECT_EQ(TeamPriors[7].cameFrom, 2);
  // Kept through one reset of the league it left, gone after the second.
  std::swap(League, other);
  CurrentLeague = 2;
  StartNewSeason();
  EXPECT_EQ(League.departed[1].name, "Pohja");
  StartNewSeason();
  EXPECT_EQ(League.departed[1], DepartedTeam{});
}

// Only the same sport's leagues, only files as they are: an ice hockey
// league's team of the name is not looked at, and a damaged file is left
// where it is.
TEST_F(MovesTest, OtherSportsAndDamagedFilesAreNotLookedAt) {
  LeagueData hockey = OtherLeague();
  WriteLeagueFile(8, hockey);
  std::filesystem::remove("sarja02.dat");
  test::WriteBytes("sarja03.dat", std::vector<uint8_t>(100, 7));
  const TeamPrior weak = WeakSidePrior();
  ASSERT_TRUE(AppendTeam("Pohja"));
  EXPECT_EQ(TeamPriors[7], weak);
  EXPECT_TRUE(std::filesystem::exists("sarja03.dat"));
  EXPECT_FALSE(std::filesystem::exists("sarja03.dat.vioittunut"));
  // From ice hockey's side the football league is not looked at either.
  WriteLeagueFile(2, OtherLeague());
  League = EmptyLeague();
  CurrentLeague = 9;
  ASSERT_TRUE(AppendTeam("Huippu"));
  EXPECT_EQ(TeamPriors[1].cameFrom, 8);
}

// The source the replay and the tests give replaces the files.
TEST_F(MovesTest, AGivenSourceIsAskedInstead) {
  int asked = 0;
  SetLeagueSource([&](int league, LeagueData& out) {
    ++asked;
    if (league != 5) return false;
    out = OtherLeague();
    return true;
  });
  ASSERT_TRUE(AppendTeam("Pohja"));
  SetLeagueSource({});
  EXPECT_EQ(TeamPriors[7].cameFrom, 5);
  EXPECT_EQ(asked, 4);  // the other football leagues until found: 2, 3, 4, 5
}

// Teams that come in together (an import) ask each other league once, and
// get what each would get alone.
TEST_F(MovesTest, TeamsAddedTogetherReadEachLeagueOnce) {
  int asked[kLeagues + 1] = {};
  SetLeagueSource([&](int league, LeagueData& out) {
    ++asked[league];
    if (league != 5) return false;
    out = OtherLeague();
    return true;
  });
  const LeagueData start = League;
  for (const char* name : {"Huippu", "Pohja", "Outo"}) ASSERT_TRUE(AppendTeam(name));
  const LeagueData alone = League;
  EXPECT_EQ(asked[2], 3);

  League = start;
  for (int& n : asked) n = 0;
  AppendTeams({"Huippu", "Pohja", "Outo"});
  SetLeagueSource({});
  for (int k = 1; k <= kLeagues; ++k) EXPECT_EQ(asked[k], k >= 2 && k <= 7 ? 1 : 0) << "league " << k;
  EXPECT_EQ(League, alone);
  EXPECT_EQ(TeamPriors[7].cameFrom, 5);
  EXPECT_EQ(TeamPriors[8].cameFrom, 5);
  EXPECT_EQ(TeamPriors[9].cameFrom, 0);  // found nowhere
}

}  // namespace
