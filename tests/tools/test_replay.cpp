// The replay of whole seasons and the scores it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/csvgames.h"
#include "harness.h"
#include "replay_run.h"
#include "scoring.h"
#include "season_csv.h"

namespace {

using scoring::Outcome;
using scoring::Probs;

TEST(Scoring, HandWorkedCases) {
  const Probs p{0.5, 0.3, 0.2};
  struct Case {
    Outcome o;
    double rps, brier, logLoss;
  };
  // RPS: cumulative 0.5, 0.8 against 1,1 / 0,1 / 0,0, halved.
  for (const Case& c : {Case{Outcome::Home, (0.25 + 0.04) / 2, 0.25 + 0.09 + 0.04, -std::log(0.5)},
                        Case{Outcome::Draw, (0.25 + 0.04) / 2, 0.25 + 0.49 + 0.04, -std::log(0.3)},
                        Case{Outcome::Away, (0.25 + 0.64) / 2, 0.25 + 0.09 + 0.64, -std::log(0.2)}}) {
    EXPECT_NEAR(scoring::Rps(p, c.o), c.rps, 1e-12);
    EXPECT_NEAR(scoring::Brier(p, c.o), c.brier, 1e-12);
    EXPECT_NEAR(scoring::LogLoss(p, c.o), c.logLoss, 1e-12);
  }
  // A sure home win: nothing when right, the most when the away side wins.
  EXPECT_EQ(scoring::Rps({1, 0, 0}, Outcome::Home), 0);
  EXPECT_EQ(scoring::Rps({1, 0, 0}, Outcome::Away), 1);
  EXPECT_EQ(scoring::Brier({1, 0, 0}, Outcome::Away), 2);
  EXPECT_NEAR(scoring::LogLoss({1, 0, 0}, Outcome::Away), -std::log(1e-15), 1e-9);

  scoring::Scores s;
  s.Add(p, Outcome::Home);
  s.Add(p, Outcome::Away);
  EXPECT_EQ(s.games, 2);
  EXPECT_NEAR(s.MeanRps(), (0.145 + 0.445) / 2, 1e-12);
  EXPECT_EQ(scoring::OutcomeOf(2, 1), Outcome::Home);
  EXPECT_EQ(scoring::OutcomeOf(1, 1), Outcome::Draw);
  EXPECT_EQ(scoring::OutcomeOf(0, 3), Outcome::Away);
}

TEST(Scoring, EloFavoursTheStrongerAndTheHomeSide) {
  scoring::Elo elo;
  const Probs even = elo.Predict("A", "B");
  EXPECT_GT(even.home, even.away);  // the home advantage alone
  EXPECT_NEAR(even.home + even.draw + even.away, 1, 1e-12);
  for (int i = 0; i < 5; ++i) elo.Update("A", "B", Outcome::Home);
  EXPECT_GT(elo.Rating("A"), 1500);
  EXPECT_NEAR(elo.Rating("A") + elo.Rating("B"), 3000, 1e-9);  // nothing made or lost
  EXPECT_GT(elo.Predict("B", "A").away, even.away);
  // A new season: part of the lead kept; a newcomer starts where B stood.
  const double a = elo.Rating("A"), b = elo.Rating("B");
  elo.NewSeason({"A", "C"});
  EXPECT_NEAR(elo.Rating("A"), 1500 + (a - 1500) * 2 / 3, 1e-9);
  EXPECT_NEAR(elo.Rating("C"), 1500 + (b - 1500) * 2 / 3, 1e-9);

  scoring::Frequencies f;
  for (Outcome o : {Outcome::Home, Outcome::Home, Outcome::Draw}) f.Add(o);
  const Probs fp = f.Predict();
  EXPECT_NEAR(fp.home, 3.0 / 6, 1e-12);
  EXPECT_NEAR(fp.draw, 2.0 / 6, 1e-12);
  EXPECT_NEAR(fp.away, 1.0 / 6, 1e-12);
}

class ReplayTest : public test::ProgramTest {
 protected:
  std::vector<std::string> Simulate(const sim::Sport& sport, int seasons, uint64_t seed) {
    games.clear();
    sim::PlaySeasons(sport, seasons, seed, &games);
    return sim::WriteSeasonCsvs(games, dir_);
  }
  std::vector<sim::SimGame> games;
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST_F(ReplayTest, OnSimulatedSeasonsTheModelLandsBetweenTheTruthAndTheFrequencies) {
  struct Case {
    const char* name;
    const sim::Sport* sport;
    int seasons;
  };
  for (const Case& c : {Case{"football", &sim::kFootball, 4}, Case{"hockey", &sim::kHockey, 4}}) {
    replay::Options options;
    options.leagues = {{c.sport->league, Simulate(*c.sport, c.seasons, 11)}};
    options.predictionsPath = dir_ + "/ennusteet.csv";
    replay::Report r;
    std::vector<std::string> errors;
    ASSERT_TRUE(replay::Run(options, r, errors)) << errors.front();
    ASSERT_TRUE(r.truthKnown) << c.name;
    EXPECT_EQ(r.games, static_cast<int>(games.size()));
    EXPECT_EQ(r.model.games, r.truth.games);
    EXPECT_EQ(r.model.games, r.elo.games);
    EXPECT_EQ(r.model.games, r.frequencies.games);
    EXPECT_LT(r.truth.MeanRps(), r.model.MeanRps()) << c.name;
    EXPECT_LT(r.model.MeanRps(), r.frequencies.MeanRps()) << c.name;
    EXPECT_LT(r.truth.MeanBrier(), r.model.MeanBrier()) << c.name;
    EXPECT_LT(r.model.MeanBrier(), r.frequencies.MeanBrier()) << c.name;
    EXPECT_LT(r.truth.MeanLogLoss(), r.model.MeanLogLoss()) << c.name;
    EXPECT_LT(r.model.MeanLogLoss(), r.frequencies.MeanLogLoss()) << c.name;
    // Elo learns the strengths too.
    EXPECT_LT(r.elo.MeanRps(), r.frequencies.MeanRps()) << c.name;

    // One line a game, in the order played, the probabilities summing to 1.
    const std::vector<std::string> lines = Lines(options.predictionsPath);
    ASSERT_EQ(lines.size(), games.size() + 1) << c.name;
    EXPECT_EQ(lines[0], "Date,HomeTeam,AwayTeam,PH,PD,PA,FTHG,FTAG");
    for (size_t i = 0; i < games.size(); i += 97) {
      const sim::SimGame& g = games[i];
      std::stringstream line(lines[i + 1]);
      std::string date, home, away;
      double ph, pd, pa;
      int hg, ag;
      char comma;
      std::getline(line, date, ',');
      std::getline(line, home, ',');
      std::getline(line, away, ',');
      line >> ph >> comma >> pd >> comma >> pa >> comma >> hg >> comma >> ag;
      EXPECT_EQ(date, sim::CsvDate(g.season, g.round));
      EXPECT_EQ(home, "J" + std::to_string(g.home));
      EXPECT_EQ(away, "J" + std::to_string(g.away));
      EXPECT_EQ(hg, g.homeGoals);
      EXPECT_EQ(ag, g.awayGoals);
      EXPECT_NEAR(ph + pd + pa, 1, 1e-5);
    }
  }
}

TEST_F(ReplayTest, OnlyGamesAfterFiveOfEachTeamFromTheSeasonGivenAreScored) {
  const std::vector<std::string> files = Simulate(sim::kFootball, 3, 5);
  // 20 teams, one game a round each: from round 6 on, 33 rounds of 10 games.
  struct Case {
    int fromSeason, scored;
  };
  for (const Case& c : {Case{1, 3 * 330}, Case{3, 330}, Case{4, 0}}) {
    replay::Options options;
    options.leagues = {{1, files}};
    options.fromSeason = c.fromSeason;
    replay::Report r;
    std::vector<std::string> errors;
    ASSERT_TRUE(replay::Run(options, r, errors));
    EXPECT_EQ(r.model.games, c.scored) << c.fromSeason;
    EXPECT_EQ(r.games, 3 * 380);
  }
}

TEST_F(ReplayTest, BetweenSeasonsTheLeagueIsResetAndTheTeamsFollowTheFiles) {
  const std::string header = "Date,HomeTeam,AwayTeam,FTHG,FTAG\n";
  std::ofstream(dir_ + "/s1.csv") << header << "01/08/24,Ahma,Hölmö,1,0\n08/08/24,Kiiski,Ahma,2,2\n"
                                  << "15/08/24,Hölmö,Kiiski,0,3\n";
  std::ofstream(dir_ + "/s2.csv") << header << "01/08/25,Norppa,Ahma,1,1\n08/08/25,Kiiski,Norppa,0,1\n"
                                  << "15/08/25,Ahma,Kiiski,,\n";
  replay::Options options;
  options.leagues = {{1, {dir_ + "/s1.csv", dir_ + "/s2.csv"}}};
  replay::Report r;
  std::vector<std::string> errors;
  ASSERT_TRUE(replay::Run(options, r, errors));
  EXPECT_EQ(r.games, 5);
  EXPECT_EQ(r.upcoming, 1);  // a line without goals is not replayed
  // Hölmö is gone; Ahma and Kiiski moved up; Norppa came in after them.
  ASSERT_EQ(TeamCount, 3);
  EXPECT_EQ(Teams[1].name, "Ahma");
  EXPECT_EQ(Teams[2].name, "Kiiski");
  EXPECT_EQ(Teams[3].name, "Norppa");
  // Only the second season's games count.
  EXPECT_EQ(Teams[1].draws[kAway], 1);
  EXPECT_EQ(Teams[1].draws[kHome] + Teams[1].wins[kHome] + Teams[1].losses[kHome], 0);
  EXPECT_EQ(ResultList[39], (ResultRecord{"01.08.25", 3, 1, 1, 1, 0}));
  EXPECT_EQ(ResultList[38].homeTeam, 0);
  EXPECT_EQ(FixtureList[1].homeTeam, 0);

  std::ofstream(dir_ + "/bad.csv") << header << "01/08/25,Ahma,,1,1\n";
  options.leagues = {{1, {dir_ + "/s1.csv", dir_ + "/bad.csv"}}};
  errors.clear();
  EXPECT_FALSE(replay::Run(options, r, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], dir_ + "/bad.csv, rivi 2: vierasjoukkue puuttuu");
}

// The predictions file is in the results layout itself: names with a
// comma or a quote come back as they went in.
TEST_F(ReplayTest, PredictionsReadBackAsAResultsFile) {
  std::ofstream(dir_ + "/s.csv") << "Date,HomeTeam,AwayTeam,FTHG,FTAG\n01/08/24,\"Hove, Alb\",Köln,1,0\n"
                                 << "08/08/24,Köln,\"Say \"\"Hi\"\"\",2,2\n";
  replay::Options options;
  options.leagues = {{1, {dir_ + "/s.csv"}}};
  options.predictionsPath = dir_ + "/p.csv";
  replay::Report r;
  std::vector<std::string> errors;
  ASSERT_TRUE(replay::Run(options, r, errors));
  std::ifstream in(options.predictionsPath);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const CsvGames back = ReadGamesCsv(text);
  ASSERT_TRUE(back.problems.empty()) << back.problems[0].message << "\n" << text;
  ASSERT_EQ(back.games.size(), 2u);
  EXPECT_EQ(back.games[0].home, "Hove, Alb");
  EXPECT_EQ(back.games[0].away, "Köln"_cp);
  EXPECT_EQ(back.games[1].away, "Say \"Hi\"");
  EXPECT_EQ(back.games[1].homeGoals, 2);
}

TEST_F(ReplayTest, TheToolPrintsTheFigures) {
  const std::vector<std::string> files = Simulate(sim::kFootball, 2, 3);
  std::string cmd = std::string("'") + PALLO_REPLAY_TOOL + "' --from-season 2 --predictions '" + dir_ + "/p.csv'";
  for (const auto& f : files) cmd += " '" + f + "'";
  std::FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  std::string out;
  for (int c; (c = std::fgetc(p)) != EOF;) out += static_cast<char>(c);
  const int status = ::pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  for (const char* row : {"Kausia 2, otteluita 760; pisteytetty 330", "RPS", "malli", "frekvenssit", "Elo", "todellinen"})
    EXPECT_NE(out.find(row), std::string::npos) << row << "\n" << out;
  EXPECT_EQ(Lines(dir_ + "/p.csv").size(), 761u);

  // Bad arguments end with 2 and say why; a run that scores nothing says so
  // rather than printing zeros, which would read as perfect scores.
  const std::string two = " '" + files[0] + "' '" + files[1] + "'";
  std::ofstream(dir_ + "/short.csv") << "Date,HomeTeam,AwayTeam,FTHG,FTAG\n01/08/24,Ahma,Kiiski,1,0\n";
  struct Case {
    std::string args;
    int status;
    const char* says;
    const char* never;
  };
  const Case cases[] = {
      {"--league 12 x.csv", 2, "sarjan numero on 1-10", "RPS"},
      {"--from-season 3" + two, 2, "--from-season 3, mutta kausia on vain 2", "RPS"},
      {"--from-season 0" + two, 2, "kauden numeron 1 tai suuremman", "RPS"},
      {"--predictions", 2, "--predictions tarvitsee arvon", "RPS"},
      {"--kausi 2" + two, 2, "tuntematon valitsin --kausi", "RPS"},
      {"", 2, "anna ainakin yhden kauden tiedosto", "RPS"},
      {"'" + dir_ + "/ei.csv'", 2, "ei.csv ei voi lukea", "RPS"},
      {"'" + dir_ + "/short.csv'", 0, "Ei pisteytettäviä otteluita", "0.0000"},
      // Several leagues: each number once, each with its files.
      {"--league 1" + two + " --league 1" + two, 2, "sarja 1 on annettu kahdesti", "RPS"},
      {"--league 1" + two + " --league 2", 2, "sarjalle 2 ei ole annettu kauden tiedostoa", "RPS"},
      {"--league 3" + two + " --league 5 '" + dir_ + "/short.csv'", 0, "sarja  5      0", "sarja  1"},
      {"--league 3" + two + " --league 5 '" + dir_ + "/short.csv'", 0, "Tulokkaiden ottelut", "nan"},
  };
  for (const Case& c : cases) {
    std::FILE* run = ::popen((std::string("'") + PALLO_REPLAY_TOOL + "' " + c.args + " 2>&1").c_str(), "r");
    std::string said;
    for (int ch; (ch = std::fgetc(run)) != EOF;) said += static_cast<char>(ch);
    EXPECT_EQ(WEXITSTATUS(::pclose(run)), c.status) << c.args << "\n" << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.args << "\n" << said;
    EXPECT_EQ(said.find(c.never), std::string::npos) << c.args << "\n" << said;
  }
}

}  // namespace
