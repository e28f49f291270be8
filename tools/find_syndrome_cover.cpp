// An offline search for ternary covering codes of radius 1 by the matrix
// construction: an m x n matrix H over F_3 and a set S of F_3^m such that
// S together with S + h and S - h for every column h of H is all of F_3^m;
// the code {x : Hx in S} then has |S| 3^(n - m) words and radius 1.
// Not part of the program: its output is pasted into the builder's tables
// (src/pools/system_codes.h), whose tests check it with the verifier.
//
//   find_syndrome_cover [--weights] [--symmetric] [--fix K] N M SIZE [SECONDS] [SEED]
//                       [HMOVE] [POWER] [START_FILE]
//
// H and S are searched together, |S| fixed, the cost being the points of
// F_3^m not covered. A step picks an uncovered point at random and makes the
// best move of one point of S onto a point whose ball holds it (a point just
// moved rests for a while, unless the move gives a new best); one step in
// HMOVE (default 100) instead replaces the column of H, by a projective
// point, that leaves the fewest uncovered (past seven rows among a sample).
// A long run without a new best goes back to the best pair of its size,
// tries every move of two points of S at once there (when few are open), and
// else kicks it: a few points of S, and maybe a column, moved at random. When all
// is covered the pair is checked, printed, and the point of S that alone
// covers the fewest is dropped, going on with |S| - 1. The seed makes a run
// repeatable; START_FILE starts from a pair the tool printed.
//   --weights: each step an uncovered point stays so its weight grows by 1,
//     and moves are judged by the weight they leave uncovered.
//   --symmetric: S = -S (SIZE even), searched as pairs {x, -x}.
//   --fix K: the first K columns of START_FILE's H stay (its S may be
//     empty: "targets" with no points).
//   FIND_SYNDROME_PATIENCE (environment): the steps without a new best
//     before a kick; FIND_SYNDROME_FRESH: a fresh S instead of a kick.
//   POWER (0: none): S and H's columns unions of orbits of -1 and of that
//     power of a Singer cycle (see RunOrbits); --frobenius K: of the map
//     x -> x^(3^K) of the field of 3^m elements instead.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "search_rng.h"

namespace {

struct Field {
  int m;
  uint32_t size = 1;
  // Sums of points of four digits; a point of up to eight digits adds as
  // its low and its high four (digits carry nothing).
  std::vector<uint16_t> add4, neg;
  explicit Field(int m_) : m(m_) {
    for (int i = 0; i < m; ++i) size *= 3;
    neg.resize(size);
    for (uint32_t a = 0; a < size; ++a) neg[a] = static_cast<uint16_t>(Scale(a, 2));
    add4.resize(81 * 81);
    for (uint32_t a = 0; a < 81; ++a)
      for (uint32_t b = 0; b < 81; ++b) {
        uint32_t out = 0, unit = 1;
        for (uint32_t x = a, y = b, i = 0; i < 4; ++i, x /= 3, y /= 3, unit *= 3) out += (x % 3 + y % 3) % 3 * unit;
        add4[a * 81 + b] = static_cast<uint16_t>(out);
      }
  }
  // x a + y b, digit by digit.
  uint32_t Combine(uint32_t a, uint32_t b, uint32_t x, uint32_t y) const {
    uint32_t out = 0, unit = 1;
    for (int i = 0; i < m; ++i, a /= 3, b /= 3, unit *= 3) out += (x * (a % 3) + y * (b % 3)) % 3 * unit;
    return out;
  }
  uint32_t Scale(uint32_t a, uint32_t x) const { return Combine(a, 0, x, 0); }
  uint32_t Add(uint32_t a, uint32_t b) const {
    return add4[a % 81 * 81 + b % 81] + 81u * add4[a / 81 * 81 + b / 81];
  }
  // The projective point of a: its multiple whose lowest non-zero digit is 1.
  uint32_t Canonical(uint32_t a) const {
    for (uint32_t t = a; t != 0; t /= 3)
      if (t % 3 != 0) return t % 3 == 1 ? a : neg[a];
    return 0;
  }
  int Rank(std::vector<uint32_t> v) const {
    int rank = 0;
    for (int digit = 0, unit = 1; digit < m; ++digit, unit *= 3) {
      size_t pivot = static_cast<size_t>(rank);
      while (pivot < v.size() && v[pivot] / static_cast<uint32_t>(unit) % 3 == 0) ++pivot;
      if (pivot == v.size()) continue;
      std::swap(v[static_cast<size_t>(rank)], v[pivot]);
      const uint32_t p = v[static_cast<size_t>(rank)];
      const uint32_t lead = p / static_cast<uint32_t>(unit) % 3;
      for (size_t j = 0; j < v.size(); ++j) {
        if (j == static_cast<size_t>(rank)) continue;
        const uint32_t d = v[j] / static_cast<uint32_t>(unit) % 3;
        if (d != 0) v[j] = Combine(v[j], p, 1, (3 - d * lead % 3) % 3);  // lead is its own inverse
      }
      ++rank;
    }
    return rank;
  }
};

struct Search {
  const Field& f;
  int n;
  Rng rng;
  std::vector<uint32_t> cols, moves;   // moves: 0 and every multiple of every column
  std::vector<uint32_t> s;             // S
  std::vector<uint16_t> count;         // how many of S cover a point
  std::vector<uint32_t> whoXor;        // xor of the indices in S that cover it
  std::vector<uint32_t> open, openAt;  // the uncovered points, and where each is in `open`
  std::vector<uint8_t> inS;
  // With `sym` S = -S: the search works on the pairs {x, -x} (each named by
  // its smaller point, 0 never in S), whose balls are the pairs of p + D.
  bool sym = false;
  // The first `fixedCols` columns of H never change.
  size_t fixedCols = 0;
  std::vector<uint32_t> ball;  // ballWidth entries a point, ballLen[p] used
  std::vector<uint8_t> ballLen;
  size_t ballWidth = 0;
  uint32_t Rep(uint32_t x) const { return sym ? std::min(x, static_cast<uint32_t>(f.neg[x])) : x; }
  const uint32_t* BallOf(uint32_t p) const { return &ball[p * ballWidth]; }

  Search(const Field& field, int n_, uint64_t seed) : f(field), n(n_), rng{seed * 0x9E3779B97F4A7C15ull | 1} {
    while (cols.size() < static_cast<size_t>(n)) {
      const uint32_t c = f.Canonical(1 + rng.Below(f.size - 1));
      if (std::find(cols.begin(), cols.end(), c) == cols.end()) cols.push_back(c);
      if (cols.size() == static_cast<size_t>(n) && f.Rank(cols) < std::min(f.m, n)) cols.clear();
    }
    SetMoves();
    weight.assign(f.size, 1);
  }
  void SetMoves() {
    moves.assign(1, 0);
    for (uint32_t c : cols) {
      moves.push_back(c);
      moves.push_back(f.neg[c]);
    }
    ballWidth = moves.size();
    ball.assign(f.size * ballWidth, 0);
    ballLen.assign(f.size, 0);
    for (uint32_t p = 0; p < f.size; ++p) {
      uint32_t* out = &ball[p * ballWidth];
      for (uint32_t d : moves) {
        const uint32_t x = Rep(f.Add(p, d));
        if (std::find(out, out + ballLen[p], x) == out + ballLen[p]) out[ballLen[p]++] = x;
      }
    }
  }
  void Open(uint32_t x) {
    openAt[x] = static_cast<uint32_t>(open.size());
    open.push_back(x);
  }
  void Close(uint32_t x) {
    const uint32_t at = openAt[x];
    open[at] = open.back();
    openAt[open[at]] = at;
    open.pop_back();
  }
  void Cover(uint32_t x, uint32_t who) {
    if (count[x]++ == 0) Close(x);
    whoXor[x] ^= who;
  }
  void Uncover(uint32_t x, uint32_t who) {
    if (--count[x] == 0) Open(x);
    whoXor[x] ^= who;
  }
  void Place(uint32_t i, uint32_t p) {
    s[i] = p;
    inS[p] = 1;
    const uint32_t* b = BallOf(p);
    for (uint32_t k = 0; k < ballLen[p]; ++k) Cover(b[k], i);
  }
  void Lift(uint32_t i) {
    inS[s[i]] = 0;
    const uint32_t* b = BallOf(s[i]);
    for (uint32_t k = 0; k < ballLen[s[i]]; ++k) Uncover(b[k], i);
  }
  void Rebuild() {
    count.assign(f.size, 0);
    whoXor.assign(f.size, 0);
    inS.assign(f.size, 0);
    open.clear();
    openAt.assign(f.size, 0);
    for (uint32_t x = 0; x < f.size; ++x)
      if (Rep(x) == x) Open(x);
    const std::vector<uint32_t> keep = s;
    for (uint32_t i = 0; i < keep.size(); ++i) Place(i, keep[i]);
  }
  void Fresh(size_t size) {
    s.clear();
    std::vector<uint8_t> used(f.size, 0);
    while (s.size() < size) {
      const uint32_t p = Rep(rng.Below(f.size));
      if (!used[p] && !(sym && p == 0)) {
        used[p] = 1;
        s.push_back(p);
      }
    }
    Rebuild();
  }
  // How many points only S[i] covers.
  int Alone(uint32_t i) const {
    int out = 0;
    const uint32_t* b = BallOf(s[i]);
    for (uint32_t k = 0; k < ballLen[s[i]]; ++k) out += count[b[k]] == 1;
    return out;
  }

  // One move of a point of S; returns the cost after it.
  std::vector<long> loss, overlap, lossW, overlapW;
  // Weights of the points: 1 each, unless the search raises the weight of
  // every point each step it stays uncovered (then moves are judged by the
  // weight they uncover).
  std::vector<uint32_t> weight;
  void RaiseWeights() {
    for (uint32_t x : open) ++weight[x];
  }
  std::vector<uint64_t> restsUntil;
  size_t PointStep(uint64_t step, size_t best, uint64_t rest) {
    const uint32_t p = open[rng.Below(static_cast<uint32_t>(open.size()))];
    const uint32_t k = static_cast<uint32_t>(s.size());
    loss.assign(k, 0);
    lossW.assign(k, 0);
    overlap.assign(k, 0);
    overlapW.assign(k, 0);
    for (uint32_t i = 0; i < k; ++i) {
      const uint32_t* b = BallOf(s[i]);
      for (uint32_t j = 0; j < ballLen[s[i]]; ++j) {
        const uint32_t x = b[j];
        if (count[x] == 1) ++loss[i], lossW[i] += weight[x];
      }
    }
    long bestDelta = 1L << 60;
    int ties = 0;
    uint32_t bestI = 0, bestT = 0;
    for (uint32_t d : moves) {
      const uint32_t t = Rep(f.Add(p, d));
      if (sym && t == 0) continue;
      const uint32_t* b = BallOf(t);
      long gain = 0, gainW = 0;
      for (uint32_t j = 0; j < ballLen[t]; ++j) {
        const uint32_t x = b[j];
        if (count[x] == 0) ++gain, gainW += weight[x];
        else if (count[x] == 1) ++overlap[whoXor[x]], overlapW[whoXor[x]] += weight[x];
      }
      for (uint32_t i = 0; i < k; ++i) {
        const long opened = loss[i] - gain - overlap[i];
        const long delta = lossW[i] - gainW - overlapW[i];
        const bool aspires = static_cast<long>(open.size()) + opened < static_cast<long>(best);
        if (restsUntil[i] > step && !aspires) continue;
        if (delta < bestDelta) {
          bestDelta = delta, bestI = i, bestT = t, ties = 1;
        } else if (delta == bestDelta && rng.Below(static_cast<uint32_t>(++ties)) == 0) {
          bestI = i, bestT = t;
        }
      }
      for (uint32_t j = 0; j < ballLen[t]; ++j) {
        const uint32_t x = b[j];
        if (count[x] == 1) overlap[whoXor[x]] = 0, overlapW[whoXor[x]] = 0;
      }
    }
    if (bestDelta == (1L << 60)) return open.size();
    Lift(bestI);
    Place(bestI, bestT);
    restsUntil[bestI] = step + rest;
    return open.size();
  }

  // Replace the column that, by the best other projective point, leaves the
  // fewest uncovered (a column just replaced rests).
  std::vector<uint64_t> colRestsUntil;
  void ColumnStep(uint64_t step) {
    if (!sym) return FastColumnStep(step);
    // Every projective point where there are few, else a sample.
    std::vector<uint32_t> candidates;
    if (f.size <= 2187) {
      for (uint32_t c = 1; c < f.size; ++c)
        if (f.Canonical(c) == c) candidates.push_back(c);
    } else {
      for (int k = 0; k < 200; ++k) candidates.push_back(f.Canonical(1 + rng.Below(f.size - 1)));
    }
    long bestCost = 1L << 40;
    int ties = 0;
    uint32_t bestJ = 0, bestC = 0;
    for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j) {
      if (colRestsUntil[j] > step || j < fixedCols) continue;
      const uint32_t old = cols[j], oldNeg = f.neg[old];
      // Without column j.
      long openAfter = 0;
      for (uint32_t x : open) openAfter += weight[x];
      for (uint32_t p : s) {
        for (uint32_t x : {Rep(f.Add(p, old)), Rep(f.Add(p, oldNeg))})
          if (--count[x] == 0) openAfter += weight[x];
      }
      for (uint32_t c : candidates) {
        if (std::find(cols.begin(), cols.end(), c) != cols.end()) continue;
        long cost = openAfter;
        const uint32_t cNeg = f.neg[c];
        for (uint32_t p : s) {
          for (uint32_t x : {Rep(f.Add(p, c)), Rep(f.Add(p, cNeg))})
            if (count[x]++ == 0) cost -= weight[x];
        }
        for (uint32_t p : s) {
          --count[Rep(f.Add(p, c))];
          --count[Rep(f.Add(p, cNeg))];
        }
        if (cost < bestCost) {
          bestCost = cost, bestJ = j, bestC = c, ties = 1;
        } else if (cost == bestCost && rng.Below(static_cast<uint32_t>(++ties)) == 0) {
          bestJ = j, bestC = c;
        }
      }
      for (uint32_t p : s) {
        ++count[Rep(f.Add(p, old))];
        ++count[Rep(f.Add(p, oldNeg))];
      }
    }
    ReplaceColumn(step, bestCost, bestJ, bestC);
  }
  // Without column j the points left open are Z; a column c covers z of Z
  // just where z - s is c or -c for some s of S, so the gain of every
  // column is counted from Z and S alone.
  std::vector<long> gain;
  std::vector<uint32_t> stamp;
  void FastColumnStep(uint64_t step) {
    gain.assign(f.size, 0);
    stamp.assign(f.size, ~0u);
    long bestCost = 1L << 40;
    int ties = 0;
    uint32_t bestJ = 0, bestC = 0;
    std::vector<uint32_t> zs, touched;
    for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j) {
      if (colRestsUntil[j] > step || j < fixedCols) continue;
      const uint32_t old = cols[j], oldNeg = f.neg[old];
      zs = open;
      for (uint32_t p : s)
        for (uint32_t x : {f.Add(p, old), f.Add(p, oldNeg)})
          if (--count[x] == 0) zs.push_back(x);
      long openAfter = 0;
      touched.clear();
      for (uint32_t zi = 0; zi < zs.size(); ++zi) {
        const uint32_t z = zs[zi];
        openAfter += weight[z];
        for (uint32_t p : s) {
          const uint32_t c = f.Canonical(f.Add(z, f.neg[p]));
          if (stamp[c] == zi) continue;
          if (gain[c] == 0) touched.push_back(c);
          stamp[c] = zi;
          gain[c] += weight[z];
        }
      }
      for (uint32_t c : touched) {
        if (std::find(cols.begin(), cols.end(), c) == cols.end()) {
          const long cost = openAfter - gain[c];
          if (cost < bestCost) {
            bestCost = cost, bestJ = j, bestC = c, ties = 1;
          } else if (cost == bestCost && rng.Below(static_cast<uint32_t>(++ties)) == 0) {
            bestJ = j, bestC = c;
          }
        }
        gain[c] = 0;
        stamp[c] = ~0u;
      }
      for (uint32_t p : s) {
        ++count[f.Add(p, old)];
        ++count[f.Add(p, oldNeg)];
      }
    }
    ReplaceColumn(step, bestCost, bestJ, bestC);
  }
  void ReplaceColumn(uint64_t step, long bestCost, uint32_t bestJ, uint32_t bestC) {
    if (bestCost == (1L << 40)) return;
    std::vector<uint32_t> next = cols;
    next[bestJ] = bestC;
    if (f.Rank(next) < std::min(f.m, n)) return;
    cols = next;
    colRestsUntil[bestJ] = step + static_cast<uint64_t>(n) * 2;
    SetMoves();
    Rebuild();
  }

  // Every move of two points of S at once where few are uncovered: both
  // lifted, the first put on a point covering the first point then open, the
  // second likewise. True, with S changed, when that covers all.
  bool TwoMoves() {
    if (open.empty() || open.size() > 8) return open.empty();
    const uint32_t k = static_cast<uint32_t>(s.size());
    auto candidates = [&](uint32_t u) {
      std::vector<uint32_t> out;
      for (uint32_t d : moves) {
        const uint32_t t = Rep(f.Add(u, d));
        if (!inS[t] && !(sym && t == 0) && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
      }
      return out;
    };
    for (uint32_t a = 0; a < k; ++a)
      for (uint32_t b = a + 1; b < k; ++b) {
        const uint32_t oldA = s[a], oldB = s[b];
        Lift(a);
        Lift(b);
        for (uint32_t t1 : candidates(open[0])) {
          Place(a, t1);
          if (open.empty()) {
            uint32_t free = oldB;
            while (inS[free] || (sym && free == 0)) free = Rep(rng.Below(f.size));
            Place(b, free);
            return true;
          }
          for (uint32_t t2 : candidates(open[0])) {
            Place(b, t2);
            if (open.empty()) return true;
            Lift(b);
          }
          Lift(a);
        }
        Place(a, oldA);
        Place(b, oldB);
      }
    return false;
  }

  // A kick out of a long stay: points of S moved at random, and maybe a
  // column changed.
  void Kick(size_t points, bool column) {
    for (size_t k = 0; k < points; ++k) {
      const uint32_t i = rng.Below(static_cast<uint32_t>(s.size()));
      uint32_t p = Rep(rng.Below(f.size));
      while (inS[p] || (sym && p == 0)) p = Rep(rng.Below(f.size));
      Lift(i);
      Place(i, p);
    }
    if (!column) return;
    for (;;) {
      std::vector<uint32_t> next = cols;
      const uint32_t c = f.Canonical(1 + rng.Below(f.size - 1));
      if (std::find(next.begin(), next.end(), c) != next.end()) continue;
      if (fixedCols >= static_cast<size_t>(n)) return;
      next[fixedCols + rng.Below(static_cast<uint32_t>(static_cast<size_t>(n) - fixedCols))] = c;
      if (f.Rank(next) < std::min(f.m, n)) continue;
      cols = next;
      SetMoves();
      Rebuild();
      return;
    }
  }
  // Starts from a pair printed by this tool ("columns ..." and "targets ..."
  // lines), its points of S dropped or added at random to make `size`.
  bool Load(const char* path, size_t size) {
    std::FILE* in = std::fopen(path, "r");
    if (!in) return false;
    std::vector<uint32_t> readCols, readS;
    char word[64];
    std::vector<uint32_t>* into = nullptr;
    while (std::fscanf(in, "%63s", word) == 1) {
      const std::string w = word;
      if (w == "columns") into = &readCols, readCols.clear();
      else if (w == "targets") into = &readS, readS.clear();
      else if (into && w.size() == static_cast<size_t>(f.m) && w.find_first_not_of("012") == std::string::npos) {
        uint32_t p = 0;
        for (size_t i = w.size(); i-- > 0;) p = p * 3 + static_cast<uint32_t>(w[i] - '0');
        into->push_back(p);
      } else {
        into = nullptr;
      }
    }
    std::fclose(in);
    if (readCols.size() != static_cast<size_t>(n)) return false;
    cols = readCols;
    SetMoves();
    if (sym) {
      std::vector<uint32_t> reps;
      for (uint32_t p : readS)
        if (Rep(p) != 0 && std::find(reps.begin(), reps.end(), Rep(p)) == reps.end()) reps.push_back(Rep(p));
      readS = reps;
    }
    while (readS.size() > size) readS.erase(readS.begin() + rng.Below(static_cast<uint32_t>(readS.size())));
    std::vector<uint8_t> used(f.size, 0);
    for (uint32_t p : readS) used[p] = 1;
    while (readS.size() < size) {
      const uint32_t p = Rep(rng.Below(f.size));
      if (!used[p] && !(sym && p == 0)) used[p] = 1, readS.push_back(p);
    }
    s = readS;
    Rebuild();
    return true;
  }

  // S in full: with `sym` each pair's two points.
  std::vector<uint32_t> Points() const {
    std::vector<uint32_t> out = s;
    if (sym)
      for (uint32_t p : s) out.push_back(f.neg[p]);
    std::sort(out.begin(), out.end());
    return out;
  }
  bool Covers() const {
    std::vector<uint8_t> seen(f.size, 0);
    for (uint32_t p : Points())
      for (uint32_t d : moves) seen[f.Add(p, d)] = 1;
    return std::find(seen.begin(), seen.end(), 0) == seen.end();
  }
};

void Digits(const Field& f, uint32_t p) {
  for (int i = 0; i < f.m; ++i, p /= 3) std::printf("%u", p % 3);
  std::printf(" ");
}

// Checks a found pair and prints it; false when it does not cover.
bool Report(const Search& search, size_t size, std::chrono::steady_clock::time_point begin) {
  const Field& f = search.f;
  if (!search.Covers() || f.Rank(search.cols) < std::min(f.m, search.n)) {
    std::fprintf(stderr, "find_syndrome_cover: a found pair does not cover: a fault in the search\n");
    return false;
  }
  double words = static_cast<double>(size);
  for (int i = f.m; i < search.n; ++i) words *= 3;
  std::printf("size %zu in F_3^%d (%.0f words)\ncolumns ", size, f.m, words);
  for (uint32_t c : search.cols) Digits(f, c);
  std::printf("\ntargets ");
  const std::vector<uint32_t> points = search.Points();
  if (points.size() != size || std::adjacent_find(points.begin(), points.end()) != points.end()) {
    std::fprintf(stderr, "find_syndrome_cover: S has not its size: a fault in the search\n");
    return false;
  }
  for (uint32_t p : points) Digits(f, p);
  std::printf("\n");
  std::fflush(stdout);
  std::fprintf(stderr, "size %zu after %.1f s\n", size,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  return true;
}

// x times a point of F_3^m read as a polynomial of degree < m modulo the
// monic f (its low coefficients `low`, x^m = -low).
uint32_t TimesX(const Field& fl, uint32_t v, uint32_t low) {
  const uint32_t top = v / (fl.size / 3);
  const uint32_t shifted = v % (fl.size / 3) * 3;
  return fl.Combine(shifted, low, 1, (3 - top) % 3);
}

// The low coefficients of a primitive polynomial of degree m: x has order
// 3^m - 1 modulo it.
uint32_t Primitive(const Field& fl) {
  for (uint32_t low = 1; low < fl.size; ++low) {
    if (low % 3 == 0) continue;
    uint32_t v = 1, order = 0;
    do {
      v = TimesX(fl, v, low);
      ++order;
    } while (v != 1 && order < fl.size);
    if (order == fl.size - 1) return low;
  }
  return 0;
}

// The search kept to a symmetry: G is generated by -1 and by the power
// POWER of a primitive element of F_{3^m} (a Singer cycle), acting on F_3^m.
// H's columns are a union of orbits of G on projective points and S a union
// of orbits of G on points (0 being its own), so S + columns is a union of
// orbits too. The moves are those of the plain search, one orbit at a time.
struct OrbitSearch {
  Search& base;
  std::vector<uint32_t> orbitOf;                 // point -> its orbit
  std::vector<std::vector<uint32_t>> orbits;     // the orbits of non-zero points
  std::vector<std::vector<uint32_t>> colOrbits;  // orbits of projective points
  std::vector<uint32_t> chosenCols;              // indices in colOrbits
  std::vector<uint32_t> chosen;                  // indices in orbits, one a block of S
  std::vector<uint32_t> fixedPoints;             // those G fixes
  size_t fixedInS = 0;                           // how many of them are in S
  size_t d = 0;                                  // the size of a block of S

  // `times`: a linear map of F_3^m; with `withNeg` -1 joins it in G.
  OrbitSearch(Search& b, const std::vector<uint32_t>& times, bool withNeg) : base(b) {
    const Field& f = base.f;
    std::vector<std::vector<uint32_t>> all;
    std::vector<uint32_t> seenIn(f.size, ~0u);
    for (uint32_t v = 0; v < f.size; ++v) {
      if (seenIn[v] != ~0u) continue;
      std::vector<uint32_t> orbit{v};
      seenIn[v] = static_cast<uint32_t>(all.size());
      for (size_t i = 0; i < orbit.size(); ++i)
        for (uint32_t w : {times[orbit[i]], withNeg ? static_cast<uint32_t>(f.neg[orbit[i]]) : times[orbit[i]]})
          if (seenIn[w] == ~0u) {
            seenIn[w] = seenIn[v];
            orbit.push_back(w);
          }
      all.push_back(orbit);
    }
    // S is made of the largest orbits, and of points G fixes (0 first).
    for (const auto& orbit : all) d = std::max(d, orbit.size());
    orbitOf.assign(f.size, ~0u);
    for (const auto& orbit : all) {
      if (orbit.size() == 1) fixedPoints.push_back(orbit[0]);
      if (orbit.size() != d) continue;
      for (uint32_t v : orbit) orbitOf[v] = static_cast<uint32_t>(orbits.size());
      orbits.push_back(orbit);
    }
    std::vector<uint8_t> seen(f.size, 0);
    seen[0] = 1;
    for (const auto& orbit : all) {
      std::vector<uint32_t> points;
      for (uint32_t v : orbit) {
        const uint32_t c = f.Canonical(v);
        if (!seen[c]) {
          seen[c] = 1;
          points.push_back(c);
        }
      }
      if (!points.empty()) colOrbits.push_back(points);
    }
  }
  void SetColumns() {
    base.cols.clear();
    for (uint32_t o : chosenCols)
      for (uint32_t c : colOrbits[o]) base.cols.push_back(c);
    base.SetMoves();
  }
  // Random column orbits making n columns of rank m; false if none found.
  bool FreshColumns() {
    const Field& f = base.f;
    for (int tries = 0; tries < 100000; ++tries) {
      chosenCols.clear();
      size_t have = 0;
      for (int pick = 0; pick < 1000 && have < static_cast<size_t>(base.n); ++pick) {
        const uint32_t o = base.rng.Below(static_cast<uint32_t>(colOrbits.size()));
        if (std::find(chosenCols.begin(), chosenCols.end(), o) != chosenCols.end()) continue;
        if (have + colOrbits[o].size() > static_cast<size_t>(base.n)) continue;
        chosenCols.push_back(o);
        have += colOrbits[o].size();
      }
      if (have != static_cast<size_t>(base.n)) continue;
      SetColumns();
      if (f.Rank(base.cols) >= std::min(f.m, base.n)) return true;
    }
    return false;
  }
  void Fill() {
    base.s.clear();
    for (uint32_t o : chosen)
      for (uint32_t v : orbits[o]) base.s.push_back(v);
    for (size_t i = 0; i < fixedInS; ++i) base.s.push_back(fixedPoints[i]);
    base.Rebuild();
  }
  void Fresh(size_t blocks) {
    chosen.clear();
    while (chosen.size() < blocks) {
      const uint32_t o = base.rng.Below(static_cast<uint32_t>(orbits.size()));
      if (std::find(chosen.begin(), chosen.end(), o) == chosen.end()) chosen.push_back(o);
    }
    Fill();
  }
  void Swap(uint32_t block, uint32_t o) {
    for (size_t i = 0; i < d; ++i) base.Lift(static_cast<uint32_t>(block * d + i));
    for (size_t i = 0; i < d; ++i) base.Place(static_cast<uint32_t>(block * d + i), orbits[o][i]);
    chosen[block] = o;
  }
  std::vector<uint64_t> restsUntil;
  void PointStep(uint64_t step, size_t best, uint64_t rest) {
    const uint32_t p = base.open[base.rng.Below(static_cast<uint32_t>(base.open.size()))];
    std::vector<uint32_t> candidates;
    for (uint32_t m : base.moves) {
      const uint32_t t = base.f.Add(p, m);
      const uint32_t o = orbitOf[t];
      if (o == ~0u || base.inS[t]) continue;
      if (std::find(candidates.begin(), candidates.end(), o) == candidates.end()) candidates.push_back(o);
    }
    long bestCost = 1L << 40;
    int ties = 0;
    uint32_t bestBlock = 0, bestO = 0;
    for (uint32_t block = 0; block < chosen.size(); ++block) {
      const uint32_t was = chosen[block];
      for (uint32_t o : candidates) {
        Swap(block, o);
        const long cost = static_cast<long>(base.open.size());
        const bool aspires = cost < static_cast<long>(best);
        if (restsUntil[block] <= step || aspires) {
          if (cost < bestCost) {
            bestCost = cost, bestBlock = block, bestO = o, ties = 1;
          } else if (cost == bestCost && base.rng.Below(static_cast<uint32_t>(++ties)) == 0) {
            bestBlock = block, bestO = o;
          }
        }
      }
      Swap(block, was);
    }
    if (bestCost == (1L << 40)) return;
    Swap(bestBlock, bestO);
    restsUntil[bestBlock] = step + rest;
  }
  // Replace the column orbit whose best replacement (of the same size) leaves
  // the fewest uncovered.
  void ColumnStep() {
    const Field& f = base.f;
    std::vector<uint16_t> count(f.size);
    auto uncovered = [&] {
      std::fill(count.begin(), count.end(), 0);
      long out = 0;
      for (uint32_t p : base.s)
        for (uint32_t m : base.moves) count[f.Add(p, m)] = 1;
      for (uint16_t c : count) out += c == 0;
      return out;
    };
    const std::vector<uint32_t> was = chosenCols;
    long bestCost = 1L << 40;
    int ties = 0;
    std::vector<uint32_t> bestCols = was;
    for (size_t j = 0; j < was.size(); ++j)
      for (uint32_t o = 0; o < colOrbits.size(); ++o) {
        if (colOrbits[o].size() != colOrbits[was[j]].size()) continue;
        if (std::find(was.begin(), was.end(), o) != was.end()) continue;
        chosenCols = was;
        chosenCols[j] = o;
        SetColumns();
        if (f.Rank(base.cols) < std::min(f.m, base.n)) continue;
        const long cost = uncovered();
        if (cost < bestCost) {
          bestCost = cost, bestCols = chosenCols, ties = 1;
        } else if (cost == bestCost && base.rng.Below(static_cast<uint32_t>(++ties)) == 0) {
          bestCols = chosenCols;
        }
      }
    chosenCols = bestCols;
    SetColumns();
    base.Rebuild();
  }
};

// The product of two points of F_{3^m} read as polynomials modulo the
// primitive one.
uint32_t Times(const Field& fl, uint32_t a, uint32_t b, uint32_t low) {
  uint32_t out = 0;
  for (uint32_t t = a; b != 0; b /= 3, t = TimesX(fl, t, low)) out = fl.Combine(out, t, 1, b % 3);
  return out;
}

// G generated by -1 and the POWER-th power of a Singer cycle, or (with
// `frobenius` k > 0) by x -> x^(3^k) alone.
int RunOrbits(const Field& f, int n, size_t size, uint32_t power, uint32_t frobenius, double seconds, uint64_t seed,
              uint64_t hmove) {
  const auto begin = std::chrono::steady_clock::now();
  const auto until = begin + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  const uint32_t low = Primitive(f);
  std::vector<uint32_t> times(f.size);
  for (uint32_t v = 0; v < f.size; ++v) {
    uint32_t w = v;
    for (uint32_t k = 0; k < power; ++k) w = TimesX(f, w, low);
    for (uint32_t k = 0; k < frobenius; ++k) w = Times(f, Times(f, w, w, low), w, low);
    times[v] = w;
  }
  Search base(f, n, seed);
  OrbitSearch search(base, times, frobenius == 0);
  if (size % search.d > search.fixedPoints.size()) {
    std::fprintf(stderr, "find_syndrome_cover: S is blocks of %zu points and up to %zu fixed ones\n", search.d,
                 search.fixedPoints.size());
    return 2;
  }
  if (!search.FreshColumns()) {
    std::fprintf(stderr, "find_syndrome_cover: no %d columns of rank %d are a union of orbits\n", n, f.m);
    return 2;
  }
  search.fixedInS = size % search.d;
  size_t blocks = size / search.d;
  search.Fresh(blocks);
  search.restsUntil.assign(blocks, 0);
  const uint64_t rest = 1 + blocks / 8, patience = 2000 + 400 * blocks;
  size_t best = base.open.size();
  uint64_t lastBest = 0;
  int found = 0;
  for (uint64_t step = 1; (step & 63) != 0 || std::chrono::steady_clock::now() < until; ++step) {
    if (!base.open.empty()) {
      if (hmove != 0 && step % hmove == 0) search.ColumnStep();
      else search.PointStep(step, best, rest);
    }
    if (base.open.size() < best) {
      best = base.open.size();
      lastBest = step;
    }
    if (base.open.empty()) {
      if (!Report(base, base.s.size(), begin)) return 1;
      ++found;
      if (blocks == 1) break;
      // Drop the block that alone covers the fewest.
      uint32_t drop = 0;
      long fewest = 1L << 40;
      for (uint32_t b = 0; b < blocks; ++b) {
        long alone = 0;
        for (size_t i = 0; i < search.d; ++i) alone += base.Alone(static_cast<uint32_t>(b * search.d + i));
        if (alone < fewest) fewest = alone, drop = b;
      }
      search.chosen.erase(search.chosen.begin() + drop);
      --blocks;
      search.Fill();
      search.restsUntil.assign(blocks, 0);
      best = base.open.size();
      lastBest = step;
    } else if (step - lastBest > patience) {
      search.Fresh(blocks);
      search.restsUntil.assign(blocks, 0);
      best = base.open.size();
      lastBest = step;
    }
  }
  return found > 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  bool weighted = false, symmetric = false;
  uint32_t frobenius = 0, fixedCols = 0;
  for (int i = 1; i < argc;) {
    const std::string a = argv[i];
    int taken = 1;
    if (a == "--weights") weighted = true;
    else if (a == "--symmetric") symmetric = true;
    else if (a == "--frobenius" && i + 1 < argc) frobenius = static_cast<uint32_t>(std::atoi(argv[i + 1])), taken = 2;
    else if (a == "--fix" && i + 1 < argc) fixedCols = static_cast<uint32_t>(std::atoi(argv[i + 1])), taken = 2;
    else taken = 0;
    if (taken == 0) {
      ++i;
      continue;
    }
    for (int j = i; j + taken < argc; ++j) argv[j] = argv[j + taken];
    argc -= taken;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: find_syndrome_cover [--weights] [--symmetric] [--fix K] N M SIZE [SECONDS] [SEED] [HMOVE] [POWER] [START_FILE]\n");
    return 2;
  }
  const int n = std::atoi(argv[1]), m = std::atoi(argv[2]);
  size_t size = std::strtoul(argv[3], nullptr, 10);
  const double seconds = argc > 4 ? std::atof(argv[4]) : 60;
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
  const uint64_t hmove = argc > 6 ? std::strtoull(argv[6], nullptr, 10) : 100;
  const uint32_t power = argc > 7 ? static_cast<uint32_t>(std::strtoul(argv[7], nullptr, 10)) : 0;
  const char* start = argc > 8 ? argv[8] : nullptr;
  if (m < 2 || m > 8 || n < m || n > 40 || size < 1) {
    std::fprintf(stderr, "find_syndrome_cover: needs 2 <= M <= 8, M <= N <= 40, SIZE >= 1\n");
    return 2;
  }
  const Field f(m);
  if (power != 0 || frobenius != 0) return RunOrbits(f, n, size, power, frobenius, seconds, seed, hmove);
  const auto begin = std::chrono::steady_clock::now();
  const auto until = begin + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  if (symmetric && size % 2 != 0) {
    std::fprintf(stderr, "find_syndrome_cover: with --symmetric SIZE is even\n");
    return 2;
  }
  // The search's own size: of pairs where S = -S.
  const size_t per = symmetric ? 2 : 1;
  size /= per;
  Search search(f, n, seed);
  search.sym = symmetric;
  search.fixedCols = start ? fixedCols : 0;
  search.SetMoves();
  search.Fresh(size);
  if (start && !search.Load(start, size)) {
    std::fprintf(stderr, "find_syndrome_cover: %s holds no pair of %d columns\n", start, n);
    return 2;
  }
  search.restsUntil.assign(size, 0);
  search.colRestsUntil.assign(static_cast<size_t>(n), 0);
  const char* patienceText = std::getenv("FIND_SYNDROME_PATIENCE");
  const bool fresh = std::getenv("FIND_SYNDROME_FRESH") != nullptr;
  const uint64_t rest = 2 + size / 8,
                 patience = patienceText ? std::strtoull(patienceText, nullptr, 10) : 10000 + 500 * size;
  size_t best = search.open.size();
  uint64_t lastBest = 0;
  // The best pair of this size so far, which a kick starts from.
  size_t kept = best;
  std::vector<uint32_t> keptS = search.s, keptCols = search.cols;
  int found = 0;
  for (uint64_t step = 1; (step & 255) != 0 || std::chrono::steady_clock::now() < until; ++step) {
    if (!search.open.empty()) {
      if (hmove != 0 && step % hmove == 0) search.ColumnStep(step);
      else search.PointStep(step, best, rest);
      if (weighted) search.RaiseWeights();
    }
    if (search.open.size() < best) {
      best = search.open.size();
      lastBest = step;
      if (best < kept) kept = best, keptS = search.s, keptCols = search.cols;
    }
    if (search.open.empty()) {
      if (!Report(search, size * per, begin)) return 1;
      ++found;
      if (size == 1) break;
      uint32_t drop = 0;
      for (uint32_t i = 1; i < search.s.size(); ++i)
        if (search.Alone(i) < search.Alone(drop)) drop = i;
      search.Lift(drop);
      search.s.erase(search.s.begin() + drop);
      --size;
      search.Rebuild();
      search.restsUntil.assign(size, 0);
      best = kept = search.open.size();
      keptS = search.s, keptCols = search.cols;
      search.weight.assign(f.size, 1);
      lastBest = step;
    } else if (step - lastBest > patience) {
      if (std::getenv("FIND_SYNDROME_TRACE")) std::fprintf(stderr, "kick at %zu: best %zu open, kept %zu\n", size, best, kept);
      if (best >= kept) {
        search.s = keptS, search.cols = keptCols;
        search.SetMoves();
        search.Rebuild();
      }
      if (search.TwoMoves()) continue;
      if (fresh) {
        search.Fresh(size);
      } else {
        search.Kick(1 + size / 25, search.rng.Below(2) == 0);
      }
      search.restsUntil.assign(size, 0);
      best = search.open.size();
      lastBest = step;
    }
  }
  return found > 0 ? 0 : 1;
}
