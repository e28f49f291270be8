#include "longodds/rows.h"

#include <algorithm>
#include <string>

#include "core/item.h"
#include "core/help.h"
#include "core/module.h"
#include "core/state.h"
#include "league/borrow.h"
#include "league/league.h"
#include "league/table.h"
#include "longodds/oddstext.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"

int16_t RowLength = 0;
Array1<int16_t, 6> RowItem;
Array1<uint8_t, 6> RowSide;
Array1<double, 6> RowValue;

namespace {

constexpr int kPlaces = 6;

// The rule and the item BuildRow is examining, for InsertRowCandidate.
RowKind g_kind = RowKind::ValueRow;
int16_t g_examined = 0;

}  // namespace

void ResetRowsValues() {
  RowLength = 0;
  for (int p = 1; p <= kPlaces; ++p) {
    RowItem[p] = 0;
    RowSide[p] = 0;
    RowValue[p] = 0.0;
  }
  g_kind = RowKind::ValueRow;
  g_examined = 0;
}

namespace {

bool Eligible(const LongOddsItem& item) { return item.homeTeam > 0 && item.hasResult == 0; }

double SortKey(const LongOddsItem& item, uint8_t side) {
  const double odds = Real6ToDouble(side == 1 ? item.homeOdds : item.awayOdds);
  const double estimate = Real6ToDouble(side == 1 ? item.homeEstimate : item.awayEstimate);
  return g_kind == RowKind::ValueRow ? (odds - estimate) / estimate : estimate;
}

bool GoesBefore(double key, double placed) { return g_kind == RowKind::ValueRow ? key > placed : key < placed; }

void Consider(const LongOddsItem& item, uint8_t side) {
  const double key = SortKey(item, side);
  for (int16_t j = 1; j <= kPlaces; ++j)
    if (GoesBefore(key, RowValue[j])) {
      InsertRowCandidate(j, side);
      return;
    }
}

const Real6& BackedOdds(const LongOddsItem& item, uint8_t side) { return side == 1 ? item.homeOdds : item.awayOdds; }

// The places a row of RowLength outcomes uses; the prompt takes only 1..6,
// the clamp keeps a length set elsewhere inside the six places.
int16_t UsedPlaces() { return static_cast<int16_t>(std::clamp<int>(RowLength, 0, kPlaces)); }

void ListLine(int16_t n, uint8_t side, int16_t row) {
  const LongOddsItem& item = LongOddsList[n];
  SetColors(Role::Normal);
  std::string number = std::to_string(n);
  if (number.size() < 2) number.insert(0, 1, ' ');
  WriteAt(21, row, number + ".");
  BorrowLeague(item.league, LeagueUse::Names);
  SetColors(side == 1 ? Role::Emphasis : Role::Normal);
  MoveCursor(25, row);  // also when the name is empty
  PutText(Teams[item.homeTeam].name);
  SetColors(Role::Normal);
  PutText("-");
  SetColors(side == 0 ? Role::Emphasis : Role::Normal);
  PutText(Teams[item.awayTeam].name);
  SetColors(Role::Normal);
  WriteAt(50, row, OddsText(BackedOdds(item, side)));
}

void ListRow() {
  int16_t line = 1;
  for (int16_t n = 1; n <= kLongOddsSlots; ++n)
    for (int16_t j = 1; j <= UsedPlaces(); ++j)
      if (RowItem[j] == n) {
        ListLine(n, RowSide[j], static_cast<int16_t>(line + 7));
        ++line;
      }
}

}  // namespace

void InsertRowCandidate(int16_t place, uint8_t side) {
  if (place < 1 || place > kPlaces) return;
  for (int16_t j = kPlaces; j > place; --j) {
    RowItem[j] = RowItem[j - 1];
    RowSide[j] = RowSide[j - 1];
    RowValue[j] = RowValue[j - 1];
  }
  RowValue[place] = SortKey(LongOddsList[g_examined], side);
  RowItem[place] = g_examined;
  RowSide[place] = side;
}

void BuildRow(RowKind kind) {
  SetColors(Role::Normal);
  WriteAt(5, 25, std::string(63, ' '));
  HelpScope help(HelpTopic::LongOddsRow);
  WriteAt(5, 25, "Montako ottelua tahdot riviin (1-6)? ");
  // 1 to 6, as the prompt says; Esc gives up the row.
  ReadNumberAt(42, 25, 7, 1);
  if (InputKey == key::Esc) return;
  RowLength = InputNumber;

  int eligible = 0;
  for (int16_t n = 1; n <= kLongOddsSlots; ++n)
    if (Eligible(LongOddsList[n])) ++eligible;
  if (eligible < RowLength) {
    SetColors(Role::Heading);
    WriteAt(5, 25, std::string(63, ' '));
    WriteAt(18, 25, "Listalla ei tarpeeksi otteluita, paina nappia...");
    WaitForKey();
    SetColors(Role::Normal);
    return;
  }

  DrawFullScreen();
  g_kind = kind;
  for (int16_t j = 1; j <= kPlaces; ++j) {
    RowItem[j] = 0;
    RowSide[j] = 1;
    RowValue[j] = kind == RowKind::ValueRow ? 0.0 : 100.0;
  }
  for (g_examined = 1; g_examined <= kLongOddsSlots; ++g_examined) {
    const LongOddsItem& item = LongOddsList[g_examined];
    if (item.homeTeam > 0 && item.hasResult == 0) Consider(item, 1);
    if (item.awayTeam > 0 && item.hasResult == 0) Consider(item, 0);
  }

  ListRow();

  // The product of the backed odds in place order; with no place filled
  // there is no row, and a line where the row would stand says so.
  bool any = false;
  double product = 0.0;
  for (int16_t j = 1; j <= UsedPlaces(); ++j) {
    if (RowItem[j] == 0) continue;
    const double odds = Real6ToDouble(BackedOdds(LongOddsList[RowItem[j]], RowSide[j]));
    product = any ? product * odds : odds;
    any = true;
  }
  if (any) {
    RealToText(product, 1.0);
    SetColors(Role::Normal);
    WriteAt(50, static_cast<int16_t>(UsedPlaces() + 9), RealText);
  } else {
    SetColors(Role::Notice);
    WriteAt(21, 8, "Riviin ei löytynyt kohteita."_cp);
    SetColors(Role::Normal);
  }
  WaitForKey();
}
