// The long-odds list screen: two pages of 20 items, the R, Y and S buttons.
#pragma once
#include <cstdint>

#include "longodds/cursor.h"
#include "screen/colors.h"

void LongOddsScreen();
// The league to go back to and the leave request back to their start.
void ResetListScreenValues();
void DrawLongOddsList(int16_t top);
void HighlightListRow(Role role);
void HighlightButton(Role role, char letter);
void ResetList();
