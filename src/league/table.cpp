/*
 * Draws the league table on an 80-column text screen, in full or only where a pull-down menu
 * covered it. ShowTable and RedrawAfterMenu both call RankTeams before drawing rows, because a row
 * finds its team through StandingOrder and its points through WinPoints, which the ranking may
 * set. Mode 1 or 2 picks one venue's figures; other modes add home and away.
 */
#include "league/table.h"

#include "core/module.h"
#include "league/league.h"
#include "league/ranking.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"

const std::string& MenuBarText() {
  static const std::string text =
      "ASETU     SARJA     TAULU     TOIMI     VAKIO     PITKÄ         F10 = MENU"_cp;
  return text;
}

const std::string& TableHeadingText() {
  static const std::string text = "o  v  t  h  maalit p";
  return text;
}

namespace {

void DrawHeadings() {
  SetColors(Role::Menu);
  WriteAt(5, 2, MenuBarText());
  SetColors(Role::Normal);
  WriteAt(19, 6, TableHeadingText());
  if (TeamCount > 14) WriteAt(56, 6, TableHeadingText());
}

// A value of the row: the venue's own, or home + away for the total table.
int16_t VenueValue(const Counter& c, int16_t mode) {
  if (mode == 1 || mode == 2) return c[mode];
  return Add16(c[kHome], c[kAway]);
}

// The number preceded by the blanks its width leaves over.
void AppendPadded(std::string& out, int16_t value, int widthBelow10, int width10to99, int widthFrom100) {
  // The widths count blanks, not columns: with 2, 1, 1 the values 7 and 12 both fill three
  // columns, while 100 fills four.
  int pad = value < 10 ? widthBelow10 : (value < 100 ? width10to99 : widthFrom100);
  out.append(static_cast<size_t>(pad), ' ');
  out += std::to_string(value);
}

}  // namespace

std::string TableRowFigures(int position, int16_t mode) {
  const TeamRecord& team = Teams[StandingOrder[position]];
  int16_t w = VenueValue(team.wins, mode);
  int16_t d = VenueValue(team.draws, mode);
  int16_t l = VenueValue(team.losses, mode);
  int16_t gf = VenueValue(team.goalsFor, mode);
  int16_t ga = VenueValue(team.goalsAgainst, mode);
  std::string out;
  AppendPadded(out, Add16(Add16(w, d), l), 1, 0, 0);
  AppendPadded(out, w, 2, 1, 1);
  AppendPadded(out, d, 2, 1, 1);
  AppendPadded(out, l, 2, 1, 1);
  AppendPadded(out, gf, 3, 2, 1);
  out += '-';
  AppendPadded(out, ga, 2, 1, 0);
  // Worked out again from w and d, so it matches the ranking as long as WinPoints has not changed
  // since: 10 wins and 4 draws at 3 a win give 34.
  AppendPadded(out, Add16(Mul16(WinPoints, w), d), 2, 1, 1);
  return out;
}

void DrawTableRow(int16_t nameX, int16_t figureX, int16_t y, int16_t position, int16_t mode) {
  WriteAt(nameX, y, Teams[StandingOrder[position]].name);
  // One column early, so the last digit of a played count below 100 falls on figureX, under the
  // heading's first letter.
  MoveCursor(figureX - 1, y);
  PutText(TableRowFigures(position, mode));
}

void FillColumn(int16_t x, int16_t rows, const std::string& text) {
  for (int16_t y = 1; y <= rows; ++y) WriteAt(x, y, text);
}

void DrawFullScreen() {
  SetColors(Role::Normal);
  ClearScreen();
  DrawBox(1, 1, 80, 24);
  PaintBackdrop();
}

void ShowTable(int16_t mode) {
  // ResetLeague sets ReloadBeforeTable to 0 around its call, because the reset is not saved yet
  // and a load here would bring the old season back.
  if (ReloadBeforeTable) LoadLeague();
  TableMode = mode;
  SetColors(Role::Normal);
  ClearScreen();
  PaintBackdrop();
  DrawBox(1, 1, 80, 24);
  DrawHLine(1, 80, 3);
  DrawHLine(1, 80, 5);
  DrawHeadings();
  RankTeams(1, TeamCount, mode);
  WriteAt(19, 4, LeagueName(CurrentLeague));
  if (TeamCount >= 15) {
    // Both halves start at row 8: place 1 + 7 on the left, 15 - 7 on the right. Place 28 ends at
    // row 21.
    for (int16_t p = 1; p <= 14; ++p) DrawTableRow(5, 19, p + 7, p, mode);
    for (int16_t p = 15; p <= TeamCount; ++p) DrawTableRow(42, 56, p - 7, p, mode);
  } else {
    for (int16_t p = 1; p <= TeamCount; ++p) DrawTableRow(5, 19, p + 7, p, mode);
  }
  switch (mode) {
    case 0: WriteAt(36, 23, "Yhteensä"_cp); break;
    case 1: WriteAt(37, 23, "Kotona"); break;
    case 2: WriteAt(35, 23, "Vieraissa"); break;
    default: break;
  }
}

void RedrawAfterMenu(int16_t mode, int16_t menu) {
  struct Area {
    int16_t column, rows, width;
  };
  static constexpr Area kAreas[] = {
      {1, 6, 17}, {11, 15, 19}, {21, 11, 19}, {31, 12, 19}, {41, 10, 19}, {51, 5, 19},
  };
  if (menu < 1) return;
  TableMode = mode;
  SetColors(Role::Normal);
  if (menu <= 6) {
    const Area& a = kAreas[menu - 1];
    FillColumn(a.column, a.rows, std::string(static_cast<size_t>(a.width), ' '));
  }
  const std::string line(1, static_cast<char>(box::Horizontal));
  for (int16_t x = 2; x <= 78; ++x) {
    WriteAt(x, 1, line);
    WriteAt(x, 3, line);
    WriteAt(x, 5, line);
  }
  for (int16_t y = 2; y <= 14; ++y) WriteAt(1, y, std::string(1, static_cast<char>(box::Vertical)));
  WriteAt(1, 3, std::string(1, static_cast<char>(box::TeeLeft)));
  WriteAt(1, 5, std::string(1, static_cast<char>(box::TeeLeft)));
  WriteAt(1, 1, std::string(1, static_cast<char>(box::TopLeft)));
  DrawHeadings();
  RankTeams(1, TeamCount, mode);
  WriteAt(19, 4, LeagueName(CurrentLeague));
  // Eight rows are enough: the tallest area has 15 rows and place 8 is on row 15. On the right,
  // place 20 is on row 13, below the 12 rows of the tallest area reaching that half.
  int16_t leftLast = TeamCount < 8 ? TeamCount : 8;
  for (int16_t p = 1; p <= leftLast; ++p) DrawTableRow(5, 19, p + 7, p, mode);
  if (TeamCount >= 15) {
    int16_t rightLast = TeamCount >= 20 ? 20 : TeamCount;
    for (int16_t p = 15; p <= rightLast; ++p) DrawTableRow(42, 56, p - 7, p, mode);
  }
}
