/*
 * Checks the list from which a long-odds game is chosen, through what it leaves on the screen and
 * in the globals. ListCursorShow gathers the games dated LongOddsDate from the flagged leagues,
 * records each in ChoiceLeague and ChoiceFixture, and ends with a typing line whose two entries
 * are 0. ListCursorDown and ListCursorUp then move ChoiceIndex and the highlight, so each test
 * calls ListCursorShow before them. The fixture stores four leagues as files while league 1 stays
 * in memory, which lets the tests tell file data from memory data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "harness.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {


// The choice list: columns 41..69 of rows 5..20, inside the frame
// (40, 4)-(70, 21) that the new-item screen draws.
std::string Line(int row) {
  std::string t = Text(41, 69, row);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased and the row reads as "".
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

class ChoiceTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    LongOddsDate = "05.03.27";
    test::StoreLeague(2, {"Alfa", "Beeta", "Gamma"},
                {{"05.03.27", 1, 2, 0}, {"05.03.27", 3, 1, 1}, {"06.03.27", 2, 3, 0}});
    test::StoreLeague(3, {"Kolmas", "Neljäs"}, {{"05.03.27", 1, 2, 0}});
    test::StoreLeague(4, {"Delta", "Eeta"}, {{"04.03.27", 1, 2, 0}, {"05.03.27", 2, 1, 0}});
    // Long-odds flags sit ten places after the pools flags: league 2 is index 11 here, while
    // league 3's pools flag is index 2.
    BetLeagueFlags[10 + 2 - 1] = 1;
    BetLeagueFlags[10 + 4 - 1] = 1;
    BetLeagueFlags[3 - 1] = 1;       // league 3 is a pools league only
    BetLeagueFlags[10 + 5 - 1] = 2;  // only 1 chooses
    // This league has a game on the day too, so only its flag value 2 can keep it off the list.
    test::StoreLeague(5, {"Viides", "Kuudes"}, {{"05.03.27", 1, 2, 0}});
    CurrentLeague = 1;
    LoadedLeague = 1;
    NameTeams({"Muisti"});
    // The frame's sides, which the list must leave alone.
    for (int y = 5; y <= 20; ++y) {
      Screen.at(40, y).ch = '|';
      Screen.at(70, y).ch = '|';
    }
  }

  // The rows 5..20 whose whole line is highlighted.
  static std::vector<int> Highlighted() {
    std::vector<int> rows;
    for (int y = 5; y <= 20; ++y) {
      bool all = true;
      // One cell in another colour disqualifies the row, so a highlight that falls short of either
      // edge is not counted.
      for (int x = 41; x <= 69; ++x) all = all && Attr(x, y) == AttrOf(Role::Field);
      if (all) rows.push_back(y);
    }
    return rows;
  }

  void ExpectFrameKept() {
    for (int y = 5; y <= 20; ++y) {
      EXPECT_EQ(Screen.at(40, y).ch, '|') << y;
      EXPECT_EQ(Screen.at(70, y).ch, '|') << y;
    }
  }
};

TEST_F(ChoiceTest, ListsTheDaysGamesOfTheLongOddsLeaguesThenTheTypingLine) {
  const LeagueData inMemory = League;
  ListCursorShow();
  EXPECT_EQ(Line(5), "Alfa-Beeta");
  EXPECT_EQ(Line(6), "Gamma-Alfa");  // a cup game is a game too
  EXPECT_EQ(Line(7), "Eeta-Delta");
  EXPECT_EQ(Line(8), "Kirjoita nimet");
  for (int y = 9; y <= 20; ++y) EXPECT_EQ(Line(y), "") << y;
  // Entries go by league, then by place in its fixture list. Eeta-Delta has place 2 because place
  // 1 of league 4 holds the game of the day before; the closing 0, 0 is the typing line.
  const std::vector<int16_t> leagues = {2, 2, 4, 0}, places = {1, 2, 2, 0};
  for (size_t i = 0; i < leagues.size(); ++i) {
    EXPECT_EQ(ChoiceLeague[i + 1], leagues[i]) << i + 1;
    EXPECT_EQ(ChoiceFixture[i + 1], places[i]) << i + 1;
  }
  EXPECT_EQ(ChoiceLeague[5], 0);
  EXPECT_EQ(ChoiceFixture[5], 0);
  EXPECT_EQ(ChoiceIndex, 1);
  EXPECT_EQ(Highlighted(), std::vector<int>{5});
  EXPECT_EQ(Attr(41, 6), AttrOf(Role::Normal));
  EXPECT_EQ(Screen.attr, AttrOf(Role::Normal));
  ExpectFrameKept();
  // The league in memory is not touched by reading the others.
  EXPECT_EQ(League, inMemory);
  EXPECT_EQ(LoadedLeague, 1);
  EXPECT_EQ(CurrentLeague, 1);
}

TEST_F(ChoiceTest, TheLeagueInMemoryIsListedFromMemory) {
  // League 4 in memory, with a game of the day not stored yet and its
  // stored game of the day removed.
  CurrentLeague = 4;
  LoadLeague();
  // Only memory changes here. A list read from the file would still show Eeta-Delta at place 2
  // instead of Delta-Eeta at place 3.
  FixtureList[2] = MatchRecord{};
  FixtureList[3] = {"05.03.27", 1, 2, 0};
  ListCursorShow();
  EXPECT_EQ(Line(7), "Delta-Eeta");
  EXPECT_EQ(ChoiceLeague[3], 4);
  EXPECT_EQ(ChoiceFixture[3], 3);
  EXPECT_EQ(Line(8), "Kirjoita nimet");
}

TEST_F(ChoiceTest, DownAndUpMoveTheHighlightAndStopAtTheEnds) {
  ListCursorShow();
  ListCursorUp();  // on the first line: stays
  EXPECT_EQ(ChoiceIndex, 1);
  ListCursorDown();
  EXPECT_EQ(ChoiceIndex, 2);
  EXPECT_EQ(Highlighted(), std::vector<int>{6});
  // More steps than there are lines: from 2 the index reaches 4, the typing line, and the
  // remaining presses must change nothing.
  for (int i = 0; i < 10; ++i) ListCursorDown();
  EXPECT_EQ(ChoiceIndex, 4);
  EXPECT_EQ(ChoiceLeague[ChoiceIndex], 0);
  EXPECT_EQ(Highlighted(), std::vector<int>{8});
  ListCursorUp();
  EXPECT_EQ(ChoiceIndex, 3);
  EXPECT_EQ(ChoiceLeague[ChoiceIndex], 4);
  EXPECT_EQ(ChoiceFixture[ChoiceIndex], 2);
  EXPECT_EQ(Highlighted(), std::vector<int>{7});
  EXPECT_EQ(Line(7), "Eeta-Delta");
  EXPECT_EQ(Line(8), "Kirjoita nimet");
  ExpectFrameKept();
}

TEST_F(ChoiceTest, OnlyTheTypingLineWhenNothingMatches) {
  struct Case {
    const char* name;
    const char* date;
    bool noLeagues;
  };
  for (const Case& c : {Case{"no game that day", "07.03.27", false}, Case{"no league chosen", "05.03.27", true}}) {
    LongOddsDate = c.date;
    // The flags are not set again afterwards, so this case has to come last.
    if (c.noLeagues) BetLeagueFlags.fill(0);
    ListCursorShow();
    EXPECT_EQ(Line(5), "Kirjoita nimet") << c.name;
    EXPECT_EQ(Line(6), "") << c.name;
    EXPECT_EQ(ChoiceIndex, 1) << c.name;
    EXPECT_EQ(ChoiceLeague[1], 0) << c.name;
    EXPECT_EQ(ChoiceLeague[2], 0) << c.name;
    ListCursorDown();
    EXPECT_EQ(ChoiceIndex, 1) << c.name;
    EXPECT_EQ(Highlighted(), std::vector<int>{5}) << c.name;
  }
}

TEST_F(ChoiceTest, AShowAfterALongerListClearsItsLeftovers) {
  ListCursorShow();
  // Moves off the first line, so that the index of 1 expected below proves that a new show resets
  // it.
  ListCursorDown();
  LongOddsDate = "06.03.27";
  ListCursorShow();
  EXPECT_EQ(Line(5), "Beeta-Gamma");
  EXPECT_EQ(Line(6), "Kirjoita nimet");
  EXPECT_EQ(Line(7), "");
  EXPECT_EQ(ChoiceLeague[3], 0);
  EXPECT_EQ(ChoiceFixture[3], 0);
  EXPECT_EQ(ChoiceIndex, 1);
  EXPECT_EQ(Highlighted(), std::vector<int>{5});
}

TEST_F(ChoiceTest, LongListsScrollLineByLine) {
  // 20 games of the day in league 2: 21 lines for 16 rows.
  std::vector<MatchRecord> games;
  // Game g pairs team g with team g + 1, so a row's text tells which entry it shows: T16-T17 is
  // entry 16.
  for (int16_t g = 1; g <= 20; ++g) games.push_back({"05.03.27", g, static_cast<int16_t>(g + 1), 0});
  LeagueData d = EmptyLeague();
  for (int t = 1; t <= 21; ++t) d.teams[++d.teamCount].name = "T" + std::to_string(t);
  for (int p = 1; p <= 20; ++p) d.fixtures[p] = games[static_cast<size_t>(p - 1)];
  WriteLeagueFile(2, d);
  // Without league 4 the list is just the 20 games and the typing line.
  BetLeagueFlags[10 + 4 - 1] = 0;

  ListCursorShow();
  EXPECT_EQ(Line(5), "T1-T2");
  EXPECT_EQ(Line(20), "T16-T17");
  for (int i = 0; i < 15; ++i) ListCursorDown();
  EXPECT_EQ(ChoiceIndex, 16);
  EXPECT_EQ(Line(5), "T1-T2");  // still on the first page
  EXPECT_EQ(Highlighted(), std::vector<int>{20});
  ListCursorDown();
  EXPECT_EQ(ChoiceIndex, 17);
  EXPECT_EQ(Line(5), "T2-T3");
  EXPECT_EQ(Line(20), "T17-T18");
  EXPECT_EQ(Highlighted(), std::vector<int>{20});
  // Only four of these steps count, from 17 to 21. With entry 21 on row 20, row 5 shows entry 21 -
  // 15 = 6.
  for (int i = 0; i < 10; ++i) ListCursorDown();
  EXPECT_EQ(ChoiceIndex, 21);
  EXPECT_EQ(ChoiceLeague[21], 0);
  EXPECT_EQ(Line(20), "Kirjoita nimet");
  EXPECT_EQ(Line(5), "T6-T7");
  // Going up moves the highlight within the window first: 21 - 15 = 6 is the entry already on row
  // 5, so nothing scrolls until the next step up.
  for (int i = 0; i < 15; ++i) ListCursorUp();
  EXPECT_EQ(ChoiceIndex, 6);
  EXPECT_EQ(Line(5), "T6-T7");
  EXPECT_EQ(Highlighted(), std::vector<int>{5});
  ListCursorUp();
  EXPECT_EQ(ChoiceIndex, 5);
  EXPECT_EQ(ChoiceFixture[5], 5);
  EXPECT_EQ(Line(5), "T5-T6");
  EXPECT_EQ(Line(20), "T20-T21");
  EXPECT_EQ(Highlighted(), std::vector<int>{5});
  ExpectFrameKept();
}

TEST_F(ChoiceTest, AtMostThirtyNineGamesAndTheTypingLineLast) {
  LeagueData d = EmptyLeague();
  d.teamCount = 2;
  d.teams[1].name = "A";
  d.teams[2].name = "B";
  // Two leagues with 30 such games offer 60. The list takes all 30 of the first and places 1 to 9
  // of the second, which leaves entry 40 for the typing line.
  for (int p = 1; p <= 30; ++p) d.fixtures[p] = {"05.03.27", 1, 2, 0};
  WriteLeagueFile(2, d);
  WriteLeagueFile(4, d);
  ListCursorShow();
  EXPECT_EQ(ChoiceLeague[30], 2);
  EXPECT_EQ(ChoiceLeague[31], 4);
  EXPECT_EQ(ChoiceFixture[31], 1);
  EXPECT_EQ(ChoiceLeague[39], 4);
  EXPECT_EQ(ChoiceFixture[39], 9);
  EXPECT_EQ(ChoiceLeague[40], 0);
  for (int i = 0; i < 50; ++i) ListCursorDown();
  EXPECT_EQ(ChoiceIndex, 40);
  EXPECT_EQ(Line(20), "Kirjoita nimet");
}

TEST_F(ChoiceTest, LongNamesAreCutSoThatBothShow) {
  test::StoreLeague(2, {"Aaaaaaaaaaaaaaaaaaaa", "Bbbbbbbbbbbbbbbbbbbbbbbb"}, {{"05.03.27", 1, 2, 0}});
  BetLeagueFlags[10 + 4 - 1] = 0;
  ListCursorShow();
  // Cut to 12 when the league is read, so both fit whole.
  EXPECT_EQ(Line(5), "Aaaaaaaaaaaa-Bbbbbbbbbbbb");
  ExpectFrameKept();
}

TEST_F(ChoiceTest, ALeagueNeverStoredOffersNothingAndADamagedOneIsReported) {
  std::filesystem::remove(LeagueFileName(4));
  test::WriteBytes(LeagueFileName(2), {'r', 'o', 's', 'k', 'a'});
  // Must be queued before the run: the notice waits for a key, and without one the run would end
  // there instead of returning.
  Key(' ');  // for the notice
  EXPECT_EQ(RunUntilKeysEnd(ListCursorShow), test::kReturned);
  // The single key is used up by the damaged league 2, so the missing file of league 4 raises no
  // notice of its own.
  EXPECT_EQ(keys.Remaining(), 0u);
  std::string notice;
  // Row 25 is blank again by the time the call returns, so the notice is read from the screen last
  // presented to the keyboard wait.
  for (int x = 2; x <= 79; ++x) notice += static_cast<char>(keys.LastPresented().at(x, 25).ch);
  // rfind from position 0 matches only at the start; what follows the prefix is left unchecked.
  EXPECT_EQ(ToUtf8(notice).rfind("Sarjan tiedosto vioittunut, tallessa: ", 0), 0u) << ToUtf8(notice);
  EXPECT_EQ(Text(2, 79, 25), std::string(78, ' '));
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(2)));  // kept aside, not lost
  // Leagues 3 and 5 still have their files and league 4's was removed, so the one other entry is
  // the damaged file under a new name.
  int kept = 0;
  for (const std::string& name : test::Entries())
    if (name != LeagueFileName(3) && name != LeagueFileName(5)) ++kept;
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(Line(5), "Kirjoita nimet");
  EXPECT_EQ(ChoiceLeague[1], 0);
}

}  // namespace
