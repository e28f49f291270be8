// The include check of the source floors: it passes on the real tree and
// names the file and line of an upward include or a two-file cycle. And the
// names the tests are listed by, which a person reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

class LayerCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pallo-layers-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }

  void File(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  std::string Check(const fs::path& dir, int* status, const std::string& cmake = "") {
    const std::string links = cmake.empty() ? "" : " " + e2e::Quote(cmake);
    return e2e::Run(std::string(PALLO_LAYER_TOOL) + " " + e2e::Quote(dir.string()) + links + " 2>&1", status);
  }
  // The floor libraries of a fixture tree, one pallo_floor line each.
  std::string Libraries(const std::string& lines) {
    File("CMakeLists.txt", "project(x)\n" + lines);
    return (root_ / "CMakeLists.txt").string();
  }

  fs::path root_;
};

TEST_F(LayerCheck, PassesOnTheSourceTree) {
  int status = -1;
  std::string out = Check(PALLO_SOURCE_DIR "/src", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
}

TEST_F(LayerCheck, PassesOnTheSourceTreeWithItsLibraries) {
  int status = -1;
  std::string out = Check(PALLO_SOURCE_DIR "/src", &status, PALLO_SOURCE_DIR "/CMakeLists.txt");
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
}

const char kFloorLibraries[] =
    "pallo_floor(screen)\npallo_floor(core screen)\npallo_floor(league core)\n"
    "pallo_floor(fixtures league)\npallo_floor(longodds fixtures)\npallo_floor(pools league)\n"
    "pallo_floor(services longodds pools)\npallo_floor(shell longodds pools)\n";

TEST_F(LayerCheck, AFloorLibraryLinkingAFloorAboveFails) {
  File("league/league.h", "#pragma once\n");
  std::string lines = kFloorLibraries;
  lines.replace(lines.find("pallo_floor(league core)"), 24, "pallo_floor(league core longodds)");
  int status = -1;
  std::string out = Check(root_, &status, Libraries(lines));
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("CMakeLists.txt:4: pallo_league links pallo_longodds, a floor not below it"), std::string::npos)
      << out;
}

TEST_F(LayerCheck, AnIncludeOfAFloorTheLibraryDoesNotLinkFails) {
  // pools and fixtures are side by side: neither links the other.
  File("league/league.h", "#pragma once\n");
  File("fixtures/list.h", "#pragma once\n#include \"league/league.h\"\n");
  File("pools/coupon.cpp", "#include \"league/league.h\"\n#include \"fixtures/list.h\"\n");
  File("shell/menu.cpp", "#include \"services/services.h\"\n");
  int status = -1;
  std::string out = Check(root_, &status, Libraries(kFloorLibraries));
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("pools/coupon.cpp:2: includes \"fixtures/list.h\", a header of the floor fixtures that "
                     "pallo_pools does not link"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("shell/menu.cpp:1: includes \"services/services.h\""), std::string::npos) << out;
  EXPECT_EQ(out.find("fixtures/list.h:"), std::string::npos) << out;
}

TEST_F(LayerCheck, AFloorWithoutALibraryOrALibraryOfNoFloorFails) {
  File("core/state.h", "#pragma once\n");
  std::string lines = kFloorLibraries;
  lines.replace(lines.find("pallo_floor(pools league)"), 25, "pallo_floor(extra league)");
  int status = -1;
  std::string out = Check(root_, &status, Libraries(lines));
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("CMakeLists.txt:7: pallo_extra is the library of no floor"), std::string::npos) << out;
  EXPECT_NE(out.find("CMakeLists.txt: no library for the floor pools"), std::string::npos) << out;
}

TEST_F(LayerCheck, DownwardAndSideIncludesPass) {
  File("screen/screen.h", "#pragma once\n");
  File("core/state.h", "#include \"screen/screen.h\"\n");
  File("league/league.h", "#include \"core/state.h\"\n#include <vector>\n");
  File("league/table.cpp", "#include \"league/league.h\"\n#include \"league/table.h\"\n");
  File("league/table.h", "#include \"league/league.h\"\n");
  File("shell/menu.cpp", "#include \"league/table.h\"\n#include \"services/services.h\"\n");
  int status = -1;
  std::string out = Check(root_, &status);
  EXPECT_EQ(status, 0) << out;
}

TEST_F(LayerCheck, AnUpwardIncludeIsNamedWithFileAndLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"core/state.h", "core/state.h:3: includes \"longodds/real6.h\""},
      {"league/roster.cpp", "league/roster.cpp:3: includes \"longodds/real6.h\""},
      {"screen/draw.cpp", "screen/draw.cpp:3: includes \"longodds/real6.h\""},
      {"services/x.cpp", "services/x.cpp:3: includes \"shell/real6.h\""},
  };
  for (const auto& [file, expected] : cases) {
    SCOPED_TRACE(file);
    fs::remove_all(root_);
    const std::string target = file.rfind("services", 0) == 0 ? "shell/real6.h" : "longodds/real6.h";
    File(file, "#pragma once\n#include <cstdint>\n#include \"" + target + "\"\n");
    int status = -1;
    std::string out = Check(root_, &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(expected), std::string::npos) << out;
  }
}

TEST_F(LayerCheck, TwoFilesOfOneFolderIncludingEachOtherFail) {
  File("longodds/listscreen.h", "#pragma once\n");
  File("longodds/itementry.h", "#pragma once\n");
  File("longodds/listscreen.cpp", "#include \"longodds/listscreen.h\"\n#include \"longodds/itementry.h\"\n");
  File("longodds/itementry.cpp", "#include \"longodds/itementry.h\"\n\n#include \"longodds/listscreen.h\"\n");
  int status = -1;
  std::string out = Check(root_, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("longodds/itementry and longodds/listscreen include each other"), std::string::npos) << out;
  EXPECT_NE(out.find("longodds/itementry.cpp:3"), std::string::npos) << out;
  EXPECT_NE(out.find("longodds/listscreen.cpp:2"), std::string::npos) << out;
}

// A file outside the floors could include anything unseen: it is a fault
// of its own, named, whatever it includes.
TEST_F(LayerCheck, AFileOutsideTheFloorsIsNamed) {
  File("core/state.h", "#pragma once\n");
  File("extra/helper.cpp", "#include \"shell/menu.h\"\n");
  File("loose.cpp", "#include \"core/state.h\"\n");
  int status = -1;
  std::string out = Check(root_, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("extra/helper.cpp: not in a floor; the floors are the folders screen core league"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("loose.cpp: not in a floor"), std::string::npos) << out;
  EXPECT_EQ(out.find("core/state.h"), std::string::npos) << out;
}

TEST_F(LayerCheck, BadArgumentsExitTwo) {
  int status = -1;
  Check(root_ / "missing", &status);
  EXPECT_EQ(status, 2);
  status = -1;
  Check(root_, &status, (root_ / "missing.txt").string());
  EXPECT_EQ(status, 2);
}

}  // namespace

namespace {

// Every parameterised case is listed under a name a person can read: a case
// struct without PrintTo shows up as "N-byte object <..>" in ctest's list.
TEST(TestNames, ParametersPrintAsWords) {
  int status = -1;
  const std::string list = e2e::Run(e2e::Quote(fs::read_symlink("/proc/self/exe").string()) + " --gtest_list_tests", &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(list.find("ParametersPrintAsWords"), std::string::npos) << list.substr(0, 200);
  for (size_t start = 0, end; (end = list.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = list.substr(start, end - start);
    EXPECT_EQ(line.find("-byte object"), std::string::npos) << line.substr(0, 120);
  }
}

}  // namespace
