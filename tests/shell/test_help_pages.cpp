// F1 on every screen and at every prompt: the page of the place, and the
// screen given back cell for cell; the pages themselves fit the frame.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include "core/help.h"
#include "harness.h"
#include "league/league.h"
#include "screen/draw.h"
#include "shell/startup.h"
#include "tmux_session.h"

namespace {

using test::Text;

// A scripted console that notes the screen around the first help key: as
// it stood before, the page, and what the next read showed afterwards.
class HelpProbe : public Console {
 public:
  std::deque<KeyEvent> keys;
  ScreenBuffer before, page, after;
  int topic = 0;
  KeyEntry entry = KeyEntry::None;
  int stage = 0;  // 0 before the help key, 1 page up, 2 closed, 3 seen after

  KeyEvent ReadKey() override {
    if (keys.empty()) throw ScriptEnd();
    KeyEvent k = keys.front();
    keys.pop_front();
    const bool helpKey = (k.extended && k.code == scan::F1) || (!k.extended && k.code == '?');
    if (stage == 0 && helpKey) {
      before = last_;
      topic = CurrentHelpTopic();
      entry = CurrentKeyEntry();
      stage = 1;
    } else if (stage == 1) {
      page = last_;
      stage = 2;
    }
    return k;
  }
  void Present(const ScreenBuffer& s) override {
    last_ = s;
    if (stage == 2) {
      after = s;
      stage = 3;
    }
  }
  void Wait(int) override {}

 private:
  ScreenBuffer last_;
};

KeyEvent Ch(char c) { return {false, static_cast<uint8_t>(c)}; }
KeyEvent Ex(uint8_t code) { return {true, code}; }
const KeyEvent kEnter = Ch(key::Enter), kEsc = Ch(key::Esc), kUp = Ex(scan::Up), kDown = Ex(scan::Down),
               kRight = Ex(scan::Right), kF1 = Ex(scan::F1);

// F10, then menu `menu` (1..6) and its item `item` (1..), then Enter.
std::vector<KeyEvent> Entry(int menu, int item) {
  std::vector<KeyEvent> k = {Ex(scan::F10)};
  for (int i = 1; i < menu; ++i) k.push_back(kRight);
  for (int i = 1; i < item; ++i) k.push_back(kDown);
  k.push_back(kEnter);
  return k;
}
std::vector<KeyEvent> operator+(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<KeyEvent> Typed(const std::string& s) {
  std::vector<KeyEvent> k;
  for (char c : s) k.push_back(Ch(c));
  return k;
}

struct PlaceCase {
  const char* name;
  std::vector<KeyEvent> reach;  // from the first table screen
  HelpTopic topic;
  KeyEntry entry;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

const std::vector<KeyEvent> kHomeTable = Entry(3, 2);  // TAULUKOT / Kotona

const std::vector<PlaceCase>& Places() {
  static const std::vector<PlaceCase> places = {
      {"Table", {}, HelpTopic::Table, KeyEntry::None},
      {"Menu", {Ex(scan::F10), kRight}, HelpTopic::Menu, KeyEntry::None},
      {"Settings", Entry(1, 1) + std::vector{kDown, kEnter}, HelpTopic::Settings, KeyEntry::None},
      {"EditTableNotice", Entry(3, 4), HelpTopic::EditTable, KeyEntry::AnyKey},
      {"EditTable", kHomeTable + Entry(3, 4) + std::vector{kDown}, HelpTopic::EditTable, KeyEntry::None},
      {"EditTableName", kHomeTable + Entry(3, 4) + Typed("\r") + Typed("Uu"), HelpTopic::EditTable,
       KeyEntry::Text},
      {"EditTableFigure", kHomeTable + Entry(3, 4) + std::vector{kRight, kEnter} + Typed("1"),
       HelpTopic::EditTable, KeyEntry::Number},
      {"ResetLeague", Entry(3, 5), HelpTopic::ResetLeague, KeyEntry::YesNo},
      {"AddTeam", Entry(3, 6) + Typed("Uusi"), HelpTopic::AddTeam, KeyEntry::Text},
      {"RemoveTeam", Entry(3, 7), HelpTopic::RemoveTeam, KeyEntry::Text},
      {"RemoveTeamNotFound", Entry(3, 7) + Typed("Ei ole\r"), HelpTopic::RemoveTeam, KeyEntry::AnyKey},
      {"UpcomingGames", Entry(4, 1), HelpTopic::UpcomingGames, KeyEntry::AnyKey},
      {"LatestResults", Entry(4, 2), HelpTopic::LatestResults, KeyEntry::AnyKey},
      {"TeamGamesNumber", Entry(4, 3), HelpTopic::TeamGames, KeyEntry::Number},
      {"TeamGames", Entry(4, 3) + Typed("1\r"), HelpTopic::TeamGames, KeyEntry::None},
      {"AddGameHome", Entry(4, 4) + Typed("1"), HelpTopic::AddGame, KeyEntry::Number},
      {"AddGameDateOffer", Entry(4, 4) + Typed("1\r2\r"), HelpTopic::AddGame, KeyEntry::DateOffer},
      {"AddGameDate", Entry(4, 4) + Typed("1\r2\r") + Typed("0") + Typed("1"), HelpTopic::AddGame,
       KeyEntry::Date},
      {"AddGameKind", Entry(4, 4) + Typed("1\r2\rk"), HelpTopic::AddGame, KeyEntry::YesNo},
      {"DeleteGame", Entry(4, 5), HelpTopic::DeleteGame, KeyEntry::Number},
      {"EnterResultGame", Entry(4, 6) + Typed("1"), HelpTopic::EnterResult, KeyEntry::Number},
      {"EnterResultSure", Entry(4, 6) + Typed("1\r2\r1\r"), HelpTopic::EnterResult, KeyEntry::YesNo},
      {"FormMeter", Entry(4, 7), HelpTopic::FormMeter, KeyEntry::AnyKey},
      {"MatchOdds", Entry(4, 8), HelpTopic::MatchOdds, KeyEntry::Number},
      {"PoolsRound", Entry(5, 1), HelpTopic::PoolsAddCoupon, KeyEntry::Number},
      {"PoolsClosingDate", Entry(5, 1) + Typed("\r"), HelpTopic::PoolsAddCoupon, KeyEntry::DateOffer},
      {"PoolsCoupon", Entry(5, 1) + Typed("\rk\r"), HelpTopic::PoolsAddCoupon, KeyEntry::None},
      {"PoolsCouponSave", Entry(5, 1) + Typed("\rk\rt"), HelpTopic::PoolsAddCoupon,
       KeyEntry::AnyKey},
      {"PoolsAbandon", Entry(5, 1) + Typed("\rk\r") + std::vector{kEsc}, HelpTopic::PoolsAddCoupon,
       KeyEntry::YesNo},
      {"PoolsBudget", Entry(5, 1) + Typed("\rk\re"), HelpTopic::PoolsAddCoupon, KeyEntry::Number},
      {"PoolsPublic", Entry(5, 1) + Typed("\rk\rp"), HelpTopic::PoolsAddCoupon, KeyEntry::Number},
      {"PoolsFixtureChoice", Entry(5, 1) + Typed("\rk\r\r") + std::vector{kDown}, HelpTopic::PoolsFixtureChoice,
       KeyEntry::None},
      {"PoolsLatest", Entry(5, 2), HelpTopic::PoolsLatest, KeyEntry::AnyKey},
      {"PoolsAddResultsChoice", Entry(5, 3), HelpTopic::PoolsAddResults, KeyEntry::None},
      {"PoolsAddResults", Entry(5, 3) + Typed("\r"), HelpTopic::PoolsAddResults, KeyEntry::None},
      {"PoolsCheckChoice", Entry(5, 4), HelpTopic::PoolsCheck, KeyEntry::None},
      {"PoolsSystemChoice", Entry(5, 5), HelpTopic::PoolsSystem, KeyEntry::None},
      {"LongOdds", Entry(6, 1), HelpTopic::LongOdds, KeyEntry::None},
      {"LongOddsReset", Entry(6, 1) + std::vector{kEnter}, HelpTopic::LongOdds, KeyEntry::YesNo},
      {"LongOddsItem", Entry(6, 1) + std::vector{kRight, kEnter}, HelpTopic::LongOddsItem, KeyEntry::None},
      {"LongOddsOdds", Entry(6, 1) + std::vector{kRight, kEnter} + Typed("2") + Typed("2.5"),
       HelpTopic::LongOddsItem, KeyEntry::Odds},
      {"LongOddsItemDate", Entry(6, 1) + std::vector{kRight, kEnter} + Typed("1"), HelpTopic::LongOddsItem,
       KeyEntry::DateOffer},
      {"LongOddsChoice", Entry(6, 1) + std::vector{kRight, kEnter} + Typed("1k") + std::vector{kDown},
       HelpTopic::LongOddsChoice, KeyEntry::None},
      {"LongOddsRowCount", Entry(6, 1) + std::vector{kDown, kEnter}, HelpTopic::LongOddsRow, KeyEntry::Number},
      {"LongOddsRow", Entry(6, 1) + std::vector{kDown, kEnter} + Typed("2\r"), HelpTopic::LongOddsRow,
       KeyEntry::AnyKey},
  };
  return places;
}

// The demo data of make_demo, and the program on it with scripted keys.
class HelpPlaceTest : public test::ProgramTest, public ::testing::WithParamInterface<PlaceCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    int status = -1;
    e2e::Run(e2e::Quote(PALLO_DEMO_TOOL) + " " + e2e::Quote(dir_) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
    SetConsole(&probe);
  }
  // Runs the program through keys; -1 when the keys ran out.
  int Run(std::vector<KeyEvent> keys) {
    probe.keys.assign(keys.begin(), keys.end());
    return RunUntilKeysEnd([] { RunProgram("pallo", false); });
  }
  HelpProbe probe;
};

bool PageHas(const ScreenBuffer& page, const std::string& utf8) {
  const std::string want = Cp437(utf8);
  for (int y = 1; y <= kScreenHeight; ++y) {
    std::string row;
    for (int x = 1; x <= kScreenWidth; ++x) row += static_cast<char>(page.at(x, y).ch);
    if (row.find(want) != std::string::npos) return true;
  }
  return false;
}

TEST_P(HelpPlaceTest, F1ShowsThePageOfThePlaceAndGivesTheScreenBack) {
  const PlaceCase& c = GetParam();
  // The closing key is one the place would act on: it must not reach it.
  for (KeyEvent closing : {Ch('k'), kEsc, Ex(scan::Click)}) {
    ResetProgramState();
    AttachServices(&svc::Table());
    probe = HelpProbe();
    EXPECT_EQ(Run(c.reach + std::vector{kF1, closing}), test::kWaitingForKey);
    ASSERT_EQ(probe.stage, 3) << "no key was read after the page";
    EXPECT_EQ(probe.topic, static_cast<int>(c.topic));
    EXPECT_EQ(probe.entry, c.entry);
    const HelpPage& page = HelpPageOf(c.topic);
    EXPECT_TRUE(PageHas(probe.page, std::string(" ") + page.title + " ")) << page.title;
    EXPECT_TRUE(PageHas(probe.page, HelpFooter(c.topic)));
    if (const HelpSection& e = EntryHelp(c.entry); e.heading) {
      EXPECT_TRUE(PageHas(probe.page, e.heading));
    }
    EXPECT_FALSE(probe.page.cells == probe.before.cells);
    EXPECT_TRUE(probe.after.cells == probe.before.cells) << "the screen did not come back";
    EXPECT_EQ(probe.after.cursorX, probe.before.cursorX);
    EXPECT_EQ(probe.after.cursorY, probe.before.cursorY);
    EXPECT_EQ(probe.after.attr, probe.before.attr);
    EXPECT_EQ(probe.after.cursorHidden, probe.before.cursorHidden);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreenAndPrompt, HelpPlaceTest, ::testing::ValuesIn(Places()),
                         [](const auto& info) { return std::string(info.param.name); });

// The table above reaches every page and every kind of entry.
TEST(HelpPages, ThePlacesCoverEveryPageAndEntry) {
  std::set<int> topics, entries;
  for (const PlaceCase& c : Places()) {
    topics.insert(static_cast<int>(c.topic));
    entries.insert(static_cast<int>(c.entry));
  }
  for (const HelpPage& p : HelpPages()) EXPECT_TRUE(topics.count(static_cast<int>(p.topic))) << p.title;
  for (KeyEntry e : HelpEntries()) EXPECT_TRUE(entries.count(static_cast<int>(e))) << EntryHelp(e).heading;
}

// What the user half typed is still there after the help: the rest of
// the name is added to it.
TEST_F(HelpPlaceTest, AHalfTypedNameGoesOnAfterTheHelp) {
  EXPECT_EQ(Run({}), test::kWaitingForKey);
  const int16_t before = TeamCount;
  ResetProgramState();
  AttachServices(&svc::Table());
  EXPECT_EQ(Run(Entry(3, 6) + Typed("Uu") + std::vector{kF1, Ch('x')} + Typed("si\r")), test::kWaitingForKey);
  EXPECT_EQ(TeamCount, before + 1);
  EXPECT_EQ(Teams[TeamCount].name, "Uusi");
}

// ? is a key of its own where text is typed, the help elsewhere.
TEST_F(HelpPlaceTest, QuestionMarkHelpsOnlyWhereNoTextIsTyped) {
  EXPECT_EQ(Run(Entry(4, 1) + std::vector{Ch('?'), Ch('x')}), test::kWaitingForKey);
  EXPECT_EQ(probe.stage, 3);
  EXPECT_TRUE(PageHas(probe.page, HelpPageOf(HelpTopic::UpcomingGames).title));
  ResetProgramState();
  AttachServices(&svc::Table());
  probe = HelpProbe();
  EXPECT_EQ(Run(Entry(3, 6) + Typed("A?\r")), test::kWaitingForKey);
  EXPECT_EQ(Teams[TeamCount].name, "A?");
}

// Every page with every entry it can meet (the table screen has none)
// fits inside the frame, and no line runs into it.
TEST(HelpPages, EveryPageFitsTheFrame) {
  for (const HelpPage& p : HelpPages()) {
    EXPECT_EQ(&HelpPageOf(p.topic), &p);
    std::vector<KeyEntry> entries = {KeyEntry::None};
    if (p.topic != HelpTopic::Table) entries = HelpEntries();
    for (KeyEntry e : entries) {
      EXPECT_LE(HelpRows(p.topic, e), kHelpLastRow - kHelpFirstRow + 1) << p.title << " " << EntryHelp(e).heading;
      DrawHelpPage(p.topic, e);
      for (int y = 2; y <= 23; ++y) {
        EXPECT_EQ(Screen.at(80, y).ch, box::Vertical) << p.title << " row " << y;
        EXPECT_EQ(Screen.at(79, y).ch, ' ') << p.title << " row " << y << " touches the frame";
      }
    }
  }
  // Only the table screen's topic is where no entry is asked.
  for (const PlaceCase& c : Places())
    EXPECT_TRUE(c.topic != HelpTopic::Table || c.entry == KeyEntry::None) << c.name;
}

// The real program in a terminal: F1 on a few screens, and any key back.
TEST(HelpTerminal, F1OnAFewScreensAndBack) {
  if (e2e::Run("command -v tmux").empty()) GTEST_SKIP() << "no tmux";
  char tmpl[] = "/tmp/pallo-help-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  int status = -1;
  e2e::Run(e2e::Quote(PALLO_DEMO_TOOL) + " " + e2e::Quote(dir) + " >/dev/null", &status);
  ASSERT_EQ(status, 0);
  {
    e2e::Tmux tmux(dir);
    tmux.Start("exec " + e2e::Quote(PALLO_BINARY));
    ASSERT_TRUE(tmux.WaitForText(23, "Yhteensä"));
    struct Step {
      const char* keys;   // tmux key names to the screen
      int row;            // a row of the screen that must come back
      const char* title;  // in the page's top edge
    } steps[] = {
        {"", 2, " OHJE "},
        {"F10 Right Right Right Right Right Enter", 3, " PITKÄVETO "},
        {"Escape F10 Right", 2, " VALIKKO "},
        {"Escape F10 Enter", 5, " ASETUKSET "},
    };
    for (const Step& s : steps) {
      if (*s.keys) tmux.Keys(s.keys);
      ::usleep(300000);
      const std::vector<std::string> before = tmux.Lines();
      tmux.Keys("F1");
      ASSERT_TRUE(tmux.WaitForText(1, s.title)) << s.title << "\n" << tmux.Line(1);
      tmux.Keys("x");
      ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Lines() == before; })) << s.title;
      EXPECT_FALSE(before[static_cast<size_t>(s.row - 1)].empty());
    }
    // Out of the settings (they are saved) and out of the program, before
    // the directory goes.
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitForText(23, "Yhteensä"));
    tmux.Keys("F10 Down Enter");
    EXPECT_TRUE(tmux.WaitDead());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The roff of the Finnish man page's screens section, made from the table.
std::string Roff(const std::string& utf8) {
  std::string out;
  for (char c : utf8) out += c == '-' ? std::string("\\-") : c == '\\' ? std::string("\\e") : std::string(1, c);
  return out;
}

void RoffSection(const HelpSection& s, std::string& out) {
  bool paragraph = true;  // plain text would join the item above
  if (s.heading) {
    out += ".PP\n.I \"" + Roff(s.heading) + "\"\n.br\n";
    paragraph = false;
  }
  for (const HelpLine& l : s.lines) {
    if (!l.key) {
      if (paragraph) out += ".PP\n";
      out += Roff(l.text) + "\n";
      paragraph = false;
      continue;
    }
    out += ".TP 10\n.B \"" + Roff(l.key) + "\"\n" + Roff(l.text) + "\n";
    paragraph = true;
  }
}

std::string ScreensRoff() {
  std::string out;
  for (const HelpPage& p : HelpPages()) {
    out += ".SS \"" + Roff(p.title) + "\"\n";
    for (const HelpSection& s : p.sections) RoffSection(s, out);
  }
  out += ".SS \"Kentät ja kysymykset\"\n";
  for (KeyEntry e : HelpEntries()) RoffSection(EntryHelp(e), out);
  return out;
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const size_t a = text.find(from);
  const size_t b = text.find(to);
  if (a == std::string::npos || b == std::string::npos || b < a) return "";
  return text.substr(a + from.size(), b - a - from.size());
}

std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(PALLO_SOURCE_DIR) + "/" + name);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

// The Finnish man page holds every help page word for word: a page changed
// in the program without the man page fails here, with the text to paste.
TEST(HelpPages, TheFinnishManPageHoldsEveryPage) {
  const std::string man = SourceFile("doc/pallo.fi.1");
  ASSERT_FALSE(man.empty());
  const std::string block = Between(man, ".\\\" ohjeen sivut alkavat\n", ".\\\" ohjeen sivut loppuvat\n");
  EXPECT_EQ(block, ScreensRoff()) << "doc/pallo.fi.1 between the marks should read:\n" << ScreensRoff();
}

// The English man page names every page by its title, in the order of the
// table, each under a heading of its own.
TEST(HelpPages, TheEnglishManPageNamesEveryPage) {
  const std::string man = SourceFile("doc/pallo.1");
  ASSERT_FALSE(man.empty());
  size_t at = man.find(".SH SCREENS");
  ASSERT_NE(at, std::string::npos);
  for (const HelpPage& p : HelpPages()) {
    const size_t found = man.find(".SS \"" + Roff(p.title) + "\"\n", at);
    EXPECT_NE(found, std::string::npos) << p.title;
    if (found != std::string::npos) at = found;
  }
}
