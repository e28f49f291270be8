// tools/install-deps.sh decides what to install and how, against stand-ins
// for dpkg-query, id, sudo and apt-get: the machine's packages are never touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

// Runs the dependency script in a child bash whose PATH holds one temporary folder, so the
// commands it looks up there are the fixture's bash stubs and a link to the real env. Each table
// row describes a machine and the exit status, command log and output line expected on it. The
// stubs append to one log, which is compared whole, so the order and wording of the commands both
// count. A separate test gives the script a PATH with no commands at all.
struct InstallCase {
  const char* name;
  const char* installed;  // packages the stand-in dpkg-query knows, one per line
  const char* uid;
  bool hasSudo;
  bool aptFails;
  int status;
  const char* log;     // the commands run, as the stand-ins wrote them
  const char* output;  // a line the script must print, "" for none
  const char* args;    // the script's argument, "" for none
};

// Each name ends in a newline, the last too: the stub's read loop would skip an unterminated last
// line.
constexpr const char kAll[] =
    "cmake\ng++\nmake\npkg-config\nlibncurses-dev\nncurses-term\nlocales\nlibgtest-dev\nlibvterm-dev\ntmux\nprocps\n";
constexpr const char kNoTmuxNoVterm[] =
    "cmake\ng++\nmake\npkg-config\nlibncurses-dev\nncurses-term\nlocales\nlibgtest-dev\nprocps\n";

// With sudo each command logs twice: the sudo stub writes its line, then execs env, which sets
// DEBIAN_FRONTEND and starts the apt-get stub. In FailedInstallFails the update exits 100, so no
// install line follows and 100 is the script's status.
const InstallCase kInstallCases[] = {
    {"NothingMissing", kAll, "1000", false, false, 0, "", "", ""},
    {"RootInstallsDirectly", kNoTmuxNoVterm, "0", true, false, 0,
     "noninteractive apt-get update\n"
     "noninteractive apt-get install -y --no-install-recommends libvterm-dev tmux\n",
     "missing: libvterm-dev tmux", ""},
    {"UserGoesThroughSudo", kNoTmuxNoVterm, "1000", true, false, 0,
     "sudo env DEBIAN_FRONTEND=noninteractive apt-get update\n"
     "noninteractive apt-get update\n"
     "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends libvterm-dev tmux\n"
     "noninteractive apt-get install -y --no-install-recommends libvterm-dev tmux\n",
     "", ""},
    {"UserWithoutSudoIsToldTheLine", kNoTmuxNoVterm, "1000", false, false, 1, "",
     "  apt-get install -y libvterm-dev tmux", ""},
    {"FailedInstallFails", "", "0", false, true, 100, "noninteractive apt-get update\n", "", ""},
    {"RunNeedsOnlyTheTerminfoLibrary", "", "0", false, false, 0,
     "noninteractive apt-get update\n"
     "noninteractive apt-get install -y --no-install-recommends libncurses-dev\n",
     "missing: libncurses-dev", "--program"},
    {"RunWithTheTerminfoLibraryInstallsNothing", "libncurses-dev\n", "1000", false, false, 0, "", "", "--program"},
};

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }

class InstallScriptTest : public ::testing::TestWithParam<InstallCase> {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/pallo-install-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    bin_ = dir_ + "/bin";
    fs::create_directory(bin_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Stub(const std::string& name, const std::string& body) {
    std::ofstream(bin_ + "/" + name) << "#!/bin/bash\n" << body << "\n";
    fs::permissions(bin_ + "/" + name, fs::perms::owner_all);
  }
  // A missing file reads as empty, so a run that logs nothing matches a log of "".
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }

  std::string dir_, bin_;
};

TEST_P(InstallScriptTest, DecidesWhatToRunAndHow) {
  const InstallCase& c = GetParam();
  std::ofstream(dir_ + "/installed") << c.installed;
  const std::string log = dir_ + "/log";
  // Takes the third argument as the package name and uses only shell builtins, since the PATH
  // offers no other tools.
  Stub("dpkg-query", "while IFS= read -r p; do [ \"$p\" = \"$3\" ] && { echo -n installed; exit 0; }; done < " +
                        e2e::Quote(dir_ + "/installed") + "; exit 1");
  Stub("id", std::string("echo ") + c.uid);
  // Logs before it fails, so a failed command still appears in the log.
  Stub("apt-get", "echo \"$DEBIAN_FRONTEND apt-get $*\" >> " + e2e::Quote(log) +
                      (c.aptFails ? "; exit 100" : ""));
  if (c.hasSudo) Stub("sudo", "echo \"sudo $*\" >> " + e2e::Quote(log) + "; exec \"$@\"");
  // The sudo stub execs env by name, which is looked up in this PATH.
  fs::create_symlink("/usr/bin/env", bin_ + "/env");

  int status = -1;
  std::string out = e2e::Run("PATH=" + e2e::Quote(bin_) + " /bin/bash " +
                                 e2e::Quote(std::string(PALLO_SOURCE_DIR) + "/tools/install-deps.sh") + " " +
                                 c.args + " 2>&1",
                             &status);
  EXPECT_EQ(status, c.status) << out;
  EXPECT_EQ(Read("log"), c.log) << out;
  // An empty expectation skips the check; it does not demand silence.
  if (*c.output) {
    EXPECT_NE(out.find(c.output), std::string::npos) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, InstallScriptTest, ::testing::ValuesIn(kInstallCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InstallScript, WithoutDpkgItNamesThePackagesAndLeavesTheRestToConfigure) {
  int status = -1;
  std::string out = e2e::Run("PATH=/nonexistent /bin/bash " +
                                 e2e::Quote(std::string(PALLO_SOURCE_DIR) + "/tools/install-deps.sh") + " 2>&1",
                             &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("libgtest-dev libvterm-dev tmux"), std::string::npos) << out;
}

}  // namespace
