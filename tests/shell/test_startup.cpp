/*
 * Runs program start-up and checks the first table, the reading of the two data files, the end
 * codes and the search for the service module. Start calls RunProgram with scripted keys, so
 * files, league and services must be in place before it; the checks then read the globals and
 * Screen. The module tests call AttachServiceModuleFrom directly on a list of directories. Runs
 * that need an unprivileged user go through a child process.
 */
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/item.h"
#include "harness.h"
#include "bad_module.h"
#include "league/table.h"
#include "league/storage.h"
#include "shell/startup.h"

using test::Attr;
using test::Colors;
using test::ReadBytes;
using test::Row;
using test::Text;
using test::WriteBytes;

namespace {

class StartupTest : public test::ProgramTest {
 protected:
  bool ScreenIsBlank() {
    for (const auto& c : Screen.cells)
      if (c.ch != ' ') return false;
    return true;
  }
  int Start() {
    return RunUntilKeysEnd([] { RunProgram("pallo", false); });
  }
};

TEST_F(StartupTest, FirstScreenIsTheTotalTableOfLeagueOne) {
  WriteDataFiles();
  StoreLeagueOne();
  EXPECT_EQ(Start(), test::kWaitingForKey);  // waiting for a key
  EXPECT_EQ(CurrentLeague, 1);
  EXPECT_EQ(LoadedLeague, 1);
  EXPECT_EQ(FullLeagueLoad, 1);
  EXPECT_EQ(TableMode, 0);
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_EQ(Text(1, 3, 3), "├──");
  EXPECT_EQ(Text(80, 80, 5), "┤");
  EXPECT_EQ(Text(5, 78, 2), "ASETU     SARJA     TAULU     TOIMI     VAKIO     PITKÄ         F10 = MENU");
  EXPECT_EQ(Attr(5, 2), AttrOf(Role::Menu));
  EXPECT_EQ(Attr(78, 2), AttrOf(Role::Menu));
  EXPECT_EQ(Attr(4, 2), AttrOf(Role::Normal));
  EXPECT_EQ(Text(19, 30, 4), "Jal.Eng.Val ");
  EXPECT_EQ(Text(19, 38, 6), "o  v  t  h  maalit p");
  // One 2-0 win gives 3 points. Text counts cells: columns 5 to 39 are 35 characters, with ö as
  // one.
  EXPECT_EQ(Text(5, 39, 8), "Hölmö         1  1  0  0   2-  0  3");
  EXPECT_EQ(Text(5, 39, 9), "Ahma          1  0  0  1   0-  2  0");
  EXPECT_EQ(Text(36, 43, 23), "Yhteensä");
  EXPECT_EQ(Text(1, 80, 25), std::string(80, ' '));
  EXPECT_EQ(Attr(10, 8), AttrOf(Role::Normal));
  EXPECT_EQ(Screen.attr, AttrOf(Role::Normal));
  EXPECT_TRUE(Screen.cursorHidden);
  EXPECT_EQ(svc::OfferDates, 1);
}

TEST_F(StartupTest, ReadsBothDataFilesWhole) {
  std::vector<uint8_t> flags(kBetFlagsSize), items(kLongOddsFileSize + 7);
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = static_cast<uint8_t>(i % 3);
  // 7 is odd, so the bytes take all 256 values before they repeat (index 37 gives 259, stored as
  // 3), and a record read a few bytes off would not match.
  for (size_t i = 0; i < items.size(); ++i) items[i] = static_cast<uint8_t>(i * 7);
  flags.push_back(0xEE);  // longer files are accepted: only the record is read
  WriteBytes("bfil.dat", flags);
  WriteBytes("pitka.dat", items);
  EXPECT_EQ(Start(), test::kWaitingForKey);
  EXPECT_TRUE(std::equal(BetLeagueFlags.begin(), BetLeagueFlags.end(), flags.begin()));
  // Slots count from 1, so slot 1 lies at offset 0 of the file. Encoding an item back must give
  // the very bytes read.
  for (int slot = 1; slot <= kLongOddsSlots; ++slot) {
    uint8_t back[kLongOddsItemSize];
    EncodeItem(LongOddsList[slot], back);
    ASSERT_TRUE(std::equal(back, back + kLongOddsItemSize, items.begin() + (slot - 1) * kLongOddsItemSize)) << slot;
  }
  EXPECT_EQ(ReadBytes("bfil.dat"), flags);  // reading changes nothing
}

struct FileFault {
  const char* name;
  const char* file;
  long size;  // -1: missing
  int code;
};
void PrintTo(const FileFault& c, std::ostream* os) { *os << c.name; }

class StartupFaultTest : public StartupTest, public ::testing::WithParamInterface<FileFault> {};

TEST_P(StartupFaultTest, EndsWithTheCodeBeforeTheTable) {
  const FileFault& f = GetParam();
  WriteDataFiles();
  StoreLeagueOne();
  // A size of 0 or more cuts the file, which must exist for that; a negative size removes it.
  if (f.size < 0) std::filesystem::remove(f.file);
  else std::filesystem::resize_file(f.file, static_cast<uintmax_t>(f.size));
  EXPECT_EQ(Start(), f.code);
  EXPECT_NE(lastEnd_.find(f.file), std::string::npos) << lastEnd_;
  EXPECT_TRUE(ScreenIsBlank());
}

// A missing file ends with 2, a short one with 100; 19 is one byte less than the 20 flags.
INSTANTIATE_TEST_SUITE_P(Files, StartupFaultTest,
                         ::testing::Values(FileFault{"BfilMissing", "bfil.dat", -1, 2},
                                           FileFault{"PitkaMissing", "pitka.dat", -1, 2},
                                           FileFault{"BfilShort", "bfil.dat", 19, 100},
                                           FileFault{"BfilEmpty", "bfil.dat", 0, 100},
                                           FileFault{"PitkaShort", "pitka.dat", 2919, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, DataFileThatIsADirectoryIsNoReadWriteAccess) {
  WriteDataFiles();
  std::filesystem::remove("pitka.dat");
  std::filesystem::create_directory("pitka.dat");
  EXPECT_EQ(Start(), 5);
}

// As root, file modes stop nothing: the child drops to an unprivileged user
// before it starts.
int StartAsNobody() {
  return test::InChild(true, [] { RunProgram("pallo", false); });
}

TEST_F(StartupTest, WriteProtectedDataFilesEndWithFive) {
  // Both files are made writable again in each pass before one is protected, so the mode left by
  // the pass before cannot cause the 5.
  for (const char* file : {"bfil.dat", "pitka.dat"}) {
    SCOPED_TRACE(file);
    WriteDataFiles();
    ::chmod(dir_.c_str(), 0777);
    ::chmod("bfil.dat", 0666);
    ::chmod("pitka.dat", 0666);
    ::chmod(file, 0444);
    EXPECT_EQ(StartAsNobody(), 5);
  }
  // The same files, writable, start normally for that user.
  ::chmod("bfil.dat", 0666);
  ::chmod("pitka.dat", 0666);
  // A control run: the same user in the same directory succeeds, so the 5 above came from the file
  // mode.
  EXPECT_EQ(StartAsNobody(), 0);
}

TEST_F(StartupTest, MissingModuleEndsAtTheFirstServiceCall) {
  // Without the services the league load comes first, before the data files.
  AttachServices(nullptr);
  EXPECT_EQ(Start(), 208);
  EXPECT_NE(lastEnd_.find("LoadLeague"), std::string::npos);
  EXPECT_TRUE(ScreenIsBlank());
}

TEST_F(StartupTest, ModuleSearchFindsNothingHere) {
  // No PALLOSA.OVR in the directory, beside the test binary or on PATH.
  AttachServices(nullptr);
  // Copied, because setenv may make the pointer from getenv invalid.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", dir_.c_str(), 1);
  AttachServiceModuleFrom(ServiceModuleDirs("/nonexistent"), 2);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(AttachedServices(), nullptr);
  WriteBytes("PALLOSA.OVR", {'n', 'o', 't', ' ', 'E', 'L', 'F'});
  // The bad file lies in the current directory, which comes after the program's own two places.
  // Here a bad module is skipped; in an own place it ends the program with 208.
  AttachServiceModuleFrom(ServiceModuleDirs("/nonexistent"), 2);
  EXPECT_EQ(AttachedServices(), nullptr);  // a file that is no module is passed over
}

// A module beside the program and another in the current (data) directory.
class ModuleSearchTest : public StartupTest {
 protected:
  // PATH is pointed at nothing so that a module installed on the machine cannot be found, and the
  // services are detached so that whatever is attached later came from the search. The file named
  // by PALLO_TEST_MARK receives the path of the module that was loaded.
  void SetUp() override {
    StartupTest::SetUp();
    AttachServices(nullptr);
    std::filesystem::create_directories(dir_ + "/prog");
    mark_ = dir_ + "/loaded";
    ::setenv("PALLO_TEST_MARK", mark_.c_str(), 1);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("PALLO_TEST_MARK");
    StartupTest::TearDown();
  }
  void PlaceModule(const std::string& dir) {
    std::filesystem::copy_file(PALLO_MARK_MODULE, dir + "/PALLOSA.OVR");
  }
  // Gives the loaded module's path and a newline, or an empty string when there is no mark file.
  std::string Loaded() {
    std::ifstream f(mark_);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  std::string mark_, oldPath_;
};

TEST_F(ModuleSearchTest, TheProgramsOwnPlacesComeBeforeTheCurrentDirectory) {
  std::vector<std::string> dirs = ServiceModuleDirs(dir_ + "/prog");
  // Stops the test on a wrong count, as the lines below index up to 3. PATH adds one directory
  // here.
  ASSERT_EQ(dirs.size(), 4u);
  EXPECT_EQ(dirs[0], dir_ + "/prog");
  EXPECT_EQ(dirs[1], dir_ + "/prog/../lib/pallo");
  EXPECT_EQ(dirs[2], std::filesystem::current_path().string());
  EXPECT_EQ(dirs[3], "/nonexistent");
}

TEST_F(ModuleSearchTest, TheModuleBesideTheProgramIsLoadedAndTheOneHereNever) {
  PlaceModule(dir_ + "/prog");
  PlaceModule(".");
  AttachServiceModuleFrom(ServiceModuleDirs(dir_ + "/prog"), 2);
  EXPECT_EQ(AttachedModulePath(), dir_ + "/prog/PALLOSA.OVR");
  EXPECT_EQ(Loaded(), dir_ + "/prog/PALLOSA.OVR\n");  // the other one's code never ran
}

TEST_F(ModuleSearchTest, TheInstalledModuleDirectoryComesSecond) {
  std::filesystem::create_directories(dir_ + "/lib/pallo");
  PlaceModule(dir_ + "/lib/pallo");
  PlaceModule(".");
  AttachServiceModuleFrom(ServiceModuleDirs(dir_ + "/prog"), 2);
  EXPECT_EQ(Loaded(), dir_ + "/prog/../lib/pallo/PALLOSA.OVR\n");
}

TEST_F(ModuleSearchTest, WithNoneOfItsOwnTheCurrentDirectoryIsStillSearched) {
  PlaceModule(".");
  AttachServiceModuleFrom(ServiceModuleDirs(dir_ + "/prog"), 2);
  EXPECT_NE(AttachedServices(), nullptr);
  EXPECT_EQ(Loaded(), std::filesystem::current_path().string() + "/PALLOSA.OVR\n");
}

// The program's own module that cannot be attached ends the search: the
// one in the data directory never runs, and the reason is said.
class OwnBadModuleTest : public ModuleSearchTest, public ::testing::WithParamInterface<test::BadModuleCase> {};

TEST_P(OwnBadModuleTest, EndsWith208AndSaysWhyWithoutLookingElsewhere) {
  const test::BadModuleCase& c = GetParam();
  for (const std::string& own : {dir_ + "/prog", dir_ + "/lib/pallo"}) {
    SCOPED_TRACE(own);
    // Clears the modules and the mark of the pass before, which would block the copying or be
    // taken for this pass's result.
    std::filesystem::remove_all(dir_ + "/prog");
    std::filesystem::remove_all(dir_ + "/lib");
    std::filesystem::create_directories(own);
    // Needed in the second pass: the path prog/../lib/pallo resolves only while prog exists, even
    // if prog is empty.
    std::filesystem::create_directories(dir_ + "/prog");
    std::filesystem::remove("PALLOSA.OVR");
    std::filesystem::remove(mark_);
    // A good module as bait: if the search went on, it would be loaded and leave its path in the
    // mark file.
    PlaceModule(".");
    test::PlaceBadModule(c.kind, own + "/PALLOSA.OVR");
    ::chmod(dir_.c_str(), 0777);
    // The child's memory is lost to the test, so the reason comes back through a file. The
    // directory is open to everyone so that an unprivileged child can create it.
    const std::string detail = dir_ + "/detail";
    const int code = test::InChild(c.kind == test::BadModule::Unreadable, [&] {
      try {
        AttachServiceModuleFrom(ServiceModuleDirs(dir_ + "/prog"), 2);
      } catch (const ProgramEnd& e) {
        // The temporary stream closes at the end of the statement, so the text is written before
        // the exception goes on. Rethrowing keeps the end code for InChild.
        std::ofstream(detail) << e.detail;
        throw;
      }
    });
    EXPECT_EQ(code, 208);
    std::ifstream in(detail);
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    EXPECT_NE(said.find("PALLOSA.OVR\""), std::string::npos) << said;
    EXPECT_EQ(Loaded().find(std::filesystem::current_path().string() + "/PALLOSA.OVR\n"), std::string::npos) << Loaded();
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OwnBadModuleTest, ::testing::ValuesIn(test::kBadModules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ModuleFile, ACutOrBentHeaderIsDamageFoundBeforeMapping) {
  // A directory of its own: other runs of the suite may share /tmp.
  char tmpl[] = "/tmp/pallo-modfile-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string path = dir + "/PALLOSA.OVR";
  std::filesystem::copy_file(PALLO_MODULE, path, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(ModuleFileProblem(path), "");
  const auto whole = std::filesystem::file_size(path);
  // The sizes go from an empty file, over one shorter than the 4-byte ELF mark and one that ends
  // inside the header, to one that lacks just its last byte.
  for (uintmax_t size : {uintmax_t{0}, uintmax_t{3}, uintmax_t{40}, uintmax_t{200}, whole / 2, whole - 1}) {
    std::filesystem::resize_file(path, size);
    EXPECT_NE(ModuleFileProblem(path), "") << size;
    // Each cut starts from a whole copy; growing a file cut to 0 back to 3 would fill it with
    // zeros instead.
    std::filesystem::copy_file(PALLO_MODULE, path, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(StartupTest, IdleScreenIgnoresEverythingButF10AndF1) {
  WriteDataFiles();
  StoreLeagueOne();
  EXPECT_EQ(Start(), test::kWaitingForKey);
  ScreenBuffer first = Screen;
  ResetProgramState();
  // Without attached services the second start would end with 208.
  AttachServices(&svc::Table());
  // Plain D has the code that is also the PC scan code of F10, so it shows that a character is not
  // mistaken for the key that opens the menu.
  for (int c : {27, 13, int{'D'}, int{'k'}, int{'e'}, int{' '}, 8}) Key(static_cast<uint8_t>(c));
  for (uint8_t s : {scan::Up, scan::Down, scan::Left, scan::Right, scan::F2, scan::F9, scan::F11, scan::Home}) Ext(s);
  EXPECT_EQ(Start(), test::kWaitingForKey);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Screen.cells == first.cells);
  EXPECT_EQ(OpenMenu, 0);
}

}  // namespace
