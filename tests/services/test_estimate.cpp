#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "core/real6.h"
#include "fixtures/fixturelist.h"
#include "fixtures/odds.h"
#include "harness.h"
#include "league/table.h"
#include "season_sim.h"
#include "services/estimate.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {

double D(const Real6& r) { return Real6ToDouble(r); }

struct Estimate {
  double home, draw, away;
};
Estimate Estimated(int16_t home, int16_t away) {
  svc::EstimatePair(home, away);
  return {D(EstimateHome), D(EstimateDraw), D(EstimateAway)};
}

void Venue(int16_t t, int venue, int w, int d, int l, int gf, int ga) {
  TeamRecord& r = Teams[t];
  r.wins[venue] = static_cast<int16_t>(w);
  r.draws[venue] = static_cast<int16_t>(d);
  r.losses[venue] = static_cast<int16_t>(l);
  r.goalsFor[venue] = static_cast<int16_t>(gf);
  r.goalsAgainst[venue] = static_cast<int16_t>(ga);
}

// The Skellam distribution gives the same three probabilities in closed
// form through Bessel functions, independently of any summation.
svc::Outcomes Skellam(double mh, double ma) {
  const double z = 2 * std::sqrt(mh * ma);
  svc::Outcomes o;
  o.draw = std::exp(-(mh + ma)) * std::cyl_bessel_i(0.0, z);
  for (int k = 1; k < 200; ++k) {
    const double ik = std::cyl_bessel_i(static_cast<double>(k), z);
    o.home += std::exp(-(mh + ma)) * std::pow(mh / ma, k / 2.0) * ik;
    o.away += std::exp(-(mh + ma)) * std::pow(ma / mh, k / 2.0) * ik;
  }
  return o;
}

TEST(EstimatePoisson, ProbabilitiesAddUpAndMatchTheClosedForm) {
  const double rates[][2] = {{1.5, 1.15}, {0.05, 0.05}, {0.05, 15.0}, {3.1, 2.7}, {15.0, 15.0}, {6.5, 0.4}};
  for (const auto& r : rates) {
    const svc::Outcomes o = svc::PoissonOutcomes(r[0], r[1]);
    EXPECT_NEAR(o.home + o.draw + o.away, 1.0, 1e-9) << r[0] << " " << r[1];
    if (r[0] * r[1] < 100) {  // where the Bessel series is well conditioned
      const svc::Outcomes s = Skellam(r[0], r[1]);
      EXPECT_NEAR(o.home, s.home, 1e-9) << r[0] << " " << r[1];
      EXPECT_NEAR(o.draw, s.draw, 1e-9);
      EXPECT_NEAR(o.away, s.away, 1e-9);
    }
  }
  // No goals expected on either side: always a draw.
  const svc::Outcomes nil = svc::PoissonOutcomes(0, 0);
  EXPECT_EQ(nil.draw, 1.0);
  EXPECT_EQ(nil.home + nil.away, 0.0);
}

// The draw correction on every pair of rates the estimate can give
// (0.05 to 15 each, the ends included): each probability strictly between
// 0 and 1 and the three adding up to 1, at the weights of both sports and
// at the ends of the tuning grid.
TEST(EstimateDraw, EveryProbabilityStaysWithinZeroAndOneAndTheyAddUpToOne) {
  std::vector<svc::ModelWeights> weights = {svc::WeightsOf(1), svc::WeightsOf(8)};
  for (double shift : {-1.0, 0.0, 0.25, 1.0})
    for (double slope : {0.0, 0.45, 2.0}) {
      svc::ModelWeights w;
      w.drawShift = shift;
      w.drawSlope = slope;
      weights.push_back(w);
    }
  std::vector<double> rates = {0.05, 15.0, std::nextafter(15.0, 0.0), 0.0500001};
  for (double r = 0.05; r < 15; r *= 1.17) rates.push_back(r);
  int pairs = 0;
  for (const svc::ModelWeights& w : weights)
    for (double h : rates)
      for (double a : rates) {
        const svc::Outcomes o = svc::GoalOutcomes(h, a, w);
        ++pairs;
        for (double p : {o.home, o.draw, o.away}) {
          ASSERT_GT(p, 0) << h << " " << a << " shift " << w.drawShift << " slope " << w.drawSlope;
          ASSERT_LT(p, 1) << h << " " << a << " shift " << w.drawShift << " slope " << w.drawSlope;
        }
        ASSERT_NEAR(o.home + o.draw + o.away, 1.0, 1e-12) << h << " " << a;
      }
  EXPECT_GT(pairs, 14 * 40 * 40);
}

// Football's correction gives equal sides more draws than independent goal
// counts, lopsided games fewer, and keeps the ratio of the two wins.
TEST(EstimateDraw, MoreDrawsBetweenEqualsFewerInLopsidedGames) {
  const svc::ModelWeights w = svc::WeightsOf(1);
  ASSERT_GT(w.drawShift, 0);
  const svc::Outcomes evenP = svc::PoissonOutcomes(1.3, 1.1), even = svc::GoalOutcomes(1.3, 1.1, w);
  EXPECT_GT(even.draw, evenP.draw + 0.01);
  EXPECT_NEAR(even.home / even.away, evenP.home / evenP.away, 1e-9);
  const svc::Outcomes lopP = svc::PoissonOutcomes(3.0, 0.5), lop = svc::GoalOutcomes(3.0, 0.5, w);
  EXPECT_LT(lop.draw, lopP.draw);
  EXPECT_GT(lop.home, lopP.home);  // the favourite's chance follows
  // Ice hockey's is none: its weights were not fitted on real games.
  const svc::Outcomes hockey = svc::GoalOutcomes(3.1, 2.7, svc::WeightsOf(8)), plain = svc::PoissonOutcomes(3.1, 2.7);
  EXPECT_EQ(hockey.draw, plain.draw);
}

class EstimateTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    CurrentLeague = 1;
    TeamCount = 4;
    for (int16_t t = 1; t <= 4; ++t) Teams[t].name = "T" + std::to_string(t);
  }
  // Four teams after eight home and eight away games each, level overall.
  void Balanced() {
    for (int16_t t = 1; t <= 4; ++t) {
      Venue(t, kHome, 4, 2, 2, 12, 9);
      Venue(t, kAway, 2, 2, 4, 9, 12);
    }
  }
};

TEST_F(EstimateTest, OddsAreTheInverseProbabilitiesAsRealsAndAddUpToOne) {
  Balanced();
  Venue(1, kHome, 7, 1, 0, 20, 4);
  for (auto [h, a] : {std::pair<int16_t, int16_t>{1, 2}, {2, 1}, {3, 4}}) {
    const svc::Outcomes p = svc::PairProbabilities(h, a);
    EXPECT_NEAR(p.home + p.draw + p.away, 1.0, 1e-9);
    const Estimate e = Estimated(h, a);
    // Stored as Real6: within the rounding of a 40-bit mantissa.
    EXPECT_NEAR(e.home, 1 / p.home, 1e-11 * e.home);
    EXPECT_NEAR(e.draw, 1 / p.draw, 1e-11 * e.draw);
    EXPECT_NEAR(e.away, 1 / p.away, 1e-11 * e.away);
    EXPECT_NEAR(1 / e.home + 1 / e.draw + 1 / e.away, 1.0, 1e-9);
    EXPECT_EQ(EstimateHome, DoubleToReal6(e.home));
  }
}

TEST_F(EstimateTest, StrongerHomeTeamGetsLowerHomeOdds) {
  Balanced();
  Venue(1, kHome, 7, 1, 0, 21, 4);  // strong at home
  Venue(2, kHome, 1, 2, 5, 6, 15);  // weak at home
  const Estimate strong = Estimated(1, 3), weak = Estimated(2, 3), level = Estimated(4, 3);
  EXPECT_LT(strong.home, level.home);
  EXPECT_LT(level.home, weak.home);
  EXPECT_GT(strong.away, level.away);
  EXPECT_LT(weak.away, level.away);  // it lets in more at home
  // The away figures decide the away side: a team that wins away lowers
  // the away odds of its games.
  Venue(3, kAway, 7, 1, 0, 18, 5);
  EXPECT_LT(Estimated(4, 3).away, level.away);
}

TEST_F(EstimateTest, EachSideScoresAgainstTheOthersDefence) {
  Balanced();
  const svc::GoalRates base = svc::ExpectedGoals(1, 2);
  // The home side letting in more raises the away side's goals; its own
  // change only through the league's average.
  Venue(1, kHome, 4, 2, 2, 12, 16);
  svc::GoalRates r = svc::ExpectedGoals(1, 2);
  EXPECT_GT(r.away, base.away * 1.1);
  EXPECT_LT(std::abs(r.home / base.home - 1), (r.away / base.away - 1) / 2);
  // The away side letting in more raises the home side's goals.
  Balanced();
  Venue(2, kAway, 2, 2, 4, 9, 18);
  r = svc::ExpectedGoals(1, 2);
  EXPECT_GT(r.home, base.home * 1.1);
  EXPECT_LT(std::abs(r.away / base.away - 1), (r.home / base.home - 1) / 2);
}

// A side's strength rests on its games at both venues: its away goals
// count in its home games too, measured against the league's away rate.
TEST_F(EstimateTest, BothVenuesMakeAStrength) {
  Balanced();
  const svc::GoalRates base = svc::ExpectedGoals(1, 2);
  Venue(1, kAway, 6, 1, 1, 16, 4);
  Venue(3, kAway, 0, 1, 7, 2, 20);  // the league's sums stay the same
  const svc::GoalRates strong = svc::ExpectedGoals(1, 2);
  EXPECT_GT(strong.home, base.home * 1.1);
  EXPECT_LT(strong.away, base.away / 1.1);
  // The same goals against the same expectation weigh alike at either
  // venue: a home side 2 goals up in 8 home games, or in 8 away games.
  Balanced();
  Venue(1, kHome, 4, 2, 2, 14, 9);
  Venue(3, kHome, 4, 2, 2, 10, 9);
  const svc::GoalRates atHome = svc::ExpectedGoals(1, 2);
  Balanced();
  Venue(1, kAway, 2, 2, 4, 11, 12);
  Venue(3, kAway, 2, 2, 4, 7, 12);
  const svc::GoalRates away = svc::ExpectedGoals(1, 2);
  EXPECT_NEAR(atHome.home, away.home, 1e-12);
  EXPECT_NEAR(atHome.away, away.away, 1e-12);
}

TEST_F(EstimateTest, IdenticalTeamsAreSymmetric) {
  Balanced();
  const Estimate ab = Estimated(1, 2), ba = Estimated(2, 1);
  EXPECT_EQ(ab.home, ba.home);
  EXPECT_EQ(ab.draw, ba.draw);
  EXPECT_EQ(ab.away, ba.away);
  // The league's home sides score more: home odds below away odds.
  EXPECT_LT(ab.home, ab.away);
  // A long season without home advantage in the figures makes the two
  // outcomes nearly alike (the usual rates of football still weigh a little).
  for (int16_t t = 1; t <= 4; ++t) {
    Venue(t, kHome, 30, 40, 30, 120, 120);
    Venue(t, kAway, 30, 40, 30, 120, 120);
  }
  const Estimate even = Estimated(1, 2);
  EXPECT_NEAR(even.home, even.away, 0.02 * even.home);
  EXPECT_LT(even.home, even.away);
}

TEST_F(EstimateTest, LeagueWithNoGamesGivesLeagueAverageOdds) {
  struct Sport {
    int16_t league;
    Estimate e;
  } sports[] = {{1, {}}, {9, {}}};
  for (Sport& s : sports) {
    CurrentLeague = s.league;
    s.e = Estimated(1, 2);
    for (auto [h, a] : {std::pair<int16_t, int16_t>{3, 4}, {2, 1}, {0, 0}, {4, 29}}) {
      const Estimate other = Estimated(h, a);
      EXPECT_EQ(other.home, s.e.home) << s.league;
      EXPECT_EQ(other.draw, s.e.draw);
      EXPECT_EQ(other.away, s.e.away);
    }
    EXPECT_GT(s.e.home, 1.01);
    EXPECT_LT(s.e.away, 99.0);
    EXPECT_LT(s.e.home, s.e.away);
    EXPECT_NEAR(1 / s.e.home + 1 / s.e.draw + 1 / s.e.away, 1.0, 1e-9);
  }
  // Ice hockey's higher scoring makes a draw rarer than in football.
  EXPECT_GT(sports[1].e.draw, sports[0].e.draw * 1.4);
  EXPECT_LT(sports[0].e.draw, 4.0);
}

TEST_F(EstimateTest, LeagueAverageFollowsTheLeaguesOwnFigures) {
  CurrentLeague = 8;  // ice hockey
  // 40 games: home sides scored 4.0 a game, away sides 2.0.
  for (int16_t t = 1; t <= 4; ++t) {
    Venue(t, kHome, 6, 2, 2, 40, 20);
    Venue(t, kAway, 2, 2, 6, 20, 40);
  }
  const svc::GoalRates r = svc::LeagueGoalRates();
  EXPECT_GT(r.home, 3.7);
  EXPECT_LT(r.home, 4.0);
  EXPECT_GT(r.away, 2.0);
  EXPECT_LT(r.away, 2.3);
  // Level teams are expected to score just what the league does.
  const svc::GoalRates g = svc::ExpectedGoals(1, 2);
  EXPECT_NEAR(g.home, r.home, 1e-9);
  EXPECT_NEAR(g.away, r.away, 1e-9);
}

TEST_F(EstimateTest, ExtremeFiguresStayWithinTheOddsLimits) {
  Balanced();
  Venue(1, kHome, 14, 0, 0, 140, 0);
  Venue(2, kAway, 0, 0, 14, 0, 140);
  const Estimate e = Estimated(1, 2);
  EXPECT_EQ(e.home, D(DoubleToReal6(1.01)));
  EXPECT_EQ(e.away, 99.0);
  EXPECT_EQ(e.draw, 99.0);
  // Hand-edited nonsense (negative counters, team numbers outside the
  // league) still gives usable odds above zero.
  Venue(3, kHome, -5, 3, -2, -10, 4);
  Venue(4, kAway, 32767, 0, 0, -32768, 32767);
  for (auto [h, a] : {std::pair<int16_t, int16_t>{3, 4}, {4, 3}, {-1, 3}, {300, 301}, {3, 3}}) {
    const Estimate x = Estimated(h, a);
    for (double v : {x.home, x.draw, x.away}) {
      EXPECT_GE(v, 1.01) << h << "-" << a;
      EXPECT_LE(v, 99.0);
    }
  }
}

// Random leagues of both sports, from empty to hand-edited nonsense at
// both ends of 16 bits, with priors from none to the largest a file may
// hold: every odd stays within 1.01..99 and no probability is NaN.
TEST_F(EstimateTest, RandomAndExtremeLeaguesStayWithinTheLimits) {
  std::mt19937_64 rng(15);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto counter = [&](int kind) -> int16_t {
    switch (kind) {
      case 0: return 0;
      case 1: return static_cast<int16_t>(pick(0, 40));                 // a season
      case 2: return static_cast<int16_t>(pick(-32768, 32767));         // anything
      default: return static_cast<int16_t>(pick(0, 1) ? 32767 : -32768);  // the ends
    }
  };
  auto prior = [&](int kind) -> double {
    switch (kind) {
      case 0: return 0;
      case 1: return std::uniform_real_distribution<double>(0, 60)(rng);
      case 2: return std::uniform_real_distribution<double>(0, 1e7)(rng);
      default: return pick(0, 1) ? 1e7 : 1e-300;
    }
  };
  const double lowest = D(DoubleToReal6(svc::kMinOdds)), highest = D(DoubleToReal6(svc::kMaxOdds));
  int calls = 0;
  for (int league = 0; league < 4000; ++league) {
    League = EmptyLeague();
    CurrentLeague = static_cast<int16_t>(1 + league % 10);
    const int kind = league % 4;
    TeamCount = static_cast<int16_t>(league % 7 == 0 ? 0 : pick(2, 28));
    for (int16_t t = 1; t <= TeamCount; ++t) {
      for (int v = kHome; v <= kAway; ++v)
        for (Counter* c : {&Teams[t].wins, &Teams[t].draws, &Teams[t].losses, &Teams[t].goalsFor,
                           &Teams[t].goalsAgainst})
          (*c)[v] = counter(kind);
      TeamPriors[t] = {prior(kind), prior(kind), prior(kind), prior(kind)};
      for (int g = 1; g <= kLatestGames; ++g)
        if (pick(0, 1)) {
          LatestGames[t].homeTeam[g] = pick(0, 1) ? t : static_cast<int16_t>(pick(-1, 30));
          LatestGames[t].awayTeam[g] = LatestGames[t].homeTeam[g] == t ? static_cast<int16_t>(pick(-1, 30)) : t;
          LatestGames[t].homeGoals[g] = counter(kind);
          LatestGames[t].awayGoals[g] = counter(kind);
        }
    }
    for (int n = 0; n < 50; ++n, ++calls) {
      const int16_t h = static_cast<int16_t>(pick(-2, 30)), a = static_cast<int16_t>(pick(-2, 30));
      const svc::Outcomes p = svc::PairProbabilities(h, a);
      ASSERT_NEAR(p.home + p.draw + p.away, 1.0, 1e-9) << league << " " << h << "-" << a;
      const Estimate e = Estimated(h, a);
      for (double v : {e.home, e.draw, e.away}) {
        ASSERT_FALSE(std::isnan(v)) << league << " " << h << "-" << a;
        ASSERT_GE(v, lowest) << league << " " << h << "-" << a;
        ASSERT_LE(v, highest) << league << " " << h << "-" << a;
      }
    }
  }
  EXPECT_EQ(calls, 200000);
}

// The prior of earlier seasons decides a season's first games and fades
// as the season's own games come in.
TEST_F(EstimateTest, PriorLeadsUntilTheSeasonSpeaks) {
  for (int16_t league : {int16_t{1}, int16_t{8}}) {
    SCOPED_TRACE(league);
    League = EmptyLeague();
    CurrentLeague = league;
    TeamCount = 4;
    const Estimate blind = Estimated(1, 2);
    // Team 1 scored twice what was expected of it last season, team 2 half.
    TeamPriors[1] = {40, 20, 10, 20};
    TeamPriors[2] = {10, 20, 40, 20};
    const Estimate first = Estimated(1, 2);
    EXPECT_LT(first.home, blind.home / 1.3);
    EXPECT_GT(first.away, blind.away * 1.3);
    // Half a season in which the two are level pulls the odds back toward
    // the blind ones.
    for (int16_t t = 1; t <= 4; ++t) {
      Venue(t, kHome, 3, 3, 3, 14, 10);
      Venue(t, kAway, 3, 3, 3, 10, 14);
    }
    const Estimate later = Estimated(1, 2);
    EXPECT_GT(later.home, first.home);
    EXPECT_LT(later.away, first.away);
    EXPECT_LT(later.home, Estimated(3, 4).home);  // still some of it
  }
}

TEST_F(EstimateTest, RecentFormWeighsInAndFreeSlotsCountNothing) {
  Balanced();
  const Estimate before = Estimated(1, 2);
  // Games of other teams in team 1's record count nothing, like free slots.
  for (int k = 1; k <= 6; ++k) {
    LatestGames[1].homeTeam[k] = 3;
    LatestGames[1].awayTeam[k] = 4;
    LatestGames[1].homeGoals[k] = 5;
    LatestGames[1].date[k] = "01.01.26";
  }
  EXPECT_EQ(Estimated(1, 2).home, before.home);
  // Six heavy wins lower the odds of a home win.
  for (int k = 1; k <= 6; ++k) {
    LatestGames[1].homeTeam[k] = k % 2 ? 1 : 3;
    LatestGames[1].awayTeam[k] = k % 2 ? 3 : 1;
    LatestGames[1].homeGoals[k] = k % 2 ? 4 : 0;
    LatestGames[1].awayGoals[k] = k % 2 ? 0 : 4;
  }
  const Estimate form = Estimated(1, 2);
  EXPECT_LT(form.home, before.home);
  EXPECT_GT(form.away, before.away);
}

// Games drawn from known strengths, each predicted from the league figures
// as they stood before it: over the second halves of the seasons the
// model's Brier score must come within 5% of that of the true probabilities,
// and it must have learnt most of what the league average alone misses.
TEST_F(EstimateTest, CalibratedOnSimulatedSeasons) {
  const sim::BrierSums football = sim::PlaySeasons(sim::kFootball, 8, 2024);
  const sim::BrierSums hockey = sim::PlaySeasons(sim::kHockey, 6, 2025);
  sim::BrierSums all = football;
  all += hockey;
  ASSERT_GE(all.games, 2000);
  std::printf("Brier per game over %d games: model %.4f, truth %.4f, league average %.4f\n", all.games,
              all.model / all.games, all.truth / all.games, all.average / all.games);
  EXPECT_LE(all.model, 1.05 * all.truth);
  EXPECT_LE(all.model - all.truth, 0.5 * (all.average - all.truth));
  for (const sim::BrierSums* s : {&football, &hockey}) {
    EXPECT_GT(s->games, 1000);
    EXPECT_LE(s->model, 1.05 * s->truth);
    EXPECT_LT(s->model, s->average);
  }
}

// MatchOdds runs the fixture choice around ShowMatchOdds.
class MatchOddsTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    CurrentLeague = 1;
    const char* names[] = {"Alfa", "Beeta", "Gamma", "Delta"};
    TeamCount = 4;
    for (int16_t t = 1; t <= 4; ++t) {
      Teams[t].name = names[t - 1];
      Venue(t, kHome, 4, 2, 2, 12, 9);
      Venue(t, kAway, 2, 2, 4, 9, 12);
    }
    Venue(1, kHome, 7, 1, 0, 20, 4);
    FixtureList[1] = {"01.04.26", 1, 2, 0};
    FixtureList[2] = {"02.04.26", 3, 4, 1};
  }
  void Number(int n) {
    Keys(std::to_string(n));
    Key(key::Enter);
  }
  // Row 23 as ShowMatchOdds writes it for a pairing.
  static std::string OddsRow(int16_t h, int16_t a) {
    const svc::Outcomes p = svc::PairProbabilities(h, a);
    char buf[64];
    std::snprintf(buf, sizeof buf, "1 %5.2f %3.0f%% X %5.2f %3.0f%% 2 %5.2f %3.0f%%", 1 / p.home, 100 * p.home,
                  1 / p.draw, 100 * p.draw, 1 / p.away, 100 * p.away);
    return buf;
  }
};

TEST_F(MatchOddsTest, NoFixturesShowsTheNoticeThenTheTable) {
  FixtureList[1] = FixtureList[2] = MatchRecord{};
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd(MatchOdds), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  std::string notice;
  for (int x = 34; x <= 46; ++x) notice += static_cast<char>(keys.LastPresented().at(x, 12).ch);
  EXPECT_EQ(notice, "Ei otteluita.");
  EXPECT_EQ(Text(19, 30, 4), "Jal.Eng.Val ");  // the table is back
}

TEST_F(MatchOddsTest, ShowsPairingOddsAndPercentBelowThePrompt) {
  Number(1);
  EXPECT_EQ(RunUntilKeysEnd(MatchOdds), test::kWaitingForKey);  // waiting at the next prompt
  EXPECT_EQ(Text(52, 64, 21), "Pelin numero?");
  EXPECT_EQ(Text(67, 68, 21), "  ");  // the input field, blank again
  EXPECT_EQ(Attr(67, 21), AttrOf(Role::Field));
  EXPECT_EQ(Text(42, 79, 22), std::string(14, ' ') + "Alfa-Beeta" + std::string(14, ' '));
  EXPECT_EQ(Text(42, 79, 23), OddsRow(1, 2));
  EXPECT_EQ(Attr(42, 23), AttrOf(Role::Normal));
  // The strong home side is the favourite.
  const svc::Outcomes p = svc::PairProbabilities(1, 2);
  EXPECT_GT(p.home, p.away);
}

TEST_F(MatchOddsTest, SeveralGamesInOneRunAndEmptyPlacesAskedAgain) {
  Teams[1].name = "Alfa Seura KK";
  Number(1);
  Number(7);  // an empty place: asked again, the odds of game 1 stay
  EXPECT_EQ(RunUntilKeysEnd(MatchOdds), test::kWaitingForKey);
  EXPECT_EQ(Text(42, 79, 22), std::string(10, ' ') + "Alfa Seura KK-Beeta" + std::string(9, ' '));
  EXPECT_EQ(Text(42, 79, 23), OddsRow(1, 2));

  keys = ScriptedConsole{};
  Number(1);
  Number(7);
  Number(0);  // outside 1..40
  Number(2);  // the longer pairing before leaves nothing behind
  EXPECT_EQ(RunUntilKeysEnd(MatchOdds), test::kWaitingForKey);
  EXPECT_EQ(Text(42, 79, 22), std::string(14, ' ') + "Gamma-Delta" + std::string(13, ' '));
  EXPECT_EQ(Text(42, 79, 23), OddsRow(3, 4));

  Number(1);
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd(MatchOdds), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
  // Nothing was changed or saved.
  EXPECT_FALSE(std::filesystem::exists("sarja01.dat"));
  EXPECT_EQ(FixtureList[2].homeTeam, 3);
}

TEST_F(MatchOddsTest, LeavesTheLeftColumnOfTheListAlone) {
  // Places 21 and 22 of the list stand on rows 22 and 23 of the left half.
  for (int p = 3; p <= 22; ++p) FixtureList[p] = {"03.04.26", 2, 3, 0};
  FixtureListScreen();
  const ScreenBuffer list = Screen;
  Number(22);
  EXPECT_EQ(RunUntilKeysEnd(MatchOdds), test::kWaitingForKey);
  for (int y = 22; y <= 23; ++y)
    for (int x = 1; x <= 41; ++x) EXPECT_EQ(Screen.at(x, y), list.at(x, y)) << x << "," << y;
  EXPECT_EQ(Screen.at(80, 22), list.at(80, 22));
  EXPECT_EQ(Text(42, 79, 22), std::string(14, ' ') + "Beeta-Gamma" + std::string(13, ' '));
}

}  // namespace
