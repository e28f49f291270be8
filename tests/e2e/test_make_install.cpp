// make install and make uninstall into a prefix of a test's own: what the
// install writes, that the installed program finds its module, and that
// the uninstall leaves the prefix as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Every path under root with its kind and contents.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(root)) return tree;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    tree[rel] = e.is_directory() ? std::string("dir") : "file " + Read(e.path());
  }
  return tree;
}

const fs::path kBuild = fs::path(PALLO_BINARY).parent_path();

// An optimised build without the sanitizers is what install takes.
bool Installable() {
  const std::string cache = Read(kBuild / "CMakeCache.txt");
  if (cache.find("PALLO_SANITIZE:BOOL=ON") != std::string::npos) return false;
  for (const char* t : {"=Release\n", "=RelWithDebInfo\n", "=MinSizeRel\n"})
    if (cache.find("CMAKE_BUILD_TYPE:STRING" + std::string(t)) != std::string::npos) return true;
  return false;
}

class MakeInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pallo-prefix-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    top_ = tmpl;
  }
  void TearDown() override { fs::remove_all(top_); }
  int Make(const std::string& target, const fs::path& prefix, std::string* out = nullptr) {
    int status = -1;
    const std::string said = e2e::Run("make -s -C " + e2e::Quote(PALLO_SOURCE_DIR) + " " + target +
                                          " PREFIX=" + e2e::Quote(prefix.string()) +
                                          " BUILD=" + e2e::Quote(kBuild.string()) + " 2>&1",
                                      &status);
    if (out) *out = said;
    return status;
  }
  fs::path top_;
};

bool Stripped(const fs::path& p) {
  const std::string bytes = Read(p);
  return !bytes.empty() && bytes.find(".symtab") == std::string::npos &&
         bytes.find(".debug_info") == std::string::npos;
}

TEST_F(MakeInstallTest, InstallsStrippedAndUninstallLeavesThePrefixAsItWas) {
  // A prefix that holds things of its own, one of them in a folder the
  // install also uses.
  const fs::path prefix = top_ / "usr";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "doc");
  std::ofstream(prefix / "bin" / "other") << "kept";
  const auto before = Tree(top_);

  std::string said;
  if (!Installable()) {
    EXPECT_NE(Make("install", prefix, &said), 0) << said;
    EXPECT_NE(said.find("install from"), std::string::npos) << said;
    EXPECT_EQ(Tree(top_), before) << "a refused install wrote something";
    return;
  }
  ASSERT_EQ(Make("install", prefix, &said), 0) << said;
  for (const char* f : {"bin/pallo", "lib/pallo/PALLOSA.OVR", "share/man/man1/pallo.1", "share/man/fi/man1/pallo.1"})
    EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
  EXPECT_EQ(Read(prefix / "share/man/fi/man1/pallo.1"), Read(fs::path(PALLO_SOURCE_DIR) / "doc/pallo.fi.1"));
  EXPECT_TRUE(Stripped(prefix / "bin/pallo"));
  EXPECT_TRUE(Stripped(prefix / "lib/pallo/PALLOSA.OVR"));
  EXPECT_LT(fs::file_size(prefix / "bin/pallo"), fs::file_size(PALLO_BINARY));
  EXPECT_EQ(fs::status(prefix / "bin/pallo").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

  // The installed program runs an import, which loads the module from
  // ../lib/pallo: stripping kept what the module and the program share.
  const fs::path data = top_ / "data";
  fs::create_directories(data);
  std::ofstream(data / "games.csv") << "Date,HomeTeam,AwayTeam,FTHG,FTAG\n02/08/25,Ahma,Hölmö,2,1\n";
  int status = -1;
  const std::string run = e2e::Run("cd " + e2e::Quote(data.string()) + " && " +
                                       e2e::Quote((prefix / "bin/pallo").string()) + " --init && " +
                                       e2e::Quote((prefix / "bin/pallo").string()) + " --import 1 games.csv 2>&1",
                                   &status);
  EXPECT_EQ(status, 0) << run;
  EXPECT_NE(run.find("Tuotu sarja 1"), std::string::npos) << run;
  fs::remove_all(data);

  // A second install over the first, then one uninstall.
  ASSERT_EQ(Make("install", prefix, &said), 0) << said;
  ASSERT_EQ(Make("uninstall", prefix, &said), 0) << said;
  EXPECT_EQ(Tree(top_), before);
}

// Into a prefix that is not there yet: the uninstall takes away every
// folder the install made, the prefix itself included, and no more.
TEST_F(MakeInstallTest, FoldersTheInstallMadeGoWithTheUninstall) {
  if (!Installable()) GTEST_SKIP() << "not an optimised build";
  const fs::path prefix = top_ / "new" / "deeper";
  std::string said;
  ASSERT_EQ(Make("install", prefix, &said), 0) << said;
  EXPECT_TRUE(fs::is_regular_file(prefix / "bin/pallo"));
  // Something of the user's in a folder the install made stays, and so does that folder.
  std::ofstream(prefix / "share" / "man" / "man1" / "muu.1") << "kept";
  ASSERT_EQ(Make("uninstall", prefix, &said), 0) << said;
  const auto left = Tree(top_);
  const std::map<std::string, std::string> want = {{"new", "dir"},
                                                   {"new/deeper", "dir"},
                                                   {"new/deeper/share", "dir"},
                                                   {"new/deeper/share/man", "dir"},
                                                   {"new/deeper/share/man/man1", "dir"},
                                                   {"new/deeper/share/man/man1/muu.1", "file kept"}};
  EXPECT_EQ(left, want);
}

TEST_F(MakeInstallTest, AFreshPrefixGoesWholeWithTheUninstall) {
  if (!Installable()) GTEST_SKIP() << "not an optimised build";
  const fs::path prefix = top_ / "new" / "deeper";
  std::string said;
  ASSERT_EQ(Make("install", prefix, &said), 0) << said;
  ASSERT_EQ(Make("install", prefix, &said), 0) << said;  // the folders of the first stay on record
  ASSERT_EQ(Make("uninstall", prefix, &said), 0) << said;
  EXPECT_FALSE(fs::exists(top_ / "new"));
  // An uninstall with nothing installed changes nothing.
  ASSERT_EQ(Make("uninstall", prefix, &said), 0) << said;
  EXPECT_FALSE(fs::exists(top_ / "new"));
}

}  // namespace
