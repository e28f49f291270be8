// Two tiers replayed together: the sides relegated from the first tier are
// found there when they come into the second, and the replay scores
// leagues that share no team just as it scores each alone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "harness.h"
#include "replay_run.h"
#include "season_csv.h"

namespace {

// A game's estimate as the predictions file holds it.
using GameKey = std::tuple<std::string, std::string, std::string>;  // date, home, away
using Predictions = std::map<GameKey, scoring::Probs>;

Predictions ReadPredictions(const std::string& path) {
  Predictions p;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  const bool withLeague = line.rfind("League,", 0) == 0;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, ',');) f.push_back(field);
    const size_t at = withLeague ? 1 : 0;
    p[{f[at], f[at + 1], f[at + 2]}] = {std::stod(f[at + 3]), std::stod(f[at + 4]), std::stod(f[at + 5])};
  }
  return p;
}

std::string FileDate(const sim::CalendarDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
  return buf;
}

// How far the estimates of the first five games of the clubs that moved
// into a tier (teams of each season not in its tier the season before,
// but in the other tier) stand from the truth: the mean absolute
// difference of the moved club's chance to win.
struct MovedErrors {
  double sum = 0;
  int games = 0;
  double Mean() const { return games ? sum / games : 0; }
};

MovedErrors ErrorsOfMoved(const std::vector<sim::HistorySeason>& tier, const std::vector<sim::HistorySeason>& other,
                          const Predictions& p, int fromSeason, bool stayers = false) {
  MovedErrors e;
  for (size_t s = static_cast<size_t>(fromSeason); s < tier.size(); ++s) {
    std::set<std::string> moved;
    for (const std::string& t : tier[s].teams)
      if (std::find(tier[s - 1].teams.begin(), tier[s - 1].teams.end(), t) == tier[s - 1].teams.end() &&
          std::find(other[s - 1].teams.begin(), other[s - 1].teams.end(), t) != other[s - 1].teams.end())
        moved.insert(t);
    if (stayers) {
      std::set<std::string> stayed;
      for (const std::string& t : tier[s].teams)
        if (!moved.count(t)) stayed.insert(t);
      moved = stayed;
    }
    std::map<std::string, int> played;
    for (const sim::HistoryGame& g : tier[s].games)
      for (const std::string* side : {&g.home, &g.away}) {
        if (!moved.count(*side) || played[*side]++ >= 5) continue;
        const auto it = p.find({FileDate(g.date), g.home, g.away});
        if (it == p.end()) continue;
        const bool home = side == &g.home;
        const double model = home ? it->second.home : it->second.away;
        const double truth = home ? g.truth.home : g.truth.away;
        e.sum += std::abs(model - truth);
        ++e.games;
      }
  }
  return e;
}

class TwoTiersTest : public test::ProgramTest {
 protected:
  // Both tiers of the history written out, replayed together and each
  // alone; the predictions of each run.
  void ReplayTiers(const sim::History& h) {
    std::filesystem::create_directories("ylempi");
    std::filesystem::create_directories("alempi");
    const std::vector<std::string> top = sim::WriteHistoryCsvs(h, "ylempi"), lower = sim::WriteHistoryCsvs(h, "alempi", true);
    struct Run {
      std::vector<replay::LeagueSeasons> leagues;
      const char* path;
      Predictions* into;
    };
    for (const Run& r : {Run{{{1, top}, {2, lower}}, "yhdessa.csv", &together},
                         Run{{{1, top}}, "ylempi.csv", &topAlone}, Run{{{2, lower}}, "alempi.csv", &lowerAlone}}) {
      replay::Options o;
      o.leagues = r.leagues;
      o.predictionsPath = r.path;
      replay::Report report;
      std::vector<std::string> errors;
      ASSERT_TRUE(replay::Run(o, report, errors)) << (errors.empty() ? "" : errors.front());
      *r.into = ReadPredictions(r.path);
      if (r.leagues.size() == 2) togetherReport = report;
    }
  }
  Predictions together, topAlone, lowerAlone;
  replay::Report togetherReport;
};

TEST_F(TwoTiersTest, RelegatedSidesStartNearTheirStrengthPromotedOnesAsBefore) {
  sim::HistoryPlan plan = sim::FootballHistory(8);
  plan.secondTierPlays = true;
  MovedErrors down, downAlone, up, upAlone, stay;
  for (uint64_t seed : {41, 42, 43}) {
    const sim::History h = sim::MakeHistory(plan, seed);
    ASSERT_EQ(h.secondTier.size(), 8u);
    ReplayTiers(h);
    ASSERT_EQ(together.size(), topAlone.size() + lowerAlone.size());
    auto add = [](MovedErrors& to, const MovedErrors& e) {
      to.sum += e.sum;
      to.games += e.games;
    };
    add(down, ErrorsOfMoved(h.secondTier, h.seasons, together, 1));
    add(downAlone, ErrorsOfMoved(h.secondTier, h.seasons, lowerAlone, 1));
    add(up, ErrorsOfMoved(h.seasons, h.secondTier, together, 1));
    add(upAlone, ErrorsOfMoved(h.seasons, h.secondTier, topAlone, 1));
    add(stay, ErrorsOfMoved(h.secondTier, h.seasons, together, 1, true));
    // The first promotion, before any side has shown the level: exactly
    // the weak sides' prior, as before, so every estimate of the first
    // tier's second season is the same.
    int same = 0, season2 = 0;
    for (const sim::HistoryGame& g : h.seasons[1].games) {
      const GameKey k{FileDate(g.date), g.home, g.away};
      ++season2;
      same += together.at(k).home == topAlone.at(k).home && together.at(k).away == topAlone.at(k).away;
    }
    EXPECT_EQ(same, season2) << seed;
  }
  ASSERT_GT(down.games, 3 * 7 * 3 * 5 - 10);
  std::printf("first five games of the moved sides, mean |model - truth| of their chance to win: relegated %.4f "
              "(alone %.4f), promoted %.4f (alone %.4f), the second tier's others %.4f\n",
              down.Mean(), downAlone.Mean(), up.Mean(), upAlone.Mean(), stay.Mean());
  // Relegated sides: near their strength, not given the weakest sides':
  // more than half the way from the error of the weak sides' prior to
  // that of the sides who stayed.
  EXPECT_LT(down.Mean(), stay.Mean() + 0.5 * (downAlone.Mean() - stay.Mean()));
  EXPECT_LT(down.Mean(), 0.8 * downAlone.Mean());
  // Promoted sides: as well as before, or better.
  EXPECT_LT(up.Mean(), upAlone.Mean() + 0.005);
  // The replay prints the newcomers' games and the first five apart.
  EXPECT_GT(togetherReport.newcomers.model.games, 0);
  EXPECT_GT(togetherReport.firstFive.model.games, 0);
  EXPECT_EQ(togetherReport.byLeague.size(), 2u);
}

// Leagues with no team in common: replayed together they score just as
// each replayed alone, league by league and in total.
TEST_F(TwoTiersTest, LeaguesThatShareNoTeamScoreAsEachAlone) {
  const sim::History a = sim::MakeHistory(sim::FootballHistory(4), 61);
  sim::History b = sim::MakeHistory(sim::FootballHistory(4), 62);
  for (sim::HistorySeason& s : b.seasons) {
    for (std::string& t : s.teams) t = "Muu" + t.substr(5);
    for (sim::HistoryGame& g : s.games) {
      g.home = "Muu" + g.home.substr(5);
      g.away = "Muu" + g.away.substr(5);
    }
  }
  std::filesystem::create_directories("a");
  std::filesystem::create_directories("b");
  const std::vector<std::string> fa = sim::WriteHistoryCsvs(a, "a"), fb = sim::WriteHistoryCsvs(b, "b");
  auto run = [](const std::vector<replay::LeagueSeasons>& leagues) {
    replay::Options o;
    o.leagues = leagues;
    o.fromSeason = 2;
    replay::Report r;
    std::vector<std::string> errors;
    EXPECT_TRUE(replay::Run(o, r, errors));
    return r;
  };
  const replay::Report both = run({{3, fa}, {5, fb}}), alone3 = run({{3, fa}}), alone5 = run({{5, fb}});
  ASSERT_EQ(both.byLeague.size(), 2u);
  for (auto [together, alone] : {std::pair{&both.byLeague[0], &alone3}, std::pair{&both.byLeague[1], &alone5}}) {
    EXPECT_EQ(together->model.games, alone->model.games);
    EXPECT_DOUBLE_EQ(together->model.rps, alone->model.rps);
    EXPECT_DOUBLE_EQ(together->model.logLoss, alone->model.logLoss);
    EXPECT_DOUBLE_EQ(together->elo.rps, alone->elo.rps);
  }
  EXPECT_EQ(both.model.games, alone3.model.games + alone5.model.games);
  EXPECT_NEAR(both.model.rps, alone3.model.rps + alone5.model.rps, 1e-9);
  EXPECT_EQ(both.newcomers.model.games, alone3.newcomers.model.games + alone5.newcomers.model.games);
  EXPECT_EQ(both.seasons, 8);
}

}  // namespace
