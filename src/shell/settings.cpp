#include "shell/settings.h"

#include <string>

#include "core/fileio.h"
#include "core/module.h"
#include "core/state.h"
#include "league/league.h"
#include "league/table.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/hangup.h"
#include "screen/screen.h"

SettingsCell SettingsCursor;

void ResetSettingsValues() { SettingsCursor = SettingsCell{}; }

namespace {

constexpr int16_t kPoolsColumn = 25;
constexpr int16_t kLongOddsColumn = 65;

uint8_t& FlagUnderCursor() {
  int league = SettingsCursor.row - 6;
  int offset = (SettingsCursor.column == kPoolsColumn ? 0 : 10) + league - 1;
  return BetLeagueFlags[static_cast<size_t>(offset)];
}

const std::string& LeagueLine(int league) {
  static const std::string lines[] = {
      "Jal.Eng.Val   [ ]"_cp, "Jal.Eng.1DV   [ ]"_cp, "Jal.Suo.SM    [ ]"_cp, "Jal.Suo.1DV   [ ]"_cp,
      "Jal.Sak       [ ]"_cp, "Jal.Ita       [ ]"_cp, "Jal.Esp       [ ]"_cp, "Jää.Suo.SM    [ ]"_cp,
      "Jää.Suo.1DV   [ ]"_cp, "Jää.NHL       [ ]"_cp,
  };
  return lines[league - 1];
}

}  // namespace

void DrawSettingMark() { PutText(FlagUnderCursor() == 1 ? "O" : " "); }

void MoveSettingCursor(int16_t column, int16_t row) {
  SetColors(Role::Menu);
  MoveCursor(SettingsCursor.column, SettingsCursor.row);
  DrawSettingMark();
  SetColors(Role::MenuBar);
  SettingsCursor = {column, row};
  MoveCursor(column, row);
  DrawSettingMark();
  SetColors(Role::Normal);
}

namespace {
// The keys of the settings screen until Esc.
void MoveAndToggle() {
  for (;;) {
    int key = ReadKey();
    // An extended key counts by its scan code alone, so H, P, K and M
    // move the cursor too.
    if (key == 0) key = ReadKey();
    const int16_t column = SettingsCursor.column, row = SettingsCursor.row;
    if (key == key::Esc) break;
    if (key == scan::Up) MoveSettingCursor(column, row == 7 ? int16_t{16} : static_cast<int16_t>(row - 1));
    else if (key == scan::Down) MoveSettingCursor(column, row == 16 ? int16_t{7} : static_cast<int16_t>(row + 1));
    else if (key == scan::Left || key == scan::Right)
      MoveSettingCursor(column == kPoolsColumn ? kLongOddsColumn : kPoolsColumn, row);
    else if (key == key::Enter) {
      uint8_t& flag = FlagUnderCursor();
      flag = flag == 0 ? 1 : 0;
      MoveSettingCursor(column, row);
    }
  }
}

void SaveFlags() { WriteFileAtomic(kBetFlagsFile, BetLeagueFlags.data(), BetLeagueFlags.size()); }
}  // namespace

void SettingsScreen() {
  DrawFullScreen();
  SetColors(Role::Heading);
  WriteAt(10, 5, "Vakion sarjat ");
  WriteAt(50, 5, "Pitkävedon sarjat "_cp);
  SetColors(Role::Normal);
  for (int i = 1; i <= 10; ++i) WriteAt(10, static_cast<int16_t>(6 + i), LeagueLine(i));
  for (int i = 1; i <= 10; ++i) WriteAt(50, static_cast<int16_t>(6 + i), LeagueLine(i));
  SetColors(Role::Menu);
  for (int16_t column : {kPoolsColumn, kLongOddsColumn})
    for (int i = 1; i <= 10; ++i) {
      SettingsCursor = {column, static_cast<int16_t>(6 + i)};
      if (FlagUnderCursor() == 1) WriteAt(column, static_cast<int16_t>(6 + i), "O");
    }
  SettingsCursor = {kPoolsColumn, 7};
  SetColors(Role::MenuBar);
  MoveCursor(SettingsCursor.column, SettingsCursor.row);
  DrawSettingMark();
  SetColors(Role::Normal);

  SavingOnHangUp(MoveAndToggle, SaveFlags);
  SaveFlags();
  ShowTable(TableMode);
}
