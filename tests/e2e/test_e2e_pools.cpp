// The pools screens as a user meets them: the built program on the demo
// data in a real terminal, a coupon made from the coming fixtures with a
// locked game and the value suggestion, its results entered, the coupon
// checked with its prizes typed, and the money in the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "demo_terminal.h"
#include "harness.h"
#include "pools_samples.h"
#include "pools/coupon.h"
#include "pools/scoring.h"
#include "services/pools/ui.h"
#include "tmux_session.h"

namespace {

using namespace pools;

class PoolsTerminalTest : public test::DemoTerminalTest {
 protected:
  void DemoMade() override {
    for (const char* name : {"sarja01.dat", "sarja03.dat"}) leagues_.push_back(test::ReadBytes(name));
  }
  // F10, Right four times to VAKIO, Down to the entry.
  void Vakio(const std::string& downs) {
    tmux->Keys("F10");
    ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
    tmux->Keys("Right Right Right Right " + downs + "Enter");
  }
  bool Shows(int y, const std::string& text) { return tmux->WaitForText(y, text); }
  std::vector<Coupon> Stored() {
    std::vector<Coupon> out;
    EXPECT_EQ(ReadCouponFile(out).outcome, CouponLoad::Loaded);
    return out;
  }

  std::vector<std::vector<uint8_t>> leagues_;
};

TEST_F(PoolsTerminalTest, MakeACouponEnterItsResultsAndCheckIt) {
  ASSERT_EQ(Stored().size(), 3u);  // the demo's three

  Vakio("");  // "Lis. vakio"
  ASSERT_TRUE(Shows(5, "Kierros:"));
  EXPECT_NE(tmux->Line(5).find("52"), std::string::npos) << tmux->Line(5);  // the last + 1
  tmux->Keys("Enter");
  ASSERT_TRUE(Shows(7, "Sulkeutumispäivä:"));
  tmux->Literal("191226");
  tmux->Keys("Enter");
  ASSERT_TRUE(Shows(9, "Rivihinta"));
  tmux->Keys("Enter");
  ASSERT_TRUE(Shows(2, "VAKIOKUPONKI   Kierros 52   Sulkeutuu 19.12.26"));
  // Every game: the first fixture still free in the list.
  for (int g = 0; g < kGames; ++g) {
    tmux->Keys("Enter");
    ASSERT_TRUE(Shows(5, "Valitse ottelu")) << g;
    ASSERT_TRUE(Shows(6, ".12.26")) << tmux->Line(6);
    tmux->Keys("Enter");
    ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(5).find("Valitse") == std::string::npos; }));
    ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(6 + g).find("Jal.") != std::string::npos; }))
        << tmux->Line(6 + g);
    tmux->Keys("Down");
  }
  // Game 1 (the cursor is back on it) is locked on its home win; game 2
  // gets the public's per cents; the value suggestion fills the rest.
  tmux->Literal("1l");
  ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(6).find(" 1     *") != std::string::npos; })) << tmux->Line(6);
  tmux->Keys("Down");
  tmux->Literal("p");
  ASSERT_TRUE(Shows(25, "Yleisön osuudet 1, X ja 2"));
  for (const char* share : {"70", "20", "10"}) {
    tmux->Literal(share);
    tmux->Keys("Enter");
  }
  ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(7).find(" 70") != std::string::npos; })) << tmux->Line(7);
  tmux->Literal("v");
  ASSERT_TRUE(Shows(25, "Rivejä enintään:"));
  tmux->Literal("48");
  tmux->Keys("Enter");
  ASSERT_TRUE(Shows(21, "Rivihinta 0,10"));
  ASSERT_TRUE(Shows(21, "Arvo "));
  const std::string rows = tmux->Line(21);
  EXPECT_EQ(rows.find("Rivejä       0"), std::string::npos) << rows;
  tmux->Literal("t");
  ASSERT_TRUE(Shows(25, "Tallennetaanko kuponki (k/e)?"));
  tmux->Literal("k");
  ASSERT_TRUE(Shows(25, "Kuponki tallennettu: kierros 52. <Press key>"));
  tmux->Keys("Space");
  ASSERT_TRUE(Shows(23, "Yhteensä"));
  std::vector<Coupon> coupons = Stored();
  ASSERT_EQ(coupons.size(), 4u);
  const Coupon made = coupons.back();
  EXPECT_EQ(made.round, 52);
  EXPECT_LE(FullRowCount(MarkedSigns(made)), 48u);
  for (const Game& g : made.games) EXPECT_TRUE(g.league == 1 || g.league == 3) << g.homeName;
  EXPECT_TRUE(made.games[0].locked);
  EXPECT_EQ(made.games[0].marked, kSignHome);
  EXPECT_EQ(made.games[1].publicShare, (std::array<uint8_t, kSigns>{70, 20, 10}));
  EXPECT_EQ(MarkedSigns(made), Suggestion(made, 48, true));

  Vakio("Down ");  // "Vii. vakio": the new one stands first
  ASSERT_TRUE(Shows(5, "  52 19.12.26"));
  tmux->Keys("Space");
  ASSERT_TRUE(Shows(23, "Yhteensä"));

  // "Lis. tulos": the demo's round 50, whose games the leagues have
  // results of, is offered before the new coupon; Esc saves them.
  Vakio("Down Down ");
  ASSERT_TRUE(Shows(4, "Kier"));
  tmux->Keys("Enter");
  ASSERT_TRUE(Shows(2, "TULOKSET   Kierros 50"));
  ASSERT_TRUE(Shows(20, "Sarjojen tuloksista: 13 peliä"));
  tmux->Keys("Escape");
  ASSERT_TRUE(Shows(23, "Yhteensä"));
  coupons = Stored();
  ASSERT_EQ(coupons[1].round, 50);
  EXPECT_TRUE(HasFullCorrectLine(coupons[1]));

  Vakio("Down Down ");  // now nothing is left to fill: the new coupon
  ASSERT_TRUE(Shows(4, "Kier"));
  tmux->Keys("Enter");
  ASSERT_TRUE(Shows(2, "TULOKSET   Kierros 52"));
  // The first marked sign of every game: 13 right, and rows in every class.
  std::string line;
  for (const Game& g : made.games) line += HasSign(g.marked, 0) ? '1' : HasSign(g.marked, 1) ? 'x' : '2';
  tmux->Literal(line);
  ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(18).find("annettu") != std::string::npos; }));
  tmux->Keys("Escape");
  ASSERT_TRUE(Shows(23, "Yhteensä"));
  coupons = Stored();
  ASSERT_TRUE(HasFullCorrectLine(coupons.back()));

  Vakio("Down Down Down ");  // "Tarkistus"
  ASSERT_TRUE(Shows(4, "Kier"));
  tmux->Keys("Enter");
  ASSERT_TRUE(Shows(2, "TARKISTUS   Kierros 52"));
  const ScoreCounts s = CountPlayed(coupons.back());
  ASSERT_TRUE(Shows(21, test::CheckCountsText(s, PlayedRowCount(coupons.back())))) << tmux->Line(21);
  EXPECT_TRUE(Shows(23, "Paras rivi      " + RowText(BestRow(coupons.back())))) << tmux->Line(23);
  // The prize of a row of each class with rows, typed in turn.
  ASSERT_EQ(s.Best(), 13);
  const char* prizes[kPrizeClasses] = {"2500", "40,50", "3", "0,6"};
  Coupon priced = coupons.back();
  priced.hasPrizes = true;
  priced.prizeCents = {250000, 4050, 300, 60};
  for (int i = 0; i < kPrizeClasses; ++i) {
    if (s.rows[kGames - i] == 0) {
      priced.prizeCents[i] = 0;
      continue;
    }
    ASSERT_TRUE(Shows(25, "Voitto riviltä, " + std::to_string(kGames - i) + " oikein")) << tmux->Line(25);
    tmux->Literal(prizes[i]);
    tmux->Keys("Enter");
  }
  const std::string won = PriceText(WinningsCents(priced));
  ASSERT_TRUE(Shows(25, "Voitot yhteensä " + won + ". <Press key>")) << tmux->Line(25);
  EXPECT_TRUE(Shows(23, "Voitot " + won));
  tmux->Keys("Space");
  ASSERT_TRUE(Shows(23, "Yhteensä"));
  coupons = Stored();
  EXPECT_EQ(coupons.back().prizeCents, priced.prizeCents);

  // "Vii. vakio", r: the stakes and winnings with their running totals.
  Vakio("Down ");
  ASSERT_TRUE(Shows(5, "  52 19.12.26"));
  tmux->Literal("r");
  ASSERT_TRUE(Shows(4, "Panokset yht."));
  int64_t stakes = 0, winnings = 0;
  for (const Coupon& c : coupons) {
    stakes += StakeCents(c);
    winnings += WinningsCents(c);
  }
  const std::string newest = tmux->Line(5);
  EXPECT_NE(newest.find(" " + PriceText(StakeCents(coupons.back())) + " "), std::string::npos) << newest;
  EXPECT_NE(newest.find(" " + PriceText(stakes) + " "), std::string::npos) << newest;
  EXPECT_NE(newest.find(" " + PriceText(winnings) + "   │"), std::string::npos) << newest;  // the last column
  EXPECT_GT(winnings, 0);
  tmux->Keys("Escape");
  ASSERT_TRUE(Shows(23, "Yhteensä"));

  // Nothing of it touched the leagues.
  EXPECT_EQ(test::ReadBytes("sarja01.dat"), leagues_[0]);
  EXPECT_EQ(test::ReadBytes("sarja03.dat"), leagues_[1]);
}

}  // namespace
