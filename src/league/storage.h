// League storage: one file per league in the current directory.
//
// Layout (all integers little-endian):
//   magic "PALLOSRJ" (8 bytes), format version (u16), league number (u16),
//   payload length (u32), payload, CRC-32 of the payload (u32).
// The payload holds every field of LeagueData in order; texts are a length
// byte and their bytes, numbers int16, kinds one byte:
//   28 teams: name, then wins, draws, losses, goalsFor, goalsAgainst, each
//             home then away;
//   teamCount;
//   40 fixtures: date, homeTeam, awayTeam, kind;
//   40 results: date, homeTeam, awayTeam, homeGoals, awayGoals, kind;
//   28 latest-games records: six dates, then six of each of homeTeam,
//             awayTeam, homeGoals, awayGoals;
//   28 team priors (from version 2): scored, scoredExpected, conceded,
//             concededExpected, each an IEEE double, and lent (0 or 1);
//   moves between leagues (from version 3): per team place cameFrom (a
//             byte), attackThere, defenceThere (doubles); 28 departed
//             teams: name, scored, scoredExpected, conceded,
//             concededExpected, place (doubles), resets (a byte); 10
//             league levels: attack, defence, teams (doubles).
// A version 1 file loads with every prior empty, a version 2 file with
// no moves, departed teams or levels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "league/league.h"

constexpr uint16_t kLeagueFormatVersion = 3;
constexpr uint16_t kLeagueFormatWithoutMoves = 2;
constexpr uint16_t kLeagueFormatWithoutPriors = 1;
constexpr size_t kLeagueHeaderSize = 16;  // magic, version, league, payload length
constexpr size_t kLeagueTrailerSize = 4;  // CRC-32
constexpr size_t kMaxDateLength = 8;

// "sarja01.dat" .. "sarja10.dat"
std::string LeagueFileName(int league);

// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320).
uint32_t Crc32(const uint8_t* data, size_t size);

// Texts longer than their field (a name over 255, a date over 8
// characters) are stored cut to it; nothing the program enters is.
std::vector<uint8_t> EncodeLeague(const LeagueData& data, int league);

enum class DecodeStatus { Ok, Damaged };
// Fills data from a file image; a damaged image leaves data as EmptyLeague().
// Numbers that cannot name anything (a team of 300) are kept as they are:
// the arrays read them as empty entries. A team count outside 0..28 is
// damage, as every later loop would trust it.
DecodeStatus DecodeLeague(const std::vector<uint8_t>& bytes, int league, LeagueData& data);

// Moves a damaged file to the first free name of name.vioittunut,
// name.vioittunut.2, ...; an existing file is never replaced. Returns the
// new name; failures end the program.
std::string KeepFileAside(const std::string& name);

enum class LoadOutcome { Loaded, NeverSaved, Damaged, DamagedInPlace };
struct LoadResult {
  LoadOutcome outcome = LoadOutcome::NeverSaved;
  std::string keptAs;  // where a damaged file was moved
  bool toldBefore = false;  // DamagedInPlace already reported in this run
};
// Reads the stored league into data. A missing file gives an empty league;
// a damaged one (a file larger than the largest valid one among them) is
// renamed aside (never overwritten) and gives an empty league. A damaged
// file that cannot be moved aside (DamagedInPlace) gives an empty league
// too, and is never written over in this run. Team names longer than
// 12 characters are cut to 12. Other failures end the program with a run-time error.
LoadResult ReadLeagueFile(int league, LeagueData& data);
// The stored league as it is, for a look from another league: false when
// its file is missing, damaged or outside 1..10. Moves nothing aside.
bool PeekLeagueFile(int league, LeagueData& data);
// Writes the league through the atomic replace; does nothing for a league
// whose damaged file stayed in place.
void WriteLeagueFile(int league, const LeagueData& data);
// False for a league whose damaged file could not be moved aside.
bool LeagueMayBeSaved(int league);
// Forgets those leagues (a new run of the program).
void ForgetLeaguesKeptInPlace();
// The size of the largest league file this program writes.
size_t MaxLeagueFileSize();
