// vakio.dat: what goes in comes back, and nothing damaged is trusted.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "harness.h"
#include "pools_samples.h"
#include "pools/coupon.h"

namespace {

using namespace pools;
using test::ReadBytes;
using test::SampleCoupon;
using test::WriteBytes;

class PoolsFileTest : public test::ProgramTest {};

std::vector<Coupon> Samples(int n) {
  std::vector<Coupon> out;
  for (int i = 0; i < n; ++i) out.push_back(SampleCoupon(static_cast<unsigned>(i)));
  return out;
}

TEST_F(PoolsFileTest, RoundTripGivesBackEveryCoupon) {
  for (int n : {0, 1, 30}) {
    const std::vector<Coupon> in = Samples(n);
    WriteCouponFile(in);
    std::vector<Coupon> out;
    const CouponFileResult r = ReadCouponFile(out);
    EXPECT_EQ(r.outcome, CouponLoad::Loaded);
    ASSERT_EQ(out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], in[i]) << i;
  }
  // Exactly: the stored model probabilities keep every bit.
  std::vector<Coupon> one = {SampleCoupon(4)};
  one[0].games[1].model = {0.1, 0.2, 0.7};
  one[0].games[1].model[0] = std::nextafter(0.1, 1.0);
  std::vector<Coupon> back;
  ASSERT_TRUE(DecodeCoupons(EncodeCoupons(one), back));
  EXPECT_EQ(back, one);
  // A system of 10 right.
  one = {SampleCoupon(1)};
  ASSERT_EQ(one[0].system.kind, SystemKind::Reduced);
  one[0].system.guarantee = 10;
  ASSERT_TRUE(DecodeCoupons(EncodeCoupons(one), back));
  EXPECT_EQ(back, one);
}

// The cap on the file's size is counted, not encoded: it must still be the
// size of a full file of the largest coupons and the most rows the file
// may store.
TEST_F(PoolsFileTest, TheSizeCapIsAFullFileOfTheLargestCoupons) {
  Coupon c;
  c.closing.assign(8, '0');
  for (Game& g : c.games) {
    g.homeName.assign(kMaxNameLength, 'x');
    g.awayName.assign(kMaxNameLength, 'x');
    g.date.assign(8, '0');
  }
  c.system.kind = SystemKind::Reduced;
  c.system.guarantee = 12;
  const size_t empty = EncodeCoupons({}).size();
  // Every row the file may hold, shared among them, 3 bytes each.
  EXPECT_EQ(MaxCouponFileSize(), empty + static_cast<size_t>(kMaxCoupons) * (EncodeCoupons({c}).size() - empty) +
                                     static_cast<size_t>(kMaxStoredRows) * 3);
}

// The first version had no locks and no prizes: such a file still reads,
// with neither, and the next save writes the present version.
TEST_F(PoolsFileTest, TheFirstVersionStillReads) {
  const std::vector<Coupon> in = Samples(12);
  std::vector<Coupon> expected = in;
  for (Coupon& c : expected) {
    for (Game& g : c.games) g.locked = false;
    c.hasPrizes = false;
    c.prizeCents = {};
  }
  ASSERT_NE(expected, in);  // the samples have locks and prizes to lose
  const std::vector<uint8_t> old = EncodeCoupons(in, kFirstCouponFormatVersion);
  EXPECT_EQ(old[8], 1);
  EXPECT_LT(old.size(), EncodeCoupons(in).size());
  WriteBytes(kCouponFileName, old);
  std::vector<Coupon> out;
  EXPECT_EQ(ReadCouponFile(out).outcome, CouponLoad::Loaded);
  EXPECT_EQ(out, expected);
  WriteCouponFile(out);
  EXPECT_EQ(ReadBytes(kCouponFileName)[8], kCouponFormatVersion);
  // A lock bit in a first-version file is damage: that version had none.
  std::vector<Coupon> locked = {expected[0]};
  locked[0].games[0].locked = true;
  std::vector<uint8_t> v2 = EncodeCoupons(locked);
  ASSERT_TRUE(DecodeCoupons(v2, out));
  std::vector<uint8_t> image = EncodeCoupons(locked, kFirstCouponFormatVersion);
  // Game 0's flags: after the header, the coupon's round, date and price,
  // and the game's league, teams, two names, date and marks.
  const size_t flags = 16 + 2 + 9 + 4 + 3 + (1 + locked[0].games[0].homeName.size()) +
                       (1 + locked[0].games[0].awayName.size()) + 9 + 1;
  image[flags] |= 16;
  const uint32_t crc = Crc32(image.data() + 16, image.size() - 20);
  for (int s = 0; s < 4; ++s) image[image.size() - 4 + static_cast<size_t>(s)] = static_cast<uint8_t>(crc >> (8 * s));
  EXPECT_FALSE(DecodeCoupons(image, out));
  // Versions before the first and after the present one are damage.
  for (uint16_t version : {0, kCouponFormatVersion + 1}) {
    std::vector<uint8_t> other = v2;
    other[8] = static_cast<uint8_t>(version);
    EXPECT_FALSE(DecodeCoupons(other, out)) << version;
  }
}

// The round offered: the first free one after the given round, 999 going
// on to 1; none when every round is taken.
TEST(PoolsRounds, FreeRoundWrapsAndIsNoneWhenAllAreTaken) {
  auto list = [](std::initializer_list<int> rounds) {
    std::vector<Coupon> out;
    for (int r : rounds) {
      Coupon c;
      c.round = static_cast<int16_t>(r);
      out.push_back(c);
    }
    return out;
  };
  const std::vector<Coupon> some = list({5, 6, 8, 999, 1});
  EXPECT_EQ(FreeRound(some, 5), 7);
  EXPECT_EQ(FreeRound(some, 7), 9);
  EXPECT_EQ(FreeRound(some, 998), 2);  // past 999 and 1
  EXPECT_EQ(FreeRound({}, 0), 1);
  EXPECT_TRUE(RoundTaken(some, 6));
  EXPECT_FALSE(RoundTaken(some, 6, 1));  // itself
  EXPECT_FALSE(RoundTaken(some, 7));
  std::vector<Coupon> all;
  for (int r = 1; r <= kMaxRound; ++r) all.push_back(list({r})[0]);
  EXPECT_EQ(FreeRound(all, 500), 0);
}

// Each coupon's rows file has a name of its own, even in a file written
// before rounds were kept apart, and every such name is known as a rows
// file.
TEST(PoolsRounds, RowsFileNamesAreDistinctAndKnown) {
  std::vector<Coupon> coupons(5);
  const int rounds[] = {7, 999, 7, 7, 12};
  for (size_t i = 0; i < coupons.size(); ++i) coupons[i].round = static_cast<int16_t>(rounds[i]);
  const std::vector<std::string> expected = {"harava7.txt", "harava999.txt", "harava7-2.txt", "harava7-3.txt",
                                             "harava12.txt"};
  for (size_t i = 0; i < coupons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SystemFileName(coupons, i), expected[i]);
    EXPECT_TRUE(IsSystemFileName(SystemFileName(coupons, i)));
  }
  for (const char* other :
       {"harava.txt", "harava7-.txt", "harava-2.txt", "harava7.txt.tmp", "vakio.dat", "harava12345.txt"})
    EXPECT_FALSE(IsSystemFileName(other)) << other;
}

TEST_F(PoolsFileTest, MissingFileIsAnEmptyListAndIsNotCreated) {
  std::vector<Coupon> out = Samples(1);
  EXPECT_EQ(ReadCouponFile(out).outcome, CouponLoad::Missing);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(test::Entries().empty());
}

TEST_F(PoolsFileTest, EveryCutAndEveryFlippedByteIsDamage) {
  const std::vector<uint8_t> image = EncodeCoupons(Samples(3));
  std::vector<Coupon> out;
  ASSERT_TRUE(DecodeCoupons(image, out));
  for (size_t len = 0; len < image.size(); ++len) {
    std::vector<uint8_t> cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(len));
    ASSERT_FALSE(DecodeCoupons(cut, out)) << len;
    ASSERT_TRUE(out.empty());
  }
  for (size_t i = 0; i < image.size(); ++i) {
    std::vector<uint8_t> bad = image;
    bad[i] ^= 0x5A;
    ASSERT_FALSE(DecodeCoupons(bad, out)) << i;
  }
  std::vector<uint8_t> longer = image;
  longer.push_back(0);
  EXPECT_FALSE(DecodeCoupons(longer, out));
}

TEST_F(PoolsFileTest, DamagedFileIsKeptAsideAndTheListIsEmpty) {
  std::vector<uint8_t> image = EncodeCoupons(Samples(2));
  image[image.size() / 2] ^= 1;
  WriteBytes(kCouponFileName, image);
  std::vector<Coupon> out;
  const CouponFileResult r = ReadCouponFile(out);
  EXPECT_EQ(r.outcome, CouponLoad::Damaged);
  EXPECT_EQ(r.keptAs, "vakio.dat.vioittunut");
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ReadBytes("vakio.dat.vioittunut"), image);
  EXPECT_EQ(test::Entries(), std::vector<std::string>{"vakio.dat.vioittunut"});
  // A second damaged file never replaces the first one kept.
  WriteBytes(kCouponFileName, {1, 2, 3});
  EXPECT_EQ(ReadCouponFile(out).keptAs, "vakio.dat.vioittunut.2");
  EXPECT_EQ(ReadBytes("vakio.dat.vioittunut"), image);
}

// Numbers no coupon can hold, each written with a correct checksum.
TEST_F(PoolsFileTest, AbsurdNumbersAreDamage) {
  struct Case {
    const char* what;
    std::function<void(Coupon&)> spoil;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"round 0", [](Coupon& c) { c.round = 0; }},
      {"round 1000", [](Coupon& c) { c.round = 1000; }},
      {"closing date short", [](Coupon& c) { c.closing = "1.1.26"; }},
      {"row price 0", [](Coupon& c) { c.rowPriceCents = 0; }},
      {"row price huge", [](Coupon& c) { c.rowPriceCents = kMaxRowPriceCents + 1; }},
      {"league 11", [](Coupon& c) { c.games[1].league = 11; }},
      {"linked team 0", [](Coupon& c) { c.games[1].homeTeam = 0; }},
      {"linked team 29", [](Coupon& c) { c.games[1].awayTeam = 29; }},
      {"typed game with a team", [](Coupon& c) { c.games[0].homeTeam = 3; }},
      {"no sign marked", [](Coupon& c) { c.games[2].marked = 0; }},
      {"sign bits beyond 2", [](Coupon& c) { c.games[2].marked = 9; }},
      {"correct sign 3", [](Coupon& c) { c.games[2].correct = 3; }},
      {"lot without a sign", [](Coupon& c) {
         c.games[2].correct = kUnknown;
         c.games[2].byLot = true;
       }},
      {"model NaN", [nan](Coupon& c) { c.games[1].model[0] = nan; }},
      {"model sums to 2", [](Coupon& c) { c.games[1].model = {1.0, 0.5, 0.5}; }},
      {"model below 0", [](Coupon& c) { c.games[1].model = {1.5, -0.25, -0.25}; }},
      {"public 101 %", [](Coupon& c) { c.games[1].publicShare[0] = 101; }},
      {"public sum 150 %", [](Coupon& c) { c.games[1].publicShare = {50, 50, 50}; }},
      {"full system with rows", [](Coupon& c) {
         c.system = {};
         c.system.rows.resize(1);
       }},
      {"full system with a guarantee", [](Coupon& c) {
         c.system = {};
         c.system.guarantee = 12;
       }},
      {"reduced without rows", [](Coupon& c) {
         c.system.kind = SystemKind::Reduced;
         c.system.guarantee = 12;
         c.system.rows.clear();
       }},
      {"guarantee 13", [](Coupon& c) {
         c.system.kind = SystemKind::Reduced;
         c.system.guarantee = 13;
         c.system.rows.resize(2);
       }},
      {"guarantee 9", [](Coupon& c) {
         c.system.kind = SystemKind::Reduced;
         c.system.guarantee = 9;
         c.system.rows.resize(2);
       }},
      {"sign limit min above max", [](Coupon& c) { c.system.draws = {true, 6, 5}; }},
      {"sign limit beyond 13", [](Coupon& c) { c.system.aways = {true, 0, 14}; }},
      {"prize above the highest", [](Coupon& c) { c.prizeCents[1] = kMaxPrizeCents + 1; }},
      {"prize below 0", [](Coupon& c) { c.prizeCents[3] = -1; }},
      {"row sign 3", [](Coupon& c) {
         c.system.kind = SystemKind::Reduced;
         c.system.guarantee = 11;
         Row bad{};
         bad[0] = 3;
         c.system.rows.assign(1, bad);
       }},
  };
  std::vector<Coupon> out;
  for (const Case& k : cases) {
    std::vector<Coupon> list = Samples(2);
    // The sample's game 1 is linked with a model and a public share.
    ASSERT_TRUE(list[1].games[1].hasModel && list[1].games[1].hasPublic);
    list[1].games[1].hasPublic = true;
    k.spoil(list[1]);
    EXPECT_FALSE(DecodeCoupons(EncodeCoupons(list), out)) << k.what;
    EXPECT_TRUE(out.empty()) << k.what;
  }
}

TEST_F(PoolsFileTest, NamesLongerThanTheirFieldAreDamage) {
  // The writer cuts a name to 12; a longer one can only come from outside.
  std::vector<uint8_t> image = EncodeCoupons({SampleCoupon(0)});
  // Game 0 is typed: its home name "Koti0" follows the coupon header
  // (round 2, date 1+8, price 4) and the game's league and teams (3).
  const size_t nameLength = 16 + 2 + 9 + 4 + 3;
  ASSERT_EQ(image[nameLength], 5);
  image[nameLength] = 13;
  std::vector<Coupon> out;
  EXPECT_FALSE(DecodeCoupons(image, out));
}

TEST_F(PoolsFileTest, AThousandCouponsFitAndMoreAreDamage) {
  std::vector<Coupon> full(kMaxCoupons, SampleCoupon(2));
  WriteCouponFile(full);
  std::vector<Coupon> out;
  EXPECT_EQ(ReadCouponFile(out).outcome, CouponLoad::Loaded);
  EXPECT_EQ(out.size(), static_cast<size_t>(kMaxCoupons));
  full.push_back(SampleCoupon(3));
  EXPECT_FALSE(DecodeCoupons(EncodeCoupons(full), out));
}

// The largest file a sound vakio.dat can be: a thousand coupons sharing
// every row the file may store, 3.8 MB. It is accepted, one row more is
// damage, and reading it takes at most three times its size: a child with
// that much address space more than it started with reads it whole (and
// one with only its size cannot, so the limit bites). The time it takes is
// measured in bench/bench_pools.cpp.
TEST_F(PoolsFileTest, TheLargestAcceptedFileReadsInBoundedMemoryAndOneRowMoreIsDamage) {
  std::vector<Coupon> full(kMaxCoupons, SampleCoupon(2));
  const int perCoupon = kMaxStoredRows / kMaxCoupons;
  for (Coupon& c : full) {
    c.system.kind = SystemKind::Reduced;
    c.system.guarantee = 12;
    c.system.rows.resize(static_cast<size_t>(perCoupon));
    for (int r = 0; r < perCoupon; ++r) {
      Row row;
      row.fill(static_cast<uint8_t>(r % 3));
      c.system.rows.Set(static_cast<size_t>(r), row);
    }
  }
  ASSERT_EQ(StoredRowCount(full), static_cast<uint64_t>(kMaxStoredRows));
  WriteCouponFile(full);
  const size_t size = ReadBytes(kCouponFileName).size();
  EXPECT_LE(size, MaxCouponFileSize());
  EXPECT_LT(MaxCouponFileSize(), size_t{5} << 20);
  std::vector<Coupon> out;
  ASSERT_EQ(ReadCouponFile(out).outcome, CouponLoad::Loaded);
  EXPECT_EQ(out, full);
#ifndef __SANITIZE_ADDRESS__  // its shadow memory alone is larger than any such limit
  auto readWithin = [](rlim_t moreMemory) {
    const pid_t child = ::fork();
    if (child == 0) {
      long pages = 0;
      std::ifstream("/proc/self/statm") >> pages;
      const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + moreMemory;
      struct rlimit lim {limit, limit};
      if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(252);
      int code = 253;
      try {
        std::vector<Coupon> read;
        code = ReadCouponFile(read).outcome == CouponLoad::Loaded && read.size() == kMaxCoupons ? 0 : 1;
      } catch (const std::bad_alloc&) {
        code = 254;
      } catch (...) {
        code = 255;
      }
      ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(readWithin(3 * size), 0) << "a file of " << size << " bytes";
  EXPECT_NE(readWithin(size), 0);
#endif
  full[0].system.rows.push_back(full[0].system.rows[0]);
  EXPECT_FALSE(DecodeCoupons(EncodeCoupons(full), out));
}

TEST_F(PoolsFileTest, ARowCountBeyondTheFileIsRefusedBeforeAnyRowIsRead) {
  Coupon c = SampleCoupon(1);  // a reduced system
  ASSERT_EQ(c.system.kind, SystemKind::Reduced);
  std::vector<uint8_t> image = EncodeCoupons({c});
  // The row count stands just before the rows, 3 bytes each, and the
  // prizes (a flag and four u64) at the end.
  const size_t prizes = 1 + 8 * kPrizeClasses;
  const size_t at = image.size() - 4 - prizes - 3 * c.system.rows.size() - 4;
  image[at + 0] = 0xFF;
  image[at + 1] = 0xFF;
  image[at + 2] = 0x01;
  image[at + 3] = 0x00;
  // The checksum made right again, so only the count is wrong.
  const size_t payload = image.size() - 16 - 4;
  const uint32_t crc = Crc32(image.data() + 16, payload);
  for (int s = 0; s < 4; ++s) image[image.size() - 4 + static_cast<size_t>(s)] = static_cast<uint8_t>(crc >> (8 * s));
  std::vector<Coupon> out;
  EXPECT_FALSE(DecodeCoupons(image, out));
}

TEST_F(PoolsFileTest, ASaveThatCannotBeWrittenKeepsTheOldFile) {
  WriteCouponFile(Samples(3));
  // A write-protected file in a writable directory: the save is refused.
  ASSERT_EQ(::chmod(kCouponFileName, 0444), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  const std::vector<uint8_t> before = ReadBytes(kCouponFileName);
  const int code = test::InChild(true, [] { WriteCouponFile(Samples(4)); });
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  EXPECT_EQ(code, errcode::AccessDenied);
  EXPECT_EQ(ReadBytes(kCouponFileName), before);
  EXPECT_EQ(test::Entries(), std::vector<std::string>{"vakio.dat"});
}

}  // namespace
