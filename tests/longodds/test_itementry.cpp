#include <gtest/gtest.h>

#include <vector>

#include "core/item.h"
#include "core/real6.h"
#include "fixtures/fixturelist.h"
#include "harness.h"
#include "longodds/itementry.h"
#include "longodds/listscreen.h"
#include "screen/draw.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {


Real6 R(double v) { return DoubleToReal6(v); }

// Every screen the program presented (before each key read and each wait),
// while the keys still come from the fixture's scripted console.
class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(ScriptedConsole& keys) : keys_(keys) {}
  KeyEvent ReadKey() override { return keys_.ReadKey(); }
  void Present(const ScreenBuffer& s) override {
    presented.push_back(s);
    keys_.Present(s);
  }
  void Wait(int ms) override {
    atWait.push_back(presented.back());
    keys_.Wait(ms);
  }
  std::vector<ScreenBuffer> presented;
  std::vector<ScreenBuffer> atWait;

 private:
  ScriptedConsole& keys_;
};

std::string TextOf(const ScreenBuffer& s, int x1, int x2, int y) {
  std::string cp;
  for (int x = x1; x <= x2; ++x) cp += static_cast<char>(s.at(x, y).ch);
  return ToUtf8(cp);
}

// EstimatePair replaced: it notes its arguments and the league in memory
// and leaves known estimates.
struct EstimateSpy {
  static inline int calls = 0;
  static inline int16_t home = 0, away = 0, loaded = 0;
  static ServiceTable Table() {
    ServiceTable t = svc::Table();
    calls = 0;
    home = away = loaded = 0;
    t.EstimatePair = [](int16_t h, int16_t a) {
      ++calls;
      home = h;
      away = a;
      loaded = LoadedLeague;
      EstimateHome = DoubleToReal6(2.5);
      EstimateDraw = DoubleToReal6(3.0);
      EstimateAway = DoubleToReal6(4.0);
    };
    return t;
  }
};

class ItemEntryTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    spy_ = EstimateSpy::Table();
    AttachServices(&spy_);
    SetConsole(&rec);
    On(1);
    svc::OfferDates = 1;
    LastAddedDate = "05.03.27";  // the date the entry offers
    // League 2: two games on 05.03.27, one on 06.03.27. League 4: one.
    test::StoreLeague(2, {"Alfa", "Beeta", "Gamma"}, {{"05.03.27", 1, 2, 0}, {"05.03.27", 3, 1, 0}, {"06.03.27", 2, 3, 0}});
    test::StoreLeague(4, {"Delta", "Eeta"}, {{"05.03.27", 2, 1, 0}});
    BetLeagueFlags[10 + 2 - 1] = 1;
    BetLeagueFlags[10 + 4 - 1] = 1;
    // League 1 in memory.
    CurrentLeague = 1;
    LoadedLeague = 1;
    NameTeams({"Ykkönen"});
  }

  // Puts the list cursor on item k.
  void On(int k) {
    TopItem = k > 20 ? 21 : 1;
    CursorRow = static_cast<int16_t>(k - TopItem + 3);
  }

  template <class F>
  int Run(F f) {
    return RunUntilKeysEnd(f);
  }

  static LongOddsItem Typed(const char* home, const char* away) {
    LongOddsItem it;
    it.homeName.set(home);
    it.awayName.set(away);
    it.homeOdds = R(1.5);
    it.drawOdds = R(3.5);
    it.awayOdds = R(6.0);
    return it;
  }
  static LongOddsItem Linked(int16_t league, int16_t home, int16_t away) {
    LongOddsItem it;
    it.league = league;
    it.homeTeam = home;
    it.awayTeam = away;
    it.homeOdds = R(1.5);
    it.homeEstimate = R(1.7);
    it.drawEstimate = R(3.1);
    it.awayEstimate = R(5.2);
    return it;
  }

  ServiceTable spy_{};
  RecordingConsole rec{keys};
};

// ---- ItemCommandMenu ----------------------------------------------------

TEST_F(ItemEntryTest, MenuShowsItsFiveLinesAndIgnoresOtherKeys) {
  On(5);
  LongOddsList[5] = Typed("Koti", "Vieras");
  const LongOddsItem before = LongOddsList[5];
  Key('x');
  Key('5');
  Key('0');
  Ext(scan::Down);  // its scan code 80 is no "1".."4" either
  Ext(49);          // scan code of the same value as "1": passed over whole
  Key(key::Esc);
  EXPECT_EQ(Run(ItemCommandMenu), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(LongOddsList[5], before);
  EXPECT_EQ(Text(32, 49, 10), " < 1 > Lisää kohde");
  EXPECT_EQ(Text(32, 51, 11), " < 2 > Lisää kerroin");
  EXPECT_EQ(Text(32, 49, 12), " < 3 > Lisää tulos");
  EXPECT_EQ(Text(32, 50, 13), " < 4 > Poista kohde");
  EXPECT_EQ(Text(32, 54, 14), " < Esc > Palaa listalle");
  EXPECT_EQ(Attr(33, 10), AttrOf(Role::Normal));
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_EQ(Text(80, 80, 24), "┘");
}

TEST_F(ItemEntryTest, MenuKeysStartTheirCommands) {
  struct Case {
    char key;
    const char* row;  // text expected on the screen presented at the first read after the menu's
    int y;
    int x;
  };
  const Case cases[] = {
      {'1', "Pitkävetokohteen 1 päivämäärä (PP.KK.VV)?", 3, 20},
      {'2', "Ei kohdetta lisätty.", 12, 30},
      {'3', "Ei kohdetta lisätty.", 12, 30},
  };
  for (const Case& c : cases) {
    rec.presented.clear();
    Key(static_cast<uint8_t>(c.key));
    Key(key::Esc);  // ends the date entry, or answers the notice
    EXPECT_EQ(Run(ItemCommandMenu), test::kReturned) << c.key;
    EXPECT_EQ(keys.Remaining(), 0u) << c.key;
    ASSERT_GE(rec.presented.size(), 2u);
    const std::string want = c.row;
    EXPECT_EQ(TextOf(rec.presented[1], c.x, c.x + static_cast<int>(Cp437(want).size()) - 1, c.y), want) << c.key;
    EXPECT_EQ(LongOddsList[1], LongOddsItem{}) << c.key;
  }
  LongOddsList[1] = Typed("A", "B");
  Key('4');
  EXPECT_EQ(Run(ItemCommandMenu), test::kReturned);
  EXPECT_EQ(LongOddsList[1].homeName.text(), "");
  EXPECT_EQ(LongOddsList[1].homeOdds, Real6{});
}

// ---- RemoveItem ---------------------------------------------------------

TEST_F(ItemEntryTest, RemoveEmptiesOnlyTheSlotUnderTheCursorAndNeverAsks) {
  LongOddsList[20] = Typed("Koti", "Vieras");
  LongOddsList[21] = Linked(2, 1, 2);
  LongOddsList[21].hasResult = 1;
  LongOddsList[21].homeGoals = 3;
  LongOddsList[22] = Typed("X", "Y");
  const LongOddsItem left = LongOddsList[20], right = LongOddsList[22];
  On(21);
  Key('e');
  ScreenBuffer shown = Screen;
  EXPECT_EQ(Run(RemoveItem), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 1u);  // no question
  EXPECT_EQ(LongOddsList[21], LongOddsItem{});
  EXPECT_EQ(LongOddsList[20], left);
  EXPECT_EQ(LongOddsList[22], right);
  EXPECT_TRUE(Screen.cells == shown.cells);

  // An empty slot: nothing to see, nothing asked.
  On(30);
  EXPECT_EQ(Run(RemoveItem), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_EQ(LongOddsList[30], LongOddsItem{});
  EXPECT_TRUE(Screen.cells == shown.cells);
}

// ---- AddOdds and AddResult on a slot with no item -----------------------

TEST_F(ItemEntryTest, OddsAndResultOnASlotWithoutItemSayNoItem) {
  LongOddsItem awayOnly;  // only the away name: not an item
  awayOnly.awayName.set("Vieras");
  awayOnly.league = 3;
  for (void (*command)() : {&AddOdds, &AddResult}) {
    for (const LongOddsItem& slot : {LongOddsItem{}, awayOnly}) {
      LongOddsList[7] = slot;
      On(7);
      Ext(scan::F2);  // any key, an extended one taken whole
      Key('x');
      EXPECT_EQ(Run(command), test::kReturned);
      EXPECT_EQ(keys.Remaining(), 1u);
      EXPECT_EQ(Text(30, 49, 12), "Ei kohdetta lisätty.");
      EXPECT_EQ(Text(33, 50, 5), std::string(18, ' '));
      EXPECT_EQ(LongOddsList[7], slot);
      keys = ScriptedConsole{};
    }
  }
}

// ---- AddOdds and EnterOdds -----------------------------------------------

TEST_F(ItemEntryTest, AddOddsOnATypedItemAsksAllThreeAtColumn56) {
  On(7);
  LongOddsList[7] = Typed("Koti", "Vieras");
  LongOddsList[7].hasResult = 1;
  Keys("1.85");
  Key(key::Enter);
  Keys("3,4");
  Key(key::Enter);
  Key(key::Enter);
  EXPECT_EQ(Run(AddOdds), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  const LongOddsItem& it = LongOddsList[7];
  EXPECT_EQ(it.homeOdds.bytes, (std::array<uint8_t, 6>{0x81, 0xCD, 0xCC, 0xCC, 0xCC, 0x6C}));
  EXPECT_EQ(it.drawOdds, R(3.4));
  EXPECT_EQ(it.awayOdds, Real6{});
  EXPECT_EQ(it.hasResult, 1);  // odds only
  EXPECT_EQ(Text(33, 48, 5), "Pitkävetokohde 7");
  EXPECT_EQ(Text(33, 43, 7), "Koti-Vieras");
  EXPECT_EQ(Text(31, 52, 9), "Kotijoukkueen kerroin?");
  EXPECT_EQ(Text(31, 48, 10), "Tasapelin kerroin?");
  EXPECT_EQ(Text(31, 54, 11), "Vierasjoukkueen kerroin?");
  EXPECT_EQ(Text(56, 61, 9), "1.85  ");
  EXPECT_EQ(Text(56, 61, 10), "3.4   ");
  for (int x = 56; x <= 61; ++x) EXPECT_EQ(Attr(x, 11), AttrOf(Role::Field)) << x;
  EXPECT_EQ(Attr(55, 9), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(62, 9), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(31, 10), AttrOf(Role::Normal));  // the next prompt is not in the field's colours
}

TEST_F(ItemEntryTest, AddOddsOnALinkedItemShowsItsLeaguesNames) {
  On(2);
  LongOddsList[2] = Linked(4, 2, 1);
  Key(key::Enter);
  Key(key::Enter);
  Key(key::Enter);
  EXPECT_EQ(Run(AddOdds), test::kReturned);
  EXPECT_EQ(Text(33, 42, 7), "Eeta-Delta");
  EXPECT_EQ(CurrentLeague, 4);
  EXPECT_EQ(LoadedLeague, 4);
  EXPECT_EQ(FullLeagueLoad, 1);
  // Nothing typed: every odds field is "not typed" again, estimates stay.
  EXPECT_EQ(LongOddsList[2].homeOdds, Real6{});
  EXPECT_EQ(LongOddsList[2].homeEstimate, R(1.7));
}

TEST_F(ItemEntryTest, EnterOddsPromptsAtXMinus2AndReadsAtXPlus23) {
  On(9);
  LongOddsList[9] = Typed("A", "B");
  Key(key::Esc);  // Esc keeps the old odds; the other two are still asked
  Keys("12.5");
  Key(key::Enter);
  Keys("7");
  Key(key::Enter);
  SetColors(Role::Normal);
  ClearScreen();
  EXPECT_EQ(Run([] { EnterOdds(10, 15); }), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(LongOddsList[9].homeOdds, R(1.5));
  EXPECT_EQ(LongOddsList[9].drawOdds, R(12.5));
  EXPECT_EQ(LongOddsList[9].awayOdds, R(7.0));
  EXPECT_EQ(Text(8, 29, 15), "Kotijoukkueen kerroin?");
  EXPECT_EQ(Text(7, 7, 15), " ");
  EXPECT_EQ(Text(8, 25, 16), "Tasapelin kerroin?");
  EXPECT_EQ(Text(8, 31, 17), "Vierasjoukkueen kerroin?");
  EXPECT_EQ(Text(33, 38, 16), "12.5  ");
  EXPECT_EQ(Attr(32, 16), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(33, 16), AttrOf(Role::Field));
  EXPECT_EQ(Attr(38, 16), AttrOf(Role::Field));
  EXPECT_EQ(Attr(39, 16), AttrOf(Role::Normal));
  EXPECT_EQ(keys.WaitedMs(), 30 * 32 * 3);
}

// ---- TypeOut ------------------------------------------------------------

TEST_F(ItemEntryTest, TypeOutPlacesOneCharacterPerWaitWithABlankAhead) {
  SetColors(2, 14);
  MoveCursor(1, 5);
  PutText(std::string(80, 'x'));
  SetColors(1, 10);
  const uint8_t attr = Screen.attr;
  TypeOut(10, 5, "abc");
  ASSERT_EQ(rec.atWait.size(), 3u);
  EXPECT_EQ(keys.WaitedMs(), 90);
  // Before each wait: what the steps so far have written.
  EXPECT_EQ(TextOf(rec.atWait[0], 6, 14, 5), "xxxxxxxxx");
  EXPECT_EQ(TextOf(rec.atWait[1], 6, 14, 5), "xxax xxxx");
  EXPECT_EQ(TextOf(rec.atWait[2], 6, 14, 5), "xxab  xxx");
  EXPECT_EQ(Text(6, 14, 5), "xxabc  xx");
  EXPECT_EQ(Attr(8, 5), attr);   // written in the colours current at the call
  EXPECT_EQ(Attr(12, 5), attr);
  EXPECT_EQ(Attr(13, 5), Colors(2, 14));
  EXPECT_EQ(Screen.attr, attr);

  // An empty text writes nothing and does not wait.
  ScreenBuffer before = Screen;
  TypeOut(30, 5, "");
  EXPECT_TRUE(Screen.cells == before.cells);
  EXPECT_EQ(keys.WaitedMs(), 90);
}

// ---- AddResult ----------------------------------------------------------

TEST_F(ItemEntryTest, AddResultGoalsBoundsAndEsc) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // key::Esc, key::Enter, else the character
    int16_t homeGoals, awayGoals;
    uint8_t hasResult;
  };
  // The item held 5-6 with hasResult 0 before.
  const Case cases[] = {
      {"plain", {'2', key::Enter, '3', key::Enter}, 2, 3, 1},
      {"13 and 0 are the bounds", {'1', '4', key::Enter, '1', '3', key::Enter, '0', key::Enter}, 13, 0, 1},
      {"Esc at the first keeps everything", {'4', key::Esc}, 5, 6, 0},
      {"Esc at the second keeps both", {'4', key::Enter, '1', key::Esc}, 5, 6, 0},
  };
  for (const Case& c : cases) {
    On(3);
    LongOddsList[3] = Typed("Koti", "Vieras");  // typed items take results as well
    LongOddsList[3].homeGoals = 5;
    LongOddsList[3].awayGoals = 6;
    for (int k : c.keys) Key(static_cast<uint8_t>(k));
    EXPECT_EQ(Run(AddResult), test::kReturned) << c.name;
    EXPECT_EQ(keys.Remaining(), 0u) << c.name;
    EXPECT_EQ(LongOddsList[3].homeGoals, c.homeGoals) << c.name;
    EXPECT_EQ(LongOddsList[3].awayGoals, c.awayGoals) << c.name;
    EXPECT_EQ(LongOddsList[3].hasResult, c.hasResult) << c.name;
    EXPECT_EQ(Text(33, 50, 9).substr(0, 14), "Kohteen tulos?") << c.name;
    EXPECT_EQ(Text(50, 50, 9), "-") << c.name;
    EXPECT_EQ(LongOddsList[3].homeOdds, R(1.5)) << c.name;
  }
  // The goals are typed in front of and behind the dash.
  On(3);
  Keys("12");
  Key(key::Enter);
  Keys("11");
  Key(key::Enter);
  EXPECT_EQ(Run(AddResult), test::kReturned);
  EXPECT_EQ(Text(48, 52, 9), "12-11");
}

// ---- AddItem ------------------------------------------------------------

TEST_F(ItemEntryTest, EscAtTheDateLeavesTheSlotAsItWas) {
  On(3);
  LongOddsList[3] = Linked(2, 1, 2);
  LongOddsList[3].hasResult = 1;
  const LongOddsItem before = LongOddsList[3];
  // Esc at the offered date; Esc while typing one.
  for (std::vector<int> ks : {std::vector<int>{key::Esc}, std::vector<int>{'0', '5', key::Esc}}) {
    rec.presented.clear();
    for (int k : ks) Key(static_cast<uint8_t>(k));
    EXPECT_EQ(Run(AddItem), test::kReturned);
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(LongOddsList[3], before);
    EXPECT_EQ(EstimateSpy::calls, 0);
    const ScreenBuffer& first = rec.presented.front();
    EXPECT_EQ(TextOf(first, 20, 60, 3), "Pitkävetokohteen 3 päivämäärä (PP.KK.VV)?");
    EXPECT_EQ(TextOf(first, 36, 43, 4), "05.03.27");  // the offer, in the field
    EXPECT_EQ(first.at(36, 4).attr, AttrOf(Role::Field));
    EXPECT_EQ(first.at(43, 4).attr, AttrOf(Role::Field));
    EXPECT_EQ(Text(40, 40, 21), " ");  // no choice list was drawn
  }
}

TEST_F(ItemEntryTest, EscAtTheChoiceListLeavesTheSlotAsItWas) {
  On(3);
  LongOddsList[3] = Typed("Koti", "Vieras");
  LongOddsList[3].hasResult = 1;
  const LongOddsItem before = LongOddsList[3];
  Key('k');
  Ext(scan::Down);
  Key(key::Esc);
  EXPECT_EQ(Run(AddItem), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(LongOddsList[3], before);
  EXPECT_EQ(LongOddsDate, "05.03.27");
  EXPECT_EQ(Text(5, 20, 4), "Pitkävetokohde 3");
  EXPECT_EQ(Text(40, 40, 4), "┌");
  EXPECT_EQ(Attr(40, 4), AttrOf(Role::Heading));
  EXPECT_EQ(Text(70, 70, 21), "┘");
}

TEST_F(ItemEntryTest, LinkingReplacesAResultedTypedItemAndKeepsItsGoals) {
  On(3);
  LongOddsItem old = Typed("Koti", "Vieras");
  old.league = 7;
  old.hasResult = 1;
  old.homeGoals = 4;
  old.awayGoals = 2;
  LongOddsList[3] = old;
  Key('k');          // the offered 05.03.27
  Key('x');          // ignored
  Ext(scan::F2);     // ignored
  Ext(scan::Down);   // Gamma-Alfa
  Ext(scan::Down);   // Eeta-Delta (league 4)
  Key(key::Enter);
  Key('E');          // capitals do not answer
  Key('e');
  EXPECT_EQ(Run(AddItem), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  const LongOddsItem& it = LongOddsList[3];
  EXPECT_EQ(it.league, 4);
  EXPECT_EQ(it.homeTeam, 2);
  EXPECT_EQ(it.awayTeam, 1);
  EXPECT_EQ(it.homeName.length, 0);
  EXPECT_EQ(it.awayName.length, 0);
  EXPECT_EQ(EstimateSpy::calls, 1);
  EXPECT_EQ(EstimateSpy::home, 2);
  EXPECT_EQ(EstimateSpy::away, 1);
  EXPECT_EQ(EstimateSpy::loaded, 4);  // estimated in the fixture's own league
  EXPECT_EQ(it.homeEstimate, R(2.5));
  EXPECT_EQ(it.drawEstimate, R(3.0));
  EXPECT_EQ(it.awayEstimate, R(4.0));
  EXPECT_EQ(it.homeOdds, Real6{});  // "e": no odds
  EXPECT_EQ(it.drawOdds, Real6{});
  EXPECT_EQ(it.awayOdds, Real6{});
  EXPECT_EQ(it.hasResult, 0);
  EXPECT_EQ(it.homeGoals, 4);  // stored, not shown
  EXPECT_EQ(it.awayGoals, 2);
  EXPECT_EQ(CurrentLeague, 4);
  EXPECT_EQ(LoadedLeague, 4);
  EXPECT_EQ(Text(5, 14, 6), "Eeta-Delta");
  EXPECT_EQ(Attr(5, 6), AttrOf(Role::Heading));
  EXPECT_EQ(Text(5, 37, 8), "Haluatko syöttää kertoimet (k/e)?");
  EXPECT_EQ(Text(38, 39, 8), "  ");
}

TEST_F(ItemEntryTest, LinkingToAGameOfTheLeagueInMemoryUsesMemory) {
  // League 4 in memory with a game that is not stored yet.
  CurrentLeague = 4;
  LoadLeague();
  FixtureList[2] = {"05.03.27", 1, 2, 0};
  On(40);
  Key('k');
  Ext(scan::Down);
  Ext(scan::Down);
  Ext(scan::Down);  // league 4 place 2: Delta-Eeta
  Key(key::Enter);
  Key('e');
  EXPECT_EQ(Run(AddItem), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(LongOddsList[40].league, 4);
  EXPECT_EQ(LongOddsList[40].homeTeam, 1);
  EXPECT_EQ(LongOddsList[40].awayTeam, 2);
  EXPECT_EQ(Text(5, 14, 6), "Delta-Eeta");
  EXPECT_EQ(FixtureList[2].homeTeam, 1);  // not reloaded over
}

TEST_F(ItemEntryTest, TypingNamesClearsTeamsAndEstimatesAndKeepsTheLeague) {
  On(12);
  LongOddsItem old = Linked(2, 1, 2);
  old.hasResult = 1;
  old.homeGoals = 3;
  old.awayGoals = 1;
  old.drawOdds = R(3.3);
  LongOddsList[12] = old;
  Keys("070327");  // a date with no games: only the typing line
  Key(key::Enter);
  Key(key::Enter);
  Keys("Xy");
  Key(key::Esc);  // the whole line so far goes
  Keys("Abcdefghijklmnop");
  Key(key::Enter);
  Keys("Vierax");
  Key(key::Backspace);
  Keys("s");
  Key(key::Enter);
  Key('e');
  EXPECT_EQ(Run(AddItem), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  const LongOddsItem& it = LongOddsList[12];
  EXPECT_EQ(it.homeName.text(), "Abcdefghijkl");
  EXPECT_EQ(it.awayName.text(), "Vieras");
  EXPECT_EQ(it.homeTeam, 0);
  EXPECT_EQ(it.awayTeam, 0);
  EXPECT_EQ(it.league, 2);
  EXPECT_EQ(it.homeEstimate, Real6{});
  EXPECT_EQ(it.drawEstimate, Real6{});
  EXPECT_EQ(it.awayEstimate, Real6{});
  EXPECT_EQ(it.drawOdds, Real6{});
  EXPECT_EQ(it.hasResult, 0);
  EXPECT_EQ(it.homeGoals, 3);
  EXPECT_EQ(EstimateSpy::calls, 0);
  EXPECT_EQ(LongOddsDate, "07.03.27");
  EXPECT_EQ(Text(5, 23, 6), "Abcdefghijkl-Vieras");
  EXPECT_EQ(Attr(5, 6), AttrOf(Role::Normal));
  EXPECT_EQ(Text(40, 79, 22), std::string(40, ' '));
  EXPECT_EQ(Text(40, 79, 23), std::string(40, ' '));
  EXPECT_EQ(Text(80, 80, 22), "│");

  // The echo, as the screen stood at each Enter of the names.
  std::vector<std::string> atHomeEnter, atAwayEnter;
  for (const ScreenBuffer& s : rec.presented) {
    atHomeEnter.push_back(TextOf(s, 40, 79, 22));
    atAwayEnter.push_back(TextOf(s, 40, 79, 23));
  }
  auto pad = [](std::string s) {
    s.resize(40, ' ');
    return s;
  };
  const std::string homeRow = pad("Kotijoukkueen nimi? Abcdefghijklmnop");
  const std::string awayRow = pad("Vierasjoukkueen nimi? Vieras");
  EXPECT_NE(std::find(atHomeEnter.begin(), atHomeEnter.end(), homeRow), atHomeEnter.end());
  EXPECT_NE(std::find(atAwayEnter.begin(), atAwayEnter.end(), awayRow), atAwayEnter.end());
  // After the Esc, before "A": nothing left of "Xy".
  const std::string afterEsc = pad("Kotijoukkueen nimi? ");
  int escScreens = 0;
  for (size_t i = 0; i + 1 < rec.presented.size(); ++i)
    if (atHomeEnter[i] == pad("Kotijoukkueen nimi? Xy") && atHomeEnter[i + 1] == afterEsc) ++escScreens;
  EXPECT_EQ(escScreens, 1);
}

TEST_F(ItemEntryTest, EscOnAnEmptyNameLineLeavesTheSlotAsItWas) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // after the choice of the typing line
  };
  const Case cases[] = {
      {"Esc at once", {key::Esc}},
      {"typed, cleared, then Esc", {'X', 'y', key::Esc, key::Esc}},
      {"Esc at the away name", {'K', key::Enter, key::Esc}},
  };
  for (const Case& c : cases) {
    On(3);
    LongOddsList[3] = Linked(4, 2, 1);
    LongOddsList[3].hasResult = 1;
    const LongOddsItem before = LongOddsList[3];
    Keys("070327");  // no game that day: the typing line only
    Key(key::Enter);
    Key(key::Enter);
    for (int k : c.keys) Key(static_cast<uint8_t>(k));
    EXPECT_EQ(Run(AddItem), test::kReturned) << c.name;  // back to the list, no odds question
    EXPECT_EQ(keys.Remaining(), 0u) << c.name;
    EXPECT_EQ(LongOddsList[3], before) << c.name;
    EXPECT_EQ(Text(40, 79, 22), std::string(40, ' ')) << c.name;
    EXPECT_EQ(Text(40, 79, 23), std::string(40, ' ')) << c.name;
  }
}

TEST_F(ItemEntryTest, ANameStopsAtColumn79AndIsStoredAsTwelve) {
  On(1);
  Keys("070327");
  Key(key::Enter);
  Key(key::Enter);
  Keys("Kotikotikotikotikotikoti");  // 24 characters: 20 fit after the prompt
  Key(key::Enter);
  Key(key::Enter);  // an empty away name
  Key('e');
  EXPECT_EQ(Run(AddItem), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(LongOddsList[1].homeName.text(), "Kotikotikoti");
  EXPECT_EQ(LongOddsList[1].awayName.text(), "");
  EXPECT_EQ(Text(5, 17, 6), "Kotikotikoti-");
  bool sawFull = false;
  for (const ScreenBuffer& s : rec.presented) {
    if (TextOf(s, 60, 80, 22) == "Kotikotikotikotikoti│") sawFull = true;
    // The echo never runs into the frame or onto the next row.
    EXPECT_EQ(s.at(80, 22).ch, box::Vertical);
    EXPECT_EQ(s.at(1, 23).ch, box::Vertical);
  }
  EXPECT_TRUE(sawFull);
}

TEST_F(ItemEntryTest, AnsweringYesAsksTheOddsAtColumn30) {
  On(4);
  Key('k');
  Key(key::Enter);  // Alfa-Beeta
  Key('k');
  Keys("2.5");
  Key(key::Enter);
  Key(key::Enter);
  Keys("10");
  Key(key::Enter);
  EXPECT_EQ(Run(AddItem), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  const LongOddsItem& it = LongOddsList[4];
  EXPECT_EQ(it.league, 2);
  EXPECT_EQ(it.homeTeam, 1);
  EXPECT_EQ(it.awayTeam, 2);
  EXPECT_EQ(it.homeOdds, R(2.5));
  EXPECT_EQ(it.drawOdds, Real6{});
  EXPECT_EQ(it.awayOdds, R(10.0));
  EXPECT_EQ(Text(5, 26, 10), "Kotijoukkueen kerroin?");
  EXPECT_EQ(Text(5, 22, 11), "Tasapelin kerroin?");
  EXPECT_EQ(Text(5, 28, 12), "Vierasjoukkueen kerroin?");
  EXPECT_EQ(Text(30, 35, 10), "2.5   ");
  EXPECT_EQ(Attr(30, 12), AttrOf(Role::Field));
  EXPECT_EQ(Attr(29, 12), AttrOf(Role::Normal));
  EXPECT_EQ(Text(5, 14, 6), "Alfa-Beeta");
}

TEST_F(ItemEntryTest, FromTheListScreenToTheStoredFile) {
  Ext(scan::Right);  // into the list: item 1
  Ext(scan::Down);   // item 2
  Key(key::Enter);
  Key('1');
  Key('k');  // 05.03.27
  Key(key::Enter);   // Alfa-Beeta
  Key('k');
  Keys("1.9");
  Key(key::Enter);
  Keys("3,2");
  Key(key::Enter);
  Keys("4");
  Key(key::Enter);
  Key(key::Esc);  // leaves the list and writes the file
  EXPECT_EQ(Run(LongOddsScreen), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  const ScreenBuffer& list = rec.presented.back();
  EXPECT_EQ(TextOf(list, 8, 21, 4), " 2. Alfa-Beeta");
  EXPECT_EQ(TextOf(list, 38, 47, 4), " 1.90/2.50");
  const std::vector<uint8_t> file = test::ReadBytes(kLongOddsFile);
  ASSERT_EQ(file.size(), static_cast<size_t>(kLongOddsFileSize));
  const LongOddsItem stored = DecodeItem(file.data() + kLongOddsItemSize);
  EXPECT_EQ(stored, LongOddsList[2]);
  EXPECT_EQ(stored.league, 2);
  EXPECT_EQ(stored.homeTeam, 1);
  EXPECT_EQ(stored.awayTeam, 2);
  EXPECT_EQ(stored.homeOdds, R(1.9));
  EXPECT_EQ(stored.drawOdds, R(3.2));
  EXPECT_EQ(stored.awayOdds, R(4.0));
  EXPECT_EQ(stored.homeEstimate, R(2.5));
  EXPECT_EQ(DecodeItem(file.data()), LongOddsItem{});
  EXPECT_EQ(CurrentLeague, 1);  // the league of entry again
}

// An item of league 2 on row 4 of the list with 2.50 / 3.40 / 2.80 and a
// 2-1 result behind it, through the list screen into pitka.dat.
class ItemEscTest : public ItemEntryTest {
 protected:
  void SetUp() override {
    ItemEntryTest::SetUp();
    LongOddsItem it = Linked(2, 1, 2);
    it.homeOdds = R(2.5);
    it.drawOdds = R(3.4);
    it.awayOdds = R(2.8);
    LongOddsList[4] = it;
    EncodeItem(it, before_.data());
  }
  // Into the list, down to item 4, Enter, the command's key; then the keys
  // given; then Esc leaves the list and writes the file.
  void OnItemFour(char command) {
    Ext(scan::Right);
    for (int i = 0; i < 3; ++i) Ext(scan::Down);
    Key(key::Enter);
    Key(static_cast<uint8_t>(command));
  }
  std::vector<uint8_t> StoredItemFour() {
    EXPECT_EQ(Run(LongOddsScreen), test::kReturned);
    EXPECT_EQ(keys.Remaining(), 0u);
    const std::vector<uint8_t> file = test::ReadBytes(kLongOddsFile);
    EXPECT_EQ(file.size(), static_cast<size_t>(kLongOddsFileSize));
    if (file.size() != static_cast<size_t>(kLongOddsFileSize)) return {};
    return {file.begin() + 3 * kLongOddsItemSize, file.begin() + 4 * kLongOddsItemSize};
  }
  // count bytes of an item image from offset from.
  template <class Bytes>
  static std::vector<uint8_t> Slice(const Bytes& bytes, size_t from, size_t count) {
    return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count)};
  }
  std::vector<uint8_t> Before(size_t from, size_t count) const { return Slice(before_, from, count); }
  std::array<uint8_t, kLongOddsItemSize> before_{};
};

TEST_F(ItemEscTest, EscAtAnOddsPromptKeepsThatOneOdds) {
  const std::vector<uint8_t> k185 = {0x81, 0xCD, 0xCC, 0xCC, 0xCC, 0x6C};
  for (int escAt = 0; escAt < 3; ++escAt) {  // home, draw, away
    LongOddsList[4] = DecodeItem(before_.data());
    OnItemFour('2');
    for (int i = 0; i < 3; ++i) {
      if (i == escAt) {
        Keys("7");
        Key(key::Esc);  // typed, then given up
      } else {
        Keys("1.85");
        Key(key::Enter);
      }
    }
    Key(key::Esc);
    const std::vector<uint8_t> stored = StoredItemFour();
    ASSERT_EQ(stored.size(), static_cast<size_t>(kLongOddsItemSize));
    for (int i = 0; i < 3; ++i) {
      const size_t at = 6 + 6 * static_cast<size_t>(i);
      EXPECT_EQ(Slice(stored, at, 6), i == escAt ? Before(at, 6) : k185) << escAt << " " << i;
    }
    // Everything else of the item is as it was.
    EXPECT_EQ(Slice(stored, 0, 6), Before(0, 6));
    EXPECT_EQ(Slice(stored, 24, kLongOddsItemSize - 24), Before(24, kLongOddsItemSize - 24));
  }
  // The case the list shows: 1.85, Esc at the draw, 2.9.
  LongOddsList[4] = DecodeItem(before_.data());
  OnItemFour('2');
  Keys("1.85");
  Key(key::Enter);
  Key(key::Esc);
  Keys("2.9");
  Key(key::Enter);
  Key(key::Esc);
  const std::vector<uint8_t> stored = StoredItemFour();
  ASSERT_EQ(stored.size(), static_cast<size_t>(kLongOddsItemSize));
  EXPECT_EQ(Slice(stored, 12, 6), Before(12, 6));
  EXPECT_NE(Before(12, 6), std::vector<uint8_t>(6, 0));
  const ScreenBuffer& list = rec.presented.back();
  EXPECT_EQ(TextOf(list, 38, 43, 6), " 1.85/");
  EXPECT_EQ(TextOf(list, 48, 53, 6), " 3.40/");
  EXPECT_EQ(TextOf(list, 58, 63, 6), " 2.90/");
}

TEST_F(ItemEscTest, ANewItemOverAnOldOneStartsWithoutOdds) {
  // Item 4 is added again, linked to Alfa-Beeta; Esc at all three prompts.
  OnItemFour('1');
  Key('k');  // the offered 05.03.27
  Key(key::Enter);   // Alfa-Beeta
  Key('k');
  Key(key::Esc);
  Key(key::Esc);
  Key(key::Esc);
  Key(key::Esc);
  const std::vector<uint8_t> stored = StoredItemFour();
  ASSERT_EQ(stored.size(), static_cast<size_t>(kLongOddsItemSize));
  // The old item's odds do not come back: the three odds fields are zero.
  EXPECT_EQ(Slice(stored, 6, 18), std::vector<uint8_t>(18, 0));
  EXPECT_EQ(DecodeItem(stored.data()).homeEstimate, R(2.5));  // the new game's estimates
}

TEST_F(ItemEscTest, EscAtEitherGoalPromptKeepsTheOldResult) {
  LongOddsItem withResult = DecodeItem(before_.data());
  withResult.homeGoals = 2;
  withResult.awayGoals = 1;
  withResult.hasResult = 1;
  EncodeItem(withResult, before_.data());
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"Esc at the home goals", {'3', key::Esc}},
      {"Esc at the away goals", {'3', key::Enter, '0', key::Esc}},
      {"Esc at the away goals, nothing typed", {'3', key::Enter, key::Esc}},
  };
  for (const Case& c : cases) {
    LongOddsList[4] = withResult;
    OnItemFour('3');
    for (int k : c.keys) Key(static_cast<uint8_t>(k));
    Key(key::Esc);
    const std::vector<uint8_t> stored = StoredItemFour();
    ASSERT_EQ(stored.size(), static_cast<size_t>(kLongOddsItemSize)) << c.name;
    // Goals 2 and 1 and the result mark, byte for byte; the rest as well.
    EXPECT_EQ(Slice(stored, 68, 5), (std::vector<uint8_t>{2, 0, 1, 0, 1})) << c.name;
    EXPECT_EQ(stored, Before(0, kLongOddsItemSize)) << c.name;
    const ScreenBuffer& list = rec.presented.back();
    EXPECT_EQ(TextOf(list, 41, 47, 6), "1   2-1") << c.name;
  }
  // A whole new score is still taken.
  LongOddsList[4] = withResult;
  OnItemFour('3');
  Keys("3");
  Key(key::Enter);
  Keys("0");
  Key(key::Enter);
  Key(key::Esc);
  const std::vector<uint8_t> stored = StoredItemFour();
  ASSERT_EQ(stored.size(), static_cast<size_t>(kLongOddsItemSize));
  EXPECT_EQ(Slice(stored, 68, 5), (std::vector<uint8_t>{3, 0, 0, 0, 1}));
}

// ---- ReadOddsAt ---------------------------------------------------------

TEST_F(ItemEntryTest, ReadOddsAtKeySequences) {
  struct Case {
    std::vector<int> keys;  // -1 an extended key (Up)
    double value;           // 0: "not typed"
    const char* field;
  };
  const Case cases[] = {
      {{'1', '.', '8', '5', key::Enter}, 1.85, "1.85  "},
      {{'1', ',', '8', '5', key::Enter}, 1.85, "1.85  "},
      {{key::Enter}, 0, "      "},
      {{'0', key::Enter}, 0, "0     "},
      {{'0', '.', '0', '0', key::Enter}, 0, "0.00  "},
      {{'.', key::Enter}, 0, ".     "},
      {{'1', key::Enter}, 1.0, "1     "},
      {{'9', '9', '9', '.', '9', '9', key::Enter}, 999.99, "999.99"},
      {{'9', '9', '9', '9', key::Enter}, 999, "999   "},            // a fourth whole digit is not taken
      {{'1', '.', '2', '3', '4', key::Enter}, 1.23, "1.23  "},      // nor a third decimal
      {{'1', '.', '.', '5', key::Enter}, 1.5, "1.5   "},            // nor a second point
      {{'1', '2', key::Backspace, '5', key::Enter}, 15, "15    "},
      {{key::Backspace, key::Backspace, '7', key::Enter}, 7, "7     "},
      {{'x', '2', 'a', ' ', key::Enter}, 2, "2     "},
      {{-1, '3', key::Enter}, 3, "3     "},                         // Up's scan code 72 is no digit
      {{'0', '.', '5', key::Enter, '3', key::Enter}, 3, "3     "},  // below 1: the field is emptied
      {{'.', '9', '9', key::Enter, '5', key::Enter}, 5, "5     "},
      {{'2', '.', '5', key::Esc}, 42, "2.5   "},                    // Esc: what the caller left
      {{key::Esc}, 42, "      "},
  };
  for (const Case& c : cases) {
    InputReal = R(42.0);
    SetColors(Role::Normal);
    ClearScreen();
    for (int k : c.keys)
      if (k < 0)
        Ext(scan::Up);
      else
        Key(static_cast<uint8_t>(k));
    EXPECT_EQ(Run([] { ReadOddsAt(20, 6); }), test::kReturned) << c.field;
    EXPECT_EQ(keys.Remaining(), 0u) << c.field;
    EXPECT_EQ(InputReal, c.value == 0 ? Real6{} : R(c.value)) << c.field;
    EXPECT_EQ(Text(20, 25, 6), c.field);
    for (int x = 20; x <= 25; ++x) EXPECT_EQ(Attr(x, 6), AttrOf(Role::Field)) << x;
    EXPECT_EQ(Attr(26, 6), AttrOf(Role::Normal));
    EXPECT_EQ(Screen.attr, AttrOf(Role::Normal));  // the caller's colours again
    EXPECT_EQ(Text(1, 80, 25), std::string(80, ' ')) << c.field;  // no notice left behind
  }
}

TEST_F(ItemEntryTest, OddsBelowOneAreRefusedWithANotice) {
  const std::string notice = "Kerroin ei kelpaa (1.00-999.99 tai 0).";
  auto run = [this](const std::string& typed) {
    SetColors(Role::Normal);
    ClearScreen();
    WriteAt(2, 25, std::string(50, '='));
    keys = ScriptedConsole{};
    Keys(typed);
    return Run([] { ReadOddsAt(20, 6); });
  };
  EXPECT_EQ(run("0.5\r"), test::kWaitingForKey);
  EXPECT_EQ(Text(2, 51, 25), "===" + notice + std::string(9, '='));
  EXPECT_EQ(Attr(5, 25), AttrOf(Role::Notice));
  EXPECT_EQ(Attr(4, 25), AttrOf(Role::Normal));
  EXPECT_EQ(Text(20, 25, 6), "      ");
  EXPECT_EQ(Screen.cursorX, 20);  // back in the emptied field
  EXPECT_EQ(Screen.cursorY, 6);

  InputReal = R(42.0);
  EXPECT_EQ(run("0.5\r2\r"), test::kReturned);
  EXPECT_EQ(InputReal, R(2.0));
  EXPECT_EQ(Text(2, 51, 25), std::string(50, '='));
  for (int x = 2; x <= 51; ++x) EXPECT_EQ(Attr(x, 25), AttrOf(Role::Normal)) << x;

  // Esc right after a refusal keeps what the caller left, and the row.
  InputReal = R(42.0);
  EXPECT_EQ(run(".9\r\x1b"), test::kReturned);
  EXPECT_EQ(InputReal, R(42.0));
  EXPECT_EQ(Text(2, 51, 25), std::string(50, '='));
}

}  // namespace
