// The long-odds list screen: two pages of 20 items, the R, Y and S buttons.
#pragma once
#include <cstdint>

extern int16_t TopItem;       // item on the first list row: 1 or 21
extern int16_t CursorColumn;  // 4 on the buttons, 8 in the list
extern int16_t CursorRow;     // 4, 7, 10 on the buttons; 3..22 in the list

// The item under the list cursor.
inline int16_t ItemUnderCursor() { return static_cast<int16_t>(TopItem + CursorRow - 3); }

void LongOddsScreen();
void DrawLongOddsList(int16_t top);
void HighlightListRow(int16_t background, int16_t foreground);
void HighlightButton(int16_t background, int16_t foreground, char letter);
void ResetList();
