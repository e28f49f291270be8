#include "screen/draw.h"

#include "screen/screen.h"

void SetColors(int16_t background, int16_t foreground) {
  SetTextBackground(((background % 8) + 8) % 8);
  SetTextForeground(foreground);
}

void SetColors(Role role) { SetColors(ColorsOf(role).background, ColorsOf(role).foreground); }

void DrawHLine(int16_t x1, int16_t x2, int16_t y) {
  MoveCursor(x1, y);
  PutChar(box::TeeLeft);
  for (int i = x1 + 1; i <= x2 - 1; ++i) PutChar(box::Horizontal);
  PutChar(box::TeeRight);
}

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  auto put = [](int x, int y, uint8_t ch) {
    MoveCursor(x, y);
    PutChar(ch);
  };
  for (int i = x1 + 1; i <= x2 - 1; ++i) {
    put(i, y1, box::Horizontal);
    put(i, y2, box::Horizontal);
  }
  for (int j = y1 + 1; j <= y2 - 1; ++j) {
    put(x1, j, box::Vertical);
    put(x2, j, box::Vertical);
  }
  put(x1, y1, box::TopLeft);
  put(x1, y2, box::BottomLeft);
  put(x2, y1, box::TopRight);
  put(x2, y2, box::BottomRight);
}
