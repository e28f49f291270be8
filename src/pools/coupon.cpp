#include "pools/coupon.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/bytes.h"
#include "league/league.h"
#include "league/storage.h"

namespace pools {

std::string SystemFileName(int round) { return "harava" + std::to_string(round) + ".txt"; }

std::string SystemFileName(const std::vector<Coupon>& coupons, size_t index) {
  const int round = coupons[index].round;
  size_t before = 0;
  for (size_t i = 0; i < index; ++i) before += coupons[i].round == round;
  if (before == 0) return SystemFileName(round);
  return "harava" + std::to_string(round) + "-" + std::to_string(before + 1) + ".txt";
}

bool IsSystemFileName(std::string_view name) {
  constexpr std::string_view kStart = "harava", kEnd = ".txt";
  if (name.size() <= kStart.size() + kEnd.size() || name.substr(0, kStart.size()) != kStart ||
      name.substr(name.size() - kEnd.size()) != kEnd)
    return false;
  const std::string_view mid = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  const size_t dash = mid.find('-');
  auto number = [](std::string_view d) {
    return !d.empty() && d.size() <= 4 && d.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return number(mid.substr(0, dash)) && (dash == std::string_view::npos || number(mid.substr(dash + 1)));
}

char SignChar(int sign) { return sign == 0 ? '1' : sign == 1 ? 'X' : '2'; }

std::string RowText(const Row& row) {
  std::string s;
  for (uint8_t sign : row) s += SignChar(sign);
  return s;
}

std::array<SignSet, kGames> MarkedSigns(const Coupon& c) {
  std::array<SignSet, kGames> m{};
  for (int g = 0; g < kGames; ++g) m[g] = c.games[g].marked;
  return m;
}

std::array<int8_t, kGames> CorrectLine(const Coupon& c) {
  std::array<int8_t, kGames> line{};
  for (int g = 0; g < kGames; ++g) line[g] = c.games[g].correct;
  return line;
}

bool HasFullCorrectLine(const Coupon& c) {
  for (const Game& g : c.games)
    if (g.correct == kUnknown) return false;
  return true;
}

int FirstEmptyGame(const Coupon& c) {
  for (int g = 0; g < kGames; ++g)
    if (SignCount(c.games[g].marked) == 0) return g;
  return -1;
}

uint64_t FullRowCount(const std::array<SignSet, kGames>& marked) {
  uint64_t rows = 1;
  for (SignSet s : marked) rows *= static_cast<uint64_t>(SignCount(s));
  return rows;
}

uint64_t PlayedRowCount(const Coupon& c) {
  if (c.system.kind == SystemKind::Reduced) return c.system.rows.size();
  return FullRowCount(MarkedSigns(c));
}

int64_t StakeCents(const Coupon& c) { return static_cast<int64_t>(PlayedRowCount(c)) * c.rowPriceCents; }

bool HasAnyResult(const Coupon& c) {
  for (const Game& g : c.games)
    if (g.correct != kUnknown) return true;
  return false;
}

bool RoundTaken(const std::vector<Coupon>& coupons, int round, int except) {
  for (size_t i = 0; i < coupons.size(); ++i)
    if (static_cast<int>(i) != except && coupons[i].round == round) return true;
  return false;
}

int FreeRound(const std::vector<Coupon>& coupons, int after) {
  for (int step = 1; step <= kMaxRound; ++step) {
    const int round = (after + step - 1 + kMaxRound) % kMaxRound + 1;
    if (!RoundTaken(coupons, round)) return round;
  }
  return 0;
}

// --- vakio.dat ---------------------------------------------------------

namespace {

constexpr char kMagic[8] = {'P', 'A', 'L', 'L', 'O', 'V', 'A', 'K'};
constexpr size_t kHeaderSize = 16;  // magic, version, count, payload length
constexpr size_t kTrailerSize = 4;
constexpr size_t kDateLength = 8;
constexpr uint32_t kRowCodes = 1594323;  // 3^13
constexpr size_t kRowBytes = 3;          // a row's code, low byte first

enum GameFlags : uint8_t { kHasModel = 1, kHasPublic = 2, kByLot = 4, kFromLeague = 8, kLocked = 16 };
// The flags each version knows.
uint8_t KnownFlags(uint16_t version) { return version >= 2 ? 31 : 15; }

uint32_t RowCode(const Row& row) {
  uint32_t code = 0;
  for (uint8_t sign : row) code = code * 3 + sign;
  return code;
}

Row RowOfCode(uint32_t code) {
  Row row{};
  for (int g = kGames - 1; g >= 0; --g) {
    row[g] = static_cast<uint8_t>(code % 3);
    code /= 3;
  }
  return row;
}

bool ValidDateText(const std::string& s) { return s.empty() || s.size() == kDateLength; }

void EncodeLimit(ByteWriter& w, const SignLimit& l) {
  w.U8(l.active ? 1 : 0);
  w.U8(l.min);
  w.U8(l.max);
}

void DecodeLimit(ByteReader& r, SignLimit& l) {
  uint8_t active = r.U8();
  l.min = r.U8();
  l.max = r.U8();
  r.Check(active <= 1 && l.min <= l.max && l.max <= kGames);
  l.active = active == 1;
}

void EncodeGame(ByteWriter& w, const Game& g, uint16_t version) {
  w.U8(static_cast<uint8_t>(g.league));
  w.U8(static_cast<uint8_t>(g.homeTeam));
  w.U8(static_cast<uint8_t>(g.awayTeam));
  w.Text(g.homeName, kMaxNameLength);
  w.Text(g.awayName, kMaxNameLength);
  w.Text(g.date, kDateLength);
  w.U8(g.marked);
  const int flags = (g.hasModel ? kHasModel : 0) | (g.hasPublic ? kHasPublic : 0) | (g.byLot ? kByLot : 0) |
                    (g.fromLeague ? kFromLeague : 0) | (g.locked ? kLocked : 0);
  w.U8(static_cast<uint8_t>(flags & KnownFlags(version)));
  for (double p : g.model) {
    uint64_t bits;
    std::memcpy(&bits, &p, sizeof bits);
    w.U64(bits);
  }
  for (uint8_t share : g.publicShare) w.U8(share);
  w.U8(static_cast<uint8_t>(g.correct));
}

void DecodeGame(ByteReader& r, Game& g, uint16_t version) {
  g.league = r.U8();
  g.homeTeam = r.U8();
  g.awayTeam = r.U8();
  g.homeName = r.Text(kMaxNameLength);
  g.awayName = r.Text(kMaxNameLength);
  g.date = r.Text(kDateLength);
  g.marked = r.U8();
  uint8_t flags = r.U8();
  double sum = 0;
  for (double& p : g.model) {
    uint64_t bits = r.U64();
    std::memcpy(&p, &bits, sizeof p);
    r.Check(std::isfinite(p) && p >= 0.0 && p <= 1.0);
    if (std::isfinite(p)) sum += p;
  }
  int shares = 0;
  for (uint8_t& share : g.publicShare) {
    share = r.U8();
    r.Check(share <= 100);
    shares += share;
  }
  g.correct = static_cast<int8_t>(r.U8());
  g.hasModel = flags & kHasModel;
  g.hasPublic = flags & kHasPublic;
  g.byLot = flags & kByLot;
  g.fromLeague = flags & kFromLeague;
  g.locked = flags & kLocked;

  const bool linked = g.league >= 1 && g.league <= kLeagues;
  r.Check((flags & ~KnownFlags(version)) == 0 && g.league <= kLeagues);
  r.Check(linked ? (g.homeTeam >= 1 && g.homeTeam <= kMaxTeams && g.awayTeam >= 1 &&
                           g.awayTeam <= kMaxTeams)
                 : (g.homeTeam == 0 && g.awayTeam == 0));
  r.Check(ValidDateText(g.date));
  r.Check(g.marked >= 1 && g.marked <= kAllSigns);
  r.Check(!g.hasModel || std::fabs(sum - 1.0) < 1e-6);
  r.Check(shares <= 100 + kSigns);  // three rounded shares may pass 100 a little
  r.Check(g.correct >= kUnknown && g.correct < kSigns);
  r.Check(!(g.byLot || g.fromLeague) || g.correct != kUnknown);
}

void EncodeCoupon(ByteWriter& w, const Coupon& c, uint16_t version) {
  w.U16(static_cast<uint16_t>(c.round));
  w.Text(c.closing, kDateLength);
  w.U32(static_cast<uint32_t>(c.rowPriceCents));
  for (const Game& g : c.games) EncodeGame(w, g, version);
  const System& s = c.system;
  w.U8(static_cast<uint8_t>(s.kind));
  w.U8(s.guarantee);
  EncodeLimit(w, s.draws);
  EncodeLimit(w, s.aways);
  w.U32(static_cast<uint32_t>(s.rows.size()));
  for (const Row& row : s.rows) {
    uint32_t code = RowCode(row);
    w.U8(static_cast<uint8_t>(code & 0xFF));
    w.U8(static_cast<uint8_t>((code >> 8) & 0xFF));
    w.U8(static_cast<uint8_t>(code >> 16));
  }
  if (version < 2) return;
  w.U8(c.hasPrizes ? 1 : 0);
  for (int64_t cents : c.prizeCents) w.U64(static_cast<uint64_t>(cents));
}

void DecodeCoupon(ByteReader& r, Coupon& c, uint16_t version) {
  c.round = static_cast<int16_t>(r.U16());
  c.closing = r.Text(kDateLength);
  uint32_t price = r.U32();
  r.Check(c.round >= 1 && c.round <= kMaxRound && c.closing.size() == kDateLength);
  r.Check(price >= 1 && price <= static_cast<uint32_t>(kMaxRowPriceCents));
  c.rowPriceCents = static_cast<int32_t>(price);
  for (Game& g : c.games) DecodeGame(r, g, version);
  System& s = c.system;
  uint8_t kind = r.U8();
  s.guarantee = r.U8();
  DecodeLimit(r, s.draws);
  DecodeLimit(r, s.aways);
  uint32_t count = r.U32();
  r.Check(kind <= 1);
  s.kind = kind == 1 ? SystemKind::Reduced : SystemKind::Full;
  if (s.kind == SystemKind::Full) {
    r.Check(s.guarantee == 0 && count == 0);
  } else {
    r.Check(s.guarantee >= 10 && s.guarantee <= 12 && count >= 1 &&
            count <= static_cast<uint32_t>(kMaxSystemRows));
  }
  // The count is checked against what is left before anything is reserved.
  r.Check(static_cast<uint64_t>(count) * kRowBytes <= r.left());
  if (!r.ok()) return;
  s.rows.resize(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t code = r.U8();
    code |= static_cast<uint32_t>(r.U8()) << 8;
    code |= static_cast<uint32_t>(r.U8()) << 16;
    r.Check(code < kRowCodes);
    s.rows.Set(i, RowOfCode(code));
  }
  if (version < 2) return;
  const uint8_t hasPrizes = r.U8();
  r.Check(hasPrizes <= 1);
  c.hasPrizes = hasPrizes == 1;
  for (int64_t& cents : c.prizeCents) {
    const uint64_t v = r.U64();
    r.Check(v <= static_cast<uint64_t>(kMaxPrizeCents));
    cents = static_cast<int64_t>(std::min<uint64_t>(v, kMaxPrizeCents));
  }
}

}  // namespace

std::vector<uint8_t> EncodeCoupons(const std::vector<Coupon>& coupons) {
  return EncodeCoupons(coupons, kCouponFormatVersion);
}

std::vector<uint8_t> EncodeCoupons(const std::vector<Coupon>& coupons, uint16_t version) {
  std::vector<uint8_t> payload;
  ByteWriter pw(payload);
  for (const Coupon& c : coupons) EncodeCoupon(pw, c, version);

  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  ByteWriter w(out);
  w.U16(version);
  w.U16(static_cast<uint16_t>(coupons.size()));
  w.U32(static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  w.U32(Crc32(payload.data(), payload.size()));
  return out;
}

bool DecodeCoupons(const std::vector<uint8_t>& bytes, std::vector<Coupon>& out) {
  out.clear();
  if (bytes.size() < kHeaderSize + kTrailerSize) return false;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
  ByteReader header(bytes.data() + sizeof kMagic, bytes.data() + kHeaderSize);
  const uint16_t version = header.U16();
  const uint16_t count = header.U16();
  const uint32_t length = header.U32();
  if (version < kFirstCouponFormatVersion || version > kCouponFormatVersion || count > kMaxCoupons) return false;
  if (length != bytes.size() - kHeaderSize - kTrailerSize) return false;
  const uint8_t* payload = bytes.data() + kHeaderSize;
  const uint8_t* trailer = payload + length;
  ByteReader crc(trailer, trailer + kTrailerSize);
  if (crc.U32() != Crc32(payload, length)) return false;

  std::vector<Coupon> coupons(count);
  ByteReader r(payload, trailer);
  uint64_t rows = 0;
  for (Coupon& c : coupons) {
    DecodeCoupon(r, c, version);
    rows += c.system.rows.size();
    if (!r.ok() || rows > static_cast<uint64_t>(kMaxStoredRows)) return false;
  }
  if (!r.atEnd()) return false;
  out = std::move(coupons);
  return true;
}

uint64_t StoredRowCount(const std::vector<Coupon>& coupons) {
  uint64_t rows = 0;
  for (const Coupon& c : coupons) rows += c.system.rows.size();
  return rows;
}

size_t MaxCouponFileSize() {
  // A full file of coupons with the longest texts, without rows, and the
  // bytes of every row the file may store.
  Coupon c;
  c.closing.assign(kDateLength, '0');
  for (Game& g : c.games) {
    g.homeName.assign(kMaxNameLength, 'x');
    g.awayName.assign(kMaxNameLength, 'x');
    g.date.assign(kDateLength, '0');
  }
  c.system.kind = SystemKind::Reduced;
  const size_t empty = EncodeCoupons({}).size();
  const size_t coupon = EncodeCoupons({c}).size() - empty;
  return empty + static_cast<size_t>(kMaxCoupons) * coupon + static_cast<size_t>(kMaxStoredRows) * kRowBytes;
}

namespace {
// A damaged file that could not be moved aside: never written over.
bool g_keptInPlace = false;
}  // namespace

bool CouponFileMayBeSaved() { return !g_keptInPlace; }
void ForgetCouponFileKeptInPlace() { g_keptInPlace = false; }

CouponFileResult ReadCouponFile(std::vector<Coupon>& out) {
  CouponFileResult result;
  std::vector<uint8_t> bytes;
  out.clear();
  if (!ReadWholeFile(kCouponFileName, bytes, MaxCouponFileSize())) return result;
  if (DecodeCoupons(bytes, out)) {
    result.outcome = CouponLoad::Loaded;
    return result;
  }
  bytes = {};
  try {
    result.keptAs = KeepFileAside(kCouponFileName);
    result.outcome = CouponLoad::Damaged;
  } catch (const ProgramEnd& e) {
    // A directory that refuses the move keeps the file as it is; it is
    // never saved over, so nothing in it is lost.
    if (e.code != errcode::AccessDenied) throw;
    g_keptInPlace = true;
    result.outcome = CouponLoad::DamagedInPlace;
  }
  return result;
}

void WriteCouponFile(const std::vector<Coupon>& coupons) {
  if (g_keptInPlace) return;
  const std::vector<uint8_t> bytes = EncodeCoupons(coupons);
  WriteFileAtomic(kCouponFileName, bytes.data(), bytes.size());
}

}  // namespace pools
