// The settings screen: which leagues take part in the pools and the
// long-odds functions.
#pragma once
#include <cstdint>

struct SettingsCell {
  int16_t column = 25;  // 25 pools, 65 long-odds
  int16_t row = 7;      // league = row - 6
};
extern SettingsCell SettingsCursor;
void ResetSettingsValues();

constexpr const char kBetFlagsFile[] = "bfil.dat";

void SettingsScreen();
void DrawSettingMark();
void MoveSettingCursor(int16_t column, int16_t row);
