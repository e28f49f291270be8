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
//             awayTeam, homeGoals, awayGoals.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "league/league.h"

constexpr uint16_t kLeagueFormatVersion = 1;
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

enum class LoadOutcome { Loaded, NeverSaved, Damaged };
struct LoadResult {
  LoadOutcome outcome = LoadOutcome::NeverSaved;
  std::string keptAs;  // where a damaged file was moved
};
// Reads the stored league into data. A missing file gives an empty league;
// a damaged one is renamed aside (never overwritten) and gives an empty
// league. Other failures end the program with a run-time error.
LoadResult ReadLeagueFile(int league, LeagueData& data);
// Writes the league through the atomic replace.
void WriteLeagueFile(int league, const LeagueData& data);
