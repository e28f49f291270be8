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
ScoreCounts CountRows(const PackedRows& rows, const std::array<int8_t, kGames>& correct);
// The coupon's own system, whichever kind it is.
ScoreCounts CountPlayed(const Coupon& c);
// The prizes of the rows played; 0 until the prizes are typed.
int64_t WinningsCents(const Coupon& c);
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
Chances RowsChances(const PackedRows& rows, const Probabilities& p);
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

// Per game a weight for each sign. A game's cover is worth the sum of the
// weights of its signs, a coupon the product over its games.
using SignWeights = Probabilities;
// The games with kept[g] non-empty keep those marks and their rows; each
// other game of the first n gets its one, two or three heaviest signs so
// that the rows of the whole coupon stay within budget (what the kept
// games leave of it, at least one row) and the worth is the highest
// possible. Games from n on that are not kept are left empty.
std::array<SignSet, kGames> BestCovers(const SignWeights& w, uint64_t budget, int n,
                                       const std::array<SignSet, kGames>& kept);

// --- The public's play and the value of rows ------------------------------

// The public's shares of each game as probabilities (normalised; a share
// of 0 counts as half a per cent, no shares as an even spread).
Probabilities PublicOf(const Coupon& c);
// model / public per sign: the value of a row is the product over its
// games, so the summed value of a system's rows factors per game.
SignWeights ValueWeights(const Probabilities& model, const Probabilities& pub);
// The summed value of the full system's rows against what it would be if
// the public spread its play evenly (each sign a third): 1 is even, above
// 1 the coupon's rows are played less than the model says they come in.
// 0 when a game is empty.
double RelativeValue(const std::array<SignSet, kGames>& marked, const Probabilities& model,
                     const Probabilities& pub);
// How the public plays a sign against the model: -1 over-played (the
// model's chance well under the share), 1 under-played, 0 neither.
int PlayOf(double model, double share);
// The marks of c's suggestion: by the model's chance of 13 right (value
// false) or by the summed value of the rows (value true); locked games
// keep their marks.
std::array<SignSet, kGames> Suggestion(const Coupon& c, uint64_t budget, bool value);

}  // namespace pools
