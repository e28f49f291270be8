#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/item.h"
#include "harness.h"
#include "league/roster.h"
#include "league/table.h"
#include "longodds/listscreen.h"
#include "services/estimate.h"
#include "league/storage.h"

using test::Attr;
using test::Colors;
using test::ReadBytes;
using test::Text;

namespace {

// One latest-games record as a stored league file holds it.
struct StoredGames {
  std::array<std::string, 7> date;
  std::array<int16_t, 7> home{}, away{};
};

// The 28 latest-games records of a league file image, found by walking its
// payload from the start: texts are a length byte and their bytes, numbers
// two bytes, low byte first. Empty when the image ends too soon.
std::vector<StoredGames> LatestGamesInFile(const std::vector<uint8_t>& f) {
  size_t at = kLeagueHeaderSize;
  bool shortImage = false;
  auto skip = [&](size_t n) {
    if (at + n > f.size()) shortImage = true;
    at = std::min(at + n, f.size());
  };
  auto text = [&] {
    const size_t n = at < f.size() ? f[at] : 0;
    skip(1);
    const size_t from = at;
    skip(n);
    return std::string(f.begin() + static_cast<long>(from), f.begin() + static_cast<long>(at));
  };
  auto number = [&] {
    const size_t from = at;
    skip(2);
    return shortImage ? int16_t{0} : static_cast<int16_t>(f[from] | (f[from + 1] << 8));
  };
  for (int t = 1; t <= 28; ++t) {
    text();    // name
    skip(20);  // ten counters
  }
  skip(2);  // team count
  for (int p = 1; p <= 40; ++p) {
    text();
    skip(5);  // fixture: two teams, kind
  }
  for (int p = 1; p <= 40; ++p) {
    text();
    skip(9);  // result: two teams, two goal counts, kind
  }
  std::vector<StoredGames> records(29);
  for (int t = 1; t <= 28; ++t) {
    for (int g = 1; g <= 6; ++g) records[t].date[g] = text();
    for (int g = 1; g <= 6; ++g) records[t].home[g] = number();
    for (int g = 1; g <= 6; ++g) records[t].away[g] = number();
    skip(24);  // the goals
  }
  if (shortImage) return {};
  return records;
}

class RosterTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    CurrentLeague = 1;
    OpenMenu = 3;
  }
  void Named(std::initializer_list<const char*> names) {
    NameTeams(names);
    ShowTable(0);
  }
  template <class F>
  int Run(F f) {
    return RunUntilKeysEnd(f);
  }
  LeagueData Stored() {
    LeagueData d;
    ReadLeagueFile(1, d);
    return d;
  }
  std::string Presented25() {
    std::string row;
    for (int x = 1; x <= 80; ++x) row += static_cast<char>(keys.LastPresented().at(x, 25).ch);
    return ToUtf8(row);
  }
};

TEST_F(RosterTest, AddTeamAppendsWithFreshFiguresAndFreeLatestGames) {
  Named({"Alfa", "Beeta"});
  Teams[3].wins[kHome] = 9;  // leftovers in the next place must not survive
  LatestGames[3].date[2] = "01.01.26";
  LatestGames[3].homeTeam[2] = 1;
  Keys("Uusi ÄÖ");
  Key(key::Enter);
  EXPECT_EQ(Run(AddTeam), test::kReturned);
  EXPECT_EQ(TeamCount, 3);
  EXPECT_EQ(Teams[3].name, "Uusi ÄÖ"_cp);
  EXPECT_EQ(Teams[3].wins[kHome], 0);
  TeamLatestGames free;
  FreeLatestGames(free, 3);
  EXPECT_EQ(LatestGames[3], free);
  EXPECT_EQ(Stored(), League);
  EXPECT_EQ(Text(5, 11, 10), "Uusi ÄÖ");
}

TEST_F(RosterTest, AddTeamPromptAndEmptyName) {
  Named({});
  Key(key::Enter);
  EXPECT_EQ(Run(AddTeam), test::kReturned);
  EXPECT_EQ(TeamCount, 1);
  EXPECT_EQ(Teams[1].name, "");
  EXPECT_NE(Presented25().find("Joukkueen nimi? "), std::string::npos);
  EXPECT_EQ(Presented25().substr(4, 16), "Joukkueen nimi? ");
}

TEST_F(RosterTest, AddTeamEscChangesNothing) {
  Named({"Alfa"});
  Keys("Bee");
  Key(key::Esc);
  EXPECT_EQ(Run(AddTeam), test::kReturned);
  EXPECT_EQ(TeamCount, 1);
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));
}

TEST_F(RosterTest, AddTeamUpToTwentyEightThenRefuses) {
  Named({});
  for (int i = 1; i <= 28; ++i) {
    Keys("T" + std::to_string(i));
    Key(key::Enter);
    EXPECT_EQ(Run(AddTeam), test::kReturned);
  }
  EXPECT_EQ(TeamCount, 28);
  auto before = ReadBytes(LeagueFileName(1));
  ScreenBuffer table = Screen;
  Key('x');
  EXPECT_EQ(Run(AddTeam), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Presented25().find("Saa olla enintään 28 joukkuetta... < Press key >"), 4u);
  EXPECT_EQ(TeamCount, 28);
  EXPECT_EQ(ReadBytes(LeagueFileName(1)), before);
  EXPECT_TRUE(Screen.cells == table.cells);  // prompt line cleared, no redraw
}

TEST_F(RosterTest, RemoveOffersEachSameNamedTeamInTurn) {
  Named({"Sama", "sama", "Sama", "Muu"});
  Keys("Sama");
  Key(key::Enter);
  Key('K');  // capitals do not answer
  Key('e');  // not the first
  Key('k');  // the second one goes
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(TeamCount, 3);
  EXPECT_EQ(Teams[1].name, "Sama");
  EXPECT_EQ(Teams[2].name, "sama");
  EXPECT_EQ(Teams[3].name, "Muu");
  EXPECT_EQ(Teams[4], TeamRecord{});
  EXPECT_EQ(Stored(), League);
}

TEST_F(RosterTest, RemoveWithUnknownOrDifferentlyCasedName) {
  for (const char* typed : {"SAMA", "Sam", ""}) {
    Named({"Sama"});
    Keys(typed);
    Key(key::Enter);
    Key(' ');  // the key the notice waits for
    EXPECT_EQ(Run(RemoveTeam), test::kReturned) << typed;
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_NE(Presented25().find("Ei löydy..."), std::string::npos);
    EXPECT_EQ(TeamCount, 1);
  }
  Named({});
  Keys("X");
  Key(key::Enter);
  Key(' ');
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  EXPECT_NE(Presented25().find("Ei löydy..."), std::string::npos);
}

TEST_F(RosterTest, RemoveAnsweredNoShowsNothing) {
  Named({"Sama"});
  Keys("Sama");
  Key(key::Enter);
  Key('e');
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(TeamCount, 1);
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));
}

LongOddsItem Linked(int league, int home, int away) {
  LongOddsItem it;
  it.league = static_cast<int16_t>(league);
  it.homeTeam = static_cast<int16_t>(home);
  it.awayTeam = static_cast<int16_t>(away);
  it.homeOdds.bytes = {0x82, 0, 0, 0, 0, 0x20};
  it.homeEstimate.bytes = {0x81, 0, 0, 0, 0, 0};
  return it;
}

TEST_F(RosterTest, RemovingTeamOneRenumbersEverythingThatNamesTeams) {
  Named({"Ykkönen Seura", "Kakkonen", "Kolmonen"});
  Teams[2].wins[kHome] = 1;
  FixtureList[1] = {"01.02.27", 2, 3, 0};
  FixtureList[2] = {"01.02.27", 1, 2, 0};
  FixtureList[3] = {"08.02.27", 3, 1, 1};
  FixtureList[4] = {"09.02.27", 3, 2, 0};
  ResultList[39] = {"20.01.27", 1, 3, 2, 1, 0};
  ResultList[40] = {"25.01.27", 2, 3, 0, 0, 0};
  for (int16_t t = 1; t <= 3; ++t) FreeLatestGames(LatestGames[t], t);
  test::Game(1, 6, "20.01.27", 1, 3, 2, 1);
  test::Game(3, 5, "20.01.27", 1, 3, 2, 1);
  test::Game(3, 6, "25.01.27", 2, 3, 0, 0);
  test::Game(2, 6, "25.01.27", 2, 3, 0, 0);
  LongOddsList[1] = Linked(1, 1, 2);
  LongOddsList[2] = Linked(1, 2, 3);
  LongOddsList[3] = Linked(5, 1, 2);  // another league: untouched
  LongOddsList[4] = Linked(1, 3, 1);
  WriteLongOddsFile();
  auto otherLeague = LongOddsList[3];

  // The 12th character ends the entry, so a 13-character name is never
  // found; the 13th key answers the notice.
  Keys("Ykkönen Seura");
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(TeamCount, 3);
  // A twelve-character name is found.
  Teams[1].name = "Ykkönen Seur"_cp;
  Keys("Ykkönen Seur");
  Key('k');
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);

  LeagueData expect = League;
  League = EmptyLeague();
  CurrentLeague = 1;
  LoadLeague();
  EXPECT_EQ(League, expect);  // saved
  EXPECT_EQ(TeamCount, 2);
  EXPECT_EQ(Teams[1].name, "Kakkonen");
  EXPECT_EQ(Teams[1].wins[kHome], 1);
  EXPECT_EQ(Teams[2].name, "Kolmonen");
  EXPECT_EQ(Teams[3], TeamRecord{});
  // Fixtures of the removed team are gone, the rest renumbered and packed.
  EXPECT_EQ(FixtureList[1], (MatchRecord{"01.02.27", 1, 2, 0}));
  EXPECT_EQ(FixtureList[2], (MatchRecord{"09.02.27", 2, 1, 0}));
  EXPECT_EQ(FixtureList[3], MatchRecord{});
  // Results keep their scores; the removed side names nobody.
  EXPECT_EQ(ResultList[39].homeGoals, 2);
  EXPECT_EQ(ResultList[39].awayTeam, 2);
  EXPECT_EQ(Teams[ResultList[39].homeTeam].name, "");
  EXPECT_NE(ResultList[39].homeTeam, 0);
  EXPECT_EQ(ResultList[40], (ResultRecord{"25.01.27", 1, 2, 0, 0, 0}));
  // Latest games moved with their teams; the vacated record is free.
  EXPECT_EQ(LatestGames[1].date[6], "25.01.27");
  EXPECT_EQ(LatestGames[1].homeTeam[6], 1);
  EXPECT_EQ(LatestGames[1].awayTeam[6], 2);
  EXPECT_EQ(LatestGames[1].homeTeam[1], 1);  // free slots still name their own team
  EXPECT_EQ(LatestGames[2].homeGoals[5], 2);
  EXPECT_EQ(Teams[LatestGames[2].homeTeam[5]].name, "");
  EXPECT_EQ(LatestGames[2].awayTeam[5], 2);
  TeamLatestGames free;
  FreeLatestGames(free, 3);
  EXPECT_EQ(LatestGames[3], free);

  // pitka.dat: the bets on the removed team became typed items.
  for (auto& it : LongOddsList) it = LongOddsItem{};
  ReadLongOddsFile();
  EXPECT_EQ(LongOddsList[1].homeTeam, 0);
  EXPECT_EQ(LongOddsList[1].homeName.text(), "Ykkönen Seur"_cp);
  EXPECT_EQ(LongOddsList[1].awayName.text(), "Kakkonen");
  EXPECT_EQ(LongOddsList[1].homeOdds, Linked(1, 1, 2).homeOdds);
  EXPECT_EQ(LongOddsList[1].homeEstimate, Real6{});
  EXPECT_EQ(LongOddsList[2].homeTeam, 1);
  EXPECT_EQ(LongOddsList[2].awayTeam, 2);
  EXPECT_EQ(LongOddsList[3], otherLeague);
  EXPECT_EQ(LongOddsList[4].homeName.text(), "Kolmonen");
  EXPECT_EQ(LongOddsList[4].awayName.text(), "Ykkönen Seur"_cp);
}

TEST_F(RosterTest, FreeLatestGamesNameTheirOwnPlaceAfterARemoval) {
  test::StoreLeague(1, {"A", "B", "C", "D"});
  LoadLeague();
  test::Game(1, 6, "20.01.27", 1, 4, 2, 1);  // a game against D, who becomes team 3
  test::Game(4, 6, "20.01.27", 1, 4, 2, 1);
  SaveLeague();
  Named({"A", "B", "C", "D"});
  Keys("C");
  Key(key::Enter);
  Key('k');
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  EXPECT_EQ(TeamCount, 3);

  // The stored file, read from the front of its payload.
  const std::vector<StoredGames> stored = LatestGamesInFile(ReadBytes(LeagueFileName(1)));
  ASSERT_EQ(stored.size(), 29u);
  for (int t = 1; t <= 28; ++t)
    for (int g = 1; g <= 6; ++g) {
      if ((t == 1 || t == 3) && g == 6) continue;
      EXPECT_EQ(stored[t].date[g], "00.00.00") << t << "/" << g;
      EXPECT_EQ(stored[t].home[g], t) << t << "/" << g;
      EXPECT_EQ(stored[t].away[g], t) << t << "/" << g;
    }
  // The played games follow D to number 3.
  EXPECT_EQ(stored[1].home[6], 1);
  EXPECT_EQ(stored[1].away[6], 3);
  EXPECT_EQ(stored[3].home[6], 1);
  EXPECT_EQ(stored[3].away[6], 3);
  EXPECT_EQ(Stored(), League);
}

TEST_F(RosterTest, ABetOnTheRemovedTeamKeepsTwelveCharactersOfEachName) {
  Named({"Kolmetoista M", "Toinen joukkue", "C"});  // longer names can come from a stored league
  LongOddsList[7] = Linked(1, 2, 1);
  LongOddsList[7].hasResult = 1;
  LongOddsList[7].homeGoals = 3;
  EXPECT_TRUE(RemoveTeamPlace(1));
  const LongOddsItem& it = LongOddsList[7];
  EXPECT_EQ(it.homeTeam, 0);
  EXPECT_EQ(it.awayTeam, 0);
  EXPECT_EQ(it.homeName.text(), "Toinen joukk");
  EXPECT_EQ(it.awayName.text(), "Kolmetoista ");
  EXPECT_EQ(it.homeGoals, 3);  // the bet and its result stay
  EXPECT_EQ(it.hasResult, 1);
  EXPECT_EQ(it.homeOdds, Linked(1, 2, 1).homeOdds);
  EXPECT_EQ(TeamCount, 2);
  EXPECT_EQ(Teams[1].name, "Toinen joukkue");
}

// A settled bet is history: the estimate it was placed against still shows
// beside its result once its team is gone. An open one becomes a typed item
// without estimates.
TEST_F(RosterTest, ASettledBetOnTheRemovedTeamKeepsItsEstimates) {
  Named({"Alfa", "Beeta", "Gamma"});
  LongOddsList[1] = test::LinkedItem(1, 1, 2, {2.95, 3.4, 2.5}, {2.24, 3.5, 3.1});
  LongOddsList[1].hasResult = 1;
  LongOddsList[1].homeGoals = 2;
  LongOddsList[1].awayGoals = 1;
  LongOddsList[2] = test::LinkedItem(1, 3, 2, {2.0, 3.0, 4.0}, {1.5, 3.5, 5.0});
  LongOddsList[2].hasResult = 1;  // a draw
  LongOddsList[3] = test::LinkedItem(1, 2, 1, {2.0, 3.0, 4.0}, {2.5, 3.5, 3.0});
  const LongOddsItem settledHome = LongOddsList[1], settledDraw = LongOddsList[2];
  Keys("Beeta");
  Key(key::Enter);
  Key('k');
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 0u);

  for (auto& it : LongOddsList) it = LongOddsItem{};
  ReadLongOddsFile();  // what was stored
  struct Case {
    int slot;
    const LongOddsItem& before;
  };
  for (const Case& c : {Case{1, settledHome}, Case{2, settledDraw}}) {
    const LongOddsItem& it = LongOddsList[c.slot];
    EXPECT_EQ(it.homeTeam, 0) << c.slot;
    EXPECT_EQ(it.hasResult, 1) << c.slot;
    EXPECT_EQ(it.homeEstimate, c.before.homeEstimate) << c.slot;
    EXPECT_EQ(it.drawEstimate, c.before.drawEstimate) << c.slot;
    EXPECT_EQ(it.awayEstimate, c.before.awayEstimate) << c.slot;
  }
  EXPECT_EQ(LongOddsList[3].homeEstimate, Real6{});
  EXPECT_EQ(LongOddsList[3].drawEstimate, Real6{});
  EXPECT_EQ(LongOddsList[3].awayEstimate, Real6{});

  DrawLongOddsList(1);
  EXPECT_EQ(Text(12, 24, 3), "Alfa-Beeta   ");
  EXPECT_EQ(Text(41, 62, 3), "1   2-1    2.95 / 2.24");
  EXPECT_EQ(Text(41, 62, 4), "x   0-0    3.00 / 3.50");
}

TEST_F(RosterTest, RemovingTheLastTeamEmptiesOnlyItsPlace) {
  Named({"A", "B"});
  Keys("B");
  Key(key::Enter);
  Key('k');
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  EXPECT_EQ(TeamCount, 1);
  EXPECT_EQ(Teams[1].name, "A");
  EXPECT_EQ(Teams[2], TeamRecord{});
  EXPECT_EQ(test::ReadBytes("pitka.dat"), std::vector<uint8_t>(kLongOddsFileSize, 0));
}

TEST_F(RosterTest, ResetAnsweredYesClearsTheSeasonButKeepsTeams) {
  Named({"A", "B"});
  Teams[1].wins[kHome] = 3;
  Teams[2].goalsAgainst[kAway] = 5;
  FixtureList[1] = {"01.02.27", 1, 2, 1};
  ResultList[40] = {"25.01.27", 2, 1, 0, 3, 0};
  LatestGames[2].date[6] = "25.01.27";
  LatestGames[2].awayGoals[6] = 3;
  Key('x');
  Key('k');
  EXPECT_EQ(Run(ResetLeague), test::kReturned);
  LeagueData expect = EmptyLeague();
  expect.teamCount = 2;
  expect.teams[1].name = "A";
  expect.teams[2].name = "B";
  // A share of the season stays as the priors: three home games at the
  // league's 5/3 home goals a game, five goals let in away.
  expect.priors[1] = {0, SeasonPriorKeepOf(1) * 5, 0, 0};
  expect.priors[2] = {0, 0, SeasonPriorKeepOf(1) * 5, 0};
  EXPECT_EQ(League, expect);
  EXPECT_EQ(Stored(), expect);
  EXPECT_EQ(ReloadBeforeTable, 1);
  EXPECT_EQ(Text(2, 71, 25), std::string(70, ' '));
}

TEST_F(RosterTest, ResetAnsweredNoChangesNothing) {
  Named({"A"});
  Teams[1].wins[kHome] = 3;
  LeagueData before = League;
  Key('e');
  EXPECT_EQ(Run(ResetLeague), test::kReturned);
  EXPECT_EQ(League, before);
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));
  EXPECT_NE(Presented25().find("Oletko varma (k/e)? "), std::string::npos);
  EXPECT_EQ(Presented25().substr(31, 20), "Oletko varma (k/e)? ");
}

// The prior of earlier seasons: kept by the reset beside the cleared
// table, given to a team added later, dropped with a removed team.
class PriorTest : public RosterTest {
 protected:
  // Four teams after a season of 6 games each, 3 at home and 3 away:
  // home sides scored 2 a game, away sides 1.
  void PlayedSeason() {
    Named({"A", "B", "C", "D"});
    const int goals[4][4] = {{9, 1, 6, 3}, {6, 2, 3, 6}, {6, 4, 2, 7}, {3, 5, 1, 8}};  // GF, GA home; GF, GA away
    for (int16_t t = 1; t <= 4; ++t) {
      Teams[t].wins[kHome] = 2;
      Teams[t].losses[kHome] = 1;
      Teams[t].draws[kAway] = 3;
      Teams[t].goalsFor[kHome] = static_cast<int16_t>(goals[t - 1][0]);
      Teams[t].goalsAgainst[kHome] = static_cast<int16_t>(goals[t - 1][1]);
      Teams[t].goalsFor[kAway] = static_cast<int16_t>(goals[t - 1][2]);
      Teams[t].goalsAgainst[kAway] = static_cast<int16_t>(goals[t - 1][3]);
    }
  }
  void Reset() {
    Key('k');
    ASSERT_EQ(Run(ResetLeague), test::kReturned);
  }
};

TEST_F(PriorTest, ResetKeepsTheSeasonAsPriorAndClearsTheTable) {
  PlayedSeason();
  Reset();
  // 24 home goals and 12 away goals in 12 games: every team was expected
  // to score 3 * 2 + 3 * 1 and to let in as many.
  const double k = SeasonPriorKeepOf(1);
  const double scored[] = {15, 9, 8, 4}, conceded[] = {4, 8, 11, 13};
  for (int16_t t = 1; t <= 4; ++t) {
    SCOPED_TRACE(t);
    EXPECT_DOUBLE_EQ(TeamPriors[t].scored, k * scored[t - 1]);
    EXPECT_DOUBLE_EQ(TeamPriors[t].scoredExpected, k * 9);
    EXPECT_DOUBLE_EQ(TeamPriors[t].conceded, k * conceded[t - 1]);
    EXPECT_DOUBLE_EQ(TeamPriors[t].concededExpected, k * 9);
    EXPECT_EQ(Teams[t].wins[kHome] + Teams[t].draws[kAway] + Teams[t].goalsFor[kHome], 0);
  }
  EXPECT_EQ(TeamPriors[5], TeamPrior{});
  EXPECT_EQ(Stored(), League);
  // The table shows the cleared figures only: no games, no goals, no points.
  for (int y = 8; y <= 11; ++y) EXPECT_EQ(Text(19, 40, y), "0  0  0  0   0-  0  0 ") << Text(1, 80, y);

  // A new season adds to what the old prior holds, at the same share.
  Teams[1].wins[kHome] = 1;
  Teams[1].goalsFor[kHome] = 3;
  Teams[2].losses[kAway] = 1;
  Teams[2].goalsAgainst[kAway] = 3;
  Reset();
  EXPECT_DOUBLE_EQ(TeamPriors[1].scored, k * (k * 15 + 3));
  EXPECT_DOUBLE_EQ(TeamPriors[1].scoredExpected, k * (k * 9 + 3));
  EXPECT_DOUBLE_EQ(TeamPriors[2].conceded, k * (k * 8 + 3));
  EXPECT_DOUBLE_EQ(TeamPriors[3].scored, k * k * 8);
  // A reset of a season with no games keeps the priors as they are.
  const LeagueData before = League;
  Reset();
  EXPECT_EQ(League, before);
}

// Hand-edited counters at their ends: every goal counter of 28 teams full
// and all the games on one team make its expected goals 1.8 million a
// season. Kept at a large share season after season, that passes what a
// file may hold: it is cut to the limit, so the saved league loads again.
TEST_F(PriorTest, HandEditedExtremesStillLoadAfterResets) {
  auto extremes = [] {
    TeamCount = kMaxTeams;
    for (int16_t t = 1; t <= kMaxTeams; ++t)
      for (int v = kHome; v <= kAway; ++v) Teams[t].goalsFor[v] = Teams[t].goalsAgainst[v] = 32767;
    Teams[1].wins[kHome] = Teams[1].wins[kAway] = 32767;
  };
  for (int season = 0; season < 40; ++season) {
    extremes();
    StartNewSeason(0.9);
  }
  EXPECT_EQ(TeamPriors[1].scoredExpected, kMaxPriorGoals);
  EXPECT_LT(TeamPriors[1].scored, kMaxPriorGoals);
  extremes();
  Reset();  // the ordinary share, and the save
  LeagueData back;
  EXPECT_EQ(ReadLeagueFile(1, back).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(back, League);
  for (int16_t h = 1; h <= 3; ++h)
    for (int16_t a = 1; a <= 3; ++a) {
      const svc::Outcomes p = svc::PairProbabilities(h, a);
      EXPECT_NEAR(p.home + p.draw + p.away, 1.0, 1e-9);
    }
}

TEST_F(PriorTest, AddedTeamStartsFromTheWeakSides) {
  Named({"A"});
  Keys("B");
  Key(key::Enter);
  EXPECT_EQ(Run(AddTeam), test::kReturned);
  EXPECT_EQ(TeamPriors[2], TeamPrior{});  // no team has a prior: none

  PlayedSeason();
  Reset();
  Keys("Uusi");
  Key(key::Enter);
  EXPECT_EQ(Run(AddTeam), test::kReturned);
  ASSERT_EQ(TeamCount, 5);
  // The average of the three weakest, B, C and D.
  const double k = SeasonPriorKeepOf(1);
  EXPECT_DOUBLE_EQ(TeamPriors[5].scored, k * (9 + 8 + 4) / 3);
  EXPECT_DOUBLE_EQ(TeamPriors[5].scoredExpected, k * 9);
  EXPECT_DOUBLE_EQ(TeamPriors[5].conceded, k * (8 + 11 + 13) / 3);
  EXPECT_EQ(TeamPriors[5].lent, 1);
  EXPECT_EQ(Stored(), League);
  // A second newcomer gets the same: a lent prior is not a weak side's.
  Keys("Toinen");
  Key(key::Enter);
  EXPECT_EQ(Run(AddTeam), test::kReturned);
  EXPECT_EQ(TeamPriors[6], TeamPriors[5]);
  // So the newcomer is expected below the league's best, at about its weak
  // sides' level.
  const svc::GoalRates vsA = svc::ExpectedGoals(5, 1), vsNew = svc::ExpectedGoals(1, 5);
  EXPECT_LT(vsA.home, vsNew.home);
  EXPECT_LT(vsA.home, svc::ExpectedGoals(1, 2).home);
  // A season later the newcomer's prior is its own.
  Teams[5].wins[kHome] = 1;
  Teams[5].goalsFor[kHome] = 4;
  Teams[1].losses[kAway] = 1;
  Teams[1].goalsAgainst[kAway] = 4;
  Reset();
  EXPECT_EQ(TeamPriors[5].lent, 0);
  EXPECT_DOUBLE_EQ(TeamPriors[5].scored, k * (k * 7 + 4));
}

TEST_F(PriorTest, RemovedTeamTakesItsPriorAlong) {
  PlayedSeason();
  Reset();
  const TeamPrior c = TeamPriors[3], d = TeamPriors[4];
  Keys("B");
  Key(key::Enter);
  Key('k');
  EXPECT_EQ(Run(RemoveTeam), test::kReturned);
  ASSERT_EQ(TeamCount, 3);
  EXPECT_EQ(TeamPriors[2], c);
  EXPECT_EQ(TeamPriors[3], d);
  EXPECT_EQ(TeamPriors[4], TeamPrior{});
  EXPECT_EQ(Stored(), League);
}

}  // namespace
