// The numbered team list and the date entry services.
#include <cstdio>
#include <ctime>
#include <string>

#include "core/state.h"
#include "fixtures/fixturelist.h"
#include "fixtures/teamlist.h"
#include "league/league.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/notice.h"
#include "services/services.h"

namespace svc {

namespace {

// A digit that ended the offer: it is the first digit of the typed date.
int16_t g_carriedKey = 0;

}  // namespace

void ResetDateValues() { g_carriedKey = 0; }

namespace {

void Accept(const std::string& date) {
  EntryDate = date;
  DateValue parts = DateParts(date);
  EntryDay = parts.day;
  EntryMonth = parts.month;
  EntryYear = parts.year;
}

std::string TodayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", local.tm_mday % 100, (local.tm_mon + 1) % 100,
                local.tm_year % 100);
  return text;
}

bool IsDigit(int key) { return key >= '0' && key <= '9'; }

// Two-digit years are 2001..2099. Year 00 is not taken: the fixture list
// reads a stored year 00 as an empty place, so such a game would break
// its date order.
bool IsCalendarDate(int day, int month, int year) { return year >= 1 && IsCalendarDay(day, month, 2000 + year); }

// The typed digits as the field shows them: a point after the day and
// after the month, put in as soon as their second digit is typed.
std::string FieldText(const std::string& digits) {
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    text += digits[i];
    if (i == 1 || i == 3) text += '.';
  }
  return text;
}

}  // namespace

void ListTeamsNumbered() {
  for (int16_t t = 1; t <= TeamCount; ++t) {
    TeamListSpot at = TeamListPlace(t);
    WriteAt(at.x, at.y, TeamListEntry(t));
  }
}

void OfferDate() { OfferDateOf(LastAddedDate); }

void OfferDateOf(const std::string& date) {
  g_carriedKey = 0;
  if (!OfferDates) {
    LastKey = 0;  // no offer: the caller has the date typed
    return;
  }
  const std::string offered = date.empty() ? TodayText() : date;
  const int x = Screen.cursorX, y = Screen.cursorY;
  PutText(offered);
  MoveCursor(x, y);
  // Nothing else tells a newcomer which key takes the date.
  RefusalNotice hint;
  hint.Show("k = hyväksy päivä, muu näppäin: uusi"_cp);
  KeyEntryScope entry(KeyEntry::DateOffer);
  int key = ReadKey();
  if (key == 0) ReadKey();  // an extended key only turns to typing
  hint.Clear();
  LastKey = static_cast<int16_t>(key);
  if (key == 'k') Accept(offered);
  if (IsDigit(key)) g_carriedKey = LastKey;
}

void TypeDateAt(int16_t x, int16_t y) {
  std::string digits;
  if (g_carriedKey != 0 && LastKey == g_carriedKey) digits += static_cast<char>(g_carriedKey);
  g_carriedKey = 0;
  SetColors(Role::Field);
  RefusalNotice notice;
  KeyEntryScope entry(KeyEntry::Date);
  for (;;) {
    const std::string text = FieldText(digits);
    MoveCursor(x, y);
    PutText(text + std::string(8 - text.size(), ' '));
    MoveCursor(static_cast<int>(x + text.size()), y);

    int key = ReadKey();
    notice.Clear();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == key::Esc) {
      LastKey = key::Esc;
      return;
    }
    if (key == key::Backspace) {
      if (!digits.empty()) digits.pop_back();
    } else if (IsDigit(key)) {
      if (digits.size() < 6) digits += static_cast<char>(key);
    } else if (key == key::Enter) {
      DateValue d = DateParts(text);
      // A date that is no real day stays in the field to be corrected,
      // with a word on row 25 so that the refusal is seen.
      if (digits.size() == 6 && IsCalendarDate(d.day, d.month, d.year)) {
        Accept(text);
        LastKey = key::Enter;
        return;
      }
      notice.Show("Päivämäärä ei kelpaa (PP.KK.VV)."_cp);
    }
  }
}

}  // namespace svc
