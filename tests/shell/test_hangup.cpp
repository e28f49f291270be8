// A hang-up, SIGTERM, Ctrl-C (SIGINT) or q at the too-small notice in a screen that saves
// on Esc: the files hold what Esc would have saved, and an entry cut short
// keeps its old value.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "harness.h"
#include "league/edit.h"
#include "league/table.h"
#include "longodds/listscreen.h"
#include "pools_samples.h"
#include "pools/coupon.h"
#include "services/services.h"
#include "screen/tty.h"
#include "shell/settings.h"

namespace {

using test::LinkedItem;
using test::ReadBytes;

// How the program is ended from outside the screen: a signal, or 0 for q
// typed once the window has become too small.
struct Ending {
  const char* name;
  int sig;
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

// The scripted keys, then the end: what the tty back end throws out of
// the key read once the handler has set its flag, or once q is typed at
// the too-small notice.
class SignalConsole : public ScriptedConsole {
 public:
  int sig = SIGHUP;
  KeyEvent ReadKey() override {
    if (Remaining() == 0) {
      if (sig == 0) throw TerminalQuit{};
      throw TerminalSignal{sig};
    }
    return ScriptedConsole::ReadKey();
  }
};

class HangUpTest : public test::ProgramTest, public ::testing::WithParamInterface<Ending> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    console.sig = GetParam().sig;
    SetConsole(&console);
  }
  void Key(uint8_t c) { console.PushChar(c); }
  void Keys(const std::string& text) { console.PushText(text); }
  void Ext(uint8_t scan) { console.PushExtended(scan); }

  // Runs screen until the end; true when that end came out of it.
  template <class F>
  bool EndsBySignal(F screen) {
    try {
      screen();
    } catch (const TerminalSignal& s) {
      return s.sig == GetParam().sig;
    } catch (const TerminalQuit&) {
      return GetParam().sig == 0;
    }
    return false;
  }

  // Muuta on the home table of league 1: Alfa (4 home wins), Beeta, Gamma.
  void OpenHomeTable() {
    test::StoreLeague(1, {"Alfa", "Beeta", "Gamma"});
    CurrentLeague = 1;
    FullLeagueLoad = 1;
    LoadLeague();
    Teams[1].wins[kHome] = 4;
    SaveLeague();
    OpenMenu = 3;
    ShowTable(1);
  }
  LeagueData Stored() {
    LeagueData d;
    EXPECT_EQ(ReadLeagueFile(1, d).outcome, LoadOutcome::Loaded);
    return d;
  }
  LongOddsItem StoredItem(int slot) {
    std::vector<uint8_t> bytes = ReadBytes(kLongOddsFile);
    return DecodeItem(bytes.data() + (slot - 1) * kLongOddsItemSize);
  }
  void StoreItems() {
    std::vector<uint8_t> bytes = LongOddsFileImage();
    test::WriteBytes(kLongOddsFile, bytes);
  }

  SignalConsole console;
};

TEST_P(HangUpTest, LongOddsListAfterAResetIsStoredEmpty) {
  test::StoreLeague(1, {"Alfa", "Beeta"});
  CurrentLeague = 1;
  LoadLeague();
  for (int n = 1; n <= kLongOddsSlots; ++n) LongOddsList[n] = LinkedItem(1, 1, 2, {2, 3, 4});
  StoreItems();
  // The cursor starts on R.
  Key(key::Enter);
  Key('k');
  ASSERT_TRUE(EndsBySignal(LongOddsScreen));
  EXPECT_EQ(ReadBytes(kLongOddsFile), std::vector<uint8_t>(kLongOddsFileSize, 0));
}

TEST_P(HangUpTest, LongOddsResultHalfTypedKeepsWhatEscKeeps) {
  test::StoreLeague(1, {"Alfa", "Beeta"});
  CurrentLeague = 1;
  LoadLeague();
  LongOddsList[1] = LinkedItem(1, 1, 2, {2, 3, 4});
  LongOddsList[1].awayGoals = 7;
  StoreItems();
  Ext(scan::Right);  // from R to the first list row
  Key(key::Enter);
  Key('3');          // the item's result
  Keys("2");
  Key(key::Enter);           // home goals entered
  Keys("1");         // away goals typed, not entered
  ASSERT_TRUE(EndsBySignal(LongOddsScreen));
  // A result cut short keeps both old goals, as Esc does.
  const LongOddsItem stored = StoredItem(1);
  EXPECT_EQ(stored.homeGoals, 0);
  EXPECT_EQ(stored.awayGoals, 7);
  EXPECT_EQ(stored.hasResult, 0);
}

TEST_P(HangUpTest, TableEditAfterARenameAndAFigure) {
  OpenHomeTable();
  Key(key::Enter);
  Keys("Uusi");
  Key(key::Enter);  // the name on row 8; the cursor moves down a row
  Ext(scan::Up);
  Ext(scan::Right);
  Key(key::Enter);
  Keys("9");
  Key(key::Enter);
  ASSERT_TRUE(EndsBySignal(EditTable));
  const LeagueData d = Stored();
  EXPECT_EQ(d.teams[1].name, "Uusi");
  EXPECT_EQ(d.teams[1].wins[kHome], 9);
  EXPECT_EQ(d.teams[2].name, "Beeta");
}

TEST_P(HangUpTest, TableEditInTheMiddleOfEntriesKeepsTheOldValues) {
  OpenHomeTable();
  Key(key::Enter);
  Keys("Uusi");
  Key(key::Enter);  // Alfa renamed
  Ext(scan::Up);
  Ext(scan::Right);
  Key(key::Enter);
  Keys("77");  // its wins typed, not entered
  ASSERT_TRUE(EndsBySignal(EditTable));
  LeagueData d = Stored();
  EXPECT_EQ(d.teams[1].name, "Uusi");
  EXPECT_EQ(d.teams[1].wins[kHome], 4);

  // The same in a name being typed.
  OpenHomeTable();
  Key(key::Enter);
  Keys("Puoli");
  ASSERT_TRUE(EndsBySignal(EditTable));
  d = Stored();
  EXPECT_EQ(d.teams[1].name, "Alfa");
}

TEST_P(HangUpTest, SettingsKeepTheToggledFlag) {
  Key(key::Enter);  // the first pools league
  ASSERT_TRUE(EndsBySignal(SettingsScreen));
  std::vector<uint8_t> expected(kBetFlagsSize, 0);
  expected[0] = 1;
  EXPECT_EQ(ReadBytes(kBetFlagsFile), expected);
}

TEST_P(HangUpTest, PoolsResultsKeepTheSignsTyped) {
  // A coupon of typed games, no correct sign known yet.
  pools::Coupon coupon = test::SampleCoupon(3);
  for (pools::Game& g : coupon.games) {
    g.league = g.homeTeam = g.awayTeam = 0;
    g.hasModel = false;
    g.model = {};
    g.correct = pools::kUnknown;
    g.byLot = g.fromLeague = false;
  }
  pools::WriteCouponFile({coupon});
  Key(key::Enter);  // the only coupon
  Key('2');  // game 1; the cursor moves to game 2
  Key('x');
  ASSERT_TRUE(EndsBySignal(svc::PoolsAddResults));
  std::vector<pools::Coupon> stored;
  ASSERT_EQ(pools::ReadCouponFile(stored).outcome, pools::CouponLoad::Loaded);
  ASSERT_EQ(stored.size(), 1u);
  coupon.games[0].correct = 2;
  coupon.games[1].correct = 1;
  EXPECT_EQ(stored[0], coupon);
}

INSTANTIATE_TEST_SUITE_P(Endings, HangUpTest,
                         ::testing::Values(Ending{"HUP", SIGHUP}, Ending{"TERM", SIGTERM}, Ending{"INT", SIGINT},
                                           Ending{"QAtTooSmallNotice", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
