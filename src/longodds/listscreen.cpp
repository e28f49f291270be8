#include "longodds/listscreen.h"

#include <string>

#include "core/item.h"
#include "core/module.h"
#include "core/state.h"
#include "league/borrow.h"
#include "league/league.h"
#include "league/table.h"
#include "longodds/itementry.h"
#include "longodds/oddstext.h"
#include "longodds/rows.h"
#include "screen/draw.h"
#include "screen/hangup.h"
#include "screen/screen.h"

namespace {

constexpr int16_t kButtonColumn = 4;
constexpr int16_t kListColumn = 8;
constexpr int16_t kFirstListRow = 3;
constexpr int16_t kLastListRow = 22;
constexpr int16_t kRowsPerPage = 20;
constexpr int16_t kSecondPage = 21;
// Rows of the R, Y and S buttons.
constexpr int16_t kResetRow = 4, kValueRow = 7, kLowEstimateRow = 10;

// The league that was current when the screen was entered.
int16_t g_savedLeague = 1;
// Leaves the screen as Esc does when set; cleared on entry, looked at after
// every cursor key.
uint8_t g_exitRequest = 0;

}  // namespace

void ResetListScreenValues() {
  g_savedLeague = 1;
  g_exitRequest = 0;
}

namespace {

// "n." with the number in two columns.
std::string ItemNumber(int n) {
  std::string text = std::to_string(n);
  if (text.size() < 2) text.insert(0, 1, ' ');
  return text + ".";
}

bool Linked(const LongOddsItem& item) { return item.homeTeam > 0 && item.awayTeam > 0; }

// One outcome's "odds/estimate" block from column c. Odds well below the
// estimate show red, odds well above it show the estimate cyan.
void DrawOutcomeBlock(const LongOddsItem& item, int16_t c, int16_t y, const Real6& odds, const Real6& estimate,
                      bool homeBlock) {
  const double o = Real6ToDouble(odds);
  const double e = Real6ToDouble(estimate);
  MoveCursor(c, y);
  if (o > 0 && (e - o) / o > 0.25) SetColors(Role::Warning);
  if (o == 0)
    PutText("   - /");
  else
    PutText(OddsText(o) + "/");
  SetColors(Role::Normal);
  if (Linked(item) && (o - e) / e > 0.25) SetColors(Role::Emphasis);
  if (Linked(item))
    WriteAt(static_cast<int16_t>(c + 5), y, OddsText(e));
  else if (homeBlock)
    PutText(" -         -         -");
  SetColors(Role::Normal);
  WriteAt(static_cast<int16_t>(c + 5), y, "/");
}

void DrawResult(const LongOddsItem& item, int16_t y) {
  SetColors(Role::Emphasis);
  const char* sign = item.homeGoals > item.awayGoals ? "1" : item.homeGoals == item.awayGoals ? "x" : "2";
  WriteAt(41, y, sign);
  SetColors(Role::Normal);
  WriteAt(45, y, std::to_string(item.homeGoals) + "-" + std::to_string(item.awayGoals));
  const Real6* odds = &item.homeOdds;
  const Real6* estimate = &item.homeEstimate;
  if (item.homeGoals == item.awayGoals) {
    odds = &item.drawOdds;
    estimate = &item.drawEstimate;
  } else if (item.homeGoals < item.awayGoals) {
    odds = &item.awayOdds;
    estimate = &item.awayEstimate;
  }
  WriteAt(51, y, OddsText(*odds) + " /" + OddsText(*estimate));
}

void DrawListRow(int16_t n, int16_t y) {
  const LongOddsItem& item = LongOddsList[n];
  WriteAt(kListColumn, y, std::string(29, ' '));
  WriteAt(kListColumn, y, ItemNumber(n) + " ");
  BorrowLeague(item.league, LeagueUse::ListRows);
  MoveCursor(12, y);  // a load may have written a notice elsewhere
  if (Linked(item)) PutText(Teams[item.homeTeam].name + "-" + Teams[item.awayTeam].name);
  if (!item.homeName.empty() && !item.awayName.empty())
    PutText(item.homeName.text() + "-" + item.awayName.text());
  WriteAt(39, y, std::string(33, ' '));
  if (item.hasResult == 1) {
    DrawResult(item, y);
    return;
  }
  DrawOutcomeBlock(item, 38, y, item.homeOdds, item.homeEstimate, true);
  DrawOutcomeBlock(item, 48, y, item.drawOdds, item.drawEstimate, false);
  DrawOutcomeBlock(item, 58, y, item.awayOdds, item.awayEstimate, false);
}

char ButtonLetter(int16_t row) { return row == kResetRow ? 'R' : row == kValueRow ? 'Y' : 'S'; }

void BuildScreen() {
  DrawFullScreen();
  SetColors(Role::Heading);
  DrawBox(7, 2, 37, 23);
  DrawBox(7, 2, 75, 23);
  DrawBox(3, 3, 5, 5);
  DrawBox(3, 6, 5, 8);
  DrawBox(3, 9, 5, 11);
  WriteAt(kButtonColumn, kResetRow, "R");
  WriteAt(kButtonColumn, kValueRow, "Y");
  WriteAt(kButtonColumn, kLowEstimateRow, "S");
  CursorColumn = kButtonColumn;
  CursorRow = kResetRow;
  HighlightButton(Role::Cursor, 'R');
  SetColors(Role::Normal);
  DrawLongOddsList(TopItem);
}

void MoveButton(int16_t row) {
  HighlightButton(Role::Heading, ButtonLetter(CursorRow));
  CursorRow = row;
  HighlightButton(Role::Cursor, ButtonLetter(CursorRow));
}

void MoveListCursor(int16_t row) {
  HighlightListRow(Role::Normal);
  CursorRow = row;
  HighlightListRow(Role::Cursor);
}

void RunButton() {
  if (CursorRow == kResetRow)
    ResetList();
  else if (CursorRow == kValueRow)
    BuildRow(RowKind::ValueRow);
  else
    BuildRow(RowKind::LowEstimateRow);
}

void SideStep() {
  if (CursorColumn == kButtonColumn) {
    HighlightButton(Role::Heading, ButtonLetter(CursorRow));
    CursorColumn = kListColumn;
    CursorRow = kFirstListRow;
    HighlightListRow(Role::Cursor);
  } else {
    HighlightListRow(Role::Normal);
    CursorColumn = kButtonColumn;
    CursorRow = kResetRow;
    HighlightButton(Role::Cursor, 'R');
  }
}

void Up() {
  if (CursorColumn == kButtonColumn) {
    MoveButton(CursorRow == kResetRow ? kLowEstimateRow : CursorRow == kValueRow ? kResetRow : kValueRow);
    return;
  }
  if (CursorRow == kFirstListRow) {
    if (TopItem == kSecondPage) {
      TopItem = 1;
      DrawLongOddsList(1);
      HighlightListRow(Role::Cursor);
    }
    return;
  }
  MoveListCursor(static_cast<int16_t>(CursorRow - 1));
}

void Down() {
  if (CursorColumn == kButtonColumn) {
    MoveButton(CursorRow == kResetRow ? kValueRow : CursorRow == kValueRow ? kLowEstimateRow : kResetRow);
    return;
  }
  if (CursorRow == kLastListRow) {
    if (TopItem == 1) {
      TopItem = kSecondPage;
      CursorRow = kFirstListRow;
      DrawLongOddsList(kSecondPage);
      HighlightListRow(Role::Cursor);
    }
    return;
  }
  MoveListCursor(static_cast<int16_t>(CursorRow + 1));
}

void LeaveScreen() {
  WriteLongOddsFile();
  RestoreLeague(g_savedLeague);
  TableRedrawNeeded = 1;
}

}  // namespace

void DrawLongOddsList(int16_t top) {
  for (int16_t n = top; n <= top + kRowsPerPage - 1; ++n) DrawListRow(n, static_cast<int16_t>(n - top + kFirstListRow));
}

void HighlightListRow(Role role) {
  MoveCursor(kListColumn, CursorRow);
  SetColors(role);
  PutText(ItemNumber(ItemUnderCursor()));
  MoveCursor(kListColumn, CursorRow);
  SetColors(Role::Normal);
}

void HighlightButton(Role role, char letter) {
  MoveCursor(kButtonColumn, CursorRow);
  SetColors(role);
  PutChar(static_cast<uint8_t>(letter));
  MoveCursor(kButtonColumn, CursorRow);
  SetColors(Role::Normal);
}

void ResetList() {
  SetColors(Role::Normal);
  WriteAt(5, 25, std::string(63, ' '));
  WriteAt(5, 25, "Resetoi lista (k/e)? ");
  if (ReadYesNo()) {
    for (int16_t slot = 1; slot <= kLongOddsSlots; ++slot) ClearItem(slot);
    TopItem = 1;
    DrawLongOddsList(1);
  }
  WriteAt(5, 25, std::string(31, ' '));
}

namespace {
// The keys of the screen until it is left.
void RunListScreen() {
  for (;;) {
    int code = ReadKey();
    if (code != 0 && code != key::Enter && code != key::Esc) continue;
    if (code == 0) {
      code = ReadKey();
      if (code != key::Enter && code != key::Esc && code != scan::Up && code != scan::Left && code != scan::Right &&
          code != scan::Down)
        continue;
    }
    if (code == key::Esc) break;
    if (code == key::Enter) {
      if (CursorColumn == kButtonColumn)
        RunButton();
      else
        ItemCommandMenu();
      BuildScreen();
      continue;
    }
    if (code == scan::Left || code == scan::Right)
      SideStep();
    else if (code == scan::Up)
      Up();
    else
      Down();
    if (g_exitRequest) break;
  }
}
}  // namespace

void LongOddsScreen() {
  g_savedLeague = CurrentLeague;
  g_exitRequest = 0;
  TopItem = 1;
  BuildScreen();
  SavingOnHangUp(RunListScreen, WriteLongOddsFile);
  LeaveScreen();
}
