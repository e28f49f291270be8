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
  int Run() {
    return RunUntilKeysEnd([] { SettingsScreen(); });
  }
  std::vector<uint8_t> Flags() { return {BetLeagueFlags.begin(), BetLeagueFlags.end()}; }
};

TEST_F(SettingsTest, ScreenLayout) {
  BetLeagueFlags[0] = 1;   // pools, league 1
  BetLeagueFlags[17] = 1;  // long-odds, league 8
  BetLeagueFlags[4] = 2;   // not chosen
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Text(10, 23, 5), "Vakion sarjat ");
  EXPECT_EQ(Text(50, 67, 5), "Pitkävedon sarjat ");
  EXPECT_EQ(Attr(10, 5), Colors(0, 11));
  EXPECT_EQ(Text(10, 26, 7), "Jal.Eng.Val   [O]");
  EXPECT_EQ(Text(50, 66, 14), "Jää.Suo.SM    [O]");
  EXPECT_EQ(Text(10, 26, 11), "Jal.Sak       [ ]");
  EXPECT_EQ(Text(50, 66, 16), "Jää.NHL       [ ]");
  EXPECT_EQ(Attr(10, 7), Colors(0, 15));
  EXPECT_EQ(Attr(65, 14), Colors(0, 11));
  EXPECT_EQ(Attr(25, 7), Colors(13, 11));  // the cursor cell
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_EQ(Text(80, 80, 24), "┘");
}

TEST_F(SettingsTest, EmptyFirstCellShowsHighlighted) {
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Text(25, 25, 7), " ");
  EXPECT_EQ(Attr(25, 7), Colors(13, 11));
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
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(SettingsCursor.column, GetParam().column);
  EXPECT_EQ(SettingsCursor.row, GetParam().row);
  EXPECT_EQ(Attr(GetParam().column, GetParam().row), Colors(13, 11));
  int highlighted = 0;
  for (const auto& c : Screen.cells) highlighted += c.attr == Colors(13, 11);
  EXPECT_EQ(highlighted, 1);
}

constexpr KeyEvent Up{true, 72}, Down{true, 80}, Left{true, 75}, Right{true, 77};

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsCursorTest,
    ::testing::Values(KeyCase{"UpWraps", {Up}, 25, 16}, KeyCase{"DownWrapsBack", {Up, Down}, 25, 7},
                      KeyCase{"Down", {Down, Down}, 25, 9}, KeyCase{"RightToLongOdds", {Right}, 65, 7},
                      KeyCase{"RightAgainBack", {Right, Right}, 25, 7}, KeyCase{"LeftAlsoSwitches", {Left}, 65, 7},
                      KeyCase{"LeftFromRight", {Right, Down, Left}, 25, 8},
                      KeyCase{"CapitalsActAsArrows", {{false, 'H'}, {false, 'K'}, {false, 'P'}, {false, 'P'}}, 65, 8},
                      KeyCase{"CapitalM", {{false, 'M'}}, 65, 7},
                      KeyCase{"OtherKeysIgnored", {{false, 'h'}, {false, 'x'}, {true, 59}}, 25, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, EnterTogglesInBothColumnsAndEscWritesTwentyBytes) {
  BetLeagueFlags[9] = 2;  // pools, league 10: shown as not chosen
  keys.PushChar(13);      // pools 1: 0 -> 1
  keys.PushExtended(72);  // up to league 10
  keys.PushChar(13);      // 2 -> 0
  keys.PushChar(13);      // 0 -> 1
  keys.PushExtended(77);
  keys.PushChar(13);      // long-odds 10 on
  keys.PushExtended(80);  // down wraps to league 1
  keys.PushChar(13);      // long-odds 1 on
  keys.PushChar(13);      // and off again
  keys.PushChar(27);
  EXPECT_EQ(Run(), -2);
  std::vector<uint8_t> want(kBetFlagsSize, 0);
  want[0] = 1;
  want[9] = 1;
  want[19] = 1;
  EXPECT_EQ(Flags(), want);
  EXPECT_EQ(ReadBytes("bfil.dat"), want);
  EXPECT_EQ(Text(5, 9, 2), "ASETU");  // back at the table
  EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
}

TEST_F(SettingsTest, MarksFollowEachToggle) {
  keys.PushChar(13);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(Text(25, 25, 7), "O");
  EXPECT_EQ(Attr(25, 7), Colors(13, 11));
  keys.PushExtended(80);
  EXPECT_EQ(Run(), -1);  // a fresh screen: league 1 now shows its mark normally
  EXPECT_EQ(Attr(25, 7), Colors(0, 11));
  EXPECT_EQ(Text(25, 25, 7), "O");
  EXPECT_EQ(Attr(25, 8), Colors(13, 11));
}

TEST_F(SettingsTest, AFailedSaveEndsTheProgram) {
  std::filesystem::remove("bfil.dat");
  std::filesystem::create_directory("bfil.dat");  // cannot be replaced by a file
  keys.PushChar(13);
  keys.PushChar(27);
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(Text(10, 23, 5), "Vakion sarjat ");  // the table was not shown as if saved
  EXPECT_TRUE(std::filesystem::is_directory("bfil.dat"));
}

TEST_F(SettingsTest, LeavingUnchangedStillRewritesTheFile) {
  std::vector<uint8_t> longer(kBetFlagsSize + 5, 0);
  longer[3] = 1;
  longer[22] = 9;
  test::WriteBytes("bfil.dat", longer);
  std::copy_n(longer.begin(), kBetFlagsSize, BetLeagueFlags.begin());
  keys.PushChar(27);
  EXPECT_EQ(Run(), -2);
  EXPECT_EQ(ReadBytes("bfil.dat"), std::vector<uint8_t>(longer.begin(), longer.begin() + kBetFlagsSize));
}

}  // namespace
