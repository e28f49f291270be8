// The terminfo entry of a terminal type, read through the system's terminfo
// library. Only the description is taken from it; drawing stays ours.
#include <algorithm>
#include <cstring>
#include <string>

#include "screen/termcaps.h"

#include <term.h>  // last: it defines a macro for every capability name

namespace {

// The string capability `cap`, padding removed; empty when absent.
std::string Str(const char* cap) {
  char* s = tigetstr(cap);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
  return WithoutPadding(s);
}

std::string Param(const std::string& cap, long a, long b = 0) {
  if (cap.empty()) return "";
  char* s = tparm(cap.c_str(), a, b, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? WithoutPadding(s) : "";
}

bool Flag(const char* cap) { return tigetflag(cap) > 0; }

// The shorter of two ways to do the same thing; an empty one does not count.
std::string Shorter(std::string a, std::string b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return b.size() < a.size() ? b : a;
}

void ReadKeys(TermCaps& t) {
  static constexpr struct {
    const char* cap;
    uint8_t scan;
  } kKeys[] = {
      {"kf1", scan::F1},     {"kf2", scan::F2},     {"kf3", scan::F3},   {"kf4", scan::F4},
      {"kf5", scan::F5},     {"kf6", scan::F6},     {"kf7", scan::F7},   {"kf8", scan::F8},
      {"kf9", scan::F9},     {"kf10", scan::F10},   {"kcuu1", scan::Up}, {"kcud1", scan::Down},
      {"kcub1", scan::Left}, {"kcuf1", scan::Right}, {"khome", scan::Home}, {"kend", scan::End},
      {"kpp", scan::PgUp},   {"knp", scan::PgDn},   {"kich1", scan::Ins}, {"kdch1", scan::Del},
  };
  for (const auto& k : kKeys) {
    std::string s = Str(k.cap);
    // A key that does not start with Esc would shadow a typed character.
    if (s.size() >= 2 && s[0] == '\x1b') t.keys.emplace_back(s, k.scan);
  }
}

TermCaps FromCurrentEntry(const std::string& name) {
  TermCaps t;
  t.name = name;
  int colors = tigetnum("colors");
  std::string setaf = Str("setaf"), setab = Str("setab");
  std::string setf = Str("setf"), setb = Str("setb");
  bool ansi = !setaf.empty() && !setab.empty();
  bool pc = !ansi && !setf.empty() && !setb.empty();
  t.colors = colors >= 16 && (ansi || pc) ? 16 : colors >= 8 && (ansi || pc) ? 8 : 0;
  if (t.colors > 0) {
    // setf and setb number the colours in PC order, setaf and setab in ANSI order.
    for (int c = 0; c < 16; ++c) {
      int base = ansi ? PcToAnsiColor(c & 7) : c & 7;
      int bright = t.colors >= 16 && c >= 8 ? 8 : 0;
      t.fg[c] = ansi ? Param(setaf, base + bright) : Param(setf, base + bright);
    }
    for (int c = 0; c < 8; ++c) t.bg[c] = ansi ? Param(setab, PcToAnsiColor(c)) : Param(setb, c);
  }
  t.backColorErase = Flag("bce");
  t.autoMargin = Flag("am");
  t.newlineGlitch = Flag("xenl");
  t.enterCa = Str("smcup");
  t.exitCa = Str("rmcup");
  t.wrapOff = Str("rmam");
  t.wrapOn = Str("smam");
  t.cursorHide = Str("civis");
  t.cursorShow = Str("cnorm");
  t.clear = Str("clear");
  t.clearToEnd = Str("el");
  t.attrsOff = Str("sgr0");
  t.bold = Str("bold");
  t.underline = Str("smul");
  t.reverse = Str("rev");
  if (t.reverse.empty()) t.reverse = Str("smso");

  std::string acsc = Str("acsc");
  t.enterAcs = Str("smacs");
  t.exitAcs = Str("rmacs");
  t.enableAcs = Str("enacs");
  t.utf8IgnoresAcs = std::max(tigetnum("U8"), -1);  // -2: not a number
  if (!t.enterAcs.empty() && !t.exitAcs.empty()) {
    for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
      auto c = static_cast<unsigned char>(acsc[i]);
      if (c < 128) t.acs[c] = acsc[i + 1];
    }
  }

  std::string cup = Str("cup");
  // The ANSI form may leave out a parameter of 1.
  bool ansiCup = Param(cup, 0, 0) == "\x1b[1;1H" && Param(cup, 4, 9) == "\x1b[5;10H";
  t.cup.resize(kScreenWidth * kScreenHeight);
  for (int y = 1; y <= kScreenHeight; ++y) {
    for (int x = 1; x <= kScreenWidth; ++x) {
      std::string s = Param(cup, y - 1, x - 1);
      if (ansiCup && x == 1) s = y == 1 ? "\x1b[H" : "\x1b[" + std::to_string(y) + "H";
      t.cup[(y - 1) * kScreenWidth + (x - 1)] = s;
    }
  }
  t.home = Str("home");
  t.carriageReturn = Str("cr");
  t.down1 = Str("cud1");
  t.right1 = Str("cuf1");
  t.left1 = Str("cub1");
  std::string cuf = Str("cuf"), cub = Str("cub"), cud = Str("cud"), hpa = Str("hpa"), vpa = Str("vpa");
  std::string ech = Str("ech"), rep = Str("rep");
  for (int n = 1; n <= kScreenWidth; ++n) {
    t.right[n] = Shorter(Param(cuf, n), n == 1 ? t.right1 : "");
    t.left[n] = Shorter(Param(cub, n), n == 1 ? t.left1 : "");
    t.column[n] = Param(hpa, n - 1);
    t.eraseChars[n] = Param(ech, n);
    // Only a repeat that writes the character itself and then a tail that
    // does not name it can follow a character of any width.
    std::string r = Param(rep, 'A', n + 1);
    if (r.size() > 1 && r[0] == 'A' && r.find('A', 1) == std::string::npos) t.repeatSuffix[n] = r.substr(1);
  }
  for (int n = 1; n <= kScreenHeight; ++n) {
    t.down[n] = Shorter(Param(cud, n), n == 1 ? t.down1 : "");
    t.row[n] = Param(vpa, n - 1);
  }
  ReadKeys(t);
  return t;
}

}  // namespace

std::optional<TermCaps> LoadTerminfo(const std::string& name) {
  if (name.empty()) return std::nullopt;
  int err = 0;
  TERMINAL* before = cur_term;
  // Errors come back in err instead of being printed; 0 is OK.
  if (setupterm(name.c_str(), 1, &err) != 0) {
    set_curterm(before);
    return std::nullopt;
  }
  TERMINAL* mine = cur_term;
  std::optional<TermCaps> caps = FromCurrentEntry(name);
  set_curterm(before);
  del_curterm(mine);
  if (caps->cup[0].empty() || caps->clear.empty()) return std::nullopt;
  return caps;
}
