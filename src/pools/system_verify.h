// An independent check of a pools system: the distance from every line inside
// the marks to the nearest row, by one min-plus pass per game over the whole
// space, and the verdict on the guarantee.
#pragma once
#include <cstdint>
#include <vector>

#include "pools/system_space.h"

namespace pools {

// The lines inside the marks of the first `games` games, numbered in the
// order of their text (the first game the most significant).
struct LineSpace {
  int games = 0;
  std::array<uint8_t, kGames> marks{};
  std::array<uint32_t, kGames> stride{};
  uint32_t size = 1;

  LineSpace(int games, const std::array<uint8_t, kGames>& marks);
  SystemRow Line(uint32_t index) const;
  // -1 when the row has a sign outside the marks.
  int64_t IndexOf(const SystemRow& row) const;
};

// Per line of the space, the number of games in which it differs from the
// nearest row (kFar when there are no rows). Every row must lie inside the
// marks.
constexpr uint8_t kFar = 100;
std::vector<uint8_t> NearestRowDistances(const LineSpace& space, const std::vector<SystemRow>& rows);

struct VerifyResult {
  enum Fault { kNone, kRowOutsideMarks, kLineUncovered } fault = kNone;
  size_t row = 0;       // the faulty row
  SystemRow line{};     // a line left farther than the guarantee allows
  int distance = 0;     // and its distance to the nearest row
  bool Ok() const { return fault == kNone; }
};

// Proves req's guarantee for rows, or names the first row or line that
// breaks it. With sign limits the guarantee is for the lines that keep them;
// a row may break them (a system without limits serves as well).
VerifyResult VerifySystem(const SystemRequest& req, const std::vector<SystemRow>& rows);

}  // namespace pools
