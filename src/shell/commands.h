// The commands the menu runs, one per pull-down entry.
#pragma once

// ASETUKSET
void SettingsScreen();
// TAULUKOT
void EditTable();
void ResetLeague();
void AddTeam();
void RemoveTeam();
// TOIMINTO
void UpcomingGames();
void LatestResults();
void TeamGames();
void AddGame();
void DeleteGame();
void EnterResult();
void FormMeter();
void MatchOdds();
// PITKÄVETO
void LongOddsScreen();
