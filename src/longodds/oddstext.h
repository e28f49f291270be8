// How the long-odds screens show odds, and emptying a slot of the list.
#pragma once
#include <cstdint>
#include <string>

#include "core/real6.h"

// Five characters: sign or blank, then the value cut to four places:
// 2.5 -> " 2.50", 12.5 -> " 12.5", 150 -> "  150", 0.8 -> " 0.80".
std::string OddsText(const Real6& value);
std::string OddsText(double value);

// Empties slot 1..40 of LongOddsList: every number 0, both names empty.
// The name bytes past the length keep what they held.
void ClearItem(int16_t slot);
