/*
 * Checks that a league survives the trip through its file and that bytes which do not decode leave
 * an empty league. FullLeague supplies the data, EncodeLeague and Wrap turn data or raw payloads
 * into images, and DecodeLeague or ReadLeagueFile reads them back. Tests on files work in a
 * temporary current directory, because league file names carry no path. Those that need a system
 * call to fail run in a child process and compare its exit code. The last part checks the demo
 * data set against its own list of played games and runs the built demo tool.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../tools/demo_data.h"
#include "core/errors.h"
#include "core/item.h"
#include "core/state.h"
#include "core/real6.h"
#include "harness.h"
#include "league/league.h"
#include "screen/cp437.h"
#include "services/services.h"
#include "league/storage.h"

namespace {

using test::Entries;
using test::InChild;
using test::ReadBytes;
using test::WriteBytes;

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Gives each test an empty directory of its own as the current directory, so files left by one
// test cannot reach another.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pallo-storage-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  // The order matters: a test may have taken the write right off the directory, and without it
  // remove_all could not delete the files inside. The old current directory is restored before
  // this one is removed.
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  std::string dir_;
  fs::path old_;
};

// Every field in use: names of every odd length with bytes 0x00 and 0xFF,
// counters at both ends of 16 bits, all places of every list.
LeagueData FullLeague() {
  LeagueData d = EmptyLeague();
  d.teamCount = kMaxTeams;
  // 0 and 1 are the short ends, 12 and 13 lie on either side of the cut made on reading, and 255
  // is the most a one-byte length can tell.
  const size_t lengths[] = {0, 1, 12, 13, 254, 255};
  for (int t = 1; t <= kMaxTeams; ++t) {
    TeamRecord& r = d.teams[t];
    // Teams from 7 on get mixed lengths below 40: team 7 has 49 % 40 = 9 characters, team 28 has
    // 36.
    size_t len = t <= 6 ? lengths[t - 1] : static_cast<size_t>(t * 7 % 40);
    for (size_t i = 0; i < len; ++i) r.name += static_cast<char>((t * 31 + i * 17) & 0xFF);
    if (len >= 2) {
      // A zero byte in front shows that names are stored by length: handled as a zero-terminated
      // string, such a name would come back empty.
      r.name[0] = '\x00';
      r.name[len - 1] = '\xFF';
    }
    // Runs from -13000 for team 1 to 14000 for team 28. A home counter x is paired with -x - 1
    // away, which can never be equal, so swapped venues would show.
    int16_t base = static_cast<int16_t>(t * 1000 - 14000);
    Counter* counters[] = {&r.wins, &r.draws, &r.losses, &r.goalsFor, &r.goalsAgainst};
    for (int c = 0; c < 5; ++c) {
      (*counters[c])[kHome] = Add16(base, c);
      (*counters[c])[kAway] = Add16(-base, -c - 1);
    }
  }
  // Set after the loop, which would overwrite them. HeaderFields looks for exactly these two
  // values as the first counters of the payload.
  d.teams[1].wins[kHome] = 32767;
  d.teams[1].wins[kAway] = -32768;
  d.teams[2].goalsAgainst[kHome] = -1;
  for (int p = 1; p <= kFixturePlaces; ++p) {
    char date[32];  // wide enough for any int: no truncation warning
    // Gives eight characters for every place, the longest date the decoder takes: place 1 is
    // 02.02.26 and place 40 is 13.05.27.
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", p % 28 + 1, p % 12 + 1, 26 + p / 30);
    d.fixtures[p] = {date, static_cast<int16_t>(p % 28 + 1), static_cast<int16_t>((p + 5) % 28 + 1),
                     static_cast<uint8_t>(p % 2)};
    d.results[p] = {date, static_cast<int16_t>(p % 28 + 1), static_cast<int16_t>((p + 3) % 28 + 1),
                    static_cast<int16_t>(p % 15), static_cast<int16_t>(-p), static_cast<uint8_t>(p % 3)};
  }
  d.fixtures[40].date = "";  // an empty text among full ones
  d.results[39].date = "1.2.3";
  for (int t = 1; t <= kMaxTeams; ++t)
    for (int g = 1; g <= kLatestGames; ++g) {
      TeamLatestGames& rec = d.latestGames[t];
      rec.date[g] = std::to_string(10 + g) + ".0" + std::to_string(g) + ".27";
      rec.homeTeam[g] = static_cast<int16_t>(t);
      rec.awayTeam[g] = static_cast<int16_t>(29 - t);
      rec.homeGoals[g] = static_cast<int16_t>(g * t);
      // Starts at the low end of sixteen bits: game 6 holds -32762, which FullLeagueComesBackWhole
      // checks by value.
      rec.awayGoals[g] = static_cast<int16_t>(-32768 + g);
    }
  // Priors with fractions no decimal form holds, and the largest allowed.
  for (int t = 1; t <= kMaxTeams; ++t) d.priors[t] = {t / 3.0, t * 0.7, 1e-300 * t, 1e7 - t, static_cast<uint8_t>(t % 2)};
  // Zero is the low end of what a prior may hold; 1e7 - t above stays just under the high end.
  d.priors[28].scored = 0;
  // Moves between leagues at the ends of their ranges.
  for (int t = 1; t <= kMaxTeams; ++t) {
    // Gives 0 to 10, the whole range a league number may take here: team 10 gets 10, team 11 gets
    // 0 again.
    d.priors[t].cameFrom = static_cast<uint8_t>(t % 11);
    d.priors[t].attackThere = -50 + t / 7.0;
    d.priors[t].defenceThere = 50 - t / 9.0;
    DepartedTeam& g = d.departed[t];
    // Names of departed teams are not cut on reading as team names are, so this one has to come
    // back with all 255 characters.
    g.name = t == 28 ? std::string(255, 'D') : "Lähtenyt " + std::to_string(t);
    g.figures = {t * 1.1, t / 3.0, 1e7, 0};
    // A place must lie in 0..1: team 1 gets 0, team 2 gets 0.5, and so on down to 1/28. Team 1 is
    // set apart because 1.0 / t would give it 1.
    g.place = t == 1 ? 0 : 1.0 / t;
    g.resets = static_cast<uint8_t>(t % 2);
  }
  // Unlike priors, levels may be negative; values near -1e7 and exactly 1e7 have to be accepted,
  // as this league must decode.
  for (int k = 1; k <= kLeagues; ++k) d.levels[k] = {-1e7 + k / 3.0, 0.3 * k - 2, k == 10 ? 1e7 : k / 2.0};
  return d;
}

// A league as it reads back: names cut to the 12 characters every screen
// has room for.
LeagueData AsRead(LeagueData d) {
  // One character is one byte in the stored names, so resizing to 12 bytes cuts at a character.
  // Files keep the full names; the cut belongs to ReadLeagueFile.
  for (TeamRecord& t : d.teams)
    if (t.name.size() > 12) t.name.resize(12);
  return d;
}

// Some data that is not an empty league, to see it replaced.
LeagueData Junk() {
  // Differs from an empty league in both the count and a name, so a failed read that left its
  // output alone could not pass for one that cleared it.
  LeagueData d;
  d.teamCount = 3;
  d.teams[2].name = "junk";
  return d;
}

// A file image around a given payload, with a correct length and checksum.
Bytes Wrap(const Bytes& payload, int league, uint16_t version = kLeagueFormatVersion) {
  // The layout is 8 bytes of magic, version at 8, league at 10, payload length at 12, the payload
  // from 16 and the checksum last. The checksum covers the payload alone. A payload of 300 bytes
  // makes an image of 320 with 2C 01 00 00 at offset 12. Passing a spoilt payload here gets it
  // past the length and checksum tests, so that the decoder's own checks are what refuses it.
  Bytes out = {'P', 'A', 'L', 'L', 'O', 'S', 'R', 'J'};
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](uint32_t v) {
    // Shifts of 0, 8, 16 and 24 put the lowest byte first, whatever the byte order of the machine.
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
  };
  u16(version);
  u16(static_cast<uint16_t>(league));
  u32(static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  u32(Crc32(payload.data(), payload.size()));
  return out;
}
Bytes PayloadOf(const Bytes& image) {
  // Needs an image at least as long as header and trailer together; a shorter one would make the
  // two iterators cross.
  return Bytes(image.begin() + kLeagueHeaderSize, image.end() - kLeagueTrailerSize);
}

// The league number is padded to two digits, so 9 becomes 09 while 10 fills both.
TEST_F(StorageTest, FileNames) {
  EXPECT_EQ(LeagueFileName(1), "sarja01.dat");
  EXPECT_EQ(LeagueFileName(9), "sarja09.dat");
  EXPECT_EQ(LeagueFileName(10), "sarja10.dat");
}

TEST_F(StorageTest, Crc32IsTheStandardOne) {
  const std::string check = "123456789";
  // 0xCBF43926 is the well-known check value of CRC-32 over these nine digits.
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  // An empty payload may come with a null pointer, as when Wrap is given no bytes, and must still
  // have a checksum.
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST_F(StorageTest, HeaderFields) {
  Bytes image = EncodeLeague(FullLeague(), 7);
  ASSERT_GT(image.size(), kLeagueHeaderSize + kLeagueTrailerSize);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "PALLOSRJ");
  EXPECT_EQ(image[8] | image[9] << 8, kLeagueFormatVersion);
  EXPECT_EQ(image[10] | image[11] << 8, 7);
  // The top byte is widened to unsigned before the shift, because a value of 0x80 or more shifted
  // by 24 would run into the sign bit of an int.
  uint32_t length = image[12] | image[13] << 8 | image[14] << 16 | static_cast<uint32_t>(image[15]) << 24;
  EXPECT_EQ(length, image.size() - kLeagueHeaderSize - kLeagueTrailerSize);
  Bytes payload = PayloadOf(image);
  uint32_t crc = Crc32(payload.data(), payload.size());
  size_t at = image.size() - 4;
  EXPECT_EQ(image[at] | image[at + 1] << 8 | image[at + 2] << 16 | static_cast<uint32_t>(image[at + 3]) << 24, crc);
  // The first team's name is empty, so its counters follow its length
  // byte: 32767 then -32768, little-endian.
  EXPECT_EQ(payload[0], 0);
  // Depends on FullLeague giving team 1 an empty name and the extreme wins; change either there
  // and these four bytes change too.
  EXPECT_EQ(Bytes(payload.begin() + 1, payload.begin() + 5), (Bytes{0xFF, 0x7F, 0x00, 0x80}));
}

TEST_F(StorageTest, FullLeagueComesBackWhole) {
  const LeagueData full = FullLeague();
  WriteLeagueFile(4, full);
  EXPECT_EQ(Entries(), std::vector<std::string>{"sarja04.dat"});
  // Starts from other data, so that equality below can come only from what the read filled in.
  LeagueData back = Junk();
  LoadResult r = ReadLeagueFile(4, back);
  EXPECT_EQ(r.outcome, LoadOutcome::Loaded);
  EXPECT_TRUE(r.keptAs.empty());
  EXPECT_EQ(back, AsRead(full));
  EXPECT_EQ(back.teams[4].name.size(), 12u);  // 13 and more are cut
  EXPECT_EQ(back.teams[3].name, full.teams[3].name);
  EXPECT_EQ(back.teams[3].name.front(), '\x00');
  EXPECT_EQ(back.teams[3].name.back(), '\xFF');
  EXPECT_EQ(back.teams[1].wins[kAway], -32768);
  EXPECT_EQ(back.latestGames[28].awayGoals[6], -32762);
  // Loading changes nothing on disk: the file keeps the names it had.
  EXPECT_EQ(ReadBytes("sarja04.dat"), EncodeLeague(full, 4));
}

TEST_F(StorageTest, EmptyLeagueAndOddNumbersComeBack) {
  LeagueData d = EmptyLeague();
  WriteLeagueFile(10, d);
  LeagueData back = Junk();
  EXPECT_EQ(ReadLeagueFile(10, back).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(back, EmptyLeague());

  // Numbers that name nothing are stored as they are.
  d.teamCount = 2;
  // A name past teamCount must come back as well: the file holds all the team places, not just
  // those in use.
  d.teams[27].name = "beyond count";
  d.fixtures[1] = {"01.01.27", 300, -5, 200};
  d.results[40] = {"99.99.99", 29, 0, -3, 32767, 255};
  d.latestGames[3].homeTeam[2] = 1000;
  WriteLeagueFile(10, d);
  EXPECT_EQ(ReadLeagueFile(10, back).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(back, d);
  // 300 is far past the last team place, and so is kept in the fixture; the indexing itself has to
  // cope with it.
  EXPECT_EQ(back.teams[back.fixtures[1].homeTeam], TeamRecord{});  // reads as an empty team
}

// EncodeLeague writes the count without checking it, so these images are right in length and
// checksum, and the refusal comes from the count alone.
TEST_F(StorageTest, TeamCountOutsideItsRangeIsDamage) {
  for (int16_t count : {int16_t{-1}, int16_t{29}, int16_t{32767}, int16_t{-32768}}) {
    SCOPED_TRACE(count);
    LeagueData d = EmptyLeague();
    d.teamCount = count;
    LeagueData back = Junk();
    EXPECT_EQ(DecodeLeague(EncodeLeague(d, 2), 2, back), DecodeStatus::Damaged);
    EXPECT_EQ(back, EmptyLeague());
  }
  // Both ends of the range are still good: no teams and all 28.
  for (int16_t count : {int16_t{0}, int16_t{28}}) {
    LeagueData d = EmptyLeague();
    d.teamCount = count;
    LeagueData back;
    EXPECT_EQ(DecodeLeague(EncodeLeague(d, 2), 2, back), DecodeStatus::Ok) << count;
    EXPECT_EQ(back.teamCount, count);
  }
}

TEST_F(StorageTest, DateLongerThanEightIsDamage) {
  LeagueData d = EmptyLeague();
  d.fixtures[1].date = "31.12.26";
  d.fixtures[1].homeTeam = 1;
  Bytes payload = PayloadOf(EncodeLeague(d, 3));
  const Bytes date = {8, '3', '1', '.', '1', '2', '.', '2', '6'};
  // Searches for the length byte together with the text, as the date's offset depends on the
  // lengths of the texts before it. pos is then the length byte and pos + 1 the first character.
  auto at = std::search(payload.begin(), payload.end(), date.begin(), date.end());
  ASSERT_NE(at, payload.end());
  size_t pos = static_cast<size_t>(at - payload.begin());

  // The same place with another eight characters is fine: the change
  // below is refused for its length alone.
  Bytes same = payload;
  same[pos + 1] = '0';
  LeagueData back;
  ASSERT_EQ(DecodeLeague(Wrap(same, 3), 3, back), DecodeStatus::Ok);
  EXPECT_EQ(back.fixtures[1].date, "01.12.26");

  Bytes longer = payload;
  longer[pos] = 9;
  // Nine past the length byte is just behind the eighth character, so the new length 9 matches the
  // text and everything after it still lines up.
  longer.insert(longer.begin() + static_cast<std::ptrdiff_t>(pos) + 9, 'X');
  EXPECT_EQ(DecodeLeague(Wrap(longer, 3), 3, back), DecodeStatus::Damaged);
  EXPECT_EQ(back, EmptyLeague());

  // The encoder never writes such a text: it keeps the first eight.
  d.fixtures[1].date = "31.12.2026";
  ASSERT_EQ(DecodeLeague(EncodeLeague(d, 3), 3, back), DecodeStatus::Ok);
  EXPECT_EQ(back.fixtures[1].date, "31.12.20");
}

// With length and checksum made right, only the payload's own structure
// can tell that something is missing or left over.
TEST_F(StorageTest, EveryCutOfThePayloadIsDamage) {
  Bytes payload = PayloadOf(EncodeLeague(FullLeague(), 6));
  LeagueData back;
  // The uncut payload has to decode first; otherwise every cut would be refused for some other
  // reason and the loop would prove nothing.
  ASSERT_EQ(DecodeLeague(Wrap(payload, 6), 6, back), DecodeStatus::Ok);
  // Starts at an empty payload and ends one byte short of the whole, so each boundary between
  // fields is cut at, as well as the middle of every field.
  for (size_t n = 0; n < payload.size(); ++n) {
    Bytes cut(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n));
    back = Junk();
    ASSERT_EQ(DecodeLeague(Wrap(cut, 6), 6, back), DecodeStatus::Damaged) << "cut at " << n;
    ASSERT_EQ(back, EmptyLeague()) << "cut at " << n;
  }
  // One byte too many is damage too: decoding has to end exactly at the end of the payload.
  Bytes longer = payload;
  longer.push_back(0);
  EXPECT_EQ(DecodeLeague(Wrap(longer, 6), 6, back), DecodeStatus::Damaged);
  EXPECT_EQ(DecodeLeague(Wrap(payload, 6, kLeagueFormatVersion + 1), 6, back), DecodeStatus::Damaged);
}

// Files of the earlier versions: the first has no priors, the second no
// moves between leagues. Each loads with what it lacks empty and the rest
// as it was, and is written back in the present version.
TEST_F(StorageTest, FilesOfEarlierVersionsLoadWithWhatTheyLackEmpty) {
  const LeagueData full = FullLeague();
  // Later versions only added to the end of the payload, priors first and then moves, so an older
  // payload can be made by cutting the tail off a present one.
  const Bytes now = PayloadOf(EncodeLeague(full, 5));
  // The moves' bytes: per team a byte and two doubles; 28 departed teams
  // of a length byte, the name, five doubles and a byte; 10 levels of
  // three doubles.
  size_t names = 0;
  for (const DepartedTeam& g : full.departed) names += g.name.size();
  // With 28 teams and 10 leagues this is 28 * 17 + 28 * 42 + 10 * 24 = 1892 bytes and the departed
  // names. A field added to the moves has to be added to this sum as well.
  const size_t moves = kMaxTeams * (1 + 2 * 8) + kMaxTeams * (1 + 5 * 8 + 1) + names + kLeagues * 3 * 8;
  // Four doubles and the lent mark for each team: 28 * 33 = 924 bytes.
  const size_t priors = kMaxTeams * (4 * 8 + 1);
  const Bytes v2(now.begin(), now.end() - static_cast<std::ptrdiff_t>(moves));
  const Bytes v1(v2.begin(), v2.end() - static_cast<std::ptrdiff_t>(priors));
  WriteLeagueFile(5, full);
  LeagueData asNow;
  ASSERT_EQ(ReadLeagueFile(5, asNow).outcome, LoadOutcome::Loaded);
  // These three make sure the starting point really holds priors, departed teams and levels, so
  // that clearing them in expect means something.
  ASSERT_EQ(asNow.priors, full.priors);
  ASSERT_EQ(asNow.departed, full.departed);
  ASSERT_EQ(asNow.levels, full.levels);
  struct Case {
    uint16_t version;
    const Bytes* payload;
    bool priors;
  };
  for (const Case& c : {Case{kLeagueFormatWithoutMoves, &v2, true}, Case{kLeagueFormatWithoutPriors, &v1, false}}) {
    SCOPED_TRACE(c.version);
    // Built from the league as read, not from full, because its team names are already cut to 12.
    LeagueData expect = asNow;
    for (auto& g : expect.departed) g = DepartedTeam{};
    for (auto& l : expect.levels) l = LeagueLevel{};
    for (auto& p : expect.priors) {
      // These three fields live in TeamPrior but are stored among the moves, so a file without
      // moves lacks them while it keeps the rest of the prior.
      p.cameFrom = 0;
      p.attackThere = p.defenceThere = 0;
      if (!c.priors) p = TeamPrior{};
    }
    WriteBytes("sarja05.dat", Wrap(*c.payload, 5, c.version));
    LeagueData back = Junk();
    EXPECT_EQ(ReadLeagueFile(5, back).outcome, LoadOutcome::Loaded);
    EXPECT_EQ(back, expect);
    WriteLeagueFile(5, back);
    // Compared with the encoding of back and not of full, as the names were cut when the old file
    // was read.
    EXPECT_EQ(ReadBytes("sarja05.dat"), EncodeLeague(back, 5));
    EXPECT_EQ(ReadBytes("sarja05.dat")[8], kLeagueFormatVersion);
  }
  // Any version with another's length is damage.
  LeagueData back;
  for (const Bytes* payload : {&now, &v2, &v1})
    for (uint16_t version : {kLeagueFormatWithoutPriors, kLeagueFormatWithoutMoves, kLeagueFormatVersion}) {
      // True when payload and version belong together. The present payload needs the present
      // version and v2 needs the version without moves; v1 with the version without priors makes
      // both sides false in both comparisons, which is a match too.
      const bool own = (payload == &now) == (version == kLeagueFormatVersion) &&
                       (payload == &v2) == (version == kLeagueFormatWithoutMoves);
      EXPECT_EQ(DecodeLeague(Wrap(*payload, 5, version), 5, back), own ? DecodeStatus::Ok : DecodeStatus::Damaged)
          << version;
    }
}

// Moves between leagues that no program run can make are damage: a league
// number past 10, strengths past any figures' own, a place outside 0..1,
// a negative count of teams, a resets mark past 1, values not numbers.
TEST_F(StorageTest, MovesOutsideTheirRangesAreDamage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A std::function is needed because two of the lambdas capture nan and each lambda has a type of
  // its own.
  const std::function<void(LeagueData&)> spoils[] = {
      [](LeagueData& d) { d.priors[3].cameFrom = 11; },
      [](LeagueData& d) { d.priors[3].attackThere = 50.5; },
      [&](LeagueData& d) { d.priors[3].defenceThere = nan; },
      [](LeagueData& d) { d.departed[2].place = 1.01; },
      [](LeagueData& d) { d.departed[2].figures.concededExpected = -1; },
      [](LeagueData& d) { d.departed[2].resets = 2; },
      [](LeagueData& d) { d.levels[4].teams = -1; },
      [&](LeagueData& d) { d.levels[4].attack = nan; },
      [](LeagueData& d) { d.levels[10].defence = 2e7; },
  };
  for (size_t i = 0; i < std::size(spoils); ++i) {
    // A fresh empty league each time, so every image holds one bad value and no earlier one can be
    // the cause of the refusal.
    LeagueData d = EmptyLeague();
    spoils[i](d);
    LeagueData back = Junk();
    EXPECT_EQ(DecodeLeague(EncodeLeague(d, 8), 8, back), DecodeStatus::Damaged) << i;
    EXPECT_EQ(back, EmptyLeague());
  }
}

// A prior that no reset can make (negative, huge, not a number) is damage.
TEST_F(StorageTest, PriorOutsideItsRangeIsDamage) {
  // Covers both sides of the range closely: a tiny negative, and 10000001 where 1e7 is the limit.
  // Every ordering comparison with a quiet NaN is false, so a test for too small or too large
  // would let it through.
  const double bad[] = {-1e-300, -1, 1.0000001e7, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()};
  for (double v : bad) {
    SCOPED_TRACE(v);
    for (int field = 0; field < 4; ++field) {
      LeagueData d = EmptyLeague();
      // Pointers to the four figures let each be spoilt alone, which makes 5 * 4 = 20 images and
      // shows that no field goes unchecked.
      double* f[] = {&d.priors[9].scored, &d.priors[9].scoredExpected, &d.priors[9].conceded,
                     &d.priors[9].concededExpected};
      *f[field] = v;
      LeagueData back = Junk();
      EXPECT_EQ(DecodeLeague(EncodeLeague(d, 8), 8, back), DecodeStatus::Damaged) << field;
      EXPECT_EQ(back, EmptyLeague());
    }
  }
  // The lent mark is 0 or 1.
  LeagueData d = EmptyLeague();
  d.priors[28].lent = 2;
  LeagueData back;
  EXPECT_EQ(DecodeLeague(EncodeLeague(d, 8), 8, back), DecodeStatus::Damaged);
  d.priors[28].lent = 1;
  EXPECT_EQ(DecodeLeague(EncodeLeague(d, 8), 8, back), DecodeStatus::Ok);
  EXPECT_EQ(back.priors[28].lent, 1);
}

// A missing file is an ordinary outcome and not damage: nothing is kept aside and no file is
// created.
TEST_F(StorageTest, NeverSavedLeagueIsEmpty) {
  LeagueData d = Junk();
  LoadResult r = ReadLeagueFile(3, d);
  EXPECT_EQ(r.outcome, LoadOutcome::NeverSaved);
  EXPECT_TRUE(r.keptAs.empty());
  EXPECT_EQ(d, EmptyLeague());
  EXPECT_EQ(d.latestGames[17].homeTeam[1], 17);  // the free-game form
  EXPECT_TRUE(Entries().empty());                 // loading creates nothing
}

TEST_F(StorageTest, ALeagueFileThatIsADirectoryIsFatal) {
  fs::create_directory("sarja01.dat");
  LeagueData d;
  // Stays 0 when nothing is thrown, so a read that returns normally fails the comparison below.
  int code = 0;
  try {
    ReadLeagueFile(1, d);
  } catch (const ProgramEnd& e) {
    code = e.code;
  }
  EXPECT_EQ(code, errcode::AccessDenied);
  // Being unable to read is kept apart from damage: a damaged file is renamed, while this name has
  // to stay where it is.
  EXPECT_EQ(Entries(), std::vector<std::string>{"sarja01.dat"});  // not moved aside
}

TEST_F(StorageTest, UnreadableLeagueFileIsFatalAndStays) {
  // mkdtemp makes the directory for its owner alone. Opening it to everybody leaves the mode 0600
  // of the file itself as what denies the read.
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  WriteLeagueFile(2, FullLeague());
  ASSERT_EQ(::chmod("sarja02.dat", 0600), 0);
  Bytes before = ReadBytes("sarja02.dat");
  EXPECT_EQ(InChild(true, [] {
              LeagueData d;
              ReadLeagueFile(2, d);
            }),
            errcode::AccessDenied);
  EXPECT_EQ(Entries(), std::vector<std::string>{"sarja02.dat"});
  EXPECT_EQ(ReadBytes("sarja02.dat"), before);
}

// Damaged files: each case spoils a good image of league 5 in one way.
struct Damage {
  const char* name;
  // Takes the image by value, so a case may change and return it, or ignore it and return other
  // bytes, as OtherLeaguesFile does.
  std::function<Bytes(Bytes)> spoil;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

Bytes Cut(Bytes b, size_t n) {
  // The minimum keeps a cut from lengthening the image: resize with a larger count would append
  // zeros.
  b.resize(std::min(n, b.size()));
  return b;
}

// StorageTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class StorageDamagedFileTest : public StorageTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(StorageDamagedFileTest, IsKeptAsideAndTheLeagueLoadsEmpty) {
  Bytes spoilt = GetParam().spoil(EncodeLeague(FullLeague(), 5));
  WriteBytes("sarja05.dat", spoilt);
  // Starts full, so the test also shows that a damaged file clears what the caller had.
  LeagueData d = FullLeague();
  LoadResult r = ReadLeagueFile(5, d);
  EXPECT_EQ(r.outcome, LoadOutcome::Damaged);
  EXPECT_EQ(r.keptAs, "sarja05.dat.vioittunut");
  EXPECT_EQ(d, EmptyLeague());
  EXPECT_EQ(Entries(), std::vector<std::string>{"sarja05.dat.vioittunut"});
  EXPECT_EQ(ReadBytes("sarja05.dat.vioittunut"), spoilt);
  // The league is now never saved; saving it again works as usual.
  EXPECT_EQ(ReadLeagueFile(5, d).outcome, LoadOutcome::NeverSaved);
  // The kept file must not stand in the way of normal use: a new league is stored under the freed
  // name, and the damaged bytes are compared once more at the end.
  WriteLeagueFile(5, FullLeague());
  EXPECT_EQ(ReadLeagueFile(5, d).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(d, AsRead(FullLeague()));
  EXPECT_EQ(ReadBytes("sarja05.dat.vioittunut"), spoilt);
}

// The offsets are those Wrap lays out. OtherLeaguesFile is a whole image in itself and is refused
// for naming league 4 in league 5's file. LengthHuge claims over four thousand million bytes in an
// image of some thousands, so the length has to be held against the real size before it is used.
INSTANTIATE_TEST_SUITE_P(
    Storage, StorageDamagedFileTest,
    ::testing::Values(
        Damage{"PayloadByteChanged", [](Bytes b) { b[kLeagueHeaderSize + 100] ^= 0x01; return b; }},
        Damage{"ChecksumChanged", [](Bytes b) { b.back() ^= 0x80; return b; }},
        Damage{"EmptyFile", [](Bytes b) { return Cut(b, 0); }},
        Damage{"CutInMagic", [](Bytes b) { return Cut(b, 5); }},
        Damage{"CutInHeader", [](Bytes b) { return Cut(b, 13); }},
        Damage{"HeaderOnly", [](Bytes b) { return Cut(b, kLeagueHeaderSize); }},
        Damage{"CutInPayload", [](Bytes b) { return Cut(b, b.size() / 2); }},
        Damage{"CutInChecksum", [](Bytes b) { return Cut(b, b.size() - 1); }},
        Damage{"TrailingByte", [](Bytes b) { b.push_back(0); return b; }},
        Damage{"WrongMagic", [](Bytes b) { b[0] = 'p'; return b; }},
        Damage{"WrongVersion", [](Bytes b) { b[8] = kLeagueFormatVersion + 1; return b; }},
        Damage{"OtherLeaguesFile", [](Bytes) { return EncodeLeague(FullLeague(), 4); }},
        Damage{"LengthTooLarge", [](Bytes b) { b[12] += 1; return b; }},
        Damage{"LengthTooSmall", [](Bytes b) { b[12] -= 1; return b; }},
        Damage{"LengthHuge", [](Bytes b) { b[15] = 0xFF; return b; }},
        Damage{"TextFile", [](Bytes) { return Bytes{'h', 'e', 'l', 'l', 'o', '\n'}; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorageTest, LaterDamagedFilesNeverReplaceKeptOnes) {
  // Cut to three different sizes, so that the kept files can be told apart afterwards.
  Bytes first = Cut(EncodeLeague(FullLeague(), 1), 100);
  Bytes second = Cut(EncodeLeague(FullLeague(), 1), 200);
  Bytes third = Cut(EncodeLeague(FullLeague(), 1), 300);
  Bytes unrelated = {'k', 'e', 'e', 'p'};
  LeagueData d;

  WriteBytes("sarja01.dat", first);
  EXPECT_EQ(ReadLeagueFile(1, d).keptAs, "sarja01.dat.vioittunut");
  WriteBytes("sarja01.dat", second);
  EXPECT_EQ(ReadLeagueFile(1, d).keptAs, "sarja01.dat.vioittunut.2");
  // Takes the next number beforehand. The third damaged file has to pass over it to .4, and the
  // bytes here must survive.
  WriteBytes("sarja01.dat.vioittunut.3", unrelated);
  WriteBytes("sarja01.dat", third);
  LoadResult r = ReadLeagueFile(1, d);
  EXPECT_EQ(r.outcome, LoadOutcome::Damaged);
  EXPECT_EQ(r.keptAs, "sarja01.dat.vioittunut.4");

  EXPECT_EQ(ReadBytes("sarja01.dat.vioittunut"), first);
  EXPECT_EQ(ReadBytes("sarja01.dat.vioittunut.2"), second);
  EXPECT_EQ(ReadBytes("sarja01.dat.vioittunut.3"), unrelated);
  EXPECT_EQ(ReadBytes("sarja01.dat.vioittunut.4"), third);
  EXPECT_FALSE(fs::exists("sarja01.dat"));
}

// A save that died before its rename leaves a temporary file beside the
// league file; neither the load nor the next save is disturbed by it.
TEST_F(StorageTest, LeftoverTempFileOfAnInterruptedSave) {
  LeagueData old = FullLeague();
  WriteLeagueFile(1, old);
  Bytes half = Cut(EncodeLeague(EmptyLeague(), 1), 300);
  WriteBytes(".sarja01.dat.tmpAb12Cd", half);
  LeagueData d;
  EXPECT_EQ(ReadLeagueFile(1, d).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(d, AsRead(old));
  LeagueData next = EmptyLeague();
  next.teamCount = 1;
  next.teams[1].name = "Uusi";
  WriteLeagueFile(1, next);
  EXPECT_EQ(ReadLeagueFile(1, d).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(d, next);
  // The leftover is neither read, reused nor deleted by the load and the save above.
  EXPECT_EQ(ReadBytes(".sarja01.dat.tmpAb12Cd"), half);
}

// The save fails while writing (a file size limit stands in for a full
// disk): the stored league stays as it was and loads as before.
TEST_F(StorageTest, SaveThatFailsWhileWritingKeepsTheOldFile) {
  LeagueData old = EmptyLeague();
  old.teamCount = 1;
  old.teams[1].name = "Vanha";
  WriteLeagueFile(1, old);
  Bytes before = ReadBytes("sarja01.dat");
  const rlim_t limit = before.size() + 16;  // the old size fits, the new one not
  ASSERT_GT(EncodeLeague(FullLeague(), 1).size(), limit);
  // Done in a child because the ignored signal and the size limit would otherwise stay in force
  // for the tests that follow.
  int code = InChild(false, [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error and does not end the process,
    // so the program's own handling of a failed write gets to run.
    struct rlimit lim {limit, limit};
    // 252 marks a failed setup, so it cannot be mistaken for the write fault the test expects.
    // _exit leaves without running the parent's exit handlers in the child.
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(252);
    WriteLeagueFile(1, FullLeague());
  });
  EXPECT_EQ(code, errcode::WriteFault);
  EXPECT_EQ(ReadBytes("sarja01.dat"), before);
  // The league file has to be the sole entry after the failure as well.
  EXPECT_EQ(Entries(), std::vector<std::string>{"sarja01.dat"});
  LeagueData d;
  EXPECT_EQ(ReadLeagueFile(1, d).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(d, AsRead(old));
}

// A directory where no temporary file can be made: the save fails before
// anything is written, and the old file is untouched.
// No file can be made beside it, but the file itself may be written: it is
// written in place.
TEST_F(StorageTest, SaveIntoAReadOnlyDirectoryWritesTheFileInPlace) {
  WriteLeagueFile(1, FullLeague());
  ASSERT_EQ(::chmod("sarja01.dat", 0666), 0);
  // 0555 still lets the child enter the directory and open the file but not create a name in it,
  // while 0666 lets it write the file itself.
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  int code = InChild(true, [] {
    LeagueData d;
    // 253 tells a failed read apart from a failed save; the child returns 0 when both go through.
    if (ReadLeagueFile(1, d).outcome != LoadOutcome::Loaded) ::_exit(253);
    WriteLeagueFile(1, EmptyLeague());
  });
  EXPECT_EQ(code, 0);
  // The empty league is shorter than the full one it replaces, so equality also shows that the old
  // tail was cut off.
  EXPECT_EQ(ReadBytes("sarja01.dat"), EncodeLeague(EmptyLeague(), 1));
  EXPECT_EQ(Entries(), std::vector<std::string>{"sarja01.dat"});
  struct stat st {};
  ASSERT_EQ(::stat("sarja01.dat", &st), 0);
  // The mask keeps the permission bits and drops the file type. Writing in place has to leave the
  // mode as it was.
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// Whatever the bytes, decoding either accepts them, and then they are
// exactly the encoding of what it read, or says Damaged and leaves an
// empty league. Run under the sanitizers this also shows it stays in
// bounds.
void CheckDecode(const Bytes& image, int league, int& accepted) {
  LeagueData d = Junk();
  DecodeStatus s = DecodeLeague(image, league, d);
  if (s == DecodeStatus::Ok) {
    ++accepted;
    // Byte for byte equality means that decoding may not trim or tidy anything. Names longer than
    // 12 therefore come whole out of DecodeLeague.
    ASSERT_EQ(EncodeLeague(d, league), image);
    ASSERT_GE(d.teamCount, 0);
    ASSERT_LE(d.teamCount, kMaxTeams);
  } else {
    ASSERT_EQ(d, EmptyLeague());
  }
}

TEST_F(StorageTest, RandomAndMutatedImagesNeverCrash) {
  // A fixed seed makes mt19937 give the same images on every run, so a failing one can be
  // reproduced.
  std::mt19937 rng(20260815);
  // n must be greater than 0, as the modulo has no value otherwise; the loop condition on
  // p.empty() below keeps to that.
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const Bytes good = EncodeLeague(FullLeague(), 8);
  const Bytes small = EncodeLeague(EmptyLeague(), 8);
  int accepted = 0;

  for (int i = 0; i < 1000; ++i) {  // noise
    Bytes b(below(6000));
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    CheckDecode(b, 8, accepted);
    ASSERT_EQ(accepted, 0);
  }
  for (int i = 0; i < 1000; ++i) {  // noise behind a correct header
    Bytes p(below(6000));
    // About a quarter of the bytes are drawn from 0 to 8, which are possible date lengths, so that
    // decoding gets further than it would through plain noise.
    for (auto& x : p) x = static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 9 : rng());
    CheckDecode(Wrap(p, 8), 8, accepted);
  }
  for (int i = 0; i < 3000; ++i) {  // small changes to good images
    const Bytes& base = i % 3 == 0 ? small : good;
    Bytes p = PayloadOf(base);
    int edits = 1 + static_cast<int>(below(6));
    for (int e = 0; e < edits && !p.empty(); ++e) {
      size_t at = below(p.size());
      // Two of the edits keep the length, a new byte and one flipped bit. The other two, a
      // deletion and an insertion, shift everything behind them.
      switch (below(4)) {
        case 0: p[at] = static_cast<uint8_t>(rng()); break;
        case 1: p[at] ^= static_cast<uint8_t>(1u << below(8)); break;
        case 2: p.erase(p.begin() + static_cast<std::ptrdiff_t>(at)); break;
        default: p.insert(p.begin() + static_cast<std::ptrdiff_t>(at), static_cast<uint8_t>(rng())); break;
      }
    }
    // Gets a fresh length and checksum, so the edited payload is judged by its contents.
    Bytes image = Wrap(p, 8);
    if (i % 2 == 1) {  // and half of them without the checksum fixed
      // Starts again from the base and drops the edits made above: here the header, payload or
      // checksum of a good image is changed with nothing put right.
      image = base;
      size_t at = below(image.size());
      // Adds 1 to 255 modulo 256, so the byte is sure to differ from what it was.
      image[at] = static_cast<uint8_t>(image[at] + 1 + below(255));
      if (below(4) == 0) image.resize(below(image.size()));
    }
    CheckDecode(image, 8, accepted);
  }
  // Changed counters and team numbers are accepted as they are.
  EXPECT_GT(accepted, 100);
}

// ---- The demo data set ----

double Real6At(const uint8_t* p) {
  Real6 r;
  std::copy_n(p, 6, r.bytes.begin());
  return Real6ToDouble(r);
}

struct Ymd {
  int day, month, year;
  // Written by hand because the members stand in the order of the text. A defaulted comparison
  // would look at the day first and put 31.12.26 after 01.02.27.
  auto operator<=>(const Ymd& o) const {
    if (auto c = year <=> o.year; c != 0) return c;
    if (auto c = month <=> o.month; c != 0) return c;
    return day <=> o.day;
  }
  // Has to be declared as well: a hand-written <=> does not bring an == with it.
  bool operator==(const Ymd&) const = default;
};
Ymd ParseDate(const std::string& s) {
  EXPECT_EQ(s.size(), 8u) << s;
  EXPECT_TRUE(s.size() == 8 && s[2] == '.' && s[5] == '.') << s;
  // The checks above only record a failure, since ASSERT cannot be used in a function that returns
  // a value. A wrong length therefore returns zeros before substr and stoi are reached.
  if (s.size() != 8) return {};
  return {std::stoi(s.substr(0, 2)), std::stoi(s.substr(3, 2)), std::stoi(s.substr(6, 2))};
}

// Takes the list of played games as the truth and works out counters, results and latest games
// from it again, then compares them with what the league data holds.
void CheckLeague(const demo::DemoLeague& l) {
  const LeagueData& d = l.data;
  const int n = d.teamCount;
  const bool hockey = l.league >= 8;

  // Names: fictional, at most 12 characters, distinct, nothing after the count.
  std::set<std::string> names;
  for (int t = 1; t <= n; ++t) {
    const std::string& name = d.teams[t].name;
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 12u) << ToUtf8(name);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(n));
  for (int t = n + 1; t <= kMaxTeams; ++t) EXPECT_EQ(d.teams[t], TeamRecord{}) << t;

  // Half a season: every pairing once, every team once on each date.
  EXPECT_EQ(l.played.size(), static_cast<size_t>(n * (n - 1) / 2));
  // pairings holds the smaller number first, so a return game counts as a repeat, while venues
  // keeps who was at home for the fixture checks below.
  std::set<std::pair<int, int>> pairings, venues;
  std::map<std::string, std::set<int>> onDate;
  std::vector<int> homeGames(static_cast<size_t>(n + 1));
  long goals = 0;
  for (const auto& g : l.played) {
    // An ASSERT, because the team numbers are used as indexes a few lines further down.
    ASSERT_TRUE(g.home >= 1 && g.home <= n && g.away >= 1 && g.away <= n && g.home != g.away);
    EXPECT_TRUE(pairings.insert({std::min(g.home, g.away), std::max(g.home, g.away)}).second);
    venues.insert({g.home, g.away});
    EXPECT_TRUE(onDate[g.date].insert(g.home).second);
    EXPECT_TRUE(onDate[g.date].insert(g.away).second);
    EXPECT_TRUE(g.homeGoals >= 0 && g.homeGoals <= 14 && g.awayGoals >= 0 && g.awayGoals <= 14);
    ++homeGames[static_cast<size_t>(g.home)];
    goals += g.homeGoals + g.awayGoals;
    Ymd date = ParseDate(g.date);
    EXPECT_TRUE(date.year == 26 || date.year == 27) << g.date;
  }
  for (int t = 1; t <= n; ++t) {  // venues balanced, give or take one
    // Each team plays n - 1 games, an odd number when n is even: with 20 teams that is 19, so 9 or
    // 10 at home.
    EXPECT_GE(homeGames[static_cast<size_t>(t)], n / 2 - 1) << t;
    EXPECT_LE(homeGames[static_cast<size_t>(t)], n / 2) << t;
  }
  double perGame = static_cast<double>(goals) / static_cast<double>(l.played.size());
  if (hockey) {
    EXPECT_GT(perGame, 4.0);
  } else {
    EXPECT_LT(perGame, 4.0);
  }
  for (size_t i = 1; i < l.played.size(); ++i)
    EXPECT_LE(ParseDate(l.played[i - 1].date), ParseDate(l.played[i].date));

  // The counters are exactly those games, venue by venue.
  long wins = 0, losses = 0, goalsFor = 0, goalsAgainst = 0;
  for (int t = 1; t <= n; ++t) {
    // Three elements let the venue number be the index, and leave 0 free to mean that the team was
    // not in the game.
    int w[3] = {}, dr[3] = {}, lo[3] = {}, gf[3] = {}, ga[3] = {};
    for (const auto& g : l.played) {
      int v = g.home == t ? kHome : g.away == t ? kAway : 0;
      if (v == 0) continue;
      // Turns the score to the team's own side: a 1-3 game seen from the away team gives own 3 and
      // other 1, a win at kAway.
      int own = v == kHome ? g.homeGoals : g.awayGoals, other = v == kHome ? g.awayGoals : g.homeGoals;
      gf[v] += own;
      ga[v] += other;
      (own > other ? w : own < other ? lo : dr)[v]++;
    }
    const TeamRecord& r = d.teams[t];
    for (int v : {kHome, kAway}) {
      SCOPED_TRACE(testing::Message() << "team " << t << " venue " << v);
      EXPECT_EQ(r.wins[v], w[v]);
      EXPECT_EQ(r.draws[v], dr[v]);
      EXPECT_EQ(r.losses[v], lo[v]);
      EXPECT_EQ(r.goalsFor[v], gf[v]);
      EXPECT_EQ(r.goalsAgainst[v], ga[v]);
      wins += r.wins[v];
      losses += r.losses[v];
      goalsFor += r.goalsFor[v];
      goalsAgainst += r.goalsAgainst[v];
    }
    EXPECT_EQ(r.wins[kHome] + r.draws[kHome] + r.losses[kHome], homeGames[static_cast<size_t>(t)]);
  }
  // Summed over the league, each decided game gives one win and one loss, and each goal is scored
  // once and let in once.
  EXPECT_EQ(wins, losses);
  EXPECT_EQ(goalsFor, goalsAgainst);
  EXPECT_EQ(goalsFor, goals);

  // Results: the 40 latest games, oldest first, in date order.
  ASSERT_GE(l.played.size(), static_cast<size_t>(kResultPlaces));
  for (int p = 1; p <= kResultPlaces; ++p) {
    // With 190 games, place 1 is index 150 and place 40 is index 189, the last one.
    const auto& g = l.played[l.played.size() - kResultPlaces + static_cast<size_t>(p - 1)];
    const ResultRecord& r = d.results[p];
    EXPECT_EQ(r, (ResultRecord{g.date, g.home, g.away, g.homeGoals, g.awayGoals, 0})) << p;
    if (p > 1) {
      EXPECT_LE(ParseDate(d.results[p - 1].date), ParseDate(r.date));
    }
  }

  // Six latest games: the team's own last games, oldest first, free slots
  // before them.
  for (int t = 1; t <= n; ++t) {
    std::vector<demo::PlayedGame> own;
    for (const auto& g : l.played)
      if (g.home == t || g.away == t) own.push_back(g);
    const TeamLatestGames& rec = d.latestGames[t];
    size_t k = std::min<size_t>(own.size(), kLatestGames);
    for (int slot = 1; slot <= kLatestGames; ++slot) {
      SCOPED_TRACE(testing::Message() << "team " << t << " game " << slot);
      // With k = 6 the first used slot is 1; a team with 4 games would have slots 1 and 2 free and
      // start at 3.
      size_t firstUsed = kLatestGames - k + 1;
      if (static_cast<size_t>(slot) < firstUsed) {
        EXPECT_EQ(rec.date[slot], kFreeGameDate);
        EXPECT_EQ(rec.homeTeam[slot], t);
        EXPECT_EQ(rec.awayTeam[slot], t);
        continue;
      }
      // Lines the last k games up with the used slots: of 19 games, slot 1 takes index 13 and slot
      // 6 takes index 18.
      const auto& g = own[own.size() - k + (static_cast<size_t>(slot) - firstUsed)];
      EXPECT_EQ(rec.date[slot], g.date);
      EXPECT_EQ(rec.homeTeam[slot], g.home);
      EXPECT_EQ(rec.awayTeam[slot], g.away);
      EXPECT_EQ(rec.homeGoals[slot], g.homeGoals);
      EXPECT_EQ(rec.awayGoals[slot], g.awayGoals);
    }
  }
  // Unused places are not blank: each has the free form that names its own number.
  for (int t = n + 1; t <= kMaxTeams; ++t) {
    TeamLatestGames free;
    FreeLatestGames(free, static_cast<int16_t>(t));
    EXPECT_EQ(d.latestGames[t], free) << t;
  }

  // Fixtures: packed from place 1, in date order, after the played games;
  // the league games are the return games of the played ones.
  const Ymd lastPlayed = ParseDate(l.played.back().date);
  // used grows until the first place without a home team. The bound is tested before the place is
  // read, so the index stays within the list.
  int used = 0, cup = 0;
  while (used < kFixturePlaces && d.fixtures[used + 1].homeTeam != 0) ++used;
  EXPECT_GE(used, n);
  // A gap in the list would end the count early, and the fixture after it would then show up here
  // as a place that is not empty.
  for (int p = used + 1; p <= kFixturePlaces; ++p) EXPECT_EQ(d.fixtures[p], MatchRecord{}) << p;
  std::set<std::pair<int, int>> coming;
  for (int p = 1; p <= used; ++p) {
    const MatchRecord& m = d.fixtures[p];
    SCOPED_TRACE(testing::Message() << "fixture " << p);
    EXPECT_TRUE(m.homeTeam >= 1 && m.homeTeam <= n && m.awayTeam >= 1 && m.awayTeam <= n);
    EXPECT_NE(m.homeTeam, m.awayTeam);
    Ymd date = ParseDate(m.date);
    EXPECT_GT(date, lastPlayed);
    EXPECT_TRUE(date.year == 26 || date.year == 27);
    if (p > 1) {
      EXPECT_LE(ParseDate(d.fixtures[p - 1].date), date);
    }
    // A fixture of kind 1 need not be a return game, so it is only counted, and the checks of
    // venues are passed over.
    if (m.kind == 1) {
      ++cup;
      continue;
    }
    EXPECT_EQ(m.kind, 0);
    // If 3 played at home to 5, the fixture has 5 at home to 3: the swapped pair must be among the
    // played games and the pair itself must not.
    EXPECT_TRUE(venues.count({m.awayTeam, m.homeTeam})) << "no first game";
    EXPECT_FALSE(venues.count({m.homeTeam, m.awayTeam})) << "played already";
    EXPECT_TRUE(coming.insert({m.homeTeam, m.awayTeam}).second);
  }
  EXPECT_EQ(cup, l.league == 1 || l.league == 3 ? 1 : 0);
}

TEST(DemoTest, LeaguesAreConsistent) {
  auto leagues = demo::BuildAll();
  std::map<int, int> teams;
  for (const auto& l : leagues) {
    SCOPED_TRACE(testing::Message() << "league " << l.league);
    teams[l.league] = l.data.teamCount;
    CheckLeague(l);
  }
  EXPECT_EQ(teams[1], 20);
  EXPECT_EQ(teams[3], 12);
  EXPECT_EQ(teams[8], 14);
  EXPECT_GE(teams[10], 16);
  // Finnish names with ä or ö in the Finnish leagues, as CP437 bytes.
  for (const auto& l : leagues) {
    if (l.league != 3 && l.league != 8) continue;
    int marked = 0;
    for (int t = 1; t <= l.data.teamCount; ++t)
      if (l.data.teams[t].name.find_first_of("\x84\x94") != std::string::npos) ++marked;
    EXPECT_GE(marked, 2) << l.league;
  }
  // The same data on every run.
  auto again = demo::BuildAll();
  ASSERT_EQ(again.size(), leagues.size());
  // Compared in order, so the leagues have to come in the same sequence as well as with the same
  // contents.
  for (size_t i = 0; i < leagues.size(); ++i) EXPECT_EQ(again[i].data, leagues[i].data);
}

// Runs the built tool with dir as its argument; returns its exit status.
int RunTool(const std::string& dir) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The tool's standard output is sent away so that it does not mix with the test's own.
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(PALLO_DEMO_TOOL, PALLO_DEMO_TOOL, dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exec that fails gives 127 and a tool ended by a signal gives -1, so 0 means that it really
  // ran and succeeded.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DemoToolTest : public StorageTest {};

TEST_F(DemoToolTest, WritesTheDataSetAndKeepsExistingFiles) {
  // Neither new nor demo exists yet, so the tool has to create both levels.
  const std::string target = dir_ + "/new/demo";
  ASSERT_EQ(RunTool(target), 0);
  EXPECT_EQ(Entries(target), (std::vector<std::string>{"bfil.dat", "pitka.dat", "sarja01.dat", "sarja03.dat",
                                                       "sarja08.dat", "sarja10.dat", "vakio.dat"}));
  // The league functions look in the current directory, so the test moves to where the tool wrote.
  fs::current_path(target);
  const auto leagues = demo::BuildAll();
  auto flags = demo::BetFlags();
  EXPECT_EQ(ReadBytes("bfil.dat"), Bytes(flags.begin(), flags.end()));
  EXPECT_EQ(ReadBytes("pitka.dat"), demo::LongOddsFile(leagues));
  EXPECT_EQ(ReadBytes("vakio.dat"), pools::EncodeCoupons(demo::Coupons(leagues)));
  for (const auto& l : leagues) {
    LeagueData d;
    EXPECT_EQ(ReadLeagueFile(l.league, d).outcome, LoadOutcome::Loaded) << l.league;
    EXPECT_EQ(d, l.data) << l.league;
  }

  // A second run keeps what is there and fills in only what is missing.
  Bytes mine = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  WriteBytes("bfil.dat", mine);
  Bytes league1 = ReadBytes("sarja01.dat");
  LeagueData other = EmptyLeague();
  other.teamCount = 1;
  other.teams[1].name = "Oma";
  WriteLeagueFile(8, other);
  fs::remove("sarja03.dat");
  ASSERT_EQ(RunTool(target), 0);
  EXPECT_EQ(ReadBytes("bfil.dat"), mine);
  EXPECT_EQ(ReadBytes("sarja01.dat"), league1);
  LeagueData d;
  ASSERT_EQ(ReadLeagueFile(8, d).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(d, other);
  ASSERT_EQ(ReadLeagueFile(3, d).outcome, LoadOutcome::Loaded);
  // Index 1 of the built leagues is league 3, the file that was removed before the second run.
  EXPECT_EQ(d, leagues[1].data);
  EXPECT_EQ(Entries().size(), 7u);
}

TEST(DemoTest, LongOddsItemsAreOpenBetsOnComingGames) {
  const auto leagues = demo::BuildAll();
  const Bytes file = demo::LongOddsFile(leagues);
  const auto flags = demo::BetFlags();
  // 40 slots of 73 bytes each.
  ASSERT_EQ(file.size(), 2920u);
  ASSERT_EQ(flags.size(), 20u);
  for (uint8_t f : flags) EXPECT_TRUE(f == 0 || f == 1);
  for (int league = 1; league <= kLeagues; ++league) {  // only leagues that have data are chosen
    // The flags are two groups of ten, one flag for each league: league 3 has index 2 in the first
    // group and 12 in the second.
    bool chosen = flags[static_cast<size_t>(league - 1)] == 1 || flags[static_cast<size_t>(10 + league - 1)] == 1;
    bool present = std::any_of(leagues.begin(), leagues.end(), [&](const auto& l) { return l.league == league; });
    if (chosen) {
      EXPECT_TRUE(present) << league;
    }
  }
  EXPECT_GT(std::count(flags.begin(), flags.begin() + 10, 1), 0);
  EXPECT_GT(std::count(flags.begin() + 10, flags.end(), 1), 0);
  auto i16 = [&](size_t at) { return static_cast<int16_t>(file[at] | file[at + 1] << 8); };

  int items = 0;
  bool emptySeen = false;
  std::set<int> itemLeagues;
  for (size_t slot = 0; slot < 40; ++slot) {
    const size_t at = slot * 73;
    if (std::all_of(file.begin() + static_cast<std::ptrdiff_t>(at),
                    file.begin() + static_cast<std::ptrdiff_t>(at + 73), [](uint8_t b) { return b == 0; })) {
      // Remembered so that an item found after an empty slot fails the check below.
      emptySeen = true;
      continue;
    }
    SCOPED_TRACE(testing::Message() << "slot " << slot + 1);
    EXPECT_FALSE(emptySeen) << "items are in the first slots";
    ++items;
    // A slot begins with three sixteen-bit numbers. Three odds of six bytes follow from offset 6
    // and three estimates from 24; the bytes from 42 on are zero while the bet is open.
    int league = i16(at), home = i16(at + 2), away = i16(at + 4);
    itemLeagues.insert(league);
    ASSERT_TRUE(IsValidLeague(league));
    EXPECT_EQ(flags[static_cast<size_t>(10 + league - 1)], 1) << "a long-odds league";
    const auto& l = *std::find_if(leagues.begin(), leagues.end(), [&](const auto& x) { return x.league == league; });
    bool linked = false;
    for (int p = 1; p <= kFixturePlaces; ++p)
      if (l.data.fixtures[p].homeTeam == home && l.data.fixtures[p].awayTeam == away &&
          l.data.fixtures[p].kind == 0)
        linked = true;
    EXPECT_TRUE(linked) << home << "-" << away;
    double sumBook = 0, sumEstimate = 0;
    for (int k = 0; k < 3; ++k) {
      double odds = Real6At(&file[at + 6 + 6 * static_cast<size_t>(k)]);
      double estimate = Real6At(&file[at + 24 + 6 * static_cast<size_t>(k)]);
      EXPECT_GT(odds, 1.0);
      EXPECT_LT(odds, 100.0);
      EXPECT_GT(estimate, 1.0);
      // Allows a small error, since most two-decimal odds have no exact binary form.
      EXPECT_NEAR(odds * 100, std::round(odds * 100), 1e-6) << "two decimals";
      // The inverse of odds is the chance they imply. Odds of 2.00, 3.00 and 4.00 would give 0.5 +
      // 0.333 + 0.25 = 1.083, where the part above 1 is the margin; the estimates have none and
      // must sum to about 1.
      sumBook += 1 / odds;
      sumEstimate += 1 / estimate;
    }
    EXPECT_GT(sumBook, 1.0);  // the bookmaker keeps a margin
    EXPECT_NEAR(sumEstimate, 1.0, 0.05);
    for (size_t b = 42; b < 73; ++b) EXPECT_EQ(file[at + b], 0) << "byte " << b;
  }
  EXPECT_GE(items, 3);
  EXPECT_GE(itemLeagues.size(), 2u);
}

// The demo's long-odds list shows the estimates "Kertoimet" gives for the
// same pairings on the demo leagues, and that a result entry renews.
TEST(DemoTest, LongOddsEstimatesAreTheProgramsOwn) {
  const auto leagues = demo::BuildAll();
  const Bytes file = demo::LongOddsFile(leagues);
  int checked = 0;
  for (size_t slot = 0; slot < 40; ++slot) {
    const LongOddsItem item = DecodeItem(&file[slot * 73]);
    if (item.league == 0) continue;
    SCOPED_TRACE(testing::Message() << "slot " << slot + 1);
    const auto& l = *std::find_if(leagues.begin(), leagues.end(), [&](const auto& x) { return x.league == item.league; });
    // EstimatePair gets only the two team numbers, so the league it works on has to be put in the
    // globals before the call. Its answers are read from globals as well.
    League = l.data;
    CurrentLeague = item.league;
    WinPoints = WinPointsOf(item.league);
    svc::EstimatePair(item.homeTeam, item.awayTeam);
    // Compares the stored six-byte numbers themselves, with no tolerance, so even a difference in
    // rounding would fail.
    EXPECT_EQ(item.homeEstimate, EstimateHome);
    EXPECT_EQ(item.drawEstimate, EstimateDraw);
    EXPECT_EQ(item.awayEstimate, EstimateAway);
    ++checked;
  }
  // Without this the test would pass on a list with no items at all.
  EXPECT_GE(checked, 3);
  // Leaves the global league empty again for the tests that run after this one.
  League = EmptyLeague();
}

}  // namespace
