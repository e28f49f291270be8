// Correcting the home and away tables in place, and the short text entry.
#pragma once
#include <cstdint>

struct EditPosition {
  int16_t column = 5;
  int16_t row = 8;
  bool operator==(const EditPosition&) const = default;
};
extern EditPosition EditCursor;
void ResetEditValues();

void EditTable();
void DrawEditField();
// Where the cursor goes from pos for an arrow key (scan::Up, Down, Left
// or Right) with teamCount teams; other codes leave it.
EditPosition MovedEditCursor(EditPosition pos, int code, int teamCount);

// Lets the user type up to 12 characters at (x, y): EntryText and LastKey.
void ReadTextAt(int16_t x, int16_t y);
