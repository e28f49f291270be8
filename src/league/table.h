// The table screen: the league table of CurrentLeague in the view of
// TableMode, under the menu bar. It is the screen between commands.
#pragma once
#include <cstdint>
#include <string>

// The menu bar, written at (5, 2).
const std::string& MenuBarText();
// "o  v  t  h  maalit p"
const std::string& TableHeadingText();

// A full screen's start: white on black, cleared, framed by (1, 1)-(80, 24).
void DrawFullScreen();

void ShowTable(int16_t mode);
void RedrawAfterMenu(int16_t mode, int16_t menu);
void DrawTableRow(int16_t nameX, int16_t figureX, int16_t y, int16_t position, int16_t mode);
void FillColumn(int16_t x, int16_t rows, const std::string& text);
// The figures of one row as DrawTableRow writes them from figureX - 1.
std::string TableRowFigures(int position, int16_t mode);
