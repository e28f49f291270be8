// What a terminal type can do and the bytes it wants for it, taken from
// its terminfo entry (or the built-in xterm-like description). Parameterised
// strings are expanded once, when the description is made, for every value
// an 80x25 screen needs, so that drawing never runs the terminfo library.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/screen.h"

struct TermCaps {
  std::string name;
  // 0: no colours (attributes only); 8: bright foregrounds as bold; 16 or more.
  int colors = 16;
  bool backColorErase = false;  // bce: erasing fills with the current background
  bool autoMargin = true;       // am
  bool newlineGlitch = true;    // xenl: a write in the last column waits there

  std::string enterCa, exitCa;        // alternate screen (smcup, rmcup)
  std::string wrapOff, wrapOn;        // rmam, smam
  std::string cursorHide, cursorShow; // civis, cnorm
  std::string clear;                  // clear: blanks everything, cursor home
  std::string clearToEnd;             // el
  std::string attrsOff;               // sgr0
  std::string bold, underline, reverse;
  std::array<std::string, 16> fg;     // PC colour -> set foreground (setaf)
  std::array<std::string, 8> bg;      // PC colour -> set background (setab)

  // The alternate character set: acs[c] is the byte that shows the VT100
  // line-drawing character c in that set, 0 where the entry has none.
  std::array<char, 128> acs{};
  std::string enterAcs, exitAcs, enableAcs;  // smacs, rmacs, enacs
  // U8, the extended number of entries whose terminal ignores the
  // alternate character set in a UTF-8 locale (1 or more: screen, tmux,
  // the Linux console); -1 where the entry has none.
  int utf8IgnoresAcs = -1;

  // Moves. cup[(y - 1) * 80 + (x - 1)] goes to (x, y); the others are
  // indexed by their count or 1-based place and empty where absent.
  std::vector<std::string> cup;
  std::string home, carriageReturn, down1, right1, left1;
  std::array<std::string, kScreenWidth + 1> right, left, column;
  std::array<std::string, kScreenHeight + 1> down, row;
  // ech: n blanks from the cursor, which stays.
  std::array<std::string, kScreenWidth + 1> eraseChars;
  // rep: repeatSuffix[n] after a character shows it n more times; empty
  // where the entry has no repeat of that form.
  std::array<std::string, kScreenWidth + 1> repeatSuffix;

  // Key strings of the entry (F1-F10, arrows, Home, End, PgUp, PgDn, Ins,
  // Del) with their scan codes; only those that start with Esc.
  std::vector<std::pair<std::string, uint8_t>> keys;
};

// The ANSI colour number (0..15) that shows PC colour `pc` (0..15).
int PcToAnsiColor(int pc);

// The description the renderer has always assumed: an xterm with 16
// colours, autowrap that can be turned off, and none of bce, rep or ech.
const TermCaps& BuiltinCaps();

// The entry of terminal type `name` from the terminfo database; nothing
// when there is none, or when it lacks cursor addressing or clearing.
std::optional<TermCaps> LoadTerminfo(const std::string& name);

// Whether a UTF-8 locale may still draw box lines through the entry's
// alternate character set, as curses programs do: yes unless the user
// turns it off (NCURSES_NO_UTF8_ACS, `noUtf8Acs` here, a nonzero number),
// the entry says its terminal ignores the set (U8 1 or more), or, without
// U8 and without the variable, TERM names the Linux console or GNU screen.
// A zero or non-number value of the variable leaves out only that last
// check by name.
bool LineDrawingInUtf8(const TermCaps& caps, const char* noUtf8Acs);

// "$<5>" and "$<2*/>" padding taken out: no delay is sent.
std::string WithoutPadding(const std::string& s);
