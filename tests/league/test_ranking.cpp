/*
 * Runs RankTeams over small tables of teams and compares the standing order and points it leaves
 * in the program's global state. The parameterized test resets the globals, fills in league, win
 * points and teams from a RankCase, ranks, and reads StandingOrder and TeamPoints, both indexed
 * from 1. Two plain tests cover sixteen-bit points and InsertRanked on its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/state.h"
#include "league/ranking.h"
#include "shell/reset.h"

namespace {

struct TeamFigures {
  int homeWins = 0, homeDraws = 0, awayWins = 0, awayDraws = 0;
};

struct RankCase {
  const char* name;
  int league;
  int16_t winPoints;  // as LoadLeague left it
  // Chooses the games that count: 0 takes both venues, 1 home and 2 away, so {9, 9, 0, 0} under
  // mode 2 scores 0 points.
  int mode;
  std::vector<TeamFigures> teams;
  std::vector<int16_t> order;   // expected positions 1..n
  // May be shorter than the team list, since the test compares just the entries given: {0, 3, 6}
  // checks teams 1 to 3 of 28.
  std::vector<int16_t> points;  // expected TeamPoints 1..n
};
void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }

std::vector<TeamFigures> Equal(int n) { return std::vector<TeamFigures>(static_cast<size_t>(n)); }

// On equal points team 2 is expected above team 1, while later teams join at the bottom: n = 6
// gives 2, 1, 3, 4, 5, 6.
std::vector<int16_t> AllEqualOrder(int n) {
  std::vector<int16_t> o;
  if (n >= 2) o = {2, 1};
  else if (n == 1) o = {1};
  for (int t = 3; t <= n; ++t) o.push_back(static_cast<int16_t>(t));
  return o;
}

class RankTeamsTest : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankTeamsTest, Orders) {
  const RankCase& c = GetParam();
  ResetProgramState();
  CurrentLeague = static_cast<int16_t>(c.league);
  WinPoints = c.winPoints;
  TeamCount = static_cast<int16_t>(c.teams.size());
  for (size_t i = 0; i < c.teams.size(); ++i) {
    TeamRecord& t = Teams[static_cast<int>(i) + 1];
    t.wins[kHome] = static_cast<int16_t>(c.teams[i].homeWins);
    t.draws[kHome] = static_cast<int16_t>(c.teams[i].homeDraws);
    t.wins[kAway] = static_cast<int16_t>(c.teams[i].awayWins);
    t.draws[kAway] = static_cast<int16_t>(c.teams[i].awayDraws);
    // Team 1 gets 100 goals and team 2 gets 99, yet AllEqual expects team 2 first, so a ranking
    // that looked at goals would fail.
    t.goalsFor[kHome] = static_cast<int16_t>(100 - i);  // goals never decide
  }
  RankTeams(1, TeamCount, static_cast<int16_t>(c.mode));
  // Goes past the teams ranked: positions beyond the expected order must hold -1, which for
  // NoTeams means all of them.
  for (int p = 1; p <= kMaxTeams; ++p) {
    int16_t expected = p <= static_cast<int>(c.order.size()) ? c.order[static_cast<size_t>(p) - 1] : -1;
    EXPECT_EQ(StandingOrder[p], expected) << "position " << p;
  }
  for (size_t i = 0; i < c.points.size(); ++i) EXPECT_EQ(TeamPoints[static_cast<int>(i) + 1], c.points[i]);
}

std::vector<TeamFigures> Climbing(int n) {
  // Team t has t - 1 home wins: the last team leads.
  std::vector<TeamFigures> v;
  for (int t = 1; t <= n; ++t) v.push_back({t - 1, 0, 0, 0});
  return v;
}
std::vector<int16_t> Descending(int n) {
  std::vector<int16_t> o;
  for (int t = n; t >= 1; --t) o.push_back(static_cast<int16_t>(t));
  return o;
}

// The case name becomes part of the test name, so it must be unique. In TotalTenPoints three wins
// and a draw give 3 * 3 + 1 = 10, as league 2 ignores the 7 passed in.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankTeamsTest,
    ::testing::Values(
        RankCase{"WorkedExample", 1, 3, 0,
                 {{1, 0, 1, 0}, {1, 2, 0, 1}, {2, 0, 0, 0}, {0, 0, 0, 0}},
                 {2, 1, 3, 4}, {6, 6, 6, 0}},
        RankCase{"AllEqual", 3, 3, 0, Equal(6), AllEqualOrder(6), {0, 0, 0, 0, 0, 0}},
        RankCase{"OneTeamWithoutPoints", 1, 3, 0, Equal(1), {1}, {0}},
        RankCase{"OneTeamWithPoints", 1, 3, 0, {{2, 0, 0, 0}}, {1}, {6}},
        RankCase{"NoTeams", 1, 3, 0, {}, {}, {}},
        RankCase{"LeaderPushesAllDown", 1, 3, 0,
                 {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {5, 0, 0, 0}},
                 {4, 1, 2, 3}, {3, 1, 0, 15}},
        RankCase{"TwentyEightEqual", 5, 3, 0, Equal(28), AllEqualOrder(28), {}},
        RankCase{"TwentyEightClimbing", 5, 3, 1, Climbing(28), Descending(28), {0, 3, 6}},
        RankCase{"TotalTenPoints", 2, 7, 0, {{2, 0, 1, 1}, {0, 0, 0, 0}}, {1, 2}, {10, 0}},
        RankCase{"HomeViewIgnoresAwayWins", 1, 3, 1,
                 {{1, 0, 0, 0}, {0, 0, 9, 9}, {0, 2, 0, 0}},
                 {1, 3, 2}, {3, 0, 2}},
        RankCase{"AwayViewIgnoresHomeWins", 1, 3, 2,
                 {{9, 9, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                 {2, 3, 1}, {0, 3, 1}},
        // Ice hockey: two points a win, so one win equals two draws.
        RankCase{"HockeyTwoPointsAWin", 8, 2, 0,
                 {{1, 0, 0, 0}, {0, 1, 0, 1}, {0, 0, 0, 3}},
                 {3, 2, 1}, {2, 2, 3}},
        // Leagues 1 and 2 always rank with three points, whatever was set.
        RankCase{"LeagueTwoForcesThree", 2, 2, 0, {{1, 0, 0, 0}, {0, 2, 0, 0}}, {1, 2}, {3, 2}},
        RankCase{"FootballLeagueSevenKeepsThree", 7, 3, 0, {{1, 0, 0, 0}, {0, 2, 0, 0}}, {1, 2}, {3, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RankTeams, PointsWrapInSixteenBits) {
  ResetProgramState();
  CurrentLeague = 1;
  TeamCount = 1;
  Teams[1].wins[kHome] = 11000;  // 33000 points do not fit
  // Mode 1 with league 1's three points gives 33000, which wraps to -32536.
  RankTeams(1, 1, 1);
  EXPECT_EQ(TeamPoints[1], static_cast<int16_t>(33000 - 65536));
}

TEST(InsertRanked, ShiftsFromTheBottom) {
  ResetProgramState();
  for (int p = 1; p <= kMaxTeams; ++p) StandingOrder[p] = -1;
  StandingOrder[1] = 5;
  StandingOrder[2] = 6;
  StandingOrder[3] = 7;
  // Count 4, position 2, team 9: 7 moves to place 4 before 6 moves to place 3. Starting from the
  // top, 6 would overwrite 7 first.
  InsertRanked(4, 2, 9);
  EXPECT_EQ(std::vector<int16_t>({StandingOrder[1], StandingOrder[2], StandingOrder[3], StandingOrder[4]}),
            std::vector<int16_t>({5, 9, 6, 7}));
  InsertRanked(5, 5, 3);  // position equal to count: nothing moves
  EXPECT_EQ(StandingOrder[4], 7);
  EXPECT_EQ(StandingOrder[5], 3);
}

}  // namespace
