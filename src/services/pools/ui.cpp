#include "services/pools/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "league/league.h"
#include "pools/scoring.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/notice.h"
#include "services/services.h"

namespace pools {

namespace {
constexpr int kRowWidth = 79;  // row 25, columns 1..79
constexpr int kListTop = 5;
constexpr int kListLines = 18;  // rows 5..22
constexpr double kLeastChancePercent = 1e-6;
}  // namespace

void OpenScreen(const std::string& title) {
  SetColors(Role::Normal);
  ClearScreen();
  svc::PaintBackdrop();
  DrawBox(1, 1, 80, 24);
  SetColors(Role::Heading);
  svc::WriteAt(3, 2, title);
  SetColors(Role::Normal);
}

void ClearRow25() {
  SetColors(Role::Normal);
  svc::WriteAt(1, 25, std::string(kRowWidth, ' '));
  svc::PaintBackdrop();
}

void Notice(const std::string& text) {
  const std::string tail = text.empty() ? "<Press key>" : " <Press key>";
  std::string line = text.substr(0, std::min(text.size(), static_cast<size_t>(77) - tail.size()));
  ClearRow25();
  SetColors(Role::Notice);
  svc::WriteAt(2, 25, line + tail);
  WaitForKey();
  ClearRow25();
}

bool Ask(const std::string& question) {
  ClearRow25();
  SetColors(Role::Normal);
  svc::WriteAt(2, 25, question);
  SetColors(Role::Field);
  svc::WriteAt(static_cast<int16_t>(3 + question.size()), 25, " ");
  MoveCursor(static_cast<int>(3 + question.size()), 25);
  SetColors(Role::Normal);
  const bool yes = ReadYesNo();
  ClearRow25();
  return yes;
}

namespace {

// The text of a field, its offer until a key changes it. accept turns a
// typed text into a value, or says why not on row 25 through `why`.
// Returns Enter, Esc or the key of `leave` that ended it.
template <class Accept>
int ReadField(int16_t x, int16_t y, int width, std::string typed, const std::string& chars,
              const std::string& leave, Accept accept) {
  bool offered = true;  // the first character replaces the offer
  KeyEntryScope entry(KeyEntry::Number);
  // A refusal on row 25 stands after the field when the field is there;
  // elsewhere it hides the whole hint of row 25 while it is shown.
  svc::RefusalNotice notice(y == 25 ? x + width + 2 : 5, y != 25);
  for (;;) {
    SetColors(Role::Field);
    const std::string shown = typed.substr(0, static_cast<size_t>(width));
    svc::WriteAt(x, y, shown + std::string(static_cast<size_t>(width) - shown.size(), ' '));
    MoveCursor(static_cast<int>(x + shown.size()), y);
    const int key = ReadKey();
    notice.Clear();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == key::Esc || (key != 0 && leave.find(static_cast<char>(key)) != std::string::npos)) {
      SetColors(Role::Normal);
      return key;
    }
    if (key == key::Enter) {
      std::string why;
      if (accept(typed, why)) {
        SetColors(Role::Normal);
        return key::Enter;
      }
      // The refused text stays to be corrected; the next character
      // starts anew.
      SetColors(Role::Field);
      notice.Show(why);
      offered = true;
      continue;
    }
    if (key == key::Backspace) {
      if (!typed.empty()) typed.pop_back();
      offered = false;
      continue;
    }
    if (key < 256 && chars.find(static_cast<char>(key)) != std::string::npos) {
      if (offered) typed.clear();
      offered = false;
      if (static_cast<int>(typed.size()) < width) typed += static_cast<char>(key);
    }
  }
}

std::string RangeText(int64_t low, int64_t high) {
  return "Anna luku väliltä "_cp + std::to_string(low) + "-" + std::to_string(high) + ".";
}

// Shows the value taken in the field, in the normal colours.
void ShowTaken(int16_t x, int16_t y, int width, const std::string& text) {
  SetColors(Role::Normal);
  svc::WriteAt(x, y, std::string(static_cast<size_t>(width), ' '));
  svc::WriteAt(x, y, text);
}

// Cents of "1234", "1234,5" or "1234,50" (a point does as the comma).
bool ParseMoney(const std::string& text, int64_t& cents) {
  const size_t comma = text.find_first_of(",.");
  const std::string whole = text.substr(0, comma);
  const std::string part = comma == std::string::npos ? "" : text.substr(comma + 1);
  if (whole.empty() && part.empty()) return false;
  if (whole.size() > 12 || part.size() > 2 || part.find_first_of(",.") != std::string::npos) return false;
  cents = (whole.empty() ? 0 : std::stoll(whole)) * 100;
  if (!part.empty()) cents += std::stoll(part) * (part.size() == 1 ? 10 : 1);
  return true;
}

}  // namespace

int ReadNumberField(int16_t x, int16_t y, int width, int64_t offer, int64_t low, int64_t high, int64_t& value,
                    const std::string& leave, const std::function<std::string(int64_t)>& refuse) {
  const int key = ReadField(x, y, width, std::to_string(offer), "0123456789", leave,
                            [&](const std::string& typed, std::string& why) {
                              const int64_t v = !typed.empty() && typed.size() <= 18 ? std::stoll(typed) : -1;
                              if (v < low || v > high) {
                                why = RangeText(low, high);
                                return false;
                              }
                              if (refuse) why = refuse(v);
                              if (!why.empty()) return false;
                              value = v;
                              return true;
                            });
  if (key == key::Enter) ShowTaken(x, y, width, std::to_string(value));
  return key;
}

bool ReadOfferedNumber(int16_t x, int16_t y, int width, int64_t offer, int64_t low, int64_t high,
                       int64_t& value) {
  return ReadNumberField(x, y, width, offer, low, high, value) == key::Enter;
}

bool ReadMoney(int16_t x, int16_t y, int width, int64_t offerCents, int64_t highCents, int64_t& cents) {
  const int key = ReadField(x, y, width, PriceText(offerCents), "0123456789,.", "",
                            [&](const std::string& typed, std::string& why) {
                              int64_t v = 0;
                              if (!ParseMoney(typed, v) || v > highCents) {
                                why = "Anna summa, esim. 12,50.";
                                return false;
                              }
                              cents = v;
                              return true;
                            });
  if (key == key::Enter) ShowTaken(x, y, width, PriceText(cents));
  return key == key::Enter;
}

bool ReadName(int16_t x, int16_t y, std::string& name) {
  std::string typed;
  KeyEntryScope entry(KeyEntry::Text);
  for (;;) {
    SetColors(Role::Field);
    svc::WriteAt(x, y, typed + std::string(kMaxNameLength - typed.size(), ' '));
    MoveCursor(static_cast<int>(x + typed.size()), y);
    const int key = ReadKey();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == key::Esc) {
      SetColors(Role::Normal);
      return false;
    }
    if (key == key::Enter) {
      SetColors(Role::Normal);
      name = typed;
      return true;
    }
    if (key == key::Backspace) {
      if (!typed.empty()) typed.pop_back();
      continue;
    }
    // Past 12 characters the typing is not taken: the field ends only
    // with Enter.
    if (key >= 32 && key < 256 && typed.size() < static_cast<size_t>(kMaxNameLength))
      typed += static_cast<char>(key);
  }
}

void ShowHint(const std::string& text) {
  ClearRow25();
  SetColors(Role::Heading);
  svc::WriteAt(2, 25, text.substr(0, std::min<size_t>(text.size(), kRowWidth - 1)));
  SetColors(Role::Normal);
}

std::vector<Coupon> LoadCoupons() {
  std::vector<Coupon> coupons;
  const CouponFileResult r = ReadCouponFile(coupons);
  if (r.outcome == CouponLoad::Damaged) Notice("Vakiotiedosto vioittunut, tallessa: "_cp + r.keptAs);
  if (r.outcome == CouponLoad::DamagedInPlace) Notice("Vakiotiedosto vioittunut, ei siirrettävissä: kupongit tyhjinä."_cp);
  return coupons;
}

bool CouponsMayBeSaved() {
  if (CouponFileMayBeSaved()) return true;
  Notice("Vakiotiedosto vioittunut: kuponkia ei tallennettu."_cp);
  return false;
}

void SaveCoupons(const std::vector<Coupon>& coupons) {
  if (CouponsMayBeSaved()) WriteCouponFile(coupons);
}

std::string GameText(const Game& g) {
  if (g.homeName.empty() && g.awayName.empty()) return "";
  return g.homeName.substr(0, kMaxNameLength) + " - " + g.awayName.substr(0, kMaxNameLength);
}

std::string PadTo(const std::string& s, size_t width) {
  std::string out = s.substr(0, std::min(s.size(), width));
  out.resize(width, ' ');
  return out;
}

std::string LeagueShort(int league) {
  if (league < 1 || league > kLeagues) return "";
  std::string name = LeagueName(league);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name.substr(0, std::min(name.size(), static_cast<size_t>(11)));
}

std::string GameLineStart(int g, const Game& game) {
  char num[16];
  std::snprintf(num, sizeof num, "%2d. ", g + 1);
  return num + PadTo(GameText(game), 27) + " " + PadTo(LeagueShort(game.league), 11);
}

std::string MarksText(SignSet set) {
  std::string s;
  for (int sign = 0; sign < kSigns; ++sign) {
    s += ' ';
    s += HasSign(set, sign) ? SignChar(sign) : ' ';
  }
  return s + ' ';
}

std::string GameHeading() { return PadTo("Nr  Ottelu", 32) + PadTo("Sarja", 11); }

std::string PriceText(int64_t cents) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld,%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return buf;
}

std::string ChanceText(double p) {
  char buf[48];
  const double pct = p * 100.0;
  if (!(pct > 0.0)) return "0 %";
  if (pct < kLeastChancePercent) return "< 0,000001 %";
  // Two significant digits, the rounding carried into the next decade
  // (9,96 is "10").
  int decade = static_cast<int>(std::floor(std::log10(pct)));
  const double unit = std::pow(10.0, decade - 1);
  const double rounded = std::round(pct / unit) * unit;
  if (rounded >= std::pow(10.0, decade + 1)) ++decade;
  std::snprintf(buf, sizeof buf, "%.*f %%", std::max(0, 1 - decade), rounded);
  std::string s = buf;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string SystemText(const System& s) {
  if (s.kind == SystemKind::Full) return "Täysi"_cp;
  return "Harava " + std::to_string(s.guarantee);
}

void OpenCouponScreen(const std::string& name, const Coupon& c, const std::string& extra) {
  OpenScreen(name + "   Kierros " + std::to_string(c.round) + "   Sulkeutuu " + c.closing + extra);
  SetColors(Role::Heading);
  svc::WriteAt(3, 4, GameHeading());
  DrawHLine(1, 80, 19);
}

int NewestCoupon(const std::vector<Coupon>& coupons, bool full) {
  for (int i = static_cast<int>(coupons.size()) - 1; i >= 0; --i)
    if (HasFullCorrectLine(coupons[static_cast<size_t>(i)]) == full) return i;
  return static_cast<int>(coupons.size()) - 1;
}

// The widest price and sum take these columns: 1,594,323 rows at the
// highest row price, "159432300,00", and totals of many such.
constexpr int kPriceWidth = 12;
constexpr int kSumWidth = 15;

std::string CouponListHeading() {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-4s %-8s %7s %*s %-9s %4s %5s %5s %5s %5s", "Kier", "Sulkeut.", "Rivit",
                kPriceWidth, "Hinta", "Systeemi", "Par.", "13", "12", "11", "10");
  return buf;
}

std::string CouponListLine(const Coupon& c) {
  const uint64_t rows = PlayedRowCount(c);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%4d %-8s %7llu %*s %-9s", c.round, c.closing.c_str(),
                static_cast<unsigned long long>(rows), kPriceWidth, PriceText(StakeCents(c)).c_str(),
                SystemText(c.system).c_str());
  std::string line = buf;
  if (HasFullCorrectLine(c)) {
    const ScoreCounts s = CountPlayed(c);
    std::snprintf(buf, sizeof buf, " %4d %5llu %5llu %5llu %5llu", s.Best(),
                  static_cast<unsigned long long>(s.rows[13]), static_cast<unsigned long long>(s.rows[12]),
                  static_cast<unsigned long long>(s.rows[11]), static_cast<unsigned long long>(s.rows[10]));
    line += buf;
  }
  return line;
}

std::string NoCouponsText() { return "Ei kuponkeja: uusi kuponki tehdään kohdassa \"Lis. vakio\"."_cp; }

std::string MoneyListHeading() {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%-4s %-8s %*s %*s %*s %*s", "Kier", "Sulkeut.", kPriceWidth, "Panos", kSumWidth,
                "Voitot", kSumWidth, "Panokset yht.", kSumWidth, "Voitot yht.");
  return buf;
}

bool HasWinningRows(const ScoreCounts& s) {
  for (int k = kLowestPrizeClass; k <= kGames; ++k)
    if (s.rows[k] != 0) return true;
  return false;
}

std::string MoneyListLine(const Coupon& c, int64_t stakes, int64_t winnings) {
  // Winnings are blank until the prizes are typed; a checked coupon with no
  // winning row has none to type and won nothing.
  const bool known = HasFullCorrectLine(c) && (c.hasPrizes || !HasWinningRows(CountPlayed(c)));
  const std::string won = known ? PriceText(WinningsCents(c)) : "";
  char buf[128];
  std::snprintf(buf, sizeof buf, "%4d %-8s %*s %*s %*s %*s", c.round, c.closing.c_str(), kPriceWidth,
                PriceText(StakeCents(c)).c_str(), kSumWidth, won.c_str(), kSumWidth, PriceText(stakes).c_str(),
                kSumWidth, PriceText(winnings).c_str());
  return buf;
}

namespace {

void DrawChoiceLine(const std::vector<Coupon>& coupons, int line, int top, int cursor) {
  const int row = kListTop + line - top;
  // Newest first: line 0 is the last coupon.
  const Coupon& c = coupons[coupons.size() - 1 - static_cast<size_t>(line)];
  std::string text = CouponListLine(c);
  text.resize(76, ' ');
  SetColors(line == cursor ? Role::Cursor : Role::Normal);
  svc::WriteAt(3, static_cast<int16_t>(row), text);
  SetColors(Role::Normal);
}

void DrawChoicePage(const std::vector<Coupon>& coupons, int top, int cursor) {
  const int count = static_cast<int>(coupons.size());
  for (int i = 0; i < kListLines; ++i) {
    if (top + i < count) {
      DrawChoiceLine(coupons, top + i, top, cursor);
    } else {
      SetColors(Role::Normal);
      svc::WriteAt(3, static_cast<int16_t>(kListTop + i), std::string(76, ' '));
    }
  }
}

}  // namespace

int ChooseCoupon(const std::vector<Coupon>& coupons, int offered, const std::string& title) {
  OpenScreen(title);
  if (coupons.empty()) {
    svc::WriteAt(3, 4, "Ei kuponkeja.");
    Notice(NoCouponsText());
    return -1;
  }
  const int count = static_cast<int>(coupons.size());
  SetColors(Role::Heading);
  svc::WriteAt(3, 4, CouponListHeading());
  svc::WriteAt(3, 23, "Nuolet ja PgUp/PgDn: valitse   Enter: ota kuponki   Esc: takaisin");
  SetColors(Role::Normal);
  // Lines count from the newest; offered is an index into coupons.
  int cursor = offered >= 0 && offered < count ? count - 1 - offered : 0;
  int top = cursor - cursor % kListLines;
  DrawChoicePage(coupons, top, cursor);
  for (;;) {
    int key = ReadKey();
    int to = cursor;
    if (key == key::Esc) return -1;
    if (key == key::Enter) return count - 1 - cursor;
    if (key == 0) {
      key = ReadKey();
      if (key == scan::Up) to = cursor - 1;
      if (key == scan::Down) to = cursor + 1;
      if (key == scan::PgUp) to = cursor - kListLines;
      if (key == scan::PgDn) to = cursor + kListLines;
      if (key == scan::Home) to = 0;
      if (key == scan::End) to = count - 1;
    }
    to = std::clamp(to, 0, count - 1);
    if (to == cursor) continue;
    const int old = cursor;
    cursor = to;
    if (cursor < top || cursor >= top + kListLines) {
      top = cursor - cursor % kListLines;
      DrawChoicePage(coupons, top, cursor);
    } else {
      DrawChoiceLine(coupons, old, top, cursor);
      DrawChoiceLine(coupons, cursor, top, cursor);
    }
  }
}

}  // namespace pools
