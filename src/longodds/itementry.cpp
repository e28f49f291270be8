// The commands on one long-odds item: add, odds, result, remove. Each
// works on the item under the list cursor and returns to the list screen,
// which builds itself again.
#include "longodds/itementry.h"

#include <optional>
#include <string>

#include "core/help.h"
#include "core/item.h"
#include "core/module.h"
#include "core/state.h"
#include "league/borrow.h"
#include "league/league.h"
#include "longodds/cursor.h"
#include "longodds/oddstext.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"

namespace {

constexpr int kLastNameColumn = 79;  // a typed name stops short of the frame

LongOddsItem& Item() { return LongOddsList[ItemUnderCursor()]; }
std::string ItemNumber() { return std::to_string(ItemUnderCursor()); }

void FramedScreen() {
  ClearScreen();
  DrawBox(1, 1, 80, 24);
  PaintBackdrop();
}

// The choice list's line, or 0 (the typing line) for a line it cannot have.
int16_t ChoiceOf(const std::array<int16_t, kChoiceLines + 1>& values) {
  if (ChoiceIndex < 0 || ChoiceIndex > kChoiceLines) return 0;
  return values[static_cast<size_t>(ChoiceIndex)];
}

// A line typed at the cursor, echoed in the current colours. Backspace
// takes back the last character, Esc the whole line typed so far, Enter
// ends it. Esc on an empty line gives up the entry: false. Keys past
// column 79 are not taken, so the echo never reaches the frame. Extended
// and control keys give no character.
bool ReadNameLine(std::string& line) {
  const int x = Screen.cursorX, y = Screen.cursorY;
  line.clear();
  KeyEntryScope entry(KeyEntry::Text);
  for (;;) {
    int key = ReadKey();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == key::Enter) return true;
    if (key == key::Backspace) {
      if (line.empty()) continue;
      line.pop_back();
      MoveCursor(static_cast<int>(x + line.size()), y);
      PutChar(' ');
      MoveCursor(static_cast<int>(x + line.size()), y);
      continue;
    }
    if (key == key::Esc) {
      if (line.empty()) return false;
      MoveCursor(x, y);
      PutText(std::string(line.size(), ' '));
      MoveCursor(x, y);
      line.clear();
      continue;
    }
    if (key < 32) continue;
    if (x + static_cast<int>(line.size()) > kLastNameColumn) continue;
    PutChar(static_cast<uint8_t>(key));
    line += static_cast<char>(key);
  }
}

// The common start of AddOdds and AddResult: false, after the notice, when
// the slot holds no item; otherwise the item's number and game are shown.
bool ShowItemOrNotice() {
  SetColors(Role::Normal);
  FramedScreen();
  LongOddsItem& item = Item();
  if (item.homeTeam == 0 && item.homeName.empty()) {
    WriteAt(30, 12, "Ei kohdetta lisätty."_cp);
    WaitForKey();
    return false;
  }
  WriteAt(33, 5, "Pitkävetokohde "_cp + ItemNumber());
  if (item.homeTeam == 0) {
    WriteAt(33, 7, item.homeName.text() + "-" + item.awayName.text());
  } else {
    // The team numbers are places in the item's own league.
    BorrowLeague(item.league, LeagueUse::Names);
    WriteAt(33, 7, Teams[item.homeTeam].name + "-" + Teams[item.awayTeam].name);
  }
  return true;
}

// Links the item to the game on the chosen line of the choice list.
void LinkToChoice(LongOddsItem& item) {
  BorrowLeague(ChoiceOf(ChoiceLeague), LeagueUse::Estimate);
  item.league = CurrentLeague;
  const MatchRecord& game = FixtureList[ChoiceOf(ChoiceFixture)];
  item.homeTeam = game.homeTeam;
  item.awayTeam = game.awayTeam;
  item.homeName.set("");
  item.awayName.set("");
  EstimatePair(item.homeTeam, item.awayTeam);
  item.homeEstimate = EstimateHome;
  item.drawEstimate = EstimateDraw;
  item.awayEstimate = EstimateAway;
  SetColors(Role::Heading);
  WriteAt(5, 6, Teams[item.homeTeam].name + "-" + Teams[item.awayTeam].name);
  SetColors(Role::Normal);
}

// The names are typed; the item keeps its old league. Esc on an empty
// name line leaves the item as it was: false.
bool TypeNames(LongOddsItem& item) {
  SetColors(Role::Normal);
  std::string home, away;
  WriteAt(40, 22, "Kotijoukkueen nimi? ");
  bool typed = ReadNameLine(home);
  if (typed) {
    WriteAt(40, 23, "Vierasjoukkueen nimi? ");
    typed = ReadNameLine(away);
  }
  WriteAt(40, 22, std::string(40, ' '));
  WriteAt(40, 23, std::string(40, ' '));
  if (!typed) return false;
  item.homeName.set(home);
  item.awayName.set(away);
  item.homeTeam = 0;
  item.awayTeam = 0;
  WriteAt(5, 6, item.homeName.text() + "-" + item.awayName.text());
  item.homeEstimate = item.drawEstimate = item.awayEstimate = Real6{};
  return true;
}

}  // namespace

void ItemCommandMenu() {
  SetColors(Role::Normal);
  FramedScreen();
  WriteAt(32, 10, " < 1 > Lisää kohde"_cp);
  WriteAt(32, 11, " < 2 > Lisää kerroin"_cp);
  WriteAt(32, 12, " < 3 > Lisää tulos"_cp);
  WriteAt(32, 13, " < 4 > Poista kohde");
  WriteAt(32, 14, " < Esc > Palaa listalle");
  HelpScope help(HelpTopic::LongOddsItem);
  for (;;) {
    int key = ReadKey();
    if (key == 0) {
      ReadKey();  // an extended key is passed over whole
      continue;
    }
    switch (key) {
      case key::Esc:
        return;
      case '1':
        AddItem();
        return;
      case '2':
        AddOdds();
        return;
      case '3':
        AddResult();
        return;
      case '4':
        RemoveItem();
        return;
      default:
        break;
    }
  }
}

void RemoveItem() { ClearItem(ItemUnderCursor()); }

void AddOdds() {
  if (!ShowItemOrNotice()) return;
  EnterOdds(33, 9);
}

void AddResult() {
  if (!ShowItemOrNotice()) return;
  LongOddsItem& item = Item();
  WriteAt(33, 9, "Kohteen tulos?   -");
  ReadNumberAt(48, 9, 14, 0);
  if (InputKey == key::Esc) return;
  const int16_t homeGoals = InputNumber;
  ReadNumberAt(51, 9, 14, 0);
  // Esc at either side abandons the whole score: half a new score over
  // half the old one would show a result nobody typed.
  if (InputKey == key::Esc) return;
  item.homeGoals = homeGoals;
  item.awayGoals = InputNumber;
  item.hasResult = 1;
}

void EnterOdds(int16_t x, int16_t y) {
  static const char* const kPrompts[] = {
      "Kotijoukkueen kerroin?          ",
      "Tasapelin kerroin?              ",
      "Vierasjoukkueen kerroin?        ",
  };
  LongOddsItem& item = Item();
  Real6* fields[] = {&item.homeOdds, &item.drawOdds, &item.awayOdds};
  for (int i = 0; i < 3; ++i) {
    const int16_t row = static_cast<int16_t>(y + i);
    TypeOut(x, row, kPrompts[i]);
    InputReal = *fields[i];  // Esc at the prompt leaves it, so the old odds stay
    ReadOddsAt(static_cast<int16_t>(x + 23), row);
    *fields[i] = InputReal;
  }
}

// Each character lands two columns left of where the blank ahead of it is
// written, so the text appears from column x - 2 on.
void TypeOut(int16_t x, int16_t y, const std::string& text) {
  for (int i = x; i < x + static_cast<int>(text.size()); ++i) {
    WaitMs(30);
    if (i >= 1 && i <= kScreenWidth) {
      MoveCursor(i, y);
      PutChar(' ');
    }
    if (i - 2 >= 1 && i - 2 <= kScreenWidth) {
      MoveCursor(i - 2, y);
      PutChar(static_cast<uint8_t>(text[static_cast<size_t>(i - x)]));
    }
  }
}

void AddItem() {
  FramedScreen();  // in the colours the menu left, the normal ones
  WriteAt(20, 3, "Pitkävetokohteen "_cp + ItemNumber() + " päivämäärä (PP.KK.VV)?"_cp);
  SetColors(Role::Field);
  WriteAt(36, 4, std::string(8, ' '));
  MoveCursor(36, 4);
  OfferDate();
  if (LastKey != 'k' && LastKey != key::Esc) TypeDateAt(36, 4);
  LongOddsDate = EntryDate.substr(0, 8);
  SetColors(Role::Normal);
  if (LastKey == key::Esc) return;

  SetColors(Role::Normal);
  FramedScreen();
  SetColors(Role::Heading);
  DrawBox(40, 4, 70, 21);
  SetColors(Role::Normal);
  WriteAt(5, 4, "Pitkävetokohde "_cp + ItemNumber());

  ListCursorShow();
  std::optional<HelpScope> help(std::in_place, HelpTopic::LongOddsChoice);
  for (;;) {
    int key = ReadKey();
    if (key != 0 && key != key::Enter && key != key::Esc) continue;
    if (key == 0) {
      key = ReadKey();
      if (key != key::Enter && key != key::Esc && key != scan::Up && key != scan::Down) continue;
    }
    if (key == scan::Down) {
      ListCursorDown();
    } else if (key == scan::Up) {
      ListCursorUp();
    } else if (key == key::Esc) {
      ListCursorUp();
      return;  // the slot is as it was
    } else {
      break;
    }
  }
  help.reset();

  SetColors(Role::Normal);
  LongOddsItem& item = Item();
  if (ChoiceOf(ChoiceLeague) != 0)
    LinkToChoice(item);
  else if (!TypeNames(item))
    return;  // the slot is as it was
  // A new item is open; goals of an earlier one stay behind, unshown.
  item.hasResult = 0;
  item.homeOdds = item.drawOdds = item.awayOdds = Real6{};

  TypeOut(7, 8, "Haluatko syöttää kertoimet (k/e)?"_cp);
  if (ReadYesNo()) EnterOdds(7, 10);
}
