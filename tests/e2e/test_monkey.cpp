// The whole program under long runs of random keys, on the demo data: no
// crash, no read out of bounds (the sanitizer build checks that), and the
// data stays well formed.
#include <gtest/gtest.h>

#include <random>

#include "fixtures/fixturelist.h"
#include "harness.h"
#include "league/storage.h"
#include "shell/startup.h"

namespace {

class MonkeyTest : public test::ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::string out = std::string(PALLO_DEMO_TOOL) + " . > /dev/null";
    ASSERT_EQ(std::system(out.c_str()), 0);
  }

  // Keys a user might press, and clicks, weighted so that the menu commands
  // are reached.
  KeyEvent RandomKey(std::mt19937& rng) {
    static const uint8_t kExtended[] = {scan::Up, scan::Down, scan::Left, scan::Right, scan::F10, scan::Home, scan::F1};
    static const std::string kChars = "0123456789012kkkeee\r\r\r\x1b\bmHKPMx a?";
    int roll = static_cast<int>(rng() % 100);
    if (roll < 3) return {true, scan::F10};
    if (roll < 25) return {true, kExtended[rng() % 4]};
    if (roll < 27) return {true, kExtended[4 + rng() % 3]};
    if (roll < 30) return {true, scan::Click, static_cast<int>(rng() % 80) + 1, 2};  // the bar
    if (roll < 33) return {true, scan::Click, static_cast<int>(rng() % 90), static_cast<int>(rng() % 30)};
    return {false, static_cast<uint8_t>(kChars[rng() % kChars.size()])};
  }

  // F10 and the way to one menu entry, any but "Poistu", then Enter.
  void PushMenuEntry(std::mt19937& rng) {
    int menu = static_cast<int>(rng() % 6);
    static const int kItems[] = {2, 10, 7, 8, 5, 1};
    int row = static_cast<int>(rng() % static_cast<unsigned>(kItems[menu]));
    if (menu == 0) row = 0;  // Asetukset, never Poistu
    keys.PushExtended(scan::F10);
    for (int i = 0; i < menu; ++i) keys.PushExtended(scan::Right);
    for (int i = 0; i < row; ++i) keys.PushExtended(scan::Down);
    keys.PushChar(key::Enter);
  }

  void ExpectWellFormed() {
    ASSERT_GE(TeamCount, 0);
    ASSERT_LE(TeamCount, kMaxTeams);
    for (int t = TeamCount + 1; t <= kMaxTeams; ++t) EXPECT_EQ(Teams[t], TeamRecord{}) << t;
    bool empty = false;
    for (int p = 1; p <= kFixturePlaces; ++p) {
      if (FixtureList[p].homeTeam == 0) empty = true;
      else EXPECT_FALSE(empty) << "fixture list not packed at " << p;
    }
    for (int league = 1; league <= kLeagues; ++league) {
      LeagueData d;
      EXPECT_NE(ReadLeagueFile(league, d).outcome, LoadOutcome::Damaged) << league;
    }
    EXPECT_EQ(test::ReadBytes("pitka.dat").size(), static_cast<size_t>(kLongOddsFileSize));
    EXPECT_EQ(test::ReadBytes("bfil.dat").size(), static_cast<size_t>(kBetFlagsSize));
  }
};

TEST_P(MonkeyTest, RandomKeysKeepTheDataWhole) {
  std::mt19937 rng(static_cast<unsigned>(GetParam()));
  int ends = 0;
  for (int run = 0; run < 8; ++run) {
    for (int i = 0; i < 150; ++i) {
      PushMenuEntry(rng);
      for (int n = static_cast<int>(rng() % 14); n > 0; --n) keys.Push(RandomKey(rng));
    }
    if (run == 7) {  // the last run ends the program the normal way
      keys.PushExtended(scan::F10);
      keys.PushExtended(scan::Down);
      keys.PushChar(key::Enter);
    }
    ResetProgramState();
    AttachServices(&svc::Table());
    int code = RunUntilKeysEnd([] { RunProgram("pallo", false); });
    // Keys running out is the normal end; "Poistu" may come up by chance.
    ASSERT_TRUE(code == test::kWaitingForKey || code == 0) << "run " << run << " ended with " << code << " at " << lastEnd_;
    ends += code == 0;
    ExpectWellFormed();
    while (keys.Remaining() > 0) keys.ReadKey();
  }
  RecordProperty("quits", ends);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Range(1, 13));

}  // namespace
