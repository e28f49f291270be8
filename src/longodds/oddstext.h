// How the long-odds screens show odds, and emptying a slot of the list.
#pragma once
#include <cstdint>
#include <string>

#include "core/real6.h"

// The first five characters of the value's scientific form
// (sign or blank, digit, point, two digits): 2.5 -> " 2.50", 12.5 -> " 1.25".
std::string OddsText(const Real6& value);
std::string OddsText(double value);

// Empties slot 1..40 of LongOddsList: every number 0, both names empty.
// The name bytes past the length keep what they held.
void ClearItem(int16_t slot);
