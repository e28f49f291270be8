/*
 * Drives the league table editor with queued keys and checks what it leaves behind. Cursor
 * movement is tested first as a plain function of position, key and team count. The editing tests
 * then draw a table, queue keystrokes, run EditTable until it returns or runs out of keys, and
 * compare the shared team records, the screen cells and the saved league file. The last part feeds
 * the text entry routine on its own through ReadTextAt. Keys have to be queued before the run,
 * since nothing can be typed while it is going on.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "league/edit.h"
#include "league/ranking.h"
#include "league/table.h"
#include "league/storage.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {

struct MoveCase {
  int teams;
  int16_t column, row;
  uint8_t code;
  int16_t toColumn, toRow;
};
// GoogleTest calls this to describe a failing case. The cast to int matters because a uint8_t
// would be streamed as a character.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.teams << " teams, (" << c.column << "," << c.row << ") key " << int(c.code) << " -> (" << c.toColumn << "," << c.toRow << ")"; }

class EditCursorMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EditCursorMoves, Moves) {
  const MoveCase& c = GetParam();
  EXPECT_EQ(MovedEditCursor({c.column, c.row}, c.code, c.teams), (EditPosition{c.toColumn, c.toRow}));
}

constexpr uint8_t U = scan::Up, D = scan::Down, L = scan::Left, R = scan::Right;

// The right column holds the teams after the fourteenth, so 20 teams give it 6 rows, 8 to 13.
// Sideways moves depend on the row: Right from column 33 goes on to 42 on row 8 but wraps to 5 on
// row 14, where the right column has nothing.
INSTANTIATE_TEST_SUITE_P(
    Tables, EditCursorMoves,
    ::testing::Values(
        // 14 teams: one column, rows 8..21.
        MoveCase{14, 5, 20, D, 5, 21}, MoveCase{14, 5, 21, D, 5, 8}, MoveCase{14, 24, 8, U, 24, 21},
        MoveCase{14, 33, 8, R, 5, 8}, MoveCase{14, 5, 8, L, 33, 8}, MoveCase{14, 5, 8, R, 21, 8},
        MoveCase{14, 30, 12, L, 27, 12}, MoveCase{14, 30, 12, scan::Home, 30, 12},
        // 20 teams: the right column has rows 8..13.
        MoveCase{20, 33, 8, R, 42, 8}, MoveCase{20, 33, 14, R, 5, 14}, MoveCase{20, 5, 14, L, 33, 14},
        MoveCase{20, 5, 8, L, 70, 8}, MoveCase{20, 5, 13, L, 70, 13}, MoveCase{20, 42, 8, U, 42, 13},
        MoveCase{20, 42, 13, D, 42, 8}, MoveCase{20, 70, 8, R, 5, 8}, MoveCase{20, 42, 8, L, 33, 8},
        MoveCase{20, 58, 9, L, 42, 9}, MoveCase{20, 67, 9, R, 70, 9}, MoveCase{20, 21, 21, D, 21, 8},
        MoveCase{20, 21, 8, U, 21, 21}, MoveCase{20, 61, 10, R, 64, 10},
        // 15 teams: the right column is row 8 alone.
        MoveCase{15, 42, 8, D, 42, 8}, MoveCase{15, 42, 8, U, 42, 8}, MoveCase{15, 33, 9, R, 5, 9}));

// With 3 points a win the home wins 4, 3 and 2 give 12, 9 and 6 points, so the teams start on rows
// 8, 9 and 10 in the order of their numbers. The base SetUp runs first, and ShowTable comes last
// because it draws the figures set before it.
class EditTableTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    CurrentLeague = 1;
    WinPoints = 3;
    TeamCount = 3;
    Teams[1].name = "Alfa";
    Teams[1].wins[kHome] = 4;
    Teams[2].name = "Beeta";
    Teams[2].wins[kHome] = 3;
    Teams[3].name = "Gamma";
    Teams[3].wins[kHome] = 2;
    Teams[3].goalsAgainst[kAway] = 7;
    OpenMenu = 3;
    ShowTable(1);
  }
  // Gives kReturned when the editor ended by itself and kWaitingForKey when it wanted another key
  // after the queue was empty, which lets a test look at the screen in mid-edit.
  int Edit() {
    return RunUntilKeysEnd([] { EditTable(); });
  }
  // Reads the file back, so a check on it can't pass merely because the team records in memory are
  // right.
  LeagueData Stored() {
    LeagueData d;
    ReadLeagueFile(1, d);
    return d;
  }
};

// The cursor starts on the name in row 8, so two steps down and one right reach Gamma's wins. Five
// wins make 15 points, which beats Alfa's 12 and lifts Gamma to row 8.
TEST_F(EditTableTest, NumberEntryRanksAtOnceAndEscSaves) {
  Ext(D);
  Ext(D);
  Ext(R);  // wins of Gamma, row 10
  Key(key::Enter);
  Keys("5");
  Key(key::Enter);
  Key(key::Esc);
  EXPECT_EQ(Edit(), test::kReturned);
  EXPECT_EQ(Teams[3].wins[kHome], 5);
  EXPECT_EQ(TeamPoints[3], 15);  // 9 points more
  EXPECT_EQ(Text(5, 39, 8), "Gamma         5  5  0  0   0-  0 15");
  EXPECT_EQ(Stored().teams[3].wins[kHome], 5);
  EXPECT_EQ(ReloadBeforeTable, 1);
  EXPECT_EQ(Attr(5, 8), AttrOf(Role::Normal));  // the cursor is gone from the table
}

TEST_F(EditTableTest, CursorStaysOnTheRowWhileTheTeamsMove) {
  Ext(D);
  Ext(D);
  Ext(R);
  Key(key::Enter);
  Keys("9");
  Key(key::Enter);
  // The table now shows Gamma on row 8; the cursor went on from row 10 to 8.
  EXPECT_EQ(Edit(), test::kWaitingForKey);
  EXPECT_EQ(EditCursor, (EditPosition{21, 8}));
  EXPECT_EQ(Text(21, 22, 8), " 9");
  EXPECT_EQ(Attr(22, 8), AttrOf(Role::Field));
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));  // saved only on Esc
}

TEST_F(EditTableTest, GoalsConcededAreTypedOneColumnRight) {
  ShowTable(2);
  Ext(L);  // from the name round to goals conceded
  Key(key::Enter);
  EXPECT_EQ(Edit(), test::kWaitingForKey);
  EXPECT_EQ(EditCursor, (EditPosition{33, 8}));
  EXPECT_EQ(Attr(34, 8), AttrOf(Role::Field));  // the entry field
  EXPECT_EQ(Text(34, 36, 8), "   ");
}

// The first two Escs each end just the entry that is open; the third, with no entry open, ends the
// editor.
TEST_F(EditTableTest, EscInEntriesKeepsOldValues) {
  Key(key::Enter);
  Keys("Uusi");
  Key(key::Esc);  // name entry abandoned
  Ext(U);   // back to row 8
  Ext(R);
  Key(key::Enter);
  Keys("77");
  Key(key::Esc);  // number entry abandoned
  Key(key::Esc);
  EXPECT_EQ(Edit(), test::kReturned);
  EXPECT_EQ(Teams[1].name, "Alfa");
  EXPECT_EQ(Teams[1].wins[kHome], 4);
  EXPECT_EQ(Stored().teams[1].name, "Alfa");
}

// The twelfth character closes the entry without Enter. If Backspace still reached it, the name
// would end at K.
TEST_F(EditTableTest, TwelfthCharacterEndsTheName) {
  Key(key::Enter);
  Keys("ABCDEFGHIJKL");
  Key(key::Backspace);  // no longer part of the entry: ignored by the editor
  Key(key::Esc);
  EXPECT_EQ(Edit(), test::kReturned);
  EXPECT_EQ(Teams[1].name, "ABCDEFGHIJKL");
  EXPECT_EQ(Stored().teams[1].name, "ABCDEFGHIJKL");
}

TEST_F(EditTableTest, NameEntryMovesDownAndTakesCp437) {
  Key(key::Enter);
  Keys("Ähtäri");
  Key(key::Enter);
  EXPECT_EQ(Edit(), test::kWaitingForKey);
  EXPECT_EQ(Teams[1].name, "Ähtäri"_cp);
  EXPECT_EQ(EditCursor, (EditPosition{5, 9}));
  EXPECT_EQ(Text(5, 16, 8), "Ähtäri      ");
  EXPECT_EQ(Attr(5, 8), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(5, 9), AttrOf(Role::Field));
}

// Row 9 shows position 2 on the left and position 16 on the right (14 + 2), so T02 is checked as
// well to catch an edit that lands on the wrong side. T16 has 20 - 16 = 4 wins, hence 12 points
// beside the 12 goals typed.
TEST_F(EditTableTest, RightColumnEditsTheTeamBelowPositionFourteen) {
  NameTeams({"T01", "T02", "T03", "T04", "T05", "T06", "T07", "T08", "T09", "T10", "T11", "T12", "T13", "T14",
             "T15", "T16"});
  for (int t = 1; t <= 16; ++t) Teams[t].wins[kHome] = static_cast<int16_t>(20 - t);  // ranked as numbered
  ShowTable(1);
  Ext(D);  // row 9
  Ext(L);  // round to the right column's goals conceded: position 16
  Key(key::Enter);
  Keys("12");
  Key(key::Enter);
  EXPECT_EQ(Edit(), test::kWaitingForKey);
  EXPECT_EQ(Teams[16].goalsAgainst[kHome], 12);
  EXPECT_EQ(Teams[2].goalsAgainst[kHome], 0);
  EXPECT_EQ(Text(42, 76, 9), "T16           4  4  0  0   0- 12 12");
  // Down from the right column's last row comes back to row 8: position 15.
  EXPECT_EQ(EditCursor, (EditPosition{70, 8}));
  EXPECT_EQ(Text(72, 73, 8), " 0");
  EXPECT_EQ(Attr(73, 8), AttrOf(Role::Field));
  EXPECT_EQ(Attr(72, 8), AttrOf(Role::Normal));
}

TEST_F(EditTableTest, TotalTableIsRefused) {
  ShowTable(0);
  Key('x');
  EXPECT_EQ(Edit(), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  // The screen as it stood when the key was awaited. The message has to be read from here, as row
  // 25 is blank again once the editor has returned.
  const ScreenBuffer& asked = keys.LastPresented();
  std::string row;
  for (int x = 2; x <= 78; ++x) row += static_cast<char>(asked.at(x, 25).ch);
  EXPECT_EQ(row, "Muuttaminen mahdollista ainoastaan vieras- ja kotitilastoissa     <Press key>");
  EXPECT_EQ(asked.at(2, 25).attr, AttrOf(Role::Notice));
  EXPECT_EQ(Text(2, 78, 25), std::string(77, ' '));
  EXPECT_EQ(Attr(2, 25), AttrOf(Role::Normal));
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));
  EXPECT_EQ(ReloadBeforeTable, 0);
}

// The key left in the queue shows that the editor returned without asking for one.
TEST_F(EditTableTest, NoTeamsEndsAtOnce) {
  TeamCount = 0;
  ShowTable(1);
  Key('x');
  EXPECT_EQ(Edit(), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));
}

struct TextCase {
  const char* name;
  std::vector<KeyEvent> keys;
  const char* text;
  // The key that ended the entry: Enter, Esc, or the twelfth character itself.
  int16_t lastKey;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ReadTextTest : public test::ProgramTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReadTextTest, Reads) {
  const TextCase& c = GetParam();
  for (auto k : c.keys) keys.Push(k);
  ReadTextAt(21, 25);
  EXPECT_EQ(EntryText, Cp437(c.text));
  EXPECT_EQ(LastKey, c.lastKey);
  EXPECT_EQ(keys.Remaining(), 0u);
  // EntryText holds one CP437 byte per character, so its size is also the number of screen cells.
  // The expected text can't be measured this way, since its Finnish letters take two bytes each in
  // UTF-8.
  int n = static_cast<int>(EntryText.size());
  if (c.lastKey != key::Esc) {
    EXPECT_EQ(Text(21, 20 + n, 25), c.text);
  }
  for (int x = 21; x < 21 + n; ++x) EXPECT_EQ(Attr(x, 25), AttrOf(Role::Field));
  // The field is 12 cells wide, columns 21 to 32. After "HIK" cells 21 to 23 are Field and 24 to
  // 32 FieldBlank; after twelve characters this loop has nothing to check.
  for (int x = 21 + n; x < 33; ++x) EXPECT_EQ(Attr(x, 25), AttrOf(Role::FieldBlank)) << x;
}

// An ordinary key. The arrows in the cases below set the flag to true instead, which marks the
// code as a scan code and not a character.
KeyEvent K(uint8_t c) { return {false, c}; }

// The closing lambda names each test after its case, so the names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadTextTest,
    ::testing::Values(
        TextCase{"Enter", {K('H'), K('I'), K('K'), K(key::Enter)}, "HIK", key::Enter},
        TextCase{"EmptyEnter", {K(key::Enter)}, "", key::Enter},
        TextCase{"Backspace", {K('a'), K('b'), K(key::Backspace), K('c'), K(key::Enter)}, "ac", key::Enter},
        TextCase{"BackspaceOnEmpty", {K(key::Backspace), K('z'), K(key::Enter)}, "z", key::Enter},
        TextCase{"EscKeepsTyped", {K('a'), K('b'), K(key::Esc)}, "ab", key::Esc},
        TextCase{"TwelveEnds", {K('1'), K('2'), K('3'), K('4'), K('5'), K('6'), K('7'), K('8'), K('9'), K('0'), K('a'), K('b')},
                 "1234567890ab", 'b'},
        TextCase{"ArrowsGiveNoCharacter", {K('a'), {true, scan::Left}, {true, scan::Right}, K('b'), K(key::Enter)}, "ab", key::Enter},
        TextCase{"Finnish", {K(0x84), K(0x94), K(0x8E), K(key::Enter)}, "äöÄ", key::Enter}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
