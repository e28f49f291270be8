// Pools coupons: the records of "vakio.dat" and the file itself; the
// scoring of a played system is in pools/scoring.h.
//
// Games are indexed 0..12 here; the screens number them 1..13. A sign is
// an index 0 ('1', home win), 1 ('X', draw), 2 ('2', away win); a set of
// marked signs is a bit mask of those indexes.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace pools {

constexpr int kGames = 13;
constexpr int kSigns = 3;
// The file refuses a new coupon beyond this many until the oldest goes.
constexpr int kMaxCoupons = 1000;
// A stored reduced system never has more rows than this (3^11): the rows
// of any guarantee of 10 to 12 right over 13 games stay below it.
constexpr int kMaxSystemRows = 177147;
// The rows all the coupons of the file store together: what keeps the
// largest file a few megabytes, read in milliseconds.
constexpr int kMaxStoredRows = 1000000;
constexpr int kMaxRound = 999;
constexpr int kMaxNameLength = 12;
constexpr int32_t kMaxRowPriceCents = 10000;
constexpr int32_t kDefaultRowPriceCents = 10;
// Prize classes: 13, 12, 11 and 10 right.
constexpr int kPrizeClasses = 4;
constexpr int kLowestPrizeClass = kGames - kPrizeClasses + 1;
constexpr int64_t kMaxPrizeCents = 9999999999;  // 99 999 999,99 a row
inline constexpr const char kCouponFileName[] = "vakio.dat";
// "harava7.txt" for round 7: the rows of a reduced system, in the data
// directory beside vakio.dat.
std::string SystemFileName(int round);
// Whether name is one of those, or a later coupon's of the same round
// ("harava7-2.txt").
bool IsSystemFileName(std::string_view name);

using SignSet = uint8_t;  // bit s set: sign s is marked
constexpr SignSet kSignHome = 1, kSignDraw = 2, kSignAway = 4, kAllSigns = 7;

constexpr SignSet SignBit(int sign) { return static_cast<SignSet>(1u << sign); }
constexpr bool HasSign(SignSet set, int sign) { return sign >= 0 && sign < kSigns && ((set >> sign) & 1u); }
constexpr int SignCount(SignSet set) { return std::popcount(static_cast<unsigned>(set & kAllSigns)); }  // 0..3
char SignChar(int sign);     // '1', 'X', '2'

// The correct sign of a game once it is known.
constexpr int8_t kUnknown = -1;

struct Game {
  // 1..10 with team numbers of that league (linked to a fixture of a pools
  // league), or 0 with two typed names. The names are kept for linked
  // games too, so the lists need no league in memory.
  int16_t league = 0;
  int16_t homeTeam = 0, awayTeam = 0;
  std::string homeName, awayName;  // CP437, up to kMaxNameLength
  std::string date;                // "PP.KK.VV", empty when not known
  SignSet marked = 0;              // never empty on a saved coupon
  // The model's probabilities of 1, X, 2 when the coupon was saved; only
  // for linked games.
  bool hasModel = false;
  std::array<double, kSigns> model{};
  // The public's share of the play in whole per cent.
  bool hasPublic = false;
  std::array<uint8_t, kSigns> publicShare{};
  int8_t correct = kUnknown;  // kUnknown or a sign
  bool byLot = false;         // a cancelled game whose sign was drawn
  bool fromLeague = false;    // the correct sign came from the league's results
  bool locked = false;        // the suggestions leave its marks as they are
  bool operator==(const Game&) const = default;
};

// One played row: a sign per game.
using Row = std::array<uint8_t, kGames>;
// "1X21X1122X1X2"
std::string RowText(const Row& row);

// Stored rows kept compact: a 32-bit word a row, 2 bits a game (game g in
// bits 2g and 2g+1), so that the largest file read takes little more
// memory than its own size. Rows go in and come out whole.
class PackedRows {
 public:
  using Word = uint32_t;
  static constexpr Word Pack(const Row& row) {
    Word w = 0;
    for (int g = 0; g < kGames; ++g) w |= static_cast<Word>(row[g] & 3u) << (2 * g);
    return w;
  }
  static constexpr Row Unpack(Word w) {
    Row row{};
    for (int g = 0; g < kGames; ++g) row[g] = static_cast<uint8_t>((w >> (2 * g)) & 3u);
    return row;
  }

  PackedRows() = default;
  PackedRows(const std::vector<Row>& rows) { *this = rows; }  // NOLINT: rows as built
  PackedRows& operator=(const std::vector<Row>& rows) {
    words_.clear();
    words_.reserve(rows.size());
    for (const Row& row : rows) words_.push_back(Pack(row));
    return *this;
  }

  size_t size() const { return words_.size(); }
  bool empty() const { return words_.empty(); }
  void clear() { words_.clear(); }
  void reserve(size_t n) { words_.reserve(n); }
  void resize(size_t n) { words_.resize(n); }  // new rows all '1'
  void assign(size_t n, const Row& row) { words_.assign(n, Pack(row)); }
  void push_back(const Row& row) { words_.push_back(Pack(row)); }
  Row operator[](size_t i) const { return Unpack(words_[i]); }
  void Set(size_t i, const Row& row) { words_[i] = Pack(row); }
  Word WordAt(size_t i) const { return words_[i]; }
  std::vector<Row> Unpacked() const {
    std::vector<Row> out;
    out.reserve(words_.size());
    for (Word w : words_) out.push_back(Unpack(w));
    return out;
  }
  bool operator==(const PackedRows&) const = default;

  // Iterates whole rows, by value.
  class const_iterator {
   public:
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using reference = Row;
    using pointer = void;
    using iterator_category = std::input_iterator_tag;
    explicit const_iterator(const Word* at = nullptr) : at_(at) {}
    Row operator*() const { return Unpack(*at_); }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    const Word* at_;
  };
  const_iterator begin() const { return const_iterator(words_.data()); }
  const_iterator end() const { return const_iterator(words_.data() + words_.size()); }

 private:
  std::vector<Word> words_;
};

enum class SystemKind : uint8_t { Full = 0, Reduced = 1 };

// A sign limit: the number of signs of one kind in a row, min..max.
struct SignLimit {
  bool active = false;
  uint8_t min = 0, max = kGames;
  bool operator==(const SignLimit&) const = default;
};

struct System {
  SystemKind kind = SystemKind::Full;
  uint8_t guarantee = 0;  // 12, 11 or 10 for a reduced system, 0 for full
  SignLimit draws, aways;  // limits on the X and the 2 signs of a row
  // Reduced only: the rows exactly as they were built and played.
  PackedRows rows;
  bool operator==(const System&) const = default;
};

struct Coupon {
  int16_t round = 0;      // 1..999
  std::string closing;    // "PP.KK.VV"
  int32_t rowPriceCents = kDefaultRowPriceCents;
  std::array<Game, kGames> games{};
  System system;
  // The prize of one row of each class, 13, 12, 11 and 10 right, in cents,
  // as typed after the check.
  bool hasPrizes = false;
  std::array<int64_t, kPrizeClasses> prizeCents{};
  bool operator==(const Coupon&) const = default;
};

std::array<SignSet, kGames> MarkedSigns(const Coupon& c);
std::array<int8_t, kGames> CorrectLine(const Coupon& c);
bool HasFullCorrectLine(const Coupon& c);
// The first game (0..12) with no sign marked, or -1.
int FirstEmptyGame(const Coupon& c);
// 2^halves * 3^fulls; 0 when a game is empty.
uint64_t FullRowCount(const std::array<SignSet, kGames>& marked);
// The rows played: the full system's count, or the stored rows.
uint64_t PlayedRowCount(const Coupon& c);
// What the rows played cost, in cents.
int64_t StakeCents(const Coupon& c);
// True when some game has a correct sign: the coupon is no longer changed.
bool HasAnyResult(const Coupon& c);
// The round offered after `after`: the first one from after + 1 on (1
// after 999) that no coupon has, or 0 when every round is taken.
int FreeRound(const std::vector<Coupon>& coupons, int after);
// Whether a coupon other than coupons[except] has the round.
bool RoundTaken(const std::vector<Coupon>& coupons, int round, int except = -1);
// The rows file of coupons[index]: its round's name, or for a later coupon
// of a round that an earlier one has too, "harava7-2.txt" and so on.
std::string SystemFileName(const std::vector<Coupon>& coupons, size_t index);

// --- vakio.dat ---------------------------------------------------------
//
// Layout (little-endian): magic "PALLOVAK" (8 bytes), version (u16),
// coupon count (u16), payload length (u32), payload, CRC-32 of the payload
// (u32). Every number is checked on reading; anything out of its range, a
// short or long payload or a wrong CRC makes the whole file damaged.
//
// Version 2 adds a game's lock (a flag bit) and a coupon's prizes after
// its system (a byte 0/1 and four u64 cents); version 1 still reads.
constexpr uint16_t kCouponFormatVersion = 2;
constexpr uint16_t kFirstCouponFormatVersion = 1;

std::vector<uint8_t> EncodeCoupons(const std::vector<Coupon>& coupons);
// The image of an older version, for the tests of reading it.
std::vector<uint8_t> EncodeCoupons(const std::vector<Coupon>& coupons, uint16_t version);
// True and the coupons for a sound image; false leaves out empty.
bool DecodeCoupons(const std::vector<uint8_t>& bytes, std::vector<Coupon>& out);

// The rows the coupons store, all of them together.
uint64_t StoredRowCount(const std::vector<Coupon>& coupons);

enum class CouponLoad { Loaded, Missing, Damaged, DamagedInPlace };
struct CouponFileResult {
  CouponLoad outcome = CouponLoad::Missing;
  std::string keptAs;  // where a damaged file was moved
};
// The size of the largest image a sound file has: kMaxCoupons coupons with
// the longest texts and kMaxStoredRows rows.
size_t MaxCouponFileSize();
// Reads "vakio.dat" in the current directory. Missing: an empty list.
// Damaged (more than kMaxStoredRows rows, or a file larger than
// MaxCouponFileSize, which is never read whole, among them): the file is
// moved aside (never overwritten) and the list is empty. A damaged file
// that cannot be moved aside (DamagedInPlace) stays as it is, the list is
// empty, and the file is never written over in this run.
CouponFileResult ReadCouponFile(std::vector<Coupon>& out);
// False when a damaged vakio.dat stayed in place in this run.
bool CouponFileMayBeSaved();
// Forgets that (a new run of the program).
void ForgetCouponFileKeptInPlace();
// Writes every coupon through the atomic replace; the old file stays whole
// on failure. Does nothing when the file may not be saved.
void WriteCouponFile(const std::vector<Coupon>& coupons);

}  // namespace pools
