#include "longodds/cursor.h"

int16_t TopItem = 1;
int16_t CursorColumn = 4;
int16_t CursorRow = 4;

void ResetCursorValues() {
  TopItem = 1;
  CursorColumn = 4;
  CursorRow = 4;
}
