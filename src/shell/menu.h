// The menu bar and its pull-down menus.
#pragma once
#include <cstdint>
#include <string>

void RunMenu();
void DrawPullDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& title,
                  const std::string& item1, const std::string& item2, const std::string& item3,
                  const std::string& item4, const std::string& item5, const std::string& item6,
                  const std::string& item7, const std::string& item8, const std::string& item9,
                  const std::string& item10);
void MoveHighlight(int16_t x, int16_t oldRow, int16_t newRow, const std::string& oldText,
                   const std::string& newText);
// Draws pull-down n (1..6) with its first item highlighted.
void OpenPullDown(int16_t n);
