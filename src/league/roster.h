// Adding and removing teams, and the reset for a new season.
#pragma once
#include <cstdint>

void AddTeam();
void RemoveTeam();
void ResetLeague();

// Takes team place `team` out of the loaded league: later teams move up
// one place, and every team number held in the league's games and in the
// long-odds items of this league follows them. Returns true when a
// long-odds item changed.
bool RemoveTeamPlace(int16_t team);
