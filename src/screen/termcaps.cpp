/*
 * Supplies the built-in terminal description and the helpers that descriptions share: colour
 * numbering, the choice of line drawing in UTF-8, and padding removal. The built-in moves and
 * colours become finished strings, so using one is a plain array lookup.
 */
#include "screen/termcaps.h"

#include <cstdlib>

namespace {

std::string Number(const char* head, int n, const char* tail) {
  return head + std::to_string(n) + tail;
}

TermCaps MakeBuiltin() {
  TermCaps t;
  t.name = "xterm";
  t.colors = 16;
  t.enterCa = "\x1b[?1049h";
  t.exitCa = "\x1b[?1049l";
  t.wrapOff = "\x1b[?7l";
  t.wrapOn = "\x1b[?7h";
  t.cursorHide = "\x1b[?25l";
  t.cursorShow = "\x1b[?25h";
  t.clear = "\x1b[H\x1b[2J";
  t.clearToEnd = "\x1b[K";
  t.attrsOff = "\x1b[0m";
  t.bold = "\x1b[1m";
  t.underline = "\x1b[4m";
  t.reverse = "\x1b[7m";
  // PC colour 4 gives ESC[31m and its bright form 12 gives ESC[91m; the prefix carries the
  // brightness, so only the low three bits are mapped.
  for (int pc = 0; pc < 16; ++pc) t.fg[pc] = Number(pc < 8 ? "\x1b[3" : "\x1b[9", PcToAnsiColor(pc & 7), "m");
  for (int pc = 0; pc < 8; ++pc) t.bg[pc] = Number("\x1b[4", PcToAnsiColor(pc), "m");
  t.cup.resize(kScreenWidth * kScreenHeight);
  for (int y = 1; y <= kScreenHeight; ++y)
    for (int x = 1; x <= kScreenWidth; ++x)
      t.cup[(y - 1) * kScreenWidth + (x - 1)] =
          x == 1 ? (y == 1 ? std::string("\x1b[H") : Number("\x1b[", y, "H"))
                 : "\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "H";
  t.home = "\x1b[H";
  t.carriageReturn = '\r';
  t.down1 = '\n';
  t.right1 = "\x1b[C";
  // Index 0 stays empty, as counts start at 1.
  for (int n = 1; n <= kScreenWidth; ++n) t.right[n] = n == 1 ? t.right1 : Number("\x1b[", n, "C");
  for (int n = 1; n <= kScreenHeight; ++n) t.down[n] = n == 1 ? "\x1b[B" : Number("\x1b[", n, "B");
  return t;
}

}  // namespace

int PcToAnsiColor(int pc) {
  // PC and ANSI order swap the red and blue bits: 1 becomes 4, 3 becomes 6. The bright bit is
  // kept, so 9 becomes 12.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc & 7] + (pc & 8);
}

const TermCaps& BuiltinCaps() {
  static const TermCaps caps = MakeBuiltin();
  return caps;
}

bool LineDrawingInUtf8(const TermCaps& caps, const char* noUtf8Acs) {
  if (noUtf8Acs) {
    char* end = nullptr;
    long n = std::strtol(noUtf8Acs, &end, 10);
    // The whole value must be a number: "1" refuses, while "0", "1x" and an empty value go on to
    // the next check.
    if (end != noUtf8Acs && *end == '\0' && n != 0) return false;
  }
  if (caps.utf8IgnoresAcs >= 1) return false;
  if (caps.utf8IgnoresAcs < 0 && !noUtf8Acs) {
    const std::string& t = caps.name;
    // Matches by prefix, so "screen-256color" counts too.
    if (t.rfind("linux", 0) == 0 || t.rfind("screen", 0) == 0) return false;
  }
  return true;
}

std::string WithoutPadding(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      size_t end = s.find('>', i + 2);
      if (end != std::string::npos) {
        // The loop's own step then passes the '>': "a$<5>b" gives "ab". An unclosed "$<" is copied
        // as it stands.
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}
