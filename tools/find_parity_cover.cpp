// An offline search for matrix covering codes of radius 1 (the pools
// builder's large full-game codes). Not part of the program: its output is
// pasted into src/pools/system_codes.h, where the builder's tests check the
// codes with the independent verifier.
//
//   find_parity_cover [--q Q] [--neg] [--tabu P C] [--patience STEPS]
//                    [--columns PER_MILLE] [--all-directions] [--start COLUMNS]
//                    N M SIZE [SECONDS] [SEED]
//   find_parity_cover --orbits [--q Q] [--neg] [--polynomial C.C..] [--order MIN MAX]
//                    [--solver-seconds S] N M TRIES [SECONDS] [SEED]
//
// With an m x n matrix H over F_q and a set S of F_q^m, the code
// {x : Hx in S} has |S| q^(n-m) words, and it covers F_q^n with radius 1
// when S and every S + a h (a != 0, h a column of H) together are all of
// F_q^m. Unlike find_covering --matrix, which draws H and then looks for S,
// this search moves both at once: with |S| = SIZE fixed, the cost is the
// number of points of F_q^m not covered. Each step picks an uncovered point u
// and makes the best move that covers it: either one point of S is moved
// into u's ball, or one column of H is replaced by the direction from a
// point of S to u (columns stay distinct directions and H keeps rank m).
// A point or column just moved rests for a while (tabu). A long run without
// a new best shakes a few columns and points at random. When every point is
// covered the code is checked in full on F_q^n, printed, and the point of S
// that alone covers the least is dropped, the search going on with SIZE - 1.
// --neg keeps S = -S (points move in pairs), which halves the search.
// --columns sets how many steps in 1000 look at column moves (all unless
// given; 0 keeps H as drawn or as --start gives it); --all-directions lets
// those steps try every direction for one column as well. A tabu move is
// still made where it leaves fewer open points than ever at this size.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "search_rng.h"

namespace {

// F_q^m with points as base-q numbers, digit i being coordinate i.
struct Field {
  int q, m;
  uint32_t size = 1;
  std::vector<uint16_t> add;  // add[a * size + b]
  std::vector<uint16_t> neg;
  std::vector<uint16_t> norm;  // the multiple whose first non-zero digit is 1

  Field(int q_, int m_) : q(q_), m(m_) {
    for (int i = 0; i < m; ++i) size *= static_cast<uint32_t>(q);
    add.resize(static_cast<size_t>(size) * size);
    neg.resize(size);
    norm.resize(size);
    for (uint32_t a = 0; a < size; ++a) {
      for (uint32_t b = 0; b < size; ++b) add[a * size + b] = static_cast<uint16_t>(Sum(a, b));
      neg[a] = static_cast<uint16_t>(Times(a, q - 1));
    }
    for (uint32_t a = 0; a < size; ++a) {
      norm[a] = static_cast<uint16_t>(a);
      for (int k = 1; k < q; ++k) {
        const uint32_t b = Times(a, k);
        if (Lead(b) == 1) norm[a] = static_cast<uint16_t>(b);
      }
    }
  }
  uint32_t Sum(uint32_t a, uint32_t b) const {
    uint32_t out = 0, unit = 1;
    for (int i = 0; i < m; ++i, a /= q, b /= q, unit *= q) out += (a % q + b % q) % q * unit;
    return out;
  }
  uint32_t Times(uint32_t a, int k) const {
    uint32_t out = 0, unit = 1;
    for (int i = 0; i < m; ++i, a /= q, unit *= q) out += a % q * k % q * unit;
    return out;
  }
  int Lead(uint32_t a) const {
    for (int i = 0; i < m; ++i, a /= q)
      if (a % q != 0) return static_cast<int>(a % q);
    return 0;
  }
  uint32_t Add(uint32_t a, uint32_t b) const { return add[a * size + b]; }
  uint32_t Sub(uint32_t a, uint32_t b) const { return add[a * size + neg[b]]; }
  int Digit(uint32_t a, int i) const {
    for (int k = 0; k < i; ++k) a /= q;
    return static_cast<int>(a % q);
  }

  // The rank of the columns (Gaussian elimination over F_q, q prime).
  int Rank(const std::vector<uint32_t>& cols) const {
    std::vector<std::vector<int>> rows(static_cast<size_t>(m), std::vector<int>(cols.size()));
    for (size_t j = 0; j < cols.size(); ++j)
      for (int i = 0; i < m; ++i) rows[static_cast<size_t>(i)][j] = Digit(cols[j], i);
    int rank = 0;
    for (size_t c = 0; c < cols.size() && rank < m; ++c) {
      int pivot = -1;
      for (int r = rank; r < m && pivot < 0; ++r)
        if (rows[static_cast<size_t>(r)][c] != 0) pivot = r;
      if (pivot < 0) continue;
      std::swap(rows[static_cast<size_t>(pivot)], rows[static_cast<size_t>(rank)]);
      auto& p = rows[static_cast<size_t>(rank)];
      int inv = 1;
      while (p[c] * inv % q != 1) ++inv;
      for (int& v : p) v = v * inv % q;
      for (int r = 0; r < m; ++r) {
        if (r == rank || rows[static_cast<size_t>(r)][c] == 0) continue;
        const int f = rows[static_cast<size_t>(r)][c];
        for (size_t k = 0; k < cols.size(); ++k)
          rows[static_cast<size_t>(r)][k] = ((rows[static_cast<size_t>(r)][k] - f * p[k]) % q + q) % q;
      }
      ++rank;
    }
    return rank;
  }
};

class Search {
 public:
  Search(const Field& f, int n, size_t size, bool pairs, uint64_t seed, const std::vector<uint32_t>& start)
      : f_(f), n_(n), pairs_(pairs), rng_{seed * 0x9E3779B97F4A7C15ull | 1}, count_(f.size, 0), pos_(f.size, -1),
        inS_(f.size, 0), stamp_(f.size, 0) {
    idx_.assign(f.size, -1);
    for (uint32_t p = 0; p < f_.size; ++p) Open(p);
    cols_ = start;
    while (cols_.size() != static_cast<size_t>(n_) || f_.Rank(cols_) < f_.m) {
      cols_.clear();
      while (cols_.size() < static_cast<size_t>(n_)) {
        const uint32_t c = f_.norm[1 + rng_.Below(f_.size - 1)];
        if (!HasColumn(c)) cols_.push_back(c);
      }
    }
    Moves();
    while (s_.size() < size) {
      const uint32_t p = static_cast<uint32_t>(rng_.Below(f_.size));
      if (!inS_[p] && (!pairs_ || s_.size() + 2 <= size || p == 0)) Put(p);
    }
    colRest_.assign(static_cast<size_t>(n_), 0);
  }

  size_t Open() const { return open_.size(); }
  size_t Size() const { return s_.size(); }
  const std::vector<uint32_t>& Columns() const { return cols_; }
  const std::vector<uint32_t>& Targets() const { return s_; }

  // One step; false when every point is covered.
  bool Step() {
    if (open_.empty()) return false;
    ++now_;
    const uint32_t u = open_[rng_.Below(open_.size())];
    long best = 1L << 40;
    int ties = 0;
    // A move: kind 0 puts S's point `who` (with its negative under --neg) at
    // `to`; kind 1 makes column `who` the direction `to`.
    int kind = -1;
    size_t who = 0;
    uint32_t to = 0;
    auto consider = [&](long cost, int k, size_t w, uint32_t t) {
      if (cost < best) {
        best = cost, ties = 1, kind = k, who = w, to = t;
      } else if (cost == best && rng_.Below(static_cast<uint64_t>(++ties)) == 0) {
        kind = k, who = w, to = t;
      }
    };
    // Point moves: each t whose ball holds u (u itself too).
    const long open = static_cast<long>(open_.size());
    if (!pairs_) {
      // Moving s_j to t opens the points only s_j covers, less those of
      // them t covers, and closes the open points of t's ball.
      loss_.resize(s_.size());
      overlap_.assign(s_.size(), 0);
      for (size_t j = 0; j < s_.size(); ++j) loss_[j] = Alone(j);
      for (int bi = -1; bi < static_cast<int>(moves_.size()); ++bi) {
        const uint32_t t = bi < 0 ? u : f_.Sub(u, moves_[static_cast<size_t>(bi)]);
        if (inS_[t]) continue;
        long gain = 0;
        touched_.clear();
        for (int ci = -1; ci < static_cast<int>(moves_.size()); ++ci) {
          const uint32_t p = ci < 0 ? t : f_.Add(t, moves_[static_cast<size_t>(ci)]);
          if (count_[p] == 0) {
            ++gain;
          } else if (count_[p] == 1) {
            const size_t j = Owner(p);
            if (overlap_[j]++ == 0) touched_.push_back(j);
          }
        }
        for (size_t j = 0; j < s_.size(); ++j)
        {
          const long cost = open - gain + loss_[j] - overlap_[j];
          if (rest_[j] <= now_ || cost < bestOpen_) consider(cost, 0, j, t);
        }
        for (size_t j : touched_) overlap_[j] = 0;
      }
    } else {
      for (int bi = -1; bi < static_cast<int>(moves_.size()); ++bi) {
        const uint32_t t = bi < 0 ? u : f_.Sub(u, moves_[static_cast<size_t>(bi)]);
        if (inS_[t] || t == 0) continue;
        for (size_t j = 0; j < s_.size(); ++j) {
          if (s_[j] == 0 || t == f_.neg[s_[j]]) continue;
          const long cost = TryPair(s_[j], t);
          if (rest_[j] <= now_ || cost < bestOpen_) consider(cost, 0, j, t);
        }
      }
    }
    // Column moves: each direction from a point of S to u.
    ++mark_;
    if (rng_.Below(1000) < colRate_) {
    for (uint32_t s : s_) {
      const uint32_t v = f_.norm[f_.Sub(u, s)];
      if (v == 0 || stamp_[v] == mark_ || HasColumn(v)) continue;
      stamp_[v] = mark_;
      for (size_t i = 0; i < cols_.size(); ++i) {
        const long cost = TryColumn(i, v);
        if (colRest_[i] <= now_ || cost < bestOpen_) consider(cost, 1, i, v);
      }
    }
    // And every direction for one column.
    if (fullColumns_) {
      const size_t i = rng_.Below(cols_.size());
      for (uint32_t v = 1; v < f_.size; ++v) {
        if (f_.norm[v] != v || HasColumn(v)) continue;
        const long cost = TryColumn(i, v);
        if (colRest_[i] <= now_ || cost < bestOpen_) consider(cost, 1, i, v);
      }
    }
    }
    if (kind < 0) return true;
    if (kind == 1) {
      std::vector<uint32_t> c = cols_;
      c[who] = to;
      if (f_.Rank(c) < f_.m) return true;
      SetColumn(who, to);
      colRest_[who] = now_ + colTabu_ + rng_.Below(colTabu_ + 1);
    } else {
      MovePoint(who, to);
      rest_[who] = now_ + tabu_ + rng_.Below(tabu_ + 1);
    }
    bestOpen_ = std::min(bestOpen_, static_cast<long>(open_.size()));
    return !open_.empty();
  }

  // Drops the point (pair under --neg) that alone covers the fewest points.
  void DropOne() {
    bestOpen_ = 1L << 40;
    size_t drop = 0;
    long fewest = 1L << 40;
    for (size_t j = 0; j < s_.size(); ++j) {
      if (pairs_ && s_[j] == 0 && s_.size() > 1) continue;
      const long alone = Alone(j);
      if (alone < fewest) fewest = alone, drop = j;
    }
    const uint32_t p = s_[drop];
    Take(drop);
    if (pairs_ && p != 0) Take(Index(f_.neg[p]));
  }

  // Replaces k random points and, unless H is kept, k random columns.
  void Shake(int k) {
    bestOpen_ = 1L << 40;
    for (int r = 0; r < k; ++r) {
      const size_t i = rng_.Below(cols_.size());
      for (; colRate_ > 0;) {
        const uint32_t v = f_.norm[1 + rng_.Below(f_.size - 1)];
        if (HasColumn(v)) continue;
        std::vector<uint32_t> c = cols_;
        c[i] = v;
        if (f_.Rank(c) < f_.m) continue;
        SetColumn(i, v);
        break;
      }
      const size_t j = rng_.Below(s_.size());
      if (pairs_ && s_[j] == 0) continue;
      for (;;) {
        const uint32_t t = static_cast<uint32_t>(1 + rng_.Below(f_.size - 1));
        if (inS_[t] || (pairs_ && t == f_.neg[s_[j]])) continue;
        MovePoint(j, t);
        break;
      }
    }
  }

  void SetTabu(uint64_t points, uint64_t columns) { tabu_ = points, colTabu_ = columns; }
  // Column moves are looked at in this many of 1000 steps.
  void SetColumnRate(uint64_t perMille, bool full) { colRate_ = perMille, fullColumns_ = full; }

 private:
  bool HasColumn(uint32_t c) const {
    for (uint32_t d : cols_)
      if (d == c) return true;
    return false;
  }
  // Every non-zero multiple of every column (the moves of radius 1).
  void Moves() {
    moves_.clear();
    for (uint32_t c : cols_)
      for (int k = 1; k < f_.q; ++k) moves_.push_back(f_.Times(c, k));
  }
  void Open(uint32_t p) {
    pos_[p] = static_cast<int32_t>(open_.size());
    open_.push_back(p);
  }
  void Close(uint32_t p) {
    const int32_t i = pos_[p];
    open_[static_cast<size_t>(i)] = open_.back();
    pos_[open_.back()] = i;
    open_.pop_back();
    pos_[p] = -1;
  }
  void Inc(uint32_t p) {
    if (count_[p]++ == 0) Close(p);
  }
  void Dec(uint32_t p) {
    if (--count_[p] == 0) Open(p);
  }
  void Cover(uint32_t s, int sign) {
    if (sign > 0) {
      Inc(s);
      for (uint32_t b : moves_) Inc(f_.Add(s, b));
    } else {
      Dec(s);
      for (uint32_t b : moves_) Dec(f_.Add(s, b));
    }
  }
  void Put(uint32_t p) {
    idx_[p] = static_cast<int32_t>(s_.size());
    s_.push_back(p);
    rest_.push_back(0);
    inS_[p] = 1;
    Cover(p, 1);
    if (pairs_ && p != 0) {
      const uint32_t n = f_.neg[p];
      idx_[n] = static_cast<int32_t>(s_.size());
      s_.push_back(n);
      rest_.push_back(0);
      inS_[n] = 1;
      Cover(n, 1);
    }
  }
  void Take(size_t j) {
    const uint32_t p = s_[j];
    Cover(p, -1);
    inS_[p] = 0;
    idx_[s_.back()] = static_cast<int32_t>(j);
    s_[j] = s_.back();
    rest_[j] = rest_.back();
    s_.pop_back();
    rest_.pop_back();
  }
  // The index of the one point of S whose ball holds p.
  size_t Owner(uint32_t p) const {
    if (inS_[p]) return Index(p);
    for (uint32_t b : moves_) {
      const uint32_t s = f_.Sub(p, b);
      if (inS_[s]) return Index(s);
    }
    return s_.size();
  }
  size_t Index(uint32_t p) const { return static_cast<size_t>(idx_[p]); }
  long Alone(size_t j) {
    long alone = count_[s_[j]] == 1;
    for (uint32_t b : moves_) alone += count_[f_.Add(s_[j], b)] == 1;
    if (pairs_ && s_[j] != 0) {
      const uint32_t n = f_.neg[s_[j]];
      alone += count_[n] == 1;
      for (uint32_t b : moves_) alone += count_[f_.Add(n, b)] == 1;
    }
    return alone;
  }
  void MovePoint(size_t j, uint32_t t) {
    const uint32_t p = s_[j];
    Cover(p, -1);
    inS_[p] = 0;
    s_[j] = t;
    idx_[t] = static_cast<int32_t>(j);
    inS_[t] = 1;
    Cover(t, 1);
    if (pairs_) {
      const size_t k = Index(f_.neg[p]);
      const uint32_t n = f_.neg[t];
      Cover(s_[k], -1);
      inS_[s_[k]] = 0;
      s_[k] = n;
      idx_[n] = static_cast<int32_t>(k);
      inS_[n] = 1;
      Cover(n, 1);
      rest_[k] = rest_[j];
    }
  }
  // The open points after moving the pair of p to that of t, by counts.
  long TryPair(uint32_t p, uint32_t t) {
    long open = static_cast<long>(open_.size());
    const uint32_t from[2] = {p, f_.neg[p]}, to[2] = {t, f_.neg[t]};
    for (uint32_t a : from) {
      open += --count_[a] == 0;
      for (uint32_t b : moves_) open += --count_[f_.Add(a, b)] == 0;
    }
    for (uint32_t a : to) {
      open -= count_[a]++ == 0;
      for (uint32_t b : moves_) open -= count_[f_.Add(a, b)]++ == 0;
    }
    for (int k = 0; k < 2; ++k) {
      --count_[to[k]], ++count_[from[k]];
      for (uint32_t b : moves_) --count_[f_.Add(to[k], b)], ++count_[f_.Add(from[k], b)];
    }
    return open;
  }
  void SetColumn(size_t i, uint32_t v) {
    for (uint32_t s : s_)
      for (int k = 1; k < f_.q; ++k) Dec(f_.Add(s, f_.Times(cols_[i], k)));
    cols_[i] = v;
    for (uint32_t s : s_)
      for (int k = 1; k < f_.q; ++k) Inc(f_.Add(s, f_.Times(v, k)));
    Moves();
  }
  long TryColumn(size_t i, uint32_t v) {
    const uint32_t old = cols_[i];
    long open = static_cast<long>(open_.size());
    uint32_t oldm[8], newm[8];
    for (int k = 1; k < f_.q; ++k) oldm[k] = f_.Times(old, k), newm[k] = f_.Times(v, k);
    for (uint32_t s : s_)
      for (int k = 1; k < f_.q; ++k) open += --count_[f_.Add(s, oldm[k])] == 0;
    for (uint32_t s : s_)
      for (int k = 1; k < f_.q; ++k) open -= count_[f_.Add(s, newm[k])]++ == 0;
    for (uint32_t s : s_)
      for (int k = 1; k < f_.q; ++k) --count_[f_.Add(s, newm[k])], ++count_[f_.Add(s, oldm[k])];
    return open;
  }

  const Field& f_;
  int n_;
  bool pairs_;
  Rng rng_;
  std::vector<uint32_t> cols_, moves_, s_;
  std::vector<uint64_t> rest_, colRest_;
  std::vector<int32_t> count_, pos_, idx_;
  std::vector<uint8_t> inS_;
  std::vector<uint64_t> stamp_;
  std::vector<uint32_t> open_;
  std::vector<long> loss_, overlap_;
  std::vector<size_t> touched_;
  uint64_t colRate_ = 1000;
  bool fullColumns_ = false;
  long bestOpen_ = 1L << 40;  // the fewest open points at this size
  uint64_t now_ = 0, mark_ = 0, tabu_ = 3, colTabu_ = 5;
};

// The code in full on F_q^n: the number of its words, or 0 when it leaves a
// line uncovered.
size_t CheckInFull(const Field& f, int n, const std::vector<uint32_t>& cols, const std::vector<uint32_t>& s) {
  uint64_t lines = 1;
  for (int j = 0; j < n; ++j) lines *= static_cast<uint64_t>(f.q);
  std::vector<uint8_t> inS(f.size, 0), covered(lines, 0);
  for (uint32_t p : s) inS[p] = 1;
  std::vector<uint64_t> stride(static_cast<size_t>(n), 1);
  for (int j = 1; j < n; ++j) stride[static_cast<size_t>(j)] = stride[static_cast<size_t>(j - 1)] * f.q;
  size_t words = 0;
  for (uint64_t x = 0; x < lines; ++x) {
    uint32_t h = 0;
    for (int j = 0; j < n; ++j) {
      const int d = static_cast<int>(x / stride[static_cast<size_t>(j)] % f.q);
      h = f.Add(h, f.Times(cols[static_cast<size_t>(j)], d));
    }
    if (!inS[h]) continue;
    ++words;
    covered[x] = 1;
    for (int j = 0; j < n; ++j) {
      const int d = static_cast<int>(x / stride[static_cast<size_t>(j)] % f.q);
      for (int v = 0; v < f.q; ++v)
        if (v != d) covered[x + (v - d) * static_cast<int64_t>(stride[static_cast<size_t>(j)])] = 1;
    }
  }
  return std::find(covered.begin(), covered.end(), 0) == covered.end() ? words : 0;
}

void PrintPoints(const Field& f, const char* name, const std::vector<uint32_t>& points) {
  std::printf("%s", name);
  for (uint32_t p : points) {
    std::printf(" ");
    for (int i = 0; i < f.m; ++i) std::printf("%d", f.Digit(p, i));
  }
  std::printf("\n");
}

// The orbit search: H's columns are a union of orbits of directions under a
// companion matrix A (of a random polynomial of degree m, or the one given),
// so S may be taken as a union of orbits of points under A (and -1 with
// --neg): coverage is then the same on a whole orbit, and the least such S
// is a small covering problem over the orbits, solved exactly by cbc (a
// mixed-integer solver run as a separate program on an LP file).
struct Linear {
  std::vector<uint32_t> image;  // of every point
  uint32_t Times(uint32_t v) const { return image[v]; }
};

// The block-diagonal matrix of the companion matrices of the polynomials
// x^k - sum c_i x^i, each given by its digits c_0 .. c_(k-1).
Linear BlockCompanion(const Field& f, const std::vector<std::vector<int>>& blocks) {
  std::vector<uint32_t> basis;  // the images of the unit vectors
  uint32_t unit = 1;
  std::vector<uint32_t> units;
  for (int i = 0; i < f.m; ++i, unit *= static_cast<uint32_t>(f.q)) units.push_back(unit);
  size_t at = 0;
  for (const auto& c : blocks) {
    const size_t k = c.size();
    for (size_t i = 0; i + 1 < k; ++i) basis.push_back(units[at + i + 1]);
    uint32_t last = 0;
    for (size_t i = 0; i < k; ++i) last = f.Add(last, f.Times(units[at + i], c[i]));
    basis.push_back(last);
    at += k;
  }
  Linear a;
  a.image.resize(f.size);
  for (uint32_t v = 0; v < f.size; ++v) {
    uint32_t out = 0;
    for (int i = 0; i < f.m; ++i) out = f.Add(out, f.Times(basis[static_cast<size_t>(i)], f.Digit(v, i)));
    a.image[v] = out;
  }
  return a;
}

// The least k with A^k = 1, or 0 when it passes `cap`.
int Order(const Field& f, const Linear& a, int cap) {
  for (int k = 1; k <= cap; ++k) {
    bool identity = true;
    for (uint32_t unit = 1, i = 0; i < static_cast<uint32_t>(f.m) && identity; ++i, unit *= static_cast<uint32_t>(f.q)) {
      uint32_t v = unit;
      for (int j = 0; j < k; ++j) v = a.Times(v);
      identity = v == unit;
    }
    if (identity) return k;
  }
  return 0;
}

// Orbits of the points under A and, with neg, -1: orbit[p] numbers them.
std::vector<int> PointOrbits(const Field& f, const Linear& a, bool neg, std::vector<std::vector<uint32_t>>& members) {
  std::vector<int> orbit(f.size, -1);
  members.clear();
  for (uint32_t p = 0; p < f.size; ++p) {
    if (orbit[p] >= 0) continue;
    const int id = static_cast<int>(members.size());
    members.emplace_back();
    std::vector<uint32_t> todo{p};
    orbit[p] = id;
    while (!todo.empty()) {
      const uint32_t x = todo.back();
      todo.pop_back();
      members.back().push_back(x);
      for (uint32_t y : {a.Times(x), neg ? static_cast<uint32_t>(f.neg[x]) : x})
        if (orbit[y] < 0) orbit[y] = id, todo.push_back(y);
    }
  }
  return orbit;
}

// Solves the orbit covering problem with cbc; the chosen orbits, or none.
std::vector<int> SolveCover(const std::vector<std::vector<uint32_t>>& members, const std::vector<std::vector<int>>& covers,
                            double seconds, const std::string& stem, double& value) {
  const std::string lp = stem + ".lp", sol = stem + ".sol";
  FILE* out = std::fopen(lp.c_str(), "w");
  if (out == nullptr) return {};
  std::fprintf(out, "Minimize\n obj:");
  for (size_t o = 0; o < members.size(); ++o) std::fprintf(out, " + %zu x%zu", members[o].size(), o);
  std::fprintf(out, "\nSubject To\n");
  for (size_t c = 0; c < covers.size(); ++c) {
    std::fprintf(out, " c%zu:", c);
    for (int o : covers[c]) std::fprintf(out, " + x%d", o);
    std::fprintf(out, " >= 1\n");
  }
  std::fprintf(out, "Binary\n");
  for (size_t o = 0; o < members.size(); ++o) std::fprintf(out, " x%zu\n", o);
  std::fprintf(out, "End\n");
  std::fclose(out);
  std::remove(sol.c_str());
  const std::string cmd = "cbc " + lp + " sec " + std::to_string(seconds) + " solve solu " + sol + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  FILE* in = std::fopen(sol.c_str(), "r");
  if (in == nullptr) return {};
  char line[512];
  std::vector<int> chosen;
  value = 0;
  if (std::fgets(line, sizeof line, in) == nullptr || std::strstr(line, "nfeasible") != nullptr) {
    std::fclose(in);
    return {};
  }
  int index = 0;
  char name[64];
  double x = 0, cost = 0;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    if (std::sscanf(line, " %d %63s %lf %lf", &index, name, &x, &cost) == 4 && name[0] == 'x' && x > 0.5) {
      chosen.push_back(std::atoi(name + 1));
      value += static_cast<double>(members[static_cast<size_t>(chosen.back())].size());
    }
  }
  std::fclose(in);
  return chosen;
}

int OrbitMain(int q, int n, int m, bool neg, const std::string& poly, long tries, double seconds, uint64_t seed,
              double solverSeconds, int minOrder, int maxOrder) {
  const Field f(q, m);
  Rng rng{seed * 0x9E3779B97F4A7C15ull | 1};
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  const std::string stem = "/tmp/find_parity_cover." + std::to_string(seed);
  double best = 1e18;
  for (long t = 0; t < tries && std::chrono::steady_clock::now() < until; ++t) {
    // Blocks of the polynomials given ("21.0201"), else random blocks.
    std::vector<std::vector<int>> blocks;
    if (!poly.empty()) {
      blocks.emplace_back();
      for (char c : poly) {
        if (c == '.') {
          blocks.emplace_back();
        } else {
          blocks.back().push_back(c - '0');
        }
      }
    } else {
      for (int left = m; left > 0;) {
        const int k = 1 + static_cast<int>(rng.Below(static_cast<uint64_t>(left)));
        blocks.emplace_back(static_cast<size_t>(k));
        for (int& d : blocks.back()) d = static_cast<int>(rng.Below(static_cast<uint64_t>(q)));
        if (blocks.back()[0] == 0) blocks.back()[0] = 1 + static_cast<int>(rng.Below(static_cast<uint64_t>(q - 1)));
        left -= k;
      }
    }
    int total = 0;
    for (const auto& b : blocks) total += static_cast<int>(b.size());
    if (total != m) {
      std::fprintf(stderr, "find_parity_cover: the polynomials' degrees must add up to M\n");
      return 2;
    }
    const Linear a = BlockCompanion(f, blocks);
    const int order = Order(f, a, maxOrder);
    if (order == 0 || order < minOrder) continue;
    // Orbits of directions, then a random union of them of n columns.
    std::vector<int> seen(f.size, 0);
    std::vector<std::vector<uint32_t>> dirs;
    for (uint32_t p = 1; p < f.size; ++p) {
      const uint32_t d0 = f.norm[p];
      if (seen[d0]) continue;
      dirs.emplace_back();
      for (uint32_t d = d0; !seen[d]; d = f.norm[a.Times(d)]) seen[d] = 1, dirs.back().push_back(d);
    }
    std::vector<uint32_t> cols;
    for (int attempt = 0; attempt < 200 && static_cast<int>(cols.size()) != n; ++attempt) {
      cols.clear();
      std::vector<size_t> order(dirs.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[rng.Below(i)]);
      for (size_t i : order)
        if (cols.size() + dirs[i].size() <= static_cast<size_t>(n)) cols.insert(cols.end(), dirs[i].begin(), dirs[i].end());
      if (static_cast<int>(cols.size()) == n && f.Rank(cols) < m) cols.clear();
    }
    if (static_cast<int>(cols.size()) != n) continue;
    std::vector<std::vector<uint32_t>> members;
    const std::vector<int> orbit = PointOrbits(f, a, neg, members);
    // For each orbit, the orbits whose points cover its first point.
    std::vector<std::vector<int>> covers(members.size());
    for (size_t o = 0; o < members.size(); ++o) {
      const uint32_t p = members[o][0];
      std::vector<int>& c = covers[o];
      c.push_back(orbit[p]);
      for (uint32_t h : cols)
        for (int k = 1; k < q; ++k) c.push_back(orbit[f.Sub(p, f.Times(h, k))]);
      std::sort(c.begin(), c.end());
      c.erase(std::unique(c.begin(), c.end()), c.end());
    }
    double value = 0;
    const std::vector<int> chosen = SolveCover(members, covers, solverSeconds, stem, value);
    if (chosen.empty()) continue;
    std::string name;
    for (const auto& b : blocks) {
      if (!name.empty()) name += '.';
      for (int d : b) name += static_cast<char>('0' + d);
    }
    std::fprintf(stderr, "try %ld: polynomials %s (order %d), %zu orbits, |S| %.0f\n", t, name.c_str(), order,
                 members.size(), value);
    if (value >= best) continue;
    std::vector<uint32_t> s;
    for (int o : chosen) s.insert(s.end(), members[static_cast<size_t>(o)].begin(), members[static_cast<size_t>(o)].end());
    const size_t words = CheckInFull(f, n, cols, s);
    if (words == 0) {
      std::fprintf(stderr, "the code does not cover: a fault in the search\n");
      return 1;
    }
    best = value;
    std::printf("size %zu (%zu in F_%d^%d), polynomials %s\n", words, s.size(), q, m, name.c_str());
    PrintPoints(f, "columns", cols);
    PrintPoints(f, "targets", s);
    std::fflush(stdout);
  }
  return best < 1e18 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int q = 3;
  bool pairs = false;
  long tabu = -1, colTabu = -1, patience = -1, colRate = 1000;
  std::vector<std::string> args;
  bool orbits = false;
  std::string poly;
  double solverSeconds = 60;
  int minOrder = 2, maxOrder = 1000;
  std::string startColumns;
  bool fullColumns = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--orbits") {
      orbits = true;
    } else if (a == "--polynomial" && i + 1 < argc) {
      poly = argv[++i];
    } else if (a == "--all-directions") {
      fullColumns = true;
    } else if (a == "--start" && i + 1 < argc) {
      startColumns = argv[++i];
    } else if (a == "--order" && i + 2 < argc) {
      minOrder = std::atoi(argv[++i]);
      maxOrder = std::atoi(argv[++i]);
    } else if (a == "--solver-seconds" && i + 1 < argc) {
      solverSeconds = std::atof(argv[++i]);
    } else if (a == "--q" && i + 1 < argc) {
      q = std::atoi(argv[++i]);
    } else if (a == "--tabu" && i + 2 < argc) {
      tabu = std::atol(argv[++i]);
      colTabu = std::atol(argv[++i]);
    } else if (a == "--patience" && i + 1 < argc) {
      patience = std::atol(argv[++i]);
    } else if (a == "--columns" && i + 1 < argc) {
      colRate = std::atol(argv[++i]);
    } else if (a == "--neg") {
      pairs = true;
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 3 || (q != 2 && q != 3 && q != 5 && q != 7)) {
    std::fprintf(stderr, "usage: find_parity_cover [--q Q] [--neg] N M SIZE [SECONDS] [SEED]\n");
    return 2;
  }
  const int n = std::atoi(args[0].c_str()), m = std::atoi(args[1].c_str());
  size_t size = std::strtoul(args[2].c_str(), nullptr, 10);
  const double seconds = args.size() > 3 ? std::atof(args[3].c_str()) : 60;
  const uint64_t seed = args.size() > 4 ? std::strtoull(args[4].c_str(), nullptr, 10) : 1;
  if (m < 1 || m > 8 || n < m || pairs != (pairs && q == 3)) {
    std::fprintf(stderr, "find_parity_cover: need 1 <= M <= 8, M <= N, --neg only with q 3\n");
    return 2;
  }
  if (orbits) return OrbitMain(q, n, m, pairs, poly, static_cast<long>(size), seconds, seed, solverSeconds,
                               minOrder, maxOrder);
  const Field f(q, m);
  const auto begin = std::chrono::steady_clock::now();
  const auto until = begin + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  std::vector<uint32_t> start;  // H's columns given as m-digit points
  for (size_t i = 0; i + static_cast<size_t>(m) <= startColumns.size(); i += static_cast<size_t>(m) + 1) {
    uint32_t p = 0, unit = 1;
    for (int k = 0; k < m; ++k, unit *= static_cast<uint32_t>(q)) p += static_cast<uint32_t>(startColumns[i + static_cast<size_t>(k)] - '0') * unit;
    start.push_back(f.norm[p]);
  }
  Search search(f, n, size, pairs, seed, start);
  search.SetTabu(tabu >= 0 ? static_cast<uint64_t>(tabu) : 2 + size / 10,
                 colTabu >= 0 ? static_cast<uint64_t>(colTabu) : 2 + static_cast<uint64_t>(n) / 3);
  size_t best = search.Open();
  uint64_t sinceBest = 0;
  search.SetColumnRate(static_cast<uint64_t>(colRate), fullColumns);
  if (patience < 0) patience = 20000 + 500 * static_cast<long>(size);
  int found = 0;
  uint64_t step = 0;
  for (;; ++step) {
    if ((step & 1023) == 0 && std::chrono::steady_clock::now() >= until) break;
    if (search.Step()) {
      if (search.Open() < best) {
        best = search.Open(), sinceBest = 0;
      } else if (++sinceBest > static_cast<uint64_t>(patience)) {
        search.Shake(1 + static_cast<int>(step % 3));
        best = search.Open(), sinceBest = 0;
      }
      continue;
    }
    const size_t words = CheckInFull(f, n, search.Columns(), search.Targets());
    if (words == 0) {
      std::fprintf(stderr, "the code does not cover: a fault in the search\n");
      return 1;
    }
    std::printf("size %zu (%zu in F_%d^%d)\n", words, search.Size(), q, m);
    PrintPoints(f, "columns", search.Columns());
    PrintPoints(f, "targets", search.Targets());
    std::fflush(stdout);
    std::fprintf(stderr, "size %zu (%zu in F_%d^%d) after %.1f s\n", words, search.Size(), q, m,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    ++found;
    if (search.Size() <= 1) break;
    search.DropOne();
    best = search.Open(), sinceBest = 0;
  }
  std::fprintf(stderr, "stopped at %zu in F_%d^%d with %zu points open after %llu steps\n", search.Size(), q, m,
               search.Open(), static_cast<unsigned long long>(step));
  return found > 0 ? 0 : 1;
}
