// End-to-end: the built program and its module in a real terminal (tmux).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "harness.h"
#include "services/storage.h"
#include "tmux_session.h"

namespace {

using e2e::Quote;

constexpr const char* kBinary = PALLO_BINARY;

class EndToEnd : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    tmux = std::make_unique<e2e::Tmux>(dir_);
  }
  void TearDown() override {
    tmux.reset();
    ProgramTest::TearDown();
  }
  // Starts the program directly as the pane's command.
  void StartProgram(const std::string& binary = kBinary, const std::string& env = "") {
    tmux->Start(env + "exec " + Quote(binary));
  }
  // Starts it under a shell that notes its status and what the terminal
  // is like afterwards, and keeps the window open to be read.
  void StartInShell(const std::string& binary = kBinary, const std::string& env = "") {
    tmux->Start(env + Quote(binary) + "; echo $? > status; stty -a > stty.txt; sleep 30");
  }
  bool TableShown() { return tmux->WaitForText(23, "Yhteensä"); }
  int ProgramPid() {
    int shell = std::stoi(tmux->Format("#{pane_pid}"));
    std::string child = e2e::Run("pgrep -P " + std::to_string(shell) + " -x pallo");
    return child.empty() ? -1 : std::stoi(child);
  }
  std::string ReadFile(const std::string& name) {
    std::ifstream f(dir_ + "/" + name);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  bool WaitForFile(const std::string& name) {
    return tmux->WaitFor([&] { return !ReadFile(name).empty(); });
  }
  void ExpectRestored() {
    ASSERT_TRUE(WaitForFile("stty.txt"));
    std::string stty = ReadFile("stty.txt");
    EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
    EXPECT_EQ(stty.find("-icanon"), std::string::npos);
    EXPECT_EQ(stty.find("-echo "), std::string::npos);
    EXPECT_EQ(tmux->Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux->Format("#{cursor_flag}"), "1");
  }

  std::unique_ptr<e2e::Tmux> tmux;
};

TEST_F(EndToEnd, FirstScreenTextAndColours) {
  WriteDataFiles();
  StoreLeagueOne();
  StartProgram();
  ASSERT_TRUE(TableShown()) << tmux->Line(23);
  auto lines = tmux->Lines();
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[0], "┌" + [] { std::string s; for (int i = 0; i < 78; ++i) s += "─"; return s; }() + "┐");
  EXPECT_EQ(lines[1], "│   ASETU     SARJA     TAULU     TOIMI     VAKIO     PITKÄ         F10 = MENU │");
  EXPECT_EQ(lines[2].substr(0, 9), "├──");
  EXPECT_EQ(lines[3], "│                 Jal.Eng.Val                                                  │");
  EXPECT_EQ(lines[5], "│                 o  v  t  h  maalit p                                         │");
  EXPECT_EQ(lines[7], "│   Hölmö         1  1  0  0   2-  0  3                                        │");
  EXPECT_EQ(lines[8], "│   Ahma          1  0  0  1   0-  2  0                                        │");
  EXPECT_EQ(lines[22], "│                                  Yhteensä                                    │");
  auto bar = tmux->Cells(2);
  ASSERT_EQ(bar.size(), 80u);
  EXPECT_EQ(bar[4].fg, 14);  // light cyan (PC 11 -> ANSI bright cyan)
  EXPECT_EQ(bar[4].bg, 0);
  EXPECT_EQ(bar[0].fg, 15);  // the frame in white
  auto row8 = tmux->Cells(8);
  EXPECT_EQ(row8[4].ch, "H");
  EXPECT_EQ(row8[4].fg, 15);
  EXPECT_EQ(tmux->Format("#{cursor_flag}"), "0");
  EXPECT_EQ(tmux->Format("#{alternate_on}"), "1");
}

struct ExitCase {
  const char* name;
  const char* remove;    // data file to take away
  long truncateTo;       // or to shorten, when >= 0
  bool hideModule;
  int code;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class EndToEndExit : public EndToEnd, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(EndToEndExit, FatalErrorReportAndStatus) {
  const ExitCase& c = GetParam();
  WriteDataFiles();
  if (c.remove) std::filesystem::remove(dir_ + "/" + c.remove);
  if (c.truncateTo >= 0) std::filesystem::resize_file(dir_ + "/pitka.dat", static_cast<uintmax_t>(c.truncateTo));
  std::string binary = kBinary;
  std::string env;
  if (c.hideModule) {
    // A copy of the program with no module beside it, nor here, nor on PATH.
    std::filesystem::create_directory(dir_ + "/bin");
    binary = dir_ + "/bin/pallo";
    std::filesystem::copy_file(kBinary, binary);
    env = "PATH=/usr/bin:/bin ";
  }
  StartInShell(binary, env);
  ASSERT_TRUE(WaitForFile("status")) << tmux->Line(1);
  EXPECT_EQ(std::stoi(ReadFile("status")), c.code);
  char want[40];
  std::snprintf(want, sizeof want, "Runtime error %03d at ", c.code);
  std::string screen;
  for (auto& l : tmux->Lines()) screen += l + "\n";
  EXPECT_NE(screen.find(want), std::string::npos) << screen;
  ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Codes, EndToEndExit,
                         ::testing::Values(ExitCase{"MissingBfil", "bfil.dat", -1, false, 2},
                                           ExitCase{"MissingPitka", "pitka.dat", -1, false, 2},
                                           ExitCase{"ShortPitka", nullptr, 100, false, 100},
                                           ExitCase{"ModuleOutOfReach", nullptr, -1, true, 208}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, F10SplitAcrossReadsOpensTheMenu) {
  WriteDataFiles();
  StoreLeagueOne();
  StartProgram();
  ASSERT_TRUE(TableShown());
  tmux->Hex("1b 5b");  // ESC [
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  tmux->Hex("32 31 7e");  // 2 1 ~
  EXPECT_TRUE(tmux->WaitForText(2, "ASETUKSET")) << tmux->Line(2);
  tmux->Keys("Escape");
  EXPECT_TRUE(tmux->WaitFor([&] { return tmux->Line(2).find("ASETUKSET") == std::string::npos; }));
}

TEST_F(EndToEnd, ResizeBelowTheScreenAndBack) {
  WriteDataFiles();
  StoreLeagueOne();
  StartProgram();
  ASSERT_TRUE(TableShown());
  tmux->Resize(70, 20);
  EXPECT_TRUE(tmux->WaitFor([&] {
    for (auto& l : tmux->Lines())
      if (l.find("80x25") != std::string::npos) return true;
    return false;
  })) << tmux->Line(1);
  tmux->Resize(80, 25);
  EXPECT_TRUE(TableShown());
  EXPECT_EQ(tmux->Line(4), "│                 Jal.Eng.Val                                                  │");
  EXPECT_EQ(tmux->Line(8), "│   Hölmö         1  1  0  0   2-  0  3                                        │");
}

class EndToEndSignal : public EndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(EndToEndSignal, TerminalRestoredAfterSignal) {
  WriteDataFiles();
  StoreLeagueOne();
  tmux->Start("ulimit -c 0; " + Quote(kBinary) + "; echo $? > status; stty -a > stty.txt; sleep 30");
  ASSERT_TRUE(TableShown());
  int pid = ProgramPid();
  ASSERT_GT(pid, 0);
  ::kill(pid, GetParam());
  ASSERT_TRUE(WaitForFile("status"));
  EXPECT_EQ(std::stoi(ReadFile("status")), 128 + GetParam());
  ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndToEndSignal, ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(EndToEnd, GoneWithinASecondAfterTheWindowCloses) {
  WriteDataFiles();
  StoreLeagueOne();
  StartProgram();
  ASSERT_TRUE(TableShown());
  int pid = std::stoi(tmux->Format("#{pane_pid}"));
  ASSERT_EQ(::kill(pid, 0), 0);
  tmux->KillWindow();
  auto start = std::chrono::steady_clock::now();
  // A zombie has ended; who reaps it is the business of its new parent.
  auto ended = [pid] {
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto paren = all.rfind(')');
    return paren != std::string::npos && paren + 2 < all.size() && all[paren + 2] == 'Z';
  };
  bool gone = tmux->WaitFor(ended, 1000);
  EXPECT_TRUE(gone) << "still running after "
                    << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()
                    << " ms";
}

TEST_F(EndToEnd, RefusesWithoutATerminal) {
  WriteDataFiles();
  int status = 0;
  std::string out = e2e::Run("cd " + Quote(dir_) + " && " + Quote(kBinary) + " </dev/null 2>&1 | cat", &status);
  EXPECT_NE(out.find("pääte"), std::string::npos) << out;
  out = e2e::Run("cd " + Quote(dir_) + " && " + Quote(kBinary) + " </dev/null >/dev/null 2>&1; echo $?");
  EXPECT_EQ(out, "1\n");
}

TEST_F(EndToEnd, InitCreatesEmptyFilesWithoutOverwriting) {
  test::WriteBytes("bfil.dat", {1, 2, 3});
  std::string out = e2e::Run("cd " + Quote(dir_) + " && " + Quote(kBinary) + " --init");
  EXPECT_EQ(test::ReadBytes("bfil.dat"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(test::ReadBytes("pitka.dat"), std::vector<uint8_t>(kLongOddsFileSize, 0));
  std::filesystem::remove("bfil.dat");
  e2e::Run("cd " + Quote(dir_) + " && " + Quote(kBinary) + " --init");
  EXPECT_EQ(test::ReadBytes("bfil.dat"), std::vector<uint8_t>(kBetFlagsSize, 0));
}

TEST_F(EndToEnd, MenuSessionEndsWithPoistu) {
  WriteDataFiles();
  StoreLeagueOne();
  LeagueData eight = EmptyLeague();
  eight.teamCount = 1;
  eight.teams[1].name = "Kiekko"_cp;
  WriteLeagueFile(8, eight);
  StartInShell();
  ASSERT_TRUE(TableShown());
  // SARJA, league 8.
  tmux->Keys("F10");
  ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
  tmux->Keys("Right Down Down Down Down Down Down Down Enter");
  ASSERT_TRUE(tmux->WaitForText(4, "Jää.Suo.SM")) << tmux->Line(4);
  EXPECT_NE(tmux->Line(8).find("Kiekko"), std::string::npos);
  // TAULUKOT, home table, via Esc 0 instead of F10.
  tmux->Keys("Escape");
  tmux->Literal("0");
  ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
  tmux->Keys("Right Right Down Enter");
  ASSERT_TRUE(tmux->WaitForText(23, "Kotona"));
  // Back to league 1, still the home table.
  tmux->Keys("F10");
  ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
  tmux->Keys("Right Enter");
  ASSERT_TRUE(tmux->WaitForText(4, "Jal.Eng.Val"));
  EXPECT_NE(tmux->Line(23).find("Kotona"), std::string::npos);
  // TAULUKOT / Lis. jouk.
  tmux->Keys("F10");
  ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
  tmux->Keys("Right Right Down Down Down Down Down Enter");
  ASSERT_TRUE(tmux->WaitForText(25, "Joukkueen nimi?"));
  tmux->Literal("Uusi Ässä");
  tmux->Keys("Enter");
  ASSERT_TRUE(tmux->WaitFor([&] {
    for (auto& l : tmux->Lines())
      if (l.find("Uusi Ässä") != std::string::npos) return true;
    return false;
  }));
  // ASETUKSET / Poistu.
  tmux->Keys("F10");
  ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
  tmux->Keys("Down Enter");
  ASSERT_TRUE(WaitForFile("status"));
  EXPECT_EQ(ReadFile("status"), "0\n");
  ExpectRestored();
  LeagueData one;
  ReadLeagueFile(1, one);
  EXPECT_EQ(one.teamCount, 3);
  EXPECT_EQ(one.teams[3].name, "Uusi Ässä"_cp);
}

}  // namespace
