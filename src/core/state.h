// Program-wide values outside the league data: shell flags, the two small
// data files and the values the services leave behind.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/real6.h"

constexpr int kBetFlagsSize = 20;
constexpr int kLongOddsFileSize = 2920;

extern uint8_t FullLeagueLoad;
extern uint8_t TableRedrawNeeded;
extern int16_t OpenMenu;
extern int16_t MenuColumn;
extern int16_t MenuRow;

// "bfil.dat": pools leagues at 0..9, long-odds leagues at 10..19.
extern std::array<uint8_t, kBetFlagsSize> BetLeagueFlags;

// Left by the entry services.
extern int16_t InputNumber;
extern int16_t InputKey;
extern int16_t LastKey;
extern std::string EntryText;
extern std::string EntryDate;
extern int16_t EntryDay, EntryMonth, EntryYear;
// Left by ReadOddsAt and RealToText.
extern Real6 InputReal;
extern std::string RealText;
// The fixture choice of a new long-odds item: the item's date, and for
// each line of the choice list its league (0: type the names) and its
// place in that league's fixture list; ChoiceIndex is the line chosen.
constexpr int kChoiceLines = 40;
extern std::string LongOddsDate;
extern int16_t ChoiceIndex;
extern std::array<int16_t, kChoiceLines + 1> ChoiceLeague;
extern std::array<int16_t, kChoiceLines + 1> ChoiceFixture;
// Left by EstimatePair: estimated odds of a home win, a draw, an away win.
extern Real6 EstimateHome, EstimateDraw, EstimateAway;

// Every value above back to its start.
void ResetCoreValues();
