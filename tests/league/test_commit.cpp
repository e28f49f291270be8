// Files changed together: a result entered lands in the league and in
// "pitka.dat" together, whatever moment the program is killed or the disk
// fills; start-up completes or rolls back what a crash left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/commit.h"
#include "core/dirlock.h"
#include "core/fileio.h"
#include "core/filesteps.h"
#include "fixtures/result.h"
#include "league/roster.h"
#include "league/storage_commit.h"
#include "harness.h"
#include "pools/coupon.h"
#include "pools/system_space.h"
#include "services/services.h"
#include "pools_samples.h"
#include "shell/datadir.h"
#include "shell/importcmd.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using test::Entries;
using test::InChild;
using test::ReadBytes;

// The hook of the child under test: counts the steps, and at step
// g_stopAt notes which it is and ends the process there (kill) or fails
// the step as a full disk would.
int g_stopAt = 0;
int g_steps = 0;
bool g_kill = true;

const char* StepName(FileStep s) {
  switch (s) {
    case FileStep::Create: return "create";
    case FileStep::Write: return "write";
    case FileStep::Flush: return "flush";
    case FileStep::Rename: return "rename";
    case FileStep::FlushDirectory: return "flush directory";
    case FileStep::Remove: return "remove";
  }
  return "?";
}

int StopHook(FileStep step, const std::string& file) {
  if (++g_steps != g_stopAt) return 0;
  std::string line = std::string(StepName(step)) + " " + file;
  int fd = ::open("stop.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
  }
  if (g_kill) ::raise(SIGKILL);
  return ENOSPC;
}

std::string ReadText(const std::string& name) {
  Bytes b = ReadBytes(name);
  return {b.begin(), b.end()};
}

const std::vector<std::string> kDataFiles = {"bfil.dat", "pitka.dat", "sarja01.dat"};

class CommitTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    // Two teams, one fixture between them and two long-odds items of it.
    test::StoreLeague(1, {"Alfa", "Beeta"}, {{"05.04.26", 1, 2, 0}});
    LongOddsList[1] = test::LinkedItem(1, 1, 2, {2, 3, 4});
    LongOddsList[2] = test::LinkedItem(1, 1, 2, {1.5, 3, 5});
    test::WriteBytes(kLongOddsFile, LongOddsFileImage());
    oldLeague_ = ReadBytes("sarja01.dat");
    oldItems_ = ReadBytes(kLongOddsFile);
  }
  void TearDown() override {
    SetFileStepHook(nullptr);
    ProgramTest::TearDown();
  }

  // Back to the files before the result, nothing else in the directory.
  void Restore() {
    for (const auto& name : Entries())
      if (name != "bfil.dat") fs::remove(name);
    test::WriteBytes("sarja01.dat", oldLeague_);
    test::WriteBytes(kLongOddsFile, oldItems_);
  }
  // The files as a finished change leaves them, for Files() to tell apart.
  void KeepNewFiles() {
    newLeague_ = ReadBytes("sarja01.dat");
    newItems_ = ReadBytes(kLongOddsFile);
  }

  // Enters 2-1 for the fixture in a child, with the hook stopping at step
  // stopAt (0: never); the child's status, or its exit code.
  int EnterResultInChild(int stopAt, bool kill) {
    return InChild(false, [&] {
      StartHook(stopAt, kill);
      CurrentLeague = 1;
      FullLeagueLoad = 1;
      LoadLeague();
      ReadLongOddsFile();
      ApplyResult(1, 2, 1);
      ::_exit(g_steps < stopAt ? 200 : 0);  // 200: ended before the stop
    });
  }
  // The same result from a CSV file through the import command.
  int ImportResultInChild(int stopAt, bool kill) {
    return InChild(false, [&] {
      std::FILE* quiet = std::fopen("/dev/null", "w");
      StartHook(stopAt, kill);
      const int code = ImportGamesFile(1, CsvPath(), quiet, quiet);
      ::_exit(code != 0 ? 201 : g_steps < stopAt ? 200 : 0);
    });
  }
  // Beside the data directory, so that only data files are in it.
  std::string CsvPath() const { return dir_ + ".csv"; }
  void StartHook(int stopAt, bool kill) {
    g_stopAt = stopAt;
    g_steps = 0;
    g_kill = kill;
    SetFileStepHook(StopHook);
  }

  enum class State { Old, New, Mixed };
  State Files() {
    Bytes league = ReadBytes("sarja01.dat"), items = ReadBytes(kLongOddsFile);
    if (league == oldLeague_ && items == oldItems_) return State::Old;
    if (league == newLeague_ && items == newItems_) return State::New;
    return State::Mixed;
  }
  // Both files load in a fresh run and agree: the fixture is open exactly
  // when the items have no result.
  void ExpectTheyLoadAndAgree() {
    LeagueData d;
    ASSERT_EQ(ReadLeagueFile(1, d).outcome, LoadOutcome::Loaded);
    ReadLongOddsFile();
    const bool fixtureOpen = d.fixtures[1].homeTeam == 1;
    EXPECT_EQ(LongOddsList[1].hasResult, fixtureOpen ? 0 : 1);
    EXPECT_EQ(LongOddsList[2].hasResult, fixtureOpen ? 0 : 1);
    EXPECT_EQ(d.results[40].homeTeam, fixtureOpen ? 0 : 1);
  }
  void ExpectOnlyDataFiles() { EXPECT_EQ(Entries(), kDataFiles); }

  Bytes oldLeague_, oldItems_, newLeague_, newItems_;
};

TEST_F(CommitTest, KillAtEveryStepLeavesFilesThatAgree) {
  Restore();
  ASSERT_EQ(EnterResultInChild(0, false), 0);
  KeepNewFiles();
  ASSERT_NE(newLeague_, oldLeague_);
  ASSERT_NE(newItems_, oldItems_);
  ExpectOnlyDataFiles();

  std::ostringstream table;
  int killed = 0;
  bool sawOld = false, sawNew = false;
  for (int n = 1; n <= 60; ++n) {
    Restore();
    fs::remove("stop.txt");
    const int status = EnterResultInChild(n, true);
    if (status == 200) break;  // past the last step
    ASSERT_EQ(status, 128 + SIGKILL) << "stop " << n;
    ++killed;
    const std::string where = ReadText("stop.txt");
    fs::remove("stop.txt");
    // What the kill left, before start-up looks at it.
    const State left = Files();
    RecoverDataDirectory(kDataFiles);
    const State after = Files();
    SCOPED_TRACE("stop " + std::to_string(n) + " at " + where);
    EXPECT_NE(after, State::Mixed);
    ExpectTheyLoadAndAgree();
    ExpectOnlyDataFiles();
    sawOld = sawOld || after == State::Old;
    sawNew = sawNew || after == State::New;
    auto name = [](State s) { return s == State::Old ? "old" : s == State::New ? "new" : "mixed"; };
    table << "  " << n << ". " << where << ": killed " << name(left) << ", after start-up " << name(after)
          << "\n";
  }
  EXPECT_GE(killed, 10);
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
  std::cout << "Stop points of an entered result:\n" << table.str();
}

// A league linked into another directory: its renames come first, so a
// kill before them leaves every file old, and start-up (which never moves
// a file out there) refuses the record with 5 until it is removed; a kill
// after them is completed here. Either way no temporary file is left
// beside the link's target once start-up has run.
TEST_F(CommitTest, ALeagueLinkedElsewhereAgreesAndLeavesNoTemporaryFileThere) {
  const std::string outside = dir_ + "-league";
  fs::create_directory(outside);
  const std::string target = outside + "/sarja01.dat";
  auto link = [&] {
    Restore();
    fs::rename("sarja01.dat", target);
    fs::create_symlink(target, "sarja01.dat");
  };
  link();
  ASSERT_EQ(EnterResultInChild(0, false), 0);
  KeepNewFiles();
  bool refused = false, completed = false;
  for (int n = 1; n <= 60; ++n) {
    link();
    fs::remove("stop.txt");
    const int status = EnterResultInChild(n, true);
    if (status == 200) break;
    ASSERT_EQ(status, 128 + SIGKILL) << "stop " << n;
    SCOPED_TRACE("stop " + std::to_string(n) + " at " + ReadText("stop.txt"));
    fs::remove("stop.txt");
    int code = 0;
    try {
      RecoverDataDirectory(kDataFiles);
    } catch (const ProgramEnd& e) {
      code = e.code;
    }
    if (code != 0) {
      EXPECT_EQ(code, errcode::AccessDenied);
      EXPECT_EQ(Files(), State::Old);
      refused = true;
      fs::remove(kCommitRecordFile);
      RecoverDataDirectory(kDataFiles);
    } else {
      completed = completed || Files() == State::New;
    }
    EXPECT_NE(Files(), State::Mixed);
    EXPECT_TRUE(fs::is_symlink("sarja01.dat"));
    ExpectOnlyDataFiles();
    EXPECT_EQ(Entries(outside), std::vector<std::string>{"sarja01.dat"});
  }
  EXPECT_TRUE(refused);
  EXPECT_TRUE(completed);
  fs::remove_all(outside);
}

// The Harava save is one commit of vakio.dat and its rows file: after a
// kill at any step and the start-up, the coupon holds the rows exactly
// when the file does, and no temporary file is left.
TEST_F(CommitTest, HaravaKilledAtEveryStepLeavesTheCouponAndItsRowsFileAgreeing) {
  const std::vector<std::string> names = {"bfil.dat", "pitka.dat", "sarja01.dat", "vakio.dat", "harava7.txt"};
  bool sawOld = false, sawNew = false;
  for (int n = 1; n <= 60; ++n) {
    Restore();
    pools::WriteCouponFile({test::MakeCoupon(4, 0)});
    fs::remove("stop.txt");
    const int status = InChild(false, [&] {
      Key(key::Enter);
      for (int i = 0; i < 5; ++i) Key(key::Enter);
      Key('k');
      StartHook(n, true);
      RunUntilKeysEnd([] { svc::PoolsSystem(); });
      ::_exit(g_steps < n ? 200 : 0);
    });
    if (status == 200) break;
    ASSERT_EQ(status, 128 + SIGKILL) << "stop " << n;
    SCOPED_TRACE("stop " + std::to_string(n) + " at " + ReadText("stop.txt"));
    fs::remove("stop.txt");
    RecoverDataDirectory(names);
    std::vector<pools::Coupon> coupons;
    ASSERT_EQ(pools::ReadCouponFile(coupons).outcome, pools::CouponLoad::Loaded);
    ASSERT_EQ(coupons.size(), 1u);
    const pools::System& s = coupons[0].system;
    if (s.kind == pools::SystemKind::Full) {
      EXPECT_FALSE(fs::exists("harava7.txt"));
      sawOld = true;
    } else {
      EXPECT_EQ(ReadText("harava7.txt"), pools::RowsText(s.rows, pools::kGames));
      sawNew = true;
    }
    for (const auto& e : Entries()) EXPECT_NE(e[0], '.') << e;
  }
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

// The import of the same result commits the league and pitka.dat together
// too: after a kill at any step and the start-up, both are old or both new.
TEST_F(CommitTest, ImportKilledAtEveryStepLeavesFilesThatAgree) {
  const std::string csv = "Date,HomeTeam,AwayTeam,FTHG,FTAG\n05/04/26,Alfa,Beeta,2,1\n";
  test::WriteBytes(CsvPath(), Bytes(csv.begin(), csv.end()));
  Restore();
  ASSERT_EQ(EnterResultInChild(0, false), 0);
  KeepNewFiles();
  Restore();
  ASSERT_EQ(ImportResultInChild(0, false), 0);
  // The same files as the result typed in.
  ASSERT_EQ(ReadBytes(kLongOddsFile), newItems_);
  ASSERT_EQ(ReadBytes("sarja01.dat"), newLeague_);
  ExpectOnlyDataFiles();

  int killed = 0;
  for (int n = 1; n <= 60; ++n) {
    Restore();
    fs::remove("stop.txt");
    const int status = ImportResultInChild(n, true);
    if (status == 200) break;
    ASSERT_EQ(status, 128 + SIGKILL) << "stop " << n;
    ++killed;
    const std::string where = ReadText("stop.txt");
    fs::remove("stop.txt");
    RecoverDataDirectory(kDataFiles);
    SCOPED_TRACE("stop " + std::to_string(n) + " at " + where);
    EXPECT_NE(Files(), State::Mixed);
    ExpectTheyLoadAndAgree();
    ExpectOnlyDataFiles();
  }
  EXPECT_GE(killed, 10);
  fs::remove(CsvPath());
}

TEST_F(CommitTest, FullDiskAtEveryStepBeforeTheRecordKeepsTheOldFiles) {
  Restore();
  ASSERT_EQ(EnterResultInChild(0, false), 0);
  KeepNewFiles();

  bool recordDone = false;
  int failed = 0;
  for (int n = 1; n <= 60; ++n) {
    Restore();
    const int code = EnterResultInChild(n, false);
    if (code == 200) break;
    const std::string where = ReadText("stop.txt");
    fs::remove("stop.txt");
    SCOPED_TRACE("stop " + std::to_string(n) + " at " + where);
    if (!recordDone) {
      // Up to the flush of the record nothing is replaced: error 101 and
      // the old files, with nothing left behind.
      EXPECT_EQ(code, errcode::WriteFault);
      EXPECT_EQ(Files(), State::Old);
      ExpectOnlyDataFiles();
      ++failed;
      if (where == std::string("flush ") + kCommitRecordFile) recordDone = true;
      continue;
    }
    // Later the record speaks: after start-up the files agree.
    RecoverDataDirectory(kDataFiles);
    EXPECT_NE(Files(), State::Mixed);
    ExpectTheyLoadAndAgree();
    ExpectOnlyDataFiles();
  }
  EXPECT_TRUE(recordDone);
  EXPECT_GE(failed, 7);
}

// A real file size limit: the league's temporary file cannot be written.
TEST_F(CommitTest, FileSizeLimitEndsWith101AndChangesNothing) {
  ASSERT_GT(oldLeague_.size(), 4096u);
  int code = InChild(false, [] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(252);
    CurrentLeague = 1;
    LoadLeague();
    ReadLongOddsFile();
    ApplyResult(1, 2, 1);
  });
  EXPECT_EQ(code, errcode::WriteFault);
  EXPECT_EQ(ReadBytes("sarja01.dat"), oldLeague_);
  EXPECT_EQ(ReadBytes(kLongOddsFile), oldItems_);
  ExpectOnlyDataFiles();
}

// Killed with the record written and no rename made: a temporary file
// that is gone by the next start means the commit cannot be completed, so
// it is rolled back; with both there it is completed.
// A record is completed only when each temporary file it names is there
// whole and this user's, or already renamed: one gone, changed, or of
// another user makes start-up move nothing and end with 5, the record kept.
TEST_F(CommitTest, RecordIsCompletedOnlyWhenEachTemporaryFileMatches) {
  Restore();
  ASSERT_EQ(EnterResultInChild(0, false), 0);
  KeepNewFiles();
  // Find the first rename.
  int firstRename = 0;
  for (int n = 1; n <= 60 && firstRename == 0; ++n) {
    Restore();
    if (EnterResultInChild(n, true) == 200) break;
    if (ReadText("stop.txt").rfind("rename ", 0) == 0) firstRename = n;
  }
  ASSERT_GT(firstRename, 0);

  struct Case {
    const char* name;
    void (*spoil)(const std::string& temp);  // null: leave it whole
  };
  const Case cases[] = {
      {"both there", nullptr},
      {"a temporary file gone", [](const std::string& t) { fs::remove(t); }},
      {"one a byte longer", [](const std::string& t) { std::ofstream(t, std::ios::app) << 'x'; }},
      {"one of the same size changed",
       [](const std::string& t) {
         std::fstream f(t, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(20);
         f.put('\x7f');
       }},
      {"one of another user", [](const std::string& t) { (void)!::chown(t.c_str(), 65534, 65534); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.spoil && std::string(c.name) == "one of another user" && ::geteuid() != 0) continue;
    Restore();
    ASSERT_EQ(EnterResultInChild(firstRename, true), 128 + SIGKILL);
    fs::remove("stop.txt");
    ASSERT_TRUE(fs::exists(kCommitRecordFile));
    std::vector<std::string> temps;
    for (const auto& e : Entries())
      if (e[0] == '.') temps.push_back(e);
    ASSERT_EQ(temps.size(), 2u);
    if (c.spoil) c.spoil(temps[1]);
    const std::vector<std::string> before = Entries();
    int code = 0;
    try {
      RecoverDataDirectory(kDataFiles);
    } catch (const ProgramEnd& e) {
      code = e.code;
      EXPECT_NE(e.detail.find("mitään ei siirretty"), std::string::npos) << e.detail;
    }
    if (!c.spoil) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(Files(), State::New);
      ExpectOnlyDataFiles();
    } else {
      EXPECT_EQ(code, errcode::AccessDenied);
      EXPECT_EQ(Files(), State::Old);
      EXPECT_EQ(Entries(), before);  // nothing moved, nothing removed
    }
  }
}

TEST_F(CommitTest, ARecordThatIsNotWholeIsRolledBack) {
  const std::string temp = ".sarja01.dat.tmpQw3rTy";
  test::WriteBytes(temp, EncodeLeague(EmptyLeague(), 1));
  for (const std::string& record : {std::string("PALLO-COMMIT 1\n2\n22:") + temp, std::string("garbage"),
                                    std::string()}) {
    test::WriteBytes(kCommitRecordFile, Bytes(record.begin(), record.end()));
    test::WriteBytes(temp, EncodeLeague(EmptyLeague(), 1));
    RecoverDataDirectory(kDataFiles);
    EXPECT_EQ(ReadBytes("sarja01.dat"), oldLeague_);
    ExpectOnlyDataFiles();
  }
}

// A commit record as CommitFiles writes it, for renames of temp over
// target with content.
uint64_t Fnv(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}
struct Rename {
  std::string temp, target, content;
};
std::string RecordOf(const std::vector<Rename>& renames) {
  std::string out = "PALLO-COMMIT 1\n" + std::to_string(renames.size()) + "\n";
  for (const Rename& r : renames) {
    out += std::to_string(r.temp.size()) + ":" + r.temp + "\n";
    out += std::to_string(r.target.size()) + ":" + r.target + "\n";
    out += std::to_string(r.content.size()) + " " + std::to_string(Fnv(r.content)) + "\n";
  }
  return out + "end " + std::to_string(Fnv(out)) + "\n";
}

// A record left in a received directory moves nothing but a temporary
// file of this program over the file a data file leads to: any other
// rename it names is refused with 5, and every file stays where it is.
TEST_F(CommitTest, ARecordNamingOtherFilesMovesNothing) {
  const std::string outside = dir_ + "-outside";
  fs::create_directory(outside);
  const std::string victim = outside + "/victim", content = "planted";
  const Bytes items = ReadBytes(kLongOddsFile);
  struct Case {
    const char* name;
    Rename rename;
  };
  for (const Case& c : {Case{"a file here over one outside", {"evil.txt", victim, content}},
                        Case{"a temporary name over a file no data file leads to",
                             {outside + "/.victim.tmpAbCdEf", victim, content}},
                        Case{"another file here over a data file", {"notes.txt", kLongOddsFile, content}},
                        Case{"a temporary name of another file over a data file",
                             {".notes.txt.tmpAbCdEf", kLongOddsFile, content}}}) {
    SCOPED_TRACE(c.name);
    test::WriteBytes(victim, {1, 2, 3});
    test::WriteBytes(c.rename.temp, Bytes(content.begin(), content.end()));
    const std::string record = RecordOf({c.rename});
    test::WriteBytes(kCommitRecordFile, Bytes(record.begin(), record.end()));
    int code = 0;
    std::string place;
    try {
      RecoverDataDirectory(kDataFiles);
    } catch (const ProgramEnd& e) {
      code = e.code;
      place = e.place;
    }
    EXPECT_EQ(code, errcode::AccessDenied);
    EXPECT_EQ(place, std::string("open ") + kCommitRecordFile);
    EXPECT_EQ(ReadBytes(victim), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes(kLongOddsFile), items);
    EXPECT_EQ(ReadText(c.rename.temp), content);
    EXPECT_TRUE(fs::exists(kCommitRecordFile));
    fs::remove(c.rename.temp);
    fs::remove(kCommitRecordFile);
  }
  // The same record naming this program's own rename is completed.
  const std::string temp = ".pitka.dat.tmpAbCdEf";
  const std::string fresh(kLongOddsFileSize, 'n');
  test::WriteBytes(temp, Bytes(fresh.begin(), fresh.end()));
  const std::string record = RecordOf({{temp, kLongOddsFile, fresh}});
  test::WriteBytes(kCommitRecordFile, Bytes(record.begin(), record.end()));
  RecoverDataDirectory(kDataFiles);
  EXPECT_EQ(ReadText(kLongOddsFile), fresh);
  ExpectOnlyDataFiles();
  // Through a link out of the directory, or a dangling one, start-up moves
  // nothing: a record someone left beside a file of theirs placed next to
  // the link's target would replace that target, or create it.
  const Bytes kept = ReadBytes(kLongOddsFile);
  fs::rename(kLongOddsFile, outside + "/items");
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "a dangling link" : "a link to a file outside");
    const std::string target = outside + (dangling ? "/none" : "/items");
    fs::remove(kLongOddsFile);
    fs::create_symlink(target, kLongOddsFile);
    const std::string linkedTemp = outside + "/." + fs::path(target).filename().string() + ".tmpXy12Zw";
    const std::string placed(kLongOddsFileSize, 'a');
    test::WriteBytes(linkedTemp, Bytes(placed.begin(), placed.end()));
    const std::string linked = RecordOf({{linkedTemp, target, placed}});
    test::WriteBytes(kCommitRecordFile, Bytes(linked.begin(), linked.end()));
    int code = 0;
    try {
      RecoverDataDirectory(kDataFiles);
    } catch (const ProgramEnd& e) {
      code = e.code;
    }
    EXPECT_EQ(code, errcode::AccessDenied);
    EXPECT_EQ(ReadBytes(outside + "/items"), kept);
    EXPECT_FALSE(fs::exists(outside + "/none"));
    EXPECT_EQ(ReadText(linkedTemp), placed);
    EXPECT_TRUE(fs::exists(kCommitRecordFile));
    fs::remove(linkedTemp);
    fs::remove(kCommitRecordFile);
  }
  fs::remove_all(outside);
}

TEST_F(CommitTest, StartUpRemovesOnlyItsOwnLeftovers) {
  const std::vector<std::string> own = {".pitka.dat.tmpAb12Cd", ".sarja01.dat.tmp000000", ".bfil.dat.tmpzzzzzz"};
  const std::vector<std::string> others = {".pitka.dat.tmpAb12C",  ".pitka.dat.tmpAb12Cde", "pitka.dat.tmpAb12Cd",
                                           ".muu.dat.tmpAb12Cd",   ".pitka.dat.tmpAb-2Cd",  ".sarja02.dat.tmpAb12Cd",
                                           "sarja01.dat.vioittunut"};
  for (const auto& n : own) test::WriteBytes(n, {1, 2});
  for (const auto& n : others) test::WriteBytes(n, {3});
  fs::create_directory(".pitka.dat.tmpDirDir");  // not a file: stays
  RecoverDataDirectory(kDataFiles);
  std::vector<std::string> expected = kDataFiles;
  expected.insert(expected.end(), others.begin(), others.end());
  expected.push_back(".pitka.dat.tmpDirDir");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
}

// A crash after the record was written and before the league was renamed
// leaves a saved change pending: the export completes it first, under the
// lock, and prints the league as it was saved.
TEST_F(CommitTest, TheExportCompletesAPendingCommitBeforeItReads) {
  test::StoreLeague(1, {"Alfa", "Gamma"}, {{"05.04.26", 1, 2, 0}});
  const Bytes saved = ReadBytes("sarja01.dat");
  test::WriteBytes("sarja01.dat", oldLeague_);
  const std::string temp = ".sarja01.dat.tmpAbCdEf";
  test::WriteBytes(temp, saved);
  const std::string record = RecordOf({{temp, "sarja01.dat", std::string(saved.begin(), saved.end())}});
  test::WriteBytes(kCommitRecordFile, Bytes(record.begin(), record.end()));
  const std::string csv = dir_ + ".csv";
  const int code = InChild(false, [&] {
    if (!std::freopen(csv.c_str(), "w", stdout)) ::_exit(99);
    const int status = ExportCommand({"1"});
    std::fflush(stdout);
    ::_exit(status);
  });
  EXPECT_EQ(code, 0);
  const std::string out = ReadText(csv);
  EXPECT_NE(out.find("Alfa,Gamma"), std::string::npos) << out;
  EXPECT_EQ(out.find("Beeta"), std::string::npos) << out;
  EXPECT_EQ(ReadBytes("sarja01.dat"), saved);
  EXPECT_FALSE(fs::exists(kCommitRecordFile));
  EXPECT_FALSE(fs::exists(temp));
  fs::remove(csv);
}

// The program's own start-up knows every data file, the coupons and the
// rows files too.
TEST_F(CommitTest, TakingTheDirectoryRemovesTheLeftoversOfEveryDataFile) {
  std::vector<std::string> own = {".bfil.dat.tmpa1b2c3", ".pitka.dat.tmpa1b2c3", ".vakio.dat.tmpa1b2c3",
                                  ".harava7.txt.tmpa1b2c3", ".harava7-2.txt.tmpa1b2c3", ".harava999.txt.tmpZZ9zz9"};
  for (int league = 1; league <= kLeagues; ++league) own.push_back("." + LeagueFileName(league) + ".tmpa1b2c3");
  for (const auto& n : own) test::WriteBytes(n, {1, 2});
  test::WriteBytes("vakio.dat", {5});
  const int code = InChild(false, [] { ::_exit(TakeDataDirectory() == -1 ? 0 : 1); });
  EXPECT_EQ(code, 0);
  std::vector<std::string> expected = kDataFiles;
  expected.push_back("vakio.dat");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
}

TEST_F(CommitTest, LeagueAndItemsSavedTogetherStopBeforeEitherOnAFullDisk) {
  int code = InChild(false, [] {
    g_stopAt = 5;  // the write of the second temporary file
    g_steps = 0;
    g_kill = false;
    SetFileStepHook(StopHook);
    CurrentLeague = 1;
    LoadLeague();
    ReadLongOddsFile();
    SaveLeagueAndLongOdds();
  });
  EXPECT_EQ(code, errcode::WriteFault);
  EXPECT_EQ(ReadText("stop.txt"), "write pitka.dat");
  fs::remove("stop.txt");
  EXPECT_EQ(ReadBytes("sarja01.dat"), oldLeague_);
  ExpectOnlyDataFiles();
}

// Removing a team renumbers the long-odds items of its league: the league
// and the items go in one commit, so a kill at the second rename (the items
// not yet in place) still leaves both new after start-up.
int KillAtSecondRename(FileStep step, const std::string&) {
  if (step == FileStep::Rename && ++g_steps == 2) ::raise(SIGKILL);
  return 0;
}

TEST_F(CommitTest, TeamRemovalChangingItemsIsOneCommit) {
  auto removeAlfa = [this](FileStepHook hook) {
    return InChild(false, [this, hook] {
      CurrentLeague = 1;
      FullLeagueLoad = 1;
      LoadLeague();
      ReadLongOddsFile();
      g_steps = 0;
      SetFileStepHook(hook);
      keys.PushText("Alfa");
      keys.PushChar(key::Enter);
      keys.PushChar('k');
      RemoveTeam();
    });
  };
  ASSERT_EQ(removeAlfa(nullptr), 0);
  KeepNewFiles();
  ASSERT_NE(newItems_, oldItems_);

  Restore();
  ASSERT_EQ(removeAlfa(KillAtSecondRename), 128 + SIGKILL);
  RecoverDataDirectory(kDataFiles);
  EXPECT_EQ(Files(), State::New);
  ExpectOnlyDataFiles();
}

}  // namespace
