#include "services/services.h"

#include "core/errors.h"
#include "core/state.h"
#include "fixtures/fixturelist.h"
#include "league/league.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "league/storage.h"

namespace svc {

uint8_t OfferDates = 0;

// The module's own values back to their state before start-up: date offers
// off, no digit carried from an offer, the choice list empty.
void ResetServiceValues() {
  OfferDates = 0;
  ResetDateValues();
  ResetChoiceValues();
}

// Forgets the date of the game added last and switches date offers on.
void StartValues() {
  LastAddedDate.clear();
  OfferDates = 1;
}

void WriteAt(int16_t x, int16_t y, const std::string& text) {
  if (text.empty()) return;
  MoveCursor(x, y);
  PutText(text);
}

// Nothing is painted behind the screens: the clear has already given the
// whole screen its background.
void PaintBackdrop() {}

namespace {
int DigitsOf(int n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

void BlankField(int16_t x, int16_t y, int width) {
  MoveCursor(x, y);
  PutText(std::string(static_cast<size_t>(width), ' '));
  MoveCursor(x, y);
}
}  // namespace

void ReadNumberAt(int16_t x, int16_t y, int16_t limit, int16_t low) {
  const int width = DigitsOf(limit - 1 > 0 ? limit - 1 : 1);
  SetColors(Role::Field);
  BlankField(x, y, width);
  std::string typed;
  KeyEntryScope entry(KeyEntry::Number);
  for (;;) {
    int key = ReadKey();
    if (key == 0) {
      ReadKey();  // extended keys have no meaning in a number
      continue;
    }
    if (key == key::Esc) {
      InputKey = key::Esc;
      return;
    }
    if (key == key::Enter) {
      if (!typed.empty()) {
        int value = std::stoi(typed);
        if (value >= low && value < limit) {
          InputNumber = static_cast<int16_t>(value);
          InputKey = key::Enter;
          return;
        }
      }
      typed.clear();  // not a number of the range: the field is asked again
      BlankField(x, y, width);
      continue;
    }
    if (key == key::Backspace) {
      if (!typed.empty()) {
        typed.pop_back();
        MoveCursor(static_cast<int>(x + typed.size()), y);
        PutChar(' ');
        MoveCursor(static_cast<int>(x + typed.size()), y);
      }
      continue;
    }
    if (key >= '0' && key <= '9' && static_cast<int>(typed.size()) < width) {
      typed += static_cast<char>(key);
      PutChar(static_cast<uint8_t>(key));
    }
  }
}

void LoadLeague() {
  const int league = CurrentLeague;
  LoadedLeague = CurrentLeague;
  WinPoints = WinPointsOf(league);
  if (!IsValidLeague(league)) {
    // A league number that names no league (from a file, say) has no
    // stored data: it shows as an empty league, never as another one.
    League = EmptyLeague();
    return;
  }
  LoadResult r = ReadLeagueFile(league, League);
  if (r.outcome == LoadOutcome::Damaged) TellLeagueKeptAside(r.keptAs);
  if (r.outcome == LoadOutcome::DamagedInPlace && !r.toldBefore)
    TellOnLastRow(LeagueFileName(league) + " vioittunut eikä sitä voi siirtää; sitä ei korvata"_cp);
}

void TellLeagueKeptAside(const std::string& keptAs) {
  TellOnLastRow("Sarjan tiedosto vioittunut, tallessa: "_cp + keptAs);
}

void TellOnLastRow(std::string notice) {
  const std::string tail = " <Press key>";
  if (notice.size() + tail.size() > 78) notice.resize(78 - tail.size());
  const uint8_t oldAttr = Screen.attr;
  SetColors(Role::Notice);
  WriteAt(2, 25, notice + tail);
  WaitForKey();
  SetColors(Role::Normal);
  WriteAt(2, 25, std::string(78, ' '));
  Screen.attr = oldAttr;
}

void SaveLeague() {
  // Only a real league has a file; writing another league's would lose it.
  if (!IsValidLeague(CurrentLeague)) return;
  WriteLeagueFile(CurrentLeague, League);
}

void QuitProgram() { throw ProgramEnd(0, "QuitProgram"); }

const ServiceTable& Table() {
#define PALLO_SERVICE_ENTRY(name, params, args) &name,
  static const ServiceTable table = {kServiceInterfaceVersion, PALLO_SERVICE_ROUTINES(PALLO_SERVICE_ENTRY)};
#undef PALLO_SERVICE_ENTRY
  return table;
}

}  // namespace svc
