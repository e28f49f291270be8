// A hostile data directory: links and special files in place of data
// files, a second instance, a directory that refuses new files, files
// larger than any valid one, names longer than the screens allow.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/dirlock.h"
#include "core/fileio.h"
#include "harness.h"
#include "pools_samples.h"
#include "pools/coupon.h"
#include "league/table.h"
#include "league/storage_commit.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using test::Entries;
using test::InChild;
using test::ReadBytes;

// What stands where a data file should be.
enum class Odd { DeviceLink, FifoLink, Device, Fifo };

// How the program reads and writes the file: the start-up reads the
// long-odds, bet-flag and first league files, the pools screens the
// coupons.
void StartUpRead() { StartUp(nullptr, false); }
void StartUpWrite(const char* file) {
  const std::vector<uint8_t> bytes(20, 1);
  WriteFileAtomic(file, bytes.data(), bytes.size());
}
void CouponRead() {
  std::vector<pools::Coupon> coupons;
  pools::ReadCouponFile(coupons);
}
void CouponWrite(const char*) { pools::WriteCouponFile({test::SampleCoupon(1)}); }

struct OddCase {
  const char* name;
  const char* file;
  Odd odd;
  void (*read)() = StartUpRead;
  void (*write)(const char* file) = StartUpWrite;
};
void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

class HostileTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    StoreLeagueOne();
  }
  void TearDown() override {
    ::chmod(dir_.c_str(), 0700);
    ProgramTest::TearDown();
  }
  // The start-up of the program, in a child so that nothing it could block
  // on stops the test: its end code, or 128 + SIGALRM when it blocked.
  int StartUpCode() {
    return InChild(false, [] {
      ::alarm(5);
      StartUp(nullptr, false);
    });
  }
};

bool MakeDevice(const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0; }

class OddFileTest : public HostileTest, public ::testing::WithParamInterface<OddCase> {};

// Start-up refuses at once, with 5 and the file's name, and the special
// file is left as it was; a write to it is refused the same way.
TEST_P(OddFileTest, RefusedWithFiveNamingTheFile) {
  const OddCase& c = GetParam();
  fs::remove(c.file);
  const bool linked = c.odd == Odd::DeviceLink || c.odd == Odd::FifoLink;
  const std::string special = linked ? "special" : c.file;
  if (c.odd == Odd::DeviceLink || c.odd == Odd::Device) {
    if (!MakeDevice(special)) GTEST_SKIP() << "no device nodes here";
  } else {
    ASSERT_EQ(::mkfifo(special.c_str(), 0666), 0);
  }
  if (linked) fs::create_symlink(special, c.file);
  struct stat before {};
  ASSERT_EQ(::lstat(special.c_str(), &before), 0);

  std::string place;
  int code = 0;
  {
    // In the test process too, for the place: a FIFO opened without
    // blocking cannot hang it.
    try {
      ::alarm(5);
      c.read();
    } catch (const ProgramEnd& e) {
      code = e.code;
      place = e.place;
    }
    ::alarm(0);
  }
  EXPECT_EQ(code, errcode::AccessDenied);
  EXPECT_EQ(place, std::string("open ") + c.file);

  code = 0;
  try {
    c.write(c.file);
  } catch (const ProgramEnd& e) {
    code = e.code;
    place = e.place;
  }
  EXPECT_EQ(code, errcode::AccessDenied);
  EXPECT_EQ(place, std::string("write ") + c.file);

  struct stat after {};
  ASSERT_EQ(::lstat(special.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(after.st_ino, before.st_ino);
  if (linked) {
    EXPECT_TRUE(fs::is_symlink(c.file));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, OddFileTest,
    ::testing::Values(OddCase{"BetFlagsDeviceLink", "bfil.dat", Odd::DeviceLink},
                      OddCase{"BetFlagsFifoLink", "bfil.dat", Odd::FifoLink},
                      OddCase{"LongOddsDeviceLink", "pitka.dat", Odd::DeviceLink},
                      OddCase{"LongOddsFifoLink", "pitka.dat", Odd::FifoLink},
                      OddCase{"LongOddsFifo", "pitka.dat", Odd::Fifo},
                      OddCase{"LeagueDeviceLink", "sarja01.dat", Odd::DeviceLink},
                      OddCase{"LeagueFifoLink", "sarja01.dat", Odd::FifoLink},
                      OddCase{"LeagueDevice", "sarja01.dat", Odd::Device},
                      OddCase{"LeagueFifo", "sarja01.dat", Odd::Fifo},
                      OddCase{"CouponsDeviceLink", "vakio.dat", Odd::DeviceLink, CouponRead, CouponWrite},
                      OddCase{"CouponsFifoLink", "vakio.dat", Odd::FifoLink, CouponRead, CouponWrite},
                      OddCase{"CouponsDevice", "vakio.dat", Odd::Device, CouponRead, CouponWrite},
                      OddCase{"CouponsFifo", "vakio.dat", Odd::Fifo, CouponRead, CouponWrite}),
    [](const auto& info) { return std::string(info.param.name); });

// A dangling link is written through: its target is created and the link
// stays a link.
TEST_F(HostileTest, DanglingLinksAreWrittenThrough) {
  fs::create_directory("elsewhere");
  for (const char* file : {"bfil.dat", "pitka.dat", "sarja01.dat"}) {
    SCOPED_TRACE(file);
    fs::remove(file);
    const std::string target = std::string("elsewhere/") + file;
    fs::create_symlink(target, file);
    const std::vector<uint8_t> bytes(20, 7);
    WriteFileAtomic(file, bytes.data(), bytes.size());
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ReadBytes(target), bytes);
  }
  // A league behind a dangling link loads as never saved and saves through.
  fs::remove("sarja03.dat");
  fs::create_symlink("elsewhere/kolmas.dat", "sarja03.dat");
  LeagueData d;
  EXPECT_EQ(ReadLeagueFile(3, d).outcome, LoadOutcome::NeverSaved);
  d.teamCount = 1;
  d.teams[1].name = "Linkki";
  WriteLeagueFile(3, d);
  EXPECT_TRUE(fs::is_symlink("sarja03.dat"));
  EXPECT_EQ(ReadBytes("elsewhere/kolmas.dat"), EncodeLeague(d, 3));
  // The same through a commit of two files.
  CurrentLeague = 3;
  League = d;
  SaveLeagueAndLongOdds();
  EXPECT_TRUE(fs::is_symlink("sarja03.dat"));
  EXPECT_TRUE(fs::is_symlink("pitka.dat"));
  EXPECT_EQ(ReadBytes("elsewhere/pitka.dat").size(), static_cast<size_t>(kLongOddsFileSize));
  // The coupons read as none and are saved through.
  fs::create_symlink("elsewhere/kupongit.dat", "vakio.dat");
  std::vector<pools::Coupon> coupons;
  EXPECT_EQ(pools::ReadCouponFile(coupons).outcome, pools::CouponLoad::Missing);
  pools::WriteCouponFile({test::SampleCoupon(2)});
  EXPECT_TRUE(fs::is_symlink("vakio.dat"));
  EXPECT_EQ(ReadBytes("elsewhere/kupongit.dat"), pools::EncodeCoupons({test::SampleCoupon(2)}));
  EXPECT_EQ(Entries("elsewhere"),
            (std::vector<std::string>{"bfil.dat", "kolmas.dat", "kupongit.dat", "pitka.dat", "sarja01.dat"}));
}

// A start-up with a dangling pitka.dat ends as for a missing one.
TEST_F(HostileTest, DanglingLinkReadsAsMissing) {
  fs::remove("pitka.dat");
  fs::create_symlink("nowhere/pitka.dat", "pitka.dat");
  EXPECT_EQ(StartUpCode(), errcode::FileNotFound);
  EXPECT_TRUE(fs::is_symlink("pitka.dat"));
}

// A sparse league file of 3 GB is damaged and kept aside without being
// read whole; a link to an endless device is refused.
TEST_F(HostileTest, OversizedLeagueFileIsKeptAsideUnread) {
  {
    int fd = ::open("sarja02.dat", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
    ::close(fd);
  }
  // Memory for less than a tenth of it: reading it whole would fail.
  int code = InChild(false, [] {
#ifndef __SANITIZE_ADDRESS__  // its shadow memory alone is larger
    struct rlimit lim {256u << 20, 256u << 20};
    if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(252);
#endif
    LeagueData d;
    LoadResult r = ReadLeagueFile(2, d);
    ::_exit(r.outcome == LoadOutcome::Damaged && r.keptAs == "sarja02.dat.vioittunut" ? 0 : 1);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fs::file_size("sarja02.dat.vioittunut"), uintmax_t{3} << 30);

  // Exactly the largest size is read; one byte more is damage.
  LeagueData big = EmptyLeague();
  for (TeamRecord& t : big.teams) t.name.assign(255, 'n');
  for (MatchRecord& m : big.fixtures) m.date = "01.01.27";
  for (ResultRecord& r : big.results) r.date = "01.01.27";
  for (TeamLatestGames& g : big.latestGames)
    for (std::string& date : g.date) date = "01.01.27";
  for (DepartedTeam& g : big.departed) g.name.assign(255, 'd');
  std::vector<uint8_t> bytes = EncodeLeague(big, 4);
  ASSERT_EQ(bytes.size(), MaxLeagueFileSize());
  test::WriteBytes("sarja04.dat", bytes);
  LeagueData d;
  EXPECT_EQ(ReadLeagueFile(4, d).outcome, LoadOutcome::Loaded);
  bytes.push_back(0);
  test::WriteBytes("sarja04.dat", bytes);
  EXPECT_EQ(ReadLeagueFile(4, d).outcome, LoadOutcome::Damaged);

  fs::create_symlink("/dev/zero", "sarja05.dat");
  code = 0;
  try {
    ReadLeagueFile(5, d);
  } catch (const ProgramEnd& e) {
    code = e.code;
  }
  EXPECT_EQ(code, errcode::AccessDenied);
}

// The same for the coupons: a sparse vakio.dat of 3 GB is kept aside
// without being read whole, and the list is empty.
TEST_F(HostileTest, OversizedCouponFileIsKeptAsideUnread) {
  {
    int fd = ::open("vakio.dat", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
    ::close(fd);
  }
  ASSERT_LT(pools::MaxCouponFileSize(), size_t{1} << 30);
  int code = InChild(false, [] {
#ifndef __SANITIZE_ADDRESS__
    // Room for the largest valid file, not for this one.
    struct rlimit lim {rlim_t{1} << 30, rlim_t{1} << 30};
    if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(252);
#endif
    std::vector<pools::Coupon> coupons{test::SampleCoupon(1)};
    const pools::CouponFileResult r = pools::ReadCouponFile(coupons);
    ::_exit(r.outcome == pools::CouponLoad::Damaged && r.keptAs == "vakio.dat.vioittunut" && coupons.empty() ? 0 : 1);
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fs::file_size("vakio.dat.vioittunut"), uintmax_t{3} << 30);
  EXPECT_FALSE(fs::exists("vakio.dat"));
}

// A valid file with a 200-character name: the name is cut to 12, and the
// table is drawn as for a name of 12 characters, frame and all.
TEST_F(HostileTest, LongNameIsCutWhenRead) {
  LeagueData d = EmptyLeague();
  d.teamCount = 2;
  d.teams[1].name.assign(200, 'W');
  d.teams[1].wins[kHome] = 1;
  d.teams[2].name = "Toinen";
  WriteLeagueFile(1, d);
  CurrentLeague = 1;
  FullLeagueLoad = 1;
  LoadLeague();
  EXPECT_EQ(Teams[1].name, std::string(12, 'W'));
  ShowTable(0);
  const ScreenBuffer shown = Screen;

  Teams[1].name = std::string(12, 'W');
  ShowTable(0);
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(shown.at(x, y).ch, Screen.at(x, y).ch) << x << "," << y;
  EXPECT_NE(test::Row(8).find("WWWWWWWWWWWW "), std::string::npos) << test::Row(8);
}

// A directory that refuses new files, with the files writable: saves are
// made in place and keep the files' modes; the program runs as usual.
TEST_F(HostileTest, ReadOnlyDirectoryWithWritableFiles) {
  pools::WriteCouponFile({test::SampleCoupon(1)});
  for (const char* f : {"bfil.dat", "pitka.dat", "sarja01.dat", "vakio.dat"}) ASSERT_EQ(::chmod(f, 0666), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  int code = InChild(true, [] {
    CurrentLeague = 1;
    LoadLeague();
    ReadLongOddsFile();
    Teams[1].name = "Muutettu";
    LongOddsList[3] = test::LinkedItem(1, 1, 2, {2, 3, 4});
    SaveLeagueAndLongOdds();
    BetLeagueFlags[4] = 1;
    WriteFileAtomic(kBetFlagsFile, BetLeagueFlags.data(), BetLeagueFlags.size());
    pools::WriteCouponFile({test::SampleCoupon(1), test::SampleCoupon(2)});
  });
  ASSERT_NE(code, 250) << "could not become nobody";
  EXPECT_EQ(code, 0);
  LeagueData d;
  ASSERT_EQ(ReadLeagueFile(1, d).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(d.teams[1].name, "Muutettu");
  ReadLongOddsFile();
  EXPECT_EQ(LongOddsList[3].league, 1);
  EXPECT_EQ(ReadBytes(kBetFlagsFile)[4], 1);
  std::vector<pools::Coupon> coupons;
  EXPECT_EQ(pools::ReadCouponFile(coupons).outcome, pools::CouponLoad::Loaded);
  EXPECT_EQ(coupons, (std::vector<pools::Coupon>{test::SampleCoupon(1), test::SampleCoupon(2)}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"bfil.dat", "pitka.dat", "sarja01.dat", "vakio.dat"}));
  for (const char* f : {"bfil.dat", "pitka.dat", "sarja01.dat", "vakio.dat"}) {
    struct stat st {};
    ASSERT_EQ(::stat(f, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u) << f;
  }
}

// A damaged league where it cannot be kept aside: row 25 says so, the
// league loads empty, and the file is never saved over in this run.
TEST_F(HostileTest, DamagedLeagueInAReadOnlyDirectory) {
  const std::vector<uint8_t> damaged = {'P', 'A', 'L', 'L', 'O', 'S', 'R', 'J', 9, 9};
  test::WriteBytes("sarja01.dat", damaged);
  for (const char* f : {"pitka.dat", "sarja01.dat"}) ASSERT_EQ(::chmod(f, 0666), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  int code = InChild(true, [this] {
    keys.PushChar(' ');  // the notice's key
    CurrentLeague = 1;
    FullLeagueLoad = 1;
    LoadLeague();
    std::string notice;
    for (int x = 1; x <= 80; ++x) notice += static_cast<char>(keys.LastPresented().at(x, 25).ch);
    if (ToUtf8(notice).find("sarja01.dat vioittunut eikä sitä voi siirtää; sitä ei korvata <Press key>") == std::string::npos)
      ::_exit(240);
    if (League.teamCount != 0) ::_exit(241);
    // Loaded again (another league in between), it is not told again.
    CurrentLeague = 2;
    LoadLeague();
    CurrentLeague = 1;
    LoadLeague();
    if (League.teamCount != 0) ::_exit(243);
    Teams[1].name = "Uusi";
    TeamCount = 1;
    SaveLeague();
    SaveLeagueAndLongOdds();
    // A key asked for again would have ended the child with 0.
    ::_exit(ReadBytes("pitka.dat").size() == static_cast<size_t>(kLongOddsFileSize) ? 77 : 242);
  });
  ASSERT_NE(code, 250) << "could not become nobody";
  EXPECT_EQ(code, 77);
  EXPECT_EQ(ReadBytes("sarja01.dat"), damaged);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"bfil.dat", "pitka.dat", "sarja01.dat"}));
}

// A damaged vakio.dat where it cannot be kept aside is never replaced:
// the pools screens end with 5 naming the rename, and the file stays.
// A damaged vakio.dat in a directory that refuses the move aside stays as
// it is: the list is empty, row 25 says so, and nothing is saved over it
// in this run (as for a league), though the file itself may be written.
TEST_F(HostileTest, DamagedCouponFileInAReadOnlyDirectoryStays) {
  const std::vector<uint8_t> damaged = {'P', 'A', 'L', 'L', 'O', 'V', 'A', 'K', 9};
  test::WriteBytes("vakio.dat", damaged);
  ASSERT_EQ(::chmod("vakio.dat", 0666), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  int code = InChild(true, [this] {
    std::vector<pools::Coupon> coupons{test::SampleCoupon(1)};
    if (pools::ReadCouponFile(coupons).outcome != pools::CouponLoad::DamagedInPlace || !coupons.empty()) ::_exit(1);
    pools::WriteCouponFile({test::SampleCoupon(1)});
    if (RunUntilKeysEnd([] { svc::PoolsShowLatest(30); }) != test::kWaitingForKey) ::_exit(2);
    if (test::Row(25).find("Vakiotiedosto vioittunut, ei siirrettävissä: kupongit tyhjinä.") == std::string::npos)
      ::_exit(3);
    ::_exit(77);
  });
  ASSERT_NE(code, 250) << "could not become nobody";
  EXPECT_EQ(code, 77);
  EXPECT_EQ(ReadBytes("vakio.dat"), damaged);
}

// As root a replaced file keeps its owner and group too.
TEST_F(HostileTest, ReplacedFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  ASSERT_EQ(::chown("pitka.dat", 65534, 65534), 0);
  ASSERT_EQ(::chmod("pitka.dat", 0640), 0);
  WriteLongOddsFile();
  struct stat st {};
  ASSERT_EQ(::stat("pitka.dat", &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The lock: a second process is refused while the first holds it, and
// accepted once the first is killed; it is the directory itself, whether
// files can be made there or not, and it leaves no file behind.
// A process that holds the lock of the current directory until killed;
// its pid, or -1 when it could not take the lock.
pid_t HoldTheLock(bool asNobody) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t first = ::fork();
  if (first == 0) {
    if (asNobody && ::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(250);
    char ok = LockDataDirectory() ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 0;
  const bool read = ::read(ready[0], &ok, 1) == 1;
  ::close(ready[0]);
  if (read && ok == 'y') return first;
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  return -1;
}

TEST_F(HostileTest, SecondInstanceIsRefusedUntilTheFirstDies) {
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only directory" : "writable directory");
    fs::remove(kLockFile);
    ASSERT_EQ(::chmod(dir_.c_str(), readOnly ? 0555 : 0777), 0);
    const pid_t first = HoldTheLock(readOnly);
    ASSERT_GT(first, 0);
    EXPECT_EQ(InChild(readOnly, [] { ::_exit(LockDataDirectory() ? 0 : 1); }), 1);
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    EXPECT_EQ(InChild(readOnly, [] { ::_exit(LockDataDirectory() ? 0 : 1); }), 0);
    EXPECT_FALSE(fs::exists(kLockFile));
  }
}

// No file operation in the directory undoes the lock: with pallo.lck
// removed, made a link, made unreadable to the second user, or the empty
// one of an earlier version left there, the second copy is refused all the
// same. As root the second copy runs as nobody, so that a mode stops it.
TEST_F(HostileTest, NoFileInTheDirectoryUndoesTheLock) {
  struct Case {
    const char* name;
    void (*before)();  // before the first copy starts
    void (*between)();  // while it runs
  };
  const Case cases[] = {
      {"removed", [] { test::WriteBytes(kLockFile, {}); }, [] { fs::remove(kLockFile); }},
      {"a link when the first starts, a file when the second does",
       [] { fs::create_symlink("elsewhere", kLockFile); },
       [] {
         fs::remove(kLockFile);
         test::WriteBytes(kLockFile, {});
       }},
      {"made a link meanwhile", [] {}, [] { fs::create_symlink(".", kLockFile); }},
      {"unreadable to the second user", [] {},
       [] {
         test::WriteBytes(kLockFile, {});
         ::chmod(kLockFile, 0);
       }},
      {"a directory", [] {}, [] { fs::create_directory(kLockFile); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(kLockFile);
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    c.before();
    const pid_t first = HoldTheLock(false);
    ASSERT_GT(first, 0);
    c.between();
    EXPECT_EQ(InChild(true, [] { ::_exit(LockDataDirectory() ? 0 : 1); }), 1);
    // The import as a second command is refused the same way.
    const std::string out = e2e::Run(e2e::Quote(PALLO_BINARY) + " --import 1 none.csv </dev/null 2>&1");
    EXPECT_NE(out.find("käyttää jo toinen pallo-ohjelma"), std::string::npos) << out;
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    fs::remove_all(kLockFile);
  }
}

// The import saves over the same files: while the program runs in the
// directory it is refused before it reads or changes anything.
TEST_F(HostileTest, ImportIsRefusedWhileTheDirectoryIsTaken) {
  const std::string csv = dir_ + ".csv";
  const std::string text = "Date,HomeTeam,AwayTeam,FTHG,FTAG\n02/08/25,Ahma,Peura,2,1\n";
  test::WriteBytes(csv, std::vector<uint8_t>(text.begin(), text.end()));
  const std::string command = std::string(PALLO_BINARY) + " --import 1 " + csv + " </dev/null 2>&1";
  auto run = [&](std::string& out) {
    std::FILE* p = ::popen(command.c_str(), "r");
    out.clear();
    for (int c; (c = std::fgetc(p)) != EOF;) out += static_cast<char>(c);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::vector<uint8_t> league = ReadBytes("sarja01.dat"), items = ReadBytes("pitka.dat");
  const pid_t first = HoldTheLock(false);
  ASSERT_GT(first, 0);
  std::string out;
  EXPECT_EQ(run(out), 1);
  EXPECT_NE(out.find("käyttää jo toinen pallo-ohjelma"), std::string::npos) << out;
  EXPECT_EQ(ReadBytes("sarja01.dat"), league);
  EXPECT_EQ(ReadBytes("pitka.dat"), items);
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  EXPECT_EQ(run(out), 0) << out;
  EXPECT_NE(ReadBytes("sarja01.dat"), league);
  fs::remove(csv);
}

}  // namespace
