#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "core/item.h"
#include "core/real6.h"
#include "harness.h"
#include "longodds/listscreen.h"
#include "longodds/rows.h"
#include "screen/draw.h"
#include "league/storage.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {

using test::LinkedItem;


LongOddsItem Resulted(LongOddsItem it) {
  it.hasResult = 1;
  it.homeGoals = 1;
  return it;
}

// Six-byte rounding of a key, as the places hold it.
double Stored(double v) { return Real6ToDouble(DoubleToReal6(v)); }

struct Place {
  int16_t item;
  uint8_t side;
  bool operator==(const Place&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Place& p) {
  return os << "{" << p.item << (p.side ? " home" : " away") << "}";
}

std::vector<Place> Places() {
  std::vector<Place> places;
  for (int j = 1; j <= 6; ++j) places.push_back({RowItem[j], RowSide[j]});
  return places;
}

class RowsTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    test::StoreLeague(1, {"Alfa", "Beeta", "Gamma", "Delta"});
    test::StoreLeague(5, {"Köln", "Mainz", "Bremen"});
    CurrentLeague = 1;
    FullLeagueLoad = 1;
    LoadLeague();
    spy_ = test::LoadCounter::Table();
    AttachServices(&spy_);
  }
  // Answers the prompt with the length and the row's closing wait with a
  // key; the row must come back after exactly these keys.
  void Row(RowKind kind, int length) {
    Keys(std::to_string(length));
    Key(key::Enter);
    Key(' ');
    EXPECT_EQ(RunUntilKeysEnd([kind] { BuildRow(kind); }), test::kReturned);
    EXPECT_EQ(keys.Remaining(), 0u);
  }
  // The list of values BuildRow examines: a value row of candidates with
  // keys 1.5 (6 away), 0.5 (1 home, 4 away), 0.25 (4 home), about 0.1 (8
  // home); a result, a typed item and a draw far above its estimate take
  // no part.
  void ValueList() {
    LongOddsList[1] = LinkedItem(1, 1, 2, {3.0, 3.0, 2.0}, {2.0, 1.0, 2.0});
    LongOddsList[2] = Resulted(LinkedItem(1, 3, 4, {10, 0, 10}, {1, 1, 1}));
    LongOddsItem typed;
    typed.homeName.set("Koti");
    typed.awayName.set("Vieras");
    typed.homeOdds = typed.awayOdds = DoubleToReal6(9.0);
    LongOddsList[3] = typed;
    LongOddsList[4] = LinkedItem(5, 3, 1, {2.5, 0, 6.0}, {2.0, 3.0, 4.0});
    LongOddsList[6] = LinkedItem(1, 4, 3, {0, 0, 5.0}, {2.0, 3.0, 2.0});
    LongOddsList[8] = LinkedItem(5, 2, 3, {2.2, 0, 0}, {2.0, 3.0, 4.0});
  }
  // Item n at the start of a listed line on row y: "nn." and the names
  // from column 25, the backed one in cyan.
  void ExpectLine(int y, const char* number, const std::string& home, const std::string& away, bool homeBacked,
                  const char* odds) {
    EXPECT_EQ(Text(21, 23, y), number) << y;
    EXPECT_EQ(Attr(21, y), AttrOf(Role::Normal)) << y;
    const std::string names = home + "-" + away;
    EXPECT_EQ(Text(25, 24 + static_cast<int>(Cp437(names).size()), y), names) << y;
    const int homeLen = static_cast<int>(Cp437(home).size());
    for (int x = 25; x < 25 + homeLen; ++x) EXPECT_EQ(Attr(x, y), homeBacked ? AttrOf(Role::Emphasis) : AttrOf(Role::Normal)) << x << "," << y;
    EXPECT_EQ(Attr(25 + homeLen, y), AttrOf(Role::Normal)) << y;
    EXPECT_EQ(Attr(26 + homeLen, y), homeBacked ? AttrOf(Role::Normal) : AttrOf(Role::Emphasis)) << y;
    EXPECT_EQ(Text(50, 54, y), odds) << y;
  }

  ServiceTable spy_{};
};

TEST_F(RowsTest, ValueRowPicksTheLargestShareAndListsInItemOrder) {
  ValueList();
  Row(RowKind::ValueRow, 4);
  EXPECT_EQ(RowLength, 4);
  // Equal keys keep item order: item 1's home win before item 4's away win.
  EXPECT_EQ(Places(), (std::vector<Place>{{6, 0}, {1, 1}, {4, 0}, {4, 1}, {8, 1}, {0, 1}}));
  EXPECT_DOUBLE_EQ(RowValue[1], 1.5);
  EXPECT_DOUBLE_EQ(RowValue[2], 0.5);
  EXPECT_DOUBLE_EQ(RowValue[3], 0.5);
  EXPECT_DOUBLE_EQ(RowValue[4], 0.25);
  EXPECT_DOUBLE_EQ(RowValue[5], (Stored(2.2) - 2.0) / 2.0);
  EXPECT_DOUBLE_EQ(RowValue[6], 0.0);
  // The row screen: framed, the lines from row 8 in item order; both
  // outcomes of item 4, the better placed first.
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_EQ(Text(80, 80, 24), "┘");
  ExpectLine(8, " 1.", "Alfa", "Beeta", true, " 3.00");
  ExpectLine(9, " 4.", "Bremen", "Köln", false, " 6.00");
  ExpectLine(10, " 4.", "Bremen", "Köln", true, " 2.50");
  ExpectLine(11, " 6.", "Delta", "Gamma", false, " 5.00");
  EXPECT_EQ(Text(2, 79, 12), std::string(78, ' '));
  // 5 * 3 * 6 * 2.5 at (50, 4 + 9).
  EXPECT_EQ(Text(50, 56, 13), "225.00 ");
  EXPECT_EQ(Attr(50, 13), AttrOf(Role::Normal));
  // League 1 is in memory; item 4 borrows league 5, item 6 brings 1 back.
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{5, 1}));
  EXPECT_EQ(CurrentLeague, 1);
}

TEST_F(RowsTest, TheFourthBestOfALengthThreeRowIsNeitherListedNorMultiplied) {
  ValueList();
  Row(RowKind::ValueRow, 3);
  EXPECT_EQ(RowItem[4], 4);
  EXPECT_EQ(RowSide[4], 1);
  ExpectLine(8, " 1.", "Alfa", "Beeta", true, " 3.00");
  ExpectLine(9, " 4.", "Bremen", "Köln", false, " 6.00");
  ExpectLine(10, " 6.", "Delta", "Gamma", false, " 5.00");
  EXPECT_EQ(Text(2, 79, 11), std::string(78, ' '));
  EXPECT_EQ(Text(50, 55, 12), "90.00 ");  // 5 * 3 * 6
  EXPECT_EQ(Text(2, 49, 12), std::string(48, ' '));
  // Item 6 is the last listed: its league stays current.
  EXPECT_EQ(CurrentLeague, 1);
}

TEST_F(RowsTest, TooFewEligibleItemsEvenWithEnoughOutcomes) {
  // Four eligible items with five outcomes above their estimates: a row of
  // five is refused, as results and typed items do not count.
  ValueList();
  SetColors(Role::Normal);
  WriteAt(30, 12, "LISTA");  // what was on screen stays
  for (int j = 1; j <= 6; ++j) RowItem[j] = 9;

  Keys("5");
  EXPECT_EQ(RunUntilKeysEnd([] { BuildRow(RowKind::ValueRow); }), test::kWaitingForKey);
  EXPECT_EQ(Text(5, 41, 25), "Montako ottelua tahdot riviin (1-6)? ");
  EXPECT_EQ(Attr(5, 25), AttrOf(Role::Normal));
  EXPECT_EQ(Text(42, 42, 25), "5");
  EXPECT_EQ(Attr(42, 25), AttrOf(Role::Field));

  Keys("5");
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { BuildRow(RowKind::ValueRow); }), test::kWaitingForKey);  // at the notice's key
  EXPECT_EQ(Text(5, 17, 25), std::string(13, ' '));
  EXPECT_EQ(Text(18, 65, 25), "Listalla ei tarpeeksi otteluita, paina nappia...");
  EXPECT_EQ(Attr(18, 25), AttrOf(Role::Heading));
  EXPECT_EQ(Attr(5, 25), AttrOf(Role::Heading));
  EXPECT_EQ(Text(66, 79, 25), std::string(14, ' '));
  EXPECT_EQ(Text(30, 34, 12), "LISTA");

  Keys("5");
  Key(key::Enter);
  Key('x');
  EXPECT_EQ(RunUntilKeysEnd([] { BuildRow(RowKind::ValueRow); }), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Text(30, 34, 12), "LISTA");
  EXPECT_EQ(RowItem[1], 9);  // nothing was composed
  EXPECT_EQ(RowLength, 5);
}

TEST_F(RowsTest, ExactlyAsManyEligibleItemsAsAsked) {
  LongOddsList[10] = LinkedItem(1, 1, 2, {1.5, 0, 0}, {2.0, 3.0, 2.0});
  LongOddsList[20] = LinkedItem(1, 3, 4, {0, 0, 0}, {2.0, 3.0, 2.0});
  LongOddsList[30] = LinkedItem(1, 2, 1, {2.6, 0, 0}, {2.0, 3.0, 2.0});
  LongOddsList[40] = Resulted(LinkedItem(1, 2, 1, {9.0, 0, 0}, {2.0, 3.0, 2.0}));
  Row(RowKind::LowEstimateRow, 3);
  // Each home win at 2.0 and away win at 2.0: item order, home first.
  EXPECT_EQ(Places(), (std::vector<Place>{{10, 1}, {10, 0}, {20, 1}, {20, 0}, {30, 1}, {30, 0}}));
  ExpectLine(8, "10.", "Alfa", "Beeta", true, " 1.50");
  ExpectLine(9, "10.", "Alfa", "Beeta", false, " 0.00");
  ExpectLine(10, "20.", "Gamma", "Delta", true, " 0.00");
  EXPECT_EQ(Text(50, 54, 12), "0.00 ");  // an untyped factor makes it zero
}

TEST_F(RowsTest, ValueRowWithNoOddsAboveTheirEstimates) {
  LongOddsList[1] = LinkedItem(1, 1, 2, {2.0, 9.0, 1.5}, {2.0, 3.0, 2.0});  // equal, and below; the draw is never taken
  LongOddsList[2] = LinkedItem(1, 3, 4, {0, 0, 0}, {2.0, 3.0, 2.0});      // not typed: key -1
  LongOddsList[3] = LinkedItem(1, 2, 3, {1.9, 0, 1.0}, {2.0, 3.0, 4.0});
  Row(RowKind::ValueRow, 3);
  EXPECT_EQ(Places(), (std::vector<Place>{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}));
  // No lines and no product; where the first line would stand, why.
  EXPECT_EQ(Text(21, 48, 8), "Riviin ei löytynyt kohteita.");
  EXPECT_EQ(Attr(21, 8), AttrOf(Role::Notice));
  EXPECT_EQ(Text(2, 20, 8), std::string(19, ' '));
  EXPECT_EQ(Text(49, 79, 8), std::string(31, ' '));
  for (int y = 2; y <= 23; ++y) {
    if (y == 8) continue;
    EXPECT_EQ(Text(2, 79, y), std::string(78, ' ')) << y;
  }
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_TRUE(test::LoadCounter::loads.empty());
}

TEST_F(RowsTest, TheProductStandsTwoRowsBelowTheLastPossibleLine) {
  // Five eligible items, only two with odds above the estimate.
  LongOddsList[1] = LinkedItem(1, 1, 2, {2.0, 0, 0}, {2.0, 3.0, 2.0});
  LongOddsList[2] = LinkedItem(1, 3, 4, {0, 0, 3.0}, {2.0, 3.0, 2.0});
  LongOddsList[3] = LinkedItem(1, 2, 3, {0, 0, 0}, {2.0, 3.0, 2.0});
  LongOddsList[4] = LinkedItem(1, 4, 1, {2.5, 0, 0}, {2.0, 3.0, 2.0});
  LongOddsList[5] = LinkedItem(1, 1, 3, {0, 0, 0}, {2.0, 3.0, 2.0});
  Row(RowKind::ValueRow, 5);
  EXPECT_EQ(Places(), (std::vector<Place>{{2, 0}, {4, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}));
  ExpectLine(8, " 2.", "Gamma", "Delta", false, " 3.00");
  ExpectLine(9, " 4.", "Delta", "Alfa", true, " 2.50");
  for (int y = 10; y <= 13; ++y) EXPECT_EQ(Text(2, 79, y), std::string(78, ' ')) << y;
  EXPECT_EQ(Text(50, 54, 14), "7.50 ");
  EXPECT_EQ(Text(2, 49, 14), std::string(48, ' '));
}

TEST_F(RowsTest, LowEstimateRowKeepsTheSixSmallestBelowAHundred) {
  LongOddsList[1] = LinkedItem(1, 1, 2, {2.0, 0, 4.0}, {1.5, 1.1, 3.0});     // a draw estimate never counts
  LongOddsList[2] = LinkedItem(1, 3, 4, {2.0, 0, 4.0}, {100.0, 1.0, 150.0}); // not below 100
  LongOddsList[3] = LinkedItem(5, 1, 2, {1.5, 0, 2.5}, {1.5, 3.0, 2.0});     // home equal to item 1's
  LongOddsList[5] = Resulted(LinkedItem(1, 2, 3, {2.0, 0, 2.0}, {1.01, 3.0, 1.01}));
  LongOddsList[7] = LinkedItem(5, 3, 1, {50.0, 0, 1.25}, {99.5, 3.0, 1.2});
  LongOddsItem typed;
  typed.homeName.set("A");
  typed.awayName.set("B");
  LongOddsList[9] = typed;
  LongOddsList[10] = LinkedItem(1, 4, 1, {3.0, 0, 0}, {1.3, 3.0, 100.0});  // pushes item 7's home win out
  LongOddsList[12] = LinkedItem(1, 2, 4, {3.0, 0, 0}, {100.0, 1.0, 200.0});  // eligible, never placed
  Row(RowKind::LowEstimateRow, 6);
  EXPECT_EQ(Places(), (std::vector<Place>{{7, 0}, {10, 1}, {1, 1}, {3, 1}, {3, 0}, {1, 0}}));
  EXPECT_DOUBLE_EQ(RowValue[1], Stored(1.2));
  EXPECT_DOUBLE_EQ(RowValue[2], Stored(1.3));
  EXPECT_DOUBLE_EQ(RowValue[6], 3.0);
  ExpectLine(8, " 1.", "Alfa", "Beeta", true, " 2.00");
  ExpectLine(9, " 1.", "Alfa", "Beeta", false, " 4.00");
  ExpectLine(10, " 3.", "Köln", "Mainz", true, " 1.50");
  ExpectLine(11, " 3.", "Köln", "Mainz", false, " 2.50");
  ExpectLine(12, " 7.", "Bremen", "Köln", false, " 1.25");
  ExpectLine(13, "10.", "Delta", "Alfa", true, " 3.00");
  // 1.25 * 3 * 2 * 1.5 * 2.5 * 4 at (50, 6 + 9).
  EXPECT_EQ(Text(50, 56, 15), "112.50 ");
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{5, 1}));
  EXPECT_EQ(CurrentLeague, 1);
}

TEST_F(RowsTest, ATeamWithoutANameStillLeavesTheDashInPlace) {
  // League 5 has three teams: place 4 has no name.
  LongOddsList[1] = LinkedItem(5, 4, 2, {3.0, 0, 0}, {2.0, 3.0, 2.0});
  LongOddsList[2] = LinkedItem(5, 1, 2, {0, 0, 0}, {2.0, 3.0, 2.0});
  LongOddsList[3] = LinkedItem(5, 2, 1, {0, 0, 0}, {2.0, 3.0, 2.0});
  Row(RowKind::ValueRow, 3);
  EXPECT_EQ(Text(21, 32, 8), " 1. -Mainz  ");
  EXPECT_EQ(Attr(25, 8), AttrOf(Role::Normal));
  EXPECT_EQ(Text(50, 54, 8), " 3.00");
  EXPECT_EQ(Text(50, 53, 12), "3.00");
}

TEST_F(RowsTest, RowsOfOneAndTwo) {
  ValueList();
  // 0 and 7 are refused at the prompt; 1 is taken.
  Keys("0");
  Key(key::Enter);
  Keys("7");
  Key(key::Enter);
  Row(RowKind::ValueRow, 1);
  EXPECT_EQ(RowLength, 1);
  ExpectLine(8, " 6.", "Delta", "Gamma", false, " 5.00");
  EXPECT_EQ(Text(2, 79, 9), std::string(78, ' '));
  EXPECT_EQ(Text(50, 54, 10), "5.00 ");

  Row(RowKind::ValueRow, 2);
  ExpectLine(8, " 1.", "Alfa", "Beeta", true, " 3.00");
  ExpectLine(9, " 6.", "Delta", "Gamma", false, " 5.00");
  EXPECT_EQ(Text(50, 54, 11), "15.00");

  Row(RowKind::LowEstimateRow, 1);
  EXPECT_EQ(RowItem[1], 1);
  ExpectLine(8, " 1.", "Alfa", "Beeta", true, " 3.00");
  EXPECT_EQ(Text(50, 54, 10), "3.00 ");
}

TEST_F(RowsTest, EscAtThePromptGivesUpTheRow) {
  ValueList();
  RowLength = 4;
  for (int j = 1; j <= 6; ++j) RowItem[j] = 9;
  SetColors(Role::Normal);
  WriteAt(30, 12, "LISTA");
  Keys("3");
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { BuildRow(RowKind::ValueRow); }), test::kReturned);  // no key awaited
  EXPECT_EQ(RowLength, 4);
  EXPECT_EQ(RowItem[1], 9);
  EXPECT_EQ(Text(30, 34, 12), "LISTA");  // no row screen
  EXPECT_TRUE(test::LoadCounter::loads.empty());

  // From the list screen: back on the list with the cursor on R.
  Ext(scan::Down);  // R -> Y
  Key(key::Enter);
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { LongOddsScreen(); }), test::kWaitingForKey);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(RowItem[1], 9);
  EXPECT_EQ(Text(8, 22, 3), " 1. Alfa-Beeta ");
  EXPECT_EQ(Attr(4, 4), AttrOf(Role::Cursor));
  EXPECT_EQ(Attr(4, 7), AttrOf(Role::Heading));
}

TEST_F(RowsTest, TheSButtonOfTheListScreen) {
  ValueList();
  Ext(scan::Up);  // R -> S
  Key(key::Enter);
  Keys("3");
  Key(key::Enter);
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd([] { LongOddsScreen(); }), test::kWaitingForKey);
  EXPECT_EQ(keys.Remaining(), 0u);
  // The six estimates of 2.0 in item order; item 6's push item 4's away
  // win (4.0) out, and item 8's away win (4.0) finds no place.
  EXPECT_EQ(Places(), (std::vector<Place>{{1, 1}, {1, 0}, {4, 1}, {6, 1}, {6, 0}, {8, 1}}));
  // Back on the list, built again with the cursor on R.
  EXPECT_EQ(Text(7, 7, 2), "┌");
  EXPECT_EQ(Text(8, 22, 3), " 1. Alfa-Beeta ");
  EXPECT_EQ(Attr(4, 4), AttrOf(Role::Cursor));
  EXPECT_EQ(Attr(4, 10), AttrOf(Role::Heading));
  EXPECT_EQ(CursorRow, 4);
}

struct TextCase {
  double value, other;
  const char* text;
};

TEST(RealToTextTest, TwoDecimalsOfTheStakesReturn) {
  for (const TextCase& c : {TextCase{7.5, 1.0, "7.50"}, TextCase{225.0, 1.0, "225.00"}, TextCase{1.005, 1.0, "1.00"},
                            TextCase{1234.567, 1.0, "1234.57"}, TextCase{2.5, 2.0, "5.00"},
                            TextCase{0.0, 1.0, "0.00"}, TextCase{12345678912.0, 1.0, "1.235E+10"},
                            TextCase{std::numeric_limits<double>::infinity(), 1.0, "-"}}) {
    RealText = "old";
    svc::RealToText(c.value, c.other);
    EXPECT_EQ(RealText, c.text) << c.value;
  }
}

}  // namespace
