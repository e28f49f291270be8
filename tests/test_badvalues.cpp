// Numbers read from files that name nothing (a team of 300, a league of 57,
// a name length of 200) show as empty entries and never reach past an array.
// The sanitizer build runs these too.
#include <gtest/gtest.h>

#include <cerrno>

#include "core/item.h"
#include "fixtures/fixturelist.h"
#include "fixtures/form.h"
#include "fixtures/listings.h"
#include "fixtures/result.h"
#include "fixtures/teamgames.h"
#include "harness.h"
#include "league/ranking.h"
#include "league/roster.h"
#include "league/table.h"
#include "shell/startup.h"

using test::Text;

namespace {

TEST(ErrorCodes, ForEveryErrno) {
  struct Case {
    int err;
    bool writing;
    int code;
  } cases[] = {{ENOENT, false, 2},  {ENOTDIR, false, 3}, {ENAMETOOLONG, true, 3}, {ELOOP, false, 3},
               {EMFILE, false, 4},  {ENFILE, true, 4},   {EACCES, false, 5},      {EPERM, true, 5},
               {EROFS, true, 5},    {EISDIR, false, 5},  {EIO, false, 100},       {EIO, true, 101},
               {ENOSPC, true, 101}, {EDQUOT, true, 101}, {EFBIG, true, 101},      {EBADF, false, 6}};
  for (const auto& c : cases) EXPECT_EQ(CodeForErrno(c.err, c.writing), c.code) << c.err << " " << c.writing;
  EXPECT_EQ(FatalReport(ProgramEnd(2, "open bfil.dat")), "Runtime error 002 at open bfil.dat.");
  EXPECT_EQ(FatalReport(ProgramEnd(208, "LoadLeague")), "Runtime error 208 at LoadLeague.");
}

class BadValuesTest : public test::ProgramTest {
 protected:
  // A league whose games name teams that do not exist.
  void StoreOddLeague() {
    LeagueData d = EmptyLeague();
    d.teamCount = 2;
    d.teams[1].name = "Alfa";
    d.teams[2].name = "Beeta";
    d.fixtures[1] = {"01.02.27", 300, -5, 7};
    d.fixtures[2] = {"02.02.27", 1, 2, 0};
    d.results[40] = {"20.01.27", 300, 2, 3, 1, 200};
    d.latestGames[1].homeTeam[6] = 999;
    d.latestGames[1].date[6] = "20.01.27";
    WriteLeagueFile(1, d);
  }
  // pitka.dat with a league of 57, team numbers of 300 and a name length of 200.
  void WriteOddItems() {
    std::vector<uint8_t> bytes(kLongOddsFileSize, 0);
    LongOddsItem odd;
    odd.league = 57;
    odd.homeTeam = 300;
    odd.awayTeam = -3;
    odd.homeName.length = 200;
    odd.homeName.chars.fill('Z');
    EncodeItem(odd, bytes.data());
    LongOddsItem linked;
    linked.league = 1;
    linked.homeTeam = 300;
    linked.awayTeam = 1;
    EncodeItem(linked, bytes.data() + kLongOddsItemSize);
    test::WriteBytes("pitka.dat", bytes);
    test::WriteBytes("bfil.dat", std::vector<uint8_t>(kBetFlagsSize, 0));
  }
};

TEST_F(BadValuesTest, ItemsKeepTheirBytesAndShowNoName) {
  WriteOddItems();
  ReadLongOddsFile();
  EXPECT_EQ(LongOddsList[1].homeName.text(), "");
  EXPECT_TRUE(LongOddsList[1].homeName.empty());
  EXPECT_EQ(LeagueName(LongOddsList[1].league), "");
  EXPECT_EQ(Teams[LongOddsList[1].homeTeam].name, "");
  auto before = test::ReadBytes("pitka.dat");
  WriteLongOddsFile();
  EXPECT_EQ(test::ReadBytes("pitka.dat"), before);
}

TEST_F(BadValuesTest, EveryScreenCopesWithTeamsThatDoNotExist) {
  StoreOddLeague();
  WriteOddItems();
  EXPECT_EQ(RunUntilKeysEnd([] { StartUp("pallo", false); }), test::kReturned);
  EXPECT_EQ(Text(5, 9, 8), "Beeta");
  // The listings: names of teams that do not exist are empty.
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd(UpcomingGames), test::kReturned);
  std::string row;
  for (int x = 2; x <= 20; ++x) row += static_cast<char>(keys.LastPresented().at(x, 2).ch);
  EXPECT_EQ(row, " 01.02.27 -        ");
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd(LatestResults), test::kReturned);
  Keys("1");
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd(TeamGames), test::kWaitingForKey);
  EXPECT_EQ(RunUntilKeysEnd(FormMeter), test::kWaitingForKey);
  // A result for the fixture of team 300: the existing team's figures
  // are untouched, the fixture leaves the list, nothing reaches past.
  Keys("1");
  Key(key::Enter);
  Keys("2");
  Key(key::Enter);
  Keys("0");
  Key(key::Enter);
  Key('k');
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(EnterResult), test::kReturned);
  EXPECT_EQ(FixtureList[1].homeTeam, 1);
  EXPECT_EQ(Teams[1].wins[kHome] + Teams[1].losses[kHome], 0);
  EXPECT_EQ(Teams[2].wins[kAway] + Teams[2].losses[kAway], 0);
  // Removing a team renumbers around the odd numbers without trouble.
  Keys("Alfa");
  Key(key::Enter);
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd(RemoveTeam), test::kReturned);
  EXPECT_EQ(TeamCount, 1);
  EXPECT_EQ(Teams[1].name, "Beeta");
}

}  // namespace
