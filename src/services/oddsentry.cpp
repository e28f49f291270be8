// Typing odds.
#include <string>

#include "core/real6.h"
#include "core/state.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/notice.h"
#include "services/services.h"

namespace svc {

namespace {

// "999.99": three digits, the point, two decimals.
constexpr int kOddsFieldWidth = 6;
constexpr int kWholeDigits = 3;
constexpr int kDecimals = 2;

void ShowField(int16_t x, int16_t y, const std::string& typed) {
  MoveCursor(x, y);
  PutText(typed + std::string(static_cast<size_t>(kOddsFieldWidth) - typed.size(), ' '));
  MoveCursor(static_cast<int>(x + typed.size()), y);
}

// The typed text in hundredths; "" and "." are 0.
int Hundredths(const std::string& typed) {
  int whole = 0, decimals = 0, decimalDigits = 0;
  bool afterPoint = false;
  for (char c : typed) {
    if (c == '.') {
      afterPoint = true;
    } else if (afterPoint) {
      decimals = decimals * 10 + (c - '0');
      ++decimalDigits;
    } else {
      whole = whole * 10 + (c - '0');
    }
  }
  for (; decimalDigits < kDecimals; ++decimalDigits) decimals *= 10;
  return whole * 100 + decimals;
}

// Another key can go into the field: at most three digits before the point
// and two after it, and one point.
bool Fits(const std::string& typed, char c) {
  const size_t point = typed.find('.');
  if (c == '.') return point == std::string::npos;
  if (point == std::string::npos) return typed.size() < kWholeDigits;
  return typed.size() - point - 1 < kDecimals;
}

}  // namespace

// The odds field: white on magenta, six cells at (x, y). Digits and one
// decimal point (a comma counts as the point); Backspace takes back the
// last one. Enter takes odds of 1.00 to 999.99, or 0 for "not typed" (an
// empty field is 0); anything else empties the field to be typed again,
// with a notice on row 25 until the next key.
// Esc leaves InputReal as the caller set it, so the old odds can stay.
// The colours of the caller come back afterwards, so its next prompt is
// not drawn in the field's colours.
void ReadOddsAt(int16_t x, int16_t y) {
  const uint8_t callerAttr = Screen.attr;
  SetColors(Role::Field);
  std::string typed;
  ShowField(x, y, typed);
  RefusalNotice notice;
  KeyEntryScope entry(KeyEntry::Odds);
  for (;;) {
    int key = ReadKey();
    notice.Clear();
    if (key == 0) {
      ReadKey();  // cursor and function keys have no meaning here
      continue;
    }
    if (key == key::Esc) break;
    if (key == key::Enter) {
      const int value = Hundredths(typed);
      if (value == 0 || value >= 100) {
        InputReal = value == 0 ? Real6{} : DoubleToReal6(value / 100.0);
        break;
      }
      typed.clear();  // below 1.00: no odds
      ShowField(x, y, typed);
      notice.Show("Kerroin ei kelpaa (1.00-999.99 tai 0).");
      continue;
    }
    if (key == key::Backspace) {
      if (!typed.empty()) typed.pop_back();
      ShowField(x, y, typed);
      continue;
    }
    const char c = key == ',' ? '.' : static_cast<char>(key);
    if ((c == '.' || (c >= '0' && c <= '9')) && Fits(typed, c)) {
      typed += c;
      ShowField(x, y, typed);
    }
  }
  Screen.attr = callerAttr;
}

}  // namespace svc
