// The VAKIO screens in the scripted back end: a coupon made, listed, given
// its results and checked, with the league data left as it was.
#include <gtest/gtest.h>

#include <cmath>

#include "../tools/demo_data.h"
#include "fixtures/fixturelist.h"
#include "harness.h"
#include "pools_samples.h"
#include "pools/coupon.h"
#include "pools/scoring.h"
#include "services/pools/gamechoice.h"
#include "services/pools/ui.h"

using test::Attr;
using test::Colors;
using test::Row;
using test::Text;

namespace {

using namespace pools;


MatchRecord Fixture(const char* date, int16_t h, int16_t a) { return {date, h, a, 0}; }

// The screen from (x, y) on reads utf8.
void ExpectAt(int x, int y, const std::string& utf8) {
  const int len = static_cast<int>(Cp437(utf8).size());
  EXPECT_EQ(Text(x, x + len - 1, y), utf8) << "at (" << x << ", " << y << ")";
}

std::string Pad(const std::string& utf8, size_t width) {
  return utf8 + std::string(width - Cp437(utf8).size(), ' ');
}

class PoolsScreenTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // League 1 in memory, league 3 the one pools league, with games in
    // the week of 19.12.26 (Monday 14.12) and one a week before.
    test::StoreLeague(1, {"Alfa", "Beeta"});
    test::StoreLeague(3, {"Mäntylä", "Koivula", "Järvikylä", "Peltola"},
                      {Fixture("10.12.26", 1, 2), Fixture("16.12.26", 3, 4), Fixture("19.12.26", 2, 1),
                       Fixture("26.12.26", 4, 3)});
    BetLeagueFlags.fill(0);
    BetLeagueFlags[2] = 1;
    CurrentLeague = 1;
    svc::LoadLeague();
    svc::StartValues();          // date offers on, as after start-up
    LastAddedDate = "19.12.26";  // the date offered
    league1_ = test::ReadBytes("sarja01.dat");
    league3_ = test::ReadBytes("sarja03.dat");
    memory_ = League;
  }

  // The stored leagues and the one in memory are as they were.
  void ExpectLeaguesUntouched() {
    EXPECT_EQ(test::ReadBytes("sarja01.dat"), league1_);
    EXPECT_EQ(test::ReadBytes("sarja03.dat"), league3_);
    EXPECT_EQ(CurrentLeague, 1);
    EXPECT_EQ(LoadedLeague, 1);
    EXPECT_TRUE(League == memory_);
  }

  // Round offered, date offered, price offered: the coupon screen.
  void Header() {
    Key(key::Enter);
    Key('k');
    Key(key::Enter);
  }
  // Enter on the current game, the last line of the list, two names.
  void TypedGame(const std::string& home, const std::string& away) {
    Key(key::Enter);
    Ext(scan::PgDn);
    Ext(scan::PgDn);
    Key(key::Enter);
    Keys(home);
    Key(key::Enter);
    Keys(away);
    Key(key::Enter);
  }
  void FillTypedGames(int from) {
    for (int g = from; g < kGames; ++g) {
      Ext(scan::Down);
      TypedGame("K" + std::to_string(g), "V" + std::to_string(g));
    }
  }
  std::vector<Coupon> Stored() {
    std::vector<Coupon> out;
    EXPECT_NE(ReadCouponFile(out).outcome, CouponLoad::Damaged);
    return out;
  }

  std::vector<uint8_t> league1_, league3_;
  LeagueData memory_;
};

TEST_F(PoolsScreenTest, CouponScreenCellsAndColours) {
  Header();
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(3, 2, "VAKIOKUPONKI   Kierros 1   Sulkeutuu 19.12.26");
  EXPECT_EQ(Attr(3, 2), AttrOf(Role::Heading));
  ExpectAt(3, 4, "Nr  Ottelu");
  EXPECT_EQ(Attr(3, 4), AttrOf(Role::Heading));
  ExpectAt(3, 6, " 1.");
  ExpectAt(3, 18, "13.");
  // The marks field of the first game is the one under the cursor.
  EXPECT_EQ(Attr(71, 6), AttrOf(Role::Field));
  EXPECT_EQ(Attr(71, 7), AttrOf(Role::Normal));
  ExpectAt(3, 21, "Rivejä       0   Rivihinta 0,10   Hinta 0,00");
  ExpectAt(1, 24, "└");
}

TEST_F(PoolsScreenTest, FixtureChoiceOffersThePoolsLeaguesFromTheClosingWeek) {
  Header();
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  // Not the game of 10.12 (the week before); date order; the last line.
  ExpectAt(14, 6, "16.12.26  " + Pad("Järvikylä - Peltola", 27) + "  Jal.Suo.SM");
  EXPECT_EQ(Attr(14, 6), AttrOf(Role::Field));
  ExpectAt(14, 7, "19.12.26  Koivula - Mäntylä");
  ExpectAt(14, 8, "26.12.26  Peltola - Järvikylä");
  ExpectAt(14, 9, "Kirjoita nimet");
  ExpectAt(14, 10, "              ");
}

TEST_F(PoolsScreenTest, ChosenFixtureIsEstimatedInItsLeagueAndTheLeagueIsGivenBack) {
  Header();
  Key(key::Enter);
  Ext(scan::Down);
  Key(key::Enter);  // Koivula - Mäntylä of league 3
  Key('1');
  Key('x');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(3, 6, " 1. " + Pad("Koivula - Mäntylä", 27) + " " + Pad("Jal.Suo.SM", 11));
  ExpectAt(71, 6, " 1 X   ");
  EXPECT_EQ(CurrentLeague, 3);  // borrowed while the coupon is open
  // The model's per cents: those of EstimatePair on league 3.
  svc::EstimatePair(2, 1);
  const double inv[3] = {1 / Real6ToDouble(EstimateHome), 1 / Real6ToDouble(EstimateDraw),
                         1 / Real6ToDouble(EstimateAway)};
  const double sum = inv[0] + inv[1] + inv[2];
  char expect[32];
  std::snprintf(expect, sizeof expect, "%3d %3d %3d", static_cast<int>(inv[0] / sum * 100 + 0.5),
                static_cast<int>(inv[1] / sum * 100 + 0.5), static_cast<int>(inv[2] / sum * 100 + 0.5));
  EXPECT_EQ(Text(47, 57, 6), expect);
  ExpectAt(3, 20, "Yksittäiset  0   Puol");
}

TEST_F(PoolsScreenTest, MakeAndSaveACouponWithTheSuggestion) {
  Header();
  Key(key::Enter);
  Key(key::Enter);  // game 1: Järvikylä - Peltola
  Key('p');
  Keys("50");
  Key(key::Enter);
  Keys("30");
  Key(key::Enter);
  Keys("20");
  Key(key::Enter);
  FillTypedGames(1);
  Key('e');
  Keys("24");
  Key(key::Enter);
  Key('t');
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kReturned);
  EXPECT_EQ(TableRedrawNeeded, 1);
  ExpectLeaguesUntouched();
  const std::vector<Coupon> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  const Coupon& c = stored[0];
  EXPECT_EQ(c.round, 1);
  EXPECT_EQ(c.closing, "19.12.26");
  EXPECT_EQ(c.rowPriceCents, 10);
  const Game& g0 = c.games[0];
  EXPECT_EQ(g0.league, 3);
  EXPECT_EQ(g0.homeTeam, 3);
  EXPECT_EQ(g0.awayTeam, 4);
  EXPECT_EQ(g0.date, "16.12.26");
  EXPECT_TRUE(g0.hasModel);
  EXPECT_NEAR(g0.model[0] + g0.model[1] + g0.model[2], 1.0, 1e-9);
  EXPECT_TRUE(g0.hasPublic);
  EXPECT_EQ(g0.publicShare, (std::array<uint8_t, 3>{50, 30, 20}));
  EXPECT_EQ(c.games[12].homeName, "K12");
  EXPECT_EQ(c.games[12].league, 0);
  EXPECT_FALSE(c.games[12].hasModel);
  // The marks are the optimum for 24 rows.
  EXPECT_EQ(MarkedSigns(c), SuggestCovers(ModelOf(c), 24));
  EXPECT_LE(FullRowCount(MarkedSigns(c)), 24u);
  EXPECT_EQ(c.system.kind, SystemKind::Full);
}

TEST_F(PoolsScreenTest, SummaryFollowsTheMarks) {
  Header();
  Key(key::Enter);
  Key(key::Enter);
  Key('1');
  Key('x');
  Key('2');
  FillTypedGames(1);
  Ext(scan::Down);  // back to game 1 (wraps)
  for (int g = 1; g < kGames; ++g) {
    Ext(scan::Down);
    Key(g < 3 ? 'x' : '1');
    if (g == 1) Key('2');
  }
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  // Game 1 full, game 2 half (X2), the rest single: 6 rows.
  ExpectAt(3, 20, "Yksittäiset 11   Puolivarmistukset  1   Täysvarmistukset  1");
  ExpectAt(3, 21, "Rivejä       6   Rivihinta 0,10   Hinta 0,60");
  ExpectAt(3, 22, "Mallin mukaan: 13 oikein ");
}

TEST_F(PoolsScreenTest, PublicPerCentsAreKeptOnEscAndRefusedOverAHundred) {
  auto entries = [&](bool withNotice) {
    Header();
    Key('p');
    for (const char* v : {"50", "30", "20"}) {
      Keys(v);
      Key(key::Enter);
    }
    Key('p');
    Keys("9");
    Key(key::Esc);  // the old shares stay
    Key('p');
    for (const char* v : {"60", "40", "20"}) {
      Keys(v);
      Key(key::Enter);
    }
    if (!withNotice) Key(' ');
  };
  entries(true);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Yleisön osuudet ovat yhteensä yli 100 %. <Press key>");
  entries(false);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(59, 6, " 50  30  20 ");
}

TEST_F(PoolsScreenTest, EmptyGameIsNamedAndNothingIsSaved) {
  Header();
  TypedGame("A", "B");
  Key('1');
  Key('t');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Kuponkia ei voi tallentaa: pelille 2 ei ole valittu ottelua. <Press key>");
  EXPECT_EQ(Attr(2, 25), AttrOf(Role::Notice));
  EXPECT_FALSE(std::filesystem::exists(kCouponFileName));
}

TEST_F(PoolsScreenTest, GameWithoutASignIsNamed) {
  Header();
  TypedGame("A", "B");
  Key('1');
  FillTypedGames(1);
  Key('2');  // game 13, then up to game 3
  for (int g = 0; g < 10; ++g) {
    Ext(scan::Up);
    Key('2');
  }
  Key('t');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  // Games 1 and 3..13 have a sign; game 2 has none.
  ExpectAt(2, 25, "Kuponkia ei voi tallentaa: pelissä 2 ei ole merkkiä. <Press key>");
}

TEST_F(PoolsScreenTest, EscAsksAndAbandonsWithoutWriting) {
  Header();
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Hylätäänkö kuponki (k/e)?");
  EXPECT_EQ(Attr(2, 25), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(28, 25), AttrOf(Role::Field));  // the answer's cell, after a blank
  Header();
  Key(key::Esc);
  Key('e');  // back on the coupon
  Key(key::Esc);
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kReturned);
  EXPECT_FALSE(std::filesystem::exists(kCouponFileName));
  ExpectLeaguesUntouched();
}

TEST_F(PoolsScreenTest, FullFileDropsTheOldestOnlyAfterAYes) {
  std::vector<Coupon> full;
  for (int i = 0; i < kMaxCoupons; ++i) {
    Coupon c = test::SampleCoupon(static_cast<unsigned>(i % 7));
    c.round = static_cast<int16_t>(1 + i % kMaxRound);
    full.push_back(c);
  }
  WriteCouponFile(full);
  const std::vector<uint8_t> before = test::ReadBytes(kCouponFileName);
  auto coupon = [&] {
    Header();
    for (int g = 0; g < kGames; ++g) {
      TypedGame("A" + std::to_string(g), "B");
      Key('1');
      Ext(scan::Down);
    }
    Key('t');
    Key('k');
  };
  coupon();
  Key('e');  // do not drop: refused, and said so
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Kuponkia ei tallennettu. <Press key>");
  EXPECT_EQ(test::ReadBytes(kCouponFileName), before);

  coupon();
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kReturned);
  const std::vector<Coupon> after = Stored();
  ASSERT_EQ(after.size(), static_cast<size_t>(kMaxCoupons));
  EXPECT_EQ(after.front(), full[1]);
  EXPECT_EQ(after[kMaxCoupons - 2], full.back());
  EXPECT_EQ(after.back().games[0].homeName, "A0");
  EXPECT_EQ(after.back().round, full.back().round % kMaxRound + 1);  // offered: the last + 1
}

// 35 sample coupons, rounds 100..134, stored oldest first.
std::vector<Coupon> StoreRounds100To134() {
  std::vector<Coupon> list;
  for (int i = 0; i < 35; ++i) {
    Coupon c = test::SampleCoupon(static_cast<unsigned>(i));
    c.round = static_cast<int16_t>(100 + i);
    list.push_back(c);
  }
  WriteCouponFile(list);
  return list;
}

TEST_F(PoolsScreenTest, LatestListPagesNewestFirst) {
  const std::vector<Coupon> list = StoreRounds100To134();
  // Page 1 waits for a key; Enter shows page 2, which waits in turn.
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kWaitingForKey);
  EXPECT_EQ(TableRedrawNeeded, 1);
  ExpectAt(3, 2, "VIIMEISI");
  ExpectAt(3, 4, "Kier Sulkeut.");
  EXPECT_EQ(Attr(3, 4), AttrOf(Role::Heading));
  // Newest first: page 2 starts with the 19th newest, 134 - 18 = 116,
  // and ends with the 30th, 105.
  ExpectAt(3, 5, " 116");
  ExpectAt(3, 16, " 105");
  ExpectAt(3, 17, "    ");
  ExpectAt(3, 23, "Sivu 2/2   PgUp: edellinen sivu   Enter/Esc: lopetus");
  EXPECT_EQ(Attr(3, 23), AttrOf(Role::Heading));
  // A checked coupon shows its best score and counts, an open one none.
  for (int line = 5; line <= 16; ++line) {
    const Coupon& c = list[static_cast<size_t>(116 - (line - 5) - 100)];
    ExpectAt(3, line, ToUtf8(CouponListLine(c)));
  }

  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kReturned);
  EXPECT_EQ(InputKey, key::Esc);
  ExpectAt(3, 5, " 134");
  ExpectAt(3, 23, "Sivu 1/2   PgDn/Enter: seuraava sivu   Esc: lopetus");
}

// Paging goes both ways; the key that leaves the last page is taken by the
// list, so the menu is told (27) not to wait for another.
TEST_F(PoolsScreenTest, LatestListPagesBackAndForth) {
  const std::vector<Coupon> list = StoreRounds100To134();
  struct Case {
    const char* name;
    std::vector<int> ext;  // extended keys typed, in order
    const char* first;     // the first line's round shown
  };
  const Case cases[] = {
      {"PgDn", {scan::PgDn}, " 116"},
      {"PgDn then PgUp", {scan::PgDn, scan::PgUp}, " 134"},
      {"Down then Up", {scan::Down, scan::Up}, " 134"},
      {"PgUp on the first page", {scan::PgUp}, " 134"},
      {"PgDn past the last page", {scan::PgDn, scan::PgDn, scan::PgDn}, " 116"},
      {"End then Home", {scan::End, scan::Home}, " 134"},
  };
  for (const Case& c : cases) {
    for (int key : c.ext) Ext(key);
    EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kWaitingForKey) << c.name;
    ExpectAt(3, 5, c.first);
    EXPECT_EQ(InputKey, 0) << c.name;
  }
  // Back on page 1 from the last page, Enter goes forward again and a
  // second Enter leaves.
  Ext(scan::PgDn);
  Ext(scan::PgUp);
  Key(key::Enter);
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kReturned);
  EXPECT_EQ(InputKey, key::Esc);
  ExpectAt(3, 5, " 116");
  // One page only: the menu waits for the key, as before.
  WriteCouponFile({list[0], list[1]});
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kReturned);
  EXPECT_NE(InputKey, key::Esc);
  ExpectAt(3, 5, " 101");
  ExpectAt(3, 23, "Sivu 1/1   Enter/Esc: lopetus ");  // the menu's wait, said as on a last page
}

TEST_F(PoolsScreenTest, LatestListWithNoCoupons) {
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kReturned);
  ExpectAt(3, 5, "Ei kuponkeja.");
  EXPECT_NE(InputKey, key::Esc);
}

TEST_F(PoolsScreenTest, DamagedFileIsToldOnRow25) {
  test::WriteBytes(kCouponFileName, {'P', 'A', 'L', 'L', 'O', 'V', 'A', 'K', 9});
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Vakiotiedosto vioittunut, tallessa: vakio.dat.vioittunut <Press key>");
  EXPECT_TRUE(std::filesystem::exists("vakio.dat.vioittunut"));
}

// A coupon on league 1's games of 12.12.26, whose results are stored.
class PoolsResultsTest : public PoolsScreenTest {
 protected:
  void SetUp() override {
    PoolsScreenTest::SetUp();
    LeagueData d = EmptyLeague();
    const char* names[] = {"Alfa", "Beeta", "Gamma", "Delta", "Eta", "Theta"};
    for (const char* n : names) d.teams[++d.teamCount].name = n;
    d.results[37] = {"05.12.26", 1, 2, 0, 0, 0};  // same pairing, another date
    d.results[38] = {"12.12.26", 1, 2, 2, 1, 0};
    d.results[39] = {"12.12.26", 3, 4, 1, 1, 0};
    d.results[40] = {"12.12.26", 6, 5, 0, 3, 0};
    WriteLeagueFile(1, d);
    svc::LoadLeague();
    league1_ = test::ReadBytes("sarja01.dat");
    memory_ = League;
    coupon_.round = 7;
    coupon_.closing = "12.12.26";
    for (int g = 0; g < kGames; ++g) {
      Game& game = coupon_.games[g];
      game.homeName = "K" + std::to_string(g);
      game.awayName = "V";
      game.date = "12.12.26";
      game.marked = kSignHome;
    }
    Link(0, 1, 2, "12.12.26");  // 2-1: '1'
    Link(1, 3, 4, "12.12.26");  // 1-1: 'X'
    Link(2, 2, 1, "12.12.26");  // reversed pairing: not filled
    Link(3, 1, 2, "05.12.26");  // 0-0 of 5.12: 'X'
    Link(4, 5, 6, "12.12.26");  // played as 6-5: not filled
    Link(5, 1, 2, "19.12.26");  // no result yet
    coupon_.games[5].league = 3;  // and of another league
  }
  void Link(int g, int16_t h, int16_t a, const char* date) {
    Game& game = coupon_.games[g];
    game.league = 1;
    game.homeTeam = h;
    game.awayTeam = a;
    game.date = date;
  }
  Coupon coupon_;
};

TEST_F(PoolsResultsTest, FilledFromTheResultsOfTheSameDateAndPairing) {
  Coupon c = coupon_;
  EXPECT_EQ(FillFromLeagues(c), 3);
  EXPECT_EQ(c.games[0].correct, 0);
  EXPECT_TRUE(c.games[0].fromLeague);
  EXPECT_EQ(c.games[1].correct, 1);
  EXPECT_EQ(c.games[2].correct, kUnknown);
  EXPECT_EQ(c.games[3].correct, 1);
  EXPECT_EQ(c.games[4].correct, kUnknown);
  EXPECT_EQ(c.games[5].correct, kUnknown);
  for (int g = 6; g < kGames; ++g) EXPECT_EQ(c.games[g].correct, kUnknown) << g;
  // A sign the user typed stays; one filled before is filled again.
  c = coupon_;
  c.games[0].correct = 2;
  c.games[1].correct = 2;
  c.games[1].fromLeague = true;
  EXPECT_EQ(FillFromLeagues(c), 2);
  EXPECT_EQ(c.games[0].correct, 2);
  EXPECT_FALSE(c.games[0].fromLeague);
  EXPECT_EQ(c.games[1].correct, 1);
  ExpectLeaguesUntouched();
}

TEST_F(PoolsResultsTest, ResultsScreenFillsTypesDrawsByLotAndSavesOnLeaving) {
  Coupon older = test::SampleCoupon(3);  // full correct line or not, it is older
  WriteCouponFile({older, coupon_});
  Key(key::Enter);  // the offered coupon: the newest without a full line
  // Game 1 filled; down to game 3 and type '2', game 4 shows the filled X.
  Ext(scan::Down);
  Ext(scan::Down);
  Key('2');  // game 3 typed, cursor to game 4
  Key('a');  // game 4 (filled X) decided by lot
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddResults(); }), test::kWaitingForKey);
  ExpectAt(3, 2, "TULOKSET   Kierros 7   Sulkeutuu 12.12.26");
  ExpectAt(58, 6, " 1    sarjasta  ");
  ExpectAt(58, 7, " X    sarjasta  ");
  ExpectAt(58, 8, " 2    annettu   ");
  ExpectAt(58, 9, " X    arvottu   ");
  EXPECT_EQ(Attr(59, 9), AttrOf(Role::Field));
  ExpectAt(58, 10, "   ");
  // Three filled on opening; the sign drawn by lot is no longer the league's.
  ExpectAt(3, 20, "Sarjojen tuloksista: 2 peliä   ");

  Key(key::Enter);
  Ext(scan::Down);
  Ext(scan::Down);
  Key('2');
  Key('a');
  Ext(scan::Down);  // game 5; each sign moves on to the next game
  for (int g = 4; g < kGames; ++g) Key('1');
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddResults(); }), test::kReturned);
  EXPECT_EQ(TableRedrawNeeded, 1);
  const std::vector<Coupon> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0], older);
  const Coupon& c = stored[1];
  EXPECT_TRUE(HasFullCorrectLine(c));
  EXPECT_EQ(c.games[0].correct, 0);
  EXPECT_TRUE(c.games[0].fromLeague);
  EXPECT_EQ(c.games[2].correct, 2);
  EXPECT_FALSE(c.games[2].fromLeague);
  EXPECT_EQ(c.games[3].correct, 1);
  EXPECT_TRUE(c.games[3].byLot);
  EXPECT_FALSE(c.games[3].fromLeague);
  ExpectLeaguesUntouched();
}

// The offer is the newest coupon the leagues' results would fill more of,
// not a newer one whose games are not played yet.
TEST_F(PoolsResultsTest, OffersTheCouponTheLeaguesCanFill) {
  Coupon unplayed = coupon_;  // the same games a week later: no results yet
  unplayed.round = 8;
  unplayed.closing = "19.12.26";
  for (Game& g : unplayed.games) g.date = "19.12.26";
  Coupon filledBefore = coupon_;  // what the leagues know is in already
  filledBefore.round = 6;
  FillFromLeagues(filledBefore);
  Coupon checked = test::SampleCoupon(3);
  for (Game& g : checked.games) g.correct = 0;
  struct Case {
    const char* name;
    std::vector<Coupon> coupons;
    int offered;
  };
  const Case cases[] = {
      {"older fillable, newer unplayed", {checked, coupon_, unplayed}, 1},
      {"fillable twice: the newer", {coupon_, unplayed, coupon_}, 2},
      {"nothing more to fill: the newest open", {filledBefore, unplayed, checked}, 1},
      {"only checked ones: the newest", {checked, checked}, 1},
      {"none", {}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CouponToFill(c.coupons), c.offered) << c.name;
  ExpectLeaguesUntouched();

  // On the screen: Enter takes the offered one.
  WriteCouponFile({coupon_, unplayed});
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddResults(); }), test::kWaitingForKey);
  ExpectAt(3, 2, "TULOKSET   Kierros 7   Sulkeutuu 12.12.26");
  ExpectAt(3, 20, "Sarjojen tuloksista: 3 peliä");
}

TEST_F(PoolsResultsTest, CheckShowsCoverCountsBestRowAndTheModelsChances) {
  Coupon c = coupon_;
  const char* line = "1X2X111112222";
  for (int g = 0; g < kGames; ++g) c.games[g].correct = static_cast<int8_t>(line[g] == '1' ? 0 : line[g] == 'X' ? 1 : 2);
  c.games[0].marked = kSignHome | kSignDraw;   // covered
  c.games[1].marked = kAllSigns;               // covered
  c.games[2].marked = kSignHome | kSignDraw;   // missed
  c.games[3].byLot = true;
  WriteCouponFile({c, coupon_});  // the newest has no full line: the checked one is offered
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsCheck(); }), test::kWaitingForKey);
  ExpectAt(3, 2, "TARKISTUS   Kierros 7   Sulkeutuu 12.12.26");
  ExpectAt(48, 6, " 1 X       1       ");
  ExpectAt(74, 6, "osui");
  EXPECT_EQ(Attr(74, 6), AttrOf(Role::Hit));
  ExpectAt(74, 8, "ei  ");
  EXPECT_EQ(Attr(74, 8), AttrOf(Role::Miss));
  ExpectAt(59, 9, "X (arvottu)");
  // Rows: 2 * 3 * 2 = 12. Covered: games 1, 2 and 5..9.
  const ScoreCounts s = CountFullSystem(MarkedSigns(c), CorrectLine(c));
  EXPECT_EQ(s.Best(), 7);
  ExpectAt(3, 20, "                  13 oikein  12 oikein  11 oikein  10 oikein     Rivejä");
  EXPECT_EQ(Attr(22, 20), AttrOf(Role::Heading));
  ExpectAt(3, 21, test::CheckCountsText(s, 12));
  EXPECT_EQ(Attr(3, 21), AttrOf(Role::Heading));
  EXPECT_EQ(Attr(29, 21), AttrOf(Role::Normal));
  ExpectAt(3, 23, "Paras rivi      1X11111111111  (7 oikein)");
  const Chances ch = FullSystemChances(MarkedSigns(c), ModelOf(c));
  std::string chances = "Mallin ennuste  ";
  for (int k = 13; k >= 10; --k) chances += Pad(std::string(11 - ChanceText(ch[k]).size(), ' ') + ToUtf8(ChanceText(ch[k])), 11);
  ExpectAt(3, 22, chances);
  ExpectAt(2, 25, "<Press key>");
}

// The largest full system: every count at its most, all inside the frame.
TEST_F(PoolsResultsTest, CheckOfThirteenFullsFitsTheFrame) {
  Coupon c = coupon_;
  for (Game& g : c.games) {
    g.marked = kAllSigns;
    g.correct = 2;
  }
  WriteCouponFile({c});
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsCheck(); }), test::kWaitingForKey);
  ScoreCounts most;
  most.rows[13] = 1;
  most.rows[12] = 26;
  most.rows[11] = 312;
  most.rows[10] = 2288;
  ExpectAt(3, 21, test::CheckCountsText(most, 1594323));
  ExpectAt(3, 23, "Paras rivi      2222222222222  (13 oikein)");
  for (int y = 20; y <= 23; ++y) {
    ExpectAt(79, y, " ");
    ExpectAt(80, y, "│");
  }
}

TEST_F(PoolsResultsTest, CheckRefusesACouponWithoutAFullLine) {
  WriteCouponFile({coupon_});
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsCheck(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Kupongin oikea rivi on kesken: lisää tulokset ensin. <Press key>");
}

}  // namespace

namespace {

TEST(PoolsDemoTest, CouponsShowEveryStage) {
  const auto leagues = demo::BuildAll();
  const std::vector<Coupon> coupons = demo::Coupons(leagues);
  ASSERT_EQ(coupons.size(), 3u);
  std::vector<Coupon> back;
  ASSERT_TRUE(DecodeCoupons(EncodeCoupons(coupons), back));
  EXPECT_EQ(back, coupons);
  for (const Coupon& c : coupons) EXPECT_EQ(FirstEmptyGame(c), -1) << c.round;
  // 49 is checked, with a game decided by lot.
  EXPECT_TRUE(HasFullCorrectLine(coupons[0]));
  EXPECT_TRUE(coupons[0].games[8].byLot);
  // 50 has no line yet, and every game of it has its result in its league.
  Coupon played = coupons[1];
  EXPECT_FALSE(HasFullCorrectLine(played));
  for (const demo::DemoLeague& l : leagues) FillFromResults(played, static_cast<int16_t>(l.league), l.data);
  EXPECT_TRUE(HasFullCorrectLine(played));
  // 51 is on coming fixtures of the pools leagues.
  for (const Game& g : coupons[2].games) {
    ASSERT_GE(g.league, 1);
    const LeagueData& d = leagues[g.league == 1 ? 0 : 1].data;
    bool found = false;
    for (const MatchRecord& m : d.fixtures) found = found || (m.homeTeam == g.homeTeam && m.awayTeam == g.awayTeam && m.date == g.date);
    EXPECT_TRUE(found) << g.homeName;
  }
  EXPECT_GT(FullRowCount(MarkedSigns(coupons[2])), 1u);
  EXPECT_LE(FullRowCount(MarkedSigns(coupons[2])), 216u);
}

}  // namespace
