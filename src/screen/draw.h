// The three drawing operations every screen is built from.
#pragma once
#include <cstdint>

#include "screen/colors.h"

void SetColors(int16_t background, int16_t foreground);
void SetColors(Role role);  // the colours of that role
void DrawHLine(int16_t x1, int16_t x2, int16_t y);
void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// CP437 box characters.
namespace box {
constexpr uint8_t Horizontal = 0xC4, Vertical = 0xB3, TopLeft = 0xDA, TopRight = 0xBF,
                  BottomLeft = 0xC0, BottomRight = 0xD9, TeeLeft = 0xC3, TeeRight = 0xB4;
}
