// End-to-end: the built program and its module in a real terminal (tmux).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness.h"
#include "bad_module.h"
#include "league/storage.h"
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
  // The shell itself lives through a Ctrl-C (a trap is no ignore: the
  // program gets the default action).
  void StartInShell(const std::string& binary = kBinary, const std::string& env = "") {
    tmux->Start("trap true INT; " + env + Quote(binary) + "; echo $? > status; stty -a > stty.txt; sleep 30");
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
    // tmux reads the pane's last output on its own time: wait for it.
    const std::string modes = "#{alternate_on}#{cursor_flag}#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_any_flag}";
    tmux->WaitFor([&] { return tmux->Format(modes) == "01000"; });
    EXPECT_EQ(tmux->Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux->Format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux->Format("#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_any_flag}"), "000");
  }

  // Forty items stored; the program started (under a shell that notes its
  // status when inShell), PITKÄVETO opened and its list reset, not yet left.
  void ResetTheLongOddsList(bool inShell) {
    WriteDataFiles();
    StoreLeagueOne();
    for (int n = 1; n <= kLongOddsSlots; ++n) LongOddsList[n] = test::LinkedItem(1, 1, 2, {2, 3, 4});
    test::WriteBytes("pitka.dat", LongOddsFileImage());
    if (inShell)
      StartInShell();
    else
      StartProgram();
    ASSERT_TRUE(TableShown());
    FromMenu("Right Right Right Right Right Enter");
    ASSERT_TRUE(tmux->WaitForText(4, "│R│"));
    tmux->Keys("Enter");  // the cursor starts on R
    ASSERT_TRUE(tmux->WaitForText(25, "Resetoi lista"));
    tmux->Literal("k");
    ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(25).find("Resetoi") == std::string::npos; }));
  }

  // F10, then the keys once the menu is open.
  void FromMenu(const std::string& keys) {
    tmux->Keys("F10");
    ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
    tmux->Keys(keys);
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
  bool initHint;  // the report is followed by the pallo --init line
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
  size_t report = screen.find(want);
  ASSERT_NE(report, std::string::npos) << screen;
  // The report stays one line of its own; the hint, when due, is the next.
  std::string next = screen.substr(screen.find('\n', report) + 1);
  next = next.substr(0, next.find('\n'));
  EXPECT_EQ(next == "Tyhjät datatiedostot luodaan komennolla pallo --init.", c.initHint) << screen;
  ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Codes, EndToEndExit,
                         ::testing::Values(ExitCase{"MissingBfil", "bfil.dat", -1, false, 2, true},
                                           ExitCase{"MissingPitka", "pitka.dat", -1, false, 2, true},
                                           ExitCase{"ShortPitka", nullptr, 100, false, 100, false},
                                           ExitCase{"ModuleOutOfReach", nullptr, -1, true, 208, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy of the program whose own PALLOSA.OVR cannot be attached, with a
// marking module in the data directory: the program and --import both end
// with 208 and the reason, and the data directory's module never runs.
class EndToEndBadModule : public EndToEnd, public ::testing::WithParamInterface<test::BadModuleCase> {};

TEST_P(EndToEndBadModule, EndsWith208AndTheDataDirectorysModuleNeverRuns) {
  const test::BadModuleCase& c = GetParam();
  WriteDataFiles();
  std::filesystem::create_directory(dir_ + "/bin");
  const std::string binary = dir_ + "/bin/pallo";
  std::filesystem::copy_file(kBinary, binary);
  test::PlaceBadModule(c.kind, dir_ + "/bin/PALLOSA.OVR");
  std::filesystem::copy_file(PALLO_MARK_MODULE, dir_ + "/PALLOSA.OVR");
  std::ofstream(dir_ + "/a.csv") << "Date,HomeTeam,AwayTeam,FTHG,FTAG\n02/08/25,Ahma,Hölmö,2,1\n";
  // As root a file mode stops nothing: the runs drop to nobody.
  std::string as;
  if (::geteuid() == 0) {
    as = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
    ::chmod(dir_.c_str(), 0777);
    for (const char* f : {"bfil.dat", "pitka.dat"}) ::chmod((dir_ + "/" + f).c_str(), 0666);
  }
  const std::string env = "PALLO_TEST_MARK=" + Quote(dir_ + "/loaded") + " PATH=" + Quote(dir_) + " ";
  const std::string said = e2e::Run("cd " + Quote(dir_) + " && env " + env + as + Quote(binary) +
                                    " --import 1 a.csv 2>&1; echo status $?");
  EXPECT_NE(said.find("Runtime error 208 at load \"" + dir_ + "/bin/PALLOSA.OVR\"."), std::string::npos) << said;
  EXPECT_NE(said.find(c.reason), std::string::npos) << said;
  EXPECT_NE(said.find("status 208"), std::string::npos) << said;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/" + LeagueFileName(1)));

  StartInShell(binary, "env " + env + as);
  ASSERT_TRUE(WaitForFile("status")) << tmux->Line(1);
  EXPECT_EQ(std::stoi(ReadFile("status")), 208);
  std::string screen;  // the lines run on where the long path wraps them
  for (auto& l : tmux->Lines()) screen += l;
  EXPECT_NE(screen.find(c.reason), std::string::npos) << screen;
  EXPECT_EQ(ReadFile("loaded").find(dir_ + "/PALLOSA.OVR"), std::string::npos);  // never ran
  ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndToEndBadModule, ::testing::ValuesIn(test::kBadModules),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, F1ShowsTheHelpAndAnyKeyTheTableAgain) {
  WriteDataFiles();
  StoreLeagueOne();
  StartProgram();
  ASSERT_TRUE(TableShown());
  auto table = tmux->Lines();
  tmux->Keys("F1");
  ASSERT_TRUE(tmux->WaitForText(1, " OHJE ")) << tmux->Line(1);
  auto lines = tmux->Lines();
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[1].substr(0, 6), "│  V");  // the frame is three bytes of UTF-8
  EXPECT_NE(lines[1].find("Valikko avautuu taulukkonäytöltä F10:llä."), std::string::npos);
  EXPECT_NE(lines[2].find("paina Esc ja sitten 0, tai napsauta valikon nimeä hiirellä."), std::string::npos);
  EXPECT_NE(lines[8].find("TOIMI     pelit:"), std::string::npos) << lines[8];
  EXPECT_NE(lines[18].find("1 x 2     vakiokupongin merkit;"), std::string::npos) << lines[18];
  EXPECT_NE(lines[21].find("Ohjelma loppuu valikosta ASETU / Poistu."), std::string::npos);
  auto title = tmux->Cells(1);
  ASSERT_EQ(title.size(), 80u);
  EXPECT_EQ(title[36].ch, "O");
  EXPECT_EQ(title[36].fg, 11);  // yellow (PC 14)
  EXPECT_EQ(title[0].fg, 14);   // the frame in light cyan
  auto menuRow = tmux->Cells(10);
  EXPECT_EQ(menuRow[3].fg, 14);
  EXPECT_EQ(menuRow[13].fg, 15);
  tmux->Keys("Down");
  ASSERT_TRUE(TableShown());
  EXPECT_EQ(tmux->Lines(), table);
}

// Command lines typed at a shell in the window, as a user would.
TEST_F(EndToEnd, CommandLineOptionsAndTerminalTypes) {
  const std::string p = Quote(kBinary);
  tmux->Start(p + " --help; echo \"status=$?\"; sleep 30", 80, 60);
  ASSERT_TRUE(tmux->WaitFor([&] {
    for (auto& l : tmux->Lines())
      if (l == "status=0") return true;
    return false;
  })) << tmux->Line(1);
  std::string help;
  for (auto& l : tmux->Lines()) help += l + "\n";
  for (const char* want : {"Käyttö: pallo", "  --init ", "  -h, --help ", "  -V, --version ", "Näppäimet:",
                           "  F10 ", "  F1 / ? ", "  hiiri ", "Esc ja sitten 0", "ASETU / Poistu"})
    EXPECT_NE(help.find(want), std::string::npos) << want << "\n" << help;
  tmux.reset();
  tmux = std::make_unique<e2e::Tmux>(dir_);
  tmux->Start(p + " -h | head -1; " + p + " -V; echo \"s=$?\"; " + p + " --bogus; echo \"s=$?\"; TERM=dumb " + p +
                  "; echo \"s=$?\"; env -u TERM " + p + "; echo \"s=$?\"; TERM=nosuchterm " + p + "; echo \"s=$?\"; LC_ALL=C TERM=dumb " + p +
                  "; echo \"s=$?\"; sleep 30",
              120, 25);
  std::vector<std::string> want = {"Käyttö: pallo [VALITSIN]",
                                   "pallo 0.1",
                                   "s=0",
                                   "pallo: tuntematon valitsin '--bogus' (katso pallo --help)",
                                   "s=2",
                                   "pallo: TERM=dumb ei osaa koko näyttöä: ohjelma tarvitsee koko näytön päätteen "
                                   "(esimerkiksi TERM=xterm-256color)",
                                   "s=1",
                                   "pallo: TERM-muuttuja puuttuu: ohjelma tarvitsee koko näytön päätteen (esimerkiksi "
                                   "TERM=xterm-256color)",
                                   "s=1",
                                   "pallo: päätetyyppiä TERM=nosuchterm ei tunneta: ohjelma tarvitsee koko näytön "
                                   "päätteen (esimerkiksi TERM=xterm-256color)",
                                   "s=1",
                                   // In the C locale the message keeps to ASCII.
                                   "pallo: TERM=dumb ei osaa koko nayttoa: ohjelma tarvitsee koko nayton paatteen "
                                   "(esimerkiksi TERM=xterm-256color)",
                                   "s=1"};
  ASSERT_TRUE(tmux->WaitForText(13, "s=")) << tmux->Line(1);
  auto lines = tmux->Lines();
  ASSERT_GE(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[i], want[i]) << i;
}

TEST_F(EndToEnd, SmallWindowSaysQEndsAndQDoes) {
  WriteDataFiles();
  StoreLeagueOne();
  tmux->Start(Quote(kBinary) + "; echo $? > status; stty -a > stty.txt; sleep 30", 80, 24);
  ASSERT_TRUE(tmux->WaitForText(1, "Ikkuna on liian pieni (80x24)")) << tmux->Line(1);
  // Broken between words to the width of the window.
  auto trimmed = [&](int y) {
    std::string l = tmux->Line(y);
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l;
  };
  EXPECT_NE((trimmed(1) + " " + trimmed(2)).find("q lopettaa ohjelman."), std::string::npos) << tmux->Line(1);
  tmux->Literal("x");
  tmux->Literal("q");
  ASSERT_TRUE(WaitForFile("status"));
  EXPECT_EQ(std::stoi(ReadFile("status")), 0);
  ExpectRestored();
}

// Under LANG=C the screen keeps to ASCII: the frame in the terminal's line
// drawing (tmux keeps such cells as their VT100 letters), ä as a.
TEST_F(EndToEnd, AsciiLocaleDrawsWithLineDrawingAndPlainLetters) {
  WriteDataFiles();
  StoreLeagueOne();
  StartProgram(kBinary, "LANG=C LC_ALL=C ");
  ASSERT_TRUE(tmux->WaitForText(23, "Yhteensa")) << tmux->Line(23);
  EXPECT_EQ(tmux->Line(1), "l" + std::string(78, 'q') + "k");
  EXPECT_NE(tmux->Line(2).find("PITKA"), std::string::npos) << tmux->Line(2);
  EXPECT_EQ(tmux->Line(2).substr(0, 1), "x");
  EXPECT_NE(tmux->Line(8).find("Holmo"), std::string::npos) << tmux->Line(8);
  for (const std::string& l : tmux->Lines())
    for (unsigned char c : l) EXPECT_LT(c, 0x80) << l;
}

// A window of 60x20 that the terminal does not enlarge: the notice keeps
// inside its 60 columns, broken between words.
TEST_F(EndToEnd, SmallWindowNoticeFitsSixtyColumns) {
  WriteDataFiles();
  StoreLeagueOne();
  tmux->Start("exec " + Quote(kBinary), 60, 20);
  ASSERT_TRUE(tmux->WaitForText(1, "Ikkuna on liian pieni (60x20)")) << tmux->Line(1);
  std::string joined;
  for (const std::string& line : tmux->Lines()) {
    std::string l = line;
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (!l.empty()) joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, "Ikkuna on liian pieni (60x20): tarvitaan vähintään 80x25 merkkiä. q lopettaa ohjelman.");
  tmux->Literal("q");
  EXPECT_TRUE(tmux->WaitDead());
}

// A fatal report goes to standard error, after the terminal is back.
TEST_F(EndToEnd, FatalReportGoesToStandardError) {
  WriteDataFiles();
  std::filesystem::remove(dir_ + "/bfil.dat");
  tmux->Start(Quote(kBinary) + " 2>err.txt; echo $? > status; stty -a > stty.txt; sleep 30");
  ASSERT_TRUE(WaitForFile("status"));
  EXPECT_EQ(std::stoi(ReadFile("status")), 2);
  std::string err = ReadFile("err.txt");
  EXPECT_EQ(err, "Runtime error 002 at open bfil.dat.\nTyhjät datatiedostot luodaan komennolla pallo --init.\n");
  ExpectRestored();
  for (const std::string& l : tmux->Lines()) EXPECT_EQ(l.find("Runtime error"), std::string::npos) << l;
}

// make install into a temporary prefix; the installed program runs from a
// data directory elsewhere, and a module placed there is never loaded.
TEST_F(EndToEnd, InstalledProgramRunsFromAnyDirectoryAndUninstallRemovesIt) {
  const std::string prefix = dir_ + "/prefix";
  const std::string build = std::filesystem::path(kBinary).parent_path().string();
  const std::string make = "make -s -C " + Quote(PALLO_SOURCE_DIR) + " BUILD=" + Quote(build) + " PREFIX=" + Quote(prefix);
  {
    std::ifstream cache(build + "/CMakeCache.txt");
    std::stringstream text;
    text << cache.rdbuf();
    if (text.str().find("PALLO_SANITIZE:BOOL=ON") != std::string::npos ||
        text.str().find("CMAKE_BUILD_TYPE:STRING=Debug") != std::string::npos)
      GTEST_SKIP() << "install takes only an optimised build (test_make_install checks the refusal)";
  }
  int status = -1;
  std::string out = e2e::Run(make + " install 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  for (const char* f : {"/bin/pallo", "/lib/pallo/PALLOSA.OVR", "/share/man/man1/pallo.1"})
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix + f)) << f;

  std::filesystem::create_directory(dir_ + "/data");
  std::filesystem::current_path(dir_ + "/data");
  WriteDataFiles();
  StoreLeagueOne();
  std::filesystem::copy_file(PALLO_MARK_MODULE, "PALLOSA.OVR");
  tmux = std::make_unique<e2e::Tmux>(dir_ + "/data");
  tmux->Start("PALLO_TEST_MARK=" + Quote(dir_ + "/loaded") + " PATH=/usr/bin:/bin exec " + Quote(prefix + "/bin/pallo"));
  ASSERT_TRUE(TableShown()) << tmux->Line(1);
  EXPECT_NE(tmux->Line(8).find("Hölmö"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/loaded"));  // the module in the data directory never ran
  tmux.reset();
  std::filesystem::current_path(dir_);

  out = e2e::Run(make + " uninstall 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  // The install made the prefix itself: it goes too.
  EXPECT_FALSE(std::filesystem::exists(prefix));
}

TEST_F(EndToEnd, ClickToimiThenTulevatPelitShowsTheUpcomingGames) {
  ASSERT_EQ(std::system((Quote(PALLO_DEMO_TOOL) + " " + Quote(dir_) + " >/dev/null").c_str()), 0);
  // The same steps by keys first, for the screen to expect.
  StartProgram();
  ASSERT_TRUE(TableShown());
  tmux->Keys("F10 Right Right Right");
  ASSERT_TRUE(tmux->WaitForText(2, "TOIMINTO"));
  tmux->Keys("Enter");
  ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(2).find("TOIMINTO") == std::string::npos; }));
  tmux->WaitFor([] { return false; }, 300);
  const auto byKeys = tmux->Lines();
  tmux = std::make_unique<e2e::Tmux>(dir_);

  StartInShell();
  ASSERT_TRUE(TableShown());
  EXPECT_EQ(tmux->Format("#{mouse_standard_flag}#{mouse_sgr_flag}"), "11");
  e2e::MouseClient mouse(*tmux);
  ASSERT_TRUE(mouse.Attached());
  mouse.Click(36, 2);  // "TOIMI"
  ASSERT_TRUE(tmux->WaitForText(2, "TOIMINTO")) << tmux->Line(2);
  EXPECT_NE(tmux->Line(4).find("Tul. pelit"), std::string::npos);
  mouse.Click(37, 4);  // "Tul. pelit"
  ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Lines() == byKeys; })) << tmux->Line(2);
  EXPECT_NE(byKeys[1].find("."), std::string::npos) << byKeys[1];  // a dated line of games
  // A key back to the table, then ASETU / Poistu by the mouse.
  tmux->Keys("Escape");
  ASSERT_TRUE(TableShown());
  mouse.Click(6, 2);
  ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
  mouse.Click(6, 5);
  ASSERT_TRUE(WaitForFile("status"));
  EXPECT_EQ(std::stoi(ReadFile("status")), 0);
  ExpectRestored();
}

TEST_F(EndToEnd, NoMouseLeavesTheMouseToTheTerminal) {
  WriteDataFiles();
  StoreLeagueOne();
  StartProgram(kBinary, "PALLO_NOMOUSE=1 ");
  ASSERT_TRUE(TableShown());
  EXPECT_EQ(tmux->Format("#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_any_flag}"), "000");
}

TEST_F(EndToEnd, F10SplitAcrossReadsOpensTheMenu) {
  WriteDataFiles();
  StoreLeagueOne();
  // A long Esc wait: the two halves go out through separate tmux commands,
  // which a loaded machine may space further apart than the default 30 ms.
  StartProgram(kBinary, "ESCDELAY=2000 ");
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

// /proc/PID/stat: the process state ('T' stopped) and the foreground
// process group of its terminal; '?' and 0 once it is gone.
struct ProcState {
  char state = '?';
  int foreground = 0;
};
ProcState StateOf(int pid) {
  std::string all;
  // A process that ends between the open and the read makes the read fail
  // (ESRCH), which the stream library throws.
  try {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    all.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return {};
  }
  const size_t paren = all.rfind(')');
  if (paren == std::string::npos) return {};
  std::istringstream rest(all.substr(paren + 2));
  ProcState s;
  int ppid = 0, pgrp = 0, session = 0, tty = 0;
  rest >> s.state >> ppid >> pgrp >> session >> tty >> s.foreground;
  return s;
}

// Ctrl+Z and fg from an interactive shell: the program runs again and
// redraws. Under a script the script stops at once and the shell takes
// the terminal back while the program is still giving it up; the program
// then must not stop a second time with the terminal left to it.
TEST_F(EndToEnd, CtrlZAndFgRunTheProgramAgain) {
  struct Case {
    const char* name;
    bool script;
  };
  for (const Case& c : {Case{"the program alone", false}, Case{"under a script", true}}) {
    SCOPED_TRACE(c.name);
    WriteDataFiles();
    StoreLeagueOne();
    std::filesystem::remove(dir_ + "/status");
    tmux = std::make_unique<e2e::Tmux>(dir_);
    tmux->Start("PS1='$ ' exec bash --norc --noprofile -i");
    ASSERT_TRUE(tmux->WaitForText(1, "$"));
    tmux->Literal((c.script ? "sh -c " + Quote(Quote(kBinary) + "; echo $? > status") : Quote(kBinary)) + "\r");
    ASSERT_TRUE(TableShown());
    const int bash = std::stoi(tmux->Format("#{pane_pid}"));
    const std::string script = c.script ? e2e::Run("pgrep -P " + std::to_string(bash) + " -x sh") : "";
    ASSERT_TRUE(!c.script || !script.empty());
    const int parent = c.script ? std::stoi(script) : bash;
    const std::string child = e2e::Run("pgrep -P " + std::to_string(parent) + " -x pallo");
    ASSERT_FALSE(child.empty());
    const int pid = std::stoi(child);

    if (c.script) {
      // The order Ctrl+Z gives under load, made certain: the script stops,
      // the shell takes the terminal, then the program hears its SIGTSTP.
      ASSERT_EQ(::kill(parent, SIGSTOP), 0);
      ASSERT_TRUE(tmux->WaitFor([&] { return StateOf(pid).foreground == bash; }));
      ASSERT_EQ(::kill(pid, SIGTSTP), 0);
    } else {
      tmux->Keys("C-z");
    }
    ASSERT_TRUE(tmux->WaitFor([&] { return StateOf(pid).state == 'T' && StateOf(pid).foreground == bash; }));

    tmux->Literal("fg\r");
    EXPECT_TRUE(tmux->WaitFor([&] { return StateOf(pid).foreground != bash; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const bool stopped = StateOf(pid).state == 'T';
    EXPECT_FALSE(stopped) << "stopped again after fg";
    if (stopped) ::kill(pid, SIGCONT);
    EXPECT_TRUE(TableShown()) << tmux->Line(23);
    FromMenu("Down Enter");
    if (!c.script) {
      ASSERT_TRUE(tmux->WaitFor([&] { return StateOf(pid).state == '?'; }));
      tmux->Literal("echo $? > status\r");
    }
    ASSERT_TRUE(WaitForFile("status"));
    EXPECT_EQ(ReadFile("status"), "0\n");
  }
}

// A hang-up while the help screen or a pull-down (opened by key or by a
// click) is open: the program ends by the signal, the terminal restored
// and its mouse reporting off, the league file as it was.
TEST_F(EndToEnd, HangUpWithTheHelpOrAPullDownOpen) {
  struct Case {
    const char* name;
    const char* keys;  // tmux key names; none: a click on "TOIMI"
    int row;
    const char* shows;
  };
  for (const Case& c : {Case{"help by ?", "?", 1, "OHJE"}, Case{"help by F1", "F1", 1, "OHJE"},
                        Case{"pull-down by F10", "F10", 2, "ASETUKSET"},
                        Case{"pull-down by a click", nullptr, 2, "TOIMINTO"}}) {
    SCOPED_TRACE(c.name);
    WriteDataFiles();
    StoreLeagueOne();
    const auto league = test::ReadBytes("sarja01.dat");
    std::filesystem::remove(dir_ + "/status");
    std::filesystem::remove(dir_ + "/stty.txt");
    tmux = std::make_unique<e2e::Tmux>(dir_);
    StartInShell();
    ASSERT_TRUE(TableShown());
    if (c.keys) {
      tmux->Keys(c.keys);
    } else {
      // The client stays until the click is seen: killed earlier, it takes
      // the unread report with it.
      e2e::MouseClient mouse(*tmux);
      ASSERT_TRUE(mouse.Attached());
      mouse.Click(36, 2);
      ASSERT_TRUE(tmux->WaitForText(c.row, c.shows)) << tmux->Line(c.row);
    }
    ASSERT_TRUE(tmux->WaitForText(c.row, c.shows)) << tmux->Line(c.row);
    const int pid = ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ASSERT_TRUE(WaitForFile("status"));
    EXPECT_EQ(std::stoi(ReadFile("status")), 128 + SIGHUP);
    ExpectRestored();
    EXPECT_EQ(test::ReadBytes("sarja01.dat"), league);
  }
}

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

// A second copy in the same directory is refused before it reads or
// changes anything; once the first is killed, the next one starts.
TEST_F(EndToEnd, SecondInstanceRefusedUntilTheFirstIsKilled) {
  WriteDataFiles();
  StoreLeagueOne();
  StartProgram();
  ASSERT_TRUE(TableShown());
  const auto before = test::ReadBytes("sarja01.dat");
  int status = 0;
  std::string out = e2e::Run("cd " + Quote(dir_) + " && " + Quote(kBinary) + " </dev/null 2>&1", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("käyttää jo toinen pallo-ohjelma"), std::string::npos) << out;
  EXPECT_NE(out.find(dir_), std::string::npos) << out;
  EXPECT_EQ(test::ReadBytes("sarja01.dat"), before);

  const int pid = std::stoi(tmux->Format("#{pane_pid}"));
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(tmux->WaitDead());
  e2e::Tmux next(dir_);
  next.Start("exec " + Quote(kBinary));
  EXPECT_TRUE(next.WaitForText(23, "Yhteensä")) << next.Line(23);
}

// Every command that reads or writes the data directory takes it as the
// program does: while a copy runs there each is refused with the same line
// and status, before it reads or changes anything. --system reads nothing
// there and runs.
TEST_F(EndToEnd, EveryCommandIsRefusedWhileTheProgramRuns) {
  WriteDataFiles();
  StoreLeagueOne();
  const std::string text = "Date,HomeTeam,AwayTeam,FTHG,FTAG\n02/08/25,Ahma,Peura,2,1\n";
  // Beside the data directory and named after it: parallel runs share /tmp.
  const std::string csv = dir_ + "-import.csv";
  {
    std::ofstream out(csv);
    out << text;
  }
  StartProgram();
  ASSERT_TRUE(TableShown());
  std::filesystem::remove(dir_ + "/pitka.dat");  // read at the start; what --init would make
  struct Case {
    std::string args;
    int whileRunning, afterwards;
  };
  const Case cases[] = {
      {"", 1, -1},  // the program itself; afterwards it would wait for keys
      {"--init", 1, 0},
      {"--import 1 " + Quote(csv), 1, 0},
      {"--export 1", 1, 0},
      {"--system '1X2 1X2'", 0, 0},
  };
  auto listing = [&] {
    std::string names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names += e.path().filename().string() + " ";
    return names;
  };
  const auto league = test::ReadBytes("sarja01.dat");
  const std::string files = listing();
  for (const Case& c : cases) {
    SCOPED_TRACE("pallo " + c.args);
    int status = -1;
    const std::string out =
        e2e::Run("cd " + Quote(dir_) + " && " + Quote(kBinary) + " " + c.args + " </dev/null 2>&1", &status);
    EXPECT_EQ(status, c.whileRunning) << out;
    EXPECT_EQ(out.find("käyttää jo toinen pallo-ohjelma") != std::string::npos, c.whileRunning == 1) << out;
    EXPECT_EQ(test::ReadBytes("sarja01.dat"), league);
    EXPECT_EQ(listing(), files);
  }
  const int pid = std::stoi(tmux->Format("#{pane_pid}"));
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(tmux->WaitDead());
  for (const Case& c : cases) {
    if (c.afterwards < 0) continue;
    SCOPED_TRACE("pallo " + c.args + " once the program is gone");
    int status = -1;
    const std::string out =
        e2e::Run("cd " + Quote(dir_) + " && " + Quote(kBinary) + " " + c.args + " </dev/null 2>&1", &status);
    EXPECT_EQ(status, c.afterwards) << out;
    EXPECT_EQ(out.find("käyttää jo toinen pallo-ohjelma"), std::string::npos) << out;
  }
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/pitka.dat"));
  EXPECT_NE(test::ReadBytes("sarja01.dat"), league);
  std::filesystem::remove(csv);
}

// A FIFO in place of pitka.dat: start-up ends at once with 5 naming it.
TEST_F(EndToEnd, FifoAsADataFileIsRefusedAtOnce) {
  WriteDataFiles();
  StoreLeagueOne();
  std::filesystem::remove("pitka.dat");
  ASSERT_EQ(::mkfifo("pitka.dat", 0644), 0);
  StartInShell();
  ASSERT_TRUE(WaitForFile("status"));
  EXPECT_EQ(ReadFile("status"), "5\n");
  EXPECT_TRUE(tmux->WaitFor([&] {
    for (const auto& l : tmux->Lines())
      if (l.find("Runtime error 005 at open pitka.dat.") != std::string::npos) return true;
    return false;
  }));
  ExpectRestored();
}

// The real signal: the handler's flag ends the key read, and what Esc
// would have saved is saved before the terminal is put back.
class EndToEndHangUp : public EndToEnd, public ::testing::WithParamInterface<int> {
 protected:
  // SIGINT comes as a user makes it: Ctrl-C typed in the window.
  void EndBySignal() {
    const int pid = ProgramPid();
    ASSERT_GT(pid, 0);
    if (GetParam() == SIGINT) tmux->Keys("C-c");
    else ASSERT_EQ(::kill(pid, GetParam()), 0);
    ASSERT_TRUE(WaitForFile("status"));
    EXPECT_EQ(std::stoi(ReadFile("status")), 128 + GetParam());
    ExpectRestored();
  }
};

TEST_P(EndToEndHangUp, LongOddsListAfterAReset) {
  ResetTheLongOddsList(true);
  EndBySignal();
  EXPECT_EQ(test::ReadBytes("pitka.dat"), std::vector<uint8_t>(kLongOddsFileSize, 0));
}

TEST_P(EndToEndHangUp, TableEditAfterARename) {
  WriteDataFiles();
  StoreLeagueOne();
  StartInShell();
  ASSERT_TRUE(TableShown());
  FromMenu("Right Right Down Enter");
  ASSERT_TRUE(tmux->WaitForText(23, "Kotona"));
  FromMenu("Right Right Down Down Down Enter");
  tmux->Keys("Enter");
  tmux->Literal("Uusi");
  tmux->Keys("Enter");
  ASSERT_TRUE(tmux->WaitForText(8, "Uusi")) << tmux->Line(8);
  EndBySignal();
  LeagueData d;
  ASSERT_EQ(ReadLeagueFile(1, d).outcome, LoadOutcome::Loaded);
  EXPECT_EQ(d.teams[2].name, "Uusi");  // Hölmö led the home table
}

// The window made too small in PITKÄVETO after a reset, then q at the
// notice: the program ends with 0 and the reset is saved as Esc saves it.
TEST_F(EndToEnd, QAtTheTooSmallNoticeKeepsTheResetOfTheLongOddsList) {
  ResetTheLongOddsList(true);
  tmux->Resize(70, 20);
  ASSERT_TRUE(tmux->WaitForText(1, "Ikkuna on liian pieni")) << tmux->Line(1);
  tmux->Literal("q");
  ASSERT_TRUE(WaitForFile("status"));
  EXPECT_EQ(std::stoi(ReadFile("status")), 0);
  ExpectRestored();
  EXPECT_EQ(test::ReadBytes("pitka.dat"), std::vector<uint8_t>(kLongOddsFileSize, 0));
}

// A closed window: the hang-up and the lost terminal, whichever comes
// first, save the same.
TEST_F(EndToEnd, ClosedWindowKeepsTheResetOfTheLongOddsList) {
  ResetTheLongOddsList(false);
  tmux->KillWindow();
  EXPECT_TRUE(tmux->WaitFor(
      [&] { return test::ReadBytes("pitka.dat") == std::vector<uint8_t>(kLongOddsFileSize, 0); }));
  // Gone, and its lock with it.
  EXPECT_TRUE(tmux->WaitFor([&] {
    return e2e::Run("cd " + Quote(dir_) + " && " + Quote(kBinary) + " </dev/null 2>&1").find("käyttää jo") ==
           std::string::npos;
  }));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndToEndHangUp, ::testing::Values(SIGHUP, SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
