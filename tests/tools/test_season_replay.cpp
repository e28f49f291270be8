// The estimates on simulated histories, replayed through the league code
// as a user keeps a league: a reset between seasons, the relegated sides
// removed, the promoted ones added. The seeds differ from those the
// weights were tuned on.
#include <gtest/gtest.h>

#include <tuple>

#include "harness.h"
#include "replay_run.h"
#include "season_csv.h"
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
    EXPECT_LT(model.MeanRps(), before.MeanRps());
    EXPECT_LT(model.MeanRps(), frequencies.MeanRps());
    EXPECT_LT(model.MeanRps() - truth.MeanRps(), margin);
    // Much of what the model before missed against the truth is won back.
    EXPECT_LT(model.MeanRps() - truth.MeanRps(), shareOfBeforesGap * (before.MeanRps() - truth.MeanRps()));
    EXPECT_LT(model.MeanBrier(), before.MeanBrier());
    EXPECT_LT(model.MeanLogLoss(), before.MeanLogLoss());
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
  ExpectCalibrated("early", f.model.early);
  ExpectCalibrated("all", f.model.All());
}

// The prior is what makes the first weeks good: a reset that keeps nothing
// leaves them far worse.
TEST_F(SeasonReplayTest, ThePriorCarriesTheFirstWeeks) {
  sim::ReplayOptions none;
  none.keep = 0;
  const sim::History h = sim::MakeHistory(sim::FootballHistory(10), 300);
  const sim::ReplayFigures with = sim::Replay(h), without = sim::Replay(h, none);
  EXPECT_LT(with.model.early.MeanRps() + 0.01, without.model.early.MeanRps());
  EXPECT_LT(with.model.settled.MeanRps(), without.model.settled.MeanRps());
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

// The replay tool on a history written as results files: the model's
// scores between the truth's and the frequencies', and its slopes printed
// beside them.
TEST_F(SeasonReplayTest, ReplayToolPrintsTheSlopes) {
  const sim::History h = sim::MakeHistory(sim::FootballHistory(6), 500);
  replay::Options options;
  options.leagues = {{1, sim::WriteHistoryCsvs(h, ".")}};
  options.fromSeason = 2;
  replay::Report report;
  std::vector<std::string> errors;
  ASSERT_TRUE(replay::Run(options, report, errors)) << (errors.empty() ? "" : errors.front());
  ASSERT_TRUE(report.truthKnown);
  EXPECT_EQ(report.games, 6 * 380);
  EXPECT_LT(report.truth.MeanRps(), report.model.MeanRps());
  EXPECT_LT(report.model.MeanRps(), report.elo.MeanRps());
  EXPECT_LT(report.model.MeanRps(), report.frequencies.MeanRps());
  for (double slope : {report.model.home.Slope(), report.model.away.Slope()}) {
    EXPECT_GT(slope, 0.85);
    EXPECT_LT(slope, 1.15);
  }
  // The same games as the replay here: the reset, the removals and the
  // additions work alike, so the scores agree.
  const sim::ReplayFigures f = sim::Replay(h);
  EXPECT_EQ(f.model.settled.games, report.model.games);
  EXPECT_NEAR(f.model.settled.MeanRps(), report.model.MeanRps(), 1e-6);
  EXPECT_NEAR(f.model.settled.home.Slope(), report.model.home.Slope(), 1e-4);

  std::FILE* out = std::tmpfile();
  replay::Print(report, options, out);
  std::rewind(out);
  std::string text(4096, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), out));
  std::fclose(out);
  EXPECT_NE(text.find("kulma 1   kulma 2"), std::string::npos) << text;
  char model[64];
  std::snprintf(model, sizeof model, "%9.3f %9.3f\n", report.model.home.Slope(), report.model.away.Slope());
  const size_t line = text.find("malli");
  ASSERT_NE(line, std::string::npos);
  EXPECT_EQ(text.substr(text.find('\n', line) - 19, 20), model) << text;
}

// The reliability slope the replay prints beside its scores, by hand.
TEST(ReliabilitySlope, ByHand) {
  // Outcomes exactly as often as predicted: slope 1. Predictions 0.2 and
  // 0.6, each ten times, come true 2 and 6 times.
  scoring::Reliability exact;
  for (int i = 0; i < 10; ++i) {
    exact.Add(0.2, i < 2);
    exact.Add(0.6, i < 6);
  }
  EXPECT_NEAR(exact.Slope(), 1.0, 1e-12);
  // Too cautious: 0.4 and 0.6 come true 2 and 8 times in ten, so the
  // outcome rate rises 0.6 over a rise of 0.2 in the prediction: 3.
  scoring::Reliability cautious;
  for (int i = 0; i < 10; ++i) {
    cautious.Add(0.4, i < 2);
    cautious.Add(0.6, i < 8);
  }
  EXPECT_NEAR(cautious.Slope(), 3.0, 1e-12);
  // Summing two halves gives the slope of the whole.
  scoring::Reliability half1, half2;
  for (int i = 0; i < 10; ++i) {
    (i % 2 ? half1 : half2).Add(0.4, i < 2);
    (i % 2 ? half2 : half1).Add(0.6, i < 8);
  }
  half1 += half2;
  EXPECT_NEAR(half1.Slope(), 3.0, 1e-12);
  // Probabilities that never vary, or no games, give no slope.
  scoring::Reliability flat, none;
  for (int i = 0; i < 5; ++i) flat.Add(0.45, i < 2);
  EXPECT_EQ(flat.Slope(), 0.0);
  EXPECT_EQ(none.Slope(), 0.0);

  // The scores keep one for home wins and one for away wins.
  scoring::Scores s;
  s.Add({0.6, 0.2, 0.2}, scoring::Outcome::Home);
  s.Add({0.2, 0.2, 0.6}, scoring::Outcome::Away);
  s.Add({0.2, 0.2, 0.6}, scoring::Outcome::Draw);
  s.Add({0.6, 0.2, 0.2}, scoring::Outcome::Draw);
  EXPECT_EQ(s.home.n, 4);
  EXPECT_NEAR(s.home.Slope(), 1.25, 1e-12);  // 1 of 2 at 0.6, 0 of 2 at 0.2
  EXPECT_NEAR(s.away.Slope(), 1.25, 1e-12);
}

}  // namespace
