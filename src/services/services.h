// The service routines inside PALLOSA.OVR. The program reaches them only
// through the table (core/module.h); tests link them directly.
#pragma once
#include <cstdint>
#include <string>

#include "core/module.h"

namespace svc {

// Date offers on: set by StartValues.
extern uint8_t OfferDates;

// Forgets the date of the game added last and switches date offers on.
void StartValues();
void WriteAt(int16_t x, int16_t y, const std::string& text);
void PaintBackdrop();
void ReadNumberAt(int16_t x, int16_t y, int16_t limit, int16_t low);
void LoadLeague();
// Row 25 says where a damaged league file was moved, and waits for a key.
void TellLeagueKeptAside(const std::string& keptAs);
// A notice on row 25 that waits for a key; cut to fit the row.
void TellOnLastRow(std::string notice);
void SaveLeague();
void QuitProgram();
void PoolsAddCoupon();
void PoolsShowLatest(int16_t count);
void PoolsAddResults();
void PoolsCheck();
void PoolsSystem();
// Team list and dates (dates.cpp).
void ListTeamsNumbered();
void OfferDate();
// The same offer of another date than the one added last (today when
// empty).
void OfferDateOf(const std::string& date);
void TypeDateAt(int16_t x, int16_t y);
// Estimated odds (estimate.cpp).
void EstimatePair(int16_t home, int16_t away);
void ShowMatchOdds();
// Odds entry and the product text of a row (oddsentry.cpp).
void ReadOddsAt(int16_t x, int16_t y);
void RealToText(double value, double other);
// The fixture choice of a new long-odds item (choice.cpp).
void ListCursorShow();
void ListCursorDown();
void ListCursorUp();

const ServiceTable& Table();

}  // namespace svc
