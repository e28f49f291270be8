#include "league/roster.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/item.h"
#include "core/module.h"
#include "core/state.h"
#include "league/edit.h"
#include "league/league.h"
#include "league/prior.h"
#include "league/storage.h"
#include "league/storage_commit.h"
#include "league/table.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"

namespace {

constexpr int16_t kNoTeam = -1;  // a game's side whose team was removed

void ClearPromptLine() {
  SetColors(Role::Normal);
  MoveCursor(5, 25);
  PutText(std::string(52, ' '));
  MoveCursor(5, 25);
}

int16_t Renumbered(int16_t t, int16_t removed) {
  if (t == removed) return kNoTeam;
  return t > removed ? static_cast<int16_t>(t - 1) : t;
}

}  // namespace

bool RemoveTeamPlace(int16_t removed) {
  RememberDeparture(removed);
  const int16_t count = TeamCount;
  // Long-odds items first, while the removed team's name is still there.
  bool itemsChanged = false;
  for (auto& item : LongOddsList) {
    if (item.league != CurrentLeague || item.homeTeam <= 0 || item.awayTeam <= 0) continue;
    if (item.homeTeam == removed || item.awayTeam == removed) {
      // Keep the bet as a typed item under the two names. A settled bet
      // keeps its estimates, which the list shows beside the result; an
      // open one loses them, as typed items have none to judge odds by.
      item.homeName.set(Teams[item.homeTeam].name);
      item.awayName.set(Teams[item.awayTeam].name);
      item.homeTeam = 0;
      item.awayTeam = 0;
      if (item.hasResult != 1) item.homeEstimate = item.drawEstimate = item.awayEstimate = Real6{};
      itemsChanged = true;
    } else if (item.homeTeam > removed || item.awayTeam > removed) {
      item.homeTeam = Renumbered(item.homeTeam, removed);
      item.awayTeam = Renumbered(item.awayTeam, removed);
      itemsChanged = true;
    }
  }

  for (int j = removed; j < count; ++j) {
    Teams[j] = Teams[j + 1];
    LatestGames[j] = LatestGames[j + 1];
    TeamPriors[j] = TeamPriors[j + 1];
  }
  Teams[count] = TeamRecord{};
  TeamPriors[count] = TeamPrior{};
  TeamCount = static_cast<int16_t>(count - 1);

  // The removed team's fixtures go; the list stays packed and in order.
  Array1<MatchRecord, kFixturePlaces> kept;
  int n = 0;
  for (const auto& m : FixtureList) {
    if (m.homeTeam == 0 || m.homeTeam == removed || m.awayTeam == removed) continue;
    MatchRecord r = m;
    r.homeTeam = Renumbered(r.homeTeam, removed);
    r.awayTeam = Renumbered(r.awayTeam, removed);
    kept[++n] = r;
  }
  FixtureList = kept;

  for (auto& r : ResultList) {
    if (r.homeTeam == 0) continue;
    r.homeTeam = Renumbered(r.homeTeam, removed);
    r.awayTeam = Renumbered(r.awayTeam, removed);
  }
  // Only the records of the teams that remain: an unused place keeps its
  // free slots naming the place itself.
  for (int16_t t = 1; t < count; ++t) {
    TeamLatestGames& record = LatestGames[t];
    for (int g = 1; g <= kLatestGames; ++g) {
      record.homeTeam[g] = Renumbered(record.homeTeam[g], removed);
      record.awayTeam[g] = Renumbered(record.awayTeam[g], removed);
    }
  }
  FreeLatestGames(LatestGames[count], count);  // after the renumbering, which it must not take part in
  return itemsChanged;
}

namespace {
LeagueSource& Source() {
  static LeagueSource source;
  return source;
}

LeagueSource CurrentSource() { return Source() ? Source() : LeagueSource(&PeekLeagueFile); }

bool AppendTeamFrom(const std::string& name, const LeagueSource& source) {
  if (TeamCount >= kMaxTeams) return false;
  const TeamPrior prior = NewcomerPrior(name, source);
  TeamCount = static_cast<int16_t>(TeamCount + 1);
  Teams[TeamCount] = TeamRecord{};
  Teams[TeamCount].name = name;
  FreeLatestGames(LatestGames[TeamCount], TeamCount);
  TeamPriors[TeamCount] = prior;
  return true;
}
}  // namespace

void SetLeagueSource(LeagueSource source) { Source() = std::move(source); }

bool AppendTeam(const std::string& name) { return AppendTeamFrom(name, CurrentSource()); }

void AppendTeams(const std::vector<std::string>& names) {
  // The other leagues stay as they are while these come in: each is read
  // once for all of them, not once a team.
  const LeagueSource source = CurrentSource();
  std::vector<std::optional<LeagueData>> read(kLeagues + 1);
  std::vector<bool> tried(kLeagues + 1, false);
  const LeagueSource once = [&](int league, LeagueData& out) {
    if (!tried[league]) {
      tried[league] = true;
      LeagueData data;
      if (source(league, data)) read[league] = std::move(data);
    }
    if (!read[league]) return false;
    out = *read[league];
    return true;
  };
  for (const std::string& name : names) AppendTeamFrom(name, once);
}

void ClearSeason() {
  for (auto& team : Teams)
    for (int v = kHome; v <= kAway; ++v)
      team.wins[v] = team.draws[v] = team.losses[v] = team.goalsFor[v] = team.goalsAgainst[v] = 0;
  for (auto& m : FixtureList) m = MatchRecord{};
  for (int16_t t = 1; t <= kMaxTeams; ++t) FreeLatestGames(LatestGames[t], t);
  for (auto& r : ResultList) r = ResultRecord{};
}

void StartNewSeason(double keep) {
  CarrySeasonIntoPriors(keep);
  ClearSeason();
}

void StartNewSeason() { StartNewSeason(SeasonPriorKeepOf(CurrentLeague)); }

void AddTeam() {
  RedrawAfterMenu(TableMode, OpenMenu);
  ClearPromptLine();
  if (TeamCount >= kMaxTeams) {
    PutText("Saa olla enintään 28 joukkuetta... < Press key >"_cp);
    WaitForKey();
    ClearPromptLine();
    return;
  }
  PutText("Joukkueen nimi? ");
  ReadTextAt(21, 25);
  if (LastKey != key::Esc) {
    AppendTeam(EntryText);
    SaveLeague();
  }
  ShowTable(TableMode);
}

void RemoveTeam() {
  RedrawAfterMenu(TableMode, OpenMenu);
  ClearPromptLine();
  PutText("Poistettavan joukkueen nimi? ");
  ReadTextAt(34, 25);
  if (LastKey != key::Esc) {
    const std::string name = EntryText;
    const int16_t count = TeamCount;
    bool found = false, removed = false;
    for (int16_t i = 1; i <= count && !removed; ++i) {
      if (Teams[i].name != name) continue;
      found = true;
      ClearPromptLine();
      PutText("Oletko varma (k/e)? ");
      if (ReadYesNo()) {
        bool itemsChanged = RemoveTeamPlace(i);
        if (itemsChanged)
          SaveLeagueAndLongOdds();
        else
          SaveLeague();
        removed = true;
      }
    }
    if (!found) {
      ClearPromptLine();
      PutText("Ei löydy..."_cp);
      WaitForKey();
    }
  }
  ShowTable(TableMode);
}

void ResetLeague() {
  SetColors(Role::Normal);
  WriteAt(2, 25, std::string(70, ' '));
  WriteAt(32, 25, "Oletko varma (k/e)? ");
  RedrawAfterMenu(TableMode, OpenMenu);
  if (ReadYesNo()) {
    StartNewSeason();
    ReloadBeforeTable = 0;
    ShowTable(TableMode);
    ReloadBeforeTable = 1;
    SaveLeague();
  }
  WriteAt(2, 25, std::string(70, ' '));
  PaintBackdrop();
}
