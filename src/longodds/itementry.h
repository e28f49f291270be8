// The commands on one long-odds item: add, odds, result, remove.
#pragma once
#include <cstdint>
#include <string>

void ItemCommandMenu();
void AddItem();
void AddOdds();
void AddResult();
void RemoveItem();
void EnterOdds(int16_t x, int16_t y);
void TypeOut(int16_t x, int16_t y, const std::string& text);
