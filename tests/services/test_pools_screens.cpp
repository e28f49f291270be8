// The VAKIO screens in the scripted back end: a coupon made, listed, given
// its results and checked, with the league data left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../tools/demo_data.h"
#include "fixtures/fixturelist.h"
#include "fixtures/result.h"
#include "harness.h"
#include "league/roster.h"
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
    // the week of 19.12.26 before and on that day, one a week before and
    // a cup game a week after.
    test::StoreLeague(1, {"Alfa", "Beeta"});
    test::StoreLeague(3, {"Mäntylä", "Koivula", "Järvikylä", "Peltola"},
                      {Fixture("10.12.26", 1, 2), Fixture("16.12.26", 3, 4), Fixture("19.12.26", 2, 1),
                       MatchRecord{"26.12.26", 4, 3, 1}});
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

TEST_F(PoolsScreenTest, FixtureChoiceOffersThePoolsLeaguesFromTheClosingDay) {
  Header();
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  // Nothing before the closing day 19.12; date order; the cup game
  // marked; the last line; the keys on row 25.
  ExpectAt(14, 6, "19.12.26  " + Pad("Koivula - Mäntylä", 27) + "  Jal.Suo.SM   ");
  EXPECT_EQ(Attr(14, 6), AttrOf(Role::Field));
  ExpectAt(14, 7, "26.12.26  " + Pad("Peltola - Järvikylä", 27) + "  Jal.Suo.SM  c");
  ExpectAt(14, 8, "Kirjoita nimet");
  ExpectAt(14, 9, "              ");
  ExpectAt(2, 25, "Nuolet, PgUp/PgDn: valitse   Enter: ota   Esc: takaisin   c = cup-ottelu");
}

// After a fixture is chosen the list opens on the one after it next time;
// past the last fixture, on the line for typing names.
TEST_F(PoolsScreenTest, FixtureChoiceContinuesAfterTheGameChosen) {
  test::StoreLeague(3, {"A", "B", "C", "D", "E", "F", "G", "H"},
                    {Fixture("19.12.26", 1, 2), Fixture("19.12.26", 3, 4), Fixture("20.12.26", 5, 6),
                     Fixture("21.12.26", 7, 8)});
  Header();
  Key(key::Enter);
  Ext(scan::Down);
  Key(key::Enter);  // game 1: C - D, the second
  Ext(scan::Down);
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(14, 6, "19.12.26  A - B");
  ExpectAt(14, 7, "20.12.26  E - F");  // C - D is on the coupon
  EXPECT_EQ(Attr(14, 7), AttrOf(Role::Field));
  EXPECT_EQ(Attr(14, 6), AttrOf(Role::Normal));

  Header();
  Key(key::Enter);
  Ext(scan::End);
  Ext(scan::Up);
  Key(key::Enter);  // the last fixture, G - H
  Ext(scan::Down);
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(14, 9, "Kirjoita nimet");
  EXPECT_EQ(Attr(14, 9), AttrOf(Role::Field));
}

TEST_F(PoolsScreenTest, ChosenFixtureIsEstimatedInItsLeagueAndTheLeagueIsGivenBack) {
  Header();
  Key(key::Enter);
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
  Key(key::Enter);  // game 1: Koivula - Mäntylä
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
  Key(' ');  // the notice of the save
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
  EXPECT_EQ(g0.homeTeam, 2);
  EXPECT_EQ(g0.awayTeam, 1);
  EXPECT_EQ(g0.date, "19.12.26");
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
    if (!withNotice) {
      Key(' ');
      Key(key::Esc);  // asked again, and left: the old shares stay
    }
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
  // Rounds 1..900, some twice (as files written before rounds were kept
  // apart may have them).
  std::vector<Coupon> full;
  for (int i = 0; i < kMaxCoupons; ++i) {
    Coupon c = test::SampleCoupon(static_cast<unsigned>(i % 7));
    c.round = static_cast<int16_t>(1 + i % 900);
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
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kReturned);
  const std::vector<Coupon> after = Stored();
  ASSERT_EQ(after.size(), static_cast<size_t>(kMaxCoupons));
  EXPECT_EQ(after.front(), full[1]);
  EXPECT_EQ(after[kMaxCoupons - 2], full.back());
  EXPECT_EQ(after.back().games[0].homeName, "A0");
  EXPECT_EQ(after.back().round, 901);  // offered: the first free one after the last
}

// A coupon of typed games, four full covers and nine singles, no results.
Coupon OpenCoupon(int16_t round) {
  Coupon c;
  c.round = round;
  c.closing = "19.12.26";
  for (int g = 0; g < kGames; ++g) {
    Game& game = c.games[g];
    game.homeName = "K" + std::to_string(g);
    game.awayName = "V";
    game.date = c.closing;
    game.marked = g < 4 ? kAllSigns : kSignHome;
  }
  return c;
}

// The faults a player met, each as the steps that showed it and what must
// be seen after them.
TEST_F(PoolsScreenTest, FaultsAPlayerMet) {
  struct Case {
    const char* name;
    std::function<void()> steps;  // files and keys
    std::function<void()> command;
    std::function<void()> check;
  };
  auto add = [] { svc::PoolsAddCoupon(); };
  auto harava = [] { svc::PoolsSystem(); };
  auto field = [](int x, int y, const std::string& text) {
    ExpectAt(x, y, text);
    EXPECT_EQ(Attr(x, y), AttrOf(Role::Field)) << "the field at (" << x << ", " << y << ")";
  };
  const std::vector<Case> cases = {
      {"one game empty, the others full: no rows, no chances",
       [&] {
         Header();
         for (int g = 1; g < kGames; ++g) {
           Ext(scan::Down);
           Keys("1x2");
         }
       },
       add,
       [] {
         ExpectAt(3, 21, "Rivejä       0");
         ExpectAt(3, 22, "Mallin mukaan: 13 oikein 0 %   12 tai yli 0 %   11 tai yli 0 %    ");
       }},
      {"a long home name does not run into the away name",
       [&] {
         Header();
         TypedGame("Manchester United FC", "Liverpool");
       },
       add,
       [] { ExpectAt(3, 6, " 1. Manchester U - Liverpool "); }},
      {"a home name of 12 and Enter leaves the away name to be typed",
       [&] {
         Header();
         TypedGame("Manchester U", "Arsenal");
       },
       add,
       [] { ExpectAt(3, 6, " 1. Manchester U - Arsenal "); }},
      {"a stored round is refused and the next free one named",
       [&] {
         WriteCouponFile({OpenCoupon(5), OpenCoupon(6)});
         Keys("5");
         Key(key::Enter);
       },
       add,
       [&] {
         ExpectAt(5, 25, "Kierros 5 on jo tallessa, vapaa: 7.");
         EXPECT_EQ(Attr(5, 25), AttrOf(Role::Notice));
         field(25, 5, "5  ");
         ExpectAt(5, 7, "                 ");  // the date is not asked yet
       }},
      {"round 0 says the range and stays",
       [&] {
         std::filesystem::remove(kCouponFileName);
         Keys("0");
         Key(key::Enter);
       },
       add,
       [&] {
         ExpectAt(5, 25, "Anna luku väliltä 1-999.");
         field(25, 5, "0  ");
       }},
      {"a row price of 99999 says the range and stays",
       [&] {
         Key(key::Enter);
         Key('k');
         Keys("99999");
         Key(key::Enter);
       },
       add,
       [&] {
         ExpectAt(5, 25, "Anna luku väliltä 1-10000.");
         field(27, 9, "99999");
       }},
      {"a budget beyond 3^13 says the range and stays",
       [&] {
         Header();
         Key('e');
         Keys("9999999");
         Key(key::Enter);
       },
       add,
       [&] {
         ExpectAt(2, 25, "Rivejä enintään: ");
         ExpectAt(28, 25, "Anna luku väliltä 1-1594323.");
         field(19, 25, "9999999");
       }},
      {"guarantee 13 says the range and stays",
       [&] {
         WriteCouponFile({OpenCoupon(5)});
         Key(key::Enter);
         Keys("13");
         Key(key::Enter);
       },
       harava,
       [&] {
         ExpectAt(5, 25, "Anna luku väliltä 10-12.");
         field(39, 20, "13");
       }},
      {"a maximum below the minimum says the range and stays",
       [&] {
         WriteCouponFile({OpenCoupon(5)});
         Key(key::Enter);
         Key(key::Enter);
         Keys("3");
         Key(key::Enter);
         Keys("2");
         Key(key::Enter);
       },
       harava,
       [&] {
         ExpectAt(5, 25, "Anna luku väliltä 3-13.");
         field(53, 21, "2 ");
       }},
      {"limits no row keeps: the choices again, as typed",
       [&] {
         WriteCouponFile({OpenCoupon(5)});
         Key(key::Enter);
         Key(key::Enter);
         Keys("5");  // at least five X: only four games have one
         for (int i = 0; i < 4; ++i) Key(key::Enter);
         Key(' ');  // the notice
       },
       harava,
       [&] {
         ExpectAt(3, 2, "HARAVA   Kierros 5");
         field(39, 20, "12");
         ExpectAt(39, 21, "5");
       }},
      {"Tarkistus of a coupon without results: back to the list",
       [&] {
         WriteCouponFile({OpenCoupon(5)});
         Key(key::Enter);
         Key(' ');
       },
       [] { svc::PoolsCheck(); },
       [] {
         ExpectAt(3, 2, "TARKISTUS: valitse kuponki");
         ExpectAt(3, 5, "   5 19.12.26");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.steps();
    EXPECT_EQ(RunUntilKeysEnd(c.command), test::kWaitingForKey);
    c.check();
  }
}

// A refusal on row 25 stands alone there: no end of the hint it covers is
// left beside it, and the next key gives the hint back.
TEST_F(PoolsScreenTest, RefusalHidesTheHintUntilTheNextKey) {
  struct Case {
    const char* name;
    std::function<void()> steps;  // files and keys up to the refusal
    std::function<void()> command;
    const char* notice;
    const char* hint;
  };
  auto add = [] { svc::PoolsAddCoupon(); };
  const std::vector<Case> cases = {
      {"a stored round",
       [&] {
         WriteCouponFile({OpenCoupon(5), OpenCoupon(6)});
         Keys("5");
         Key(key::Enter);
       },
       add, "Kierros 5 on jo tallessa, vapaa: 7.",
       "Enter: hyväksy   m: muuta, kopioi tai poista tallennettu   Esc: takaisin"},
      {"a row price of 0",
       [&] {
         std::filesystem::remove(kCouponFileName);
         Key(key::Enter);
         Key('k');
         Keys("0");
         Key(key::Enter);
       },
       add, "Anna luku väliltä 1-10000.", "Rivihinta senttein 1-10000   Enter: hyväksy   Esc: takaisin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.steps();
    EXPECT_EQ(RunUntilKeysEnd(c.command), test::kWaitingForKey);
    ExpectAt(2, 25, "   " + Pad(c.notice, 75));
    ExpectAt(1, 25, " ");
    EXPECT_EQ(Attr(5, 25), AttrOf(Role::Notice));
    c.steps();
    Key(key::Backspace);  // the next key puts the hint back
    EXPECT_EQ(RunUntilKeysEnd(c.command), test::kWaitingForKey);
    ExpectAt(2, 25, c.hint);
  }
}

// Public shares that add up to more than 100 % are asked again as typed,
// and the corrected ones are kept.
TEST_F(PoolsScreenTest, PublicSharesOverAHundredAreAskedAgain) {
  Header();
  Key('p');
  Keys("60\r30\r30\r");
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Yleisön osuudet ovat yhteensä yli 100 %. <Press key>");
  Header();
  Key('p');
  Keys("60\r30\r30\r ");
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Yleisön osuudet 1, X ja 2 prosentteina 0-100   Enter: seuraava   Esc: peru ");
  Header();
  Key('p');
  Keys("60\r30\r30\r \r\r10\r");
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(59, 6, " 60  30  10 ");
}

// Two coupons of one round in a file written before rounds were kept
// apart: each has its own rows file.
TEST_F(PoolsScreenTest, RowsFilesOfOneRoundAreKeptApart) {
  WriteCouponFile({OpenCoupon(51), OpenCoupon(51)});
  auto build = [&](bool second) {
    if (!second) Ext(scan::Down);  // the list is newest first
    for (int i = 0; i < 6; ++i) Key(key::Enter);
    Key('k');
    Key(' ');
    EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsSystem(); }), test::kReturned);
  };
  build(false);
  const std::vector<uint8_t> first = test::ReadBytes("harava51.txt");
  ASSERT_EQ(first.size(), 9u * 14);  // 9 rows of 13 signs and a line end
  build(true);
  EXPECT_EQ(test::ReadBytes("harava51.txt"), first);
  EXPECT_EQ(test::ReadBytes("harava51-2.txt").size(), 9u * 14);
  ExpectAt(2, 25, "                ");
}

// Row 25 names the keys wherever something is typed or chosen.
TEST_F(PoolsScreenTest, RowTwentyFiveNamesTheKeys) {
  struct Case {
    const char* name;
    std::function<void()> steps;
    std::function<void()> command;
    const char* row25;
    int end = -1;  // waiting for a key; -2 when the menu waits for it
  };
  auto add = [] { svc::PoolsAddCoupon(); };
  auto typeName = [&](const std::string& home) {
    Header();
    Key(key::Enter);
    Ext(scan::End);
    Key(key::Enter);
    Keys(home);
  };
  const std::vector<Case> cases = {
      {"the round", [] {}, add, "Enter: hyväksy   m: muuta, kopioi tai poista tallennettu   Esc: takaisin "},
      {"the row price",
       [&] {
         Key(key::Enter);
         Key('k');
       },
       add, "Rivihinta senttein 1-10000   Enter: hyväksy   Esc: takaisin"},
      {"the coupon", [&] { Header(); }, add,
       "e/v: ehdota mallin/arvon mukaan   t: tallenna   +/-: yleisö ali-/ylipelaa "},
      {"the public's per cents",
       [&] {
         Header();
         Key('p');
       },
       add, "Yleisön osuudet 1, X ja 2 prosentteina 0-100   Enter: seuraava   Esc: peru "},
      {"a typed name", [&] { typeName("Aa"); }, add, "Kotijoukkue: Aa            (enintään 12 merkkiä, Enter: valmis)"},
      {"a typed name past 12 characters", [&] { typeName("Abcdefghijklmnop"); }, add,
       "Kotijoukkue: Abcdefghijkl  (enintään 12 merkkiä, Enter: valmis)"},
      {"no coupons to list", [] {}, [] { svc::PoolsShowLatest(30); },
       "Ei kuponkeja: uusi kuponki tehdään kohdassa \"Lis. vakio\". <Press key>", -2},
      {"no coupons to choose", [] {}, [] { svc::PoolsCheck(); },
       "Ei kuponkeja: uusi kuponki tehdään kohdassa \"Lis. vakio\". <Press key>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.steps();
    EXPECT_EQ(RunUntilKeysEnd(c.command), c.end);
    ExpectAt(2, 25, c.row25);
  }
}

// A coupon after the last one: the next free round and a week later.
TEST_F(PoolsScreenTest, NextCouponIsOfferedTheNextFreeRoundAWeekLater) {
  Coupon last = OpenCoupon(6);
  last.closing = "28.12.26";
  WriteCouponFile({OpenCoupon(7), last});
  Header();
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(3, 2, "VAKIOKUPONKI   Kierros 8   Sulkeutuu 04.01.27");
}

// A coupon from a list of two: changed, copied to a new round, deleted.
class PoolsStoredTest : public PoolsScreenTest {
 protected:
  void SetUp() override {
    PoolsScreenTest::SetUp();
    Coupon played = OpenCoupon(4);
    played.games[0].correct = 0;
    stored_ = {played, OpenCoupon(5), OpenCoupon(6)};
    stored_[1].games[3].publicShare = {40, 30, 30};
    stored_[1].games[3].hasPublic = true;
    stored_[1].games[2].locked = true;
    WriteCouponFile(stored_);
  }
  // 'm' at the round, then the coupon `back` lines down from the newest.
  void Open(int back, char what) {
    Key('m');
    for (int i = 0; i < back; ++i) Ext(scan::Down);
    Key(key::Enter);
    Key(static_cast<uint8_t>(what));
  }
  std::vector<Coupon> stored_;
};

TEST_F(PoolsStoredTest, ChangedInPlace) {
  Key('m');
  Ext(scan::Down);
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "1: muuta   2: kopioi uudelle kierrokselle   3: poista   Esc: takaisin ");
  ExpectAt(3, 2, "TALLENNETUT VAKIOKUPONGIT: valitse kuponki");
  EXPECT_EQ(Attr(3, 6), AttrOf(Role::Cursor));  // round 5, the second newest
  ExpectAt(3, 6, "   5 19.12.26");
  Open(1, '1');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(3, 2, "MUUTA VAKIOKUPONKIA");
  Open(1, '1');
  Keys("6");  // another coupon's round
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(5, 25, "Kierros 6 on jo tallessa, vapaa: 7.");

  Open(1, '1');
  Key(key::Enter);  // its own round stays
  Key('k');
  Key(key::Enter);
  for (int g = 0; g < 5; ++g) Ext(scan::Down);
  Key('x');  // game 6: 1 and X
  Key('t');
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Kuponki tallennettu: kierros 5. <Press key>");
  std::vector<Coupon> after = Stored();
  ASSERT_EQ(after.size(), 3u);
  Coupon expected = stored_[1];
  expected.games[5].marked = kSignHome | kSignDraw;
  EXPECT_EQ(after[1], expected);
  EXPECT_EQ(after[0], stored_[0]);
  EXPECT_EQ(after[2], stored_[2]);

  // New marks take away a stored reduced system: its rows were for the
  // old ones.
  after[1].system.kind = SystemKind::Reduced;
  after[1].system.guarantee = 12;
  after[1].system.rows.assign(2, pools::Row{});
  WriteCouponFile(after);
  Open(1, '1');
  Key(key::Enter);
  Key('k');
  Key(key::Enter);
  Key('2');  // game 1 was full: now 1 X
  Key('t');
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Kierros 5 tallennettu; merkit muuttuivat, harava poistettiin. <Press key>");
  EXPECT_EQ(Stored()[1].system, System{});
}

TEST_F(PoolsStoredTest, CopiedToANewRound) {
  Open(2, '2');  // round 4, with a result: a copy is still made
  Key(key::Enter);       // round 7, the first free one after 4... 
  Key('k');      // closing a week later
  Key(key::Enter);
  Key('t');
  Key('k');
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kReturned);
  const std::vector<Coupon> after = Stored();
  ASSERT_EQ(after.size(), 4u);
  Coupon expected = stored_[0];
  expected.round = 7;
  expected.closing = "26.12.26";
  expected.games[0].correct = kUnknown;  // no results in the copy
  EXPECT_EQ(after[3], expected);
}

// Leaving the stored coupons, or finding none, goes back to the new
// coupon's round, not out of "Lis. vakio".
TEST_F(PoolsStoredTest, LeavingTheListGoesBackToTheRound) {
  auto expectRound = [] {
    ExpectAt(3, 2, "LISÄÄ VAKIOKUPONKI");
    ExpectAt(2, 25, "Enter: hyväksy   m: muuta, kopioi tai poista tallennettu   Esc: takaisin");
    EXPECT_EQ(Attr(25, 5), AttrOf(Role::Field));
  };
  Key('m');
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  expectRound();
  ExpectAt(25, 5, "7  ");

  std::filesystem::remove(kCouponFileName);
  Key('m');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Ei tallennettuja kuponkeja. <Press key>");
  Key('m');
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  expectRound();
  ExpectAt(25, 5, "1  ");
  // Deleting the last one: the notice, then the round again.
  WriteCouponFile({OpenCoupon(5)});
  Open(0, '3');
  Key('k');
  Key(' ');
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  expectRound();
  EXPECT_TRUE(Stored().empty());
}

TEST_F(PoolsStoredTest, DeletedAfterAYesAndNotOnceItHasResults) {
  Open(0, '3');  // round 6
  Key('e');      // no: kept, back in the list
  Key(key::Enter);
  Key('3');
  Key('k');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Kierroksen 6 kuponki poistettu. <Press key>");
  EXPECT_EQ(Stored(), (std::vector<Coupon>{stored_[0], stored_[1]}));

  // Round 4 has a result: neither changed nor deleted, and back in the list.
  Key('m');
  Ext(scan::Down);
  Key(key::Enter);
  Key('3');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Kupongilla on jo tuloksia: sitä ei voi enää muuttaa eikä poistaa. <Press key>");
  Key('m');
  Ext(scan::Down);
  Key(key::Enter);
  Key('1');
  Key(' ');
  Key(key::Esc);  // the list left: the round of a new coupon, left too
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kReturned);
  EXPECT_EQ(Stored(), (std::vector<Coupon>{stored_[0], stored_[1]}));
}

// A locked game keeps its marks through both suggestions and is shown on
// its line; the value suggestion stands beside the model's.
TEST_F(PoolsScreenTest, LockedGameAndTheValueSuggestion) {
  Header();
  Key(key::Enter);
  Key(key::Enter);  // game 1: Koivula - Mäntylä, with the model's per cents
  Key('p');
  for (const char* v : {"70", "20", "10"}) {
    Keys(v);
    Key(key::Enter);
  }
  FillTypedGames(1);
  Ext(scan::Down);  // back to game 1
  Ext(scan::Down);
  Keys("x2");
  Key('l');  // game 2: X 2, locked
  Key('v');
  Keys("12");
  Key(key::Enter);
  Key('t');
  Key('k');
  Key(' ');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kReturned);
  const std::vector<Coupon> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  const Coupon& c = stored[0];
  EXPECT_TRUE(c.games[1].locked);
  EXPECT_EQ(c.games[1].marked, kSignDraw | kSignAway);
  EXPECT_EQ(MarkedSigns(c), Suggestion(c, 12, true));
  EXPECT_LE(FullRowCount(MarkedSigns(c)), 12u);
  // The lock on the game's line and in the counts.
  ExpectAt(71, 7, "   X 2 *");
  ExpectAt(78, 6, " ");
  ExpectAt(65, 20, "Lukittu  1");
  // The public's shares with the model's verdict on each.
  const Probabilities model = ModelOf(c), pub = PublicOf(c);
  const char* shares[] = {" 70", " 20", " 10"};
  for (int s = 0; s < kSigns; ++s) {
    const int play = PlayOf(model[0][s], pub[0][s]);
    ExpectAt(59 + 4 * s, 6, std::string(shares[s]) + (play < 0 ? "-" : play > 0 ? "+" : " "));
    EXPECT_EQ(Attr(62 + 4 * s, 6), AttrOf(play < 0 ? Role::Warning : play > 0 ? Role::Emphasis : Role::Normal));
  }
  ExpectAt(3, 21, "Rivejä");
  EXPECT_NE(test::Row(21).find("Arvo "), std::string::npos) << test::Row(21);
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
  ExpectAt(3, 23, "Sivu 2/2   PgUp: edellinen   r: rahat   Enter/Esc: lopetus");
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
  ExpectAt(3, 23, "Sivu 1/2   PgDn/Enter: seuraava   r: rahat   Esc: lopetus");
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
  // One page only: the list waits for its keys too (r turns to the
  // money), and the menu for none after it.
  WriteCouponFile({list[0], list[1]});
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kWaitingForKey);
  ExpectAt(3, 5, " 101");
  ExpectAt(3, 23, "Sivu 1/1   r: rahat   Enter/Esc: lopetus ");
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kReturned);
  EXPECT_EQ(InputKey, key::Esc);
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
  // A game of league 1 named as the league names its teams.
  void Link(int g, int16_t h, int16_t a, const char* date) {
    Game& game = coupon_.games[g];
    game.league = 1;
    game.homeTeam = h;
    game.awayTeam = a;
    game.homeName = League.teams[static_cast<size_t>(h)].name;
    game.awayName = League.teams[static_cast<size_t>(a)].name;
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

// A team removed from the league moves the later teams up a place: the
// coupon's games still name their own teams, and take the results of
// those teams, never of the pair that now has the stored numbers.
TEST_F(PoolsResultsTest, AfterATeamRemovalTheCouponKeepsItsGames) {
  LeagueData d = EmptyLeague();
  for (const char* n : {"Pois", "Alfa", "Beeta", "Gamma", "Delta"}) d.teams[++d.teamCount].name = n;
  WriteLeagueFile(1, d);
  Coupon c = coupon_;
  for (Game& g : c.games) g.league = 0;
  auto link = [&](int g, int16_t h, int16_t a) {
    c.games[g].league = 1;
    c.games[g].homeTeam = h;
    c.games[g].awayTeam = a;
    c.games[g].homeName = d.teams[static_cast<size_t>(h)].name;
    c.games[g].awayName = d.teams[static_cast<size_t>(a)].name;
    c.games[g].date = "12.12.26";
  };
  link(0, 2, 3);  // Alfa - Beeta
  link(1, 4, 5);  // Gamma - Delta
  link(2, 1, 2);  // Pois - Alfa
  CurrentLeague = 1;
  FullLeagueLoad = 1;
  svc::LoadLeague();
  RemoveTeamPlace(1);  // Alfa is 1 now, Beeta 2, Gamma 3, Delta 4
  ApplyGameResult(MatchRecord{"12.12.26", 1, 2, 0}, 2, 0);  // Alfa - Beeta 2-0
  ApplyGameResult(MatchRecord{"12.12.26", 3, 4, 0}, 1, 1);  // Gamma - Delta 1-1
  svc::SaveLeague();
  EXPECT_EQ(FillFromLeagues(c), 2);
  EXPECT_EQ(c.games[0].correct, 0);
  EXPECT_EQ(c.games[1].correct, 1);
  EXPECT_EQ(c.games[2].correct, kUnknown);  // its home team left: 1 - 2 is Alfa - Beeta now
  EXPECT_EQ(GameText(c.games[0]), "Alfa - Beeta");
  EXPECT_EQ(c.games[0].homeTeam, 1);  // the numbers follow the teams
  EXPECT_EQ(c.games[1].awayTeam, 4);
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
  ExpectAt(3, 20, "Tasan               13 oikein    12 oikein    11 oikein    10 oikein  Rivejä");
  EXPECT_EQ(Attr(22, 20), AttrOf(Role::Heading));
  ExpectAt(3, 21, test::CheckCountsText(s, 12));
  EXPECT_EQ(Attr(3, 21), AttrOf(Role::Heading));
  EXPECT_EQ(Attr(29, 21), AttrOf(Role::Normal));
  ExpectAt(3, 23, "Paras rivi      1X11111111111  (7 oikein)");
  const Chances ch = FullSystemChances(MarkedSigns(c), ModelOf(c));
  std::string chances = "Mallin ennuste  ";
  for (int k = 13; k >= 10; --k) chances += Pad(std::string(13 - ChanceText(ch[k]).size(), ' ') + ToUtf8(ChanceText(ch[k])), 13);
  ExpectAt(3, 22, chances);
  ExpectAt(2, 25, "<Press key>");
}

// The coupon's chances fit the frame whole, however small: the gaps and
// then the label give way, never the end of a figure.
TEST_F(PoolsScreenTest, SmallChancesOfTheCouponFitWhole) {
  struct Case {
    double home;  // the model's chance of the single marked in every game
    const char* row22;
  };
  const Case cases[] = {
      {0.35, "Mallin mukaan: 13 oikein 0,00012 %  12 tai yli 0,0030 %  11 tai yli 0,035 % "},
      {0.1, "13 oikein < 0,000001 %   12 tai yli < 0,000001 %   11 tai yli < 0,000001 %  "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.home);
    Coupon c = OpenCoupon(5);
    for (Game& g : c.games) {
      g.marked = kSignHome;
      g.model = {k.home, 0.1, 0.9 - k.home};
      g.hasModel = true;
    }
    WriteCouponFile({c});
    Key('m');
    Key(key::Enter);
    Key('1');
    Header();
    EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsAddCoupon(); }), test::kWaitingForKey);
    ExpectAt(3, 22, k.row22);
  }
}

// The smallest chances keep their columns apart: 13 singles on signs of
// 10 % give 13, 12 and 11 right below 0,000001 % and 10 right 286 x 0,9^3
// x 0,1^10 = 0,0000021 %.
TEST_F(PoolsScreenTest, TheSmallestChancesKeepTheirColumns) {
  Coupon c = OpenCoupon(5);
  for (Game& g : c.games) {
    g.marked = kSignHome;
    g.model = {0.1, 0.1, 0.8};
    g.hasModel = true;
    g.correct = 2;
  }
  WriteCouponFile({c});
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsCheck(); }), test::kWaitingForKey);
  ExpectAt(3, 22, "Mallin ennuste   < 0,000001 % < 0,000001 % < 0,000001 %  0,0000021 %        ");
  ExpectAt(3, 21, "Osuneet rivit               0            0            0            0       1");
}

// Prizes typed in Tarkistus for each class with winning rows, and the
// money of every coupon in "Vii. vakio" with the running totals.
TEST_F(PoolsResultsTest, PrizesTypedAndTheMoneyInTheList) {
  // Four full covers and nine singles, all right: 81 rows, of them 1 with
  // 13 right, 8 with 12, 24 with 11 and 32 with 10.
  Coupon won = OpenCoupon(3);
  for (Game& g : won.games) g.correct = 0;
  Coupon open = OpenCoupon(4);
  open.rowPriceCents = 25;
  WriteCouponFile({won, open});
  Key(key::Enter);  // the checked one is offered
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsCheck(); }), test::kWaitingForKey);
  ExpectAt(3, 21, test::CheckCountsText(ScoreCounts{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 24, 8, 1}}, 81));
  ExpectAt(2, 25, "Voitto riviltä, 13 oikein (1 rivi): 0,00");
  EXPECT_EQ(Attr(38, 25), AttrOf(Role::Field));

  Key(key::Enter);
  Keys("1000");
  Key(key::Enter);
  Keys("25,5");
  Key(key::Enter);
  Keys("3.20");
  Key(key::Enter);
  Keys("12,345");  // three decimals: refused, and typed again
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsCheck(); }), test::kWaitingForKey);
  ExpectAt(2, 25, "Voitto riviltä, 10 oikein (32 riviä): 12,34");
  ExpectAt(54, 25, "Anna summa, esim. 12,50.");
  EXPECT_FALSE(Stored()[0].hasPrizes);  // nothing stored before the last

  Key(key::Enter);
  Keys("1000");
  Key(key::Enter);
  Keys("25,5");
  Key(key::Enter);
  Keys("3.20");
  Key(key::Enter);
  Keys("0,5");
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsCheck(); }), test::kWaitingForKey);
  // 1000,00 + 8 * 25,50 + 24 * 3,20 + 32 * 0,50
  ExpectAt(2, 25, "Voitot yhteensä 1296,80. <Press key>");
  ExpectAt(50, 23, "Voitot 1296,80");
  std::vector<Coupon> after = Stored();
  EXPECT_TRUE(after[0].hasPrizes);
  EXPECT_EQ(after[0].prizeCents, (std::array<int64_t, kPrizeClasses>{100000, 2550, 320, 50}));
  EXPECT_EQ(WinningsCents(after[0]), 129680);
  EXPECT_EQ(after[1], open);

  // Opened again the prizes are offered as typed; Esc keeps them.
  Key(key::Enter);
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsCheck(); }), test::kReturned);
  EXPECT_EQ(Stored(), after);
  ExpectAt(50, 23, "Voitot 1296,80");

  // The list: stakes 8,10 and 20,25, winnings once typed, totals from the
  // oldest on.
  Key('r');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kWaitingForKey);
  auto right = [](const std::string& t, size_t w) { return std::string(w - t.size(), ' ') + t; };
  ExpectAt(3, 4, "Kier Sulkeut." + right("Panos", 13) + right("Voitot", 16) + right("Panokset yht.", 16) +
                     right("Voitot yht.", 16));
  ExpectAt(3, 5, "   4 19.12.26" + right("20,25", 13) + right("", 16) + right("28,35", 16) + right("1296,80", 16));
  ExpectAt(3, 6, "   3 19.12.26" + right("8,10", 13) + right("1296,80", 16) + right("8,10", 16) + right("1296,80", 16));
  ExpectAt(3, 23, "Sivu 1/1   r: rivit   Enter/Esc: lopetus");
  // r again: the rows and counts.
  Key('r');
  Key('r');
  EXPECT_EQ(RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }), test::kWaitingForKey);
  ExpectAt(3, 4, "Kier Sulkeut.   Rivit        Hinta");
}

// The winnings column of the money view: blank while something is still to
// be typed, 0,00 once checked with no winning row to type a prize for.
TEST(PoolsListTest, WinningsShownOnceKnown) {
  struct Case {
    const char* name;
    int8_t correct;  // every game's sign; kUnknown for none
    bool prizes;
    const char* won;
  };
  const Case cases[] = {
      {"no results", kUnknown, false, ""},
      {"winning rows, prizes not typed", 0, false, ""},
      {"winning rows, prizes typed", 0, true, "1000,00"},
      {"no winning row", 2, false, "0,00"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Coupon c = OpenCoupon(3);
    for (Game& g : c.games) g.correct = k.correct;
    c.hasPrizes = k.prizes;
    c.prizeCents = {100000, 0, 0, 0};
    const std::string line = MoneyListLine(c, 810, 0);
    EXPECT_EQ(line.substr(26, 16), std::string(16 - std::string(k.won).size(), ' ') + k.won) << line;
  }
}

// The widest price keeps the columns of the list.
TEST(PoolsListTest, TheWidestPriceKeepsTheColumns) {
  Coupon cheap = OpenCoupon(1), dear = OpenCoupon(999);
  for (Game& g : dear.games) g.marked = kAllSigns;
  dear.rowPriceCents = kMaxRowPriceCents;
  const std::string a = CouponListLine(cheap), b = CouponListLine(dear), h = CouponListHeading();
  EXPECT_NE(b.find("159432300,00"), std::string::npos) << b;
  EXPECT_EQ(a.size(), b.size());
  EXPECT_EQ(h.find("Systeemi"), a.find("Täysi"_cp));
  EXPECT_EQ(a.find("Täysi"_cp), b.find("Täysi"_cp));
  EXPECT_LE(h.size(), 76u);
  EXPECT_EQ(MoneyListLine(cheap, 0, 0).size(), MoneyListLine(dear, 1000LL * StakeCents(dear), 0).size());
}

// Two significant digits, from the largest chance to the smallest.
TEST(PoolsListTest, ChancesHaveTwoSignificantDigits) {
  const std::pair<double, const char*> cases[] = {
      {1.0, "100 %"},      {0.996, "100 %"},       {0.523, "52 %"},         {0.0996, "10 %"},
      {0.0523, "5,2 %"},   {0.00523, "0,52 %"},    {0.0000523, "0,0052 %"}, {6.3e-7, "0,000063 %"},
      {0.0, "0 %"},        {1e-10, "< 0,000001 %"},
  };
  for (const auto& [p, text] : cases) EXPECT_EQ(ChanceText(p), text) << p;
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
