// The long-odds list screen: two pages of 20 items, the R, Y and S buttons.
#pragma once
#include <cstdint>

#include "longodds/cursor.h"

void LongOddsScreen();
void DrawLongOddsList(int16_t top);
void HighlightListRow(int16_t background, int16_t foreground);
void HighlightButton(int16_t background, int16_t foreground, char letter);
void ResetList();
