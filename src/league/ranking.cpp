/*
 * Turns the win and draw counts in Teams into points and sorts the team numbers by them into
 * StandingOrder. RankTeams works by insertion, with InsertRanked opening a gap for a team; table
 * rows then read StandingOrder by position, so a ranking has to run before they are drawn.
 */
#include "league/ranking.h"

Array1<int16_t, kMaxTeams> StandingOrder;
Array1<int16_t, kMaxTeams> TeamPoints;

void ResetRankingValues() {
  for (int p = 1; p <= kMaxTeams; ++p) {
    StandingOrder[p] = -1;
    TeamPoints[p] = 0;
  }
}

void InsertRanked(int16_t count, int16_t position, int16_t team) {
  // Moves from the end down, so no entry is overwritten before it is copied: count 4, position 2
  // moves place 3 to 4, then 2 to 3.
  for (int p = count - 1; p >= position; --p) StandingOrder[p + 1] = StandingOrder[p];
  StandingOrder[position] = team;
}

void RankTeams(int16_t first, int16_t last, int16_t mode) {
  for (int p = 1; p <= kMaxTeams; ++p) {
    StandingOrder[p] = -1;
    TeamPoints[p] = 0;
  }
  if (CurrentLeague == 1 || CurrentLeague == 2) WinPoints = 3;
  for (int t = 1; t <= kMaxTeams; ++t) {
    const TeamRecord& team = Teams[t];
    if (mode == 1 || mode == 2) {
      TeamPoints[t] = Add16(Mul16(WinPoints, team.wins[mode]), team.draws[mode]);
    } else {
      int16_t p = Mul16(WinPoints, team.wins[kHome]);
      p = Add16(p, Mul16(WinPoints, team.wins[kAway]));
      p = Add16(p, team.draws[kHome]);
      TeamPoints[t] = Add16(p, team.draws[kAway]);
    }
  }
  if (last < first) return;
  if (last == first) {
    StandingOrder[1] = first;
    return;
  }
  if (TeamPoints[first + 1] < TeamPoints[first]) {
    StandingOrder[1] = first;
    StandingOrder[2] = static_cast<int16_t>(first + 1);
  } else {
    StandingOrder[1] = static_cast<int16_t>(first + 1);
    StandingOrder[2] = first;
  }
  for (int i = first + 2; i <= last; ++i) {
    bool placed = false;
    for (int k = 1; k <= kMaxTeams - 1; ++k) {
      int16_t at = StandingOrder[k];
      // The -1 test comes first, so an empty place is not used as a team number.
      if (at == -1 || TeamPoints[at] < TeamPoints[i]) {
        InsertRanked(static_cast<int16_t>(i - first + 1), static_cast<int16_t>(k), static_cast<int16_t>(i));
        placed = true;
        break;
      }
    }
    if (!placed) StandingOrder[kMaxTeams] = static_cast<int16_t>(i);
  }
}
