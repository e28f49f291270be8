// Row counts, check counts, model chances and the suggestion of the pools
// coupons, each against a plain listing of every row or every choice.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "pools/coupon.h"
#include "pools/scoring.h"

namespace {

using namespace pools;
using Marks = std::array<SignSet, kGames>;
using Line = std::array<int8_t, kGames>;

// Every row of the full system, listed.
std::vector<Row> ListRows(const Marks& marked) {
  std::vector<Row> rows;
  Row row{};
  std::function<void(int)> rec = [&](int g) {
    if (g == kGames) {
      rows.push_back(row);
      return;
    }
    for (int s = 0; s < kSigns; ++s)
      if (HasSign(marked[g], s)) {
        row[g] = static_cast<uint8_t>(s);
        rec(g + 1);
      }
  };
  rec(0);
  return rows;
}

ScoreCounts BruteCounts(const std::vector<Row>& rows, const Line& correct) {
  ScoreCounts out;
  for (const Row& r : rows) {
    int k = 0;
    for (int g = 0; g < kGames; ++g) k += r[g] == correct[g] ? 1 : 0;
    ++out.rows[k];
  }
  return out;
}

// Every outcome line with a non-zero model chance, and the best played
// row's score on it.
Chances BruteChances(const std::vector<Row>& rows, const Probabilities& p) {
  Chances out{};
  Line line{};
  std::function<void(int, double)> rec = [&](int g, double prob) {
    if (g == kGames) {
      int best = 0;
      for (const Row& r : rows) {
        int k = 0;
        for (int i = 0; i < kGames; ++i) k += r[i] == line[i] ? 1 : 0;
        best = std::max(best, k);
      }
      out[best] += prob;
      return;
    }
    for (int s = 0; s < kSigns; ++s) {
      if (p[g][s] == 0) continue;
      line[g] = static_cast<int8_t>(s);
      rec(g + 1, prob * p[g][s]);
    }
  };
  rec(0, 1.0);
  return out;
}

Marks RandomMarks(std::mt19937& rng, int varied) {
  Marks m{};
  std::uniform_int_distribution<int> set(1, 7), sign(0, 2);
  for (int g = 0; g < kGames; ++g) m[g] = g < varied ? static_cast<SignSet>(set(rng)) : SignBit(sign(rng));
  return m;
}

Line RandomLine(std::mt19937& rng, bool withUnknown) {
  Line l{};
  std::uniform_int_distribution<int> sign(withUnknown ? -1 : 0, 2);
  for (int8_t& s : l) s = static_cast<int8_t>(sign(rng));
  return l;
}

// Random probabilities for the first `open` games; the rest are certain,
// so a brute force over the outcomes stays small.
Probabilities RandomModel(std::mt19937& rng, int open) {
  Probabilities p{};
  std::uniform_real_distribution<double> u(0.05, 1.0);
  std::uniform_int_distribution<int> sign(0, 2);
  for (int g = 0; g < kGames; ++g) {
    if (g < open) {
      double a = u(rng), b = u(rng), c = u(rng), t = a + b + c;
      p[g] = {a / t, b / t, c / t};
    } else {
      p[g] = {0, 0, 0};
      p[g][sign(rng)] = 1;
    }
  }
  return p;
}

void ExpectChancesNear(const Chances& a, const Chances& b) {
  for (int k = 0; k <= kGames; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << "k=" << k;
}

Marks Parse(const char* text) {
  // "1 X 2 1X 12 X2 1X2 ..." : thirteen sets separated by blanks
  Marks m{};
  int g = 0;
  for (const char* p = text; *p && g < kGames; ++g) {
    while (*p == ' ') ++p;
    for (; *p && *p != ' '; ++p) m[g] |= SignBit(*p == '1' ? 0 : *p == 'X' ? 1 : 2);
  }
  return m;
}

TEST(PoolsScoring, RowCountsOfSmallAndMixedCoupons) {
  struct Case {
    const char* marks;
    uint64_t rows;
  } cases[] = {
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", 1},
      {"1X 1 1 1 1 1 1 1 1 1 1 1 1", 2},
      {"1X2 1 1 1 1 1 1 1 1 1 1 1 1", 3},
      {"1X 12 X2 1X2 1X2 1 X 2 1 X 2 1 X", 72},
      {"1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2 1X2", 1594323},
      {"1X 1X 1X 1X 1X 1X 1X 1X 1X 1X 1X 1X 1X", 8192},
  };
  for (const Case& c : cases) {
    const Marks m = Parse(c.marks);
    EXPECT_EQ(FullRowCount(m), c.rows) << c.marks;
    if (c.rows <= 10000) {
      EXPECT_EQ(ListRows(m).size(), c.rows) << c.marks;
    }
  }
  Marks empty = Parse("1 1 1 1 1 1 1 1 1 1 1 1 1");
  empty[7] = 0;
  EXPECT_EQ(FullRowCount(empty), 0u);
}

TEST(PoolsScoring, CheckCountsOfFixedCouponsAgainstTheListing) {
  struct Case {
    const char* marks;
    const char* correct;  // 13 signs
  } cases[] = {
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "1111111111111"},
      {"1 1 1 1 1 1 1 1 1 1 1 1 1", "2222222222222"},
      {"1X 12 X2 1X2 1X2 1 X 2 1 X 2 1 X", "1X21X2X21X21X"},
      {"1X2 1X2 1X2 1X2 1 1 1 1 1 1 1 1 1", "1X2X111111112"},
  };
  for (const Case& c : cases) {
    const Marks m = Parse(c.marks);
    Line line{};
    for (int g = 0; g < kGames; ++g) line[g] = static_cast<int8_t>(c.correct[g] == '1' ? 0 : c.correct[g] == 'X' ? 1 : 2);
    const ScoreCounts full = CountFullSystem(m, line);
    EXPECT_EQ(full, BruteCounts(ListRows(m), line)) << c.marks;
    EXPECT_EQ(full, CountRows(ListRows(m), line)) << c.marks;
  }
  // One all-correct single coupon has its one row at 13.
  const ScoreCounts one = CountFullSystem(Parse("1 1 1 1 1 1 1 1 1 1 1 1 1"), Line{});
  EXPECT_EQ(one.rows[13], 1u);
  EXPECT_EQ(one.Best(), 13);
}

TEST(PoolsScoring, PolynomialMatchesTheListingOnRandomCoupons) {
  std::mt19937 rng(12);
  for (int trial = 0; trial < 300; ++trial) {
    const Marks m = RandomMarks(rng, 1 + trial % 9);
    const Line line = RandomLine(rng, trial % 5 == 0);
    const std::vector<Row> rows = ListRows(m);
    ASSERT_EQ(rows.size(), FullRowCount(m));
    const ScoreCounts brute = BruteCounts(rows, line);
    ASSERT_EQ(CountFullSystem(m, line), brute) << trial;
    ASSERT_EQ(CountRows(rows, line), brute) << trial;
  }
}

TEST(PoolsScoring, BestRowScoresTheBestClass) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 50; ++trial) {
    Coupon c;
    const Marks m = RandomMarks(rng, 6);
    const Line line = RandomLine(rng, false);
    for (int g = 0; g < kGames; ++g) {
      c.games[g].marked = m[g];
      c.games[g].correct = line[g];
    }
    const int best = CountPlayed(c).Best();
    const Row row = BestRow(c);
    EXPECT_EQ(BruteCounts({row}, line).Best(), best);
    for (int g = 0; g < kGames; ++g) EXPECT_TRUE(HasSign(m[g], row[g]));  // a played row
    // The same coupon with its rows stored as a reduced system.
    c.system.kind = SystemKind::Reduced;
    c.system.rows = ListRows(m);
    EXPECT_EQ(CountPlayed(c).Best(), best);
    EXPECT_EQ(BruteCounts({BestRow(c)}, line).Best(), best);
  }
}

TEST(PoolsScoring, FullSystemChancesMatchEveryOutcome) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 40; ++trial) {
    const Marks m = RandomMarks(rng, 5);
    const Probabilities p = RandomModel(rng, 6);
    const Chances got = FullSystemChances(m, p);
    ExpectChancesNear(got, BruteChances(ListRows(m), p));
    EXPECT_NEAR(ChanceAtLeast(got, 0), 1.0, 1e-12);
  }
  // 13 right for a full system is the product of the covered chances.
  Probabilities p{};
  for (auto& g : p) g = {0.5, 0.3, 0.2};
  Marks m{};
  m.fill(kSignHome);
  m[0] = kSignHome | kSignDraw;
  EXPECT_NEAR(FullSystemChances(m, p)[13], 0.8 * std::pow(0.5, 12), 1e-15);
}

TEST(PoolsScoring, StoredRowsChancesMatchEveryOutcome) {
  std::mt19937 rng(9);
  for (int trial = 0; trial < 10; ++trial) {
    const Probabilities p = RandomModel(rng, 5);
    // A handful of random rows, not inside any one system.
    std::vector<Row> rows(1 + trial % 4);
    std::uniform_int_distribution<int> sign(0, 2);
    for (Row& r : rows)
      for (uint8_t& s : r) s = static_cast<uint8_t>(sign(rng));
    ExpectChancesNear(RowsChances(rows, p), BruteChances(rows, p));
  }
  // The whole listing of a full system gives the polynomial's chances.
  const Marks m = Parse("1X 12 X2 1X2 1 X 2 1 X 2 1 X 2");
  const Probabilities p = RandomModel(rng, 13);
  ExpectChancesNear(RowsChances(ListRows(m), p), FullSystemChances(m, p));
  EXPECT_EQ(RowsChances({}, p), Chances{});
}

// The best product of covered chances over every sign set per game on the
// first n games, with 2^h * 3^f <= budget.
double ExhaustiveBest(const Probabilities& p, int n, uint64_t budget) {
  double best = 0;
  std::function<void(int, uint64_t, double)> rec = [&](int g, uint64_t rows, double prod) {
    if (rows > budget) return;
    if (g == n) {
      best = std::max(best, prod);
      return;
    }
    for (SignSet s = 1; s <= kAllSigns; ++s) {
      double q = 0;
      for (int k = 0; k < kSigns; ++k)
        if (HasSign(s, k)) q += p[g][k];
      rec(g + 1, rows * static_cast<uint64_t>(SignCount(s)), prod * q);
    }
  };
  rec(0, 1, 1.0);
  return best;
}

TEST(PoolsSuggestion, MatchesAnExhaustiveSearchOnSmallCoupons) {
  std::mt19937 rng(3);
  const uint64_t budgets[] = {1, 2, 3, 4, 5, 6, 8, 9, 12, 18, 24, 36, 50, 100, 243, 6561};
  for (int n = 1; n <= 8; ++n) {
    for (int trial = 0; trial < 6; ++trial) {
      const Probabilities p = RandomModel(rng, kGames);
      for (uint64_t budget : budgets) {
        if (n >= 7 && budget > 300) continue;  // the listing grows as 7^n
        const Marks got = SuggestCovers(p, budget, n);
        double prod = 1;
        uint64_t rows = 1;
        for (int g = 0; g < n; ++g) {
          ASSERT_GE(SignCount(got[g]), 1) << "game " << g;
          rows *= static_cast<uint64_t>(SignCount(got[g]));
          double q = 0;
          for (int k = 0; k < kSigns; ++k)
            if (HasSign(got[g], k)) q += p[g][k];
          prod *= q;
        }
        for (int g = n; g < kGames; ++g) EXPECT_EQ(got[g], 0);
        EXPECT_LE(rows, budget) << "n=" << n << " budget=" << budget;
        EXPECT_NEAR(prod, ExhaustiveBest(p, n, budget), 1e-12) << "n=" << n << " budget=" << budget;
      }
    }
  }
}

TEST(PoolsSuggestion, BeatsTheGreedyWhereItFails) {
  // A budget of 8 rows: the greedy pick of the single biggest gain takes
  // one full (x3), then only one half fits (x2, 6 rows); three halves
  // (8 rows) cover more.
  Probabilities p{};
  for (auto& g : p) g = {1.0, 0, 0};
  p[0] = {0.34, 0.33, 0.33};
  p[1] = {0.4, 0.4, 0.2};
  p[2] = {0.4, 0.4, 0.2};
  p[3] = {0.4, 0.4, 0.2};
  const Marks got = SuggestCovers(p, 8);
  EXPECT_EQ(FullRowCount(got), 8u);
  EXPECT_NEAR(FullSystemChances(got, p)[13], ExhaustiveBest(p, 4, 8), 1e-12);
  // With room for everything the certain games stay single: the fewest
  // rows that cover every outcome. A budget of 0 is one row.
  const Marks all = SuggestCovers(p, 1594323);
  EXPECT_EQ(FullRowCount(all), 81u);
  EXPECT_NEAR(FullSystemChances(all, p)[13], 1.0, 1e-12);
  EXPECT_EQ(FullRowCount(SuggestCovers(p, 0)), 1u);
}

// A coupon of small random games for the value tests: the model's and
// the public's per cents of each game, some games with no public shares
// and some shares 0.
Coupon ValueCoupon(std::mt19937& rng) {
  Coupon c;
  const Probabilities p = RandomModel(rng, kGames);
  std::uniform_int_distribution<int> pct(0, 60), coin(0, 3);
  for (int g = 0; g < kGames; ++g) {
    Game& game = c.games[g];
    game.hasModel = coin(rng) != 0;
    game.model = p[g];
    game.hasPublic = coin(rng) != 0;
    if (game.hasPublic) {
      const int a = pct(rng), b = std::min(pct(rng), 100 - a);
      game.publicShare = {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(100 - a - b)};
      if (coin(rng) == 0) game.publicShare[coin(rng) % 3] = 0;
      game.hasPublic = game.publicShare[0] + game.publicShare[1] + game.publicShare[2] > 0;
    }
    game.marked = kSignHome;
  }
  return c;
}

// The value of each row of the full system, summed row by row: the model's
// chance of the row over the public's.
double ListedValue(const Coupon& c, const Marks& marks) {
  const Probabilities m = ModelOf(c), q = PublicOf(c);
  double sum = 0;
  for (const Row& r : ListRows(marks)) {
    double mr = 1, qr = 1;
    for (int g = 0; g < kGames; ++g) {
      mr *= m[g][r[g]];
      qr *= q[g][r[g]];
    }
    sum += mr / qr;
  }
  return sum;
}

// The highest listed value over every sign set of each game that is not
// locked among the first n (the rest keep their marks), rows <= budget.
double ExhaustiveBestValue(const Coupon& c, int n, uint64_t budget) {
  double best = 0;
  Marks marks = MarkedSigns(c);
  std::function<void(int)> rec = [&](int g) {
    if (FullRowCount(marks) > budget) return;
    if (g == n) {
      best = std::max(best, ListedValue(c, marks));
      return;
    }
    if (c.games[g].locked) {
      rec(g + 1);
      return;
    }
    for (SignSet s = 1; s <= kAllSigns; ++s) {
      marks[g] = s;
      rec(g + 1);
    }
    marks[g] = kSignHome;
  };
  rec(0);
  return best;
}

TEST(PoolsValue, SuggestionMatchesAnExhaustiveSearchWithAndWithoutLockedGames) {
  std::mt19937 rng(21);
  const uint64_t budgets[] = {1, 2, 3, 4, 6, 8, 9, 12, 18, 27, 36, 100};
  for (int n = 1; n <= 5; ++n) {
    for (int trial = 0; trial < 4; ++trial) {
      Coupon c = ValueCoupon(rng);
      // The games from n on are locked singles: the search is over the
      // first n, and with trial odd one or two of them are locked too.
      for (int g = n; g < kGames; ++g) c.games[g].locked = true;
      if (trial % 2 == 1) {
        std::uniform_int_distribution<int> set(1, 7), game(0, n - 1);
        for (int k = 0; k <= trial / 2; ++k) {
          Game& locked = c.games[game(rng)];
          locked.locked = true;
          locked.marked = static_cast<SignSet>(set(rng));
        }
      }
      for (uint64_t budget : budgets) {
        SCOPED_TRACE("n=" + std::to_string(n) + " trial=" + std::to_string(trial) + " budget=" + std::to_string(budget));
        uint64_t lockedRows = 1;
        for (const Game& g : c.games) lockedRows *= g.locked ? static_cast<uint64_t>(SignCount(g.marked)) : 1;
        const Marks got = Suggestion(c, budget, true);
        for (int g = 0; g < kGames; ++g) {
          ASSERT_GE(SignCount(got[g]), 1) << "game " << g;
          if (c.games[g].locked) {
            EXPECT_EQ(got[g], c.games[g].marked) << "locked game " << g;
          }
        }
        if (lockedRows > budget) {
          // Nothing fits beside the locked games: singles elsewhere.
          EXPECT_EQ(FullRowCount(got), lockedRows);
          continue;
        }
        EXPECT_LE(FullRowCount(got), budget);
        const double best = ExhaustiveBestValue(c, n, budget);
        EXPECT_NEAR(ListedValue(c, got), best, 1e-9 * best);
        // The model's suggestion keeps the locked games just the same.
        const Marks byModel = Suggestion(c, budget, false);
        for (int g = 0; g < kGames; ++g) {
          if (c.games[g].locked) {
            EXPECT_EQ(byModel[g], c.games[g].marked);
          }
        }
        EXPECT_LE(FullRowCount(byModel), budget);
      }
    }
  }
}

// Where the public over-plays the favourite, the value suggestion covers
// what the model's suggestion leaves out.
TEST(PoolsValue, ValueCoversTheSignThePublicLeaves) {
  Coupon c;
  for (Game& g : c.games) {
    g.hasModel = true;
    g.model = {0.5, 0.3, 0.2};
    g.hasPublic = true;
    g.publicShare = {80, 15, 5};  // the home win over-played, the away win under
    g.marked = kSignHome;
  }
  const Marks byModel = Suggestion(c, 1, false), byValue = Suggestion(c, 1, true);
  for (int g = 0; g < kGames; ++g) {
    EXPECT_EQ(byModel[g], kSignHome);
    EXPECT_EQ(byValue[g], kSignAway);  // 0.2 / 0.05 = 4 against 0.5 / 0.8
  }
  EXPECT_GT(RelativeValue(byValue, ModelOf(c), PublicOf(c)), 1.0);
  EXPECT_LT(RelativeValue(byModel, ModelOf(c), PublicOf(c)), 1.0);
}

TEST(PoolsValue, RelativeValueAgainstAListingOfTheRows) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 20; ++trial) {
    const Coupon c = ValueCoupon(rng);
    Marks marks{};
    std::uniform_int_distribution<int> set(1, 7);
    for (int g = 0; g < kGames; ++g) marks[g] = g < 5 ? static_cast<SignSet>(set(rng)) : kSignDraw;
    // Against an even public each row's value is 3^13 times its chance.
    double chance = 0;
    const Probabilities m = ModelOf(c);
    for (const Row& r : ListRows(marks)) {
      double mr = 1;
      for (int g = 0; g < kGames; ++g) mr *= m[g][r[g]];
      chance += mr;
    }
    const double expected = ListedValue(c, marks) / (chance * 1594323.0);
    EXPECT_NEAR(RelativeValue(marks, m, PublicOf(c)), expected, 1e-9 * expected) << trial;
  }
  // No public shares anywhere: every coupon is worth the even spread.
  Coupon even;
  for (Game& g : even.games) g.marked = kAllSigns;
  EXPECT_NEAR(RelativeValue(MarkedSigns(even), ModelOf(even), PublicOf(even)), 1.0, 1e-12);
  even.games[3].marked = 0;
  EXPECT_EQ(RelativeValue(MarkedSigns(even), ModelOf(even), PublicOf(even)), 0.0);
}

TEST(PoolsValue, OverAndUnderPlayedSigns) {
  struct Case {
    double model, share;
    int play;
  };
  const Case cases[] = {
      {0.50, 0.80, -1}, {0.20, 0.05, 1}, {0.33, 0.33, 0}, {0.30, 0.36, 0},  // 6 points, but only 0.83 times
      {0.01, 0.02, 0},                                                        // half, but 1 point apart
      {0.10, 0.14, -1}, {0.14, 0.10, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayOf(c.model, c.share), c.play) << c.model << " " << c.share;
}

// With no rows every chance is nothing, whatever the other games hold.
TEST(PoolsChances, NoRowsNoChances) {
  std::mt19937 rng(9);
  const Probabilities p = RandomModel(rng, kGames);
  Marks m;
  m.fill(kAllSigns);
  m[6] = 0;
  EXPECT_EQ(FullSystemChances(m, p), Chances{});
  m.fill(0);
  EXPECT_EQ(FullSystemChances(m, p), Chances{});
}

}  // namespace
