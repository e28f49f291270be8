// The counting that scores a played system against the correct line, the
// model's chances of a coupon and the suggested covers.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pools/coupon.h"

namespace pools {

// --- Scoring -----------------------------------------------------------

// rows[k]: the number of played rows with exactly k games right (k 0..13).
struct ScoreCounts {
  std::array<uint64_t, kGames + 1> rows{};
  int Best() const;  // the highest k with a row, -1 when there is none
  bool operator==(const ScoreCounts&) const = default;
};

// A full system: the product of one polynomial per game, (c + w*x) with
// c the marked signs that are correct and w the others, so nothing is
// listed. A game with no known correct sign counts as wrong.
ScoreCounts CountFullSystem(const std::array<SignSet, kGames>& marked,
                            const std::array<int8_t, kGames>& correct);
// Stored rows, each scored in turn.
ScoreCounts CountRows(const std::vector<Row>& rows, const std::array<int8_t, kGames>& correct);
// The coupon's own system, whichever kind it is.
ScoreCounts CountPlayed(const Coupon& c);
// A played row with the most games right.
Row BestRow(const Coupon& c);

// --- The model's chances -------------------------------------------------

// Per game the probabilities of 1, X, 2 (each row sums to 1).
using Probabilities = std::array<std::array<double, kSigns>, kGames>;
// The stored model of each game; a game without one has 1/3 for each sign.
Probabilities ModelOf(const Coupon& c);

// chance[k]: the probability, by the model, that the best played row has
// exactly k right (k 0..13). Full system: the covered games are
// independent, so a product of polynomials again.
using Chances = std::array<double, kGames + 1>;
Chances FullSystemChances(const std::array<SignSet, kGames>& marked, const Probabilities& p);
// Stored rows: a distance pass over every line of the 3^13 space from the
// rows outward.
Chances RowsChances(const std::vector<Row>& rows, const Probabilities& p);
Chances PlayedChances(const Coupon& c);
// chance[k] + ... + chance[13]
double ChanceAtLeast(const Chances& c, int k);

// --- The suggestion --------------------------------------------------------

// For every game a single, a half or a full cover (its most likely one or
// two signs, or all three) so that 2^halves * 3^fulls <= budget and the
// product of the covered probabilities is the highest possible. A budget
// below 1 is taken as 1.
std::array<SignSet, kGames> SuggestCovers(const Probabilities& p, uint64_t budget);
// The same over the first n games only (n <= 13); the rest are left empty.
std::array<SignSet, kGames> SuggestCovers(const Probabilities& p, uint64_t budget, int n);

}  // namespace pools
