#include "longodds/oddstext.h"

#include <cmath>
#include <cstdio>

#include "core/item.h"

std::string OddsText(double value) {
  // Sign column, then the mantissa rounded to eleven significant digits:
  // " 1.8570000000E+00". Only its first five characters are shown.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.10E", std::fabs(value));
  std::string text = (value < 0 ? "-" : " ") + std::string(digits);
  return text.substr(0, 5);
}

std::string OddsText(const Real6& value) { return OddsText(Real6ToDouble(value)); }

void ClearItem(int16_t slot) {
  if (slot < 1 || slot > kLongOddsSlots) return;
  LongOddsItem& item = LongOddsList[slot];
  item.league = item.homeTeam = item.awayTeam = 0;
  item.homeOdds = item.drawOdds = item.awayOdds = Real6{};
  item.homeEstimate = item.drawEstimate = item.awayEstimate = Real6{};
  item.homeName.length = 0;
  item.awayName.length = 0;
  item.hasResult = 0;
  item.homeGoals = item.awayGoals = 0;
}
