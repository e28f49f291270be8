/*
 * Draws league tables into the in-memory screen and compares the resulting text, colours and
 * ranking with literal expectations. Each test fills the global team records through SetTeam,
 * directly or by way of ThreeTeams or Numbered, then calls a drawing or ranking function and reads
 * the screen back by column and row. The league, the teams, the view and the screen are shared
 * globals, so loops that change the team count reset the program state before filling it again.
 * The redraw tests first overwrite the whole screen with a marker cell, so that an untouched cell
 * can be told from a repainted one.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "league/ranking.h"
#include "league/table.h"

using test::Attr;
using test::Colors;
using test::Row;
using test::Text;

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// A row of the framed screen: text from column 2, padded to column 79.
std::string Framed(const std::string& inner) {
  // Converting to CP437 first makes one byte equal one column, so the resize pads by columns even
  // for names such as "Böle". It also cuts anything longer than 78 columns.
  std::string cp = Cp437(inner);
  cp.resize(78, ' ');
  return "│" + ToUtf8(cp) + "│";
}

// Both arrays hold wins, draws, losses, goals for and goals against, in the order of the fields
// list. Only the name and these ten counters are overwritten.
void SetTeam(int t, const char* utf8Name, std::array<int, 5> home, std::array<int, 5> away) {
  TeamRecord& r = Teams[t];
  r.name = Cp437(utf8Name);
  Counter* fields[] = {&r.wins, &r.draws, &r.losses, &r.goalsFor, &r.goalsAgainst};
  for (int i = 0; i < 5; ++i) {
    (*fields[i])[kHome] = static_cast<int16_t>(home[static_cast<size_t>(i)]);
    (*fields[i])[kAway] = static_cast<int16_t>(away[static_cast<size_t>(i)]);
  }
}

class TableTest : public test::ProgramTest {
 protected:
  // The figures give each view a different order or different totals. Kaupunki Utd has home games
  // only: it leads overall with 7 * 3 + 2 = 23 points but comes last in the away view.
  void ThreeTeams() {
    CurrentLeague = 1;
    TeamCount = 3;
    SetTeam(1, "Aapeli FC", {2, 1, 0, 7, 2}, {1, 0, 1, 3, 3});
    SetTeam(2, "Böle", {0, 0, 1, 0, 1}, {0, 1, 0, 1, 1});
    SetTeam(3, "Kaupunki Utd", {7, 2, 1, 25, 8}, {0, 0, 0, 0, 0});
  }
  // Team t gets 40 - t home wins, so n must stay below 40 for the wins to remain positive and
  // falling.
  void Numbered(int n) {
    CurrentLeague = 3;
    WinPoints = 3;
    TeamCount = static_cast<int16_t>(n);
    for (int t = 1; t <= n; ++t) {
      // Fewer points for later teams keeps the team order as the table order.
      SetTeam(t, ("Joukkue " + std::to_string(t)).c_str(), {40 - t, 0, 0, 0, 0}, {0, 0, 0, 0, 0});
    }
  }
};

TEST_F(TableTest, TotalTableScreenCellByCell) {
  ThreeTeams();
  ShowTable(0);
  const std::vector<std::string> expected = {
      "┌" + Repeat("─", 78) + "┐",
      Framed("   ASETU     SARJA     TAULU     TOIMI     VAKIO     PITKÄ         F10 = MENU"),
      "├" + Repeat("─", 78) + "┤",
      Framed("                 Jal.Eng.Val "),
      "├" + Repeat("─", 78) + "┤",
      Framed("                 o  v  t  h  maalit p"),
      Framed(""),
      Framed("   Kaupunki Utd 10  7  2  1  25-  8 23"),
      Framed("   Aapeli FC     5  3  1  1  10-  5 10"),
      Framed("   Böle          2  0  1  1   1-  2  1"),
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Row(static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
  for (int y = 11; y <= 22; ++y) EXPECT_EQ(Row(y), Framed("")) << "row " << y;
  EXPECT_EQ(Row(23), Framed("                                  Yhteensä"));
  EXPECT_EQ(Row(24), "└" + Repeat("─", 78) + "┘");
  EXPECT_EQ(Row(25), Repeat(" ", 80));
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      // The menu colours cover columns 5 to 78 of row 2, not the frame or the margins beside the
      // text.
      uint8_t want = (y == 2 && x >= 5 && x <= 78) ? AttrOf(Role::Menu) : AttrOf(Role::Normal);
      ASSERT_EQ(Attr(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(TableMode, 0);
}

TEST_F(TableTest, FooterAndFiguresFollowTheView) {
  ThreeTeams();
  ShowTable(1);
  EXPECT_EQ(Text(37, 42, 23), "Kotona");
  EXPECT_EQ(Row(8), Framed("   Kaupunki Utd 10  7  2  1  25-  8 23"));
  EXPECT_EQ(Row(9), Framed("   Aapeli FC     3  2  1  0   7-  2  7"));
  EXPECT_EQ(Row(10), Framed("   Böle          1  0  0  1   0-  1  0"));
  EXPECT_EQ(TableMode, 1);
  ShowTable(2);
  EXPECT_EQ(Text(35, 43, 23), "Vieraissa");
  // The order is worked out again for the view: away from home Aapeli FC has 3 points, Böle 1 and
  // Kaupunki Utd 0.
  EXPECT_EQ(Row(8), Framed("   Aapeli FC     2  1  0  1   3-  3  3"));
  EXPECT_EQ(Row(9), Framed("   Böle          1  0  1  0   1-  1  1"));
  EXPECT_EQ(Row(10), Framed("   Kaupunki Utd  0  0  0  0   0-  0  0"));
}

TEST_F(TableTest, RowFiguresPadByWidth) {
  // Played games and points are derived: 10 wins, 10 draws and 10 losses give 30 games and 10 * 3
  // + 10 = 40 points.
  struct Case {
    std::array<int, 5> home;  // wins, draws, losses, for, against
    const char* figures;
  } cases[] = {
      {{7, 2, 1, 25, 8}, "10  7  2  1  25-  8 23"},  // the 25/8 example
      {{0, 0, 0, 0, 0}, " 0  0  0  0   0-  0  0"},
      {{10, 10, 10, 10, 10}, "30 10 10 10  10- 10 40"},
      {{33, 0, 0, 100, 100}, "33 33  0  0 100-100 99"},
      {{40, 0, 0, 999, 1234}, "40 40  0  0 999-1234 120"},  // too wide: the row moves right
  };
  CurrentLeague = 1;
  TeamCount = 1;
  for (const auto& c : cases) {
    SetTeam(1, "X", c.home, {0, 0, 0, 0, 0});
    RankTeams(1, 1, 1);
    EXPECT_EQ(TableRowFigures(1, 1), c.figures);
  }
}

TEST_F(TableTest, ColumnsByTeamCount) {
  // A column holds 14 positions on rows 8 to 21. The left one shows position y - 7 and the right
  // one y + 7, so 20 teams end at row 13 on the right.
  struct Case {
    int teams;
    bool secondHeading;
    int lastLeftRow;
    int lastRightRow;  // 0: none
  } cases[] = {{0, false, 0, 0}, {14, false, 21, 0}, {15, true, 21, 8}, {20, true, 21, 13}, {28, true, 21, 21}};
  for (const auto& c : cases) {
    ResetProgramState();
    Numbered(c.teams);
    ShowTable(0);
    SCOPED_TRACE(c.teams);
    EXPECT_EQ(Text(56, 75, 6) == "o  v  t  h  maalit p", c.secondHeading);
    EXPECT_EQ(Text(19, 38, 6), "o  v  t  h  maalit p");
    for (int y = 8; y <= 21; ++y) {
      bool left = y <= c.lastLeftRow;
      bool right = y <= c.lastRightRow;
      // Comparing the match with a flag checks both ways: a missing row fails, and so does a
      // surplus one.
      EXPECT_EQ(Text(5, 12, y) == "Joukkue ", left) << y;
      EXPECT_EQ(Text(42, 49, y) == "Joukkue ", right) << y;
      if (left) {
        // Ten columns are read, so a one-digit number is followed by a blank.
        EXPECT_EQ(Text(5, 14, y), "Joukkue " + std::to_string(y - 7) + (y - 7 < 10 ? " " : ""));
      }
      if (right) {
        EXPECT_EQ(Text(42, 51, y), "Joukkue " + std::to_string(y + 7));
      }
    }
    EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
    EXPECT_EQ(Text(19, 30, 4), "Jal.Suo.SM  ");
  }
  // The right column's figures stand 37 columns further right.
  ResetProgramState();
  Numbered(15);
  ShowTable(1);
  // This is team 15: 40 - 15 = 25 home wins, hence 75 points.
  EXPECT_EQ(Text(55, 76, 8), "25 25  0  0   0-  0 75");
}

TEST_F(TableTest, ReloadBeforeTableShowsTheStoredLeague) {
  ThreeTeams();
  SaveLeague();
  // The change is made in memory after saving. With 30 home wins Böle would have 91 points and
  // lead, so the top row shows which data was drawn.
  Teams[2].wins[kHome] = 30;
  ReloadBeforeTable = 1;
  ShowTable(0);
  EXPECT_EQ(Teams[2].wins[kHome], 0);
  EXPECT_EQ(Text(5, 16, 8), "Kaupunki Utd");
  ReloadBeforeTable = 0;
  Teams[2].wins[kHome] = 30;
  ShowTable(0);
  EXPECT_EQ(Text(5, 8, 8), "Böle");
}

TEST_F(TableTest, RedrawAfterMenuRepaintsOnlyTheCoveredRows) {
  Numbered(5);
  ShowTable(0);
  ScreenBuffer before = Screen;
  // Scribble over the whole screen, as a menu and more would.
  for (auto& c : Screen.cells) c = Cell{'#', 0x4E};
  RedrawAfterMenu(0, 3);
  // The frame, the menu bar, the headings and rows 8..12 come back; the
  // pull-down's area is blank; nothing below the rows nor the footer is
  // touched.
  for (int x = 2; x <= 78; ++x) {
    EXPECT_EQ(Screen.at(x, 1), before.at(x, 1));
    EXPECT_EQ(Screen.at(x, 3), before.at(x, 3));
    EXPECT_EQ(Screen.at(x, 5), before.at(x, 5));
  }
  EXPECT_EQ(Text(1, 1, 1), "┌");
  for (int y = 2; y <= 14; ++y) EXPECT_EQ(Text(1, 1, y), y == 3 || y == 5 ? "├" : "│");
  EXPECT_EQ(Text(5, 78, 2), ToUtf8(MenuBarText()));
  EXPECT_EQ(Attr(5, 2), AttrOf(Role::Menu));
  EXPECT_EQ(Text(19, 38, 6), "o  v  t  h  maalit p");
  EXPECT_EQ(Text(19, 30, 4), "Jal.Suo.SM  ");
  for (int y = 8; y <= 12; ++y) {
    // "Joukkue 1" fills columns 5 to 13 and the 22 characters of figures fill 18 to 39. Columns 14
    // to 17 between them are not compared.
    for (int x = 5; x <= 13; ++x) ASSERT_EQ(Screen.at(x, y), before.at(x, y)) << x << "," << y;
    for (int x = 18; x <= 39; ++x) ASSERT_EQ(Screen.at(x, y), before.at(x, y)) << x << "," << y;
  }
  EXPECT_EQ(Text(21, 39, 7), Repeat(" ", 19));
  EXPECT_EQ(Attr(21, 7), AttrOf(Role::Normal));
  // Row 13 lies below the fifth team, so its text area keeps the marker although its left frame
  // edge was repainted.
  EXPECT_EQ(Text(5, 39, 13), Repeat("#", 35));
  EXPECT_EQ(Text(36, 43, 23), "########");
  EXPECT_EQ(Text(80, 80, 2), "#");
}

// With 6 as the second argument the right column is repainted down to row 13 at most. Seventeen
// teams end earlier, at row 17 - 7 = 10, while 28 teams stop at position 20. The left column stops
// after position 8, on row 15.
TEST_F(TableTest, RedrawAfterMenuRightColumnRows) {
  struct Case {
    int teams;
    int lastRightRow;
  } cases[] = {{17, 10}, {20, 13}, {28, 13}};
  for (const auto& c : cases) {
    ResetProgramState();
    Numbered(c.teams);
    ShowTable(0);
    for (auto& cell : Screen.cells) cell = Cell{'#', 0x4E};
    RedrawAfterMenu(0, 6);
    for (int y = 8; y <= 21; ++y)
      EXPECT_EQ(Text(42, 49, y) == "Joukkue ", y <= c.lastRightRow) << c.teams << " row " << y;
    EXPECT_EQ(Text(5, 12, 16), "########");  // position 9 is not redrawn
  }
}

// A second argument of 0 leaves every cell alone, and the view stays 2 although 1 is passed.
TEST_F(TableTest, RedrawAfterMenuBelowOneDoesNothing) {
  Numbered(3);
  ShowTable(2);
  for (auto& cell : Screen.cells) cell = Cell{'#', 0x4E};
  RedrawAfterMenu(1, 0);
  for (const auto& cell : Screen.cells) ASSERT_EQ(cell, (Cell{'#', 0x4E}));
  EXPECT_EQ(TableMode, 2);
}

TEST_F(TableTest, BadTeamNumbersShowAsEmptyEntries) {
  ThreeTeams();
  RankTeams(1, 3, 0);
  // The bad number is put in after ranking, so that it is what position 2 holds when the row is
  // drawn. The name then comes out blank and every figure as zero.
  StandingOrder[2] = 300;
  DrawTableRow(5, 19, 9, 2, 0);
  EXPECT_EQ(Text(5, 39, 9), "              0  0  0  0   0-  0  0");
}

}  // namespace
