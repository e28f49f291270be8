#include "shell/menu.h"

#include <vector>

#include "core/help.h"
#include "core/module.h"
#include "core/state.h"
#include "fixtures/addgame.h"
#include "fixtures/deletegame.h"
#include "fixtures/form.h"
#include "fixtures/listings.h"
#include "fixtures/odds.h"
#include "fixtures/result.h"
#include "fixtures/teamgames.h"
#include "league/edit.h"
#include "league/league.h"
#include "league/roster.h"
#include "league/table.h"
#include "longodds/listscreen.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "shell/settings.h"

namespace {

struct MenuItem {
  std::string box;        // written when the pull-down is drawn
  std::string highlight;  // written when the bar moves onto or off it
  void (*run)();          // none for the leagues: Enter there switches the league
  HelpTopic help = HelpTopic::Menu;  // the page of F1 while the entry runs
};

struct Menu {
  int16_t x1, y1, x2, y2;
  std::string title;
  std::vector<MenuItem> items;
  // The texts of the first MoveHighlight after drawing.
  std::string openOld, openNew;
};

const std::vector<Menu>& Menus() {
  static const std::vector<Menu> menus = [] {
    auto c = [](const char* s) { return Cp437(s); };
    auto league = [&](const char* box, const char* hl) { return MenuItem{c(box), c(hl), nullptr, HelpTopic::Menu}; };
    std::vector<Menu> m;
    m.push_back({1, 1, 17, 6, "ASETUKSET",
                 {{"Asetukset", "Asetukset ", &SettingsScreen, HelpTopic::Settings}, {"Poistu   ", "Poistu    ", &QuitProgram, HelpTopic::Menu}},
                 "Poistu   ", "Asetukset"});
    m.push_back({11, 1, 29, 14, "SARJA",
                 {league("Jal.Eng.Val ", "Jal.Eng.Val "), league("Jal.Eng.1DV  ", "Jal.Eng.1DV "),
                  league("Jal.Suo.SM  ", "Jal.Suo.SM  "), league("Jal.Suo.1DV ", "Jal.Suo.1DV "),
                  league("Jal.Sak     ", "Jal.Sak     "), league("Jal.Ita     ", "Jal.Ita     "),
                  league("Jal.Esp     ", "Jal.Esp     "), league("Jää.Suo.SM  ", "Jää.Suo.SM  "),
                  league("Jää.Suo.1DV  ", "Jää.Suo.1DV "), league("Jää.NHL     ", "Jää.NHL     ")},
                 "", c("Jal.Eng.Val ")});
    m.push_back({21, 1, 37, 11, "TAULUKOT",
                 {{c("Yhteensä "), c("Yhteensä  "), [] { ShowTable(0); }, HelpTopic::Table},
                  {"Kotona   ", "Kotona    ", [] { ShowTable(1); }, HelpTopic::Table},
                  {"Vieraissa", "Vieraissa ", [] { ShowTable(2); }, HelpTopic::Table},
                  {"Muuta    ", "Muuta     ", &EditTable, HelpTopic::EditTable},
                  {"Resetoi  ", "Resetoi   ", &ResetLeague, HelpTopic::ResetLeague},
                  {"Lis. jouk", "Lis. jouk ", &AddTeam, HelpTopic::AddTeam},
                  {"Poi. jouk", "Poi. jouk ", &RemoveTeam, HelpTopic::RemoveTeam}},
                 "Kotona   ", c("Yhteensä ")});
    m.push_back({31, 1, 49, 12, "TOIMINTO",
                 {{"Tul. pelit ", "Tul. pelit  ", &UpcomingGames, HelpTopic::UpcomingGames},
                  {"Vii. pelit   ", "Vii. pelit  ", &LatestResults, HelpTopic::LatestResults},
                  {"Pelit/jouk ", "Pelit/jouk  ", &TeamGames, HelpTopic::TeamGames},
                  {c("Lisää peli"), c("Lisää peli  "), &AddGame, HelpTopic::AddGame},
                  {"Poista peli", "Poista peli ", &DeleteGame, HelpTopic::DeleteGame},
                  {c("Lisää tulos"), c("Lisää tulos "), &EnterResult, HelpTopic::EnterResult},
                  {"Kuntopuntari", "Kuntopuntari", &FormMeter, HelpTopic::FormMeter},
                  {"Kertoimet  ", "Kertoimet   ", &MatchOdds, HelpTopic::MatchOdds}},
                 "Vii. pelit  ", "Tul. pelit  "});
    m.push_back({41, 1, 59, 9, "VAKIO",
                 {{"Lis. vakio ", "Lis. vakio  ", &PoolsAddCoupon, HelpTopic::PoolsAddCoupon},
                  {"Vii. vakio ", "Vii. vakio  ",
                   [] {
                     PoolsShowLatest(30);
                     if (InputKey != key::Esc) WaitForKey();
                   },
                   HelpTopic::PoolsLatest},
                  {"Lis. tulos ", "Lis. tulos  ", &PoolsAddResults, HelpTopic::PoolsAddResults},
                  {"Tarkistus  ", "Tarkistus   ", &PoolsCheck, HelpTopic::PoolsCheck},
                  {"Harava     ", "Harava      ", &PoolsSystem, HelpTopic::PoolsSystem}},
                 "Vii. vakio  ", "Lis. vakio  "});
    m.push_back({51, 1, 68, 5, c("PITKÄVETO"), {{c("Pitkäveto "), c("Pitkäveto "), &LongOddsScreen, HelpTopic::LongOdds}}, "",
                 c("Pitkäveto ")});
    return m;
  }();
  return menus;
}

constexpr int16_t kSarjaColumn = 15;
constexpr int16_t kVakioColumn = 45;
constexpr int16_t kPitkavetoColumn = 55;
constexpr int16_t kLeagueMarkColumn = 27;

// The menu bar as the mouse sees it: six names of five cells on row 2, and
// "F10 = MENU".
constexpr int kBarRow = 2;
constexpr int kNameWidth = 5;
constexpr int kMenuKeyFirst = 69, kMenuKeyLast = 78;

bool InBox(const Menu& m, int x, int y) { return x >= m.x1 && x <= m.x2 && y >= m.y1 && y <= m.y2; }

// The menu (1..6) whose name on the bar is at (x, y), 0 for none. The cells
// covered by pull-down `open` (0: none is open) are not the bar.
int16_t BarNameAt(int x, int y, int16_t open) {
  if (y != kBarRow) return 0;
  if (open >= 1 && InBox(Menus()[static_cast<size_t>(open - 1)], x, y)) return 0;
  for (int16_t n = 1; n <= 6; ++n) {
    int first = 5 + 10 * (n - 1);
    if (x >= first && x < first + kNameWidth) return n;
  }
  return 0;
}

const Menu& OpenMenuDef() { return Menus()[static_cast<size_t>(OpenMenu - 1)]; }
int16_t LastItemRow() { return static_cast<int16_t>(3 + OpenMenuDef().items.size()); }
const std::string& HighlightAt(int16_t row) { return OpenMenuDef().items[static_cast<size_t>(row - 4)].highlight; }

// The row of the open pull-down's item at (x, y), 0 for none.
int16_t ItemRowAt(int x, int y) {
  const Menu& m = OpenMenuDef();
  if (x <= m.x1 || x >= m.x2 || y < 4 || y > LastItemRow()) return 0;
  return static_cast<int16_t>(y);
}

// From one pull-down to another, as Left and Right do.
void SwitchPullDown(int16_t n) {
  RedrawAfterMenu(TableMode, OpenMenu);
  OpenPullDown(n);
}

void SwitchLeague(int16_t row) {
  SetColors(Role::Menu);
  MoveCursor(kLeagueMarkColumn, CurrentLeague + 3);
  PutText("  ");
  MoveCursor(kLeagueMarkColumn, row);
  PutText("O");
  CurrentLeague = static_cast<int16_t>(row - 3);
  FullLeagueLoad = 1;
  LoadLeague();
  ShowTable(TableMode);
}

void RunEntry() {
  if (MenuColumn == kSarjaColumn) {
    SwitchLeague(MenuRow);
    return;
  }
  if (MenuColumn == kVakioColumn || MenuColumn == kPitkavetoColumn) TableRedrawNeeded = 0;
  const MenuItem& item = OpenMenuDef().items[static_cast<size_t>(MenuRow - 4)];
  {
    HelpScope help(item.help);
    item.run();
  }
  if ((MenuColumn == kVakioColumn || MenuColumn == kPitkavetoColumn) && TableRedrawNeeded == 1)
    ShowTable(TableMode);
}

}  // namespace

void DrawPullDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& title,
                  const std::string& item1, const std::string& item2, const std::string& item3,
                  const std::string& item4, const std::string& item5, const std::string& item6,
                  const std::string& item7, const std::string& item8, const std::string& item9,
                  const std::string& item10) {
  SetColors(Role::Menu);
  DrawBox(x1, y1, x2, y2);
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    MoveCursor(x1 + 1, y);
    for (int x = x1 + 1; x <= x2 - 1; ++x) PutChar(' ');
  }
  DrawHLine(x1, x2, static_cast<int16_t>(y1 + 2));
  WriteAt(static_cast<int16_t>(x1 + 4), 2, title);
  const std::string* rest[] = {&item2, &item3, &item4, &item5, &item6, &item7, &item8, &item9, &item10};
  for (int r = 5; r <= 13; ++r) WriteAt(static_cast<int16_t>(x1 + 4), static_cast<int16_t>(r), *rest[r - 5]);
  SetColors(Role::Menu);
  MenuColumn = static_cast<int16_t>(x1 + 4);
  MenuRow = 4;
  WriteAt(MenuColumn, 4, item1);
}

void MoveHighlight(int16_t x, int16_t oldRow, int16_t newRow, const std::string& oldText,
                   const std::string& newText) {
  SetColors(Role::Menu);
  if (!oldText.empty()) WriteAt(x, oldRow, oldText);
  SetColors(Role::Menu);
  if (MenuColumn == kSarjaColumn) {
    MoveCursor(kLeagueMarkColumn, CurrentLeague + 3);
    PutText("O");
  }
  SetColors(Role::MenuBar);
  WriteAt(x, newRow, newText);
}

void OpenPullDown(int16_t n) {
  const Menu& m = Menus()[static_cast<size_t>(n - 1)];
  std::string items[10];
  for (size_t i = 0; i < m.items.size(); ++i) items[i] = m.items[i].box;
  DrawPullDown(m.x1, m.y1, m.x2, m.y2, m.title, items[0], items[1], items[2], items[3], items[4], items[5],
               items[6], items[7], items[8], items[9]);
  MoveHighlight(MenuColumn, 5, 4, m.openOld, m.openNew);
  OpenMenu = n;
}

void RunMenu() { RunMenuFrom(1); }

void RunMenuFrom(int16_t n) {
  HelpScope help(HelpTopic::Menu);
  OpenPullDown(1);
  if (n != 1) SwitchPullDown(n);
  for (;;) {
    int key = ReadKeyOrClick();
    if (key == 0) {
      int code = ReadKey();
      bool single = OpenMenuDef().items.size() == 1;
      if (code == scan::Click) {
        const ClickPlace at = LastClick();
        if (int16_t row = ItemRowAt(at.x, at.y)) {
          // The highlight moves there and the item runs, as with the arrows and Enter.
          if (row != MenuRow && !single) MoveHighlight(MenuColumn, MenuRow, row, HighlightAt(MenuRow), HighlightAt(row));
          MenuRow = row;
          RunEntry();
          return;
        }
        int16_t other = BarNameAt(at.x, at.y, OpenMenu);
        if (other != 0 && other != OpenMenu) {
          SwitchPullDown(other);
          continue;
        }
        ShowTable(TableMode);  // anywhere else: as Esc
        return;
      }
      if (code == scan::Down && !single) {
        int16_t next = MenuRow < LastItemRow() ? static_cast<int16_t>(MenuRow + 1) : int16_t{4};
        MoveHighlight(MenuColumn, MenuRow, next, HighlightAt(MenuRow), HighlightAt(next));
        MenuRow = next;
      } else if (code == scan::Up && !single) {
        int16_t prev = MenuRow > 4 ? static_cast<int16_t>(MenuRow - 1) : LastItemRow();
        MoveHighlight(MenuColumn, MenuRow, prev, HighlightAt(MenuRow), HighlightAt(prev));
        MenuRow = prev;
      } else if (code == scan::Right || code == scan::Left) {
        SwitchPullDown(code == scan::Right ? static_cast<int16_t>(OpenMenu % 6 + 1) : static_cast<int16_t>((OpenMenu + 4) % 6 + 1));
      }
      continue;
    }
    if (key == key::Enter) {
      RunEntry();
      return;
    }
    if (key == key::Esc) ShowTable(TableMode);
    return;
  }
}

void ClickAtTable(int x, int y) {
  // OpenMenu still names the menu used last; at the table none is open.
  if (int16_t n = BarNameAt(x, y, 0)) RunMenuFrom(n);
  else if (y == kBarRow && x >= kMenuKeyFirst && x <= kMenuKeyLast) RunMenu();
}
