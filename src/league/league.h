// The data of one league as it is held in memory, and the program-wide
// values that say which league is loaded and how it is shown.
#pragma once
#include <cstdint>
#include <string>

#include "core/array1.h"

constexpr int kMaxTeams = 28;
constexpr int kFixturePlaces = 40;
constexpr int kResultPlaces = 40;
constexpr int kLatestGames = 6;
constexpr int kLeagues = 10;

// Venue index of the per-venue counters: 1 home, 2 away.
constexpr int kHome = 1;
constexpr int kAway = 2;

using Counter = Array1<int16_t, 2>;

struct TeamRecord {
  std::string name;  // CP437, up to 255 characters
  Counter wins, draws, losses, goalsFor, goalsAgainst;
  bool operator==(const TeamRecord&) const = default;
};

struct MatchRecord {
  std::string date;  // "PP.KK.VV"
  int16_t homeTeam = 0;  // 0 marks an empty place
  int16_t awayTeam = 0;
  uint8_t kind = 0;  // 0 league game, 1 cup game
  bool operator==(const MatchRecord&) const = default;
};

struct ResultRecord {
  std::string date;
  int16_t homeTeam = 0, awayTeam = 0, homeGoals = 0, awayGoals = 0;
  uint8_t kind = 0;
  bool operator==(const ResultRecord&) const = default;
};

struct TeamLatestGames {
  Array1<std::string, kLatestGames> date;
  Array1<int16_t, kLatestGames> homeTeam, awayTeam, homeGoals, awayGoals;
  bool operator==(const TeamLatestGames&) const = default;
};

inline constexpr const char kFreeGameDate[] = "00.00.00";

// What a team's earlier seasons say about it, scaled down at each reset:
// the goals it scored and conceded, and what a side of the league's
// average would have scored and conceded in the same games. The
// estimates blend it with the season's figures; the tables never show it.
struct TeamPrior {
  double scored = 0, scoredExpected = 0, conceded = 0, concededExpected = 0;
  // 1 while the prior is not of this league's own seasons (lent from its
  // weak or strong sides, or brought from another league) to a team added
  // later, until a reset puts the team's own season in.
  uint8_t lent = 0;
  // The league the team came from (1..10), while its first season here
  // is still to be carried in; 0 for none. Its log strengths there, of
  // attack (scored over expected) and defence (conceded over expected),
  // against which that season tells how the two leagues differ.
  uint8_t cameFrom = 0;
  double attackThere = 0, defenceThere = 0;
  bool operator==(const TeamPrior&) const = default;
};

// A team that left the league lately, kept for a season so that a league
// it comes into finds it.
struct DepartedTeam {
  std::string name;       // empty: a free place
  TeamPrior figures;      // its prior and its season together
  double place = 0;       // where it stood: 0 the league's best .. 1 its worst
  uint8_t resets = 0;     // resets of the league since it left
  bool operator==(const DepartedTeam&) const = default;
};

// How the teams that came from one other league fared in their first
// season here: the sums of the changes of their log strengths.
struct LeagueLevel {
  double attack = 0, defence = 0, teams = 0;
  bool operator==(const LeagueLevel&) const = default;
};

// Everything that belongs to one league and is loaded and saved with it.
struct LeagueData {
  Array1<TeamRecord, kMaxTeams> teams;
  int16_t teamCount = 0;
  Array1<MatchRecord, kFixturePlaces> fixtures;
  Array1<ResultRecord, kResultPlaces> results;
  Array1<TeamLatestGames, kMaxTeams> latestGames;
  Array1<TeamPrior, kMaxTeams> priors;  // by team place, like teams
  Array1<DepartedTeam, kMaxTeams> departed;  // the latest first
  Array1<LeagueLevel, kLeagues> levels;      // by the league the teams came from
  bool operator==(const LeagueData&) const = default;
};

// A league with no teams, no games and every latest-games record free.
LeagueData EmptyLeague();
// Marks every game of team t's record free.
void FreeLatestGames(TeamLatestGames& record, int16_t team);

// The league in memory, under the names the rest of the program uses.
extern LeagueData League;
extern Array1<TeamRecord, kMaxTeams>& Teams;
extern int16_t& TeamCount;
extern Array1<MatchRecord, kFixturePlaces>& FixtureList;
extern Array1<ResultRecord, kResultPlaces>& ResultList;
extern Array1<TeamLatestGames, kMaxTeams>& LatestGames;
extern Array1<TeamPrior, kMaxTeams>& TeamPriors;

extern int16_t CurrentLeague;  // 1..10
extern int16_t LoadedLeague;
extern int16_t TableMode;      // 0 total, 1 home, 2 away
extern int16_t WinPoints;
extern uint8_t ReloadBeforeTable;

// The ten league names, trailing blanks included (CP437).
const std::string& LeagueName(int league);
// Points for a win: 3 in the football leagues 1..7, 2 in ice hockey 8..10.
int16_t WinPointsOf(int league);
// The league data and the values above back to their start: no league in
// memory, league 1 current.
void ResetLeagueValues();
bool IsValidLeague(int league);

// Wrapping 16-bit arithmetic, as the counters have.
inline int16_t Add16(int a, int b) { return static_cast<int16_t>(static_cast<uint16_t>(a + b)); }
inline int16_t Mul16(int a, int b) { return static_cast<int16_t>(static_cast<uint16_t>(a * b)); }
