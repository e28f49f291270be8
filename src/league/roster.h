// Adding and removing teams, and the reset for a new season.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "league/prior.h"

void AddTeam();
void RemoveTeam();
void ResetLeague();

// Takes team place `team` out of the loaded league: later teams move up
// one place, and every team number held in the league's games and in the
// long-odds items of this league follows them; the team is kept among the
// league's departed ones (RememberDeparture). Returns true when a
// long-odds item changed.
bool RemoveTeamPlace(int16_t team);

// Where a team added to the league is looked for (NewcomerPrior): by
// default the other leagues' files in the current directory, as stored;
// an empty source restores that.
void SetLeagueSource(LeagueSource source);

// The data steps of AddTeam and ResetLeague, for callers without a screen.
// A new team with no figures, free latest games and its prior from
// another league, else the league's weak sides' (NewcomerPrior); false
// when the league already has 28 teams.
bool AppendTeam(const std::string& name);
// AppendTeam of each name in turn, the other leagues read once for all.
void AppendTeams(const std::vector<std::string>& names);
// Every figure, fixture, result and latest game cleared; the teams stay.
void ClearSeason();
// The reset's work: the season's figures go into the priors (keep of
// them, see CarrySeasonIntoPriors), then ClearSeason. Without keep, the
// share of CurrentLeague's sport.
void StartNewSeason();
void StartNewSeason(double keep);
