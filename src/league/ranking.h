// Orders the teams of the loaded league by points for one table view.
#pragma once
#include <cstdint>

#include "core/array1.h"
#include "league/league.h"

// Position -> team number; -1 where a position holds no team.
extern Array1<int16_t, kMaxTeams> StandingOrder;
// Team number -> points in the latest ranking.
extern Array1<int16_t, kMaxTeams> TeamPoints;
// No place ranked (-1) and no points.
void ResetRankingValues();

void RankTeams(int16_t first, int16_t last, int16_t mode);
void InsertRanked(int16_t count, int16_t position, int16_t team);
