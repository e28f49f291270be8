#include "league/league.h"

#include <array>

#include "screen/cp437.h"

LeagueData League = EmptyLeague();
Array1<TeamRecord, kMaxTeams>& Teams = League.teams;
int16_t& TeamCount = League.teamCount;
Array1<MatchRecord, kFixturePlaces>& FixtureList = League.fixtures;
Array1<ResultRecord, kResultPlaces>& ResultList = League.results;
Array1<TeamLatestGames, kMaxTeams>& LatestGames = League.latestGames;
Array1<TeamPrior, kMaxTeams>& TeamPriors = League.priors;

int16_t CurrentLeague = 1;
int16_t LoadedLeague = 0;
int16_t TableMode = 0;
int16_t WinPoints = 3;
uint8_t ReloadBeforeTable = 0;

void ResetLeagueValues() {
  League = EmptyLeague();
  CurrentLeague = 1;
  LoadedLeague = 0;
  TableMode = 0;
  WinPoints = 3;
  ReloadBeforeTable = 0;
}

void FreeLatestGames(TeamLatestGames& record, int16_t team) {
  for (int g = 1; g <= kLatestGames; ++g) {
    record.date[g] = kFreeGameDate;
    record.homeTeam[g] = team;
    record.awayTeam[g] = team;
    record.homeGoals[g] = 0;
    record.awayGoals[g] = 0;
  }
}

LeagueData EmptyLeague() {
  LeagueData d;
  for (int t = 1; t <= kMaxTeams; ++t) FreeLatestGames(d.latestGames[t], static_cast<int16_t>(t));
  return d;
}

bool IsValidLeague(int league) { return league >= 1 && league <= kLeagues; }

const std::string& LeagueName(int league) {
  static const std::array<std::string, kLeagues + 1> names = {
      "",
      "Jal.Eng.Val "_cp,
      "Jal.Eng.1DV  "_cp,
      "Jal.Suo.SM  "_cp,
      "Jal.Suo.1DV "_cp,
      "Jal.Sak     "_cp,
      "Jal.Ita      "_cp,
      "Jal.Esp     "_cp,
      "Jää.Suo.SM  "_cp,
      "Jää.Suo.1DV  "_cp,
      "Jää.NHL     "_cp,
  };
  return names[IsValidLeague(league) ? league : 0];
}

int16_t WinPointsOf(int league) { return league >= 8 && league <= 10 ? 2 : 3; }
