#include "league/edit.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/module.h"
#include "core/state.h"
#include "league/league.h"
#include "league/ranking.h"
#include "league/table.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/hangup.h"
#include "screen/screen.h"

EditPosition EditCursor;

void ResetEditValues() { EditCursor = EditPosition{}; }

namespace {

constexpr int kFields = 6;
constexpr std::array<int16_t, kFields> kLeftColumns = {5, 21, 24, 27, 30, 33};
constexpr std::array<int16_t, kFields> kRightColumns = {42, 58, 61, 64, 67, 70};
// Column of a figure's last character, per field (the name has none).
constexpr std::array<int16_t, kFields> kLeftLast = {0, 22, 25, 28, 32, 36};
constexpr int kNameLength = 12;

struct FieldRef {
  bool right;
  int index;  // 0 name, 1 wins .. 5 goals conceded
};

FieldRef FieldOf(int16_t column) {
  for (int i = 0; i < kFields; ++i) {
    if (kLeftColumns[static_cast<size_t>(i)] == column) return {false, i};
    if (kRightColumns[static_cast<size_t>(i)] == column) return {true, i};
  }
  return {false, 0};
}

int16_t ColumnOf(FieldRef f) {
  return (f.right ? kRightColumns : kLeftColumns)[static_cast<size_t>(f.index)];
}

int16_t LastRow(bool right, int n) {
  if (right) return static_cast<int16_t>(n - 7);
  return static_cast<int16_t>(n <= 14 ? n + 7 : 21);
}

TeamRecord& TeamUnderCursor() {
  FieldRef f = FieldOf(EditCursor.column);
  int position = f.right ? EditCursor.row + 7 : EditCursor.row - 7;
  return Teams[StandingOrder[position]];
}

Counter& FigureOf(TeamRecord& team, int index) {
  Counter* fields[] = {&team.wins, &team.wins, &team.draws, &team.losses, &team.goalsFor, &team.goalsAgainst};
  return *fields[index];
}

// Entry limits: up to 98 games won, drawn or lost, 998 goals.
int16_t LimitOf(int index) { return index <= 3 ? 99 : 999; }

void BlankTextField(int16_t x, int16_t y) {
  SetColors(Role::FieldBlank);
  MoveCursor(x, y);
  PutText(std::string(kNameLength, ' '));
  SetColors(Role::Field);
  MoveCursor(x, y);
}

}  // namespace

EditPosition MovedEditCursor(EditPosition pos, int code, int teamCount) {
  FieldRef f = FieldOf(pos.column);
  bool rowHasRight = pos.row <= teamCount - 7;
  switch (code) {
    case scan::Up:
      pos.row = pos.row > 8 ? static_cast<int16_t>(pos.row - 1) : LastRow(f.right, teamCount);
      break;
    case scan::Down:
      pos.row = pos.row < LastRow(f.right, teamCount) ? static_cast<int16_t>(pos.row + 1) : int16_t{8};
      break;
    case scan::Left:
      if (f.index > 0) pos.column = ColumnOf({f.right, f.index - 1});
      else if (f.right) pos.column = kLeftColumns.back();
      else pos.column = rowHasRight ? kRightColumns.back() : kLeftColumns.back();
      break;
    case scan::Right:
      if (f.index < kFields - 1) pos.column = ColumnOf({f.right, f.index + 1});
      else if (f.right) pos.column = kLeftColumns.front();
      else pos.column = rowHasRight ? kRightColumns.front() : kLeftColumns.front();
      break;
    default:
      break;
  }
  return pos;
}

void DrawEditField() {
  FieldRef f = FieldOf(EditCursor.column);
  TeamRecord& team = TeamUnderCursor();
  if (f.index == 0) {
    MoveCursor(EditCursor.column, EditCursor.row);
    PutText(std::string(kNameLength, ' '));
    MoveCursor(EditCursor.column, EditCursor.row);
    PutText(team.name);
  } else {
    std::string value = std::to_string(FigureOf(team, f.index)[TableMode]);
    int last = kLeftLast[static_cast<size_t>(f.index)] + (f.right ? 37 : 0);
    MoveCursor(last - static_cast<int>(value.size()) + 1, EditCursor.row);
    PutText(value);
  }
  MoveCursor(EditCursor.column, EditCursor.row);
}

void ReadTextAt(int16_t x, int16_t y) {
  BlankTextField(x, y);
  EntryText.clear();
  KeyEntryScope entry(KeyEntry::Text);
  while (EntryText.size() < kNameLength) {
    int key = ReadKey();
    LastKey = static_cast<int16_t>(key);
    if (key == 0) {
      ReadKey();  // function and cursor keys give no character
      continue;
    }
    if (key == key::Backspace) {
      BlankTextField(x, y);
      if (!EntryText.empty()) EntryText.pop_back();
      PutText(EntryText);
      continue;
    }
    if (key == key::Esc || key == key::Enter) break;
    if (key < 32) continue;  // other control keys give no character either
    PutChar(static_cast<uint8_t>(key));
    EntryText += static_cast<char>(key);
  }
}

namespace {
// The keys of the editing until Esc.
void EditFields() {
  for (;;) {
    int key = ReadKey();
    if (key == key::Esc) break;
    if (key == 0) {
      int code = ReadKey();
      SetColors(Role::Normal);
      DrawEditField();
      SetColors(Role::Field);
      EditCursor = MovedEditCursor(EditCursor, code, TeamCount);
      DrawEditField();
      continue;
    }
    if (key != key::Enter) continue;
    FieldRef f = FieldOf(EditCursor.column);
    if (f.index == 0) {
      ReadTextAt(EditCursor.column, EditCursor.row);
      if (LastKey != key::Esc) TeamUnderCursor().name = EntryText;
      SetColors(Role::Normal);
      DrawEditField();
    } else {
      int16_t x = f.index == 5 ? static_cast<int16_t>(EditCursor.column + 1) : EditCursor.column;
      ReadNumberAt(x, EditCursor.row, LimitOf(f.index), 0);
      if (InputKey != key::Esc) FigureOf(TeamUnderCursor(), f.index)[TableMode] = InputNumber;
      ShowTable(TableMode);
    }
    EditCursor = MovedEditCursor(EditCursor, scan::Down, TeamCount);
    SetColors(Role::Field);
    DrawEditField();
  }
}

void SaveEdits() {
  ReloadBeforeTable = 1;
  SaveLeague();
}
}  // namespace

void EditTable() {
  ReloadBeforeTable = 0;
  RedrawAfterMenu(TableMode, OpenMenu);
  if (TableMode == 0) {
    SetColors(Role::Notice);
    WriteAt(2, 25, "Muuttaminen mahdollista ainoastaan vieras- ja kotitilastoissa     <Press key>");
    WaitForKey();
    SetColors(Role::Normal);
    WriteAt(2, 25, std::string(77, ' '));
    PaintBackdrop();
    return;
  }
  if (TeamCount <= 0) return;  // no team to put the cursor on
  SetColors(Role::Field);
  RankTeams(1, TeamCount, TableMode);
  EditCursor = {5, 8};
  DrawEditField();
  SavingOnHangUp(EditFields, SaveEdits);
  SaveEdits();
  ShowTable(TableMode);
}
