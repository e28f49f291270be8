#include <gtest/gtest.h>

#include <array>

#include "core/item.h"
#include "core/real6.h"
#include "fixtures/fixturelist.h"
#include "fixtures/result.h"
#include "harness.h"
#include "league/table.h"
#include "services/storage.h"
#include "tmux_session.h"

using test::Attr;
using test::Colors;
using test::ReadBytes;
using test::Text;
using test::WriteBytes;

namespace {

using test::Game;

using Figures = std::array<int, 5>;  // wins, draws, losses, goals for, goals against

Figures At(int16_t t, int venue) {
  const TeamRecord& r = Teams[t];
  return {r.wins[venue], r.draws[venue], r.losses[venue], r.goalsFor[venue], r.goalsAgainst[venue]};
}
Figures Plus(Figures a, Figures b) {
  for (int i = 0; i < 5; ++i) a[i] += b[i];
  return a;
}

LongOddsItem Item(int16_t league, int16_t home, int16_t away) {
  LongOddsItem it;
  it.league = league;
  it.homeTeam = home;
  it.awayTeam = away;
  it.homeOdds = DoubleToReal6(2.1);
  // A mark that no estimate of these figures comes near.
  it.homeEstimate = it.drawEstimate = it.awayEstimate = DoubleToReal6(55.0);
  return it;
}

std::vector<uint8_t> Encoded() {
  std::vector<uint8_t> bytes(kLongOddsFileSize);
  for (int s = 1; s <= 40; ++s) EncodeItem(LongOddsList[s], bytes.data() + (s - 1) * kLongOddsItemSize);
  return bytes;
}

class ResultTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Build();
  }
  // Four teams a few rounds into the season, three fixtures, and long-odds
  // items of the first pairing and of others.
  void Build() {
    ResetProgramState();
    std::filesystem::remove_all("pitka.dat");
    std::filesystem::remove("sarja01.dat");
    WriteDataFiles();
    CurrentLeague = 1;
    const char* names[] = {"Alfa", "Beeta", "Gamma", "Delta"};
    TeamCount = 4;
    for (int16_t t = 1; t <= 4; ++t) {
      Teams[t].name = names[t - 1];
      Teams[t].wins[kHome] = t;
      Teams[t].draws[kHome] = 1;
      Teams[t].losses[kAway] = 2;
      Teams[t].goalsFor[kHome] = static_cast<int16_t>(2 * t + 1);
      Teams[t].goalsAgainst[kHome] = 3;
      Teams[t].goalsFor[kAway] = 1;
      Teams[t].goalsAgainst[kAway] = static_cast<int16_t>(t + 3);
    }
    Game(1, 6, "02.04.26", 1, 3, 2, 0);  // team 1 has one real game; team 2 none
    Game(3, 6, "02.04.26", 1, 3, 2, 0);
    ResultList[39] = {"01.04.26", 2, 4, 1, 1, 0};
    ResultList[40] = {"02.04.26", 1, 3, 2, 0, 0};
    FixtureList[1] = {"05.04.26", 1, 2, 0};
    FixtureList[2] = {"06.04.26", 3, 1, 0};
    FixtureList[3] = {"07.04.26", 2, 4, 1};
    LongOddsList[1] = Item(1, 1, 2);  // the pairing, twice
    LongOddsList[2] = Item(1, 1, 2);
    LongOddsList[3] = Item(5, 1, 2);  // another league with the same numbers
    LongOddsList[4] = Item(1, 3, 1);  // open, team 1 plays
    LongOddsList[5] = Item(1, 4, 2);  // open, team 2 plays, as the away side
    LongOddsList[6] = Item(1, 4, 3);  // neither team plays
    LongOddsList[7] = Item(1, 2, 3);  // team 2 plays, but its result is in
    LongOddsList[7].hasResult = 1;
    LongOddsList[8] = Item(2, 1, 3);  // team numbers of another league
    LongOddsList[9].homeName.set("Kirjoitettu");
    LongOddsList[9].awayName.set("Nimi");
  }
  void Number(int n) {
    Keys(std::to_string(n));
    Key(key::Enter);
  }
  // Game g, h-a, confirmed.
  void Result(int g, int h, int a) {
    Number(g);
    Number(h);
    Number(a);
    Key('k');
  }
  LeagueData Stored() {
    LeagueData d;
    ReadLeagueFile(1, d);
    return d;
  }
  bool Saved() { return std::filesystem::exists(LeagueFileName(1)); }
  std::string PresentedText(int x1, int x2, int y) {
    std::string cp;
    for (int x = x1; x <= x2; ++x) cp += static_cast<char>(keys.LastPresented().at(x, y).ch);
    return ToUtf8(cp);
  }
};

struct ResultCase {
  const char* what;
  uint8_t kind;
  int h, a;
  Figures home, away;  // what the home side's home and the away side's away figures gain
};

TEST_F(ResultTest, ResultEnteredThroughTheKeysChangesAllThatItShould) {
  const ResultCase cases[] = {
      {"league win", 0, 3, 1, {1, 0, 0, 3, 1}, {0, 0, 1, 1, 3}},
      {"draw 0-0", 0, 0, 0, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}},
      {"away win", 0, 0, 2, {0, 0, 1, 0, 2}, {1, 0, 0, 2, 0}},
      {"cup game", 1, 2, 1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    FixtureList[1].kind = c.kind;
    const LeagueData before = League;
    const auto items = LongOddsList;
    Result(1, c.h, c.a);
    Key('e');  // no second result
    ASSERT_EQ(RunUntilKeysEnd(EnterResult), test::kReturned);
    EXPECT_EQ(keys.Remaining(), 0u);

    // Counters: only the home side's home and the away side's away figures.
    EXPECT_EQ(At(1, kHome), Plus(Figures{before.teams[1].wins[kHome], before.teams[1].draws[kHome],
                                         before.teams[1].losses[kHome], before.teams[1].goalsFor[kHome],
                                         before.teams[1].goalsAgainst[kHome]},
                                 c.home));
    EXPECT_EQ(At(2, kAway), Plus(Figures{before.teams[2].wins[kAway], before.teams[2].draws[kAway],
                                         before.teams[2].losses[kAway], before.teams[2].goalsFor[kAway],
                                         before.teams[2].goalsAgainst[kAway]},
                                 c.away));
    EXPECT_EQ(Teams[1].wins[kAway], before.teams[1].wins[kAway]);
    EXPECT_EQ(Teams[1].goalsFor[kAway], before.teams[1].goalsFor[kAway]);
    EXPECT_EQ(Teams[2].goalsFor[kHome], before.teams[2].goalsFor[kHome]);
    EXPECT_EQ(Teams[3], before.teams[3]);
    EXPECT_EQ(Teams[4], before.teams[4]);

    // Results list: the newest goes last, the others move up.
    const ResultRecord expect{"05.04.26", 1, 2, static_cast<int16_t>(c.h), static_cast<int16_t>(c.a), c.kind};
    EXPECT_EQ(ResultList[40], expect);
    EXPECT_EQ(ResultList[39], before.results[40]);
    EXPECT_EQ(ResultList[38], before.results[39]);

    // Latest games of both teams, league games only.
    if (c.kind == 0) {
      const TeamLatestGames& one = LatestGames[1];
      EXPECT_EQ(one.date[6], "05.04.26");
      EXPECT_EQ(one.homeTeam[6], 1);
      EXPECT_EQ(one.awayTeam[6], 2);
      EXPECT_EQ(one.homeGoals[6], c.h);
      EXPECT_EQ(one.awayGoals[6], c.a);
      EXPECT_EQ(one.date[5], "02.04.26");  // the former newest moved down one
      EXPECT_EQ(one.date[4], kFreeGameDate);
      const TeamLatestGames& two = LatestGames[2];
      EXPECT_EQ(two.date[6], "05.04.26");  // after a reset the first game goes to 6
      EXPECT_EQ(two.homeTeam[6], 1);
      EXPECT_EQ(two.awayGoals[6], c.a);
      for (int k = 1; k <= 5; ++k) EXPECT_EQ(two.date[k], kFreeGameDate);
    } else {
      EXPECT_EQ(LatestGames[1], before.latestGames[1]);
      EXPECT_EQ(LatestGames[2], before.latestGames[2]);
    }
    EXPECT_EQ(LatestGames[3], before.latestGames[3]);

    // Long-odds items: both of the pairing get the result and keep their
    // estimates; the open items of teams 1 and 2 get fresh estimates.
    for (int s : {1, 2}) {
      EXPECT_EQ(LongOddsList[s].hasResult, 1) << s;
      EXPECT_EQ(LongOddsList[s].homeGoals, c.h);
      EXPECT_EQ(LongOddsList[s].awayGoals, c.a);
      EXPECT_EQ(LongOddsList[s].homeEstimate, items[s].homeEstimate);
    }
    for (int s : {3, 6, 7, 8, 9}) EXPECT_EQ(LongOddsList[s], items[s]) << s;
    for (auto [s, h, a] : {std::tuple<int, int16_t, int16_t>{4, 3, 1}, {5, 4, 2}}) {
      svc::EstimatePair(h, a);  // from the league as it stands now
      EXPECT_EQ(LongOddsList[s].homeEstimate, EstimateHome) << s;
      EXPECT_EQ(LongOddsList[s].drawEstimate, EstimateDraw);
      EXPECT_EQ(LongOddsList[s].awayEstimate, EstimateAway);
      EXPECT_NE(LongOddsList[s].homeEstimate, items[s].homeEstimate);
      EXPECT_EQ(LongOddsList[s].hasResult, 0);
    }
    EXPECT_EQ(ReadBytes("pitka.dat"), Encoded());

    // The fixture is gone, the rest moved up, and the league is stored.
    EXPECT_EQ(FixtureList[1], before.fixtures[2]);
    EXPECT_EQ(FixtureList[2], before.fixtures[3]);
    EXPECT_EQ(FixtureList[3], MatchRecord{});
    EXPECT_EQ(Stored(), League);
    EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
  }
}

TEST_F(ResultTest, EstimatesSeeTheNewResult) {
  // A league win for team 1 lowers its home odds in the open item 1-3.
  LongOddsList[4] = Item(1, 1, 3);
  svc::EstimatePair(1, 3);
  const double before = Real6ToDouble(EstimateHome);
  Result(1, 5, 0);
  Key('e');
  ASSERT_EQ(RunUntilKeysEnd(EnterResult), test::kReturned);
  EXPECT_LT(Real6ToDouble(LongOddsList[4].homeEstimate), before);
}

TEST_F(ResultTest, ScreenOfOneEntry) {
  Number(9);  // an empty place: asked again
  Number(1);
  Number(2);
  Number(1);
  EXPECT_EQ(RunUntilKeysEnd(EnterResult), test::kWaitingForKey);  // at the confirmation
  EXPECT_EQ(Text(47, 79, 21), std::string(9, ' ') + "Alfa-Beeta" + std::string(14, ' '));
  EXPECT_EQ(Text(54, 65, 22), "Tulos? 2 -1 ");
  EXPECT_EQ(Text(49, 67, 23), "Oletko varma (k/e)?");
  EXPECT_EQ(Attr(69, 23), AttrOf(Role::Field));
  EXPECT_EQ(Attr(49, 23), AttrOf(Role::Normal));
  EXPECT_EQ(Screen.cursorX, 69);
  EXPECT_EQ(Screen.cursorY, 23);
  EXPECT_EQ(Text(3, 24, 2), "1. 05.04.26 Alfa-Beeta");  // the list stays beside it
}

TEST_F(ResultTest, EscAtTheGoalsOrNoAtTheConfirmationChangeNothingButSave) {
  struct Case {
    const char* what;
    std::vector<int> keys;
  } cases[] = {
      {"Esc at the home goals", {27}},
      {"Esc at the away goals", {'3', 13, 27}},
      {"e at the confirmation", {'3', 13, '1', 13, 'e'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    const LeagueData before = League;
    const auto items = LongOddsList;
    Number(1);
    for (int k : c.keys) Key(static_cast<uint8_t>(k));
    Key('e');  // the repeat question still comes
    ASSERT_EQ(RunUntilKeysEnd(EnterResult), test::kReturned);
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(League, before);
    EXPECT_EQ(LongOddsList, items);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(ReadBytes("pitka.dat"), std::vector<uint8_t>(kLongOddsFileSize, 0));  // not written
  }
  // What the repeat question looked like while it waited.
  Build();
  Number(1);
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd(EnterResult), test::kWaitingForKey);
  EXPECT_EQ(Text(52, 73, 23), "Lisäätkö toisen (k/e)?");
  EXPECT_EQ(Text(3, 24, 2), "1. 05.04.26 Alfa-Beeta");  // on the list drawn again
}

TEST_F(ResultTest, GoalCountsOfFifteenOrMoreAreAskedAgain) {
  Number(1);
  Number(15);  // refused: the home goals are asked again
  Number(14);
  Number(20);  // refused at the away goals too
  Number(3);
  Key('k');
  Key('e');
  ASSERT_EQ(RunUntilKeysEnd(EnterResult), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(ResultList[40], (ResultRecord{"05.04.26", 1, 2, 14, 3, 0}));
  EXPECT_EQ(LongOddsList[1].homeGoals, 14);
  EXPECT_EQ(LongOddsList[1].awayGoals, 3);
}

TEST_F(ResultTest, EscAtTheGameNumberEndsAtOnce) {
  const LeagueData before = League;
  Key(key::Esc);
  ASSERT_EQ(RunUntilKeysEnd(EnterResult), test::kReturned);
  EXPECT_EQ(League, before);
  EXPECT_FALSE(Saved());
  EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
}

TEST_F(ResultTest, SecondResultInOneRunAndTheLastFixtureEndsTheCommand) {
  Result(2, 1, 1);  // Gamma-Alfa
  Key('k');
  Result(1, 0, 4);  // Alfa-Beeta
  Key('k');
  Result(1, 2, 2);  // the cup game Beeta-Delta, the last one: no question
  ASSERT_EQ(RunUntilKeysEnd(EnterResult), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(FixtureListEmpty());
  EXPECT_EQ(ResultList[38], (ResultRecord{"05.04.26", 1, 2, 0, 4, 0}));
  EXPECT_EQ(ResultList[39], (ResultRecord{"06.04.26", 3, 1, 1, 1, 0}));
  EXPECT_EQ(ResultList[40], (ResultRecord{"07.04.26", 2, 4, 2, 2, 1}));
  // Team 1 played both league games, in date order in its record.
  EXPECT_EQ(LatestGames[1].date[5], "05.04.26");
  EXPECT_EQ(LatestGames[1].date[6], "06.04.26");
  EXPECT_EQ(Stored(), League);
  EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
}

TEST_F(ResultTest, NoFixturesShowsTheNoticeOnly) {
  for (auto& m : FixtureList) m = MatchRecord{};
  Key(' ');
  ASSERT_EQ(RunUntilKeysEnd(EnterResult), test::kReturned);
  EXPECT_EQ(PresentedText(34, 46, 12), "Ei otteluita.");
  EXPECT_FALSE(Saved());
  EXPECT_EQ(ReadBytes("pitka.dat"), std::vector<uint8_t>(kLongOddsFileSize, 0));
}

TEST_F(ResultTest, FullResultsListKeepsTheNewestForty) {
  for (int i = 1; i <= 40; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.26", 1 + (i - 1) % 20, 2 + (i - 1) / 20);  // 01.02 .. 20.03
    ResultList[i] = {date, 3, 4, static_cast<int16_t>(i % 15), 0, 0};
  }
  const auto full = ResultList;
  struct Case {
    const char* date;
    int place;  // where the new result stands; 0: not entered
  } cases[] = {
      {"05.04.26", 40},  // later than all
      {"05.02.26", 4},   // the same date as place 5: just before it
      {"01.02.26", 0},   // the date of the oldest: before it, so out
      {"15.01.26", 0},   // older than every kept one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    ResultList = full;
    FixtureList[1] = {c.date, 1, 2, 0};
    ApplyResult(1, 3, 2);
    if (c.place == 0) {
      EXPECT_EQ(ResultList, full);
      continue;
    }
    EXPECT_EQ(ResultList[c.place], (ResultRecord{c.date, 1, 2, 3, 2, 0}));
    for (int j = 1; j < c.place; ++j) EXPECT_EQ(ResultList[j], full[j + 1]) << j;  // the oldest dropped
    for (int j = c.place + 1; j <= 40; ++j) EXPECT_EQ(ResultList[j], full[j]) << j;
  }
}

TEST_F(ResultTest, LatestGamesTakeTheGameAtItsDate) {
  // Team 1 with six real games of the 10th to the 15th; team 2 free.
  for (int k = 1; k <= 6; ++k) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d.04.26", 9 + k);
    Game(1, k, date, 1, 4, static_cast<int16_t>(k), 0);
  }
  const TeamLatestGames six = LatestGames[1];
  struct Case {
    const char* date;
    int place;  // new game's place in team 1's record; 0: not recorded
  } cases[] = {
      {"20.04.26", 6}, {"12.04.26", 2}, {"13.04.26", 3}, {"10.04.26", 0}, {"05.04.26", 0}, {"31.12.25", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    LatestGames[1] = six;
    FreeLatestGames(LatestGames[2], 2);
    RecordLeagueGame({c.date, 1, 2, 0}, 1, 0);
    const TeamLatestGames& g = LatestGames[1];
    if (c.place == 0) {
      EXPECT_EQ(g, six);
    } else {
      EXPECT_EQ(g.date[c.place], c.date);
      EXPECT_EQ(g.awayTeam[c.place], 2);
      for (int k = 1; k < c.place; ++k) EXPECT_EQ(g.date[k], six.date[k + 1]) << k;
      for (int k = c.place + 1; k <= 6; ++k) EXPECT_EQ(g.date[k], six.date[k]) << k;
    }
    // The other team records it whatever team 1 did.
    EXPECT_EQ(LatestGames[2].date[6], c.date);
    EXPECT_EQ(LatestGames[2].date[5], kFreeGameDate);
  }
}

TEST_F(ResultTest, UnwritableLongOddsFileStopsBeforeTheSave) {
  std::filesystem::remove("pitka.dat");
  std::filesystem::create_directory("pitka.dat");
  Result(1, 1, 0);
  EXPECT_EQ(RunUntilKeysEnd(EnterResult), errcode::AccessDenied);
  EXPECT_FALSE(Saved());
  EXPECT_EQ(ResultList[40].date, "05.04.26");  // memory was changed before the write
  EXPECT_TRUE(std::filesystem::is_directory("pitka.dat"));
}

// The real program in a terminal: TOIMINTO / "Lisää tulos" from the menu,
// and the table shows the new figures.
class ResultEndToEnd : public test::ProgramTest {};

TEST_F(ResultEndToEnd, ResultThroughTheMenuChangesTheTable) {
  if (e2e::Run("command -v tmux").empty()) GTEST_SKIP() << "no tmux";
  WriteDataFiles();
  LeagueData d = EmptyLeague();
  d.teamCount = 2;
  d.teams[1].name = "Ahma"_cp;
  d.teams[2].name = "Hölmö"_cp;
  d.fixtures[1] = {"05.04.26", 1, 2, 0};
  WriteLeagueFile(1, d);
  LongOddsList[1].league = 1;  // an item of the pairing gets the result
  LongOddsList[1].homeTeam = 1;
  LongOddsList[1].awayTeam = 2;
  WriteLongOddsFile();

  e2e::Tmux tmux(dir_);
  tmux.Start("exec " + e2e::Quote(PALLO_BINARY));
  ASSERT_TRUE(tmux.WaitForText(23, "Yhteensä"));
  EXPECT_NE(tmux.Line(8).find("Hölmö         0  0  0  0   0-  0  0"), std::string::npos) << tmux.Line(8);
  tmux.Keys("F10");
  ASSERT_TRUE(tmux.WaitForText(2, "ASETUKSET"));
  tmux.Keys("Right Right Right Down Down Down Down Down Enter");
  ASSERT_TRUE(tmux.WaitForText(21, "Pelin numero?")) << tmux.Line(21);
  EXPECT_NE(tmux.Line(2).find("1. 05.04.26 Ahma-Hölmö"), std::string::npos);
  tmux.Literal("1");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitForText(22, "Tulos?"));
  EXPECT_NE(tmux.Line(21).find("Ahma-Hölmö"), std::string::npos);
  tmux.Literal("3");
  tmux.Keys("Enter");
  tmux.Literal("1");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitForText(23, "Oletko varma (k/e)?"));
  tmux.Literal("k");
  // The only fixture is played: straight back to the table, Ahma on top.
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Line(8).find("Ahma") != std::string::npos; })) << tmux.Line(8);
  EXPECT_NE(tmux.Line(8).find("Ahma          1  1  0  0   3-  1  3"), std::string::npos) << tmux.Line(8);
  EXPECT_NE(tmux.Line(9).find("Hölmö         1  0  0  1   1-  3  0"), std::string::npos) << tmux.Line(9);
  EXPECT_NE(tmux.Line(23).find("Yhteensä"), std::string::npos);

  LeagueData stored;
  ReadLeagueFile(1, stored);
  EXPECT_EQ(stored.teams[1].wins[kHome], 1);
  EXPECT_EQ(stored.results[40], (ResultRecord{"05.04.26", 1, 2, 3, 1, 0}));
  EXPECT_EQ(stored.fixtures[1].homeTeam, 0);
  ReadLongOddsFile();
  EXPECT_EQ(LongOddsList[1].hasResult, 1);
  EXPECT_EQ(LongOddsList[1].homeGoals, 3);
  EXPECT_EQ(LongOddsList[1].awayGoals, 1);
}

}  // namespace
