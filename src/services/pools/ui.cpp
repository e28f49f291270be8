#include "services/pools/ui.h"

#include <algorithm>
#include <cstdio>

#include "league/league.h"
#include "pools/scoring.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/services.h"

namespace pools {

namespace {
constexpr int kRowWidth = 79;  // row 25, columns 1..79
constexpr int kListTop = 5;
constexpr int kListLines = 18;  // rows 5..22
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

bool ReadOfferedNumber(int16_t x, int16_t y, int width, int64_t offer, int64_t low, int64_t high,
                       int64_t& value) {
  std::string typed = std::to_string(offer);
  bool offered = true;  // the first digit replaces the offer
  KeyEntryScope entry(KeyEntry::Number);
  for (;;) {
    SetColors(Role::Field);
    const std::string shown = typed.substr(0, static_cast<size_t>(width));
    svc::WriteAt(x, y, shown + std::string(static_cast<size_t>(width) - shown.size(), ' '));
    MoveCursor(static_cast<int>(x + shown.size()), y);
    int key = ReadKey();
    if (key == 0) {
      ReadKey();
      continue;
    }
    if (key == key::Esc) {
      SetColors(Role::Normal);
      return false;
    }
    if (key == key::Enter) {
      if (!typed.empty() && typed.size() <= 18) {
        const int64_t v = std::stoll(typed);
        if (v >= low && v <= high) {
          value = v;
          SetColors(Role::Normal);
          svc::WriteAt(x, y, std::string(static_cast<size_t>(width), ' '));
          svc::WriteAt(x, y, std::to_string(v));
          return true;
        }
      }
      typed.clear();  // out of range: typed again
      offered = false;
      continue;
    }
    if (key == key::Backspace) {
      if (!typed.empty()) typed.pop_back();
      offered = false;
      continue;
    }
    if (key >= '0' && key <= '9') {
      if (offered) typed.clear();
      offered = false;
      if (static_cast<int>(typed.size()) < width) typed += static_cast<char>(key);
    }
  }
}

std::vector<Coupon> LoadCoupons() {
  std::vector<Coupon> coupons;
  const CouponFileResult r = ReadCouponFile(coupons);
  if (r.outcome == CouponLoad::Damaged) Notice("Vakiotiedosto vioittunut, tallessa: "_cp + r.keptAs);
  return coupons;
}

void SaveCoupons(const std::vector<Coupon>& coupons) { WriteCouponFile(coupons); }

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
  char buf[32];
  const double pct = p * 100.0;
  if (pct >= 10.0 || pct == 0.0)
    std::snprintf(buf, sizeof buf, "%.1f %%", pct);
  else if (pct >= 0.01)
    std::snprintf(buf, sizeof buf, "%.2f %%", pct);
  else
    std::snprintf(buf, sizeof buf, "%.4f %%", pct);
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

std::string CouponListHeading() {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-4s %-8s %8s %10s  %-9s %4s %5s %5s %5s %5s", "Kier", "Sulkeut.",
                "Rivit", "Hinta", "Systeemi", "Par.", "13", "12", "11", "10");
  return buf;
}

std::string CouponListLine(const Coupon& c) {
  const uint64_t rows = PlayedRowCount(c);
  char buf[128];
  std::snprintf(buf, sizeof buf, "%4d %-8s %8llu %10s  %-9s", c.round, c.closing.c_str(),
                static_cast<unsigned long long>(rows),
                PriceText(static_cast<int64_t>(rows) * c.rowPriceCents).c_str(), SystemText(c.system).c_str());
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
    Notice("Ei kuponkeja.");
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
