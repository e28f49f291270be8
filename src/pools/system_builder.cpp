// The builder works on a shape: h coordinates of two symbols followed by f of
// three, and a covering radius. A plan for a shape is the smallest of the
// known constructions (perfect Hamming codes, the searched codes kept in
// system_codes.h, products of smaller shapes, a ternary code folded onto
// binary coordinates, a greedy covering search),
// found by a small search over the shapes below it; small spaces then get a
// local search for a smaller cover. The sizes that search finds are stored
// (system_plans.h), so a build makes only the constructions its plan uses.
// The code is placed on the coupon's games and pruned; with sign limits it
// is filtered and repaired, or pruned against the limited lines alone where
// that is smaller.
#include "pools/system_builder.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "pools/system_codes.h"
#include "pools/system_plans.h"

namespace pools {
namespace {

// Above this many ball visits (space size times ball size) the greedy search
// is not tried for a shape inside the coupon's; products cover the large
// spaces. The coupon's own shape may take more.
constexpr uint64_t kGreedyWork = 1'000'000;
constexpr uint64_t kWholeGreedyWork = 4'000'000;
// The pruning pass and the repair search run on the whole coupon space up to
// this many ball visits; larger spaces are repaired first-fit.
constexpr uint64_t kPruneWork = 100'000'000;
// With sign limits, a second covering search of the limited lines alone
// runs up to this many ball visits.
constexpr uint64_t kFreshWork = 10'000'000;
// The most tie orders the greedy search tries on a small space, and the
// visits spent on them.
constexpr uint64_t kGreedyTries = 64;
constexpr uint64_t kTriesWork = 200'000;
// The local search: the spaces it runs on (radius 1 only), and its moves for
// each row it tries to drop.
constexpr uint64_t kShrinkWork = 3'000;
constexpr uint64_t kWholeShrinkWork = 40'000;
constexpr uint64_t kShrinkSteps = 5'000;

uint64_t Power(uint64_t base, int exp) {
  uint64_t out = 1;
  while (exp-- > 0) out *= base;
  return out;
}

// A mixed-radix space: point index = sum digit_i * stride_i.
struct Space {
  std::vector<int> radix;
  std::vector<uint32_t> stride;
  uint32_t size = 1;

  explicit Space(std::vector<int> radices) : radix(std::move(radices)) {
    for (int q : radix) {
      stride.push_back(size);
      size *= static_cast<uint32_t>(q);
    }
  }
  int Digit(uint32_t p, size_t i) const { return static_cast<int>(p / stride[i] % radix[i]); }

  uint64_t BallSize(int radius) const {
    // Elementary symmetric sums of (q_i - 1) up to the radius.
    std::vector<uint64_t> e(static_cast<size_t>(radius) + 1, 0);
    e[0] = 1;
    for (int q : radix)
      for (int k = radius; k >= 1; --k) e[k] += e[k - 1] * static_cast<uint64_t>(q - 1);
    uint64_t sum = 0;
    for (uint64_t v : e) sum += v;
    return sum;
  }

  // Calls f on every point within `radius` of p, each once.
  template <class F>
  void ForBall(uint32_t p, int radius, F&& f) const {
    f(p);
    if (radius > 0) Walk(p, 0, radius, f);
  }

 private:
  template <class F>
  void Walk(uint32_t p, size_t from, int left, F& f) const {
    for (size_t i = from; i < radix.size(); ++i) {
      const int d = Digit(p, i);
      for (int v = 0; v < radix[i]; ++v) {
        if (v == d) continue;
        const uint32_t q = p + static_cast<uint32_t>(v) * stride[i] - static_cast<uint32_t>(d) * stride[i];
        f(q);
        if (left > 1) Walk(q, i + 1, left - 1, f);
      }
    }
  }
};

// Greedy covering: picks, among the candidates, the point whose ball holds
// the most targets not yet covered, until every target is covered (or no
// candidate covers any more). `initial` rows count as already picked.
// Then drops, in the order picked, every row whose targets are all covered
// twice. Empty masks mean "every point".
// `seed` non-zero files the candidates in a shuffled order, which breaks the
// ties between equal gains another way.
std::vector<uint32_t> GreedyCover(const Space& space, int radius, const std::vector<uint8_t>& target,
                                  const std::vector<uint8_t>& candidate, std::vector<uint32_t> initial,
                                  uint64_t seed = 0) {
  const uint32_t n = space.size;
  auto isTarget = [&](uint32_t p) { return target.empty() || target[p]; };
  auto isCandidate = [&](uint32_t p) { return candidate.empty() || candidate[p]; };
  std::vector<uint8_t> covered(n, 0);
  for (uint32_t row : initial) space.ForBall(row, radius, [&](uint32_t t) { covered[t] = 1; });

  std::vector<uint16_t> gain(n, 0);
  const size_t ball = space.BallSize(radius);
  std::vector<std::vector<uint32_t>> bucket(ball + 1);
  std::vector<uint32_t> order(n);
  for (uint32_t c = 0; c < n; ++c) order[c] = c;
  for (uint32_t i = n; seed != 0 && i > 1; --i) {
    seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;  // xorshift: the same order every run
    std::swap(order[i - 1], order[seed % i]);
  }
  for (uint32_t c : order) {
    if (!isCandidate(c)) continue;
    uint16_t g = 0;
    space.ForBall(c, radius, [&](uint32_t t) { g += isTarget(t) && !covered[t]; });
    gain[c] = g;
    if (g > 0) bucket[g].push_back(c);
  }
  std::vector<uint32_t> picked = std::move(initial);
  for (size_t top = ball; top > 0;) {
    if (bucket[top].empty()) {
      --top;
      continue;
    }
    const uint32_t c = bucket[top].back();
    bucket[top].pop_back();
    if (gain[c] != top) {  // stale: its gain fell since it was filed
      if (gain[c] > 0) bucket[gain[c]].push_back(c);
      continue;
    }
    picked.push_back(c);
    space.ForBall(c, radius, [&](uint32_t t) {
      if (!isTarget(t) || covered[t]) return;
      covered[t] = 1;
      space.ForBall(t, radius, [&](uint32_t c2) {
        if (isCandidate(c2) && gain[c2] > 0) --gain[c2];
      });
    });
  }
  return picked;
}

// Drops rows whose every target lies within the radius of another row.
std::vector<uint32_t> Prune(const Space& space, int radius, const std::vector<uint8_t>& target,
                            const std::vector<uint32_t>& rows) {
  auto isTarget = [&](uint32_t p) { return target.empty() || target[p]; };
  std::vector<uint16_t> times(space.size, 0);
  for (uint32_t row : rows)
    space.ForBall(row, radius, [&](uint32_t t) {
      if (times[t] < 0xFFFF) ++times[t];
    });
  std::vector<uint32_t> kept;
  for (uint32_t row : rows) {
    bool needed = false;
    space.ForBall(row, radius, [&](uint32_t t) { needed = needed || (isTarget(t) && times[t] < 2); });
    if (needed) {
      kept.push_back(row);
    } else {
      space.ForBall(row, radius, [&](uint32_t t) { --times[t]; });
    }
  }
  return kept;
}

// Local search for a smaller cover: one row of a sound cover is dropped,
// then, while some line is left uncovered, a row at distance radius + 1 from
// an uncovered line is moved one game towards it, the move that leaves the
// fewest lines uncovered first, a row just moved resting a few steps. Each
// success drops another row. The pseudo-random choices come from a fixed
// seed.
class Shrinker {
 public:
  Shrinker(const Space& space, int radius, std::vector<uint32_t> rows)
      : space_(space), radius_(radius), rows_(std::move(rows)), times_(space.size, 0), owner_(space.size, -1),
        open_(space.size), mark_(space.size, 0) {
    for (size_t i = 0; i < rows_.size(); ++i) {
      owner_[rows_[i]] = static_cast<int32_t>(i);
      space_.ForBall(rows_[i], radius_, [&](uint32_t t) { ++times_[t]; });
    }
  }

  // The smallest sound cover found, with at most steps moves for each row
  // the search tries to drop.
  std::vector<uint32_t> Run(uint64_t steps) {
    std::vector<uint32_t> best = rows_;
    while (rows_.size() > 1) {
      DropLoneliestRow();
      if (!Repair(steps)) break;
      best = rows_;
    }
    return best;
  }

 private:
  static constexpr int kNoMove = 1 << 30;
  // A move of row `row` to the line `to`, leaving `delta` more lines uncovered.
  struct Move {
    int delta = kNoMove;
    size_t row = 0;
    uint32_t to = 0;
  };

  uint64_t Random(uint64_t below) {
    seed_ ^= seed_ << 13, seed_ ^= seed_ >> 7, seed_ ^= seed_ << 17;
    return seed_ % below;
  }

  void Cover(uint32_t t) {
    if (times_[t]++ == 0) open_.Remove(t);
  }

  void Uncover(uint32_t t) {
    if (--times_[t] == 0) open_.Add(t);
  }

  void MoveRow(size_t i, uint32_t to) {
    const uint32_t from = rows_[i];
    owner_[from] = -1;
    owner_[to] = static_cast<int32_t>(i);
    rows_[i] = to;
    space_.ForBall(to, radius_, [this](uint32_t t) { Cover(t); });
    space_.ForBall(from, radius_, [this](uint32_t t) { Uncover(t); });
  }

  // The change in uncovered lines if a row moved from a to b.
  int Delta(uint32_t a, uint32_t b) {
    int d = 0;
    ++stamp_;
    space_.ForBall(b, radius_, [&](uint32_t t) { mark_[t] = stamp_; });
    space_.ForBall(a, radius_, [&](uint32_t t) { d += mark_[t] != stamp_ && times_[t] == 1; });
    ++stamp_;
    space_.ForBall(a, radius_, [&](uint32_t t) { mark_[t] = stamp_; });
    space_.ForBall(b, radius_, [&](uint32_t t) { d -= mark_[t] != stamp_ && times_[t] == 0; });
    return d;
  }

  // Drops the row that alone covers the fewest lines.
  void DropLoneliestRow() {
    size_t drop = 0;
    int fewest = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
      int alone = 0;
      space_.ForBall(rows_[i], radius_, [&](uint32_t t) { alone += times_[t] == 1; });
      if (fewest < 0 || alone < fewest) fewest = alone, drop = i;
    }
    space_.ForBall(rows_[drop], radius_, [this](uint32_t t) { Uncover(t); });
    owner_[rows_[drop]] = -1;
    if (drop + 1 != rows_.size()) {
      rows_[drop] = rows_.back();
      owner_[rows_[drop]] = static_cast<int32_t>(drop);
    }
    rows_.pop_back();
  }

  // Moves rows until every line is covered again (true) or steps run out.
  bool Repair(uint64_t steps) {
    movedAt_.assign(rows_.size(), 0);
    const uint64_t tenure = 2 + rows_.size() / 10;
    for (uint64_t step = 0; step < steps && !open_.empty(); ++step) {
      const uint32_t u = open_[Random(open_.size())];
      const Move m = BestMoveTowards(u, step, tenure);
      if (m.delta == kNoMove) continue;
      MoveRow(m.row, m.to);
      movedAt_[m.row] = step + 1;
    }
    return open_.empty();
  }

  // Of the rows radius + 1 away from the uncovered line u, each moved one
  // game towards it, the move leaving the fewest lines uncovered; ties are
  // broken at random. A row moved within tenure steps rests unless its move
  // covers everything.
  Move BestMoveTowards(uint32_t u, uint64_t step, uint64_t tenure) {
    Move best;
    size_t ties = 0;
    space_.ForBall(u, radius_ + 1, [&](uint32_t c) {
      const int32_t i = owner_[c];
      if (i < 0) return;
      for (size_t k = 0; k < space_.radix.size(); ++k) {
        const int have = space_.Digit(c, k), want = space_.Digit(u, k);
        if (have == want) continue;
        const uint32_t to =
            c + static_cast<uint32_t>(want) * space_.stride[k] - static_cast<uint32_t>(have) * space_.stride[k];
        if (owner_[to] >= 0) continue;
        const int d = Delta(c, to);
        const uint64_t movedAt = movedAt_[static_cast<size_t>(i)];
        const bool resting = step < movedAt + tenure && movedAt > 0;
        if (resting && static_cast<int>(open_.size()) + d > 0) continue;
        if (d < best.delta) {
          best = {d, static_cast<size_t>(i), to};
          ties = 1;
        } else if (d == best.delta && Random(++ties) == 0) {
          best.row = static_cast<size_t>(i), best.to = to;
        }
      }
    });
    return best;
  }

  const Space& space_;
  const int radius_;
  std::vector<uint32_t> rows_;
  std::vector<uint16_t> times_;     // how many rows cover each line
  std::vector<int32_t> owner_;      // the place in rows_ of the row on each line, or -1
  LineSet open_;                    // uncovered lines
  std::vector<uint32_t> mark_;      // Delta's stamps
  uint32_t stamp_ = 0;
  std::vector<uint64_t> movedAt_;   // the step after each row's last move, 0 never
  uint64_t seed_ = 0x2545F4914F6CDD1Dull;
};

std::vector<uint32_t> Shrink(const Space& space, int radius, std::vector<uint32_t> rows, uint64_t steps) {
  return Shrinker(space, radius, std::move(rows)).Run(steps);
}

// Code words over a shape: h binary digits, then f ternary ones.
struct Code {
  int halves = 0, fulls = 0;
  std::vector<uint8_t> words;  // Length() digits per word
  int Length() const { return halves + fulls; }
  size_t Size() const { return Length() == 0 ? 1 : words.size() / static_cast<size_t>(Length()); }
};

// The q-ary Hamming code with m check digits, in systematic form: the
// parity-check columns are the non-zero vectors of F_q^m whose first non-zero
// entry is 1; the unit columns carry the checks.
std::vector<uint8_t> HammingWords(int q, int m) {
  std::vector<std::vector<int>> cols;
  for (uint32_t v = 1; v < Power(q, m); ++v) {
    std::vector<int> col(m);
    uint32_t x = v;
    for (int i = 0; i < m; ++i, x /= q) col[i] = static_cast<int>(x % q);
    int lead = 0;
    while (col[lead] == 0) ++lead;
    if (col[lead] == 1) cols.push_back(col);
  }
  const int n = static_cast<int>(cols.size());
  std::vector<int> unitAt(m, -1);
  for (int c = 0; c < n; ++c) {
    int ones = 0, at = -1;
    for (int i = 0; i < m; ++i)
      if (cols[c][i] != 0) ++ones, at = i;
    if (ones == 1) unitAt[at] = c;
  }
  std::vector<int> info;
  for (int c = 0; c < n; ++c)
    if (std::find(unitAt.begin(), unitAt.end(), c) == unitAt.end()) info.push_back(c);
  const int k = static_cast<int>(info.size());
  std::vector<uint8_t> words;
  std::vector<int> word(n);
  for (uint64_t v = 0; v < Power(q, k); ++v) {
    uint64_t x = v;
    std::vector<int> syndrome(m, 0);
    for (int j = 0; j < k; ++j, x /= q) {
      const int d = static_cast<int>(x % q);
      word[info[j]] = d;
      for (int i = 0; i < m; ++i) syndrome[i] = (syndrome[i] + d * cols[info[j]][i]) % q;
    }
    for (int i = 0; i < m; ++i) word[unitAt[i]] = (q - syndrome[i]) % q;
    for (int d : word) words.push_back(static_cast<uint8_t>(d));
  }
  return words;
}

Space ShapeSpace(int halves, int fulls) {
  std::vector<int> radix(static_cast<size_t>(halves), 2);
  radix.insert(radix.end(), static_cast<size_t>(fulls), 3);
  return Space(radix);
}

std::vector<uint8_t> WordsOf(const Space& space, const std::vector<uint32_t>& points) {
  std::vector<uint8_t> words;
  for (uint32_t p : points)
    for (size_t i = 0; i < space.radix.size(); ++i) words.push_back(static_cast<uint8_t>(space.Digit(p, i)));
  return words;
}

// The searched code for a shape and radius, if there is one.
const SearchedCode* SearchedFor(int h, int f, int r) {
  for (const SearchedCode& c : kSearchedCodes)
    if (c.halves == h && c.fulls == f && c.radius == r) return &c;
  return nullptr;
}

std::vector<uint8_t> DigitsOf(const char* text) {
  std::vector<uint8_t> digits;
  for (const char* p = text; *p; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) digits.push_back(static_cast<uint8_t>(*p - '0'));
  return digits;
}

Code CodeOf(const SearchedCode& c) {
  Code code{c.halves, c.fulls, DigitsOf(c.words)};
  if (*c.columns == 0) return code;
  // The words x of one symbol count q with H x in S: H's columns and S's
  // points have m digits each.
  const int n = c.halves + c.fulls, q = c.halves > 0 ? 2 : 3;
  const std::vector<uint8_t> columns = DigitsOf(c.columns), targets = std::move(code.words);
  const size_t m = columns.size() / static_cast<size_t>(n);
  auto pointOf = [&](const uint8_t* digits) {
    uint32_t p = 0;
    for (size_t i = m; i-- > 0;) p = p * static_cast<uint32_t>(q) + digits[i];
    return p;
  };
  std::vector<uint8_t> inS(Power(q, static_cast<int>(m)), 0);
  for (size_t i = 0; i < targets.size(); i += m) inS[pointOf(&targets[i])] = 1;
  code.words.clear();
  std::vector<uint8_t> x(static_cast<size_t>(n), 0), hx(m, 0);
  for (uint64_t v = 0, count = Power(q, n); v < count; ++v) {
    if (inS[pointOf(hx.data())]) code.words.insert(code.words.end(), x.begin(), x.end());
    // The next x, first digit fastest: a digit that steps on, or back to 0,
    // adds its column to H x once either way.
    for (size_t j = 0; j < x.size(); ++j) {
      for (size_t i = 0; i < m; ++i) hx[i] = static_cast<uint8_t>((hx[i] + columns[j * m + i]) % q);
      if (++x[j] < q) break;
      x[j] = 0;
    }
  }
  return code;
}

std::vector<uint32_t> PointsOf(const Space& space, const Code& code) {
  std::vector<uint32_t> points;
  const size_t n = static_cast<size_t>(code.Length());
  for (size_t i = 0; i < code.Size(); ++i) {
    uint32_t p = 0;
    for (size_t d = 0; d < n; ++d) p += code.words[i * n + d] * space.stride[d];
    points.push_back(p);
  }
  return points;
}

enum class Kind { kOne, kFull, kHamming, kTable, kGreedy, kProduct, kFold, kSearched };

struct Plan {
  uint64_t size = 0;
  Kind kind = Kind::kFull;
  int h = 0, f = 0, r = 0;  // product: the first factor; fold: the shape folded from
};

// The planned size of a shape as system_plans.h keeps it, 0 where it has none.
uint64_t StoredSize(int h, int f, int r, bool whole) {
  if (r < 1 || r > kPlannedRadii || h + f > kGames) return 0;
  return kPlanSizes[whole ? 1 : 0][r - 1][h][f];
}

class Planner {
 public:
  // stored: take the sizes of system_plans.h as known, so that only the
  // constructions a plan uses are made. Without them every construction is
  // tried, which is how those sizes were found.
  explicit Planner(bool stored) : stored_(stored) {}

  // whole: the coupon's own shape, which may afford a longer search.
  // The constructions are offered cheapest first, and the first of the
  // smallest size wins: with a known size the search stops once it is met,
  // and the plan is the one the whole search would choose.
  const Plan& Best(int h, int f, int r, bool whole = false) {
    const auto key = std::tuple{h, f, r, whole};
    if (auto it = plans_.find(key); it != plans_.end()) return it->second;
    const uint64_t known = stored_ ? StoredSize(h, f, r, whole) : 0;
    Plan best{Power(2, h) * Power(3, f), Kind::kFull};
    auto offer = [&](Plan p) {
      if (p.size < best.size) best = p;
    };
    auto met = [&] { return known != 0 && best.size <= known; };
    if (h + f <= r) offer({1, Kind::kOne});
    if (r == 1 && ((h == 0 && (f == 4 || f == 13)) || (f == 0 && (h == 3 || h == 7))))
      offer({f == 0 ? Power(2, h - (h == 3 ? 2 : 3)) : Power(3, f - (f == 4 ? 2 : 3)), Kind::kHamming});
    if (SearchedFor(h, f, r)) offer({Table(h, f, r).Size(), Kind::kTable});
    if (r > 0 && h + f > 1) {
      for (int a2 = 0; a2 <= h; ++a2)
        for (int a3 = 0; a3 <= f; ++a3) {
          if (a2 + a3 == 0 || a2 + a3 == h + f) continue;
          for (int ra = 0; ra <= r; ++ra) offer({Size(a2, a3, ra) * Size(h - a2, f - a3, r - ra), Kind::kProduct, a2, a3, ra});
        }
    }
    for (int k = 1; r > 0 && k <= h; ++k) offer({Size(h - k, f + k, r), Kind::kFold, h - k, f + k, r});
    if (met()) return plans_[key] = best;

    const Space space = ShapeSpace(h, f);
    const uint64_t work = space.size * space.BallSize(r);
    if (r > 0 && h + f > r && work <= (whole ? kWholeGreedyWork : kGreedyWork)) offer({Greedy(h, f, r).Size(), Kind::kGreedy});
    // A fold drops the words that become equal, and its rows often have
    // neighbours enough to drop more. On the coupon's own shape, where
    // that could decide, the fold is made and pruned.
    for (int k = 1; whole && r > 0 && k <= h && !met(); ++k) {
      const uint64_t size = Size(h - k, f + k, r);
      if (size > best.size && size <= 2 * best.size && work <= kPruneWork) {
        const std::vector<uint32_t> pruned = Prune(space, r, {}, PointsOf(space, Fold(Build(h - k, f + k, r), h)));
        if (pruned.size() < best.size) {
          searched_[key] = Code{h, f, WordsOf(space, pruned)};
          best = {pruned.size(), Kind::kSearched};
        }
      }
    }
    // Small spaces: the local search starts from the best cover so far.
    // A searched code had a far longer search already.
    if (!met() && r == 1 && h + f > r && best.kind != Kind::kHamming && best.kind != Kind::kTable &&
        work <= (whole ? kWholeShrinkWork : kShrinkWork)) {
      const std::vector<uint32_t> points =
          PointsOf(space, best.kind == Kind::kSearched ? searched_.at(key) : BuildPlan(best, h, f, r));
      const std::vector<uint32_t> found = Shrink(space, r, points, std::min<uint64_t>(kShrinkSteps, 8 * space.size));
      if (found.size() < points.size()) {
        searched_[key] = Code{h, f, WordsOf(space, found)};
        best = {found.size(), Kind::kSearched};
      }
    }
    return plans_[key] = best;
  }

  Code Build(int h, int f, int r, bool whole = false) {
    const Plan& plan = Best(h, f, r, whole);
    if (plan.kind == Kind::kSearched) return searched_.at(std::tuple{h, f, r, whole});
    return BuildPlan(plan, h, f, r);
  }

 private:
  Code BuildPlan(const Plan& plan, int h, int f, int r) {
    Code code{h, f, {}};
    switch (plan.kind) {
      case Kind::kOne:
        code.words.assign(static_cast<size_t>(h + f), 0);
        break;
      case Kind::kFull: {
        const Space space = ShapeSpace(h, f);
        std::vector<uint32_t> all(space.size);
        for (uint32_t p = 0; p < space.size; ++p) all[p] = p;
        code.words = WordsOf(space, all);
        break;
      }
      case Kind::kHamming:
        return Hamming(h, f);
      case Kind::kTable:
        return Table(h, f, r);
      case Kind::kGreedy:
        return Greedy(h, f, r);
      case Kind::kProduct:
        return Product(Build(plan.h, plan.f, plan.r), Build(h - plan.h, f - plan.f, r - plan.r));
      case Kind::kFold:
        return Fold(Build(plan.h, plan.f, plan.r), h);
      case Kind::kSearched:
        break;  // kept in searched_
    }
    return code;
  }

  Code Hamming(int h, int f) {
    if (f == 0) return Code{h, 0, HammingWords(2, h == 3 ? 2 : 3)};
    return Code{0, f, HammingWords(3, f == 4 ? 2 : 3)};
  }

  const Code& Table(int h, int f, int r) {
    const auto key = std::tuple{h, f, r};
    if (auto it = tables_.find(key); it != tables_.end()) return it->second;
    return tables_[key] = CodeOf(*SearchedFor(h, f, r));
  }

  const Code& Greedy(int h, int f, int r) {
    const auto key = std::tuple{h, f, r};
    if (auto it = greedy_.find(key); it != greedy_.end()) return it->second;
    // Small spaces afford several tie orders; the smallest cover wins.
    const Space space = ShapeSpace(h, f);
    const uint64_t work = space.size * space.BallSize(r);
    const uint64_t tries = std::clamp<uint64_t>(kTriesWork / work, 1, kGreedyTries);
    std::vector<uint32_t> best;
    for (uint64_t t = 0; t < tries; ++t) {
      std::vector<uint32_t> rows = Prune(space, r, {}, GreedyCover(space, r, {}, {}, {}, t * 0x9E3779B97F4A7C15ull));
      if (best.empty() || rows.size() < best.size()) best = std::move(rows);
    }
    return greedy_[key] = Code{h, f, WordsOf(space, best)};
  }

  // Every word of a beside every word of b, halves kept in front.
  static Code Product(const Code& a, const Code& b) {
    Code out{a.halves + b.halves, a.fulls + b.fulls, {}};
    for (size_t i = 0; i < a.Size(); ++i)
      for (size_t j = 0; j < b.Size(); ++j) {
        const uint8_t* x = a.words.data() + i * a.Length();
        const uint8_t* y = b.words.data() + j * b.Length();
        out.words.insert(out.words.end(), x, x + a.halves);
        out.words.insert(out.words.end(), y, y + b.halves);
        out.words.insert(out.words.end(), x + a.halves, x + a.Length());
        out.words.insert(out.words.end(), y + b.halves, y + b.Length());
      }
    return out;
  }

  // The first fulls of `code` become halves: symbol 2 reads as 1. A line is
  // no farther from the folded word than from the word, since they agree
  // wherever the line could agree with it. Repeated words are dropped.
  static Code Fold(const Code& code, int halves) {
    const size_t n = static_cast<size_t>(code.Length());
    // Each folded word as a number in base 3, so that repeats sort together.
    std::vector<uint32_t> folded;
    folded.reserve(code.Size());
    for (size_t i = 0; i < code.Size(); ++i) {
      uint32_t v = 0;
      for (size_t c = 0; c < n; ++c) {
        uint8_t d = code.words[i * n + c];
        if (static_cast<int>(c) >= code.halves && static_cast<int>(c) < halves) d = std::min<uint8_t>(d, 1);
        v = v * 3 + d;
      }
      folded.push_back(v);
    }
    std::sort(folded.begin(), folded.end());
    folded.erase(std::unique(folded.begin(), folded.end()), folded.end());
    Code out{halves, static_cast<int>(n) - halves, std::vector<uint8_t>(folded.size() * n)};
    for (size_t i = 0; i < folded.size(); ++i)
      for (size_t c = n, v = folded[i]; c-- > 0; v /= 3) out.words[i * n + c] = static_cast<uint8_t>(v % 3);
    return out;
  }

  // A part's size: the stored one where known, else its plan's.
  uint64_t Size(int h, int f, int r) {
    const uint64_t known = stored_ ? StoredSize(h, f, r, false) : 0;
    return known != 0 ? known : Best(h, f, r).size;
  }

  bool stored_;
  std::map<std::tuple<int, int, int, bool>, Plan> plans_;
  std::map<std::tuple<int, int, int>, Code> greedy_;
  std::map<std::tuple<int, int, int>, Code> tables_;
  std::map<std::tuple<int, int, int, bool>, Code> searched_;
};

}  // namespace

std::vector<SystemRow> BuildSystem(const SystemRequest& req) {
  // Coordinates: the games with more than one sign, in game order.
  std::vector<int> halfGames, fullGames, radix, gameOf;
  for (int g = 0; g < req.games; ++g) {
    const int count = SignCount(req.marks[g]);
    if (count == 2) halfGames.push_back(g);
    if (count == 3) fullGames.push_back(g);
    if (count > 1) {
      radix.push_back(count);
      gameOf.push_back(g);
    }
  }
  const Space space(radix);
  // Past 10 right the builder gives 10 right, which keeps any weaker promise.
  const int radius = std::min<int>(std::min(req.Radius(), kPlannedRadii), static_cast<int>(radix.size()));

  // The game order point of each code word.
  // Plans depend on the shape alone, so they are kept between calls.
  static std::mutex planning;
  static Planner planner(true);
  const Code code = [&] {
    std::lock_guard lock(planning);
    return planner.Build(static_cast<int>(halfGames.size()), static_cast<int>(fullGames.size()), radius, true);
  }();
  std::vector<size_t> coordOf;  // code digit -> space coordinate
  for (int g : halfGames) coordOf.push_back(std::find(gameOf.begin(), gameOf.end(), g) - gameOf.begin());
  for (int g : fullGames) coordOf.push_back(std::find(gameOf.begin(), gameOf.end(), g) - gameOf.begin());
  std::vector<uint32_t> points;
  for (size_t i = 0; i < code.Size(); ++i) {
    uint32_t p = 0;
    for (size_t d = 0; d < coordOf.size(); ++d)
      p += code.words[i * coordOf.size() + d] * space.stride[coordOf[d]];
    points.push_back(p);
  }

  auto rowOf = [&](uint32_t p) {
    SystemRow row{};
    for (int g = 0; g < req.games; ++g) row[g] = MarkedSign(req.marks[g], 0);
    for (size_t i = 0; i < gameOf.size(); ++i) row[gameOf[i]] = MarkedSign(req.marks[gameOf[i]], space.Digit(p, i));
    return row;
  };

  const uint64_t work = static_cast<uint64_t>(space.size) * space.BallSize(radius);
  // A perfect code has nothing to drop.
  if (radius > 0 && work <= kPruneWork && points.size() * space.BallSize(radius) > space.size)
    points = Prune(space, radius, {}, points);
  if (req.HasLimits()) {
    std::vector<uint8_t> target(space.size, 0);
    bool any = false;
    for (uint32_t p = 0; p < space.size; ++p) any |= (target[p] = RowKeepsLimits(rowOf(p), req)) != 0;
    if (!any) return {};
    // The system without limits keeps its guarantee for the lines inside
    // them too; pruned against those lines alone it may lose more rows.
    std::vector<uint32_t> unlimited = work <= kPruneWork ? Prune(space, radius, target, points) : points;
    // Rows and lines both keep the limits: the rows that do are kept and the
    // lines they leave uncovered get rows of their own.
    std::vector<uint32_t> kept;
    for (uint32_t p : points)
      if (target[p]) kept.push_back(p);
    if (work <= kPruneWork) {
      kept = Prune(space, radius, target, GreedyCover(space, radius, target, target, kept));
      // A search of its own over the lines that keep the limits is sometimes
      // smaller than the filtered code; where it is cheap, both are made.
      if (work <= kFreshWork) {
        std::vector<uint32_t> fresh = Prune(space, radius, target, GreedyCover(space, radius, target, target, {}));
        if (fresh.size() < kept.size()) kept = std::move(fresh);
      }
    } else {
      std::vector<uint8_t> covered(space.size, 0);
      for (uint32_t p : kept) space.ForBall(p, radius, [&](uint32_t t) { covered[t] = 1; });
      for (uint32_t p = 0; p < space.size; ++p)
        if (target[p] && !covered[p]) {
          kept.push_back(p);
          space.ForBall(p, radius, [&](uint32_t t) { covered[t] = 1; });
        }
    }
    // Limits never cost rows: rows inside them where that is no larger.
    points = kept.size() <= unlimited.size() ? std::move(kept) : std::move(unlimited);
  }

  // In the order of the rows' text: sorted by the rows' codes in base 3,
  // the first game the most significant.
  std::vector<std::pair<uint32_t, uint32_t>> order;
  order.reserve(points.size());
  for (uint32_t p : points) {
    const SystemRow row = rowOf(p);
    uint32_t code = 0;
    for (int g = 0; g < kGames; ++g) code = code * 3 + row[g];
    order.emplace_back(code, p);
  }
  std::sort(order.begin(), order.end());
  std::vector<SystemRow> rows;
  rows.reserve(order.size());
  for (const auto& [code, p] : order) rows.push_back(rowOf(p));
  return rows;
}

uint64_t SearchPlanSize(int halves, int fulls, int radius, bool whole) {
  static Planner planner(false);
  return planner.Best(halves, fulls, radius, whole).size;
}

}  // namespace pools
