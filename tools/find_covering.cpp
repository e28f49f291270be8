// An offline search for small covering codes of radius 1 over a space of
// h binary coordinates followed by f ternary ones (the pools builder's
// shapes). Not part of the program: its output is pasted into the builder's
// tables, and the builder's tests check those with the independent verifier.
//
//   find_covering [--radius R] HALVES FULLS START_SIZE [SECONDS] [SEED] [START_FILE]
//   find_covering [--radius R] --radices "9 9 3 3" START_SIZE [SECONDS] [SEED] [START_FILE]
//   find_covering --matrix Q N M START_SIZE [SECONDS] [SEED] [STEPS]
//
// The radius is 1 unless given. A tabu search: with M words placed, a line not yet covered is picked at
// random, and of every move of one word onto a point of that line's ball the
// one leaving the fewest lines uncovered is made; a word just moved rests for
// a while. When every line is covered the code is printed and the word that
// alone covers the fewest lines is dropped, and the search goes on with M - 1.
// The pseudo-random choices come from the seed, so a run can be repeated.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pools/system_space.h"
#include "search_rng.h"

namespace {

// The points and their balls the search works on.
struct Balls {
  uint32_t size = 1;
  std::vector<std::vector<uint32_t>> ball;   // the point first
  std::vector<std::vector<uint32_t>> ball2;  // the other points whose balls meet this one's
};

struct Space : Balls {
  std::vector<int> radix;
  std::vector<uint32_t> stride;

  explicit Space(std::vector<int> r, int radius = 1) : radix(std::move(r)) {
    for (int q : radix) {
      stride.push_back(size);
      size *= static_cast<uint32_t>(q);
    }
    ball.resize(size);
    ball2.resize(size);
    for (uint32_t p = 0; p < size; ++p) {
      ball[p].push_back(p);
      Near(p, 0, radius, ball[p]);
      Near(p, 0, 2 * radius, ball2[p]);
    }
  }
  int Digit(uint32_t p, size_t i) const { return static_cast<int>(p / stride[i] % radix[i]); }

 private:
  // Appends every point that differs from p in 1..left coordinates from
  // `from` on, each once.
  void Near(uint32_t p, size_t from, int left, std::vector<uint32_t>& out) const {
    for (size_t i = from; i < radix.size() && left > 0; ++i) {
      const int d = Digit(p, i);
      for (int v = 0; v < radix[i]; ++v) {
        if (v == d) continue;
        const uint32_t q = p + (v - d) * stride[i];
        out.push_back(q);
        Near(q, i + 1, left - 1, out);
      }
    }
  }
};

class Search {
 public:
  Search(const Balls& space, uint64_t seed) : sp_(space), rng_{seed | 1}, times_(space.size, 0), owner_(space.size, -1),
                                              open_(space.size), mark_(space.size, 0) {
    for (uint32_t p = 0; p < sp_.size; ++p) open_.Add(p);
  }

  void Add(uint32_t p) {
    owner_[p] = static_cast<int32_t>(words_.size());
    words_.push_back(p);
    movedAt_.push_back(0);
    loss_.push_back(0);
    for (uint32_t t : sp_.ball[p]) Cover(t);
    Relose(p);
  }

  void RandomFill(size_t m) {
    while (words_.size() < m) {
      const uint32_t p = static_cast<uint32_t>(rng_.Below(sp_.size));
      if (owner_[p] < 0) Add(p);
    }
  }

  // Drops the word that alone covers the fewest lines.
  void DropOne() {
    size_t drop = 0;
    int fewest = 1 << 30;
    for (size_t i = 0; i < words_.size(); ++i) {
      int alone = 0;
      for (uint32_t t : sp_.ball[words_[i]]) alone += times_[t] == 1;
      if (alone < fewest) fewest = alone, drop = i;
    }
    const uint32_t p = words_[drop];
    for (uint32_t t : sp_.ball[p]) Uncover(t);
    owner_[p] = -1;
    if (drop + 1 != words_.size()) {  // the last word takes its place
      words_[drop] = words_.back();
      movedAt_[drop] = movedAt_.back();
      loss_[drop] = loss_.back();
      owner_[words_[drop]] = static_cast<int32_t>(drop);
    }
    words_.pop_back();
    movedAt_.pop_back();
    loss_.pop_back();
    Relose(p);
  }

  // Tabu steps until every line is covered or the time is up.
  bool Run(std::chrono::steady_clock::time_point until, uint64_t steps = UINT64_MAX) {
    const uint64_t tenure = 1 + words_.size() / 8;
    for (uint64_t k = 0; !open_.empty(); ++k) {
      if (k == steps || ((k & 1023) == 0 && std::chrono::steady_clock::now() > until)) return false;
      ++step_;
      const uint32_t u = open_[rng_.Below(open_.size())];
      // The cheapest word to move, as far as its own lines go; a word near
      // the new point loses less, as the lines they share stay covered.
      int least = 1 << 30;
      size_t leastWord = 0, leastTies = 0;
      for (size_t i = 0; i < words_.size(); ++i) {
        if (Resting(i, tenure)) continue;
        if (loss_[i] < least) {
          least = loss_[i], leastWord = i, leastTies = 1;
        } else if (loss_[i] == least && rng_.Below(++leastTies) == 0) {
          leastWord = i;
        }
      }
      int bestDelta = 1 << 30;
      size_t bestWord = 0, ties = 0;
      uint32_t bestTo = 0;
      auto offer = [&](int d, size_t i, uint32_t x) {
        if (d < bestDelta) {
          bestDelta = d, bestWord = i, bestTo = x, ties = 1;
        } else if (d == bestDelta && rng_.Below(++ties) == 0) {
          bestWord = i, bestTo = x;
        }
      };
      for (uint32_t x : sp_.ball[u]) {
        if (owner_[x] >= 0) continue;
        int gain = 0;
        for (uint32_t t : sp_.ball[x]) gain += times_[t] == 0;
        if (least < (1 << 30)) offer(least - gain, leastWord, x);
        ++stamp_;
        for (uint32_t t : sp_.ball[x]) mark_[t] = stamp_;
        for (uint32_t c : sp_.ball2[x]) {
          const int32_t i = owner_[c];
          if (i < 0 || Resting(static_cast<size_t>(i), tenure)) continue;
          int loss = 0;
          for (uint32_t t : sp_.ball[c]) loss += times_[t] == 1 && mark_[t] != stamp_;
          offer(loss - gain, static_cast<size_t>(i), x);
        }
      }
      if (bestDelta == (1 << 30)) continue;
      Move(bestWord, bestTo);
      movedAt_[bestWord] = step_;
    }
    return true;
  }

  const std::vector<uint32_t>& Words() const { return words_; }
  size_t Open() const { return open_.size(); }

 private:
  void Cover(uint32_t t) {
    if (times_[t]++ == 0) open_.Remove(t);
  }
  void Uncover(uint32_t t) {
    if (--times_[t] == 0) open_.Add(t);
  }
  void Move(size_t i, uint32_t to) {
    const uint32_t from = words_[i];
    owner_[from] = -1;
    owner_[to] = static_cast<int32_t>(i);
    words_[i] = to;
    for (uint32_t t : sp_.ball[to]) Cover(t);
    for (uint32_t t : sp_.ball[from]) Uncover(t);
    Relose(from);
    Relose(to);
  }
  bool Resting(size_t i, uint64_t tenure) const { return movedAt_[i] > 0 && movedAt_[i] + tenure > step_; }
  // Counts again the lines only each word near p covers.
  void Relose(uint32_t p) {
    auto one = [&](uint32_t c) {
      const int32_t i = owner_[c];
      if (i < 0) return;
      int loss = 0;
      for (uint32_t t : sp_.ball[c]) loss += times_[t] == 1;
      loss_[static_cast<size_t>(i)] = loss;
    };
    one(p);
    for (uint32_t c : sp_.ball2[p]) one(c);
  }

  const Balls& sp_;
  Rng rng_;
  std::vector<uint16_t> times_;
  std::vector<int32_t> owner_;
  pools::LineSet open_;  // uncovered lines
  std::vector<uint32_t> mark_;
  uint32_t stamp_ = 0;
  std::vector<uint32_t> words_;
  std::vector<uint64_t> movedAt_;
  std::vector<int> loss_;  // lines only the word covers
  uint64_t step_ = 0;
};

// One word a line: its digits, binary coordinates first.
void Print(const Space& sp, const std::vector<uint32_t>& words) {
  std::printf("size %zu\n", words.size());
  for (uint32_t w : words) {
    for (size_t i = 0; i < sp.radix.size(); ++i) std::printf("%d", sp.Digit(w, i));
    std::printf("\n");
  }
  std::fflush(stdout);
}

// The matrix construction (STEPS: tabu steps per matrix, else 2000 + 200 per
// word): with an m x n matrix H over F_q, the code
// {x : Hx in S} covers with radius 1 when S together with every multiple of
// every column of H added to it is all of F_q^m. The search looks for such
// an S in the small space F_q^m, a fresh random H each try; a code found is
// written out in full and checked on the whole space.
struct Group : Balls {
  int q, m;
  Group(int q_, int m_, const std::vector<uint32_t>& moves) : q(q_), m(m_) {
    for (int i = 0; i < m; ++i) size *= static_cast<uint32_t>(q);
    ball.resize(size);
    ball2.resize(size);
    for (uint32_t p = 0; p < size; ++p) {
      ball[p].push_back(p);
      for (uint32_t b : moves)
        if (b != 0) Unique(ball[p], Add(p, b));
      for (uint32_t a : ball[p])
        for (uint32_t b : moves) {
          const uint32_t c = Add(a, Neg(b));
          if (c != p) Unique(ball2[p], c);
        }
    }
  }
  uint32_t Add(uint32_t a, uint32_t b) const {
    uint32_t out = 0, unit = 1;
    for (int i = 0; i < m; ++i, a /= q, b /= q, unit *= q) out += (a % q + b % q) % q * unit;
    return out;
  }
  uint32_t Neg(uint32_t a) const {
    uint32_t out = 0, unit = 1;
    for (int i = 0; i < m; ++i, a /= q, unit *= q) out += (q - a % q) % q * unit;
    return out;
  }
  static void Unique(std::vector<uint32_t>& v, uint32_t x) {
    for (uint32_t y : v)
      if (y == x) return;
    v.push_back(x);
  }
};

int MatrixMain(int q, int n, int m, size_t start, double seconds, uint64_t seed, uint64_t steps) {
  const auto begin = std::chrono::steady_clock::now();
  const auto until = begin + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  Rng rng{seed * 0x9E3779B97F4A7C15ull | 1};
  const Space full(std::vector<int>(static_cast<size_t>(n), q));
  size_t target = start;
  int found = 0;
  uint32_t qm = 1;
  for (int i = 0; i < m; ++i) qm *= static_cast<uint32_t>(q);
  const Group probe(q, m, {0});
  // Columns of H as points of F_q^m, none zero and no two on one line
  // through 0; their multiples are the moves.
  auto multiples = [&](uint32_t c) {
    std::vector<uint32_t> out;
    for (uint32_t a = c, k = 1; k < static_cast<uint32_t>(q); ++k, a = probe.Add(a, c)) out.push_back(a);
    return out;
  };
  std::vector<uint32_t> cols;
  auto freshColumn = [&] {
    for (;;) {
      const uint32_t c = 1 + static_cast<uint32_t>(rng.Below(qm - 1));
      bool taken = false;
      for (uint32_t d : cols)
        for (uint32_t a : multiples(d)) taken = taken || a == c;
      if (!taken) return c;
    }
  };
  for (int j = 0; j < n; ++j) cols.push_back(freshColumn());
  // A try that fails changes one column of H and goes on from its S.
  std::vector<uint32_t> kept;
  for (uint64_t trial = 0; std::chrono::steady_clock::now() < until; ++trial) {
    std::vector<uint32_t> moves{0};
    for (uint32_t c : cols)
      for (uint32_t a : multiples(c)) moves.push_back(a);
    const Group group(q, m, moves);
    Search search(group, rng.Next());
    for (uint32_t w : kept) search.Add(w);
    search.RandomFill(target);
    if (!search.Run(until, steps != 0 ? steps : 2000 + 200 * target)) {
      kept = search.Words();
      const size_t j = rng.Below(cols.size());
      cols.erase(cols.begin() + static_cast<long>(j));
      cols.insert(cols.begin() + static_cast<long>(j), freshColumn());
      continue;
    }
    // The code in full: x with Hx in S.
    std::vector<uint8_t> inS(group.size, 0);
    for (uint32_t w : search.Words()) inS[w] = 1;
    std::vector<uint32_t> words;
    for (uint32_t x = 0; x < full.size; ++x) {
      uint32_t h = 0;
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < full.Digit(x, static_cast<size_t>(j)); ++k) h = group.Add(h, cols[static_cast<size_t>(j)]);
      if (inS[h]) words.push_back(x);
    }
    std::vector<uint8_t> covered(full.size, 0);
    for (uint32_t w : words)
      for (uint32_t t : full.ball[w]) covered[t] = 1;
    if (std::find(covered.begin(), covered.end(), 0) != covered.end()) {
      std::fprintf(stderr, "a try's code does not cover: a fault in the search\n");
      return 1;
    }
    Print(full, words);
    auto digits = [&](uint32_t point) {
      for (int i = 0; i < m; ++i, point /= static_cast<uint32_t>(q)) std::printf("%u", point % q);
      std::printf(" ");
    };
    std::printf("columns ");
    for (uint32_t c : cols) digits(c);
    std::printf("\ntargets ");
    for (uint32_t w : search.Words()) digits(w);
    std::printf("\n");
    std::fflush(stdout);
    std::fprintf(stderr, "size %zu (%zu in F_%d^%d) after %.1f s, try %llu\n", words.size(), target, q, m,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(),
                 static_cast<unsigned long long>(trial));
    ++found;
    if (target == 1) break;
    --target;
    search.DropOne();
    kept = search.Words();
  }
  return found > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::string(argv[1]) == "--matrix")
    return MatrixMain(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::strtoul(argv[5], nullptr, 10),
                      argc > 6 ? std::atof(argv[6]) : 60, argc > 7 ? std::strtoull(argv[7], nullptr, 10) : 1,
                      argc > 8 ? std::strtoull(argv[8], nullptr, 10) : 0);
  int radius = 1;
  if (argc >= 3 && std::string(argv[1]) == "--radius") {
    radius = std::atoi(argv[2]);
    argc -= 2, argv += 2;
  }
  // Any radices, written out: "9 3 3 3" (a digit of 9 stands for the coset
  // of a 4-game ternary Hamming code).
  std::vector<int> radices;
  std::vector<char*> args(argv, argv + argc);
  static char zero[] = "0";
  if (argc >= 3 && std::string(argv[1]) == "--radices") {
    for (const char* p = argv[2]; *p; ++p)
      if (*p >= '2' && *p <= '9') radices.push_back(*p - '0');
    // In the place of HALVES FULLS.
    args[1] = zero;
    args[2] = zero;
    argv = args.data();
  }
  if (argc < 4 || radius < 1) {
    std::fprintf(stderr, "usage: find_covering [--radius R] HALVES FULLS START_SIZE [SECONDS] [SEED] [START_FILE]\n");
    return 2;
  }
  const int halves = std::atoi(argv[1]), fulls = std::atoi(argv[2]);
  const size_t start = std::strtoul(argv[3], nullptr, 10);
  const double seconds = argc > 4 ? std::atof(argv[4]) : 60;
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
  std::vector<int> radix(static_cast<size_t>(halves), 2);
  radix.insert(radix.end(), static_cast<size_t>(fulls), 3);
  if (!radices.empty()) radix = radices;
  const Space space(radix, radius);
  const auto begin = std::chrono::steady_clock::now();
  const auto until = begin +
                     std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  Search search(space, seed * 0x9E3779B97F4A7C15ull);
  if (argc > 6) {
    // A start code, one word a line as printed; other lines are skipped.
    FILE* in = std::fopen(argv[6], "r");
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[6]);
      return 2;
    }
    for (char line[64]; std::fgets(line, sizeof line, in);) {
      uint32_t p = 0;
      size_t i = 0;
      for (; i < radix.size() && line[i] >= '0' && line[i] < '0' + radix[i]; ++i) p += (line[i] - '0') * space.stride[i];
      if (i == radix.size() && (line[i] == '\n' || line[i] == 0)) search.Add(p);
    }
    std::fclose(in);
    while (search.Words().size() > start) search.DropOne();
  }
  search.RandomFill(start);
  int found = 0;
  while (search.Words().size() > 1 && search.Run(until)) {
    // Counted again from the words alone before anything is printed.
    std::vector<uint8_t> covered(space.size, 0);
    for (uint32_t w : search.Words())
      for (uint32_t t : space.ball[w]) covered[t] = 1;
    if (std::find(covered.begin(), covered.end(), 0) != covered.end()) {
      std::fprintf(stderr, "the words do not cover: a fault in the search\n");
      return 1;
    }
    Print(space, search.Words());
    std::fprintf(stderr, "size %zu after %.1f s\n", search.Words().size(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    ++found;
    search.DropOne();
  }
  std::fprintf(stderr, "stopped at size %zu with %zu lines open\n", search.Words().size(), search.Open());
  return found > 0 ? 0 : 1;
}
