// League storage: one file per league in the current directory.
//
// Layout (all integers little-endian):
//   magic "PALLOSRJ" (8 bytes), format version (u16), league number (u16),
//   payload length (u32), payload, CRC-32 of the payload (u32).
// The payload holds every field of LeagueData in order; texts are a length
// byte and their bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "league/league.h"

// "sarja01.dat" .. "sarja10.dat"
std::string LeagueFileName(int league);

std::vector<uint8_t> EncodeLeague(const LeagueData& data, int league);

enum class DecodeStatus { Ok, Damaged };
// Fills data from a file image; a damaged image leaves data as EmptyLeague().
// Numbers that cannot name anything (a team of 300) are kept as they are:
// the arrays read them as empty entries.
DecodeStatus DecodeLeague(const std::vector<uint8_t>& bytes, int league, LeagueData& data);

enum class LoadOutcome { Loaded, NeverSaved, Damaged };
struct LoadResult {
  LoadOutcome outcome = LoadOutcome::NeverSaved;
  std::string keptAs;  // where a damaged file was moved
};
// Reads the stored league into data. A missing file gives an empty league;
// a damaged one is renamed aside (never overwritten) and gives an empty league.
LoadResult ReadLeagueFile(int league, LeagueData& data);
// Writes the league through the atomic replace.
void WriteLeagueFile(int league, const LeagueData& data);
