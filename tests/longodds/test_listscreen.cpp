#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/item.h"
#include "core/real6.h"
#include "harness.h"
#include "league/table.h"
#include "longodds/listscreen.h"
#include "league/storage.h"
#include "shell/startup.h"

using test::Attr;
using test::Colors;
using test::ReadBytes;
using test::Text;

namespace {

using test::LinkedItem;


LongOddsItem Typed(const char* home, const char* away, std::array<double, 3> odds = {0, 0, 0}) {
  LongOddsItem it;
  it.homeName.set(Cp437(home));
  it.awayName.set(Cp437(away));
  it.homeOdds = DoubleToReal6(odds[0]);
  it.drawOdds = DoubleToReal6(odds[1]);
  it.awayOdds = DoubleToReal6(odds[2]);
  return it;
}

std::vector<uint8_t> Encoded() {
  std::vector<uint8_t> bytes(kLongOddsFileSize);
  for (int s = 1; s <= kLongOddsSlots; ++s)
    EncodeItem(LongOddsList[s], bytes.data() + (s - 1) * kLongOddsItemSize);
  return bytes;
}

class ListScreenTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    test::StoreLeague(1, {"Alfa", "Beeta", "Gamma"});
    test::StoreLeague(5, {"Köln", "Mainz", "Bremen"});
    CurrentLeague = 1;
    FullLeagueLoad = 1;
    LoadLeague();
    spy_ = test::LoadCounter::Table();
    AttachServices(&spy_);
  }
  // Runs the screen until the keys end inside it (-1) or it is left (-2).
  int Screen() {
    return RunUntilKeysEnd([] { LongOddsScreen(); });
  }
  void Down(int n = 1) { for (int i = 0; i < n; ++i) Ext(scan::Down); }
  void Up(int n = 1) { for (int i = 0; i < n; ++i) Ext(scan::Up); }
  void Side() { Ext(scan::Right); }

  // The cells that carry the cursor colours: the list number field or a
  // button letter.
  std::vector<std::pair<int, int>> Highlighted() {
    std::vector<std::pair<int, int>> cells;
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x)
        if (Attr(x, y) == AttrOf(Role::Cursor)) cells.push_back({x, y});
    return cells;
  }
  // Row y as the three outcome blocks show it, columns 38..67.
  std::string Blocks(int y) { return Text(38, 67, y); }

  ServiceTable spy_{};
};

// Text padded with blanks to n columns (n counted in CP437 bytes).
std::string Pad(const char* utf8, size_t n) {
  std::string cp = Cp437(utf8);
  cp.resize(n, ' ');
  return ToUtf8(cp);
}

// The three blocks of a slot that is not linked and has no odds.
const std::string kEmptyBlocks = "   - / -  "
                                 "   - / -  "
                                 "   - / -  ";

TEST_F(ListScreenTest, EntryDrawsFrameButtonsAndTheFirstPage) {
  LongOddsList[21] = Typed("Toinen", "Sivu");  // on the second page: not drawn
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_EQ(TopItem, 1);
  EXPECT_EQ(CursorColumn, 4);
  EXPECT_EQ(CursorRow, 4);
  // Outer frame, the list frame with its divider at 37, the button boxes.
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_EQ(Text(80, 80, 24), "┘");
  EXPECT_EQ(Text(7, 7, 2), "┌");
  EXPECT_EQ(Text(37, 37, 2), "─");  // the wide box's top edge runs over it
  EXPECT_EQ(Text(37, 37, 3), "│");
  EXPECT_EQ(Text(37, 37, 22), "│");
  EXPECT_EQ(Text(37, 37, 23), "─");
  EXPECT_EQ(Text(75, 75, 2), "┐");
  EXPECT_EQ(Text(75, 75, 23), "┘");
  EXPECT_EQ(Attr(75, 23), AttrOf(Role::Heading));
  EXPECT_EQ(Text(3, 5, 3), "┌─┐");
  EXPECT_EQ(Text(3, 5, 5), "└─┘");
  EXPECT_EQ(Text(3, 5, 6), "┌─┐");
  EXPECT_EQ(Text(3, 5, 11), "└─┘");
  EXPECT_EQ(Attr(3, 9), AttrOf(Role::Heading));
  EXPECT_EQ(Text(3, 5, 4), "│R│");
  EXPECT_EQ(Text(3, 5, 7), "│Y│");
  EXPECT_EQ(Text(3, 5, 10), "│S│");
  EXPECT_EQ(Attr(4, 7), AttrOf(Role::Heading));
  EXPECT_EQ(Attr(4, 10), AttrOf(Role::Heading));
  EXPECT_EQ(Highlighted(), (std::vector<std::pair<int, int>>{{4, 4}}));
  // Twenty empty rows, items 1..20.
  for (int n = 1; n <= 20; ++n) {
    int y = n + 2;
    char number[8];
    std::snprintf(number, sizeof number, "%2d. ", n);
    EXPECT_EQ(Text(8, 36, y), number + std::string(25, ' ')) << n;
    EXPECT_EQ(Blocks(y), kEmptyBlocks) << n;
    for (int x = 8; x <= 71; ++x)
      if (x != 37) {
        EXPECT_EQ(Attr(x, y), AttrOf(Role::Normal)) << x << "," << y;
      }
    EXPECT_EQ(Attr(37, y), AttrOf(Role::Heading));
  }
  // The rows stop inside the frame, whose bottom edge is whole.
  EXPECT_EQ(Text(72, 75, 3), "   │");
  for (int x = 8; x <= 74; ++x) EXPECT_EQ(Text(x, x, 23), "─") << x;
}

TEST_F(ListScreenTest, LinkedTypedAndHalfTypedItems) {
  LongOddsList[1] = LinkedItem(1, 3, 1, {2.5, 3.25, 0}, {2.5, 3.125, 4});
  LongOddsList[2] = Typed("Kotiväki", "Vieras", {1.85, 0, 12.5});
  LongOddsList[3] = Typed("Yksin", "");
  LongOddsList[4] = Typed("", "Yksin");
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_EQ(Text(8, 36, 3), Pad(" 1. Gamma-Alfa", 29));
  EXPECT_EQ(Blocks(3), " 2.50/2.50"
                       " 3.25/3.12"
                       "   - /4.00");
  EXPECT_EQ(Text(8, 36, 4), Pad(" 2. Kotiväki-Vieras", 29));
  // Typed: the odds, and a dash for each estimate; 12.5 keeps its size.
  EXPECT_EQ(Blocks(4), " 1.85/ -  "
                       "   - / -  "
                       " 12.5/ -  ");
  // A name without its partner shows no names at all.
  EXPECT_EQ(Text(8, 36, 5), " 3." + std::string(26, ' '));
  EXPECT_EQ(Text(8, 36, 6), " 4." + std::string(26, ' '));
  EXPECT_EQ(Blocks(5), kEmptyBlocks);
}

// Colours of one block for odds O against estimate E: odds red when the
// estimate is over a quarter above them, the estimate cyan when the odds
// are over a quarter above it. Both tests are strict.
struct ColourCase {
  double odds, estimate;
  uint8_t oddsAttr, estimateAttr;
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << "odds " << c.odds << ", estimate " << c.estimate; }
class ListColourTest : public ListScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ListColourTest, OddsFarFromTheEstimate) {
  const ColourCase& c = GetParam();
  // The same pair in each block of a linked item, and as home odds of a
  // typed item, whose estimate is 0 and never coloured.
  LongOddsList[1] = LinkedItem(1, 1, 2, {c.odds, c.odds, c.odds}, {c.estimate, c.estimate, c.estimate});
  LongOddsList[2] = Typed("A", "B", {c.odds, 0, 0});
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  for (int col : {38, 48, 58}) {
    for (int x = col; x <= col + 4; ++x) EXPECT_EQ(Attr(x, 3), c.oddsAttr) << col << " " << x;
    EXPECT_EQ(Attr(col + 5, 3), AttrOf(Role::Normal)) << col;  // the separator
    for (int x = col + 6; x <= col + 9; ++x) EXPECT_EQ(Attr(x, 3), c.estimateAttr) << col << " " << x;
  }
  for (int x = 38; x <= 71; ++x) EXPECT_EQ(Attr(x, 4), AttrOf(Role::Normal)) << x;
}

INSTANTIATE_TEST_SUITE_P(Cases, ListColourTest,
                         ::testing::Values(ColourCase{2.0, 3.0, AttrOf(Role::Warning), AttrOf(Role::Normal)},    // E 50 % above
                                           ColourCase{4.0, 5.0, AttrOf(Role::Normal), AttrOf(Role::Normal)},     // exactly 25 %: not red
                                           ColourCase{4.0, 5.01, AttrOf(Role::Warning), AttrOf(Role::Normal)},   // just over
                                           ColourCase{4.0, 3.0, AttrOf(Role::Normal), AttrOf(Role::Emphasis)},   // O 33 % above
                                           ColourCase{5.0, 4.0, AttrOf(Role::Normal), AttrOf(Role::Normal)},     // exactly 25 %: not cyan
                                           ColourCase{5.01, 4.0, AttrOf(Role::Normal), AttrOf(Role::Emphasis)},  // just over
                                           ColourCase{2.0, 2.0, AttrOf(Role::Normal), AttrOf(Role::Normal)},
                                           ColourCase{0.0, 3.0, AttrOf(Role::Normal), AttrOf(Role::Normal)}));   // odds not typed

struct ResultCase {
  int16_t homeGoals, awayGoals;
  const char* sign;
  const char* score;
  const char* outcome;  // odds and estimate of the outcome that happened
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.score; }
class ListResultTest : public ListScreenTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ListResultTest, AResultReplacesTheBlocks) {
  const ResultCase& c = GetParam();
  LongOddsItem it = LinkedItem(1, 1, 2, {1.5, 3.75, 6.25}, {1.75, 3.5, 5.5});
  it.hasResult = 1;
  it.homeGoals = c.homeGoals;
  it.awayGoals = c.awayGoals;
  LongOddsList[1] = it;
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  std::string expect = std::string(3, ' ') + c.sign + "   " + c.score;
  expect += std::string(static_cast<size_t>(51 - 45) - std::string(c.score).size(), ' ');
  expect += c.outcome;
  expect += std::string(static_cast<size_t>(71 - 63 + 1), ' ');
  EXPECT_EQ(Text(38, 71, 3), expect);
  EXPECT_EQ(Attr(41, 3), AttrOf(Role::Emphasis));
  EXPECT_EQ(Attr(45, 3), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(51, 3), AttrOf(Role::Normal));
  EXPECT_EQ(Text(8, 36, 3), Pad(" 1. Alfa-Beeta", 29));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListResultTest,
                         ::testing::Values(ResultCase{2, 1, "1", "2-1", " 1.50 / 1.75"},
                                           ResultCase{0, 0, "x", "0-0", " 3.75 / 3.50"},
                                           ResultCase{10, 12, "2", "10-12", " 6.25 / 5.50"}));

// Where the cursor goes: the column, row and page after the keys.
struct NavCase {
  const char* name;
  std::vector<uint8_t> scans;
  int16_t column, row, top;
};
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }
class ListNavTest : public ListScreenTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(ListNavTest, CursorAndPage) {
  const NavCase& c = GetParam();
  for (int n = 1; n <= 40; ++n) LongOddsList[n] = Typed(("K" + std::to_string(n)).c_str(), "V");
  for (uint8_t s : c.scans) Ext(s);
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_EQ(CursorColumn, c.column);
  EXPECT_EQ(CursorRow, c.row);
  EXPECT_EQ(TopItem, c.top);
  // The page on screen and the one cursor mark.
  EXPECT_EQ(Text(8, 14, 3), (c.top == 1 ? " 1. K1-" : "21. K21"));
  EXPECT_EQ(Text(8, 14, 22), (c.top == 1 ? "20. K20" : "40. K40"));
  if (c.column == 4) {
    EXPECT_EQ(Highlighted(), (std::vector<std::pair<int, int>>{{4, c.row}}));
    for (int y : {4, 7, 10})
      if (y != c.row) {
        EXPECT_EQ(Attr(4, y), AttrOf(Role::Heading)) << y;
      }
  } else {
    EXPECT_EQ(Highlighted(), (std::vector<std::pair<int, int>>{{8, c.row}, {9, c.row}, {10, c.row}}));
    EXPECT_EQ(Attr(11, c.row), AttrOf(Role::Normal));
  }
}

// Keys in order; a number after a key repeats it that many times.
std::vector<uint8_t> Seq(std::initializer_list<std::pair<uint8_t, int>> steps) {
  std::vector<uint8_t> keys;
  for (auto [key, times] : steps) keys.insert(keys.end(), static_cast<size_t>(times), key);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListNavTest,
    ::testing::Values(
        NavCase{"ButtonsDown", Seq({{scan::Down, 1}}), 4, 7, 1},
        NavCase{"ButtonsDownTwice", Seq({{scan::Down, 2}}), 4, 10, 1},
        NavCase{"ButtonsDownWraps", Seq({{scan::Down, 3}}), 4, 4, 1},
        NavCase{"ButtonsUpWraps", Seq({{scan::Up, 1}}), 4, 10, 1},
        NavCase{"ButtonsUpTwice", Seq({{scan::Up, 2}}), 4, 7, 1},
        NavCase{"RightIntoList", Seq({{scan::Right, 1}}), 8, 3, 1},
        NavCase{"LeftIntoList", Seq({{scan::Left, 1}}), 8, 3, 1},
        NavCase{"FromSIntoList", Seq({{scan::Up, 1}, {scan::Left, 1}}), 8, 3, 1},
        NavCase{"LeftOutOfList", Seq({{scan::Right, 1}, {scan::Down, 2}, {scan::Left, 1}}), 4, 4, 1},
        NavCase{"RightOutOfList", Seq({{scan::Left, 1}, {scan::Down, 1}, {scan::Right, 1}}), 4, 4, 1},
        NavCase{"UpOnItemOne", Seq({{scan::Right, 1}, {scan::Up, 1}}), 8, 3, 1},
        NavCase{"ListDown", Seq({{scan::Right, 1}, {scan::Down, 3}}), 8, 6, 1},
        NavCase{"ListDownUp", Seq({{scan::Right, 1}, {scan::Down, 2}, {scan::Up, 1}}), 8, 4, 1},
        NavCase{"ToItemTwenty", Seq({{scan::Right, 1}, {scan::Down, 19}}), 8, 22, 1},
        NavCase{"DownOnItemTwentyGoesToItem21", Seq({{scan::Right, 1}, {scan::Down, 20}}), 8, 3, 21},
        NavCase{"SecondPageMovesOn", Seq({{scan::Right, 1}, {scan::Down, 22}}), 8, 5, 21},
        NavCase{"UpOnItem21GoesToItemOne", Seq({{scan::Right, 1}, {scan::Down, 20}, {scan::Up, 1}}), 8, 3, 1},
        NavCase{"UpOnItem22GoesToItem21", Seq({{scan::Right, 1}, {scan::Down, 21}, {scan::Up, 1}}), 8, 3, 21},
        NavCase{"PageStaysWhenLeavingTheList", Seq({{scan::Right, 1}, {scan::Down, 20}, {scan::Left, 1}}), 4, 4,
                21},
        NavCase{"BackIntoTheSecondPage",
                Seq({{scan::Right, 1}, {scan::Down, 22}, {scan::Left, 1}, {scan::Right, 1}}), 8, 3, 21},
        NavCase{"OtherKeysDoNothing", Seq({{scan::F2, 1}, {scan::Home, 1}, {scan::PgDn, 1}, {scan::Del, 1}}), 4, 4,
                1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListScreenTest, LastItemAndIgnoredKeys) {
  LongOddsList[40] = Typed("Viimeinen", "X");
  Side();
  Down(19);
  Down();
  Down(19);  // item 40
  Down();    // nothing
  Keys("aR");  // ordinary keys are passed over
  Ext(scan::F2);
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_EQ(ItemUnderCursor(), 40);
  EXPECT_EQ(TopItem, 21);
  EXPECT_EQ(CursorRow, 22);
  EXPECT_EQ(Text(8, 22, 22), "40. Viimeinen-X");
  EXPECT_EQ(Attr(8, 22), AttrOf(Role::Cursor));
}

TEST_F(ListScreenTest, ResetQuestionAndTheAnswerNo) {
  LongOddsList[21] = LinkedItem(5, 1, 2, {2, 2, 2});
  LongOddsList[22] = Typed("Toinen", "Sivu");
  LongOddsList[3] = LinkedItem(1, 1, 2, {2, 2, 2});
  const auto before = LongOddsList;
  auto toReset = [this] {
    Side();
    Down(20);  // item 21, second page
    Side();    // back to R
    Key(key::Enter);
    Keys("Kx");  // only lower-case k and e answer
  };

  toReset();
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_EQ(Text(5, 25, 25), "Resetoi lista (k/e)? ");
  EXPECT_EQ(Attr(5, 25), AttrOf(Role::Normal));
  EXPECT_EQ(Text(26, 70, 25), std::string(45, ' '));

  // "e": nothing changes, and the screen is built again on the same page
  // with the cursor on R and the question gone.
  CurrentLeague = 1;
  LoadLeague();
  test::LoadCounter::loads.clear();
  toReset();
  Key('e');
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(LongOddsList == before);
  EXPECT_EQ(TopItem, 21);
  EXPECT_EQ(CursorColumn, 4);
  EXPECT_EQ(CursorRow, 4);
  EXPECT_EQ(Highlighted(), (std::vector<std::pair<int, int>>{{4, 4}}));
  EXPECT_EQ(Text(8, 22, 4), "22. Toinen-Sivu");
  EXPECT_EQ(Text(1, 80, 25), std::string(80, ' '));
  // League 1 for item 3 after the empty slots, league 5 for item 21 on the
  // page change, and league 5 again on the rebuild.
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{1, 5, 5}));
}

TEST_F(ListScreenTest, ResetYesClearsEveryItemAndGoesToTheFirstPage) {
  for (int n = 1; n <= 40; ++n) LongOddsList[n] = LinkedItem(1, 1, 2, {2, 2, 2});
  LongOddsList[7].homeName.set("Nimi");
  Side();
  Down(20);
  Side();
  Key(key::Enter);
  Key('k');
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_EQ(TopItem, 1);
  EXPECT_EQ(CursorRow, 4);
  for (int n = 1; n <= 40; ++n) {
    const LongOddsItem& it = LongOddsList[n];
    EXPECT_TRUE(it.league == 0 && it.homeTeam == 0 && it.awayTeam == 0 && it.hasResult == 0) << n;
    EXPECT_EQ(Real6ToDouble(it.homeOdds), 0.0) << n;
    EXPECT_TRUE(it.homeName.empty()) << n;
  }
  for (int y = 3; y <= 22; ++y) EXPECT_EQ(Blocks(y), kEmptyBlocks) << y;
  EXPECT_EQ(Text(8, 11, 3), " 1. ");
  // Not stored until the screen is left.
  EXPECT_EQ(ReadBytes("pitka.dat"), std::vector<uint8_t>(kLongOddsFileSize, 0));
}

TEST_F(ListScreenTest, EnterOnAListRowRunsTheItemCommandsThenRebuilds) {
  LongOddsList[21] = Typed("Eka", "Toka");
  LongOddsList[22] = Typed("Poistuva", "Kohde");
  LongOddsList[23] = Typed("Jää", "Tänne");
  Side();
  Down(21);  // item 22
  Key(key::Enter);
  Key('4');  // remove the item
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_TRUE(LongOddsList[22].homeName.empty());
  EXPECT_EQ(LongOddsList[23].homeName.text(), "Jää"_cp);
  EXPECT_EQ(TopItem, 21);
  EXPECT_EQ(CursorColumn, 4);
  EXPECT_EQ(CursorRow, 4);
  EXPECT_EQ(Highlighted(), (std::vector<std::pair<int, int>>{{4, 4}}));
  EXPECT_EQ(Text(8, 36, 4), "22." + std::string(26, ' '));
  EXPECT_EQ(Text(8, 20, 5), "23. Jää-Tänne");
  EXPECT_EQ(Text(3, 5, 10), "│S│");
}

TEST_F(ListScreenTest, EnterOnYWithTooFewItemsRebuilds) {
  Down();  // Y
  Key(key::Enter);
  Keys("3");
  Key(key::Enter);
  Key(' ');  // the notice's key
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(CursorRow, 4);
  EXPECT_EQ(Highlighted(), (std::vector<std::pair<int, int>>{{4, 4}}));
  EXPECT_EQ(Attr(4, 7), AttrOf(Role::Heading));
  EXPECT_EQ(Text(5, 70, 25), std::string(66, ' '));
}

TEST_F(ListScreenTest, EscWritesTheFileAndRestoresTheLeagueOfEntry) {
  LongOddsList[1] = LinkedItem(5, 1, 2, {2, 3, 4});
  LongOddsList[2] = Typed("Kirjoitettu", "Nimi");
  LongOddsList[2].homeName.chars[11] = 'Z';  // a stray byte past the name is kept
  Key(key::Esc);
  EXPECT_EQ(Screen(), test::kReturned);
  EXPECT_EQ(ReadBytes("pitka.dat"), Encoded());
  EXPECT_EQ(CurrentLeague, 1);
  EXPECT_EQ(LoadedLeague, 1);
  EXPECT_EQ(Teams[1].name, "Alfa");
  EXPECT_EQ(TableRedrawNeeded, 1);
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{5, 1}));
}

TEST_F(ListScreenTest, EscWithNothingChangedStillWritesTheFile) {
  std::filesystem::remove("pitka.dat");
  Key(key::Esc);
  EXPECT_EQ(Screen(), test::kReturned);
  EXPECT_EQ(ReadBytes("pitka.dat"), std::vector<uint8_t>(kLongOddsFileSize, 0));
  EXPECT_TRUE(test::LoadCounter::loads.empty());  // league 1 stayed in memory
  EXPECT_EQ(CurrentLeague, 1);
}

TEST_F(ListScreenTest, LeavingFromTheListAndThroughExtendedEsc) {
  LongOddsList[1] = LinkedItem(5, 2, 3);
  Side();
  Down();
  Ext(key::Esc);  // an extended key with Esc's code counts as Esc
  EXPECT_EQ(Screen(), test::kReturned);
  EXPECT_EQ(CurrentLeague, 1);
  EXPECT_EQ(TableRedrawNeeded, 1);
  EXPECT_EQ(ReadBytes("pitka.dat"), Encoded());
}

TEST_F(ListScreenTest, LoadsOnlyWhenTheLeagueChangesFromRowToRow) {
  LongOddsList[1] = LinkedItem(5, 1, 2);
  LongOddsList[2] = LinkedItem(5, 2, 3);
  LongOddsList[3] = LinkedItem(5, 3, 1);
  // an empty slot 4: its league 0 makes item 5 load league 5 again
  LongOddsList[5] = LinkedItem(5, 1, 3);
  LongOddsList[6] = LinkedItem(1, 1, 2);
  LongOddsList[7] = Typed("Ei", "Sarjaa");
  LongOddsList[8] = LinkedItem(1, 2, 3);  // after league 0 again
  LongOddsList[9] = LinkedItem(1, 3, 1);
  LongOddsList[21] = LinkedItem(5, 1, 2);
  Key(key::Esc);
  EXPECT_EQ(Screen(), test::kReturned);
  // Drawing: 5, 5 (after the empty slot), 1, 1 (after the typed item);
  // leaving: league 1 is in memory already.
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{5, 5, 1, 1}));
  EXPECT_EQ(Text(8, 25, 3), " 1. Köln-Mainz    ");
  EXPECT_EQ(Text(8, 25, 5), " 3. Bremen-Köln   ");
  EXPECT_EQ(Text(8, 25, 7), " 5. Köln-Bremen   ");
  EXPECT_EQ(Text(8, 25, 8), " 6. Alfa-Beeta    ");
  EXPECT_EQ(Text(8, 25, 9), " 7. Ei-Sarjaa     ");
  EXPECT_EQ(Text(8, 25, 11), " 9. Gamma-Alfa    ");
}

TEST_F(ListScreenTest, FirstRowComparesWithTheLeagueOfEntry) {
  LongOddsList[1] = LinkedItem(1, 2, 1);
  LongOddsList[2] = LinkedItem(5, 2, 1);
  LongOddsList[20] = LinkedItem(5, 3, 2);
  Key(key::Esc);
  EXPECT_EQ(Screen(), test::kReturned);
  // Item 1 is of the current league: no load; item 2 loads 5; items 3..19
  // are empty, so item 20 loads 5 again; leaving brings league 1 back.
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{5, 5, 1}));
  EXPECT_EQ(Text(8, 23, 3), " 1. Beeta-Alfa  ");
  EXPECT_EQ(Text(8, 23, 22), "20. Bremen-Mainz");
}

TEST_F(ListScreenTest, PageChangeDrawsTheOtherLeagues) {
  LongOddsList[20] = LinkedItem(1, 1, 2);
  LongOddsList[21] = LinkedItem(5, 1, 2);
  LongOddsList[22] = LinkedItem(5, 1, 3);
  Side();
  Down(20);
  EXPECT_EQ(Screen(), test::kWaitingForKey);
  // First page: the empty slot 19 leaves league 0, so item 20 loads league
  // 1 although it is in memory. Second page: drawing begins with league 1,
  // item 21 loads 5 and item 22 shares it.
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{1, 5}));
  EXPECT_EQ(Text(8, 25, 3), "21. Köln-Mainz    ");
  EXPECT_EQ(Text(8, 25, 4), "22. Köln-Bremen   ");
  EXPECT_EQ(Attr(8, 3), AttrOf(Role::Cursor));
}

// The whole flow: F10, Left to PITKÄVETO, Enter; Esc leaves the list and
// the menu repaints the table.
TEST_F(ListScreenTest, FromTheMenuAndBackToTheTable) {
  LongOddsList[1] = LinkedItem(5, 1, 2, {2.5, 0, 0});
  WriteLongOddsFile();
  const auto stored = ReadBytes("pitka.dat");
  for (auto& it : LongOddsList) it = LongOddsItem{};  // start-up reads it back
  F10();
  Ext(scan::Left);
  Key(key::Enter);
  Side();  // a cursor key on the way
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { RunProgram("pallo", false); }), test::kWaitingForKey);
  EXPECT_EQ(keys.Remaining(), 0u);
  // Start-up loads league 1; the list borrows league 5 for item 1 and
  // brings league 1 back on Esc.
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{1, 5, 1}));
  EXPECT_EQ(CurrentLeague, 1);
  EXPECT_EQ(LoadedLeague, 1);
  EXPECT_EQ(Real6ToDouble(LongOddsList[1].homeOdds), 2.5);
  EXPECT_EQ(ReadBytes("pitka.dat"), stored);
  // The table is back, with its menu bar and without the list frame.
  EXPECT_EQ(Text(5, 14, 2), "ASETU     ");
  EXPECT_NE(Text(7, 7, 2), "┌");
  EXPECT_EQ(Text(3, 5, 4).find("R"), std::string::npos);
}

}  // namespace
