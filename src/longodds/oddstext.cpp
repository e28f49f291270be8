#include "longodds/oddstext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/item.h"

std::string OddsText(double value) {
  // Sign column, then four places of the value rounded to eleven
  // significant digits and cut, not rounded, to what fits: 1.857 -> " 1.85",
  // 12.5 -> " 12.5", 0.8 -> " 0.80". The first five characters of the
  // scientific form alone would show 12.5 as 1.25, beside the "Kertoimet"
  // screen's 12.50.
  char sci[32];
  std::snprintf(sci, sizeof sci, "%.10E", std::fabs(value));
  const std::string text(sci);
  const std::string digits = text.substr(0, 1) + text.substr(2, 10);  // eleven, no point
  const int exponent = std::atoi(text.c_str() + text.find('E') + 1);
  const std::string sign = value < 0 ? "-" : " ";
  if (!std::isfinite(value) || exponent > 3) return sign + "9999";  // wider than the field
  if (exponent < 0) {
    const std::string fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    return sign + "0." + fraction.substr(0, 2);
  }
  const std::string whole = digits.substr(0, static_cast<size_t>(exponent + 1));
  if (exponent >= 2) return sign + std::string(static_cast<size_t>(3 - exponent), ' ') + whole;
  return sign + whole + "." + digits.substr(static_cast<size_t>(exponent + 1), static_cast<size_t>(2 - exponent));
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
