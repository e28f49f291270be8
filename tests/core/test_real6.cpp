#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/item.h"
#include "core/real6.h"
#include "harness.h"
#include "longodds/oddstext.h"

using test::ReadBytes;
using test::WriteBytes;

namespace {

Real6 R(std::array<uint8_t, 6> b) { return Real6{b}; }

struct Example {
  double value;
  std::array<uint8_t, 6> bytes;
};

TEST(Real6, ExamplesConvertBothWays) {
  const Example examples[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0}},
      {0.25, {0x7F, 0, 0, 0, 0, 0}},
      {2.5, {0x82, 0, 0, 0, 0, 0x20}},
      {100.0, {0x87, 0, 0, 0, 0, 0x48}},
      {-2.5, {0x82, 0, 0, 0, 0, 0xA0}},
      {0.0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Example& e : examples) {
    EXPECT_EQ(DoubleToReal6(e.value).bytes, e.bytes) << e.value;
    EXPECT_EQ(Real6ToDouble(R(e.bytes)), e.value) << e.value;
  }
  // 1.85 is no Real6: the store rounds to the nearest, whose last bit is up.
  EXPECT_EQ(DoubleToReal6(1.85).bytes, (std::array<uint8_t, 6>{0x81, 0xCD, 0xCC, 0xCC, 0xCC, 0x6C}));
  EXPECT_EQ(Real6ToDouble(R({0x81, 0xCD, 0xCC, 0xCC, 0xCC, 0x6C})), 1.0 + 0x6CCCCCCCCDp-39);
}

TEST(Real6, ExponentZeroIsZeroWhateverTheOtherBytes) {
  for (auto bytes : {std::array<uint8_t, 6>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                     std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0x80}, std::array<uint8_t, 6>{0, 1, 2, 3, 4, 5}}) {
    const double v = Real6ToDouble(R(bytes));
    EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(std::signbit(v));
  }
  // Negative zero is stored as the cleared value.
  EXPECT_EQ(DoubleToReal6(-0.0), Real6{});
  EXPECT_EQ(DoubleToReal6(std::nan("")), Real6{});
}

TEST(Real6, ReadIsExactForEveryBitOfTheField) {
  // Every fraction bit and the extreme exponents survive the read.
  EXPECT_EQ(Real6ToDouble(R({0x81, 1, 0, 0, 0, 0})), 1.0 + 0x1p-39);
  EXPECT_EQ(Real6ToDouble(R({0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})), 2.0 - 0x1p-39);
  EXPECT_EQ(Real6ToDouble(R({0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), -(2.0 - 0x1p-39));
  EXPECT_EQ(Real6ToDouble(R({0x01, 0, 0, 0, 0, 0})), 0x1p-128);
  EXPECT_EQ(Real6ToDouble(R({0xFF, 0, 0, 0, 0, 0})), 0x1p126);
  // Any pattern read and stored again gives its bytes back.
  std::mt19937 gen(5);
  for (int i = 0; i < 2000; ++i) {
    Real6 r;
    for (auto& b : r.bytes) b = static_cast<uint8_t>(gen());
    if (r.bytes[0] == 0) continue;
    EXPECT_EQ(DoubleToReal6(Real6ToDouble(r)), r);
  }
}

TEST(Real6, StoreRoundsToNearestTiesToEven) {
  struct Case {
    double value;
    std::array<uint8_t, 6> bytes;
  };
  const Case cases[] = {
      {1.0 + 0x1p-41, {0x81, 0, 0, 0, 0, 0}},           // a quarter step: down
      {1.0 + 0x1p-40, {0x81, 0, 0, 0, 0, 0}},           // half a step to an even field: down
      {1.0 + 0x3p-41, {0x81, 1, 0, 0, 0, 0}},           // three quarters: up
      {1.0 + 0x3p-40, {0x81, 2, 0, 0, 0, 0}},           // half a step from an odd field: up to even
      {2.0 - 0x1p-41, {0x82, 0, 0, 0, 0, 0}},           // rounds up into the next exponent
      {-(1.0 + 0x3p-41), {0x81, 1, 0, 0, 0, 0x80}},     // negative values round the same way
      {0x1p-130, {0, 0, 0, 0, 0, 0}},                   // below the smallest Real6
      {0x1p130, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},  // beyond the largest: the largest
  };
  for (const Case& c : cases) EXPECT_EQ(DoubleToReal6(c.value).bytes, c.bytes) << c.value;

  // For arbitrary values no neighbour of the stored Real6 is nearer.
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> odds(-120.0, 120.0);
  for (int i = 0; i < 2000; ++i) {
    const double v = odds(gen);
    const double stored = Real6ToDouble(DoubleToReal6(v));
    const double step = std::ldexp(1.0, std::ilogb(stored) - 39);
    EXPECT_LE(std::fabs(v - stored), step / 2) << v;
    EXPECT_EQ(std::signbit(v), std::signbit(stored));
  }
}

// Five characters, cut and not rounded; odds of 10 and more keep their
// size (the exponent is not dropped).
TEST(OddsText, FiveCharactersCutToTheValue) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {2.5, " 2.50"},  {1.857, " 1.85"},  {0.0, " 0.00"},   {12.5, " 12.5"},  {13.67, " 13.6"},
      {0.8, " 0.80"},  {-2.5, "-2.50"},   {-0.031, "-0.03"}, {99.0, " 99.0"},  {0.004, " 0.00"},
      {1.01, " 1.01"}, {9.99999999999, " 10.0"},  // eleven digits round up, then the cut
      {1.99999, " 1.99"}, {150.25, "  150"}, {1234.5, " 1234"}, {12345, " 9999"}, {-15.5, "-15.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OddsText(c.value), c.text) << c.value;
    // Through the stored form the same text comes out.
    EXPECT_EQ(OddsText(DoubleToReal6(c.value)), c.text) << c.value;
  }
  EXPECT_EQ(OddsText(R({0, 9, 9, 9, 9, 9})), " 0.00");
}

class Real6FileTest : public test::ProgramTest {};

TEST_F(Real6FileTest, AllZeroFileGivesEmptySlotsAndTheSameBytesBack) {
  WriteBytes("pitka.dat", std::vector<uint8_t>(2920, 0));
  LongOddsList[7].league = 3;  // what was in memory goes
  ReadLongOddsFile();
  for (const LongOddsItem& item : LongOddsList) EXPECT_EQ(item, LongOddsItem{});
  std::filesystem::remove("pitka.dat");
  WriteLongOddsFile();
  EXPECT_EQ(ReadBytes("pitka.dat"), std::vector<uint8_t>(2920, 0));
}

TEST_F(Real6FileTest, RandomFileWrittenBackByteForByte) {
  std::mt19937 gen(42);
  std::vector<uint8_t> bytes(2920);
  for (auto& b : bytes) b = static_cast<uint8_t>(gen());
  bytes[42] = 15;  // a name length beyond 12, as a damaged file may hold
  WriteBytes("pitka.dat", bytes);
  ReadLongOddsFile();
  WriteLongOddsFile();
  EXPECT_EQ(ReadBytes("pitka.dat"), bytes);
}

TEST_F(Real6FileTest, ClearItemEmptiesOneSlotAndKeepsNameBytes) {
  std::vector<uint8_t> bytes(2920);
  std::mt19937 gen(3);
  for (auto& b : bytes) b = static_cast<uint8_t>(gen() | 1);  // no zero byte anywhere
  bytes[73 * 4 + 42] = 5;                                      // slot 5: names of 5 and 7 bytes
  bytes[73 * 4 + 55] = 7;
  WriteBytes("pitka.dat", bytes);
  ReadLongOddsFile();
  const auto before = LongOddsList;

  ClearItem(5);
  const LongOddsItem& c = LongOddsList[5];
  EXPECT_EQ(c.league, 0);
  EXPECT_EQ(c.homeTeam, 0);
  EXPECT_EQ(c.awayTeam, 0);
  for (const Real6* r : {&c.homeOdds, &c.drawOdds, &c.awayOdds, &c.homeEstimate, &c.drawEstimate, &c.awayEstimate})
    EXPECT_EQ(*r, Real6{});
  EXPECT_TRUE(c.homeName.empty());
  EXPECT_TRUE(c.awayName.empty());
  EXPECT_EQ(c.homeGoals, 0);
  EXPECT_EQ(c.awayGoals, 0);
  EXPECT_EQ(c.hasResult, 0);
  for (int s = 1; s <= 40; ++s) {
    if (s == 5) continue;
    EXPECT_EQ(LongOddsList[s], before[s]) << s;
  }

  WriteLongOddsFile();
  std::vector<uint8_t> expect = bytes;
  uint8_t* slot = expect.data() + 73 * 4;
  std::fill(slot, slot + 42, 0);
  slot[42] = 0;  // the length only: the character bytes stay as they were
  slot[55] = 0;
  std::fill(slot + 68, slot + 73, 0);
  EXPECT_EQ(ReadBytes("pitka.dat"), expect);

  ClearItem(0);  // no such slot: nothing happens
  ClearItem(41);
  WriteLongOddsFile();
  EXPECT_EQ(ReadBytes("pitka.dat"), expect);
}

}  // namespace
