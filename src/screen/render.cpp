#include "screen/render.h"

#include <array>

#include "screen/cp437.h"

namespace {

// The colours in effect right after an SGR reset: not a PC attribute, but
// setting one from here needs no leading 0.
constexpr int kResetAttr = -2;

struct Glyph {
  char bytes[4];
  uint8_t len;
};

const std::array<Glyph, 256>& Glyphs() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string s;
      AppendUtf8(s, Cp437ToUnicode(static_cast<uint8_t>(b)));
      for (size_t i = 0; i < s.size(); ++i) t[b].bytes[i] = s[i];
      t[b].len = static_cast<uint8_t>(s.size());
    }
    return t;
  }();
  return table;
}

// Blink is not shown, and byte 0 shows as a blank: cells that differ only
// there look the same and need no output.
int Visible(uint8_t attr) { return attr & 0x7F; }
uint8_t VisibleChar(uint8_t ch) { return ch == 0 ? ' ' : ch; }
bool SameLook(const Cell& a, const Cell& b) {
  return VisibleChar(a.ch) == VisibleChar(b.ch) && Visible(a.attr) == Visible(b.attr);
}

void AppendNumber(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += buf[--len];
}

int FgCode(int attr) {
  int fg = attr & 15;
  return fg < 8 ? 30 + PcToAnsiColor(fg) : 90 + PcToAnsiColor(fg) - 8;
}
int BgCode(int attr) { return 40 + PcToAnsiColor((attr >> 4) & 7); }

// Every SGR parameter used here has two digits.
int SgrCost(int from, int to) {
  if (from == to) return 0;
  if (from == -1) return 10;  // ESC [ 0 ; ff ; bb m
  if (from == kResetAttr) return 8;
  bool fg = (from & 15) != (to & 15);
  bool bg = (from & 0x70) != (to & 0x70);
  return fg && bg ? 8 : 5;
}

void AppendSgr(std::string& out, int from, int to) {
  if (from == to) return;
  out += "\x1b[";
  bool fg = true, bg = true;
  if (from == -1) {
    out += "0;";
  } else if (from != kResetAttr) {
    fg = (from & 15) != (to & 15);
    bg = (from & 0x70) != (to & 0x70);
  }
  if (fg) AppendNumber(out, FgCode(to));
  if (fg && bg) out += ';';
  if (bg) AppendNumber(out, BgCode(to));
  out += 'm';
}

// The shortest way from the cursor (x or y 0 when unknown) to (tx, ty).
// Relies only on CR going to column 1 and LF going one row down (with
// or without the terminal adding a CR), which holds on every terminal.
std::string MoveString(int x, int y, int tx, int ty) {
  std::string best = "\x1b[";
  if (ty != 1 || tx != 1) AppendNumber(best, ty);
  if (tx != 1) {
    best += ';';
    AppendNumber(best, tx);
  }
  best += 'H';
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  auto forward = [](std::string& s, int n) {
    if (n <= 0) return;
    s += "\x1b[";
    if (n > 1) AppendNumber(s, n);
    s += 'C';
  };
  if (y == ty && x > 0 && tx > x) {
    std::string s;
    forward(s, tx - x);
    consider(s);
  }
  if (y > 0 && ty >= y && !(ty == y && x == tx)) {
    std::string s = "\r";
    if (ty == y + 1) {
      s += '\n';
    } else if (ty > y) {
      s += "\x1b[";
      AppendNumber(s, ty - y);
      s += 'B';
    }
    forward(s, tx - 1);
    consider(s);
  }
  return best;
}

}  // namespace

int PcToAnsiColor(int pc) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc & 7] + (pc & 8);
}

std::string Renderer::DiffImpl(const ScreenBuffer* prev, const ScreenBuffer& next, TermState& st) {
  const auto& glyphs = Glyphs();
  std::string out;
  auto changed = [&](int x, int y) { return !prev || !SameLook(prev->at(x, y), next.at(x, y)); };
  auto put = [&](const Cell& c) {
    int a = Visible(c.attr);
    AppendSgr(out, st.attr, a);
    st.attr = a;
    const Glyph& g = glyphs[c.ch];
    out.append(g.bytes, g.len);
    // A write in column 80 leaves the cursor in column 80 on an 80-column
    // terminal and in column 81 on a wider one.
    st.x = st.x > 0 && st.x < kScreenWidth ? st.x + 1 : 0;
  };

  bool hidDuringDraw = false;
  for (int y = 1; y <= kScreenHeight; ++y) {
    for (int x = 1; x <= kScreenWidth; ++x) {
      if (!changed(x, y)) continue;
      if (st.visible != 0 && !hidDuringDraw) {
        // A visible cursor would dance across the screen while drawing.
        out += "\x1b[?25l";
        st.visible = 0;
        hidDuringDraw = true;
      }
      const Cell& target = next.at(x, y);
      int targetAttr = Visible(target.attr);
      if (st.y != y || st.x != x) {
        std::string move = MoveString(st.x, st.y, x, y);
        int moveCost = static_cast<int>(move.size()) + SgrCost(st.attr, targetAttr);
        bool rewrite = false;
        // The gap from the cursor up to x holds unchanged cells; writing them
        // again may cost less than moving over them.
        if (st.y == y && st.x > 0 && x > st.x && x - st.x < moveCost) {
          int cost = 0, attr = st.attr;
          for (int gx = st.x; gx < x && cost < moveCost; ++gx) {
            const Cell& c = next.at(gx, y);
            cost += SgrCost(attr, Visible(c.attr)) + glyphs[c.ch].len;
            attr = Visible(c.attr);
          }
          cost += SgrCost(attr, targetAttr);
          rewrite = cost < moveCost;
        }
        if (rewrite) {
          for (int gx = st.x; gx < x; ++gx) put(next.at(gx, y));
        } else {
          out += move;
          st.x = x;
          st.y = y;
        }
      }
      put(target);
    }
  }

  if (next.cursorHidden) {
    if (st.visible != 0) {
      out += "\x1b[?25l";
      st.visible = 0;
    }
  } else {
    if (st.y != next.cursorY || st.x != next.cursorX) {
      out += MoveString(st.x, st.y, next.cursorX, next.cursorY);
      st.x = next.cursorX;
      st.y = next.cursorY;
    }
    if (st.visible != 1) {
      out += "\x1b[?25h";
      st.visible = 1;
    }
  }
  return out;
}

std::string Renderer::RenderFull(const ScreenBuffer& next) {
  // Hidden before drawing so that it never flickers across the screen.
  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  state_ = TermState{};
  state_.attr = kResetAttr;
  state_.visible = 0;
  out += DiffImpl(nullptr, next, state_);
  shown_ = next;
  known_ = true;
  return out;
}

std::string Renderer::Render(const ScreenBuffer& next) {
  if (!known_) return RenderFull(next);
  std::string out = DiffImpl(&shown_, next, state_);
  shown_ = next;
  return out;
}

std::string RenderFull(const ScreenBuffer& screen) {
  Renderer r;
  return r.RenderFull(screen);
}

std::string RenderDiff(const ScreenBuffer& prev, const ScreenBuffer& next) {
  Renderer::TermState st;
  if (!prev.cursorHidden) {
    st.x = prev.cursorX;
    st.y = prev.cursorY;
    st.visible = 1;
  } else {
    st.visible = 0;
  }
  return Renderer::DiffImpl(&prev, next, st);
}
