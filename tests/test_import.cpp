// Results files in and out of a league: pallo --import and --export.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/item.h"
#include "fixtures/addgame.h"
#include "fixtures/csvgames.h"
#include "fixtures/fixturelist.h"
#include "fixtures/import.h"
#include "fixtures/result.h"
#include "harness.h"
#include "league/prior.h"
#include "league/roster.h"
#include "services/storage.h"
#include "shell/importcmd.h"

using test::ReadBytes;
using test::WriteBytes;

namespace {

void WriteText(const std::string& name, const std::string& text) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f << text;
}

// What a command printed to one of its streams.
class Captured {
 public:
  Captured() : f_(std::tmpfile()) {}
  ~Captured() { std::fclose(f_); }
  std::FILE* get() { return f_; }
  std::string text() {
    std::fflush(f_);
    std::rewind(f_);
    std::string s;
    for (int c; (c = std::fgetc(f_)) != EOF;) s += static_cast<char>(c);
    return s;
  }

 private:
  std::FILE* f_;
};

class ImportTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
  }
  // Runs the import of text as a file into league; the exit code.
  int Import(int league, const std::string& text) {
    WriteText("games.csv", text);
    return ImportWritten(league);
  }
  int ImportWritten(int league) {
    Captured o, e;
    const int code = ImportGamesFile(league, "games.csv", o.get(), e.get());
    out = o.text();
    err = e.text();
    return code;
  }
  void StorePitka() { WriteBytes("pitka.dat", LongOddsFileImage()); }
  // The import of games.csv into league 1 in a child whose address space
  // is limited to moreMemory bytes over what it starts with (none: no
  // limit); its exit code (254: out of memory) and what it said on err.
  int ImportInChild(rlim_t moreMemory, std::string& said) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (moreMemory > 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + moreMemory;
        struct rlimit lim {limit, limit};
        if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(252);
      }
      std::FILE* e = std::fopen("err.txt", "w");
      std::FILE* o = std::fopen("out.txt", "w");
      int code = 253;
      try {
        code = ImportGamesFile(1, "games.csv", o, e);
      } catch (const std::bad_alloc&) {
        code = 254;
      }
      std::fclose(e);
      std::fclose(o);
      ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    std::ifstream f("err.txt");
    said.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return WEXITSTATUS(status);
  }
  std::string out, err;
};

// ---------------------------------------------------------------------------
// The same games typed through the screens and imported give the same files.

class ImportLikeTypingTest : public ImportTest {
 protected:
  void Number(int n) {
    Keys(std::to_string(n));
    Key(13);
  }
  // "Lis. jouk": the name, Enter.
  void TypeTeam(const char* name) {
    Keys(name);
    Key(13);
    ASSERT_EQ(RunUntilKeysEnd(AddTeam), -2);
  }
  // "Lisää peli": one league game, no further one.
  void TypeFixture(int home, int away, const char* sixDigits) {
    Number(home);
    Number(away);
    Keys(sixDigits);
    Key(13);
    Key('k');  // league game
    Key('k');  // sure
    Key('e');  // no other
    ASSERT_EQ(RunUntilKeysEnd(AddGame), -2);
  }
  // "Lisää tulos" of the fixture at place, no further one.
  void TypeResult(int place, int h, int a) {
    Number(place);
    Number(h);
    Number(a);
    Key('k');
    if (FixtureList[2].homeTeam != 0) Key('e');  // the repeat question comes while games are left
    ASSERT_EQ(RunUntilKeysEnd(EnterResult), -2);
  }
  // Teams 1..3 stored; long-odds items of a pairing that gets played and of
  // one whose estimates the results renew.
  void Start() {
    test::StoreLeague(1, {"Ahma", "Hölmö", "Kiiski"});
    LongOddsList[1] = test::LinkedItem(1, 1, 2, {2.1, 3.2, 3.3});
    LongOddsList[2] = test::LinkedItem(1, 3, 1, {1.9, 3.4, 3.6});
    StorePitka();
    for (auto& item : LongOddsList) item = LongOddsItem{};
    CurrentLeague = 1;
    LoadLeague();
    ReadLongOddsFile();
  }
};

TEST_F(ImportLikeTypingTest, GivesTheSameLeagueAndLongOddsBytes) {
  const std::string csv =
      "Date,HomeTeam,AwayTeam,FTHG,FTAG\n"
      "02/08/25,Ahma,Hölmö,2,1\n"
      "09/08/25,Kiiski,Norppa,0,0\n"
      "09/08/25,Hölmö,Ahma,1,3\n"
      "16/08/25,Norppa,Ahma,,\n"
      "23/08/25,Hölmö,Kiiski,,\n";

  Start();
  TypeTeam("Norppa");
  // Two results of one date: the one entered last stands first, so the
  // file's order is typed from its last game of the day.
  TypeFixture(1, 2, "020825");
  TypeResult(1, 2, 1);
  TypeFixture(2, 1, "090825");
  TypeResult(1, 1, 3);
  TypeFixture(3, 4, "090825");
  TypeResult(1, 0, 0);
  TypeFixture(4, 1, "160825");
  TypeFixture(2, 3, "230825");
  const std::vector<uint8_t> typedLeague = ReadBytes(LeagueFileName(1));
  const std::vector<uint8_t> typedPitka = ReadBytes("pitka.dat");
  ASSERT_EQ(ResultList[40].homeTeam, 2);  // the typing went as planned
  ASSERT_EQ(FixtureList[2].homeTeam, 2);

  ResetProgramState();
  AttachServices(&svc::Table());
  Start();
  ASSERT_EQ(Import(1, csv), 0) << err;
  EXPECT_EQ(ReadBytes(LeagueFileName(1)), typedLeague);
  EXPECT_EQ(ReadBytes("pitka.dat"), typedPitka);
  EXPECT_NE(out.find("joukkueita lisätty         1"), std::string::npos) << out;
  EXPECT_NE(out.find("tuloksia lisätty           3"), std::string::npos) << out;
  EXPECT_NE(out.find("otteluita lisätty          2"), std::string::npos) << out;
}

// ---------------------------------------------------------------------------
// The layouts a results file comes in.

struct Layout {
  const char* name;
  std::string text;
};
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

class CsvLayoutTest : public ::testing::TestWithParam<Layout> {};

TEST_P(CsvLayoutTest, ReadsTheSameGames) {
  const CsvGames read = ReadGamesCsv(GetParam().text);
  ASSERT_TRUE(read.problems.empty()) << read.problems[0].line << ": " << read.problems[0].message;
  ASSERT_EQ(read.games.size(), 3u);
  const CsvGame& a = read.games[0];
  EXPECT_EQ(a.date, "09.08.25");
  EXPECT_EQ(a.order, 20250809);
  EXPECT_EQ(a.home, "Ahma");
  EXPECT_EQ(a.away, "Hölmö"_cp);
  EXPECT_TRUE(a.played);
  EXPECT_EQ(a.homeGoals, 2);
  EXPECT_EQ(a.awayGoals, 10);
  const CsvGame& b = read.games[1];
  EXPECT_EQ(b.date, "31.12.99");
  EXPECT_EQ(b.order, 19991231);  // before the year 2000 of the third game
  EXPECT_EQ(b.home, "Kiiski");
  EXPECT_EQ(b.away, "Norppa");
  const CsvGame& c = read.games[2];
  EXPECT_EQ(c.date, "01.01.00");
  EXPECT_EQ(c.order, 20000101);
  EXPECT_FALSE(c.played);
  EXPECT_EQ(a.line, GetParam().text.rfind("\xEF\xBB\xBF\n", 0) == 0 ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Import, CsvLayoutTest,
    ::testing::Values(
        Layout{"Plain",
               "Date,HomeTeam,AwayTeam,FTHG,FTAG\n09/08/25,Ahma,Hölmö,2,10\n31/12/1999,Kiiski,Norppa,1,1\n"
               "01/01/2000,Norppa,Ahma,,\n"},
        Layout{"OtherOrderAndMoreColumns",
               "Div,FTAG,AwayTeam,Time,FTHG,HomeTeam,FTR,Date,B365H\n"
               "E0,10,Hölmö,15:00,2,Ahma,H,09/08/2025,1.5\n"
               "E0,1,Norppa,12:30,1,Kiiski,D,31/12/99,2.0\n"
               "E0,,Ahma,,,Norppa,,01/01/00,\n"},
        Layout{"BomAndCrlf",
               "\xEF\xBB\xBF" "Date,HomeTeam,AwayTeam,FTHG,FTAG\r\n9/8/25,Ahma,Hölmö,2,10\r\n"
               "31/12/99,Kiiski,Norppa,1,1\r\n01/01/00,Norppa,Ahma,,\r\n"},
        Layout{"BlankLinesQuotesAndShortNames",
               "\xEF\xBB\xBF\nHome,Away,HG,AG,Date\n\"Ahma\",  Hölmö ,2,10,09/08/25\n,,,,\n"
               "Kiiski,\"Norppa\",1,1,31/12/99\nNorppa,Ahma,,,01/01/00\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportNames, FirstTwelveCharactersInCodePage437) {
  struct Case {
    const char* file;
    std::string kept;
  };
  const Case cases[] = {
      {"Hölmö", "Hölmö"_cp},                      // has a CP437 form
      {"Łódź Kraków", "Lódz Kraków"_cp},           // plain letters for Ł, ź
      {"Nottingham Forest", "Nottingham F"},      // twelve characters
      {"Paris Saint Germain", "Paris Saint"},     // a cut ending in a blank loses it
      {"Club ☃ Snow", "Club ? Snow"},             // no letter at all
      {"Malm\xF6 FF", "Malm? FF"},                // a byte that is no UTF-8
      {"a\xC0\xAF" "b", "a??b"},                   // an overlong "/" is no "/"
      {"x\xE0\x80\xAF\xED\xA0\x80" "y", "x??????y"},  // overlong in three bytes, a surrogate
      {"\xF4\x90\x80\x80" "z", "????z"},            // past U+10FFFF
      {"\xC3" "A", "?A"},                          // a sequence cut short
      {"M’gladbach", "M'gladbach"},                // typographic quote
      {"Brighton – Hove", "Brighton - H"},          // en dash
      {"Grêmio\u00A0FC", "Grêmio FC"_cp},          // no-break space
  };
  for (const Case& c : cases) EXPECT_EQ(TeamNameFromFile(c.file), c.kept) << c.file;

  // One long name under several spellings of its cut (an exported file's
  // name beside the full one) is one team, not a clash.
  const CsvGames read = ReadGamesCsv(
      "Date,HomeTeam,AwayTeam,FTHG,FTAG\n01/08/25,Nottingham Forest,Ahma,1,0\n"
      "08/08/25,Ahma,Nottingham F,2,2\n15/08/25,\"Nottingham Forest \",Ahma,,\n");
  ASSERT_TRUE(read.problems.empty()) << read.problems[0].message;
  for (const CsvGame& g : read.games) EXPECT_TRUE(g.home == "Nottingham F" || g.away == "Nottingham F");
}

// ---------------------------------------------------------------------------
// Bad lines: named by their number, nothing written.

struct BadFile {
  const char* name;
  std::string text;
  std::string expected;  // in the error output
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class ImportBadFileTest : public ImportTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ImportBadFileTest, NamesTheLineAndWritesNothing) {
  // 26 teams, so that the file's third new name is the 29th team.
  LeagueData d = EmptyLeague();
  for (int t = 1; t <= 26; ++t) d.teams[++d.teamCount].name = "T" + std::to_string(t);
  for (int p = 1; p <= 38; ++p) d.fixtures[p] = MatchRecord{"01.09.25", 1, 2, 0};
  WriteLeagueFile(1, d);
  LongOddsList[1] = test::LinkedItem(1, 1, 2);
  StorePitka();
  WriteText("games.csv", GetParam().text);
  const auto league = ReadBytes(LeagueFileName(1));
  const auto pitka = ReadBytes("pitka.dat");
  const auto entries = test::Entries();

  EXPECT_EQ(ImportWritten(1), 2);
  EXPECT_NE(err.find(GetParam().expected), std::string::npos) << err;
  EXPECT_NE(err.find("mitään ei tallennettu"), std::string::npos) << err;
  // What the file holds is shown, never sent to the terminal as it stands:
  // no control byte but the line ends, and a few lines however long the
  // file's lines are.
  for (char c : err) EXPECT_TRUE((static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) || c == '\n') << int(c);
  EXPECT_LT(err.size(), 1000u);
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadBytes(LeagueFileName(1)), league);
  EXPECT_EQ(ReadBytes("pitka.dat"), pitka);
  EXPECT_EQ(test::Entries(), entries);
}

const std::string kHeader = "Date,HomeTeam,AwayTeam,FTHG,FTAG\n";
const std::string kGood = "02/08/25,T1,T2,1,0\n";

INSTANTIATE_TEST_SUITE_P(
    Import, ImportBadFileTest,
    ::testing::Values(
        BadFile{"NoSuchDay", kHeader + kGood + "32/08/25,T1,T2,1,0\n", "\"games.csv\", rivi 3: tuntematon päivämäärä \"32/08/25\""},
        BadFile{"NoLeapDay", kHeader + "29/02/23,T1,T2,1,0\n", "rivi 2: tuntematon päivämäärä"},
        BadFile{"OtherDateForm", kHeader + kGood + kGood + "2025-08-02,T1,T2,1,0\n", "rivi 4: tuntematon päivämäärä"},
        BadFile{"MissingHomeTeam", kHeader + kGood + "02/08/25,,T2,1,0\n", "rivi 3: kotijoukkue puuttuu"},
        BadFile{"MissingAwayTeam", kHeader + "02/08/25,T1,  ,1,0\n", "rivi 2: vierasjoukkue puuttuu"},
        BadFile{"NegativeGoals", kHeader + kGood + "02/08/25,T1,T2,-1,0\n", "rivi 3: negatiivinen maalimäärä"},
        BadFile{"GoalsNoNumber", kHeader + "02/08/25,T1,T2,1,x\n", "rivi 2: maalimäärä ei ole luku"},
        BadFile{"OneSideOnly", kHeader + "02/08/25,T1,T2,1,\n", "rivi 2: vain toisen joukkueen maalit"},
        BadFile{"SameTeamTwice", kHeader + "02/08/25,T1,T1,1,0\n", "rivi 2: sama joukkue"},
        BadFile{"TwentyNinthTeam", kHeader + "02/08/25,T1,Uusi1,1,0\n02/08/25,Uusi2,T2,1,0\n" + kGood +
                                       "09/08/25,T3,Uusi3,0,0\n",
                "rivi 5: joukkue \"Uusi3\" olisi sarjan 29. joukkue"},
        BadFile{"GameToComeInTheYear00", kHeader + kGood + "01/01/2000,T1,T3,,\n",
                "rivi 3: tulevan ottelun vuosi ei voi olla 00"},
        BadFile{"GameToComeInTheYear00TwoDigits", kHeader + "01/01/00,T1,T3,,\n",
                "rivi 2: tulevan ottelun vuosi ei voi olla 00"},
        BadFile{"YearBeforeTheTwoDigitYears", kHeader + kGood + "01/08/1969,T1,T3,1,0\n",
                "rivi 3: vuosi 1969 ei mahdu"},
        BadFile{"YearAfterTheTwoDigitYears", kHeader + "01/08/2070,T1,T3,1,0\n", "rivi 2: vuosi 2070 ei mahdu"},
        BadFile{"FortyFirstFixture", kHeader + "05/09/25,T1,T3,,\n06/09/25,T1,T4,,\n07/09/25,T1,T5,,\n",
                "rivi 4: otteluluetteloon mahtuu enintään 40"},
        BadFile{"LongNamesSharingTwelveCharacters",
                kHeader + "02/08/25,Borussia Dortmund,T2,1,0\n" + kGood + "09/08/25,T3,Borussia Dortmund II,0,0\n",
                "rivi 4: joukkueet \"Borussia Dortmund\" ja \"Borussia Dortmund II\" olisivat sama joukkue"},
        BadFile{"LongNamesSharingTwelveCharactersInOneLine",
                kHeader + "02/08/25,Real Madrid CF,Real Madrid Castilla,1,0\n", "rivi 2: joukkueet"},
        BadFile{"MissingColumn", "Date,HomeTeam,AwayTeam,FTHG\n" + kGood, "rivi 1: otsikkoriviltä puuttuu sarake FTAG"},
        BadFile{"Empty", "\n\n", "tiedostossa ei ole otsikkoriviä"},
        BadFile{"EscapesInADate", kHeader + "\x1b[?1049h\x1b[2J02/08/25,T1,T2,1,0\n",
                "rivi 2: tuntematon päivämäärä \"?[?1049h?[2J02/08/25\""},
        BadFile{"EscapesInGoals", kHeader + "02/08/25,T1,T2,\x1b]0;x\x07,0\n", "rivi 2: maalimäärä ei ole luku: \"?]0;x?\""},
        BadFile{"C1ControlInGoals", kHeader + "02/08/25,T1,T2,1\xc2\x9b,0\n", "rivi 2: maalimäärä ei ole luku: \"1?\""},
        BadFile{"HugeDate", kHeader + std::string(1000000, '7') + ",T1,T2,1,0\n",
                "rivi 2: tuntematon päivämäärä \"" + std::string(40, '7') + "...\""},
        BadFile{"HugeLongNamesSharingTwelveCharacters",
                kHeader + "02/08/25,Borussia Dortmund" + std::string(100000, 'D') + ",T2,1,0\n09/08/25,T3,Borussia Dortmund" +
                    std::string(100000, 'E') + ",0,0\n",
                "rivi 3: joukkueet \"Borussia Dortmund" + std::string(23, 'D') + "...\" ja \"Borussia Dortmund" +
                    std::string(23, 'E') + "...\" olisivat sama joukkue"}),
    [](const auto& info) { return std::string(info.param.name); });

// A results file of gigabytes (here a sparse one) is refused by its size,
// without being read whole, and nothing is written.
TEST_F(ImportTest, AnOversizedFileIsRefusedUnread) {
  test::StoreLeague(1, {"Ahma", "Hölmö"});
  const auto league = ReadBytes(LeagueFileName(1));
  {
    std::FILE* f = std::fopen("games.csv", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("Date,HomeTeam,AwayTeam,FTHG,FTAG\n", f);
    std::fclose(f);
    std::filesystem::resize_file("games.csv", uintmax_t{3} << 30);
  }
  std::string text;
#ifndef __SANITIZE_ADDRESS__  // its shadow memory alone is larger
  // Memory for less than a tenth of it: reading it whole would fail.
  EXPECT_EQ(ImportInChild(256u << 20, text), 2);
#else
  EXPECT_EQ(ImportInChild(0, text), 2);
#endif
  EXPECT_NE(text.find("pallo: tiedosto \"games.csv\" on liian suuri"), std::string::npos) << text;
  EXPECT_EQ(ReadBytes(LeagueFileName(1)), league);
}

#ifndef __SANITIZE_ADDRESS__  // its shadow memory alone is larger than any such limit
// Files of 60 MB (under the 64 MB limit) of nothing but commas or line
// ends, and others that once took gigabytes, take at most three times
// their size: a child with that much address space more than it started
// with reads each through, and says what is wrong with it.
TEST_F(ImportTest, A60MegabyteFileIsReadInThreeTimesItsSize) {
  constexpr size_t kMegabyte = size_t{1} << 20;
  struct Case {
    const char* name;
    size_t size;
    std::string head;
    std::string unit;  // repeated to the size
    const char* says;
  };
  const Case cases[] = {
      {"commas", 60 * kMegabyte, "", ",", "tiedostossa ei ole otsikkoriviä"},
      {"newlines", 60 * kMegabyte, "", "\n", "tiedostossa ei ole otsikkoriviä"},
      {"one line of commas", 60 * kMegabyte, kHeader + "02/08/25,T1,T1,1,0", ",", "\"games.csv\", rivi 2: sama joukkue"},
      {"quotes", 60 * kMegabyte, kHeader + "\"", "\"\"", "lainausmerkki jää auki"},
      // Eight million bad lines: their messages alone would take 700 MB.
      {"bad lines", 16 * kMegabyte, kHeader, "x\n", "muuta virheellistä riviä"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream f("games.csv", std::ios::binary);
      f << c.head;
      std::string block;
      while (block.size() < (size_t{1} << 20)) block += c.unit;
      for (size_t n = c.head.size(); n + block.size() <= c.size; n += block.size()) f << block;
    }
    std::string text;
    EXPECT_EQ(ImportInChild(3 * c.size, text), 2);  // 254: out of memory
    EXPECT_NE(text.find(c.says), std::string::npos) << text.substr(0, 2000);
  }
  std::filesystem::remove("games.csv");
}
#endif

TEST_F(ImportTest, AFileThatIsNotThereIsABadFile) {
  Captured o, e;
  EXPECT_EQ(ImportGamesFile(1, "nowhere.csv", o.get(), e.get()), 2);
  EXPECT_NE(e.text().find("tiedostoa \"nowhere.csv\" ei löydy"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));
}

// A file name is printed quoted with its control bytes as "?": an escape
// sequence in it (here one that sets the window title) never reaches the
// terminal, whether the file is missing, bad or imported.
TEST_F(ImportTest, AnEscapeSequenceInTheFileNameNeverReachesTheTerminal) {
  const std::string name = "x\033]2;PWNED\007.csv";
  const std::string shown = "\"x?]2;PWNED?.csv\"";
  for (const std::string& text : {std::string(), kHeader + "02/08/25,T1,,1,0\n", kHeader + kGood}) {
    std::filesystem::remove(name);
    if (!text.empty()) WriteText(name, text);
    Captured o, e;
    ImportGamesFile(1, name, o.get(), e.get());
    const std::string said = o.text() + e.text();
    EXPECT_EQ(said.find('\033'), std::string::npos) << said;
    EXPECT_EQ(said.find('\007'), std::string::npos) << said;
    EXPECT_NE(said.find(shown), std::string::npos) << said;
  }
  // A fatal end names it the same way.
  std::filesystem::remove(name);
  ::mkfifo(name.c_str(), 0644);
  try {
    Captured o, e;
    ImportGamesFile(1, name, o.get(), e.get());
    ADD_FAILURE() << "a FIFO was read";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(FatalReport(end), "Runtime error 005 at open " + shown + ".");
  }
}

TEST_F(ImportTest, ADamagedLeagueFileIsKeptAsideAndNothingIsWritten) {
  WriteBytes(LeagueFileName(1), {'n', 'o', 't', ' ', 'a', ' ', 'l', 'e', 'a', 'g', 'u', 'e'});
  const auto pitka = ReadBytes("pitka.dat");
  EXPECT_EQ(Import(1, kHeader + kGood), 2);
  EXPECT_NE(err.find("sarjan 1 tiedosto on vioittunut"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));  // moved aside, no new one
  EXPECT_EQ(ReadBytes("pitka.dat"), pitka);
  EXPECT_EQ(out, "");
}

// ---------------------------------------------------------------------------
// Games already in the league.

TEST_F(ImportTest, AGameAlreadyThereIsSkipped) {
  const std::string csv = kHeader + "02/08/25,Ahma,Hölmö,2,1\n09/08/25,Hölmö,Ahma,0,0\n16/08/25,Ahma,Hölmö,,\n";
  ASSERT_EQ(Import(1, csv), 0) << err;
  const auto once = ReadBytes(LeagueFileName(1));
  ASSERT_EQ(Import(1, csv), 0) << err;
  EXPECT_EQ(ReadBytes(LeagueFileName(1)), once);
  EXPECT_NE(out.find("kaksoiskappaleita ohi      3"), std::string::npos) << out;

  // The same line twice in one file counts once.
  ASSERT_EQ(Import(2, kHeader + "02/08/25,Ahma,Hölmö,2,1\n02/08/25,Ahma,Hölmö,2,1\n"), 0) << err;
  EXPECT_NE(out.find("tuloksia lisätty           1"), std::string::npos) << out;
  EXPECT_NE(out.find("kaksoiskappaleita ohi      1"), std::string::npos) << out;
}

// After a reset the league keeps last season as priors: the import keeps
// them, and a team new to the league starts from the weak sides' prior, as
// "Lis. jouk" gives it.
TEST_F(ImportTest, PriorsAreKeptAndANewTeamGetsTheWeakSidesPrior) {
  ASSERT_EQ(Import(1, kHeader + "02/08/24,Ahma,Hölmö,4,0\n02/08/24,Kiiski,Norppa,1,2\n09/08/24,Hölmö,Kiiski,0,3\n"
                                "09/08/24,Norppa,Ahma,1,1\n"),
            0)
      << err;
  CurrentLeague = 1;
  LoadLeague();
  StartNewSeason();
  WriteLeagueFile(1, League);
  const auto kept = TeamPriors;
  const TeamPrior weak = WeakSidePrior();
  ASSERT_GT(weak.scoredExpected, 0);

  ASSERT_EQ(Import(1, kHeader + "01/08/25,Uusi,Ahma,1,1\n08/08/25,Kiiski,Hölmö,,\n"), 0) << err;
  LeagueData d;
  ASSERT_EQ(ReadLeagueFile(1, d).outcome, LoadOutcome::Loaded);
  ASSERT_EQ(d.teamCount, 5);
  EXPECT_EQ(d.teams[5].name, "Uusi");
  for (int16_t t = 1; t <= 4; ++t) EXPECT_EQ(d.priors[t], kept[t]) << t;
  EXPECT_EQ(d.priors[5], weak);
  EXPECT_EQ(d.priors[5].lent, 1);
  EXPECT_EQ(d.teams[5].draws[kHome], 1);  // the table holds only this season's game
  EXPECT_EQ(d.teams[1].draws[kAway] + d.teams[1].wins[kHome], 1);
}

TEST_F(ImportTest, APlayedGameTakesItsFixtureOutOfTheList) {
  ASSERT_EQ(Import(1, kHeader + "16/08/25,Ahma,Hölmö,,\n23/08/25,Hölmö,Ahma,,\n"), 0) << err;
  ASSERT_EQ(Import(1, kHeader + "16/08/25,Ahma,Hölmö,3,0\n23/08/25,Hölmö,Ahma,,\n"), 0) << err;
  LeagueData d;
  ReadLeagueFile(1, d);
  EXPECT_EQ(d.fixtures[1], (MatchRecord{"23.08.25", 2, 1, 0}));
  EXPECT_EQ(d.fixtures[2].homeTeam, 0);
  EXPECT_EQ(d.results[40], (ResultRecord{"16.08.25", 1, 2, 3, 0, 0}));
  EXPECT_EQ(d.teams[1].wins[kHome], 1);
}

TEST_F(ImportTest, AGameNoLaterThanTheOldestOfAFullResultsListIsLeftOut) {
  // Forty results on days 1..40 of a season: a game of day 1 may have been
  // applied before and dropped from the list since.
  std::string season = kHeader;
  for (int i = 0; i < 40; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%02d/%02d/25,Ahma,Hölmö,1,0\n", 1 + i % 28, 1 + i / 28);
    season += line;
  }
  ASSERT_EQ(Import(1, season), 0) << err;
  ASSERT_EQ(Import(1, kHeader + "01/01/25,Hölmö,Ahma,5,5\n01/03/25,Hölmö,Ahma,2,2\n"), 0) << err;
  EXPECT_NE(out.find("tuloksia lisätty           1"), std::string::npos) << out;
  EXPECT_NE(out.find("  vanhoja ohi                1  (ei uudempia kuin vanhin tallessa oleva tulos)\n"),
            std::string::npos)
      << out;
  LeagueData d;
  ReadLeagueFile(1, d);
  EXPECT_EQ(d.teams[2].draws[kHome], 1);  // only the 2-2
}

// ---------------------------------------------------------------------------
// Export, then import into an empty league.

// A game of the league in memory with its teams' names.
struct NamedGame {
  std::string date, home, away;
  int16_t hg, ag;
  uint8_t kind;
  bool operator==(const NamedGame&) const = default;
};
std::string NameOf(int16_t t) { return t >= 1 && t <= TeamCount ? Teams[t].name : "#" + std::to_string(t); }

struct NamedLeague {
  std::vector<NamedGame> results, fixtures;
  std::map<std::string, std::vector<NamedGame>> latest;  // by team name
  bool operator==(const NamedLeague&) const = default;
};

NamedLeague Named() {
  NamedLeague n;
  for (const ResultRecord& r : ResultList)
    n.results.push_back({r.date, NameOf(r.homeTeam), NameOf(r.awayTeam), r.homeGoals, r.awayGoals, r.kind});
  for (const MatchRecord& m : FixtureList)
    if (m.homeTeam != 0) n.fixtures.push_back({m.date, NameOf(m.homeTeam), NameOf(m.awayTeam), 0, 0, m.kind});
  for (int16_t t = 1; t <= TeamCount; ++t)
    for (int k = 1; k <= kLatestGames; ++k) {
      const TeamLatestGames& g = LatestGames[t];
      const bool free = g.homeTeam[k] == t && g.awayTeam[k] == t;
      n.latest[Teams[t].name].push_back(
          {g.date[k], free ? "" : NameOf(g.homeTeam[k]), free ? "" : NameOf(g.awayTeam[k]), g.homeGoals[k], g.awayGoals[k], 0});
    }
  return n;
}

TEST_F(ImportTest, ExportThenImportIntoAnEmptyLeagueGivesTheSameGames) {
  CurrentLeague = 1;
  NameTeams({"Gamma", "Ärrä", "Beta, \"B\"", "Delta"});
  auto played = [](const char* date, int16_t h, int16_t a, int16_t hg, int16_t ag, uint8_t kind = 0) {
    ApplyGameResult(MatchRecord{date, h, a, kind}, hg, ag);
  };
  played("02.08.25", 2, 3, 1, 0);
  played("02.08.25", 4, 1, 2, 2);  // one date, two games
  played("09.08.25", 3, 4, 0, 3);
  played("09.08.25", 1, 2, 1, 1, 1);  // a cup game
  for (int r = 0; r < 5; ++r) {  // more than six games for most teams
    char date[16];
    std::snprintf(date, sizeof date, "%02d.09.25", 1 + 7 * r);
    played(date, 1, 3, static_cast<int16_t>(r), 1);
    played(date, 4, 2, 2, static_cast<int16_t>(r));
  }
  PlaceFixture({"05.10.25", 3, 1, 0});
  PlaceFixture({"05.10.25", 2, 4, 1});
  PlaceFixture({"12.10.25", 1, 4, 0});
  const NamedLeague before = Named();

  int skipped = -1;
  const std::string text = ExportGames(&skipped);
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Date,HomeTeam,AwayTeam,FTHG,FTAG,Cup");
  EXPECT_NE(text.find("02/08/25,Ärrä,\"Beta, \"\"B\"\"\",1,0,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("05/10/25,Ärrä,Delta,,,1\n"), std::string::npos) << text;

  CurrentLeague = 2;
  League = EmptyLeague();
  const CsvGames read = ReadGamesCsv(text);
  ASSERT_TRUE(read.problems.empty());
  ASSERT_TRUE(CheckImport(read.games).empty());
  const ImportSummary sum = ApplyImport(read.games);
  EXPECT_EQ(sum.resultsApplied, 14);
  EXPECT_EQ(sum.fixturesAdded, 3);
  EXPECT_EQ(Named(), before);
}

// A full results list does not reach back to every team's six latest
// games: the export carries those too, and the import rebuilds both.
TEST_F(ImportTest, ExportOfAFullResultsListKeepsTheLatestGamesOfEveryTeam) {
  CurrentLeague = 1;
  NameTeams({"Gamma", "Ärrä", "Beta", "Delta", "Eka", "Vanha"});
  char date[40];  // roomy for any int, so the compiler sees no truncation
  auto played = [&](int day, int16_t h, int16_t a, int16_t hg, int16_t ag) {
    std::snprintf(date, sizeof date, "%02d.%02d.25", 1 + day % 28, 1 + day / 28);
    ApplyGameResult(MatchRecord{date, h, a, 0}, hg, ag);
  };
  // Vanha plays its games early, on the same days as others; then 40
  // results of the other five push them all out of the results list.
  for (int16_t g = 0; g < 8; ++g) {
    played(g, 6, static_cast<int16_t>(1 + g % 5), g % 3, 1);
    played(g, static_cast<int16_t>(1 + (g + 1) % 5), static_cast<int16_t>(1 + (g + 3) % 5), 2, g % 4);
  }
  played(7, 3, 6, 1, 2);  // two of its latest on one date, in the order entered
  for (int16_t g = 0; g < 40; ++g)
    played(8 + g / 2, static_cast<int16_t>(1 + g % 5), static_cast<int16_t>(1 + (g + 2) % 5), g % 5, g % 2);
  ASSERT_EQ(ResultList[1].date, "09.01.25");
  const NamedLeague before = Named();
  for (const NamedGame& g : before.latest.at("Vanha")) ASSERT_FALSE(g.away.empty());
  for (const NamedGame& g : before.results) ASSERT_TRUE(g.home != "Vanha" && g.away != "Vanha");

  int skipped = -1;
  const std::string text = ExportGames(&skipped);
  EXPECT_EQ(skipped, 0);
  CurrentLeague = 2;
  League = EmptyLeague();
  const CsvGames read = ReadGamesCsv(text);
  ASSERT_TRUE(read.problems.empty());
  ASSERT_TRUE(CheckImport(read.games).empty());
  ApplyImport(read.games);
  EXPECT_EQ(Named(), before) << text;
}

TEST_F(ImportTest, ExportLeavesOutGamesOfARemovedTeam) {
  ASSERT_EQ(Import(1, kHeader + "02/08/25,Ahma,Hölmö,2,1\n02/08/25,Kiiski,Norppa,0,0\n16/08/25,Ahma,Kiiski,,\n"), 0);
  RemoveTeamPlace(3);  // Kiiski
  int skipped = 0;
  const std::string text = ExportGames(&skipped);
  EXPECT_EQ(skipped, 1);  // its fixture went with it
  EXPECT_EQ(text, kHeader + "02/08/25,Ahma,Hölmö,2,1\n");
}

// ---------------------------------------------------------------------------
// The program itself: options and exit codes.

struct Ran {
  int code;
  std::string out;
};
Ran Pallo(const std::string& args, const std::string& program = std::string("'") + PALLO_BINARY + "'") {
  const std::string cmd = program + " " + args + " 2>&1";
  Ran r{-1, ""};
  std::FILE* p = ::popen(cmd.c_str(), "r");
  for (int c; (c = std::fgetc(p)) != EOF;) r.out += static_cast<char>(c);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST_F(ImportTest, TheProgramImportsAndExportsWithoutATerminal) {
  WriteText("a.csv", "\xEF\xBB\xBF" "Div,Date,HomeTeam,AwayTeam,FTHG,FTAG,FTR\r\nE0,02/08/2025,Ahma,Hölmö,2,1,H\r\n"
                     "E0,09/08/2025,Hölmö,Ahma,,,\r\n");
  const Ran imported = Pallo("--import 3 a.csv </dev/null");
  EXPECT_EQ(imported.code, 0) << imported.out;
  EXPECT_NE(imported.out.find("Tuotu sarja 3 (Jal.Suo.SM)"), std::string::npos) << imported.out;
  const Ran exported = Pallo("--export 3");
  EXPECT_EQ(exported.code, 0);
  EXPECT_EQ(exported.out, kHeader + "02/08/25,Ahma,Hölmö,2,1\n09/08/25,Hölmö,Ahma,,\n");

  struct Case {
    const char* args;
    int code;
    const char* says;
  };
  WriteText("bad.csv", kHeader + "02/08/25,Ahma,,1,0\n");
  for (const Case& c : {Case{"--import 3 bad.csv", 2, "\"bad.csv\", rivi 2: vierasjoukkue puuttuu"},
                        Case{"--import 11 a.csv", 2, "sarjan numero on 1-10"},
                        Case{"--import 3", 2, "anna sarjan numero"},
                        Case{"--export", 2, "anna sarjan numero"},
                        Case{"--export 3 4", 2, "liikaa argumentteja: '4'"},
                        Case{"--import 3 a.csv b.csv", 2, "liikaa argumentteja: 'b.csv'"},
                        Case{"--import 3 missing.csv", 2, "ei löydy"}}) {
    const Ran r = Pallo(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  EXPECT_EQ(Pallo("--export 3").out, exported.out);  // the bad runs changed nothing

  // Output that cannot be written whole (a full disk) is no export: the
  // status says so, as the message does.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(Pallo("--export 3 >/dev/full 2>err.txt; echo $?").out, "1\n");
    std::ifstream f("err.txt");
    const std::string said((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said, "pallo: --export: tulostetta ei voitu kirjoittaa loppuun\n");
  }

  std::filesystem::remove("pitka.dat");
  const Ran noItems = Pallo("--import 3 a.csv");
  EXPECT_EQ(noItems.code, 2);
  EXPECT_NE(noItems.out.find("Runtime error 002 at open pitka.dat.\nTyhjät datatiedostot luodaan komennolla pallo --init."),
            std::string::npos)
      << noItems.out;
  // A fatal end is reported on stderr: stdout may be an export's CSV.
  std::filesystem::remove("sarja03.dat");
  std::filesystem::create_directory("sarja03.dat");
  EXPECT_EQ(Pallo("--export 3").out, "Runtime error 005 at open sarja03.dat.\n");
  EXPECT_EQ(Pallo("--export 3 2>/dev/null; echo end").out, "end\n");
}

TEST_F(ImportTest, WithoutTheServiceModuleTheImportEndsWith208) {
  // A copy of the program with no module beside it nor on the path.
  std::filesystem::copy_file(PALLO_BINARY, "pallo");
  WriteText("a.csv", kHeader + "02/08/25,Ahma,Hölmö,2,1\n");
  const Ran r = Pallo("--import 1 a.csv", "env PATH=/nonexistent ./pallo");
  EXPECT_EQ(r.code, 208) << r.out;
  EXPECT_FALSE(std::filesystem::exists(LeagueFileName(1)));
}

}  // namespace
