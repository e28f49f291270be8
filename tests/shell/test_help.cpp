// The help: F1 at the table screen, and the command line (--help, -h, -V,
// the commands, unknown options).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/help.h"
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
  // Ends when the scripted keys are used up. kWaitingForKey then means the program was still
  // asking for a key and had not finished by itself.
  int Start() {
    return RunUntilKeysEnd([] { RunProgram("pallo", false); });
  }
  // The table screen as start-up leaves it.
  ScreenBuffer Table() {
    EXPECT_EQ(Start(), test::kWaitingForKey);
    // A copy, because Screen is global and the next run draws over it.
    ScreenBuffer first = Screen;
    ResetProgramState();
    AttachServices(&svc::Table());
    return first;
  }
};

TEST_F(HelpScreenTest, F1ShowsTheFramedHelp) {
  // Called for the check inside it and the fresh state it leaves; the returned buffer is not
  // needed here.
  Table();
  Ext(scan::F1);
  EXPECT_EQ(Start(), test::kWaitingForKey);
  // Put into Screen because Text, Attr and Row take only coordinates, no buffer.
  Screen = keys.LastPresented();  // the page as the wait for its key showed it
  // The opposite corners set the frame at columns 1 to 80 and rows 1 to 24, which is why row 25 is
  // checked for blanks below.
  EXPECT_EQ(Text(1, 1, 1), "┌");
  EXPECT_EQ(Text(80, 80, 24), "┘");
  EXPECT_EQ(Text(36, 41, 1), " OHJE ");
  // The title starts with a blank in column 36, so column 37 is its first letter.
  EXPECT_EQ(Attr(37, 1), AttrOf(Role::Title));
  EXPECT_EQ(Attr(1, 1), AttrOf(Role::Heading));
  EXPECT_EQ(Text(4, 77, 2), "Valikko avautuu taulukkonäytöltä F10:llä. Jos pääte pitää F10:n itsellään,");
  EXPECT_EQ(Text(4, 62, 3), "paina Esc ja sitten 0, tai napsauta valikon nimeä hiirellä.");
  // Each menu of the bar by its name, and the keys.
  const char* menus[] = {"ASETU", "SARJA", "TAULU", "TOIMI", "VAKIO", "PITKÄ"};
  for (int i = 0; i < 6; ++i) {
    // Rows 6 to 11. Text counts screen cells, not bytes: PITKÄ is six bytes in UTF-8 but fills the
    // five cells 4 to 8.
    EXPECT_EQ(Text(4, 8, 6 + i), menus[i]) << i;
    EXPECT_EQ(Attr(4, 6 + i), AttrOf(Role::Heading));
    // Keys take ten cells from column 4, so column 14 is where the description starts, in the
    // normal colour.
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
    // The code is printed as an int, since a byte-sized value would come out as a raw character.
    EXPECT_TRUE(Screen.cells == table.cells) << int(back.code);
    // The current attribute is kept apart from the cells, so a colour left behind by the page
    // would not show in the comparison above.
    EXPECT_EQ(Screen.attr, table.attr);
    EXPECT_EQ(OpenMenu, 0);
    // Readies the next pass; the first pass uses the state that Table left.
    ResetProgramState();
    AttachServices(&svc::Table());
  }
}

TEST_F(HelpScreenTest, QuestionMarkShowsTheSameHelp) {
  const ScreenBuffer table = Table();
  Ext(scan::F1);
  EXPECT_EQ(Start(), test::kWaitingForKey);
  const ScreenBuffer byF1 = keys.LastPresented();
  // Without this the test would also pass if neither key did anything and both runs showed the
  // bare table.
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
  // Menu 1 is open only if the help took the x and nothing more, leaving F10 to the table screen.
  EXPECT_EQ(OpenMenu, 1);
  EXPECT_EQ(Text(5, 13, 2), "ASETUKSET");
}

// The command line against a table of stand-in commands.
struct Seen {
  // Static, because the commands are plain functions with no object to report to. The values
  // outlive a case, so each case clears them first.
  static inline std::vector<std::string> args;
  static inline int runs = 0, interactive = 0;
};
int Echo(const std::vector<std::string>& a) {
  Seen::args = a;
  ++Seen::runs;
  return 7;
}
// The case for --fail expects status 5 back, so RunCommandLine has to turn this exception into an
// exit status and not let it through.
int Fails(const std::vector<std::string>&) { throw ProgramEnd(5, "open x"); }
int Interactive(const char*) {
  ++Seen::interactive;
  return 9;
}
// InitDataFiles is the real function, but no case expects it to run: each line with --init ends in
// help, version or a usage error, or has the word after "--" as a plain argument.
const std::vector<Command> kStandIns = {
    {"--echo", "A..", "kaiku", Echo},
    {"--fail", "", "epäonnistuu", Fails},
    {"--init", "", "luo", InitDataFiles},
};

struct LineCase {
  const char* name;
  // Without the program name, which the test puts in front.
  std::vector<const char*> argv;
  int status;
  // runs counts calls of Echo only; Fails throws without counting, so its case expects 0.
  int runs, interactive;
  std::vector<std::string> args;  // what --echo got
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CommandLineTest : public test::ProgramTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CommandLineTest, ParsesInAnyOrder) {
  const LineCase& c = GetParam();
  // The casts only satisfy the char* type of argv. The words are string literals, so nothing may
  // write through these pointers.
  std::vector<char*> argv = {const_cast<char*>("pallo")};
  for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
  Seen::args.clear();
  Seen::runs = Seen::interactive = 0;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // The array has no null pointer after the last word, unlike the argv of main, so argc is the
  // only bound.
  int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), kStandIns, Interactive);
  // Both captures end before the first check, so the text can be printed with a failure and the
  // next case can start its own capture.
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, c.status) << out << err;
  EXPECT_EQ(Seen::runs, c.runs);
  EXPECT_EQ(Seen::interactive, c.interactive);
  EXPECT_EQ(Seen::args, c.args);
  if (c.status == 2) {
    // One line on standard error, nothing on standard output.
    EXPECT_EQ(out, "");
    // Must stop here on empty text: size() - 1 would wrap to the value of npos, which is also what
    // find returns, and the next check would pass.
    ASSERT_FALSE(err.empty());
    // The first line break being the last character means exactly one line. "pallo: x\n" has 9
    // characters and its break at index 8.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(err.rfind("pallo: ", 0), 0u) << err;
  }
}

// The numbers are the status, the runs of Echo and the runs of Interactive. "--to=a=b" splits at
// the first equals sign only, giving "--to" and "a=b". "-hq" expects 2 although -h alone gives 0,
// so an unknown letter in a group outweighs the help. Names must be unique and hold only letters
// and digits, as they become test names.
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
                      LineCase{"FatalErrorOfACommand", {"--fail"}, 5, 0, 0, {}},
                      LineCase{"ValueAfterAnEqualsSign", {"--echo=1", "x"}, 7, 1, 0, {"1", "x"}},
                      LineCase{"SubOptionWithEqualsSign", {"--echo", "--to=3"}, 7, 1, 0, {"--to", "3"}},
                      LineCase{"EqualsSignKeptInAValue", {"--echo", "--to=a=b"}, 7, 1, 0, {"--to", "a=b"}},
                      LineCase{"DashDashEndsTheOptions", {"--echo", "--", "--help", "-V", "--init"}, 7, 1, 0,
                               {"--help", "-V", "--init"}},
                      LineCase{"DashDashBeforeTheCommand", {"--", "--echo"}, 2, 0, 0, {}},
                      LineCase{"DashDashAlone", {"--"}, 9, 0, 1, {}},
                      LineCase{"CombinedShortOptions", {"-hV"}, 0, 0, 0, {}},
                      LineCase{"CombinedTheOtherWay", {"-Vh", "--echo"}, 0, 0, 0, {}},
                      LineCase{"CombinedWithAnUnknownLetter", {"-hq"}, 2, 0, 0, {}},
                      LineCase{"InitWithAValue", {"--init=x"}, 2, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpNamesTheCommandsTheOptionsAndTheKeys) {
  std::vector<char*> argv = {const_cast<char*>("pallo"), const_cast<char*>("--help")};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunCommandLine(2, argv.data(), kStandIns, Interactive), 0);
  std::string out = ::testing::internal::GetCapturedStdout();
  // The command lines come from the table passed in, with the descriptions padded to a common
  // column.
  for (const char* want : {"Käyttö: pallo", "  --echo A..               kaiku\n", "  --init                   luo\n",
                           "  -h, --help", "  -V, --version", "F10", "Esc ja sitten 0", "  nuolet ", "  Enter ",
                           "  k / e ", "  1 x 2 ", "  F1 / ? ", "  hiiri ", "  PITKÄ      pitkävedon", "ASETU / Poistu",
                           "  PALLO_NOMOUSE=1 "})
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = out.substr(start, end - start);
    size_t shown = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). "Käyttö" is 8
    // bytes but counts as 6.
    for (char ch : line) shown += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    EXPECT_LE(shown, 79u) << line;
  }
}

// The real program: the option forms, "--" and what each exit status says.
struct StatusCase {
  const char* name;
  // Joined with && before the program, so it must succeed; "true" stands for nothing to do.
  const char* before;  // a shell line run first in the data directory
  // Not quoted by the test, so a case can do its own quoting, as in '1X2 1'.
  const char* args;    // shell words after the program
  int status;
  const char* out;     // in the output, "" for nothing asked
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ExitStatusTest : public test::ProgramTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ExitStatusTest, TheProgramEndsWithTheStatusOfTheCase) {
  const StatusCase& c = GetParam();
  WriteDataFiles();
  test::StoreLeague(1, {"Ahma", "Hölmö"});
  {
    // A relative name, so it lands in the current directory, and the cases look for it in dir_.
    // The block closes the stream, which flushes the file before the program reads it.
    std::ofstream f("-h");  // a results file named like an option
    f << "Date,HomeTeam,AwayTeam,FTHG,FTAG\n02/08/25,Ahma,Hölmö,2,1\n";
  }
  int status = -1;
  // Standard error is merged in so that messages can be searched too. Standard input is /dev/null,
  // which the NoTerminalIs1 case relies on.
  const std::string out = e2e::Run("cd " + e2e::Quote(dir_) + " && " + c.before + " && " +
                                       e2e::Quote(PALLO_BINARY) + " " + c.args + " 2>&1 </dev/null",
                                   &status);
  EXPECT_EQ(status, c.status) << out;
  EXPECT_NE(out.find(c.out), std::string::npos) << out;
}

// "--import=1 -- -h" reads the file named -h, while "--import 1 -h" prints the help. For
// DirectoryInUseIs1, exec opens the directory on descriptor 9 in the shell itself, so the lock is
// still held while the program runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatusTest,
    ::testing::Values(
        StatusCase{"ExportWithEquals", "true", "--export=1", 0, "Date,HomeTeam,AwayTeam"},
        StatusCase{"ExportWithAWord", "true", "--export 1", 0, "Date,HomeTeam,AwayTeam"},
        StatusCase{"ExportOfNoLeague", "true", "--export=11", 2, "pallo: --export: "},
        StatusCase{"DashDashMakesAFileOfAnOptionWord", "true", "--import=1 -- -h", 0, "Tuotu sarja 1"},
        StatusCase{"WithoutDashDashTheWordIsTheHelp", "true", "--import 1 -h", 0, "Käyttö: pallo"},
        // As a spreadsheet under Finnish settings saves it.
        StatusCase{"ImportOfASemicolonFile",
                   R"(printf '"Date";"HomeTeam";"AwayTeam";"FTHG";"FTAG"\r\n16.8.2014;Ahma;Hölmö;2;1\r\n' > fi.csv)",
                   "--import 1 fi.csv", 0, "tuloksia lisätty           1\n"},
        StatusCase{"SystemWithEquals", "true", "--system='1X2 1' --guarantee=13", 0, "21\n"},
        StatusCase{"HelpAndVersionCombined", "true", "-hV", 0, "Käyttö: pallo"},
        StatusCase{"HelpAfterDashDashIsNoOption", "true", "-- --help", 2, "pallo: tuntematon"},
        StatusCase{"UnknownOptionWithAValue", "true", "--nope=1", 2, "tuntematon valitsin '--nope'"},
        StatusCase{"BadArgumentIs2", "true", "--import 1", 2, "pallo: --import: "},
        StatusCase{"MissingDataFileIs2Too", "rm pitka.dat", "--import 1 -- -h", 2, "Runtime error 002 at "},
        StatusCase{"NoTerminalIs1", "true", "", 1, "pallo: ohjelma toimii vain päätteessä"},
        StatusCase{"DirectoryInUseIs1", "exec 9<. && flock -n 9", "--import 1 -- -h", 1, "toinen pallo"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every line of every --help a user runs fits in 80 columns.
TEST(CommandLine, EveryHelpLineFitsIn80Columns) {
  for (const char* tool : {PALLO_BINARY, PALLO_REPLAY_TOOL, PALLO_DEMO_TOOL}) {
    for (const char* option : {"--help", "-h"}) {
      int status = -1;
      const std::string help = e2e::Run(e2e::Quote(tool) + " " + option, &status);
      EXPECT_EQ(status, 0) << tool << " " << option;
      EXPECT_NE(help.find("Käyttö: "), std::string::npos) << tool;
      std::istringstream lines(help);
      std::string line;
      while (std::getline(lines, line)) {
        size_t shown = 0;
        for (char ch : line) shown += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        EXPECT_LE(shown, 80u) << tool << ": " << line;
      }
    }
  }
}

// Every option, environment variable and exit status the built program's
// --help names is also in the README and both man pages: a command added
// later is documented with it. The help's menus and keys are the table
// screen's help page, line for line.
std::string FileText(const std::string& path) {
  // A file that cannot be opened gives an empty string, so callers check for that first.
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(CommandLine, ReadmeAndManPageNameEveryOptionOfTheHelp) {
  int status = -1;
  const std::string help = e2e::Run(e2e::Quote(PALLO_BINARY) + " --help", &status);
  ASSERT_EQ(status, 0) << help;
  std::vector<std::string> options, variables, statuses;
  std::istringstream lines(help);
  std::string line, section;
  while (std::getline(lines, line)) {
    // An unindented line ending in a colon starts a section, which holds until the next such line.
    if (!line.empty() && line.back() == ':' && line[0] != ' ') section = line;
    if (line.rfind("  ", 0) != 0) continue;
    std::istringstream words(line);
    std::string word;
    if (section == "Valitsimet:") {
      // The option column: "-h, --help", "--import N TIEDOSTO".
      while (words >> word && word[0] == '-') {
        // "-h, --help" gives "-h" and "--help". Reading stops at the first word without a dash, so
        // argument names and descriptions stay out.
        if (word.back() == ',') word.pop_back();
        options.push_back(word);
      }
    } else if (section == "Ympäristö:" && words >> word) {
      // "PALLO_NOMOUSE=1" gives the name before the sign; with no sign, find returns npos and the
      // whole word is kept.
      variables.push_back(word.substr(0, word.find('=')));
    } else if (section == "Paluuarvo:" && words >> word && std::isdigit(static_cast<unsigned char>(word[0]))) {
      statuses.push_back(word.substr(0, word.find('-')));  // "3-5": its first
    }
  }
  // Exact and in order, so a status added to the help must be added here as well.
  EXPECT_EQ(statuses, (std::vector<std::string>{"0", "1", "2", "3", "70", "100", "208"})) << help;
  for (const HelpSection& sec : HelpPageOf(HelpTopic::Table).sections)
    for (const HelpLine& l : sec.lines) {
      std::string want = l.text;
      if (l.key) {
        std::string key = l.key;
        size_t shown = 0;
        for (char ch : key) shown += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        // Pads by shown characters: PITKÄ counts as 5 and gets 5 blanks, F10 gets 7. Keys of ten
        // or more get none, and the test keeps the unsigned subtraction from wrapping.
        want = "  " + key + std::string(shown < 10 ? 10 - shown : 0, ' ') + " " + l.text;
      }
      // The added line break means the text must also end its line in the help.
      EXPECT_NE(help.find(want + "\n"), std::string::npos) << want;
    }
  // Guards the parsing above: with an empty list the loops below would check nothing and pass.
  for (const char* want : {"--init", "--import", "--export", "-h", "--help", "-V", "--version"})
    EXPECT_NE(std::find(options.begin(), options.end(), want), options.end()) << want << "\n" << help;
  EXPECT_EQ(variables, (std::vector<std::string>{"PALLO_NOMOUSE", "ESCDELAY"}));

  const std::string readme = FileText(std::string(PALLO_SOURCE_DIR) + "/README.md");
  ASSERT_FALSE(readme.empty());
  for (const std::string& o : options) EXPECT_NE(readme.find(o), std::string::npos) << o << " is not in the README";
  for (const std::string& v : variables) EXPECT_NE(readme.find(v), std::string::npos) << v << " is not in the README";
  for (const std::string& s : statuses)
    EXPECT_NE(readme.find("| " + s + " |"), std::string::npos) << "exit status " << s << " is not in the README";
  for (const char* page : {"/doc/pallo.1", "/doc/pallo.fi.1"}) {
    const std::string man = FileText(std::string(PALLO_SOURCE_DIR) + page);
    ASSERT_FALSE(man.empty()) << page;
    for (const std::string& o : options) {
      std::string inMan;  // roff writes a dash as \-
      // "--help" becomes "\-\-help".
      for (char c : o) inMan += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(man.find(inMan), std::string::npos) << o << " is not in " << page;
    }
    for (const std::string& v : variables) EXPECT_NE(man.find(".B " + v), std::string::npos) << v << " is not in " << page;
    // Nothing is matched after the number, so the entry may go on, for example as a range.
    for (const std::string& s : statuses)
      EXPECT_NE(man.find("\n.TP\n.B " + s), std::string::npos) << "exit status " << s << " is not in " << page;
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
  // Null is what getenv returns for an unset variable; an empty value gets the same message. A
  // usable type returns null, not an empty string.
  EXPECT_STREQ(TerminalTypeProblem(nullptr), "TERM-muuttuja puuttuu");
  EXPECT_STREQ(TerminalTypeProblem(""), "TERM-muuttuja puuttuu");
  EXPECT_STREQ(TerminalTypeProblem("dumb"), "TERM=dumb ei osaa koko näyttöä");
  for (const char* ok : {"xterm-256color", "linux", "screen", "tmux-256color", "vt100"})
    EXPECT_EQ(TerminalTypeProblem(ok), nullptr) << ok;
}

}  // namespace
