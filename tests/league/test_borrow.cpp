#include <gtest/gtest.h>

#include "harness.h"
#include "league/borrow.h"

namespace {

// Leagues 2 and 5 stored with their own first team; league 2 in memory.
class BorrowTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    test::StoreLeague(2, {"Kakkonen"});
    test::StoreLeague(5, {"Vitonen"});
    CurrentLeague = 2;
    FullLeagueLoad = 1;
    LoadLeague();
    spy_ = test::LoadCounter::Table();
    AttachServices(&spy_);
  }
  ServiceTable spy_;
};

struct BorrowCase {
  const char* name;
  LeagueUse use;
  int16_t current;  // CurrentLeague before, with league 2 in memory
  int16_t league;
  std::vector<int16_t> loads;
  const char* firstTeam;  // Teams[1] afterwards
};
void PrintTo(const BorrowCase& c, std::ostream* os) { *os << c.name; }

class BorrowCaseTest : public BorrowTest, public ::testing::WithParamInterface<BorrowCase> {};

TEST_P(BorrowCaseTest, LoadsOnlyWhatItsUseNeeds) {
  const BorrowCase& c = GetParam();
  CurrentLeague = c.current;
  FullLeagueLoad = 0;
  BorrowLeague(c.league, c.use);
  EXPECT_EQ(test::LoadCounter::loads, c.loads);
  EXPECT_EQ(CurrentLeague, c.league);
  EXPECT_EQ(FullLeagueLoad, 1);
  EXPECT_EQ(Teams[1].name, c.firstTeam);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BorrowCaseTest,
    ::testing::Values(
        BorrowCase{"NamesOfTheLeagueInMemory", LeagueUse::Names, 2, 2, {}, "Kakkonen"},
        BorrowCase{"NamesOfAnother", LeagueUse::Names, 2, 5, {5}, "Vitonen"},
        // Against memory, not the league named before: no load.
        BorrowCase{"NamesAfterARowOfNoLeague", LeagueUse::Names, 0, 2, {}, "Kakkonen"},
        BorrowCase{"EstimateOfTheLeagueInMemory", LeagueUse::Estimate, 2, 2, {}, "Kakkonen"},
        BorrowCase{"EstimateOfAnother", LeagueUse::Estimate, 2, 5, {5}, "Vitonen"},
        BorrowCase{"RowOfTheLeagueBefore", LeagueUse::ListRows, 2, 2, {}, "Kakkonen"},
        BorrowCase{"RowOfAnother", LeagueUse::ListRows, 2, 5, {5}, "Vitonen"},
        // A row of no league ended the run: league 2 loads again although
        // it is in memory.
        BorrowCase{"RowAfterARowOfNoLeague", LeagueUse::ListRows, 0, 2, {2}, "Kakkonen"},
        BorrowCase{"RowOfNoLeagueLoadsNothing", LeagueUse::ListRows, 2, 0, {}, "Kakkonen"},
        BorrowCase{"RowOfAnInvalidLeagueLoadsNothing", LeagueUse::ListRows, 2, 11, {}, "Kakkonen"}),
    [](const ::testing::TestParamInfo<BorrowCase>& i) { return std::string(i.param.name); });

TEST_F(BorrowTest, RestoreLoadsTheStartLeagueOnlyWhenAnotherIsInMemory) {
  BorrowLeague(5, LeagueUse::Names);
  FullLeagueLoad = 0;
  RestoreLeague(2);
  EXPECT_EQ(test::LoadCounter::loads, (std::vector<int16_t>{5, 2}));
  EXPECT_EQ(CurrentLeague, 2);
  EXPECT_EQ(LoadedLeague, 2);
  EXPECT_EQ(FullLeagueLoad, 1);
  EXPECT_EQ(Teams[1].name, "Kakkonen");

  // Nothing borrowed since: no load, and the flag is left as it was.
  test::LoadCounter::loads.clear();
  FullLeagueLoad = 0;
  RestoreLeague(2);
  EXPECT_TRUE(test::LoadCounter::loads.empty());
  EXPECT_EQ(FullLeagueLoad, 0);
}

}  // namespace
