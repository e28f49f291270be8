#include "longodds/cursor.h"

int16_t TopItem = 1;
int16_t CursorColumn = 4;
int16_t CursorRow = 4;
