// The terms a reduced pools system is built and checked in: the marked signs
// of each game, the guarantee and the sign limits. Only the inline parts of
// the coupon records are used, so the builder runs without the module.
#pragma once
#include <string>
#include <vector>

#include "pools/coupon.h"

namespace pools {

// A set of lines of a space of n, each added and removed in constant time
// and reached by its place; a removed line's place goes to the last one.
class LineSet {
 public:
  explicit LineSet(uint32_t n) : at_(n, -1) {}
  void Add(uint32_t t) {
    at_[t] = static_cast<int32_t>(lines_.size());
    lines_.push_back(t);
  }
  void Remove(uint32_t t) {
    const int32_t at = at_[t];
    at_[lines_.back()] = at;
    lines_[static_cast<size_t>(at)] = lines_.back();
    lines_.pop_back();
    at_[t] = -1;
  }
  bool empty() const { return lines_.empty(); }
  size_t size() const { return lines_.size(); }
  uint32_t operator[](size_t i) const { return lines_[i]; }

 private:
  std::vector<uint32_t> lines_;
  std::vector<int32_t> at_;  // each line's place in lines_, -1 when out
};

// One row: per game a sign index; games past the request's end are 0.
using SystemRow = Row;

// The sign of a game for a digit of its coordinate: the marked signs in
// the order 1, X, 2.
inline uint8_t MarkedSign(SignSet marks, int digit) {
  for (uint8_t s = 0; s < kSigns; ++s)
    if (HasSign(marks, s) && digit-- == 0) return s;
  return 0;
}

inline bool LimitKeeps(const SignLimit& limit, int count) {
  return !limit.active || (count >= limit.min && count <= limit.max);
}

struct SystemRequest {
  int games = kGames;                  // 1..13
  std::array<SignSet, kGames> marks{};  // per game a non-empty set of signs
  int guarantee = kGames;              // 13 (every line), 12 or 11
  SignLimit draws, aways;              // the number of X and of 2 signs in a row

  // How many games a line may differ from its nearest row: 0, 1 or 2.
  int Radius() const { return guarantee >= kGames ? 0 : kGames - guarantee; }
  bool HasLimits() const { return draws.active || aways.active; }
};

// The signs of the first `games` games: "1X2X".
inline std::string ShortRowText(const SystemRow& row, int games) {
  std::string out;
  for (int g = 0; g < games; ++g) out += "1X2"[row[g] % 3];
  return out;
}

// Rows as a text file has them: one row of `games` signs a line.
// (a std::vector<SystemRow> or the PackedRows a coupon stores).
template <class Rows>
std::string RowsText(const Rows& rows, int games) {
  std::string out;
  out.reserve(rows.size() * static_cast<size_t>(games + 1));
  for (const SystemRow& row : rows) out += ShortRowText(row, games) + '\n';
  return out;
}

inline bool RowKeepsLimits(const SystemRow& row, const SystemRequest& req) {
  int draws = 0, aways = 0;
  for (int g = 0; g < req.games; ++g) {
    draws += row[g] == 1;
    aways += row[g] == 2;
  }
  return LimitKeeps(req.draws, draws) && LimitKeeps(req.aways, aways);
}

}  // namespace pools
