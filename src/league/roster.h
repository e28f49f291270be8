// Adding and removing teams, and the reset for a new season.
#pragma once
#include <cstdint>
#include <string>

#include "league/prior.h"

void AddTeam();
void RemoveTeam();
void ResetLeague();

// Takes team place `team` out of the loaded league: later teams move up
// one place, and every team number held in the league's games and in the
// long-odds items of this league follows them. Returns true when a
// long-odds item changed.
bool RemoveTeamPlace(int16_t team);

// Appends a team at the next free place, its latest games free and its
// prior that of the league's weak sides. Returns its number, or 0 when
// the league is full.
int16_t AppendTeam(const std::string& name);
// The reset's work: the season's figures go into the priors (keep of
// them), then the counters, fixtures, results and latest games are
// cleared. Names and TeamCount stay.
void StartNewSeason(double keep = kSeasonPriorKeep);
