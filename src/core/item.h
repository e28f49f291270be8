// The long-odds items and their file "pitka.dat": 40 records of 73 bytes,
// kept byte for byte.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/array1.h"
#include "core/real6.h"

constexpr int kLongOddsSlots = 40;
constexpr int kLongOddsItemSize = 73;
constexpr int kTypedNameMax = 12;

// A typed team name: a length byte and twelve character bytes. The bytes
// past the length are kept as they were.
struct TypedName {
  uint8_t length = 0;
  std::array<uint8_t, kTypedNameMax> chars{};
  // The name; a length above 12 (a damaged file) reads as no name.
  std::string text() const;
  // Stores the first 12 characters of text.
  void set(const std::string& text);
  bool empty() const { return text().empty(); }
  bool operator==(const TypedName&) const = default;
};

struct LongOddsItem {
  int16_t league = 0;
  int16_t homeTeam = 0;
  int16_t awayTeam = 0;
  Real6 homeOdds, drawOdds, awayOdds;
  Real6 homeEstimate, drawEstimate, awayEstimate;
  TypedName homeName, awayName;
  int16_t homeGoals = 0;
  int16_t awayGoals = 0;
  uint8_t hasResult = 0;
  bool operator==(const LongOddsItem&) const = default;
};

extern Array1<LongOddsItem, kLongOddsSlots> LongOddsList;
// Every slot of the list empty.
void ResetLongOddsValues();

LongOddsItem DecodeItem(const uint8_t* bytes);
void EncodeItem(const LongOddsItem& item, uint8_t* bytes);

constexpr const char kLongOddsFile[] = "pitka.dat";
// Reads the 2920 bytes of "pitka.dat" into the list (fatal errors as for
// every data file).
void ReadLongOddsFile();
void WriteLongOddsFile();
// The 2920 bytes of "pitka.dat" for the list as it is.
std::vector<uint8_t> LongOddsFileImage();
