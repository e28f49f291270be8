#include "pools/system_verify.h"

#include <algorithm>

namespace pools {
namespace {

// The position of sign among the marked signs, -1 when it is not marked.
int Digit(uint8_t marks, uint8_t sign) {
  if (sign > 2 || !(marks & (1u << sign))) return -1;
  int d = 0;
  for (uint8_t s = 0; s < sign; ++s) d += marks >> s & 1;
  return d;
}

}  // namespace

LineSpace::LineSpace(int g, const std::array<uint8_t, kGames>& m) : games(g), marks(m) {
  for (int i = games - 1; i >= 0; --i) {
    stride[i] = size;
    size *= static_cast<uint32_t>(SignCount(marks[i]));
  }
}

SystemRow LineSpace::Line(uint32_t index) const {
  SystemRow line{};
  for (int i = 0; i < games; ++i) {
    line[i] = MarkedSign(marks[i], static_cast<int>(index / stride[i] % SignCount(marks[i])));
  }
  return line;
}

int64_t LineSpace::IndexOf(const SystemRow& row) const {
  int64_t index = 0;
  for (int i = 0; i < games; ++i) {
    const int d = Digit(marks[i], row[i]);
    if (d < 0) return -1;
    index += static_cast<int64_t>(d) * stride[i];
  }
  return index;
}

std::vector<uint8_t> NearestRowDistances(const LineSpace& space, const std::vector<SystemRow>& rows) {
  std::vector<uint8_t> dist(space.size, kFar);
  for (const SystemRow& row : rows) {
    const int64_t at = space.IndexOf(row);
    if (at >= 0) dist[static_cast<size_t>(at)] = 0;
  }
  // Hamming distance is a sum over games, so relaxing each game once, over
  // the lines that differ from a line only there, gives the exact minimum.
  for (int g = 0; g < space.games; ++g) {
    const uint32_t s = space.stride[g];
    const int q = SignCount(space.marks[g]);
    if (q < 2) continue;
    const uint32_t block = s * static_cast<uint32_t>(q);
    // The lines of one block that differ only in game g lie s apart: the
    // block's q runs of s lines, relaxed side by side (which vectorises).
    for (uint32_t hi = 0; hi < space.size; hi += block) {
      uint8_t* x = dist.data() + hi;
      uint8_t* y = x + s;
      if (q == 2) {
        for (uint32_t i = 0; i < s; ++i) {
          const uint8_t a0 = x[i], a1 = y[i];
          x[i] = std::min<uint8_t>(a0, a1 + 1);
          y[i] = std::min<uint8_t>(a1, a0 + 1);
        }
      } else {
        uint8_t* z = y + s;
        for (uint32_t i = 0; i < s; ++i) {
          const uint8_t a0 = x[i], a1 = y[i], a2 = z[i];
          x[i] = std::min<uint8_t>(a0, std::min(a1, a2) + 1);
          y[i] = std::min<uint8_t>(a1, std::min(a0, a2) + 1);
          z[i] = std::min<uint8_t>(a2, std::min(a0, a1) + 1);
        }
      }
    }
  }
  return dist;
}

VerifyResult VerifySystem(const SystemRequest& req, const std::vector<SystemRow>& rows) {
  VerifyResult result;
  const LineSpace space(req.games, req.marks);
  for (size_t r = 0; r < rows.size(); ++r) {
    if (space.IndexOf(rows[r]) < 0) {
      result.fault = VerifyResult::kRowOutsideMarks;
      result.row = r;
      return result;
    }
  }
  const std::vector<uint8_t> dist = NearestRowDistances(space, rows);
  const int radius = req.Radius();
  for (uint32_t p = 0; p < space.size; ++p) {
    if (dist[p] <= radius) continue;
    const SystemRow line = space.Line(p);
    if (!RowKeepsLimits(line, req)) continue;
    result.fault = VerifyResult::kLineUncovered;
    result.line = line;
    result.distance = dist[p];
    return result;
  }
  return result;
}

}  // namespace pools
