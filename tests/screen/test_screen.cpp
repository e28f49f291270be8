#include <gtest/gtest.h>

#include "harness.h"
#include "screen/draw.h"

using test::Attr;
using test::Colors;
using test::Row;
using test::Text;

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
};

TEST_F(ScreenTest, SetColorsTakesBackgroundModEight) {
  struct Case {
    int bg, fg;
    uint8_t attr;
  } cases[] = {{0, 15, 0x0F}, {0, 11, 0x0B}, {13, 11, 0x5B}, {5, 11, 0x5B}, {13, 15, 0x5F},
               {5, 10, 0x5A}, {11, 15, 0x3F}, {0, 13, 0x0D}, {8, 7, 0x07}};
  for (const auto& c : cases) {
    SetColors(c.bg, c.fg);
    EXPECT_EQ(Screen.attr, c.attr) << c.bg << "," << c.fg;
  }
}

// The tests name the roles; here each role is pinned to its pair once.
TEST_F(ScreenTest, EachRoleSetsItsOwnPair) {
  struct Case {
    Role role;
    const char* name;
    int bg, fg;
  } cases[] = {{Role::Normal, "Normal", 0, 15},       {Role::Heading, "Heading", 0, 11},
               {Role::Menu, "Menu", 0, 11},           {Role::MenuBar, "MenuBar", 13, 11},
               {Role::Field, "Field", 13, 15},        {Role::FieldBlank, "FieldBlank", 5, 10},
               {Role::Cursor, "Cursor", 13, 15},      {Role::Notice, "Notice", 0, 13},
               {Role::Warning, "Warning", 0, 12},     {Role::Emphasis, "Emphasis", 0, 11},
               {Role::Hit, "Hit", 0, 10},             {Role::Miss, "Miss", 0, 12},
               {Role::Title, "Title", 0, 14},         {Role::HomeMark, "HomeMark", 13, 15},
               {Role::AwayMark, "AwayMark", 11, 15}};
  ASSERT_EQ(std::size(cases), kRoleColors.size());
  for (const auto& c : cases) {
    SetColors(0, 9);
    SetColors(c.role);
    EXPECT_EQ(Screen.attr, Colors(c.bg, c.fg)) << c.name;
    EXPECT_EQ(AttrOf(c.role), Colors(c.bg, c.fg)) << c.name;
  }
}

TEST_F(ScreenTest, FullFrameLeavesInsideAndLastRowUntouched) {
  SetColors(0, 9);
  ClearScreen();
  for (int y = 2; y <= 23; ++y)
    for (int x = 2; x <= 79; ++x) Screen.at(x, y) = Cell{'#', 0x21};
  SetColors(Role::Normal);
  DrawBox(1, 1, 80, 24);
  EXPECT_EQ(Row(1), "┌" + [] { std::string s; for (int i = 0; i < 78; ++i) s += "─"; return s; }() + "┐");
  EXPECT_EQ(Text(1, 1, 24), "└");
  EXPECT_EQ(Text(80, 80, 24), "┘");
  for (int y = 2; y <= 23; ++y) {
    EXPECT_EQ(Text(1, 1, y), "│");
    EXPECT_EQ(Text(80, 80, y), "│");
    for (int x = 2; x <= 79; ++x) ASSERT_EQ(Screen.at(x, y), (Cell{'#', 0x21})) << x << "," << y;
  }
  for (int x = 1; x <= 80; ++x) EXPECT_EQ(Screen.at(x, 25), (Cell{' ', 0x09}));
  EXPECT_EQ(Attr(80, 24), AttrOf(Role::Normal));
  // The last write was the corner at (80, 24): no scroll, cursor on row 25.
  EXPECT_EQ(Screen.cursorX, 1);
  EXPECT_EQ(Screen.cursorY, 25);
}

TEST_F(ScreenTest, DividersTurnBoxSidesIntoJunctions) {
  ClearScreen();
  DrawBox(1, 1, 80, 24);
  DrawHLine(1, 80, 3);
  EXPECT_EQ(Text(1, 3, 3), "├──");
  EXPECT_EQ(Text(79, 80, 3), "─┤");
  DrawHLine(10, 11, 7);
  EXPECT_EQ(Text(9, 12, 7), " ├┤ ");
}

TEST_F(ScreenTest, BoxOverAnotherKeepsOldInterior) {
  ClearScreen();
  DrawBox(1, 1, 20, 10);
  DrawBox(5, 3, 30, 12);
  EXPECT_EQ(Text(1, 6, 3), "│   ┌─");
  EXPECT_EQ(Text(20, 20, 5), "│");  // the first box's side inside the second
}

TEST_F(ScreenTest, WritingWrapsAndScrollsOnlyPastTheLastCell) {
  ClearScreen();
  MoveCursor(79, 1);
  PutText("abc");
  EXPECT_EQ(Text(79, 80, 1), "ab");
  EXPECT_EQ(Text(1, 1, 2), "c");
  MoveCursor(1, 1);
  PutChar('T');
  MoveCursor(80, 25);
  PutChar('Z');
  // The top row scrolled away; Z moved up with everything else.
  EXPECT_EQ(Text(1, 1, 1), "c");
  EXPECT_EQ(Text(80, 80, 24), "Z");
  EXPECT_EQ(Screen.cursorY, 25);
}

TEST_F(ScreenTest, MovingOffScreenLeavesCursor) {
  MoveCursor(10, 5);
  for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {10, 0}, {10, 26}, {-3, -3}}) {
    MoveCursor(x, y);
    EXPECT_EQ(Screen.cursorX, 10);
    EXPECT_EQ(Screen.cursorY, 5);
  }
}

TEST_F(ScreenTest, ClearUsesCurrentBackground) {
  SetColors(1, 14);
  MoveCursor(40, 12);
  ClearScreen();
  for (const auto& c : Screen.cells) ASSERT_EQ(c, (Cell{' ', 0x1E}));
  EXPECT_EQ(Screen.cursorX, 1);
  EXPECT_EQ(Screen.cursorY, 1);
}

TEST_F(ScreenTest, ExtendedKeyArrivesAsZeroThenScanCode) {
  ScriptedConsole keys;
  keys.PushChar('D');
  keys.PushExtended(scan::F10);
  keys.PushChar(key::Enter);
  SetConsole(&keys);
  EXPECT_EQ(ReadKey(), 'D');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 68);
  EXPECT_EQ(ReadKey(), 13);
  EXPECT_THROW(ReadKey(), ScriptEnd);
  EXPECT_EQ(keys.Presents(), 4);  // the screen is shown before every blocking read
  SetConsole(nullptr);
}

TEST(Cp437, FinnishLettersAndBoxCharactersRoundTrip) {
  EXPECT_EQ(Cp437("äöÄ"), "\x84\x94\x8E");
  EXPECT_EQ(Cp437("┌─┐│└┘├┤"), "\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xB4");
  EXPECT_EQ(Cp437("a€b"), "ab");  // no CP437 form: dropped
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Cp437(ToUtf8(one)), one) << b;
  }
  EXPECT_EQ(ToUtf8(std::string(1, '\0')), " ");
}

}  // namespace
