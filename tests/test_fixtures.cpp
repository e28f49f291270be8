/*
 * Checks the list of upcoming games from the bare date rules up to the whole add, delete and
 * listing commands. The lower tests call FindFixturePlace, InsertFixture and RemoveFixture
 * directly and compare the shared FixtureList with what the order rules give. The upper tests
 * queue keys first and then start a command under RunUntilKeysEnd, which tells a command that
 * returned from one still waiting when the queued keys ran out. Stopping a command that way lets a
 * test look at the screen, the list and the stored league in the middle of a dialogue. List,
 * league, screen and key queue are globals, so each test sets up the ones it depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <tuple>
#include <vector>

#include "fixtures/addgame.h"
#include "fixtures/deletegame.h"
#include "fixtures/fixturelist.h"
#include "fixtures/listings.h"
#include "harness.h"
#include "league/table.h"
#include "services/storage.h"

using test::Attr;
using test::Colors;
using test::Row;
using test::Text;

namespace {


// Places 1..n of a list from (date, home, away, kind).
void Fill(const std::vector<MatchRecord>& games) {
  // Clearing comes first so that places after the last given game are blank; games left from an
  // earlier round would otherwise stand behind the new ones. The games are copied as given,
  // unsorted and unchecked, so a caller that needs date order must supply it and may give at most
  // 40.
  for (auto& m : FixtureList) m = MatchRecord{};
  int p = 0;
  for (const auto& g : games) FixtureList[++p] = g;
}

std::string Dated(int day, int month, int year) {
  // Two digits for each part keep the text at eight characters, for example 5, 1, 26 gives
  // "05.01.26". The fixed width matters because these texts are compared directly with stored
  // dates. The year must already be two-digit.
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", day, month, year);
  return text;
}

// ---------------------------------------------------------------- dates

struct PartsCase {
  const char* text;
  DateValue parts;
};
// GoogleTest finds PrintTo by the argument's namespace and uses it to show the case in failure
// messages; without it the raw bytes of the struct would be printed.
void PrintTo(const PartsCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class FixtureDatePartsTest : public ::testing::TestWithParam<PartsCase> {};

TEST_P(FixtureDatePartsTest, ReadsDayMonthYear) {
  EXPECT_EQ(DateParts(GetParam().text), GetParam().parts) << GetParam().text;
}

// The cases fix how DateParts treats text that is not a full date: each part is read alone, and
// one that is missing or not a pure number becomes 0 without spoiling the others. So "ab.05.2x"
// keeps its month 5 but has day 0 and year 0, since "2x" is not taken as 2.
INSTANTIATE_TEST_SUITE_P(Texts, FixtureDatePartsTest,
                         ::testing::Values(PartsCase{"15.05.26", {15, 5, 26}}, PartsCase{"01.01.00", {1, 1, 0}},
                                           PartsCase{"31.12.99", {31, 12, 99}}, PartsCase{"", {0, 0, 0}},
                                           PartsCase{"00.00.00", {0, 0, 0}},
                                           PartsCase{"15.05", {15, 5, 0}},       // year missing
                                           PartsCase{"15.05.2", {15, 5, 2}},     // a one-digit year
                                           PartsCase{"1.5.26", {0, 0, 0}},       // "1." "5." "6" parts
                                           PartsCase{"ab.05.2x", {0, 5, 0}},     // no number
                                           PartsCase{"-1.05.26", {0, 5, 26}}));  // no sign

struct OrderCase {
  DateValue a, b;
  // True when a is before b or the same day; equality counts as not later, and that is what lets a
  // new game stop in front of the games already listed on its date.
  bool notLater;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.a.day << "." << c.a.month << "." << c.a.year << (c.notLater ? " not after " : " after ") << c.b.day << "." << c.b.month << "." << c.b.year; }

class FixtureDateOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FixtureDateOrderTest, YearThenMonthThenDay) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(NotLater(c.a, c.b), c.notLater);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, FixtureDateOrderTest,
    ::testing::Values(OrderCase{{15, 5, 26}, {15, 5, 26}, true},   // the same day
                      OrderCase{{14, 5, 26}, {15, 5, 26}, true},   // a day earlier
                      OrderCase{{16, 5, 26}, {15, 5, 26}, false},  // a day later
                      OrderCase{{31, 4, 26}, {1, 5, 26}, true},    // month before day
                      OrderCase{{1, 6, 26}, {31, 5, 26}, false},
                      OrderCase{{31, 12, 25}, {1, 1, 26}, true},   // year before month
                      OrderCase{{1, 1, 27}, {31, 12, 26}, false},
                      OrderCase{{1, 1, 0}, {31, 12, 99}, true},    // no century: 00 before 99
                      OrderCase{{31, 12, 99}, {1, 1, 0}, false}));

// ---------------------------------------------------------------- the list

class FixtureListTest : public test::ProgramTest {
 protected:
  // Adds a game the way the command does: EntryDate first, then the search for a place, then the
  // insertion. InsertFixture takes the date from EntryDate and not from an argument, so skipping
  // the first step would store the date of an earlier call. The ASSERT macros leave only this
  // helper, not the calling test.
  void Insert(const std::string& date, int16_t home, int16_t away = 2, uint8_t kind = 0) {
    EntryDate = date;
    DateValue d = DateParts(date);
    int16_t place = FindFixturePlace(d.day, d.month, d.year);
    ASSERT_NE(place, 0) << date;
    ASSERT_TRUE(InsertFixture(place, home, away, kind)) << date;
  }
  // Home team numbers of places 1..40, 0 for empty places.
  std::vector<int16_t> Homes() {
    // Zeros are cut from the end only. A gap between two games stays visible as a 0, so comparing
    // the result with the expected teams also proves that the list is packed.
    std::vector<int16_t> h;
    for (const auto& m : FixtureList) h.push_back(m.homeTeam);
    while (!h.empty() && h.back() == 0) h.pop_back();
    return h;
  }
};

struct FindCase {
  const char* name;
  std::vector<const char*> listed;
  const char* date;
  // The expected place is where the new game should go, counted from 1; 0 means that there is no
  // place for it.
  int16_t place;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes through WithParamInterface because FixtureListTest already derives from the
// GoogleTest base class; TestWithParam would bring that base in a second time.
class FixtureFindTest : public FixtureListTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FixtureFindTest, FindsThePlaceOfTheNewDate) {
  const FindCase& c = GetParam();
  std::vector<MatchRecord> games;
  for (const char* d : c.listed) games.push_back({d, 1, 2, 0});
  Fill(games);
  // The copy is taken after filling, so the comparison below covers the listed games as well as
  // the blank places behind them.
  auto before = FixtureList;
  DateValue d = DateParts(c.date);
  EXPECT_EQ(FindFixturePlace(d.day, d.month, d.year), c.place);
  EXPECT_TRUE(FixtureList == before);  // the scan changes nothing
}

std::vector<const char*> FortyDays() {
  // The cases hold plain char pointers, so the strings must outlive the call; the static vector
  // keeps them for the whole run. Pointers are taken only after the vector is complete, because
  // growing it could move the characters.
  static std::vector<std::string> texts;
  if (texts.empty())
    for (int i = 0; i < 40; ++i) texts.push_back(Dated(1 + i % 28, 1 + i / 28, 26));
  std::vector<const char*> out;
  for (const auto& t : texts) out.push_back(t.c_str());
  return out;
}

// The new game goes before the first listed one that is not earlier than it, or into the first
// blank place. A listed game of year 00 stops the search too: 01.01.99 gets place 2, in front of
// 01.01.00, although 99 is the later year. In the full list the days run from 01.01.26 to
// 12.02.26, so 01.03.26 finds nothing and gives 0, while 05.01.26 meets its own date at place 5.
INSTANTIATE_TEST_SUITE_P(
    Lists, FixtureFindTest,
    ::testing::Values(
        FindCase{"EmptyList", {}, "15.05.26", 1},
        FindCase{"LaterThanAll", {"01.05.26", "10.05.26"}, "15.05.26", 3},
        FindCase{"EarlierThanAll", {"01.05.26", "10.05.26"}, "30.04.26", 1},
        FindCase{"BetweenTwo", {"01.05.26", "10.05.26"}, "05.05.26", 2},
        FindCase{"SameDateGoesFirst", {"01.05.26", "10.05.26", "10.05.26", "11.05.26"}, "10.05.26", 2},
        FindCase{"NextYearAfterDecember", {"31.12.26", "01.01.27"}, "02.01.27", 3},
        FindCase{"YearZeroGameTakesAnyDate", {"01.05.26", "01.01.00", "10.05.26"}, "01.01.99", 2},
        FindCase{"YearZeroGameAtTheTop", {"31.12.00"}, "01.01.00", 1},
        FindCase{"FullListLaterThanAll", FortyDays(), "01.03.26", 0},
        FindCase{"FullListEarlier", FortyDays(), "05.01.26", 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A game exists when its home team is not 0; the date does not count. The last record has an empty
// date and no away team, yet its home team 3 is enough to make the list non-empty.
TEST_F(FixtureListTest, EmptyListIsToldByPlaceOneAlone) {
  EXPECT_TRUE(FixtureListEmpty());
  FixtureList[2] = {"01.01.26", 1, 2, 0};  // not packed: place 1 still decides
  EXPECT_TRUE(FixtureListEmpty());
  FixtureList[1] = {"", 3, 0, 0};
  EXPECT_FALSE(FixtureListEmpty());
}

struct InsertCase {
  const char* name;
  std::vector<std::pair<const char*, int16_t>> adds;  // date, home team
  std::vector<int16_t> homes;                         // places 1.. afterwards
};
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

class FixtureInsertTest : public FixtureListTest, public ::testing::WithParamInterface<InsertCase> {};

// The games are added one by one in the given order, each search working on the list the previous
// insertion left. The home team number serves as the game's identity, so the final order of teams
// shows where each game went.
TEST_P(FixtureInsertTest, KeepsTheListPackedInDateOrder) {
  for (const auto& [date, home] : GetParam().adds) Insert(date, home);
  EXPECT_EQ(Homes(), GetParam().homes);
}

// In the same-date case games 1 and 2 stand first, then game 3 takes place 1 and game 4 takes it
// again, giving 4, 3, 1, 2. In the year-zero case game 2 stops in front of game 1; game 3 passes
// game 2 and then stops at game 1 as well, giving 2, 3, 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FixtureInsertTest,
    ::testing::Values(
        InsertCase{"IntoEmptyList", {{"15.05.26", 1}}, {1}},
        InsertCase{"LaterGoesLast", {{"15.05.26", 1}, {"16.05.26", 2}}, {1, 2}},
        InsertCase{"EarlierGoesFirst", {{"15.05.26", 1}, {"14.05.26", 2}}, {2, 1}},
        InsertCase{"SameDateAddedLastStandsFirst",
                   {{"15.05.26", 1}, {"16.05.26", 2}, {"15.05.26", 3}, {"15.05.26", 4}},
                   {4, 3, 1, 2}},
        InsertCase{"YearBeforeMonth", {{"01.12.26", 1}, {"31.01.27", 2}, {"15.06.27", 3}, {"31.12.26", 4}},
                   {1, 4, 2, 3}},
        InsertCase{"YearZeroGameIsPassedByNone", {{"01.01.00", 1}, {"15.05.26", 2}, {"16.05.26", 3}},
                   {2, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// InsertFixture guards its own range: places 0 and 41, just outside 1..40, return false and leave
// the single stored game as it was. The date here is nine characters long, so the "x" must be gone
// from the record.
TEST_F(FixtureListTest, InsertWritesTheGameFromEntryDate) {
  EntryDate = "15.05.26x";  // at most 8 characters are kept
  ASSERT_TRUE(InsertFixture(1, 3, 4, 1));
  EXPECT_EQ(FixtureList[1], (MatchRecord{"15.05.26", 3, 4, 1}));
  EXPECT_FALSE(InsertFixture(0, 1, 2, 0));
  EXPECT_FALSE(InsertFixture(41, 1, 2, 0));
  EXPECT_EQ(Homes(), std::vector<int16_t>{3});
}

TEST_F(FixtureListTest, FullListRefusesEveryNewGameAndLosesNone) {
  std::vector<MatchRecord> games;
  // Home teams run 1, 2, 3 and round again, so neighbours differ in team as well as date and a
  // shift by one place cannot go unnoticed.
  for (const char* d : FortyDays()) games.push_back({d, static_cast<int16_t>(games.size() % 3 + 1), 4, 0});
  Fill(games);
  const auto before = FixtureList;
  EXPECT_TRUE(FixtureListFull());
  for (const char* date : {"01.01.26", "05.01.26", "01.01.00", "31.12.99"}) {
    EntryDate = date;
    DateValue d = DateParts(date);
    int16_t place = FindFixturePlace(d.day, d.month, d.year);
    // The search gives 0 for 31.12.99, which is later than the whole list. Place 1 is passed
    // instead, so that the refusal has to come from the list being full and not from a bad place
    // number.
    EXPECT_FALSE(InsertFixture(place == 0 ? 1 : place, 3, 1, 0)) << date;
    EXPECT_TRUE(FixtureList == before) << date;
  }
  EXPECT_EQ(FixtureList[40], before[40]);
}

// Removing place 1 of three must pull both later games up with all their fields and blank place 3,
// the one left over at the end. Without that blanking the last game would stand in the list twice.
TEST_F(FixtureListTest, RemoveMovesLaterGamesUp) {
  Fill({{"01.05.26", 1, 2, 0}, {"02.05.26", 2, 3, 1}, {"03.05.26", 3, 1, 0}});
  RemoveFixture(1);
  EXPECT_EQ(FixtureList[1], (MatchRecord{"02.05.26", 2, 3, 1}));
  EXPECT_EQ(FixtureList[2], (MatchRecord{"03.05.26", 3, 1, 0}));
  EXPECT_EQ(FixtureList[3], MatchRecord{});
  RemoveFixture(2);
  EXPECT_EQ(Homes(), std::vector<int16_t>{2});
  RemoveFixture(1);  // the only game
  EXPECT_TRUE(FixtureListEmpty());
  for (const auto& m : FixtureList) EXPECT_EQ(m, MatchRecord{});
}

// Place 40 is the edge of the list: no later game exists to move up, so the place has only to be
// blanked and the 39 before it stay put. The list ends at 12.02.26, so the later date added
// afterwards goes back into place 40.
TEST_F(FixtureListTest, RemovePlaceFortyOfAFullList) {
  std::vector<MatchRecord> games;
  for (const char* d : FortyDays()) games.push_back({d, 1, 2, 1});
  Fill(games);
  const auto before = FixtureList;
  RemoveFixture(40);
  for (int p = 1; p <= 39; ++p) EXPECT_EQ(FixtureList[p], before[p]) << p;
  EXPECT_EQ(FixtureList[40], MatchRecord{});  // empty date, teams 0, kind 0
  EXPECT_FALSE(FixtureListFull());
  // The freed place takes a new game again.
  Insert("28.02.26", 3);
  EXPECT_EQ(FixtureList[40].homeTeam, 3);
}

// Random adds and removes against a plain model of the rules: the list
// must always be packed, ordered, and never lose a game.
TEST_F(FixtureListTest, StaysPackedAndOrderedUnderAddsAndRemoves) {
  using Key = std::tuple<int, int, int>;  // year, month, day
  struct Game {
    Key date;
    int16_t id;
  };
  std::vector<Game> model;
  // A fixed seed repeats the same adds and removes in every run, so the step number in a failure
  // message is enough to find the failing state again.
  std::mt19937 rng(2718);
  int16_t nextId = 1;
  for (int step = 0; step < 600; ++step) {
    // The test for an empty model comes first, since the remainder below would otherwise divide by
    // zero. About one step in three removes a game, so the list tends to grow until it is full and
    // then hovers there.
    if (!model.empty() && rng() % 3 == 0) {
      int16_t place = static_cast<int16_t>(rng() % model.size() + 1);
      RemoveFixture(place);
      model.erase(model.begin() + (place - 1));
    } else {
      // Three days, two months and two years give just twelve dates, so a list of up to 40 games
      // holds many equal ones and the same-date rule is tried again and again.
      int day = 1 + static_cast<int>(rng() % 3), month = 1 + static_cast<int>(rng() % 2);
      int year = 26 + static_cast<int>(rng() % 2);
      EntryDate = Dated(day, month, year);
      int16_t place = FindFixturePlace(static_cast<int16_t>(day), static_cast<int16_t>(month),
                                       static_cast<int16_t>(year));
      Key key{year, month, day};
      // Place 0 skips the insertion and counts as refused. With 40 games both kinds of refusal
      // occur: the search finds no place, or it finds one and InsertFixture turns the game down.
      bool stored = place != 0 && InsertFixture(place, nextId, 1, 0);
      if (model.size() < 40) {
        ASSERT_TRUE(stored) << step;
        // The model's own form of the rule: stand before the first game whose date is the same or
        // later. The tuple compares year, then month, then day, and "<=" rather than "<" is what
        // puts the newest of equal dates first.
        auto at = std::find_if(model.begin(), model.end(), [&](const Game& g) { return key <= g.date; });
        model.insert(at, Game{key, nextId});
      } else {
        ASSERT_FALSE(stored) << step;
      }
      // The number goes up for refused games too, so an id is not used twice; 600 steps stay far
      // below the limit of int16_t.
      ++nextId;
    }
    // All 40 places are compared after each step, the used ones by game and date and the rest as
    // fully blank, so an error shows at the step that made it.
    for (int p = 1; p <= 40; ++p) {
      const MatchRecord& m = FixtureList[p];
      if (p <= static_cast<int>(model.size())) {
        const Game& g = model[static_cast<size_t>(p - 1)];
        ASSERT_EQ(m.homeTeam, g.id) << "step " << step << " place " << p;
        ASSERT_EQ(m.date, Dated(std::get<2>(g.date), std::get<1>(g.date), std::get<0>(g.date)));
      } else {
        ASSERT_EQ(m, MatchRecord{}) << "step " << step << " place " << p;
      }
    }
  }
}

// ---------------------------------------------------------------- screens

class FixtureScreenTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    // The base set-up runs before this, so the four short names hold for the tests. Their known
    // lengths let the tests work out the columns where a pairing ends.
    TeamCount = 4;
    Teams[1].name = "Alfa";
    Teams[2].name = "Beeta";
    Teams[3].name = "Gamma";
    Teams[4].name = "Delta";
  }
  // 24 games: 1-2 on one day, 3..21 a day each, 22-24 on one day; places
  // 2 and 24 are cup games.
  void TwentyFour() {
    std::vector<MatchRecord> games;
    for (int p = 1; p <= 24; ++p) {
      std::string date = p <= 2 ? "01.02.27" : p <= 21 ? Dated(p, 2, 27) : "20.03.27";
      // Home and away come from neighbouring remainders of 4, so a team does not meet itself:
      // place 1 is 2 against 3, place 24 is 1 against 2. The comparison gives kind 1 for the two
      // cup games and 0 for the rest.
      games.push_back({date, static_cast<int16_t>(p % 4 + 1), static_cast<int16_t>((p + 1) % 4 + 1),
                       static_cast<uint8_t>(p == 2 || p == 24)});
    }
    Fill(games);
  }
  std::string Names(int p) {
    // The names are looked up when called, so the result follows the present order of the list and
    // not the order in which it was filled.
    return Teams[FixtureList[p].homeTeam].name + "-" + Teams[FixtureList[p].awayTeam].name;
  }
  // Works on the current Screen, so a test of an earlier picture must copy that picture into
  // Screen first. The frame ends on row 24, and row 25, where the notices appear, has to be blank.
  void ExpectFrame() {
    EXPECT_EQ(Text(1, 1, 1), "┌");
    EXPECT_EQ(Text(80, 80, 24), "┘");
    EXPECT_EQ(Text(1, 1, 12), "│");
    EXPECT_EQ(Row(25), std::string(80, ' '));
  }
  void ExpectAllNormal() {
    // ASSERT leaves at the first wrong cell, so one bad colour does not report up to 2000
    // failures.
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) ASSERT_EQ(Attr(x, y), AttrOf(Role::Normal)) << x << "," << y;
  }
};

TEST_F(FixtureScreenTest, NumberedListInTwoColumns) {
  TwentyFour();
  // An odd colour is set beforehand, so the check for normal colour fails if the screen is drawn
  // in whatever colour was current.
  Screen.attr = Colors(3, 4);
  FixtureListScreen();
  ExpectFrame();
  ExpectAllNormal();
  // Columns 2 to 39 are 38 wide and the number with the date takes 13 of them: a blank, "1.", a
  // blank, eight for the date and another blank. The rest after the names must be blank.
  EXPECT_EQ(Text(2, 39, 2), " 1. 01.02.27 " + Names(1) + std::string(38 - 13 - Names(1).size(), ' '));
  EXPECT_EQ(Text(3, 14 + Names(2).size(), 3), "2." + std::string(10, ' ') + Names(2));  // same day: blanks
  EXPECT_EQ(Text(40, 40, 3), "c");
  EXPECT_EQ(Text(40, 40, 2), " ");
  EXPECT_EQ(Text(3, 14, 4), "3. 03.02.27 ");
  EXPECT_EQ(Text(3, 14, 10), "9. 09.02.27 ");
  EXPECT_EQ(Text(2, 14, 11), "10. 10.02.27 ");  // two-digit numbers start a column earlier
  EXPECT_EQ(Text(2, 14 + Names(22).size(), 23), "22. 20.03.27 " + Names(22));
  // Place 23 is compared with place 22 like any other.
  EXPECT_EQ(Text(41, 54 + Names(23).size(), 2), " 23." + std::string(10, ' ') + Names(23));
  EXPECT_EQ(Text(42, 54 + Names(24).size(), 3), "24." + std::string(10, ' ') + Names(24));
  EXPECT_EQ(Text(78, 78, 3), "c");
  // Rows 2 to 23 hold 22 games a column, so place 23 opens the right column and only rows 2 and 3
  // are used there.
  for (int y = 4; y <= 23; ++y) EXPECT_EQ(Text(41, 79, y), std::string(39, ' ')) << y;
}

TEST_F(FixtureScreenTest, EmptyPlacesWriteNothing) {
  Fill({{"01.02.27", 1, 2, 1}});
  FixtureList[3] = {"05.02.27", 0, 2, 1};  // no home team: empty whatever it holds
  FixtureListScreen();
  // Column 22 cuts the comparison in the middle of "Beeta"; the cut is in the range read here, not
  // in what the screen shows.
  EXPECT_EQ(Text(3, 22, 2), "1. 01.02.27 Alfa-Bee");
  for (int y = 3; y <= 23; ++y) EXPECT_EQ(Text(2, 79, y), std::string(78, ' ')) << y;
  EXPECT_EQ(keys.Presents(), 0);  // the list does not wait
}

// Two keys are queued and exactly one may be used. The current colour must be normal again
// afterwards, although the message itself is in the notice colour; otherwise later output would
// inherit it.
TEST_F(FixtureScreenTest, NoGamesScreenWaitsForOneKey) {
  Screen.attr = Colors(3, 4);
  Ext(scan::Down);  // an extended key is one key
  Key('x');
  NoGamesScreen();
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_EQ(Text(34, 46, 12), "Ei otteluita.");
  for (int x = 34; x <= 46; ++x) EXPECT_EQ(Attr(x, 12), AttrOf(Role::Notice));
  EXPECT_EQ(Attr(33, 12), AttrOf(Role::Normal));
  EXPECT_EQ(Screen.attr, AttrOf(Role::Normal));
  ExpectFrame();
}

TEST_F(FixtureScreenTest, ChooseGameAsksAgainForAnEmptyPlace) {
  Fill({{"01.02.27", 1, 2, 0}, {"02.02.27", 2, 1, 0}});
  Keys("3");
  Key(key::Enter);
  // The queued keys end after the refused number, so the call is stopped while it waits again, and
  // the blank field with the cursor at its start can be checked.
  EXPECT_EQ(RunUntilKeysEnd([] { ChooseGame(67, 22); }), test::kWaitingForKey);
  EXPECT_EQ(Text(67, 68, 22), "  ");  // asked again in the same field
  EXPECT_EQ(Attr(67, 22), AttrOf(Role::Field));
  EXPECT_EQ(Screen.cursorX, 67);
  EXPECT_EQ(Screen.cursorY, 22);

  Keys("3");
  Key(key::Enter);
  Keys("2");
  Key(key::Enter);
  bool chosen = false;
  EXPECT_EQ(RunUntilKeysEnd([&] { chosen = ChooseGame(67, 22); }), test::kReturned);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(InputNumber, 2);

  InputNumber = 9;
  Keys("1");
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([&] { chosen = ChooseGame(67, 22); }), test::kReturned);
  // The variable was true from the call before, so false shows that Esc really changed the answer
  // even though a digit had been typed.
  EXPECT_FALSE(chosen);
  EXPECT_EQ(InputKey, key::Esc);
}

// ---------------------------------------------------------------- commands

class FixtureCommandTest : public FixtureScreenTest {
 protected:
  void SetUp() override {
    FixtureScreenTest::SetUp();
    // The command tests need a current league, since the commands save to its file. Only the
    // league in memory is filled here; no league file is written, and that is what lets Saved()
    // tell whether a command stored anything.
    svc::StartValues();
    CurrentLeague = 1;
  }
  void Number(int n) {
    Keys(std::to_string(n));
    Key(key::Enter);
  }
  // Typed at the offered date: its first digit starts the typing.
  void Date(const char* sixDigits) {
    // Only digits are typed, and the dots belong to the field: "150526" appears as 15.05.26.
    Keys(sixDigits);
    Key(key::Enter);
  }
  LeagueData Stored() {
    LeagueData d;
    ReadLeagueFile(1, d);
    return d;
  }
  bool Saved() { return std::filesystem::exists(LeagueFileName(1)); }
  // The table screen is up: its menu bar stands on row 2.
  bool TableShown() {
    // The width is taken from the text before conversion, where one byte is one screen column. In
    // UTF-8 a letter such as ä takes two bytes and the range would come out too wide.
    return Text(5, 4 + static_cast<int>(MenuBarText().size()), 2) == ToUtf8(MenuBarText());
  }
  // Columns x1..x2 of row y as the console showed them at the latest key read.
  std::string Presented(int x1, int x2, int y) {
    std::string cp;
    // Reads the picture kept by the console instead of Screen, because a finished command has
    // already drawn the table over its own prompts and notices.
    for (int x = x1; x <= x2; ++x) cp += static_cast<char>(keys.LastPresented().at(x, y).ch);
    return ToUtf8(cp);
  }
};

using AddGameTest = FixtureCommandTest;

const std::string kFullNotice = "Otteluluettelo on täynnä: peliä ei lisätty. < Press key >";

// The letters k and e change meaning on the way: at the kind question k is a league game and e a
// cup game, at the other questions k is yes and e is no. The new date lies between the two listed
// ones, so the game must land at place 2 and push the 20.05.26 game to place 3.
TEST_F(AddGameTest, OnePassDrawsItsPromptsAndStoresTheGameAtItsPlace) {
  Fill({{"10.05.26", 3, 4, 0}, {"20.05.26", 4, 3, 0}});
  Number(1);
  Number(2);
  Date("150526");
  Key('e');  // cup game
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kWaitingForKey);  // waiting at the repeat question

  EXPECT_EQ(Text(5, 20, 4), " 1. Alfa        ");
  EXPECT_EQ(Text(5, 20, 5), " 2. Beeta       ");
  EXPECT_EQ(Text(5, 20, 6), " 3. Gamma       ");
  // The mark covers the whole 16-column entry, padding included, not just the name.
  for (int x = 5; x <= 20; ++x) {
    EXPECT_EQ(Attr(x, 4), AttrOf(Role::HomeMark)) << x;  // home team marked
    EXPECT_EQ(Attr(x, 5), AttrOf(Role::AwayMark)) << x;  // away team marked
    EXPECT_EQ(Attr(x, 6), AttrOf(Role::Normal)) << x;
  }
  EXPECT_EQ(Text(45, 68, 4), "Kotijoukkueen numero?   ");
  EXPECT_EQ(Attr(45, 4), AttrOf(Role::Notice));
  EXPECT_EQ(Text(70, 70, 4), "1");
  EXPECT_EQ(Text(45, 68, 5), "Vierasjoukkueen numero? ");
  EXPECT_EQ(Attr(45, 5), AttrOf(Role::Heading));
  EXPECT_EQ(Text(70, 70, 5), "2");
  EXPECT_EQ(Text(45, 55, 7), "Alfa-Beeta ");
  EXPECT_EQ(Attr(45, 7), AttrOf(Role::Normal));
  EXPECT_EQ(Text(45, 75, 9), "Ottelun päivämäärä (PP.KK.VV)? ");
  EXPECT_EQ(Text(65, 72, 10), "15.05.26");
  EXPECT_EQ(Attr(65, 10), AttrOf(Role::Field));
  EXPECT_EQ(Attr(72, 10), AttrOf(Role::Field));
  EXPECT_EQ(Text(45, 72, 12), "Sarja(k)- vai cup(e)-ottelu?");
  EXPECT_EQ(Attr(45, 12), AttrOf(Role::Normal));
  EXPECT_EQ(Text(45, 63, 14), "Oletko varma (k/e)?");
  EXPECT_EQ(Text(45, 73, 16), "Lisäätkö uuden ottelun (k/e)?");
  EXPECT_EQ(Attr(45, 16), AttrOf(Role::Normal));

  EXPECT_EQ(FixtureList[1], (MatchRecord{"10.05.26", 3, 4, 0}));
  EXPECT_EQ(FixtureList[2], (MatchRecord{"15.05.26", 1, 2, 1}));
  EXPECT_EQ(FixtureList[3], (MatchRecord{"20.05.26", 4, 3, 0}));
  EXPECT_EQ(Stored(), League);  // saved before the repeat question
}

TEST_F(AddGameTest, AwayInputRefusesTheHomeTeam) {
  Number(2);
  Number(2);
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kWaitingForKey);
  EXPECT_EQ(Text(70, 70, 5), " ");  // the same field, blank again
  EXPECT_EQ(Attr(70, 5), AttrOf(Role::Field));
  EXPECT_EQ(Screen.cursorX, 70);
  EXPECT_EQ(Screen.cursorY, 5);
  EXPECT_EQ(Text(45, 55, 7), std::string(11, ' '));  // no pairing yet

  // The run above was left at the away prompt, so this one starts from the beginning and needs the
  // home team again. The second 2 is refused and the 3 is taken by the same field.
  Number(2);
  Number(2);
  Number(3);
  Date("150526");
  Key('k');
  Key('k');
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned);
  EXPECT_EQ(FixtureList[1], (MatchRecord{"15.05.26", 2, 3, 0}));
}

TEST_F(AddGameTest, OnlyLowerCaseKAndEAnswer) {
  struct Case {
    char kindKey;
    uint8_t kind;
  };
  for (Case c : {Case{'k', 0}, Case{'e', 1}}) {
    // The list is emptied for each round, so the game of the second round also lands at place 1
    // and is not judged by the first round's game.
    Fill({});
    Number(1);
    Number(2);
    Date("150526");
    for (uint8_t k : {'K', 'E', '\x1b', 'x', '\r'}) Key(k);
    // Wrong keys are queued at all three questions, an extended one among them. If one of them
    // were taken as an answer, the later keys would fall to the wrong questions and the stored
    // game or the number of keys left would differ.
    Ext(scan::Up);
    Key(static_cast<uint8_t>(c.kindKey));
    for (uint8_t k : {'E', 'K', '\x1b'}) Key(k);
    Key('k');  // confirmation
    for (uint8_t k : {'K', '\x1b'}) Key(k);
    Key('e');  // no more
    EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned) << c.kindKey;
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(FixtureList[1], (MatchRecord{"15.05.26", 1, 2, c.kind})) << c.kindKey;
    EXPECT_EQ(Stored(), League);
    EXPECT_TRUE(TableShown());
  }
}

TEST_F(AddGameTest, EscAtTeamsOrDateLeavesWithoutChange) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
  };
  auto k = [](uint8_t c) { return KeyEvent{false, c}; };
  // In the last case k accepts the offered date, k makes it a league game, e declines to store it
  // and k asks for another pass, where Esc then leaves at the home team. Nothing has been
  // confirmed by then, so the league must be unchanged there as well.
  const Case cases[] = {
      {"AtHomeTeam", {k(key::Esc)}},
      {"AtHomeTeamAfterDigit", {k('3'), k(key::Esc)}},
      {"AtAwayTeam", {k('1'), k(key::Enter), k(key::Esc)}},
      {"AtAwayTeamAfterRefusal", {k('1'), k(key::Enter), k('1'), k(key::Enter), k(key::Esc)}},
      {"AtOfferedDate", {k('1'), k(key::Enter), k('2'), k(key::Enter), k(key::Esc)}},
      {"WhileTypingDate", {k('1'), k(key::Enter), k('2'), k(key::Enter), k('1'), k('5'), k(key::Esc)}},
      {"AfterSecondPassStarted", {k('1'), k(key::Enter), k('2'), k(key::Enter), k('k'), k('k'), k('e'), k('k'), k(key::Esc)}},
  };
  for (const Case& c : cases) {
    Fill({{"10.05.26", 3, 4, 0}});
    TableMode = 2;
    const LeagueData before = League;
    for (auto key : c.keys) keys.Push(key);
    // Returning with no keys left proves that Esc ended the command by itself; a repeat question
    // would have left it waiting for a key.
    EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned) << c.name;
    EXPECT_EQ(keys.Remaining(), 0u) << c.name;  // no repeat question was asked
    EXPECT_TRUE(League == before) << c.name;
    EXPECT_FALSE(Saved()) << c.name;
    EXPECT_TRUE(TableShown()) << c.name;
    EXPECT_EQ(TableMode, 2) << c.name;
  }
}

TEST_F(AddGameTest, NoAtTheConfirmationStoresNothingButOffersAnother) {
  Fill({{"10.05.26", 3, 4, 0}});
  const LeagueData before = League;
  Number(1);
  Number(2);
  Date("150526");
  Key('k');
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kWaitingForKey);
  EXPECT_EQ(Text(45, 73, 16), "Lisäätkö uuden ottelun (k/e)?");
  EXPECT_TRUE(League == before);
  EXPECT_FALSE(Saved());

  // Yes to another: a fresh pass with the cleared screen and team list.
  Number(1);
  Number(2);
  Date("150526");
  Key('k');
  Key('e');
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kWaitingForKey);
  EXPECT_EQ(Text(45, 68, 4), "Kotijoukkueen numero?   ");
  // Row 5 held the away prompt in the pass before; blank columns show that the screen was cleared
  // and not merely written over.
  EXPECT_EQ(Text(45, 79, 5), std::string(35, ' '));
  EXPECT_EQ(Attr(5, 4), AttrOf(Role::Normal));  // no marks left from the last pass
  EXPECT_EQ(Text(5, 20, 4), " 1. Alfa        ");
  EXPECT_FALSE(Saved());
}

// The first new game shares its date with the one listed and goes in front of it. The second,
// 01.06.26, passes both and becomes the third, which shows that the second pass searches the list
// as the first one left it.
TEST_F(AddGameTest, SeveralPassesAndTheSameDateFirst) {
  Fill({{"15.05.26", 3, 4, 0}});
  Number(1);
  Number(2);
  Date("150526");
  Key('k');
  Key('k');
  Key('k');  // another
  Number(4);
  Number(1);
  Date("010626");
  Key('e');
  Key('k');
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(FixtureList[1], (MatchRecord{"15.05.26", 1, 2, 0}));
  EXPECT_EQ(FixtureList[2], (MatchRecord{"15.05.26", 3, 4, 0}));
  EXPECT_EQ(FixtureList[3], (MatchRecord{"01.06.26", 4, 1, 1}));
  EXPECT_EQ(Stored(), League);
  EXPECT_TRUE(TableShown());
}

TEST_F(AddGameTest, AFullListIsRefusedWithANoticeAndNothingIsLost) {
  std::vector<MatchRecord> games;
  // The 39 games run from 01.01.26 to 11.02.26 and leave one place free. The new game has the
  // first one's date and takes place 1, so all the others move down and the last, games[38], must
  // be found at place 40.
  for (int i = 0; i < 39; ++i) games.push_back({Dated(1 + i % 28, 1 + i / 28, 26), 3, 4, 0});
  Fill(games);
  // The fortieth game still goes in; the next pass is refused at once.
  Number(1);
  Number(2);
  Date("010126");
  Key('k');
  Key('k');
  Key('k');
  Key(' ');  // answers the notice
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Presented(5, 61, 25), kFullNotice);
  for (int x = 5; x < 5 + 57; ++x) EXPECT_EQ(keys.LastPresented().at(x, 25).attr, AttrOf(Role::Notice)) << x;
  EXPECT_EQ(FixtureList[1], (MatchRecord{"01.01.26", 1, 2, 0}));
  EXPECT_EQ(FixtureList[40], games[38]);
  EXPECT_TRUE(FixtureListFull());
  EXPECT_EQ(Stored(), League);
  EXPECT_TRUE(TableShown());

  // Once full, the command only shows the notice and goes back.
  const auto before = test::ReadBytes(LeagueFileName(1));
  const LeagueData full = League;
  Key('x');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Presented(5, 61, 25), kFullNotice);
  // The refusal must change neither the league in memory nor the bytes of its file, and the notice
  // row must be blank again once the table is back.
  EXPECT_TRUE(League == full);
  EXPECT_EQ(test::ReadBytes(LeagueFileName(1)), before);
  EXPECT_EQ(Row(25), std::string(80, ' '));
}

TEST_F(AddGameTest, LeagueWithFewerThanTwoTeamsSaysSo) {
  for (int16_t count : {0, 1}) {
    TeamCount = count;
    // A fresh console for each count drops the keys and the picture of the round before, so the
    // notice checked below must come from this round.
    keys = ScriptedConsole{};
    // A digit is used on purpose: it would be taken as a home team number if the prompt came up,
    // but here it has to answer the notice.
    Key('1');  // answers the notice
    EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned) << count;
    EXPECT_EQ(keys.Remaining(), 0u) << count;
    EXPECT_EQ(Presented(5, 64, 25), "Sarjassa on oltava vähintään kaksi joukkuetta. < Press key >") << count;
    EXPECT_EQ(keys.LastPresented().at(5, 25).attr, AttrOf(Role::Notice));
    EXPECT_EQ(Presented(45, 65, 4), std::string(21, ' ')) << count;  // no team prompt
    EXPECT_TRUE(FixtureListEmpty());
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(TableShown());
  }
}

using DeleteGameTest = FixtureCommandTest;

TEST_F(DeleteGameTest, PromptsAndConfirmation) {
  Fill({{"01.02.27", 1, 2, 0}, {"01.02.27", 3, 4, 0}, {"08.02.27", 2, 3, 0}});
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kWaitingForKey);
  EXPECT_EQ(Text(3, 24, 2), "1. 01.02.27 Alfa-Beeta");
  EXPECT_EQ(Text(52, 64, 22), "Pelin numero?");
  EXPECT_EQ(Attr(52, 22), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(67, 22), AttrOf(Role::Field));
  EXPECT_EQ(Screen.cursorX, 67);

  Number(2);
  // The command starts again with the list unchanged and is stopped at the confirmation. The
  // pairing replaces the number prompt on the same row, so the old field colour at column 67 must
  // be gone too.
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kWaitingForKey);
  EXPECT_EQ(Text(52, 79, 21), std::string(28, ' '));
  EXPECT_EQ(Text(52, 79, 22), "Gamma-Delta" + std::string(17, ' '));
  for (int x = 52; x <= 62; ++x) EXPECT_EQ(Attr(x, 22), AttrOf(Role::Heading));
  EXPECT_EQ(Attr(67, 22), AttrOf(Role::Normal));  // the number field went with the clearing
  EXPECT_EQ(Text(52, 79, 23), "Oletko varma (k/e)?" + std::string(9, ' '));
  EXPECT_EQ(Attr(52, 23), AttrOf(Role::Normal));
}

TEST_F(DeleteGameTest, DeletingPlaceOneRenumbersTheList) {
  Fill({{"01.02.27", 1, 2, 0}, {"01.02.27", 3, 4, 1}, {"08.02.27", 2, 3, 0}});
  Number(1);
  Key('K');  // capitals are ignored
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kWaitingForKey);  // at the repeat question
  EXPECT_EQ(FixtureList[1], (MatchRecord{"01.02.27", 3, 4, 1}));
  EXPECT_EQ(FixtureList[2], (MatchRecord{"08.02.27", 2, 3, 0}));
  EXPECT_EQ(FixtureList[3], MatchRecord{});
  EXPECT_EQ(Stored(), League);
  // While it stood second, this game shared its date with the one above and would have been listed
  // without it. Now that it leads the list the date must appear, and the cup mark has to move up
  // to row 2 with the game.
  EXPECT_EQ(Text(3, 25, 2), "1. 01.02.27 Gamma-Delta");
  EXPECT_EQ(Text(40, 40, 2), "c");
  EXPECT_EQ(Text(3, 25, 3), "2. 08.02.27 Beeta-Gamma");
  EXPECT_EQ(Text(2, 39, 4), std::string(38, ' '));
  EXPECT_EQ(Text(52, 79, 22), "Poistatko toisen (k/e)?" + std::string(5, ' '));
  EXPECT_EQ(Text(52, 79, 21), std::string(28, ' '));
  EXPECT_EQ(Text(52, 79, 23), std::string(28, ' '));

  // Yes to another: the question goes and the number is asked again.
  Number(1);
  Key('k');
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kWaitingForKey);
  // "Pelin numero?" is ten columns shorter than the repeat question it replaces; the blanks prove
  // that no end of the question is left behind it.
  EXPECT_EQ(Text(52, 74, 22), "Pelin numero?" + std::string(10, ' '));
  EXPECT_EQ(FixtureList[1], (MatchRecord{"08.02.27", 2, 3, 0}));
}

// Declining leads to the same repeat question as a deletion does, but without a save. The second
// run answers it with e and so checks the way out to the table.
TEST_F(DeleteGameTest, NoAtTheConfirmationKeepsTheListButAsksAgain) {
  Fill({{"01.02.27", 1, 2, 0}, {"08.02.27", 2, 3, 0}});
  const LeagueData before = League;
  Number(2);
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kWaitingForKey);
  EXPECT_EQ(Text(52, 74, 22), "Poistatko toisen (k/e)?");
  EXPECT_TRUE(League == before);
  EXPECT_FALSE(Saved());

  Number(2);
  Key('e');
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(League == before);
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(TableShown());
}

TEST_F(DeleteGameTest, DeletingTheOnlyGameEndsTheCommand) {
  Fill({{"01.02.27", 1, 2, 0}});
  Number(3);  // an empty place is asked again
  Number(1);
  Key('k');
  // No answer to a repeat question is queued. Returning with no keys left shows that the command
  // ends by itself once the list is empty.
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(FixtureListEmpty());
  EXPECT_TRUE(Stored() == League);
  EXPECT_TRUE(TableShown());
}

TEST_F(DeleteGameTest, NoGamesOrEscLeaveTheListAlone) {
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Presented(34, 46, 12), "Ei otteluita.");
  EXPECT_TRUE(TableShown());

  Fill({{"01.02.27", 1, 2, 0}});
  Number(1);
  Key(key::Esc);  // Esc answers neither question
  Key('e');
  Key(key::Esc);
  // Both Esc keys are passed over and e declines the deletion, so the run stops at the repeat
  // question. In the next run k leads back to the number field, and there Esc does leave the
  // command.
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kWaitingForKey);
  EXPECT_EQ(Text(52, 74, 22), "Poistatko toisen (k/e)?");
  Number(1);
  Key('e');
  Key('k');
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd(DeleteGame), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(FixtureList[1], (MatchRecord{"01.02.27", 1, 2, 0}));
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(TableShown());
}

using ListingTest = FixtureCommandTest;

TEST_F(ListingTest, UpcomingGamesShowEachDayOnceAndTopOfEachColumn) {
  TwentyFour();
  TableMode = 1;
  Key(' ');
  Key('x');
  EXPECT_EQ(RunUntilKeysEnd(UpcomingGames), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 1u);  // one key is waited for
  EXPECT_TRUE(TableShown());
  EXPECT_EQ(TableMode, 1);

  const ScreenBuffer& shown = keys.LastPresented();
  // The check helpers read Screen, so the picture from the time of the key wait is put there for a
  // while and the table screen is kept aside to be put back at the end.
  ScreenBuffer table = Screen;
  Screen = shown;
  ExpectFrame();
  ExpectAllNormal();
  // This list has no numbers, so the date with its blanks takes ten columns and the names start at
  // column 12. A repeated date becomes ten blanks, which keeps the names in line.
  EXPECT_EQ(Text(2, 11 + Names(1).size(), 2), " 01.02.27 " + Names(1));
  EXPECT_EQ(Text(2, 11 + Names(2).size(), 3), "          " + Names(2));
  EXPECT_EQ(Text(40, 40, 3), "c");
  EXPECT_EQ(Text(40, 40, 2), " ");
  EXPECT_EQ(Text(2, 11 + Names(3).size(), 4), " 03.02.27 " + Names(3));
  EXPECT_EQ(Text(2, 11, 23), " 20.03.27 ");  // place 22
  // Place 23 has the date of place 22 and still shows it at the top.
  EXPECT_EQ(Text(41, 51 + Names(23).size(), 2), " " + std::string(" 20.03.27 ") + Names(23));
  EXPECT_EQ(Text(42, 51 + Names(24).size(), 3), "          " + Names(24));
  EXPECT_EQ(Text(78, 78, 3), "c");
  EXPECT_EQ(Text(78, 78, 2), " ");
  for (int y = 4; y <= 23; ++y) EXPECT_EQ(Text(41, 79, y), std::string(39, ' ')) << y;
  Screen = table;
}

TEST_F(ListingTest, UpcomingGamesWithoutGames) {
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd(UpcomingGames), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Presented(34, 46, 12), "Ei otteluita.");
  EXPECT_TRUE(TableShown());
}

// A result's place fixes its row: places 23 to 40 fill the right column from row 2, so place 36
// stands on row 15 and place 40 on row 19. Empty places keep their rows blank instead of closing
// up, and the right column has no places for rows 20 to 23.
TEST_F(ListingTest, LatestResultsFillTheScreenFromTheEnd) {
  ResultList[36] = {"01.02.27", 1, 2, 3, 1, 0};
  ResultList[37] = {"03.02.27", 3, 4, 0, 0, 1};
  ResultList[38] = {"03.02.27", 2, 1, 10, 0, 0};
  ResultList[39] = {"05.02.27", 4, 3, 2, 2, 1};
  ResultList[40] = {"05.02.27", 1, 3, 1, 12, 0};
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd(LatestResults), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(TableShown());

  ScreenBuffer table = Screen;
  Screen = keys.LastPresented();
  ExpectFrame();
  ExpectAllNormal();
  for (int y = 2; y <= 23; ++y) EXPECT_EQ(Text(2, 41, y), std::string(40, ' ')) << y;
  for (int y : {2, 14, 20, 21, 22, 23}) EXPECT_EQ(Text(42, 79, y), std::string(38, ' ')) << y;
  EXPECT_EQ(Text(42, 79, 15), "01.02.27 Alfa-Beeta" + std::string(13, ' ') + "3-1   ");
  EXPECT_EQ(Text(42, 79, 16), "03.02.27 Gamma-Delta" + std::string(12, ' ') + "0-0 c ");
  EXPECT_EQ(Text(42, 79, 17), "         Beeta-Alfa" + std::string(13, ' ') + "10-0  ");
  EXPECT_EQ(Text(42, 79, 18), "05.02.27 Delta-Gamma" + std::string(12, ' ') + "2-2 c ");
  EXPECT_EQ(Text(42, 79, 19), "         Alfa-Gamma" + std::string(13, ' ') + "1-12  ");
  Screen = table;
}

TEST_F(ListingTest, LatestResultsInTheLeftColumnAndAtTheTopOfTheRight) {
  ResultList[1] = {"01.02.27", 1, 2, 3, 1, 1};
  ResultList[2] = {"01.02.27", 3, 4, 0, 2, 0};
  ResultList[22] = {"09.02.27", 2, 3, 1, 1, 0};
  ResultList[23] = {"09.02.27", 4, 1, 5, 0, 1};
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd(LatestResults), test::kReturned);
  Screen = keys.LastPresented();
  EXPECT_EQ(Text(2, 40, 2), " 01.02.27 Alfa-Beeta" + std::string(14, ' ') + "3-1 c");
  EXPECT_EQ(Text(2, 40, 3), "          Gamma-Delta" + std::string(13, ' ') + "0-2  ");
  EXPECT_EQ(Text(2, 40, 23), " 09.02.27 Beeta-Gamma" + std::string(13, ' ') + "1-1  ");
  // Place 23 has the same date as place 22 but starts a new column, so the date is shown again. In
  // the left column place 2 does lose its repeated date.
  EXPECT_EQ(Text(42, 79, 2), "09.02.27 Delta-Alfa" + std::string(13, ' ') + "5-0 c ");
  for (int y = 4; y <= 22; ++y) EXPECT_EQ(Text(2, 40, y), std::string(39, ' ')) << y;
}

TEST_F(ListingTest, TheCupMarkNeverHidesAScoreDigit) {
  // Left column: place 1 on row 2 (score from column 36, mark at 40);
  // right column: place 23 on row 2 (score from 74, mark at 78).
  struct Case {
    int16_t place, homeGoals, awayGoals;
    const char* shown;  // the score and what follows it, to the column's end
  };
  // The mark normally stands at the fifth position from the start of the score. "10-12" fills all
  // five, so the mark moves one further, to column 41 on the left or 79 on the right, which is
  // still inside the frame.
  const Case cases[] = {
      {1, 1, 2, "1-2 c "},  {1, 10, 1, "10-1c "},  {1, 10, 12, "10-12c"},  {1, 1, 12, "1-12c "},
      {23, 3, 4, "3-4 c "}, {23, 10, 1, "10-1c "}, {23, 10, 12, "10-12c"}, {23, 14, 14, "14-14c"},
  };
  for (const Case& c : cases) {
    // Clearing removes the result of the case before; otherwise a left-column game would still be
    // on the screen when a right-column case is checked.
    ResultList = {};
    ResultList[c.place] = {"01.02.27", 1, 2, c.homeGoals, c.awayGoals, 1};
    Key(' ');
    EXPECT_EQ(RunUntilKeysEnd(LatestResults), test::kReturned);
    Screen = keys.LastPresented();
    const int at = c.place == 1 ? 36 : 74;
    EXPECT_EQ(Text(at, at + 5, 2), c.shown) << c.place << " " << c.shown;
    EXPECT_EQ(Text(80, 80, 2), "│") << c.shown;
    // The right column begins at column 42. It shows the "0" of its date for place 23 and must be
    // blank for place 1, whose mark may reach column 41 at most.
    EXPECT_EQ(Text(42, 42, 2), c.place == 1 ? " " : "0") << c.shown;  // the right column untouched
  }
}

// Unlike the upcoming games, an empty result list brings no message, only the frame. The extended
// key alone ends the wait, so the x stays in the queue.
TEST_F(ListingTest, LatestResultsWithoutResultsShowAnEmptyFrame) {
  Ext(scan::F10);
  Key('x');
  EXPECT_EQ(RunUntilKeysEnd(LatestResults), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 1u);
  Screen = keys.LastPresented();
  ExpectFrame();
  for (int y = 2; y <= 23; ++y) EXPECT_EQ(Text(2, 79, y), std::string(78, ' ')) << y;
}

}  // namespace
