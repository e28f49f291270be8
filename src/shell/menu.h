// The menu bar and its pull-down menus.
#pragma once
#include <cstdint>
#include <string>

// F10 at the table screen: the menu with ASETUKSET open, until it closes.
void RunMenu();
// The menu with pull-down n (1..6) open, as F10 and the arrows leave it.
void RunMenuFrom(int16_t n);
// A click at the table screen: a menu name of the bar opens that menu,
// "F10 = MENU" the first; other clicks do nothing.
void ClickAtTable(int x, int y);
void DrawPullDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& title,
                  const std::string& item1, const std::string& item2, const std::string& item3,
                  const std::string& item4, const std::string& item5, const std::string& item6,
                  const std::string& item7, const std::string& item8, const std::string& item9,
                  const std::string& item10);
void MoveHighlight(int16_t x, int16_t oldRow, int16_t newRow, const std::string& oldText,
                   const std::string& newText);
// Draws pull-down n (1..6) with its first item highlighted.
void OpenPullDown(int16_t n);
