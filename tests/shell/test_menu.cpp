/*
 * Drives the pull-down menus of the table screen with queued keys and mouse clicks and checks the
 * screen cells, the menu state and the program's globals afterwards. A test queues its input first
 * and then starts RunMenu or MainLoop, which runs until it returns, ends the program or asks for a
 * key when none is left. That last end is how a test looks at a menu that is still open. Three
 * kinds of test share one fixture: a table of arrow sequences, single scenarios, some with service
 * calls replaced by a spy, and a table that runs clicks and keys one after the other and compares
 * the results.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "league/table.h"
#include "league/storage.h"
#include "shell/menu.h"
#include "shell/startup.h"

using test::Attr;
using test::Colors;
using test::Row;
using test::Text;

namespace {


// Starts each test from the same picture: league 1 with three named teams, drawn in table mode 0.
// The tests compare screen text and whole screens against this, so a change to the names or the
// mode here shows up in many expected strings.
class MenuTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFiles();
    CurrentLeague = 1;
    NameTeams({"Alfa", "Beeta", "Gamma"});
    ShowTable(0);
  }
  // Runs the menu as F10 at the table opens it; the keys end inside it.
  int Menu() {
    // The result tells how the run ended: kWaitingForKey when the menu asked for a key and the
    // queue was empty, kReturned when RunMenu came back, otherwise the program's end code, such as
    // 0 after Poistu. Queue the keys before calling this, since nothing can be added while it
    // runs.
    return RunUntilKeysEnd([] { RunMenu(); });
  }
  // A count of 0 queues nothing, which loops over the item rows use for the first item, where the
  // bar already stands.
  void Down(int n = 1) { for (int i = 0; i < n; ++i) Ext(scan::Down); }
  void Up(int n = 1) { for (int i = 0; i < n; ++i) Ext(scan::Up); }
  void Right(int n = 1) { for (int i = 0; i < n; ++i) Ext(scan::Right); }
  void Left(int n = 1) { for (int i = 0; i < n; ++i) Ext(scan::Left); }
};

// Arrow keys sent to a freshly opened menu, and where the highlight must be afterwards. The column
// and row are screen positions of the bar's first cell: pull-down n has its items at column 5 + 10
// * (n - 1), starting at row 4.
struct NavCase {
  const char* name;
  std::vector<uint8_t> scans;
  int menu, column, row;
  const char* bar;  // the highlight text, trailing blanks included
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of NavCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one of the fixture.
class MenuNavTest : public MenuTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(MenuNavTest, HighlightFollowsTheArrows) {
  // Checks the state variables and the drawn cells separately, since either could be right while
  // the other is wrong.
  const NavCase& c = GetParam();
  for (uint8_t s : c.scans) Ext(s);
  EXPECT_EQ(Menu(), test::kWaitingForKey);
  EXPECT_EQ(OpenMenu, c.menu);
  EXPECT_EQ(MenuColumn, c.column);
  EXPECT_EQ(MenuRow, c.row);
  // The length must be counted in screen cells, not UTF-8 bytes: "Pitkäveto " is 11 bytes in the
  // source but 10 cells, and 10 bytes in code page 437.
  std::string bar = Cp437(c.bar);
  int len = static_cast<int>(bar.size());
  EXPECT_EQ(Text(c.column, c.column + len - 1, c.row), c.bar);
  for (int x = c.column; x < c.column + len; ++x) EXPECT_EQ(Attr(x, c.row), AttrOf(Role::MenuBar)) << x;
  // The cells just right and left of the bar must not be highlighted, so the expected text has to
  // give the exact width, trailing blanks included.
  EXPECT_NE(Attr(c.column + len, c.row), AttrOf(Role::MenuBar));
  EXPECT_NE(Attr(c.column - 1, c.row), AttrOf(Role::MenuBar));
  // Exactly one bar on the screen.
  int barCells = 0;
  // The loop above has already found len highlighted cells, so a higher count means a highlight
  // left behind on another row or in another pull-down.
  for (const auto& cell : Screen.cells) barCells += cell.attr == AttrOf(Role::MenuBar);
  EXPECT_EQ(barCells, len);
}

const uint8_t D = scan::Down, U = scan::Up, L = scan::Left, R = scan::Right;

// The wrap cases depend on the number of items. SARJA has ten, in rows 4 to 13, so ten Downs lead
// back to row 4; TOIMINTO has eight, so seven Downs reach row 11 and the eighth wraps. The bar's
// width can depend on how it got there: "Asetukset" is 9 cells when the pull-down opens but 10
// after Down or Up has moved the bar, and "Yhteensä" behaves the same way. The trailing blanks are
// therefore part of what is tested.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuNavTest,
    ::testing::Values(
        NavCase{"F10OpensAsetukset", {}, 1, 5, 4, "Asetukset"},
        NavCase{"DownToPoistu", {D}, 1, 5, 5, "Poistu    "},
        NavCase{"DownWrapsToTop", {D, D}, 1, 5, 4, "Asetukset "},
        NavCase{"UpWrapsToBottom", {U}, 1, 5, 5, "Poistu    "},
        NavCase{"LeftFromAsetuksetOpensPitkaveto", {L}, 6, 55, 4, "Pitkäveto "},
        NavCase{"PitkavetoIgnoresUpAndDown", {L, U, D, D}, 6, 55, 4, "Pitkäveto "},
        NavCase{"RightFromPitkavetoOpensAsetukset", {L, R}, 1, 5, 4, "Asetukset"},
        NavCase{"RightOpensSarja", {R}, 2, 15, 4, "Jal.Eng.Val "},
        NavCase{"SarjaUpWrapsToNhl", {R, U}, 2, 15, 13, "Jää.NHL     "},
        NavCase{"SarjaDownToSecond", {R, D}, 2, 15, 5, "Jal.Eng.1DV "},
        NavCase{"Taulukot", {R, R}, 3, 25, 4, "Yhteensä "},
        NavCase{"TaulukotDownAndBack", {R, R, D, U}, 3, 25, 4, "Yhteensä  "},
        NavCase{"TaulukotLast", {R, R, U}, 3, 25, 10, "Poi. jouk "},
        NavCase{"ToimintoSeventhDown", {R, R, R, D, D, D, D, D, D, D}, 4, 35, 11, "Kertoimet   "},
        NavCase{"ToimintoWraps", {R, R, R, D, D, D, D, D, D, D, D}, 4, 35, 4, "Tul. pelit  "},
        NavCase{"VakioUpWraps", {R, R, R, R, U}, 5, 45, 8, "Harava      "},
        NavCase{"SarjaDownWrapsToTop", {R, D, D, D, D, D, D, D, D, D, D}, 2, 15, 4, "Jal.Eng.Val "},
        NavCase{"TaulukotDownWraps", {R, R, D, D, D, D, D, D, D}, 3, 25, 4, "Yhteensä  "},
        NavCase{"ToimintoUpWraps", {R, R, R, U}, 4, 35, 11, "Kertoimet   "},
        NavCase{"VakioDownWraps", {R, R, R, R, D, D, D, D, D}, 5, 45, 4, "Lis. vakio  "},
        NavCase{"SixLeftsComeRound", {L, L, L, L, L, L}, 1, 5, 4, "Asetukset"},
        NavCase{"RowIsForgottenBetweenMenus", {R, D, D, R, L}, 2, 15, 4, "Jal.Eng.Val "},
        NavCase{"SixRightsComeRound", {R, R, R, R, R, R}, 1, 5, 4, "Asetukset"},
        NavCase{"OtherExtendedKeysDoNothing", {scan::F2, scan::Home, D}, 1, 5, 5, "Poistu    "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, AsetuksetPullDownCellByCell) {
  EXPECT_EQ(Menu(), test::kWaitingForKey);
  EXPECT_EQ(Text(1, 17, 1), "┌───────────────┐");
  EXPECT_EQ(Text(1, 17, 2), "│   ASETUKSET   │");
  EXPECT_EQ(Text(1, 17, 3), "├───────────────┤");
  EXPECT_EQ(Text(1, 17, 4), "│   Asetukset   │");
  EXPECT_EQ(Text(1, 17, 5), "│   Poistu      │");
  EXPECT_EQ(Text(1, 17, 6), "└───────────────┘");
  for (int y = 1; y <= 6; ++y)
    for (int x = 1; x <= 17; ++x)
      if (!(y == 4 && x >= 5 && x <= 13)) {
        // The skipped cells, columns 5 to 13 of row 4, are the 9-cell highlight drawn on opening.
        // Every other cell of the box, frame included, has the plain menu colour.
        EXPECT_EQ(Attr(x, y), AttrOf(Role::Menu)) << x << "," << y;
      }
  // SARJA stands in columns 15 to 19 of the bar and the box ends at column 17, so just its last
  // two letters show.
  EXPECT_EQ(Text(18, 30, 2), "JA     TAULU ");  // the bar beside the box is untouched
}

// League n is on row n + 3, so the mark of league 4 belongs on row 7. The bar covers columns 15 to
// 26 and the mark stands at 27, just outside it, so moving the bar over the row and away again
// must not wipe it.
TEST_F(MenuTest, SarjaShowsTheLeagueMarkBesideTheBar) {
  CurrentLeague = 4;
  Right();
  Down(3);  // onto league 4 and past it: the mark stays visible
  Down();
  EXPECT_EQ(Menu(), test::kWaitingForKey);
  EXPECT_EQ(Text(27, 27, 7), "O");
  EXPECT_EQ(Attr(27, 7), AttrOf(Role::Menu));
  EXPECT_EQ(Text(11, 29, 1), "┌─────────────────┐");
  EXPECT_EQ(Text(11, 29, 8), "│   Jal.Sak       │");
  EXPECT_EQ(Text(11, 29, 14), "└─────────────────┘");
  for (int y = 4; y <= 13; ++y)
    if (y != 7) {
      EXPECT_EQ(Text(27, 27, y), " ") << y;
    }
}

// The league file has to exist before the menu runs, because Enter loads it from disk. Seven Downs
// from row 4 reach row 11, league 8. Mode 1 is set beforehand and must survive the load, so the
// new league appears in the home view, where the two stored home wins give the row its figures.
TEST_F(MenuTest, LeagueSwitchKeepsTheView) {
  LeagueData eight = EmptyLeague();
  eight.teamCount = 1;
  eight.teams[1].name = "Kiekko"_cp;
  eight.teams[1].wins[kHome] = 2;
  WriteLeagueFile(8, eight);
  CurrentLeague = 4;
  ShowTable(1);
  Right();
  Down(7);
  Key(key::Enter);
  EXPECT_EQ(Menu(), test::kReturned);  // the command ran and the menu returned
  EXPECT_EQ(CurrentLeague, 8);
  EXPECT_EQ(LoadedLeague, 8);
  EXPECT_EQ(TableMode, 1);
  EXPECT_EQ(Text(19, 30, 4), "Jää.Suo.SM  ");
  EXPECT_EQ(Text(37, 42, 23), "Kotona");
  EXPECT_EQ(Text(5, 39, 8), "Kiekko        2  2  0  0   0-  0  4");
  // The expected text is the table's own left frame followed by blanks, so a leftover box edge at
  // column 17 or item text would fail here.
  EXPECT_EQ(Text(1, 17, 4), "│   " + std::string(9, ' ') + "    ");  // no pull-down left
}

// TAULUKOT opens with its bar on the first view, which is mode 0, while the table shows mode 2.
// Esc must bring back mode 2 and not the view under the bar.
TEST_F(MenuTest, EscRepaintsTheWholeTable) {
  ShowTable(2);
  ScreenBuffer table = Screen;
  Right(2);
  Key(key::Esc);
  EXPECT_EQ(Menu(), test::kReturned);
  EXPECT_TRUE(Screen.cells == table.cells);
}

// A key that the menu does not use makes it return without repainting, unlike Esc. What stays on
// the screen is then the background for the next F10.
TEST_F(MenuTest, LetterLeavesThePullDownDrawn) {
  Right();
  Key('x');
  EXPECT_EQ(Menu(), test::kReturned);
  EXPECT_EQ(Text(15, 19, 2), "SARJA");
  EXPECT_EQ(Text(11, 11, 1), "┌");
  // The next F10 draws ASETUKSET over it.
  EXPECT_EQ(Menu(), test::kWaitingForKey);
  EXPECT_EQ(OpenMenu, 1);
  // Columns 15 to 17 now belong to the ASETUKSET box, with its right edge at 17. From column 18 on
  // the old SARJA row still shows: "Jal.Eng.Val" began at 15, so its fourth character, the dot, is
  // the first one visible, and the league mark stands at 27.
  EXPECT_EQ(Text(15, 29, 4), "  │.Eng.Val O │");
}

// The SARJA box covers columns 11 to 29 and rows 1 to 14, and the TAULUKOT box begins at column
// 21. Columns 11 to 20 are thus the part that the new box does not hide and that must show the
// table again.
TEST_F(MenuTest, MovingToTheNextMenuRepaintsUnderTheOldOne) {
  ScreenBuffer table = Screen;
  Right(2);  // SARJA, then TAULUKOT
  EXPECT_EQ(Menu(), test::kWaitingForKey);
  for (int y = 1; y <= 14; ++y)
    for (int x = 11; x <= 20; ++x) EXPECT_EQ(Screen.at(x, y), table.at(x, y)) << x << "," << y;
}

// Each pass opens the menu anew from ASETUKSET, so the two Rights are needed every time. The first
// three items select modes 0, 1 and 2 in order.
TEST_F(MenuTest, TaulukotViewsSetTableMode) {
  for (int row = 0; row < 3; ++row) {
    Right(2);
    Down(row);
    Key(key::Enter);
    EXPECT_EQ(Menu(), test::kReturned);
    EXPECT_EQ(TableMode, row);
  }
}

TEST_F(MenuTest, PoistuEndsTheProgram) {
  Down();
  Key(key::Enter);
  // The end code of the program comes through as 0, which tells leaving the program apart from a
  // menu that merely returned.
  EXPECT_EQ(Menu(), 0);
}

TEST_F(MenuTest, VakioEntriesRepaintTheTable) {
  LoadedLeague = CurrentLeague;  // as after start-up: nothing to restore
  ScreenBuffer table = Screen;
  // With no coupons: Esc at the round number, the "Ei kuponkeja." screen
  // and its key, and the three notices of no coupon to choose.
  const std::vector<std::vector<uint8_t>> inside = {{27}, {' '}, {' '}, {' '}, {' '}};
  // Each entry gets exactly the keys its command consumes. With one too few, Menu would give
  // kWaitingForKey; with one too many, Remaining would not be 0.
  for (int row = 0; row < 5; ++row) {
    Right(4);
    Down(row);
    Key(key::Enter);
    for (uint8_t k : inside[static_cast<size_t>(row)]) Key(k);
    EXPECT_EQ(Menu(), test::kReturned) << row;
    EXPECT_TRUE(Screen.cells == table.cells) << row;
    EXPECT_EQ(keys.Remaining(), 0u) << row;
  }
}

// The linked services with a few calls replaced, to see what the menu does
// around them.
struct Spy {
  // The replaced calls are lambdas without captures, so what they see has to go into static
  // members. Table sets these back each time, so that one test's counts and keys do not reach the
  // next.
  static inline ScreenBuffer atLoad;
  static inline int16_t leagueAtLoad = 0;
  static inline int loads = 0;
  static inline int16_t latestCount = 0;
  static inline int16_t keyLeft = 27;
  static ServiceTable Table() {
    ServiceTable t = svc::Table();
    atLoad = ScreenBuffer{};
    leagueAtLoad = 0;
    loads = 0;
    latestCount = 0;
    keyLeft = 27;
    t.LoadLeague = [] {
      // The screen and the league number are copied before the real load runs, because the test is
      // about what the menu had done by then.
      atLoad = Screen;
      leagueAtLoad = CurrentLeague;
      ++loads;
      svc::LoadLeague();
    };
    // A pools command that draws and leaves TableRedrawNeeded alone.
    t.PoolsCheck = [] { WriteAt(30, 20, "POOLS"); };
    t.PoolsShowLatest = [](int16_t count) {
      latestCount = count;
      // InputKey is set as if this were the last key pressed inside the command, which the menu
      // looks at after the call.
      InputKey = keyLeft;
    };
    return t;
  }
};

// The pull-down is still on the screen when the load starts, and the mark must already have moved
// from row 7 to row 11. The finished screen could not show this, as the table is repainted by
// then; hence the copy taken by the spy.
TEST_F(MenuTest, LeagueSwitchMovesTheMarkBeforeLoading) {
  const ServiceTable spy = Spy::Table();
  AttachServices(&spy);
  CurrentLeague = 4;
  Right();
  Down(7);  // row 11, league 8
  Key(key::Enter);
  EXPECT_EQ(Menu(), test::kReturned);
  EXPECT_EQ(Spy::loads, 1);
  EXPECT_EQ(Spy::leagueAtLoad, 8);
  const ScreenBuffer& s = Spy::atLoad;
  EXPECT_EQ(s.at(27, 7).ch, ' ');
  EXPECT_EQ(s.at(28, 7).ch, ' ');
  EXPECT_EQ(s.at(27, 11).ch, 'O');
  EXPECT_EQ(s.at(27, 11).attr, AttrOf(Role::Menu));
  for (int y = 4; y <= 13; ++y)
    if (y != 11) {
      EXPECT_NE(s.at(27, y).ch, 'O') << y;
    }
}

TEST_F(MenuTest, ChoosingTheCurrentLeagueLoadsItAgain) {
  StoreLeagueOne();  // the stored league differs from the one in memory
  const ServiceTable spy = Spy::Table();
  AttachServices(&spy);
  Right();
  Key(key::Enter);
  EXPECT_EQ(Menu(), test::kReturned);
  // Enter falls on row 4, league 1, which is already current. A shortcut that skipped the load for
  // an unchanged number would leave this at 0 and the three teams in memory in place.
  EXPECT_EQ(Spy::loads, 1);
  EXPECT_EQ(CurrentLeague, 1);
  EXPECT_EQ(TeamCount, 2);
  EXPECT_EQ(Teams[2].name, "Hölmö"_cp);
}

// The replaced PoolsCheck never touches TableRedrawNeeded, so the 1 set here can only become 0 if
// the menu clears it. Had the old value counted, the table would have been repainted over "POOLS".
TEST_F(MenuTest, VakioEntryClearsTheRedrawFlagFirst) {
  const ServiceTable spy = Spy::Table();
  AttachServices(&spy);
  TableRedrawNeeded = 1;  // left over from before: must not count
  Right(4);
  Down(3);  // "Tarkistus"
  Key(key::Enter);
  EXPECT_EQ(Menu(), test::kReturned);
  EXPECT_EQ(TableRedrawNeeded, 0);
  EXPECT_EQ(Text(30, 34, 20), "POOLS");  // the screen stays as the command left it
  EXPECT_EQ(Text(45, 49, 2), "VAKIO");
}

TEST_F(MenuTest, LatestCouponsWaitForAKeyUnlessEndedWithEsc) {
  const ServiceTable spy = Spy::Table();
  AttachServices(&spy);
  // 13 is Enter, so the command did not end with Esc and the menu waits for one more key. F2
  // satisfies that wait as a single event and 'x' must still be queued afterwards, which gives the
  // 1 in Remaining.
  Spy::keyLeft = 13;
  Right(4);
  Down();
  Key(key::Enter);
  Ext(scan::F2);  // one key, taken whole
  Key('x');
  EXPECT_EQ(Menu(), test::kReturned);
  EXPECT_EQ(Spy::latestCount, 30);
  EXPECT_EQ(keys.Remaining(), 1u);
}

// Esc followed by '0' counts as F10, also after a repeated Esc, but another key in between cancels
// it. A plain 'D' is tried because F10's scan code on a PC keyboard, 68, is also the character
// code of 'D': the extended flag has to decide.
TEST_F(MenuTest, MainLoopOpensOnF10AndOnEscZero) {
  struct Case {
    std::vector<KeyEvent> keys;
    bool opens;
  } cases[] = {
      {{{true, scan::F10}}, true},
      {{{false, key::Esc}, {false, '0'}}, true},
      {{{false, key::Esc}, {false, key::Esc}, {false, '0'}}, true},
      {{{false, 'D'}}, false},
      {{{false, '0'}}, false},
      {{{false, key::Esc}, {false, 'x'}, {false, '0'}}, false},
  };
  for (const auto& c : cases) {
    ShowTable(0);
    // Cleared for each case, since a 1 left by an earlier case would pass for an opened menu.
    OpenMenu = 0;
    for (auto k : c.keys) keys.Push(k);
    EXPECT_EQ(RunUntilKeysEnd([] { MainLoop(); }), test::kWaitingForKey);
    EXPECT_EQ(OpenMenu == 1, c.opens);
    EXPECT_EQ(Text(5, 13, 2) == "ASETUKSET", c.opens);
  }
}

// Clicks compared with the keys that do the same, from the idle table
// screen through the main loop: the same screen and the same menu state.
KeyEvent Click(int x, int y) { return {true, scan::Click, x, y}; }
// These free functions only build events, for case tables that are set up outside any fixture. The
// fixture's own Ext puts the key in the queue instead.
KeyEvent Ext(uint8_t s) { return {true, s}; }
KeyEvent Chr(uint8_t c) { return {false, c}; }
// A count of 0 gives an empty list, so OpenByKeys(1) is F10 alone.
std::vector<KeyEvent> Repeat(KeyEvent k, int n) { return std::vector<KeyEvent>(static_cast<size_t>(n), k); }
std::vector<KeyEvent> Join(std::initializer_list<std::vector<KeyEvent>> parts) {
  std::vector<KeyEvent> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// F10 and Right n-1 times: pull-down n open.
std::vector<KeyEvent> OpenByKeys(int n) { return Join({{Ext(scan::F10)}, Repeat(Ext(scan::Right), n - 1)}); }
// The names stand on row 2, ten columns apart and five cells wide, so offsets 0 to 4 stay on the
// name. NameClick(2, 4) is column 15 + 4 = 19, the last cell of SARJA.
KeyEvent NameClick(int n, int offset = 0) { return Click(5 + 10 * (n - 1) + offset, 2); }
// The text column of pull-down n's items.
constexpr int kItemColumn[] = {0, 5, 15, 25, 35, 45, 55};

// The keys are the reference: the expected result is whatever they produce, so no screen contents
// are spelled out in the cases.
struct ClickCase {
  const char* name;
  std::vector<KeyEvent> keys, clicks;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class MenuClickTest : public MenuTest, public ::testing::WithParamInterface<ClickCase> {
 protected:
  // Everything a run leaves behind that the comparison needs, copied by value because the next run
  // draws on the same global Screen.
  struct Seen {
    ScreenBuffer screen;
    int16_t open, column, row, league, mode;
    int end;
  };
  // Both sequences must start from one state, so the program state, the services, the keyboard and
  // the drawn table are set up again before the steps are queued. It goes through MainLoop rather
  // than RunMenu, since a click on the bar has to open the menu from the idle table.
  Seen Run(const std::vector<KeyEvent>& steps) {
    ResetProgramState();
    AttachServices(&svc::Table());
    ResetKeyboard();
    CurrentLeague = 1;
    NameTeams({"Alfa", "Beeta", "Gamma"});
    ShowTable(0);
    for (const KeyEvent& k : steps) keys.Push(k);
    int end = RunUntilKeysEnd([] { MainLoop(); });
    return {Screen, OpenMenu, MenuColumn, MenuRow, CurrentLeague, TableMode, end};
  }
};

TEST_P(MenuClickTest, ClicksDoWhatTheKeysDo) {
  const ClickCase& c = GetParam();
  const Seen byKeys = Run(c.keys);
  const Seen byClicks = Run(c.clicks);
  EXPECT_EQ(byClicks.end, byKeys.end);
  // ASSERT stops at the first differing cell; a misplaced box would otherwise report hundreds of
  // them.
  for (int y = 1; y <= kScreenHeight; ++y)
    for (int x = 1; x <= kScreenWidth; ++x)
      ASSERT_EQ(byClicks.screen.at(x, y), byKeys.screen.at(x, y)) << "cell " << x << "," << y;
  // The current colour and the cursor position are not part of the cells but must match as well.
  EXPECT_EQ(byClicks.screen.attr, byKeys.screen.attr);
  EXPECT_EQ(byClicks.screen.cursorX, byKeys.screen.cursorX);
  EXPECT_EQ(byClicks.screen.cursorY, byKeys.screen.cursorY);
  EXPECT_EQ(byClicks.open, byKeys.open);
  EXPECT_EQ(byClicks.column, byKeys.column);
  EXPECT_EQ(byClicks.row, byKeys.row);
  EXPECT_EQ(byClicks.league, byKeys.league);
  EXPECT_EQ(byClicks.mode, byKeys.mode);
}

const KeyEvent kDown = Ext(scan::Down), kEnter = Chr(key::Enter), kEsc = Chr(key::Esc);

// A clicked row r stands for r - 4 Downs and Enter, so row 6 of SARJA is league 3. In
// ItemAfterArrows four Downs put the bar on row 8, yet the click on row 6 runs the item of row 6:
// the click decides, not the bar. An open pull-down hides part of the bar. Under ASETUKSET, column
// 18 of row 2 still shows SARJA and switches to it, while column 16 lies inside the box and closes
// it. InSettings ends with a Down on both sides to show that the click before it was ignored.
INSTANTIATE_TEST_SUITE_P(
    Clicks, MenuClickTest,
    ::testing::Values(
        // Each name of the bar opens its pull-down, on any of its cells.
        ClickCase{"Asetu", OpenByKeys(1), {NameClick(1)}},
        ClickCase{"Sarja", OpenByKeys(2), {NameClick(2, 4)}},
        ClickCase{"Taulu", OpenByKeys(3), {NameClick(3, 2)}},
        ClickCase{"Toimi", OpenByKeys(4), {NameClick(4)}},
        ClickCase{"Vakio", OpenByKeys(5), {NameClick(5, 1)}},
        ClickCase{"Pitka", OpenByKeys(6), {NameClick(6, 4)}},
        ClickCase{"PitkaByLeft", {Ext(scan::F10), Ext(scan::Left)}, {NameClick(6)}},
        ClickCase{"F10Menu", {Ext(scan::F10)}, {Click(69, 2)}},
        ClickCase{"F10MenuLastCell", {Ext(scan::F10)}, {Click(78, 2)}},
        // Beside a name, or anywhere else at the table: nothing.
        ClickCase{"BetweenNames", {}, {Click(10, 2), Click(14, 2), Click(60, 2), Click(68, 2), Click(79, 2)}},
        ClickCase{"TableBody", {}, {Click(10, 8), Click(1, 1), Click(80, 25), Click(200, 90)}},
        ClickCase{"NothingThenF10", {Ext(scan::F10)}, {Click(10, 8), Ext(scan::F10)}},
        // An item of each pull-down runs as the arrows and Enter run it.
        ClickCase{"ItemAsetukset", Join({OpenByKeys(1), {kEnter}}), {NameClick(1), Click(kItemColumn[1], 4)}},
        ClickCase{"ItemLeagueThree", Join({OpenByKeys(2), Repeat(kDown, 2), {kEnter}}),
                  {NameClick(2), Click(kItemColumn[2] + 3, 6)}},
        ClickCase{"ItemLastLeague", Join({OpenByKeys(2), Repeat(kDown, 9), {kEnter}}),
                  {NameClick(2), Click(12, 13)}},
        ClickCase{"ItemKotona", Join({OpenByKeys(3), {kDown, kEnter}}), {NameClick(3), Click(kItemColumn[3], 5)}},
        ClickCase{"ItemTulevatPelit", Join({OpenByKeys(4), {kEnter}}), {NameClick(4), Click(kItemColumn[4], 4)}},
        ClickCase{"ItemKertoimet", Join({OpenByKeys(4), Repeat(kDown, 7), {kEnter}}),
                  {NameClick(4), Click(48, 11)}},
        ClickCase{"ItemTarkistus", Join({OpenByKeys(5), Repeat(kDown, 3), {kEnter}}),
                  {NameClick(5), Click(kItemColumn[5], 7)}},
        ClickCase{"ItemPitkaveto", Join({OpenByKeys(6), {kEnter}}), {NameClick(6), Click(kItemColumn[6], 4)}},
        ClickCase{"ItemAfterArrows", Join({OpenByKeys(4), Repeat(kDown, 2), {kEnter}}),
                  {Ext(scan::F10), Ext(scan::Right), Ext(scan::Right), Ext(scan::Right), kDown, kDown, kDown, kDown,
                   Click(kItemColumn[4], 6)}},
        // Another name while a pull-down is open switches as Left and Right do.
        ClickCase{"OtherName", OpenByKeys(4), {NameClick(1), NameClick(4)}},
        ClickCase{"OtherNameFromSarja", OpenByKeys(5), {NameClick(2), NameClick(5)}},
        ClickCase{"OtherNameThenItem", Join({OpenByKeys(3), {kDown, kEnter}}),
                  {NameClick(6), NameClick(3), Click(kItemColumn[3], 5)}},
        ClickCase{"OtherNameVisiblePart", OpenByKeys(2), {NameClick(1), Click(18, 2)}},
        // Anywhere else closes the pull-down as Esc does.
        ClickCase{"Outside", Join({OpenByKeys(4), {kEsc}}), {NameClick(4), Click(70, 20)}},
        ClickCase{"OwnName", Join({OpenByKeys(4), {kEsc}}), {NameClick(4), NameClick(4)}},
        ClickCase{"FrameOfThePullDown", Join({OpenByKeys(1), {kEsc}}), {NameClick(1), Click(1, 4)}},
        ClickCase{"TitleOfThePullDown", Join({OpenByKeys(3), {kEsc}}), {NameClick(3), Click(26, 2)}},
        ClickCase{"BarCellUnderThePullDown", Join({OpenByKeys(1), {kEsc}}), {NameClick(1), Click(16, 2)}},
        ClickCase{"BelowTheLastItem", Join({OpenByKeys(1), {kEsc}}), {NameClick(1), Click(8, 6)}},
        ClickCase{"F10MenuWhileOpen", Join({OpenByKeys(2), {kEsc}}), {NameClick(2), Click(70, 2)}},
        // After a pull-down has closed, its place is the bar again.
        ClickCase{"AfterEsc", Join({OpenByKeys(3), {kEsc}, OpenByKeys(4)}), {NameClick(3), kEsc, NameClick(4, 1)}},
        ClickCase{"AfterALeagueSwitch", Join({OpenByKeys(2), Repeat(kDown, 7), {kEnter}, OpenByKeys(3)}),
                  {NameClick(2), Click(20, 11), NameClick(3, 1)}},
        ClickCase{"AfterAClickOutside", Join({OpenByKeys(1), {kEsc}, OpenByKeys(2)}),
                  {NameClick(1), Click(40, 20), NameClick(2)}},
        // Inside a command clicks are passed over.
        ClickCase{"InSettings", Join({OpenByKeys(1), {kEnter, kDown}}),
                  {NameClick(1), Click(kItemColumn[1], 4), Click(25, 9), kDown}},
        ClickCase{"InUpcomingGames", Join({OpenByKeys(4), {kEnter}}),
                  {NameClick(4), Click(kItemColumn[4], 4), Click(35, 2), Click(40, 10)}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
