#include "pools/scoring.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "pools/system_space.h"
#include "pools/system_verify.h"

namespace pools {

int ScoreCounts::Best() const {
  for (int k = kGames; k >= 0; --k)
    if (rows[k] != 0) return k;
  return -1;
}

ScoreCounts CountFullSystem(const std::array<SignSet, kGames>& marked,
                            const std::array<int8_t, kGames>& correct) {
  // poly[k]: rows of the games so far with k right.
  ScoreCounts out;
  auto& poly = out.rows;
  poly[0] = 1;
  for (int g = 0; g < kGames; ++g) {
    const uint64_t right = correct[g] != kUnknown && HasSign(marked[g], correct[g]) ? 1 : 0;
    const uint64_t wrong = static_cast<uint64_t>(SignCount(marked[g])) - right;
    for (int k = g + 1; k >= 0; --k) poly[k] = poly[k] * wrong + (k > 0 ? poly[k - 1] * right : 0);
  }
  return out;
}

namespace {
int RowScore(const Row& row, const std::array<int8_t, kGames>& correct) {
  int right = 0;
  for (int g = 0; g < kGames; ++g) right += correct[g] == row[g] ? 1 : 0;
  return right;
}
}  // namespace

ScoreCounts CountRows(const std::vector<Row>& rows, const std::array<int8_t, kGames>& correct) {
  ScoreCounts out;
  for (const Row& row : rows) ++out.rows[RowScore(row, correct)];
  return out;
}

ScoreCounts CountRows(const PackedRows& rows, const std::array<int8_t, kGames>& correct) {
  // A known game's correct sign in its two bits, and a mask of the known
  // games: a row's game is right where its bits match.
  PackedRows::Word line = 0, known = 0;
  for (int g = 0; g < kGames; ++g)
    if (correct[g] != kUnknown) {
      line |= static_cast<PackedRows::Word>(correct[g] & 3) << (2 * g);
      known |= PackedRows::Word{3} << (2 * g);
    }
  constexpr PackedRows::Word kLow = 0x1555555;  // the low bit of every game
  const int knownGames = std::popcount(known) / 2;
  ScoreCounts out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const PackedRows::Word diff = (rows.WordAt(i) ^ line) & known;
    // A game differs where either of its two bits does.
    const PackedRows::Word wrong = (diff | (diff >> 1)) & kLow;
    ++out.rows[knownGames - std::popcount(wrong)];
  }
  return out;
}

Chances RowsChances(const PackedRows& rows, const Probabilities& p) { return RowsChances(rows.Unpacked(), p); }

ScoreCounts CountPlayed(const Coupon& c) {
  if (c.system.kind == SystemKind::Reduced) return CountRows(c.system.rows, CorrectLine(c));
  return CountFullSystem(MarkedSigns(c), CorrectLine(c));
}

int64_t WinningsCents(const Coupon& c) {
  if (!c.hasPrizes || !HasFullCorrectLine(c)) return 0;
  const ScoreCounts s = CountPlayed(c);
  int64_t sum = 0;
  for (int i = 0; i < kPrizeClasses; ++i) sum += static_cast<int64_t>(s.rows[kGames - i]) * c.prizeCents[i];
  return sum;
}

Row BestRow(const Coupon& c) {
  const auto correct = CorrectLine(c);
  Row best{};
  if (c.system.kind == SystemKind::Reduced) {
    int bestScore = -1;
    for (const Row& row : c.system.rows) {
      int score = RowScore(row, correct);
      if (score > bestScore) {
        bestScore = score;
        best = row;
      }
    }
    return best;
  }
  // Of the full system: the correct sign wherever it is marked.
  for (int g = 0; g < kGames; ++g) {
    const SignSet m = c.games[g].marked;
    if (correct[g] != kUnknown && HasSign(m, correct[g])) {
      best[g] = static_cast<uint8_t>(correct[g]);
      continue;
    }
    for (int s = 0; s < kSigns; ++s)
      if (HasSign(m, s)) {
        best[g] = static_cast<uint8_t>(s);
        break;
      }
  }
  return best;
}

Probabilities ModelOf(const Coupon& c) {
  Probabilities p{};
  for (int g = 0; g < kGames; ++g) {
    const Game& game = c.games[g];
    if (game.hasModel) {
      p[g] = game.model;
    } else {
      p[g] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    }
  }
  return p;
}

namespace {
double CoveredChance(SignSet marked, const std::array<double, kSigns>& p) {
  double q = 0;
  for (int s = 0; s < kSigns; ++s)
    if (HasSign(marked, s)) q += p[s];
  return std::min(q, 1.0);
}
}  // namespace

Chances FullSystemChances(const std::array<SignSet, kGames>& marked, const Probabilities& p) {
  // The best row of a full system has every covered game right, so its
  // score is the number of games whose outcome lies inside the marks.
  Chances poly{};
  if (FullRowCount(marked) == 0) return poly;  // no rows: no chance of anything
  poly[0] = 1;
  for (int g = 0; g < kGames; ++g) {
    const double q = CoveredChance(marked[g], p[g]);
    for (int k = g + 1; k >= 0; --k) poly[k] = poly[k] * (1 - q) + (k > 0 ? poly[k - 1] * q : 0);
  }
  return poly;
}

Chances RowsChances(const std::vector<Row>& rows, const Probabilities& p) {
  Chances out{};
  if (rows.empty()) return out;
  // Outcomes of a game that no row plays are alike: every row is wrong
  // there. So each game keeps the signs its rows use and, where they leave
  // some out, one unused sign standing for them all, with their chance.
  std::array<uint8_t, kGames> marks{};
  for (const Row& row : rows)
    for (int g = 0; g < kGames; ++g) marks[g] |= SignBit(row[g]);
  std::array<std::array<double, kSigns>, kGames> chance{};  // per game and digit
  for (int g = 0; g < kGames; ++g) {
    const uint8_t used = marks[g];
    double unused = 0;
    for (int s = 0; s < kSigns; ++s)
      if (!HasSign(used, s)) {
        if (marks[g] == used) marks[g] |= SignBit(s);
        unused += p[g][s];
      }
    for (int d = 0; d < SignCount(marks[g]); ++d) {
      const int s = MarkedSign(marks[g], d);
      chance[g][d] = HasSign(used, s) ? p[g][s] : unused;
    }
  }
  // Games wrong in the nearest played row, for every line of that space,
  // numbered with the first game's digit changing slowest.
  const LineSpace space(kGames, marks);
  const std::vector<uint8_t> dist = NearestRowDistances(space, rows);
  // The probability of every line in that order: a running prefix product
  // serves, the last game's digit changing fastest.
  std::array<int, kGames> radix{};
  for (int g = 0; g < kGames; ++g) radix[g] = SignCount(marks[g]);
  std::array<double, kGames + 1> prefix{};
  prefix[0] = 1;
  std::array<int, kGames> digits{};
  for (int g = 0; g < kGames; ++g) prefix[g + 1] = prefix[g] * chance[g][0];
  for (uint32_t line = 0; line < space.size; ++line) {
    out[kGames - dist[line]] += prefix[kGames];
    int g = kGames - 1;
    while (g >= 0 && digits[g] == radix[g] - 1) {
      digits[g] = 0;
      --g;
    }
    if (g < 0) break;
    ++digits[g];
    for (int h = g; h < kGames; ++h) prefix[h + 1] = prefix[h] * chance[h][digits[h]];
  }
  return out;
}

Chances PlayedChances(const Coupon& c) {
  const Probabilities p = ModelOf(c);
  if (c.system.kind == SystemKind::Reduced) return RowsChances(c.system.rows, p);
  return FullSystemChances(MarkedSigns(c), p);
}

double ChanceAtLeast(const Chances& c, int k) {
  double sum = 0;
  for (int i = std::max(k, 0); i <= kGames; ++i) sum += c[i];
  return sum;
}

std::array<SignSet, kGames> SuggestCovers(const Probabilities& p, uint64_t budget) {
  return SuggestCovers(p, budget, kGames);
}

std::array<SignSet, kGames> SuggestCovers(const Probabilities& p, uint64_t budget, int n) {
  return BestCovers(p, budget, n, {});
}

std::array<SignSet, kGames> BestCovers(const SignWeights& w, uint64_t budget, int n,
                                       const std::array<SignSet, kGames>& kept) {
  std::array<SignSet, kGames> out{};
  n = std::clamp(n, 0, kGames);
  // The kept games take their share of the budget first.
  uint64_t keptRows = 1;
  std::array<int, kGames> free{};
  int m = 0;
  for (int g = 0; g < kGames; ++g) {
    if (kept[g] != 0) {
      out[g] = kept[g];
      keptRows *= static_cast<uint64_t>(SignCount(kept[g]));
    } else if (g < n) {
      free[m++] = g;
    }
  }
  budget = std::max<uint64_t>(budget / std::max<uint64_t>(keptRows, 1), 1);

  // Per free game its signs from the heaviest down, and the worth of one,
  // two and three of them.
  std::array<std::array<int, kSigns>, kGames> order{};
  std::array<std::array<double, kSigns>, kGames> cover{};
  for (int i = 0; i < m; ++i) {
    const auto& wg = w[free[i]];
    std::iota(order[i].begin(), order[i].end(), 0);
    std::stable_sort(order[i].begin(), order[i].end(), [&](int a, int b) { return wg[a] > wg[b]; });
    cover[i][0] = wg[order[i][0]];
    cover[i][1] = cover[i][0] + wg[order[i][1]];
    cover[i][2] = cover[i][1] + wg[order[i][2]];
  }

  // best[i][h][f]: the highest worth of the first i free games with
  // exactly h halves and f fulls (-1 where impossible); choice remembers
  // the cover of free game i - 1 on that path.
  constexpr int K = kGames + 1;
  static thread_local double best[K][K][K];
  static thread_local uint8_t choice[K][K][K];
  for (auto& a : best)
    for (auto& b : a)
      for (double& v : b) v = -1;
  best[0][0][0] = 1;
  for (int i = 0; i < m; ++i)
    for (int h = 0; h <= i; ++h)
      for (int f = 0; h + f <= i; ++f) {
        const double v = best[i][h][f];
        if (v < 0) continue;
        const int nh[3] = {h, h + 1, h};
        const int nf[3] = {f, f, f + 1};
        for (int kind = 0; kind < 3; ++kind) {
          const double nv = v * cover[i][kind];
          double& slot = best[i + 1][nh[kind]][nf[kind]];
          if (nv > slot) {
            slot = nv;
            choice[i + 1][nh[kind]][nf[kind]] = static_cast<uint8_t>(kind);
          }
        }
      }

  // The best pair (h, f) within the budget; among equal worths the one
  // with fewer rows.
  int bh = 0, bf = 0;
  double bv = -1;
  uint64_t brows = 0;
  uint64_t pow3 = 1;
  for (int f = 0; f <= m && pow3 <= budget; ++f, pow3 *= 3) {
    uint64_t rows = pow3;
    for (int h = 0; h + f <= m && rows <= budget; ++h, rows *= 2) {
      const double v = best[m][h][f];
      if (v > bv || (v == bv && rows < brows)) {
        bv = v;
        bh = h;
        bf = f;
        brows = rows;
      }
    }
  }
  for (int i = m, h = bh, f = bf; i > 0; --i) {
    const int kind = choice[i][h][f];
    SignSet set = 0;
    for (int k = 0; k <= kind; ++k) set |= SignBit(order[i - 1][k]);
    out[free[i - 1]] = set;
    if (kind == 1) --h;
    if (kind == 2) --f;
  }
  return out;
}

namespace {
// Half a per cent: a sign the public leaves unplayed is still played by
// someone, and its value stays finite.
constexpr double kLeastShare = 0.005;
// A model chance under 0.8 times the public's share is over-played,
// above 1.25 times under-played, and only when the two are 3 points
// apart: per cents of a few points differ that much by rounding.
constexpr double kOverPlayed = 0.8, kUnderPlayed = 1.25, kLeastGap = 0.03;
}  // namespace

Probabilities PublicOf(const Coupon& c) {
  Probabilities q{};
  for (int g = 0; g < kGames; ++g) {
    const Game& game = c.games[g];
    if (!game.hasPublic) {
      q[g] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
      continue;
    }
    double sum = 0;
    for (int s = 0; s < kSigns; ++s) sum += q[g][s] = std::max(game.publicShare[s] / 100.0, kLeastShare);
    for (double& v : q[g]) v /= sum;
  }
  return q;
}

SignWeights ValueWeights(const Probabilities& model, const Probabilities& pub) {
  SignWeights w{};
  for (int g = 0; g < kGames; ++g)
    for (int s = 0; s < kSigns; ++s) w[g][s] = model[g][s] / std::max(pub[g][s], kLeastShare / 2);
  return w;
}

double RelativeValue(const std::array<SignSet, kGames>& marked, const Probabilities& model,
                     const Probabilities& pub) {
  const SignWeights w = ValueWeights(model, pub);
  double rel = 1;
  for (int g = 0; g < kGames; ++g) {
    double value = 0, chance = 0;
    for (int s = 0; s < kSigns; ++s)
      if (HasSign(marked[g], s)) {
        value += w[g][s];
        chance += model[g][s];
      }
    // An even public gives each sign the value 3 * chance.
    if (chance <= 0) return 0;
    rel *= value / (3 * chance);
  }
  return rel;
}

int PlayOf(double model, double share) {
  if (share - model >= kLeastGap && model < kOverPlayed * share) return -1;
  if (model - share >= kLeastGap && model > kUnderPlayed * share) return 1;
  return 0;
}

std::array<SignSet, kGames> Suggestion(const Coupon& c, uint64_t budget, bool value) {
  std::array<SignSet, kGames> kept{};
  for (int g = 0; g < kGames; ++g)
    if (c.games[g].locked) kept[g] = c.games[g].marked;
  const Probabilities p = ModelOf(c);
  return BestCovers(value ? ValueWeights(p, PublicOf(c)) : p, budget, kGames, kept);
}

}  // namespace pools
