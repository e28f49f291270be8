// The terms a reduced pools system is built and checked in: the marked signs
// of each game, the guarantee and the sign limits, and a row of signs.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pools {

constexpr int kMaxGames = 13;

// Signs of one game as a set: bit 0 is 1, bit 1 is X, bit 2 is 2.
constexpr uint8_t kSign1 = 1, kSignX = 2, kSign2 = 4, kAllSigns = 7;

// One row: per game 0 (1), 1 (X) or 2 (2); games past the coupon's end are 0.
using SystemRow = std::array<uint8_t, kMaxGames>;

// How many X signs (or 2 signs) a row may have.
struct SignLimit {
  int min = 0;
  int max = kMaxGames;
  bool operator==(const SignLimit&) const = default;
  bool Keeps(int count) const { return count >= min && count <= max; }
};

struct SystemRequest {
  int games = kMaxGames;                  // 1..13
  std::array<uint8_t, kMaxGames> marks{};  // per game a non-empty set of signs
  int guarantee = kMaxGames;              // 13 (every line), 12 or 11
  SignLimit xCount, twoCount;

  // How many games a line may differ from its nearest row: 0, 1 or 2.
  int Radius() const { return guarantee >= kMaxGames ? 0 : kMaxGames - guarantee; }
  bool HasLimits() const { return xCount != SignLimit{} || twoCount != SignLimit{}; }
};

inline char SignChar(uint8_t sign) { return "1X2"[sign % 3]; }

inline std::string RowText(const SystemRow& row, int games) {
  std::string out;
  for (int g = 0; g < games; ++g) out += SignChar(row[g]);
  return out;
}

inline bool RowKeepsLimits(const SystemRow& row, const SystemRequest& req) {
  int xs = 0, twos = 0;
  for (int g = 0; g < req.games; ++g) {
    xs += row[g] == 1;
    twos += row[g] == 2;
  }
  return req.xCount.Keeps(xs) && req.twoCount.Keeps(twos);
}

}  // namespace pools
