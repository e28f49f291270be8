// The help: F1 at the table screen, and the command line (--help, -h, -V,
// the commands, unknown options).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "harness.h"
#include "shell/cli.h"
#include "shell/initfiles.h"
#include "shell/session.h"
#include "shell/startup.h"
#include "tmux_session.h"

using test::Attr;
using test::Colors;
using test::Row;
using test::Text;

namespace {

class HelpScreenTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    StoreLeagueOne();
  }
  int Start() {
    return RunUntilKeysEnd([] { RunProgram("pallo", false); });
  }
  // The table screen as start-up leaves it.
  ScreenBuffer Table() {
    EXPECT_EQ(Start(), test::kWaitingForKey);
    ScreenBuffer first = Screen;
    ResetProgramState();
    AttachServices(&svc::Table());
    return first;
  }
};

TEST_F(HelpScreenTest, F1ShowsTheFramedHelp) {
  Table();
  Ext(scan::F1);
  EXPECT_EQ(Start(), test::kWaitingForKey);
  Screen = keys.LastPresented();  // the page as the wait for its key showed it
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_EQ(Text(80, 80, 24), "┘");
  EXPECT_EQ(Text(36, 41, 1), " OHJE ");
  EXPECT_EQ(Attr(37, 1), AttrOf(Role::Title));
  EXPECT_EQ(Attr(1, 1), AttrOf(Role::Heading));
  EXPECT_EQ(Text(4, 77, 2), "Valikko avautuu taulukkonäytöltä F10:llä. Jos pääte pitää F10:n itsellään,");
  EXPECT_EQ(Text(4, 62, 3), "paina Esc ja sitten 0, tai napsauta valikon nimeä hiirellä.");
  // Each menu of the bar by its name, and the keys.
  const char* menus[] = {"ASETU", "SARJA", "TAULU", "TOIMI", "VAKIO", "PITKÄ"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Text(4, 8, 6 + i), menus[i]) << i;
    EXPECT_EQ(Attr(4, 6 + i), AttrOf(Role::Heading));
    EXPECT_EQ(Attr(14, 6 + i), AttrOf(Role::Normal));
  }
  EXPECT_EQ(Text(4, 10, 5), "Valikot");
  EXPECT_EQ(Text(4, 12, 13), "Näppäimet");
  EXPECT_EQ(Text(4, 43, 14), "F10       valikko (myös Esc ja sitten 0)");
  EXPECT_EQ(Text(4, 9, 15), "nuolet");
  EXPECT_EQ(Text(4, 8, 16), "Enter");
  EXPECT_EQ(Text(4, 6, 17), "Esc");
  EXPECT_EQ(Text(4, 8, 18), "k / e");
  // The keys of the VAKIO coupon and result screens.
  EXPECT_EQ(Text(4, 76, 19), "1 x 2     vakiokupongin merkit; p yleisö, e ehdota, t tallenna, a arvottu");
  EXPECT_EQ(Text(4, 8, 20), "hiiri");
  EXPECT_EQ(Text(4, 9, 21), "F1 / ?");
  EXPECT_EQ(Text(4, 43, 22), "Ohjelma loppuu valikosta ASETU / Poistu.");
  EXPECT_EQ(Attr(4, 22), AttrOf(Role::Normal));
  EXPECT_EQ(Text(4, 55, 23), "Mikä tahansa näppäin tai napsautus palaa taulukkoon.");
  EXPECT_EQ(Row(25), std::string(80, ' '));
  EXPECT_TRUE(Screen.cursorHidden);
  EXPECT_EQ(OpenMenu, 0);
}

TEST_F(HelpScreenTest, AnyKeyGivesBackTheTableExactly) {
  // An ordinary key, an extended one and a click (on a menu name), each
  // taken whole: none reaches the table screen, so no menu opens.
  const ScreenBuffer table = Table();
  for (KeyEvent back : {KeyEvent{false, 'x'}, KeyEvent{true, scan::Down}, KeyEvent{false, key::Esc},
                        KeyEvent{true, scan::Click, 36, 2}}) {
    Ext(scan::F1);
    keys.Push(back);
    EXPECT_EQ(Start(), test::kWaitingForKey);
    EXPECT_TRUE(Screen.cells == table.cells) << int(back.code);
    EXPECT_EQ(Screen.attr, table.attr);
    EXPECT_EQ(OpenMenu, 0);
    ResetProgramState();
    AttachServices(&svc::Table());
  }
}

TEST_F(HelpScreenTest, QuestionMarkShowsTheSameHelp) {
  const ScreenBuffer table = Table();
  Ext(scan::F1);
  EXPECT_EQ(Start(), test::kWaitingForKey);
  const ScreenBuffer byF1 = keys.LastPresented();
  ASSERT_FALSE(byF1.cells == table.cells);
  ResetProgramState();
  AttachServices(&svc::Table());
  Key('?');
  EXPECT_EQ(Start(), test::kWaitingForKey);
  EXPECT_TRUE(keys.LastPresented().cells == byF1.cells);
  ResetProgramState();
  AttachServices(&svc::Table());
  Key('?');
  Key('?');  // the second one only returns
  EXPECT_EQ(Start(), test::kWaitingForKey);
  EXPECT_TRUE(Screen.cells == table.cells);
}

TEST_F(HelpScreenTest, TheMenuOpensAsBeforeAfterTheHelp) {
  Table();
  Ext(scan::F1);
  Key('x');
  F10();
  EXPECT_EQ(Start(), test::kWaitingForKey);
  EXPECT_EQ(OpenMenu, 1);
  EXPECT_EQ(Text(5, 13, 2), "ASETUKSET");
}

// The command line against a table of stand-in commands.
struct Seen {
  static inline std::vector<std::string> args;
  static inline int runs = 0, interactive = 0;
};
int Echo(const std::vector<std::string>& a) {
  Seen::args = a;
  ++Seen::runs;
  return 7;
}
int Fails(const std::vector<std::string>&) { throw ProgramEnd(5, "open x"); }
int Interactive(const char*) {
  ++Seen::interactive;
  return 9;
}
const std::vector<Command> kStandIns = {
    {"--echo", "A..", "kaiku", Echo},
    {"--fail", "", "epäonnistuu", Fails},
    {"--init", "", "luo", InitDataFiles},
};

struct LineCase {
  const char* name;
  std::vector<const char*> argv;
  int status;
  int runs, interactive;
  std::vector<std::string> args;  // what --echo got
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public test::ProgramTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CommandLineTest, ParsesInAnyOrder) {
  const LineCase& c = GetParam();
  std::vector<char*> argv = {const_cast<char*>("pallo")};
  for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
  Seen::args.clear();
  Seen::runs = Seen::interactive = 0;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), kStandIns, Interactive);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, c.status) << out << err;
  EXPECT_EQ(Seen::runs, c.runs);
  EXPECT_EQ(Seen::interactive, c.interactive);
  EXPECT_EQ(Seen::args, c.args);
  if (c.status == 2) {
    // One line on standard error, nothing on standard output.
    EXPECT_EQ(out, "");
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(err.rfind("pallo: ", 0), 0u) << err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(LineCase{"NothingRunsTheProgram", {}, 9, 0, 1, {}},
                      LineCase{"CommandWithArguments", {"--echo", "1", "x"}, 7, 1, 0, {"1", "x"}},
                      LineCase{"ArgumentsBeforeTheCommand", {"1", "--echo", "x"}, 7, 1, 0, {"1", "x"}},
                      LineCase{"SubOptionsGoToTheCommand", {"--to", "3", "--echo"}, 7, 1, 0, {"--to", "3"}},
                      LineCase{"HelpWinsAfterACommand", {"--echo", "1", "--help"}, 0, 0, 0, {}},
                      LineCase{"ShortHelp", {"-h"}, 0, 0, 0, {}},
                      LineCase{"ShortVersion", {"-V"}, 0, 0, 0, {}},
                      LineCase{"VersionAfterACommand", {"--init", "--version"}, 0, 0, 0, {}},
                      LineCase{"UnknownOption", {"--nope"}, 2, 0, 0, {}},
                      LineCase{"UnknownWord", {"sarja"}, 2, 0, 0, {}},
                      LineCase{"TwoCommands", {"--echo", "--init"}, 2, 0, 0, {}},
                      LineCase{"HelpWinsOverTwoCommands", {"--echo", "--init", "-h"}, 0, 0, 0, {}},
                      LineCase{"InitTakesNothing", {"--init", "x"}, 2, 0, 0, {}},
                      LineCase{"FatalErrorOfACommand", {"--fail"}, 5, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpNamesTheCommandsTheOptionsAndTheKeys) {
  std::vector<char*> argv = {const_cast<char*>("pallo"), const_cast<char*>("--help")};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunCommandLine(2, argv.data(), kStandIns, Interactive), 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  for (const char* want : {"Käyttö: pallo", "  --echo A..               kaiku\n", "  --init                   luo\n",
                           "  -h, --help", "  -V, --version", "F10", "Esc ja sitten 0", "  nuolet ", "  Enter ",
                           "  k / e ", "  1 x 2 ", "  F1 / ? ", "  hiiri ", "  PITKÄ      pitkävedon", "ASETU / Poistu",
                           "  PALLO_NOMOUSE=1 "})
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = out.substr(start, end - start);
    size_t shown = 0;
    for (char ch : line) shown += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    EXPECT_LE(shown, 79u) << line;
  }
}

// Every option and environment variable the built program's --help names is
// also in the README and the man page: a command added later is documented
// with it.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(CommandLine, ReadmeAndManPageNameEveryOptionOfTheHelp) {
  int status = -1;
  const std::string help = e2e::Run(e2e::Quote(PALLO_BINARY) + " --help", &status);
  ASSERT_EQ(status, 0) << help;
  std::vector<std::string> options, variables;
  std::istringstream lines(help);
  std::string line, section;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == ':' && line[0] != ' ') section = line;
    if (line.rfind("  ", 0) != 0) continue;
    std::istringstream words(line);
    std::string word;
    if (section == "Valitsimet:") {
      // The option column: "-h, --help", "--import N TIEDOSTO".
      while (words >> word && word[0] == '-') {
        if (word.back() == ',') word.pop_back();
        options.push_back(word);
      }
    } else if (section == "Ympäristö:" && words >> word) {
      variables.push_back(word.substr(0, word.find('=')));
    }
  }
  for (const char* want : {"--init", "--import", "--export", "-h", "--help", "-V", "--version"})
    EXPECT_NE(std::find(options.begin(), options.end(), want), options.end()) << want << "\n" << help;
  EXPECT_EQ(variables, (std::vector<std::string>{"PALLO_NOMOUSE", "ESCDELAY"}));

  const std::string readme = FileText(std::string(PALLO_SOURCE_DIR) + "/README.md");
  const std::string man = FileText(std::string(PALLO_SOURCE_DIR) + "/doc/pallo.1");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(man.empty());
  for (const std::string& o : options) {
    std::string inMan;  // roff writes a dash as \-
    for (char c : o) inMan += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(readme.find(o), std::string::npos) << o << " is not in the README";
    EXPECT_NE(man.find(inMan), std::string::npos) << o << " is not in the man page";
  }
  for (const std::string& v : variables) {
    EXPECT_NE(readme.find(v), std::string::npos) << v << " is not in the README";
    EXPECT_NE(man.find(".B " + v), std::string::npos) << v << " is not in the man page";
  }
}

TEST(CommandLine, InitHintFollowsOnlyAMissingDataFile) {
  EXPECT_EQ(InitHint(2, "open bfil.dat"), "Tyhjät datatiedostot luodaan komennolla pallo --init.");
  EXPECT_EQ(InitHint(2, "open pitka.dat"), InitHint(2, "open bfil.dat"));
  EXPECT_EQ(InitHint(100, "read pitka.dat"), "");
  EXPECT_EQ(InitHint(5, "open bfil.dat"), "");
  EXPECT_EQ(InitHint(2, "open sarja01.dat"), "");
  EXPECT_EQ(InitHint(208, "LoadLeague (PALLOSA.OVR)"), "");
}

TEST(CommandLine, TerminalTypesThatCannotRunTheProgram) {
  EXPECT_STREQ(TerminalTypeProblem(nullptr), "TERM-muuttuja puuttuu");
  EXPECT_STREQ(TerminalTypeProblem(""), "TERM-muuttuja puuttuu");
  EXPECT_STREQ(TerminalTypeProblem("dumb"), "TERM=dumb ei osaa koko näyttöä");
  for (const char* ok : {"xterm-256color", "linux", "screen", "tmux-256color", "vt100"})
    EXPECT_EQ(TerminalTypeProblem(ok), nullptr) << ok;
}

}  // namespace
