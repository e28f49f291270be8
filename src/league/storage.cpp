/*
 * Turns a league into a checksummed byte image and back, and keeps that image in one file per
 * league. Saving goes through EncodeLeague to an atomic write; loading goes through ReadWholeFile,
 * DecodeLeague and, for a damaged file, KeepFileAside. A damaged file that cannot be moved sets a
 * flag in g_keptInPlace, and from then on reading gives an empty league and writing does nothing,
 * until ForgetLeaguesKeptInPlace clears it. The Encode and Decode helpers come in pairs that must
 * go through the same fields in the same order.
 */
#include "league/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "core/fileio.h"
#include "league/prior.h"
#include "core/bytes.h"

namespace {

constexpr char kMagic[8] = {'P', 'A', 'L', 'L', 'O', 'S', 'R', 'J'};
constexpr size_t kMaxNameLength = 255;

// Each entry is one byte value put through eight shift steps, so that Crc32 can take a byte at a
// time. The static local is built on the first call and kept.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void WriteCounter(ByteWriter& w, const Counter& c) {
  w.I16(c[kHome]);
  w.I16(c[kAway]);
}
void ReadCounter(ByteReader& r, Counter& c) {
  c[kHome] = r.I16();
  c[kAway] = r.I16();
}

// The order of the writes is the file format: no field is tagged and no array length is stored, so
// a field added or moved here must be added or moved in DecodePayload too. Unused places are
// written like the others.
void EncodePayload(const LeagueData& d, ByteWriter& w) {
  for (const TeamRecord& t : d.teams) {
    w.Text(t.name, kMaxNameLength);
    WriteCounter(w, t.wins);
    WriteCounter(w, t.draws);
    WriteCounter(w, t.losses);
    WriteCounter(w, t.goalsFor);
    WriteCounter(w, t.goalsAgainst);
  }
  w.I16(d.teamCount);
  for (const MatchRecord& m : d.fixtures) {
    w.Text(m.date, kMaxDateLength);
    w.I16(m.homeTeam);
    w.I16(m.awayTeam);
    w.U8(m.kind);
  }
  for (const ResultRecord& r : d.results) {
    w.Text(r.date, kMaxDateLength);
    w.I16(r.homeTeam);
    w.I16(r.awayTeam);
    w.I16(r.homeGoals);
    w.I16(r.awayGoals);
    w.U8(r.kind);
  }
  for (const TeamLatestGames& g : d.latestGames) {
    for (const std::string& date : g.date) w.Text(date, kMaxDateLength);
    for (int16_t v : g.homeTeam) w.I16(v);
    for (int16_t v : g.awayTeam) w.I16(v);
    for (int16_t v : g.homeGoals) w.I16(v);
    for (int16_t v : g.awayGoals) w.I16(v);
  }
}

// Reads on after a failure instead of stopping; DecodeLeague looks at the reader once at the end
// and drops the half-filled league.
void DecodePayload(ByteReader& r, LeagueData& d) {
  for (TeamRecord& t : d.teams) {
    t.name = r.Text(kMaxNameLength);
    ReadCounter(r, t.wins);
    ReadCounter(r, t.draws);
    ReadCounter(r, t.losses);
    ReadCounter(r, t.goalsFor);
    ReadCounter(r, t.goalsAgainst);
  }
  d.teamCount = r.I16();
  if (d.teamCount < 0 || d.teamCount > kMaxTeams) r.Fail();
  for (MatchRecord& m : d.fixtures) {
    m.date = r.Text(kMaxDateLength);
    m.homeTeam = r.I16();
    m.awayTeam = r.I16();
    m.kind = r.U8();
  }
  for (ResultRecord& res : d.results) {
    res.date = r.Text(kMaxDateLength);
    res.homeTeam = r.I16();
    res.awayTeam = r.I16();
    res.homeGoals = r.I16();
    res.awayGoals = r.I16();
    res.kind = r.U8();
  }
  for (TeamLatestGames& g : d.latestGames) {
    for (std::string& date : g.date) date = r.Text(kMaxDateLength);
    for (int16_t& v : g.homeTeam) v = r.I16();
    for (int16_t& v : g.awayTeam) v = r.I16();
    for (int16_t& v : g.homeGoals) v = r.I16();
    for (int16_t& v : g.awayGoals) v = r.I16();
  }
}

// The priors, added in version 2 after the latest games: per team place
// scored, scoredExpected, conceded, concededExpected as IEEE doubles,
// then the lent mark as a byte.
void EncodePriors(const LeagueData& d, ByteWriter& w) {
  for (const TeamPrior& p : d.priors) {
    for (double v : {p.scored, p.scoredExpected, p.conceded, p.concededExpected}) w.F64(v);
    w.U8(p.lent);
  }
}

void DecodePriors(ByteReader& r, LeagueData& d) {
  // Anything a reset cannot make (negative, too large, infinite, not a
  // number) is damage.
  for (TeamPrior& p : d.priors) {
    for (double* v : {&p.scored, &p.scoredExpected, &p.conceded, &p.concededExpected}) {
      *v = r.F64();
      // Written as a negated range test because a NaN fails both comparisons; testing for below 0
      // or above kMaxPriorGoals would let it through.
      if (!(*v >= 0 && *v <= kMaxPriorGoals)) r.Fail();
    }
    p.lent = r.U8();
    if (p.lent > 1) r.Fail();
  }
}

// The moves between leagues, added in version 3 after the priors: per
// team place the league it came from (a byte, 0..10) and its two log
// strengths there; the 28 departed teams, each a name, its four figures,
// its place (0..1) and its resets (0 or 1); the levels of the 10 leagues,
// attack, defence and teams.
constexpr double kMaxLogStrength = 50;  // the strengths of any figures a file may hold stay far within

void EncodeMoves(const LeagueData& d, ByteWriter& w) {
  for (const TeamPrior& p : d.priors) {
    w.U8(p.cameFrom);
    w.F64(p.attackThere);
    w.F64(p.defenceThere);
  }
  for (const DepartedTeam& g : d.departed) {
    w.Text(g.name, kMaxNameLength);
    const TeamPrior& f = g.figures;
    for (double v : {f.scored, f.scoredExpected, f.conceded, f.concededExpected, g.place}) w.F64(v);
    w.U8(g.resets);
  }
  for (const LeagueLevel& l : d.levels)
    for (double v : {l.attack, l.defence, l.teams}) w.F64(v);
}

void DecodeMoves(ByteReader& r, LeagueData& d) {
  auto within = [&](double v, double low, double high) {
    if (!(v >= low && v <= high)) r.Fail();
    return v;
  };
  for (TeamPrior& p : d.priors) {
    p.cameFrom = r.U8();
    if (p.cameFrom > kLeagues) r.Fail();
    p.attackThere = within(r.F64(), -kMaxLogStrength, kMaxLogStrength);
    p.defenceThere = within(r.F64(), -kMaxLogStrength, kMaxLogStrength);
  }
  for (DepartedTeam& g : d.departed) {
    g.name = r.Text(kMaxNameLength);
    TeamPrior& f = g.figures;
    for (double* v : {&f.scored, &f.scoredExpected, &f.conceded, &f.concededExpected})
      *v = within(r.F64(), 0, kMaxPriorGoals);
    g.place = within(r.F64(), 0, 1);
    g.resets = r.U8();
    if (g.resets > 1) r.Fail();
  }
  for (LeagueLevel& l : d.levels) {
    l.attack = within(r.F64(), -kMaxPriorGoals, kMaxPriorGoals);
    l.defence = within(r.F64(), -kMaxPriorGoals, kMaxPriorGoals);
    l.teams = within(r.F64(), 0, kMaxPriorGoals);
  }
}

}  // namespace

std::string KeepFileAside(const std::string& name) {
  const std::string base = name + ".vioittunut";
  for (int n = 1; n < 100000; ++n) {
    std::string target = n == 1 ? base : base + "." + std::to_string(n);
    // RENAME_NOREPLACE makes the check for an existing target and the rename one step, so a file
    // created in between cannot be overwritten.
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
      return target;
    int err = errno;
    if (err == EEXIST) continue;
    if (err == EINVAL || err == ENOSYS) {
      // A file system without the no-replace rename: link() refuses an
      // existing target in the same way.
      if (::link(name.c_str(), target.c_str()) == 0) {
        if (::unlink(name.c_str()) != 0) FailWithErrno(errno, true, "rename " + name);
        return target;
      }
      err = errno;
      if (err == EEXIST) continue;
    }
    FailWithErrno(err, true, "rename " + name);
  }
  // With every numbered name taken, the error is the one ReadLeagueFile catches, and the damaged
  // file then stays in place.
  throw ProgramEnd(errcode::AccessDenied, "rename " + name);
}

std::string LeagueFileName(int league) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "sarja%02d.dat", league);
  return buf;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  const auto& table = CrcTable();
  // Starting from all ones makes leading zero bytes change the result. With size 0 the loop is
  // skipped and the final inversion gives 0.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> EncodeLeague(const LeagueData& data, int league) {
  // The payload is built first because its length goes before it and its CRC after it. The header
  // writes 8 + 2 + 2 + 4 bytes, which must add up to kLeagueHeaderSize.
  std::vector<uint8_t> payload;
  ByteWriter pw(payload);
  EncodePayload(data, pw);
  EncodePriors(data, pw);
  EncodeMoves(data, pw);

  std::vector<uint8_t> out;
  out.reserve(kLeagueHeaderSize + payload.size() + kLeagueTrailerSize);
  ByteWriter w(out);
  for (char ch : kMagic) w.U8(static_cast<uint8_t>(ch));
  w.U16(kLeagueFormatVersion);
  w.U16(static_cast<uint16_t>(league));
  w.U32(static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  w.U32(Crc32(payload.data(), payload.size()));
  return out;
}

DecodeStatus DecodeLeague(const std::vector<uint8_t>& bytes, int league, LeagueData& data) {
  data = EmptyLeague();
  // This has to come before the reads below, and it also keeps the unsigned subtraction in the
  // length test from wrapping round. A 20-byte file is the shortest that gets past it, with a
  // payload length of 0.
  if (bytes.size() < kLeagueHeaderSize + kLeagueTrailerSize) return DecodeStatus::Damaged;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return DecodeStatus::Damaged;
  ByteReader header(bytes.data() + sizeof kMagic, bytes.data() + kLeagueHeaderSize);
  uint16_t version = header.U16();
  uint16_t storedLeague = header.U16();
  uint32_t length = header.U32();
  if (version < kLeagueFormatWithoutPriors || version > kLeagueFormatVersion || storedLeague != static_cast<uint16_t>(league))
    return DecodeStatus::Damaged;
  if (length != bytes.size() - kLeagueHeaderSize - kLeagueTrailerSize) return DecodeStatus::Damaged;

  const uint8_t* payload = bytes.data() + kLeagueHeaderSize;
  const uint8_t* trailer = payload + length;
  ByteReader crc(trailer, trailer + kLeagueTrailerSize);
  if (crc.U32() != Crc32(payload, length)) return DecodeStatus::Damaged;

  // Decoded into a local, so a failure halfway leaves data empty; parts that an older version
  // lacks keep the values from EmptyLeague.
  LeagueData d = EmptyLeague();
  ByteReader r(payload, trailer);
  DecodePayload(r, d);
  if (version >= kLeagueFormatWithoutMoves) DecodePriors(r, d);
  // Version 1 stops after the payload, 2 adds the priors and 3 the moves. This test names the
  // newest version, so if that constant is raised, version 3 files skip their moves and fail the
  // atEnd test unless the moves get a constant of their own.
  if (version >= kLeagueFormatVersion) DecodeMoves(r, d);
  if (!r.ok() || !r.atEnd()) return DecodeStatus::Damaged;
  data = std::move(d);
  return DecodeStatus::Ok;
}

namespace {
// Leagues whose damaged file could not be moved aside: never written over.
std::array<bool, 100> g_keptInPlace{};

// Returns a reference, so ReadLeagueFile can set the flag through it. Numbers outside 0..99 share
// one spare flag instead of indexing past the array.
bool& KeptInPlace(int league) {
  static bool outside = false;
  return league >= 0 && league < static_cast<int>(g_keptInPlace.size()) ? g_keptInPlace[static_cast<size_t>(league)]
                                                                         : outside;
}

// A valid file with longer names is cut to what every screen has room for.
constexpr size_t kShownNameLength = 12;
}  // namespace

// Encodes a league with its texts at their longest and takes the size, so the limit follows the
// layout when fields are added; the numbers have a fixed width. A new text field must be filled
// here too, or valid files with long texts would exceed the limit.
size_t MaxLeagueFileSize() {
  static const size_t size = [] {
    LeagueData d = EmptyLeague();
    for (TeamRecord& t : d.teams) t.name.assign(kMaxNameLength, 'x');
    for (MatchRecord& m : d.fixtures) m.date.assign(kMaxDateLength, '0');
    for (ResultRecord& r : d.results) r.date.assign(kMaxDateLength, '0');
    for (TeamLatestGames& g : d.latestGames)
      for (std::string& date : g.date) date.assign(kMaxDateLength, '0');
    for (DepartedTeam& g : d.departed) g.name.assign(kMaxNameLength, 'x');
    return EncodeLeague(d, 1).size();
  }();
  return size;
}

bool LeagueMayBeSaved(int league) { return !KeptInPlace(league); }
void ForgetLeaguesKeptInPlace() { g_keptInPlace.fill(false); }

LoadResult ReadLeagueFile(int league, LeagueData& data) {
  const std::string name = LeagueFileName(league);
  std::vector<uint8_t> bytes;
  LoadResult result;
  if (KeptInPlace(league)) {
    // Read once in this run; it stays as it was, and the league empty.
    data = EmptyLeague();
    result.outcome = LoadOutcome::DamagedInPlace;
    result.toldBefore = true;
    return result;
  }
  // Never read whole: a longer file is damaged, whatever it holds.
  if (!ReadWholeFile(name, bytes, MaxLeagueFileSize())) {
    data = EmptyLeague();
    result.outcome = LoadOutcome::NeverSaved;
    return result;
  }
  if (DecodeLeague(bytes, league, data) == DecodeStatus::Ok) {
    // Counts bytes and changes only the loaded copy; the file keeps the long name until the league
    // is next saved.
    for (TeamRecord& t : data.teams)
      if (t.name.size() > kShownNameLength) t.name.resize(kShownNameLength);
    result.outcome = LoadOutcome::Loaded;
    return result;
  }
  data = EmptyLeague();
  try {
    result.keptAs = KeepFileAside(name);
    result.outcome = LoadOutcome::Damaged;
  } catch (const ProgramEnd& e) {
    // Only a refused move is taken as staying in place; another failure goes on up to the caller.
    if (e.code != errcode::AccessDenied) throw;
    KeptInPlace(league) = true;
    result.outcome = LoadOutcome::DamagedInPlace;
  }
  return result;
}

bool PeekLeagueFile(int league, LeagueData& data) {
  std::vector<uint8_t> bytes;
  // The tests run left to right and stop at the first failure, so a bad number never reaches the
  // file name. Names are not cut to 12 here, and data is left untouched when no file could be
  // read.
  return IsValidLeague(league) && !KeptInPlace(league) && ReadWholeFile(LeagueFileName(league), bytes, MaxLeagueFileSize()) &&
         DecodeLeague(bytes, league, data) == DecodeStatus::Ok;
}

void WriteLeagueFile(int league, const LeagueData& data) {
  if (KeptInPlace(league)) return;
  std::vector<uint8_t> bytes = EncodeLeague(data, league);
  WriteFileAtomic(LeagueFileName(league), bytes.data(), bytes.size());
}
