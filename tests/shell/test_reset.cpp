#include <gtest/gtest.h>

#include "fixtures/fixturelist.h"
#include "fixtures/teamgames.h"
#include "harness.h"
#include "league/edit.h"
#include "league/ranking.h"
#include "longodds/cursor.h"
#include "longodds/rows.h"
#include "shell/settings.h"

namespace {

using test::Text;

class ResetTest : public test::ProgramTest {};

// One value or more of every floor changed, then the reset: each is back
// to the value it has before start-up.
TEST_F(ResetTest, BringsAValueOfEveryFloorBackToItsStart) {
  struct Case {
    const char* floor;
    void (*change)();
    bool (*atStart)();
  } cases[] = {
      {"screen",
       [] {
         Screen.at(3, 4) = Cell{'X', 0x1E};
         Screen.attr = 0x1E;
       },
       [] { return Screen.at(3, 4) == Cell{} && Screen.attr == 0x07; }},
      {"core",
       [] {
         TableRedrawNeeded = 1;
         BetLeagueFlags[12] = 1;
         LongOddsList[3].league = 4;
         ChoiceLeague[2] = 5;
       },
       [] {
         return TableRedrawNeeded == 0 && BetLeagueFlags[12] == 0 && LongOddsList[3] == LongOddsItem{} &&
                ChoiceLeague[2] == 0;
       }},
      {"league",
       [] {
         CurrentLeague = 7;
         LoadedLeague = 7;
         Teams[1].name = "Alfa";
         TeamCount = 1;
         StandingOrder[1] = 1;
         EditCursor = {21, 9};
       },
       [] {
         return CurrentLeague == 1 && LoadedLeague == 0 && League == EmptyLeague() && StandingOrder[1] == -1 &&
                EditCursor == EditPosition{};
       }},
      {"fixtures",
       [] {
         LastAddedDate = "05.03.27";
         GameOrder[2] = 4;
       },
       [] { return LastAddedDate.empty() && GameOrder[2] == 0; }},
      {"longodds",
       [] {
         TopItem = 21;
         CursorRow = 9;
         RowLength = 3;
         RowItem[1] = 5;
       },
       [] { return TopItem == 1 && CursorRow == 4 && RowLength == 0 && RowItem[1] == 0; }},
      {"services",
       [] { svc::OfferDates = 1; },
       [] { return svc::OfferDates == 0; }},
      {"shell",
       [] { SettingsCursor = {65, 12}; },
       [] { return SettingsCursor.column == 25 && SettingsCursor.row == 7; }},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    c.change();
    ASSERT_FALSE(c.atStart()) << c.floor << ": the change changed nothing";
    ResetProgramState();
    EXPECT_TRUE(c.atStart()) << c.floor;
  }
}

// The extended key half read before the reset is not the next key after it.
TEST_F(ResetTest, DropsTheScanCodeStillWaiting) {
  Ext(scan::Down);
  Key('a');
  EXPECT_EQ(ReadKey(), 0);
  ResetProgramState();
  EXPECT_EQ(ReadKey(), 'a');
}

// A digit that ended a date offer is typed into the next date field only
// within one run: after the reset typing starts empty, even when the last
// key is that digit again.
TEST_F(ResetTest, ForgetsTheDigitCarriedFromADateOffer) {
  svc::StartValues();
  Key('2');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::OfferDate(); }), test::kReturned);
  ResetProgramState();
  svc::StartValues();
  LastKey = '2';
  keys = ScriptedConsole{};
  Keys("150526\r");
  EXPECT_EQ(RunUntilKeysEnd([] { svc::TypeDateAt(65, 10); }), test::kReturned);
  EXPECT_EQ(EntryDate, "15.05.26");
}

// The choice list of a long-odds item: after the reset there is no line to
// move to, so the cursor keys draw nothing.
TEST_F(ResetTest, EmptiesTheChoiceList) {
  test::StoreLeague(2, {"Alfa", "Beeta"}, {{"05.03.27", 1, 2, 0}});
  BetLeagueFlags[10 + 2 - 1] = 1;
  LongOddsDate = "05.03.27";
  svc::ListCursorShow();
  ASSERT_EQ(Text(41, 54, 6), "Kirjoita nimet");
  ResetProgramState();
  ChoiceIndex = 1;
  svc::ListCursorDown();
  EXPECT_EQ(ChoiceIndex, 1);
  EXPECT_EQ(Text(41, 54, 6), "              ");
}

}  // namespace
