// The estimates on simulated histories, replayed through the league code
// as a user keeps a league: a reset between seasons, the relegated sides
// removed, the promoted ones added. The seeds differ from those the
// weights were tuned on.
#include <gtest/gtest.h>

#include <tuple>

#include "harness.h"
#include "season_replay.h"

namespace {

class SeasonReplayTest : public test::ProgramTest {
 protected:
  // Several histories of one sport, their scores summed.
  static sim::ReplayFigures Histories(sim::HistoryPlan (*plan)(int), int count, uint64_t seed) {
    sim::ReplayFigures all;
    for (int i = 0; i < count; ++i) all += sim::Replay(sim::MakeHistory(plan(10), seed + i));
    return all;
  }
  // The model against today's before it, the frequencies and the truth.
  static void ExpectGood(const char* part, const sim::Scores& model, const sim::Scores& before,
                         const sim::Scores& frequencies, const sim::Scores& truth, double margin,
                         double shareOfBeforesGap = 1) {
    SCOPED_TRACE(part);
    EXPECT_LT(model.Rps(), before.Rps());
    EXPECT_LT(model.Rps(), frequencies.Rps());
    EXPECT_LT(model.Rps() - truth.Rps(), margin);
    // Much of what the model before missed against the truth is won back.
    EXPECT_LT(model.Rps() - truth.Rps(), shareOfBeforesGap * (before.Rps() - truth.Rps()));
    EXPECT_LT(model.Brier(), before.Brier());
    EXPECT_LT(model.LogLoss(), before.LogLoss());
  }
  static void ExpectCalibrated(const char* part, const sim::Scores& s) {
    SCOPED_TRACE(part);
    EXPECT_GT(s.home.Slope(), 0.9);
    EXPECT_LT(s.home.Slope(), 1.1);
    EXPECT_GT(s.away.Slope(), 0.9);
    EXPECT_LT(s.away.Slope(), 1.1);
  }
};

TEST_F(SeasonReplayTest, FootballNearTheTruthAndCalibrated) {
  const sim::ReplayFigures f = Histories(sim::FootballHistory, 20, 100);
  sim::PrintFigures("football", f);
  ASSERT_GT(f.model.early.games, 8000);
  ASSERT_GT(f.model.settled.games, 50000);
  ExpectGood("settled", f.model.settled, f.before.settled, f.frequencies.settled, f.truth.settled, 0.01, 0.5);
  ExpectGood("early", f.model.early, f.before.early, f.frequencies.early, f.truth.early, 0.02, 0.5);
  ExpectCalibrated("settled", f.model.settled);
  ExpectCalibrated("early", f.model.early);
  ExpectCalibrated("all", f.model.All());
  // The model before was too cautious, as it measured on real leagues.
  EXPECT_GT(f.before.settled.home.Slope(), 1.1);
}

TEST_F(SeasonReplayTest, IceHockeyNearTheTruthAndCalibrated) {
  const sim::ReplayFigures f = Histories(sim::HockeyHistory, 20, 200);
  sim::PrintFigures("ice hockey", f);
  ExpectGood("settled", f.model.settled, f.before.settled, f.frequencies.settled, f.truth.settled, 0.01, 0.8);
  ExpectGood("early", f.model.early, f.before.early, f.frequencies.early, f.truth.early, 0.02, 0.5);
  ExpectCalibrated("settled", f.model.settled);
  // The first games of a season are a little bold in ice hockey, whose
  // sides differ less: checked more loosely.
  EXPECT_GT(f.model.early.home.Slope(), 0.75);
  EXPECT_GT(f.model.early.away.Slope(), 0.75);
}

// The prior is what makes the first weeks good: a reset that keeps nothing
// leaves them far worse.
TEST_F(SeasonReplayTest, ThePriorCarriesTheFirstWeeks) {
  sim::ReplayOptions none;
  none.keep = 0;
  const sim::History h = sim::MakeHistory(sim::FootballHistory(10), 300);
  const sim::ReplayFigures with = sim::Replay(h), without = sim::Replay(h, none);
  EXPECT_LT(with.model.early.Rps() + 0.01, without.model.early.Rps());
  EXPECT_LT(with.model.settled.Rps(), without.model.settled.Rps());
  // The truth and the baselines do not depend on the model.
  EXPECT_EQ(with.truth.early.rps, without.truth.early.rps);
  EXPECT_EQ(with.elo.settled.rps, without.elo.settled.rps);
}

// The replay runs through the league code: every season the right sides
// are in the league, and the tables hold the season's games alone.
TEST_F(SeasonReplayTest, HistoryTurnsThroughResetRemovalAndAdding) {
  const sim::History h = sim::MakeHistory(sim::FootballHistory(3), 400);
  ASSERT_EQ(h.seasons.size(), 3u);
  for (size_t s = 1; s < h.seasons.size(); ++s) {
    int changed = 0;
    for (const auto& t : h.seasons[s].teams)
      changed += std::find(h.seasons[s - 1].teams.begin(), h.seasons[s - 1].teams.end(), t) ==
                 h.seasons[s - 1].teams.end();
    EXPECT_EQ(changed, 3) << "season " << s + 1;
    EXPECT_EQ(h.seasons[s].games.size(), 380u);
    const sim::CalendarDate last = h.seasons[s - 1].games.back().date, first = h.seasons[s].games.front().date;
    EXPECT_LT(std::tuple(last.year, last.month, last.day), std::tuple(first.year, first.month, first.day));
  }
  sim::Replay(h);
  EXPECT_EQ(TeamCount, 20);
  double games = 0;
  for (int16_t t = 1; t <= TeamCount; ++t) {
    EXPECT_NE(std::find(h.seasons[2].teams.begin(), h.seasons[2].teams.end(), Teams[t].name), h.seasons[2].teams.end());
    games += GamesAt(Teams[t], kHome) + GamesAt(Teams[t], kAway);
    EXPECT_GT(TeamPriors[t].scoredExpected, 0) << Teams[t].name;
  }
  EXPECT_EQ(games, 2 * 380);
  // Home advantage and football's goal rates.
  const SeasonGoals g = LeagueSeasonGoals();
  EXPECT_GT(g.homeGoals / g.games, 1.2);
  EXPECT_LT(g.homeGoals / g.games, 1.9);
  EXPECT_GT(g.homeGoals, g.awayGoals * 1.1);
}

TEST(SeasonReplayScores, RankedProbabilityScoreByHand) {
  sim::Scores s;
  // 0.5 / 0.3 / 0.2 and a draw: cumulative 0.5 - 0 and 0.8 - 1.
  s.Add({0.5, 0.3, 0.2}, 1, 1);
  EXPECT_NEAR(s.Rps(), (0.25 + 0.04) / 2, 1e-15);
  EXPECT_NEAR(s.Brier(), 0.25 + 0.49 + 0.04, 1e-15);
  EXPECT_NEAR(s.LogLoss(), -std::log(0.3), 1e-15);
  // An away win against a sure home win is the worst case, 1.
  sim::Scores worst;
  worst.Add({1, 0, 0}, 0, 2);
  EXPECT_EQ(worst.Rps(), 1.0);
  // The slope: outcomes that follow p exactly give 1, outcomes that follow
  // a flattened p give the flattening.
  sim::Reliability r;
  for (double p : {0.2, 0.4, 0.6, 0.8}) {
    r.Add(p, 0.5 + 0.5 * (p - 0.5));
  }
  EXPECT_NEAR(r.Slope(), 0.5, 1e-12);
}

}  // namespace
