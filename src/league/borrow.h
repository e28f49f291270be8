// Another league in memory for a while: a screen that shows or estimates
// games of several leagues borrows each one, and gives the league of its
// start back when it ends. Pairs of calls, not a guard: the give-back
// belongs to the screen's ordinary end, and a run cut short by a fatal
// error or a hang-up must not load a league on its way out.
#pragma once
#include <cstdint>

// What a league is borrowed for; it decides what is loaded and when.
enum class LeagueUse : uint8_t {
  // Team names of one item or game: loaded unless it is in memory.
  Names,
  // The estimated odds of a game, which read the whole league.
  Estimate,
  // The rows of a list page, drawn one after another: a league is loaded
  // when it differs from the row before, so a page of one league loads
  // once. A row of no valid league loads nothing but ends the run.
  ListRows,
};

// Makes league the current one for use, loading it as use says.
void BorrowLeague(int16_t league, LeagueUse use);
// Makes league (the one of the start) current again, loaded whole unless
// it is in memory.
void RestoreLeague(int16_t league);
