// Where the long-odds list cursor stands: read by the list screen and by the
// item commands it opens.
#pragma once
#include <cstdint>

extern int16_t TopItem;       // item on the first list row: 1 or 21
extern int16_t CursorColumn;  // 4 on the buttons, 8 in the list
extern int16_t CursorRow;     // 4, 7, 10 on the buttons; 3..22 in the list
// The cursor on R of the first page.
void ResetCursorValues();

// The item under the list cursor.
inline int16_t ItemUnderCursor() { return static_cast<int16_t>(TopItem + CursorRow - 3); }
