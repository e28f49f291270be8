/*
 * Drives the settings screen with scripted keys and checks what it draws, where its cursor goes
 * and what it saves. Flags and keys are set up before Run, which stops when the keys run out or
 * when Esc leaves the screen; the checks then read Screen, SettingsCursor and the flags directly.
 * Pools leagues 1 to 10 have flags 0 to 9 and long-odds leagues flags 10 to 19, drawn in rows 7 to
 * 16 at columns 25 and 65.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "league/table.h"
#include "shell/settings.h"

using test::Attr;
using test::Colors;
using test::ReadBytes;
using test::Text;

namespace {

class SettingsTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
  }
  // Besides the two test results this gives the program's own end code, such as 5 after a failed
  // save.
  int Run() {
    return RunUntilKeysEnd([] { SettingsScreen(); });
  }
  std::vector<uint8_t> Flags() { return {BetLeagueFlags.begin(), BetLeagueFlags.end()}; }
};

TEST_F(SettingsTest, ScreenLayout) {
  BetLeagueFlags[0] = 1;   // pools, league 1
  // Index 17 is 10 + 8 - 1, so the mark belongs in the right column at row 6 + 8 = 14.
  BetLeagueFlags[17] = 1;  // long-odds, league 8
  BetLeagueFlags[4] = 2;   // not chosen
  EXPECT_EQ(Run(), test::kWaitingForKey);
  EXPECT_EQ(Text(10, 23, 5), "Vakion sarjat ");
  EXPECT_EQ(Text(50, 67, 5), "Pitkävedon sarjat ");
  EXPECT_EQ(Attr(10, 5), AttrOf(Role::Heading));
  EXPECT_EQ(Text(10, 26, 7), "Jal.Eng.Val   [O]");
  EXPECT_EQ(Text(50, 66, 14), "Jää.Suo.SM    [O]");
  EXPECT_EQ(Text(10, 26, 11), "Jal.Sak       [ ]");
  EXPECT_EQ(Text(50, 66, 16), "Jää.NHL       [ ]");
  EXPECT_EQ(Attr(10, 7), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(65, 14), AttrOf(Role::Menu));
  EXPECT_EQ(Attr(25, 7), AttrOf(Role::MenuBar));  // the cursor cell
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_EQ(Text(80, 80, 24), "┘");
}

TEST_F(SettingsTest, EmptyFirstCellShowsHighlighted) {
  EXPECT_EQ(Run(), test::kWaitingForKey);
  EXPECT_EQ(Text(25, 25, 7), " ");
  EXPECT_EQ(Attr(25, 7), AttrOf(Role::MenuBar));
}

struct KeyCase {
  const char* name;
  std::vector<KeyEvent> keys;
  int16_t column, row;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class SettingsCursorTest : public SettingsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SettingsCursorTest, Moves) {
  for (auto k : GetParam().keys) keys.Push(k);
  EXPECT_EQ(Run(), test::kWaitingForKey);
  EXPECT_EQ(SettingsCursor.column, GetParam().column);
  EXPECT_EQ(SettingsCursor.row, GetParam().row);
  EXPECT_EQ(Attr(GetParam().column, GetParam().row), AttrOf(Role::MenuBar));
  // Counts the cursor colour over the whole screen: a move that failed to redraw the cell it left
  // would give 2.
  int highlighted = 0;
  for (const auto& c : Screen.cells) highlighted += c.attr == AttrOf(Role::MenuBar);
  EXPECT_EQ(highlighted, 1);
}

constexpr KeyEvent Up{true, scan::Up}, Down{true, scan::Down}, Left{true, scan::Left}, Right{true, scan::Right};

// CapitalsActAsArrows goes from row 7 up to 16, left to column 65, down past the end to 7 and down
// to 8. H, K, M and P have the character codes that are the PC scan codes of the arrows; small h
// does nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsCursorTest,
    ::testing::Values(KeyCase{"UpWraps", {Up}, 25, 16}, KeyCase{"DownWrapsBack", {Up, Down}, 25, 7},
                      KeyCase{"Down", {Down, Down}, 25, 9}, KeyCase{"RightToLongOdds", {Right}, 65, 7},
                      KeyCase{"RightAgainBack", {Right, Right}, 25, 7}, KeyCase{"LeftAlsoSwitches", {Left}, 65, 7},
                      KeyCase{"LeftFromRight", {Right, Down, Left}, 25, 8},
                      KeyCase{"CapitalsActAsArrows", {{false, 'H'}, {false, 'K'}, {false, 'P'}, {false, 'P'}}, 65, 8},
                      KeyCase{"CapitalM", {{false, 'M'}}, 65, 7},
                      KeyCase{"OtherKeysIgnored", {{false, 'h'}, {false, 'x'}, {true, scan::F1}}, 25, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, EnterTogglesInBothColumnsAndEscWritesTwentyBytes) {
  BetLeagueFlags[9] = 2;  // pools, league 10: shown as not chosen
  keys.PushChar(key::Enter);      // pools 1: 0 -> 1
  keys.PushExtended(scan::Up);  // up to league 10
  keys.PushChar(key::Enter);      // 2 -> 0
  keys.PushChar(key::Enter);      // 0 -> 1
  keys.PushExtended(scan::Right);
  keys.PushChar(key::Enter);      // long-odds 10 on
  keys.PushExtended(scan::Down);  // down wraps to league 1
  keys.PushChar(key::Enter);      // long-odds 1 on
  keys.PushChar(key::Enter);      // and off again
  keys.PushChar(key::Esc);
  EXPECT_EQ(Run(), test::kReturned);
  std::vector<uint8_t> want(kBetFlagsSize, 0);
  want[0] = 1;
  want[9] = 1;
  // Long-odds league 10 is at 10 + 10 - 1 = 19; long-odds league 1, at 10, was switched twice and
  // ends at 0.
  want[19] = 1;
  EXPECT_EQ(Flags(), want);
  EXPECT_EQ(ReadBytes("bfil.dat"), want);
  EXPECT_EQ(Text(5, 9, 2), "ASETU");  // back at the table
  EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
}

TEST_F(SettingsTest, MarksFollowEachToggle) {
  keys.PushChar(key::Enter);
  EXPECT_EQ(Run(), test::kWaitingForKey);
  EXPECT_EQ(Text(25, 25, 7), "O");
  EXPECT_EQ(Attr(25, 7), AttrOf(Role::MenuBar));
  // The first run left the cursor on league 1 and its flag at 1. The second starts from both, so
  // one Down reaches row 8.
  keys.PushExtended(scan::Down);
  EXPECT_EQ(Run(), test::kWaitingForKey);  // a fresh screen: league 1 now shows its mark normally
  EXPECT_EQ(Attr(25, 7), AttrOf(Role::Menu));
  EXPECT_EQ(Text(25, 25, 7), "O");
  EXPECT_EQ(Attr(25, 8), AttrOf(Role::MenuBar));
}

TEST_F(SettingsTest, AFailedSaveEndsTheProgram) {
  std::filesystem::remove("bfil.dat");
  std::filesystem::create_directory("bfil.dat");  // cannot be replaced by a file
  keys.PushChar(key::Enter);
  keys.PushChar(key::Esc);
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(Text(10, 23, 5), "Vakion sarjat ");  // the table was not shown as if saved
  EXPECT_TRUE(std::filesystem::is_directory("bfil.dat"));
}

TEST_F(SettingsTest, LeavingUnchangedStillRewritesTheFile) {
  std::vector<uint8_t> longer(kBetFlagsSize + 5, 0);
  longer[3] = 1;
  longer[22] = 9;
  test::WriteBytes("bfil.dat", longer);
  // Run opens the screen without start-up, so the flags are set by hand. The 9 at index 22 lies
  // beyond the 20 flags, and the save drops it with the rest of the tail.
  std::copy_n(longer.begin(), kBetFlagsSize, BetLeagueFlags.begin());
  keys.PushChar(key::Esc);
  EXPECT_EQ(Run(), test::kReturned);
  EXPECT_EQ(ReadBytes("bfil.dat"), std::vector<uint8_t>(longer.begin(), longer.begin() + kBetFlagsSize));
}

}  // namespace
