/*
 * Drives the service functions against a scripted key queue, an in-memory screen and league files
 * on disk. Most tests set shared globals such as CurrentLeague, Teams or InputNumber, queue their
 * keys, call into svc and then read back the globals, the screen cells or the file bytes. Keys
 * must be queued before the call, because a service that waits for input runs to its end inside
 * that call. The last tests call the unqualified wrappers instead, which go through the attached
 * service table and end the program with a code when they cannot.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "screen/draw.h"
#include "league/storage.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {

class ServicesTest : public test::ProgramTest {};

TEST_F(ServicesTest, WriteAtWritesInCurrentColoursAndSkipsEmptyText) {
  SetColors(Role::Notice);
  svc::WriteAt(10, 4, "Ei");
  EXPECT_EQ(Text(10, 11, 4), "Ei");
  EXPECT_EQ(Attr(10, 4), AttrOf(Role::Notice));
  // The cursor rests one cell past the text: column 10 plus two characters gives 12.
  EXPECT_EQ(Screen.cursorX, 12);
  MoveCursor(3, 3);
  svc::WriteAt(50, 20, "");
  EXPECT_EQ(Screen.cursorX, 3);  // not even the cursor moves
  EXPECT_EQ(Screen.cursorY, 3);
}

// One scripted entry. A number is accepted when low <= number < limit, so limit 41 with low 1
// takes 1 to 40. The field string is padded with blanks to the width checked on screen.
struct NumberCase {
  const char* name;
  int16_t limit, low;
  std::vector<KeyEvent> keys;
  int16_t number;  // expected InputNumber
  int16_t key;     // expected InputKey
  const char* field;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

KeyEvent K(uint8_t c) { return {false, c}; }
KeyEvent X(uint8_t s) { return {true, s}; }

class ReadNumberTest : public ServicesTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ReadNumberTest, Reads) {
  const NumberCase& c = GetParam();
  for (auto k : c.keys) keys.Push(k);
  // A value no case can type, so the Esc cases can show that InputNumber was left untouched.
  InputNumber = -7;
  SetColors(Role::Normal);
  svc::ReadNumberAt(20, 10, c.limit, c.low);
  EXPECT_EQ(InputNumber, c.number);
  EXPECT_EQ(InputKey, c.key);
  // A refused number must not end the call: the keys queued after it have to be used up as well.
  EXPECT_EQ(keys.Remaining(), 0u);
  // Text takes inclusive columns, hence 19 plus the length: "42" compares columns 20 to 21, and
  // "15 " columns 20 to 22.
  EXPECT_EQ(Text(20, 19 + static_cast<int>(std::string(c.field).size()), 10), c.field);
  EXPECT_EQ(Attr(20, 10), AttrOf(Role::Field));
}

// The field holds as many digits as limit - 1 has: two for 99 or 41, three for 999. With limit 99
// the 3 of 1, 2, 3 is therefore dropped and 12 is read.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadNumberTest,
    ::testing::Values(
        NumberCase{"TwoDigits", 99, 0, {K('4'), K('2'), K(key::Enter)}, 42, 13, "42"},
        NumberCase{"Zero", 99, 0, {K('0'), K(key::Enter)}, 0, 13, "0 "},
        NumberCase{"ThirdDigitIgnored", 99, 0, {K('1'), K('2'), K('3'), K(key::Enter)}, 12, 13, "12"},
        NumberCase{"LimitItselfRefused", 41, 1, {K('4'), K('1'), K(key::Enter), K('4'), K('0'), K(key::Enter)}, 40, 13, "40"},
        NumberCase{"BelowLowRefused", 41, 1, {K('0'), K(key::Enter), K('7'), K(key::Enter)}, 7, 13, "7 "},
        NumberCase{"EmptyRefused", 41, 1, {K(key::Enter), K('3'), K(key::Enter)}, 3, 13, "3 "},
        NumberCase{"Backspace", 999, 0, {K('1'), K('2'), K(key::Backspace), K('5'), K(key::Enter)}, 15, 13, "15 "},
        NumberCase{"BackspaceOnEmpty", 999, 0, {K(key::Backspace), K(key::Backspace), K('9'), K(key::Enter)}, 9, 13, "9  "},
        NumberCase{"LettersAndArrowsIgnored", 999, 0, {K('a'), X(scan::Left), K('5'), K('-'), K(key::Enter)}, 5, 13, "5  "},
        NumberCase{"EscKeepsNumber", 99, 0, {K('5'), K(key::Esc)}, -7, 27, "5 "},
        NumberCase{"EscAfterRefusal", 41, 1, {K('9'), K('9'), K(key::Esc)}, -7, 27, "99"},
        NumberCase{"NineNineEight", 999, 0, {K('9'), K('9'), K('8'), K(key::Enter)}, 998, 13, "998"}),
    [](const auto& info) { return std::string(info.param.name); });

// 55 is not below the limit 41, so Enter clears both cells, puts the cursor back at column 5 and
// reads on. The script then runs dry, which throws ScriptEnd in the middle of the call and leaves
// InputKey at its old 99.
TEST_F(ServicesTest, RefusedNumberBlanksTheFieldAndAsksAgain) {
  keys.PushText("55");
  keys.PushChar(key::Enter);
  InputKey = 99;
  EXPECT_THROW(svc::ReadNumberAt(5, 5, 41, 1), ScriptEnd);  // still waiting for keys
  EXPECT_EQ(Text(5, 6, 5), "  ");
  EXPECT_EQ(Attr(5, 5), AttrOf(Role::Field));
  EXPECT_EQ(Screen.cursorX, 5);
  EXPECT_EQ(InputKey, 99);
}

TEST_F(ServicesTest, LoadLeagueSetsLeagueAndWinPoints) {
  struct Case {
    int league;
    int16_t winPoints;
  } cases[] = {{1, 3}, {4, 3}, {7, 3}, {8, 2}, {9, 2}, {10, 2}};
  for (auto c : cases) {
    CurrentLeague = static_cast<int16_t>(c.league);
    // A leftover team count, so the comparison with an empty league shows that loading replaces
    // old data.
    TeamCount = 5;
    svc::LoadLeague();
    EXPECT_EQ(LoadedLeague, c.league);
    EXPECT_EQ(WinPoints, c.winPoints);
    EXPECT_EQ(League, EmptyLeague());  // never saved: empty, latest games free
  }
}

TEST_F(ServicesTest, SaveThenLoadGivesTheLeagueBack) {
  CurrentLeague = 6;
  TeamCount = 1;
  Teams[1].name = "Äijälä"_cp;
  FixtureList[1] = {"01.02.27", 1, 1, 1};
  LatestGames[1].homeGoals[6] = 4;
  LeagueData saved = League;
  svc::SaveLeague();
  // Wiped first, so that the match below can come only from the file.
  League = EmptyLeague();
  svc::LoadLeague();
  EXPECT_EQ(League, saved);
  // League 5 was never saved; loading it must not leave league 6's data in memory.
  CurrentLeague = 5;
  svc::LoadLeague();
  EXPECT_EQ(League, EmptyLeague());
}

TEST_F(ServicesTest, DamagedLeagueIsKeptAsideAndTheUserTold) {
  CurrentLeague = 2;
  TeamCount = 3;
  svc::SaveLeague();
  auto bytes = test::ReadBytes(LeagueFileName(2));
  // XOR with a nonzero value is certain to change the byte, whatever it held.
  bytes[bytes.size() / 2] ^= 0x5A;
  test::WriteBytes(LeagueFileName(2), bytes);
  SetColors(Role::Normal);
  keys.PushChar('x');
  svc::LoadLeague();
  EXPECT_EQ(League, EmptyLeague());
  EXPECT_EQ(keys.Remaining(), 0u);  // the notice waited for its key
  // The screen is already restored when LoadLeague returns, so the notice is looked for in the
  // last picture shown.
  const ScreenBuffer& shown = keys.LastPresented();
  std::string row;
  for (int x = 1; x <= 80; ++x) row += static_cast<char>(shown.at(x, 25).ch);
  EXPECT_NE(ToUtf8(row).find("vioittunut"), std::string::npos) << ToUtf8(row);
  EXPECT_NE(row.find(LeagueFileName(2)), std::string::npos);
  EXPECT_EQ(shown.at(2, 25).attr, AttrOf(Role::Notice));
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(2)));
  bool kept = false;
  // The name kept is not fixed here: it need only begin with the league's file name, and the
  // content must equal the damaged bytes exactly.
  for (auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename().string().rfind(LeagueFileName(2), 0) == 0 && test::ReadBytes(e.path()) == bytes)
      kept = true;
  EXPECT_TRUE(kept);
  EXPECT_EQ(Text(1, 80, 25), std::string(80, ' '));  // the notice is gone again
  EXPECT_EQ(Screen.attr, AttrOf(Role::Normal));
}

TEST_F(ServicesTest, DamagedLeagueNoticeTakesAnExtendedKeyWhole) {
  CurrentLeague = 3;
  svc::SaveLeague();
  auto bytes = test::ReadBytes(LeagueFileName(3));
  bytes[bytes.size() / 2] ^= 0x5A;
  test::WriteBytes(LeagueFileName(3), bytes);
  keys.PushExtended(scan::Up);  // the key that dismisses the notice
  keys.PushChar('x');
  svc::LoadLeague();
  // The Up arrow's scan code must not be left over as a stray 'H'.
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(ServicesTest, LeagueNumberThatNamesNoLeagueIsAnEmptyLeague) {
  // League 1 is stored with teams; a league number of 0, 11 or 57 (read
  // from a file, say) must neither show league 1 nor write over it.
  LeagueData one = EmptyLeague();
  one.teamCount = 1;
  one.teams[1].name = "Ahma"_cp;
  WriteLeagueFile(1, one);
  const auto stored = test::ReadBytes(LeagueFileName(1));
  for (int16_t bad : {0, 11, 57, -1}) {
    SCOPED_TRACE(bad);
    CurrentLeague = bad;
    svc::LoadLeague();
    EXPECT_EQ(League, EmptyLeague());
    EXPECT_EQ(LoadedLeague, bad);
    EXPECT_GT(WinPoints, 0);
    // Gives the save something that differs from the stored league, so a stray write to league 1
    // would show.
    Teams[1].name = "Muutettu"_cp;
    TeamCount = 1;
    svc::SaveLeague();
    EXPECT_EQ(test::ReadBytes(LeagueFileName(1)), stored);
    // The directory listing also catches a new file made under the bad number.
    EXPECT_EQ(test::Entries(), std::vector<std::string>{LeagueFileName(1)});
  }
  CurrentLeague = 1;
  svc::LoadLeague();
  EXPECT_EQ(League, one);
}

TEST_F(ServicesTest, QuitProgramEndsWithCodeZero) {
  EXPECT_EQ(RunUntilKeysEnd([] { QuitProgram(); }), 0);
}

TEST_F(ServicesTest, WrappersEndWith208WithoutModule) {
  AttachServices(nullptr);
  EXPECT_EQ(RunUntilKeysEnd([] { WriteAt(1, 1, "x"); }), 208);
  EXPECT_EQ(RunUntilKeysEnd([] { SaveLeague(); }), 208);
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));
}

// A module that answers the version but lacks a service: the call of that
// service ends with 208 and names it, where a call through the empty entry
// would crash.
TEST_F(ServicesTest, AServiceTheModuleLacksEndsWith208) {
  // Value-initialised, so every service entry is null; only the version is filled in.
  ServiceTable partial{};
  partial.version = kServiceInterfaceVersion;
  AttachServices(&partial);
  try {
    OfferDate();
    ADD_FAILURE() << "no end";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.code, 208);
    EXPECT_EQ(e.place, "OfferDate (PALLOSA.OVR)");
  }
  EXPECT_EQ(RunUntilKeysEnd([] { SaveLeague(); }), 208);
  // The table is a local of this test, so it is detached before it goes out of scope.
  AttachServices(nullptr);
}

}  // namespace
