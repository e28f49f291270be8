// The renderer's output replayed into a terminal emulator (libvterm) must
// leave exactly the cell buffer on its screen, characters and colours.
#include <gtest/gtest.h>
#include <vterm.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <chrono>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include <iconv.h>

#include <functional>

#include "screen/charset.h"
#include "screen/colors.h"
#include "screen/cp437.h"
#include "screen/keydecoder.h"
#include "screen/render.h"
#include "screen/termcaps.h"
#include "screen/screen.h"
#include "screen/tty.h"

namespace {

// ANSI colour index back to the PC colour: PC order is black, blue, green,
// cyan, red, magenta, brown, light grey; ANSI has red and blue swapped, and
// cyan and brown (yellow).
int PcFromAnsi(int ansi) {
  static constexpr int kPc[8] = {0 /*black*/, 4 /*red*/,     2 /*green*/, 6 /*yellow*/,
                                 1 /*blue*/,  5 /*magenta*/, 3 /*cyan*/,  7 /*white*/};
  return kPc[ansi & 7] + (ansi & 8);
}

class Emulator {
 public:
  explicit Emulator(int rows = kScreenHeight, int cols = kScreenWidth) {
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
      if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(user)->cursorVisible_ = val->boolean;
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    Feed(term::kSetup);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  void Resize(int rows, int cols) { vterm_set_size(vt_, rows, cols); }

  struct Seen {
    char32_t ch;
    int fg, bg;  // PC colours; -1 when not an indexed colour
    bool plain;  // no bold, underline, italic, blink or reverse
    bool bold, underline, reverse;
  };
  Seen At(int x, int y) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &c);
    Seen s;
    s.ch = c.chars[0] == 0 ? U' ' : c.chars[0];
    s.fg = VTERM_COLOR_IS_INDEXED(&c.fg) ? PcFromAnsi(c.fg.indexed.idx) : -1;
    s.bg = VTERM_COLOR_IS_INDEXED(&c.bg) ? PcFromAnsi(c.bg.indexed.idx) : -1;
    if (c.width != 1) s.fg = s.bg = -2;
    s.plain = !c.attrs.bold && !c.attrs.underline && !c.attrs.italic && !c.attrs.blink &&
              !c.attrs.reverse && !c.attrs.strike;
    s.bold = c.attrs.bold;
    s.underline = c.attrs.underline != 0;
    s.reverse = c.attrs.reverse;
    return s;
  }
  VTermPos Cursor() const {
    VTermPos p;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  bool CursorVisible() const { return cursorVisible_; }

  // The emulated screen shows exactly the buffer: every cell's glyph,
  // foreground and background (blink is not shown).
  ::testing::AssertionResult Shows(const ScreenBuffer& buf) const {
    for (int y = 1; y <= kScreenHeight; ++y) {
      for (int x = 1; x <= kScreenWidth; ++x) {
        const Cell& c = buf.at(x, y);
        Seen s = At(x, y);
        char32_t want = Cp437ToUnicode(c.ch);
        int fg = c.attr & 15, bg = (c.attr >> 4) & 7;
        // A blank shows only its background.
        bool blank = want == U' ' || want == U'\u00A0';
        bool same = blank ? (s.ch == U' ' || s.ch == U'\u00A0') && s.bg == bg && s.plain
                          : s.ch == want && s.fg == fg && s.bg == bg && s.plain;
        if (!same) {
          return ::testing::AssertionFailure()
                 << "cell (" << x << "," << y << "): shows U+" << std::hex << uint32_t(s.ch)
                 << std::dec << " fg " << s.fg << " bg " << s.bg << (s.plain ? "" : " with attributes")
                 << ", buffer has byte "
                 << int(c.ch) << " (U+" << std::hex << uint32_t(want) << std::dec << ") fg "
                 << fg << " bg " << bg;
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
};

ScreenBuffer Blank(uint8_t attr = 0x07) {
  ScreenBuffer b;
  for (auto& c : b.cells) c = Cell{' ', attr};
  b.cursorHidden = true;
  return b;
}

void Put(ScreenBuffer& b, int x, int y, std::string_view cp437, uint8_t attr) {
  for (char ch : cp437) {
    if (x > kScreenWidth) break;
    b.at(x++, y) = Cell{static_cast<uint8_t>(ch), attr};
  }
}

// A table screen: frame, menu bar, dividers, team rows, a notice on row 25.
ScreenBuffer TableScreen(int variant = 0) {
  ScreenBuffer b = Blank(0x0F);
  auto box = [&](int x1, int y1, int x2, int y2) {
    for (int x = x1 + 1; x < x2; ++x) b.at(x, y1) = b.at(x, y2) = Cell{0xC4, 0x0F};
    for (int y = y1 + 1; y < y2; ++y) b.at(x1, y) = b.at(x2, y) = Cell{0xB3, 0x0F};
    b.at(x1, y1) = Cell{0xDA, 0x0F};
    b.at(x2, y1) = Cell{0xBF, 0x0F};
    b.at(x1, y2) = Cell{0xC0, 0x0F};
    b.at(x2, y2) = Cell{0xD9, 0x0F};
  };
  box(1, 1, 80, 24);
  for (int y : {3, 5}) {
    b.at(1, y) = Cell{0xC3, 0x0F};
    for (int x = 2; x < 80; ++x) b.at(x, y) = Cell{0xC4, 0x0F};
    b.at(80, y) = Cell{0xB4, 0x0F};
  }
  Put(b, 3, 2, "ASETUKSET   SARJA   TAULUKKO   TOIMINTO   PITKÄVETO   VAKIO"_cp, 0x0B);
  Put(b, 3, 4, "Joukkue          O   V   T   H   Tehdyt  Päästetyt  Pisteet"_cp, 0x0B);
  for (int i = 0; i < 14; ++i) {
    std::string row = std::to_string(i + 1) + ". Joukkue " + std::string(1, char('A' + (i + variant) % 26)) +
                      "ä      " + std::to_string(10 + i) + "   " + std::to_string(7 - i % 5) + "   " +
                      std::to_string(i % 4) + "   " + std::to_string(3 + variant) + "    " +
                      std::to_string(30 - i) + " - " + std::to_string(12 + i);
    Put(b, 3, 6 + i, Cp437(row), 0x0F);
  }
  Put(b, 1, 25, "Ei otteluita."_cp, 0x0D);
  return b;
}

ScreenBuffer RandomScreen(std::mt19937& rng) {
  ScreenBuffer b;
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto& c : b.cells) c = Cell{static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng))};
  b.cursorHidden = true;
  return b;
}

// A copy of `from` with about `percent` of its cells changed at random,
// sometimes only in colour, sometimes only in character.
ScreenBuffer Mutate(const ScreenBuffer& from, std::mt19937& rng, int percent) {
  ScreenBuffer b = from;
  std::uniform_int_distribution<int> pct(0, 99), byte(0, 255), kind(0, 2);
  for (auto& c : b.cells) {
    if (pct(rng) >= percent) continue;
    switch (kind(rng)) {
      case 0: c.ch = static_cast<uint8_t>(byte(rng)); break;
      case 1: c.attr = static_cast<uint8_t>(byte(rng)); break;
      default: c = Cell{static_cast<uint8_t>(byte(rng)), static_cast<uint8_t>(byte(rng))};
    }
  }
  return b;
}

// Counts of what an output does: cursor moves (CR, LF and CSI H/C/B in a
// row make one move) and colour changes.
struct Ops {
  int moves = 0, sgr = 0;
};
Ops CountOps(const std::string& out) {
  Ops ops;
  bool moving = false;
  auto move = [&] {
    if (!moving) ++ops.moves;
    moving = true;
  };
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\r' || out[i] == '\n') {
      move();
      continue;
    }
    if (out[i] != '\x1b' || i + 1 >= out.size() || out[i + 1] != '[') {
      moving = false;
      continue;
    }
    size_t j = i + 2;
    while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) ++j;
    if (j == out.size()) break;
    char f = out[j];
    if (f == 'H' || f == 'C' || f == 'B') {
      move();
    } else {
      moving = false;
      if (f == 'm') ++ops.sgr;
    }
    i = j;
  }
  return ops;
}

TEST(Render, FullFrameShowsTheBuffer) {
  for (const ScreenBuffer& frame : {TableScreen(), Blank(0x07), Blank(0x1E)}) {
    Emulator emu;
    emu.Feed(RenderFull(frame));
    EXPECT_TRUE(emu.Shows(frame));
  }
}

TEST(Render, FullFrameStartsWithResetAndClearAndKeepsCursorHidden) {
  Emulator emu;
  emu.Feed("\x1b[1;4;7m garbage");  // bold, underline and reverse left over
  std::string out = RenderFull(TableScreen());
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  emu.Feed(out);
  EXPECT_TRUE(emu.Shows(TableScreen()));
  EXPECT_FALSE(emu.CursorVisible());
  EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);
}

TEST(Render, EveryCp437ByteShowsItsGlyph) {
  ScreenBuffer all = Blank(0x07);
  for (int b = 0; b < 256; ++b) all.at(1 + b % 64, 2 + b / 64) = Cell{static_cast<uint8_t>(b), 0x1F};
  // The same bytes once more, each in a different colour.
  for (int b = 0; b < 256; ++b) all.at(1 + b % 64, 10 + b / 64) = Cell{static_cast<uint8_t>(b), static_cast<uint8_t>(b & 0x7F)};
  std::string full = RenderFull(all);
  std::string diff = RenderDiff(Blank(0x07), all);
  for (const std::string* out : {&full, &diff}) {
    // Glyphs only: no control byte besides the escapes, CR and LF, and never
    // the VT100 line-drawing set.
    for (unsigned char c : *out) {
      if (c < 0x20) {
        EXPECT_TRUE(c == 0x1B || c == '\r' || c == '\n') << "control byte " << int(c);
      }
    }
    EXPECT_EQ(out->find("\x1b(0"), std::string::npos);
  }
  Emulator a;
  a.Feed(full);
  EXPECT_TRUE(a.Shows(all));
  Emulator b;
  b.Feed(RenderFull(Blank(0x07)));
  b.Feed(diff);
  EXPECT_TRUE(b.Shows(all));
}

struct Pair {
  const char* name;
  ScreenBuffer before, after;
};

std::vector<Pair> Pairs() {
  std::vector<Pair> pairs;
  ScreenBuffer table = TableScreen();
  auto with = [&](const char* name, auto change) {
    ScreenBuffer after = table;
    change(after);
    pairs.push_back({name, table, after});
  };
  with("one cell in the middle", [](ScreenBuffer& b) { b.at(40, 12) = Cell{'X', 0x4E}; });
  with("last cell, no scroll", [](ScreenBuffer& b) { b.at(80, 25) = Cell{0xDB, 0x5A}; });
  with("last cells of every row", [](ScreenBuffer& b) {
    for (int y = 1; y <= 25; ++y) b.at(80, y) = Cell{'#', 0x2C};
  });
  with("first cell", [](ScreenBuffer& b) { b.at(1, 1) = Cell{0xC9, 0x0F}; });
  with("colour only: highlight bar", [](ScreenBuffer& b) {
    for (int x = 3; x <= 20; ++x) b.at(x, 8).attr = 0x5B;
  });
  with("foreground of blanks only", [](ScreenBuffer& b) {
    for (int x = 2; x <= 79; ++x) b.at(x, 22).attr = 0x0A;
  });
  with("background only", [](ScreenBuffer& b) {
    for (int x = 2; x <= 79; ++x) b.at(x, 21).attr = 0x3F;
  });
  with("one table row rewritten", [](ScreenBuffer& b) { Put(b, 3, 9, "4. Uusi joukkue   99   1   1   1    50 - 40"_cp, 0x0F); });
  with("scattered cells with short gaps", [](ScreenBuffer& b) {
    for (int x = 5; x <= 75; x += 3) b.at(x, 15) = Cell{'*', uint8_t(0x0F - (x % 7))};
    for (int x = 10; x <= 70; x += 12) b.at(x, 16) = Cell{'+', 0x0B};
  });
  with("notice on row 25 blanked", [](ScreenBuffer& b) { Put(b, 1, 25, std::string(80, ' '), 0x0F); });
  with("pull-down menu over the table", [](ScreenBuffer& b) {
    for (int y = 1; y <= 10; ++y) Put(b, 1, y, std::string(24, ' '), 0x0B);
    Put(b, 2, 4, " Lisää joukkue    "_cp, 0x5B);
    Put(b, 2, 5, " Poista joukkue   "_cp, 0x0B);
  });
  with("whole screen in other colours", [](ScreenBuffer& b) {
    for (auto& c : b.cells) c.attr = static_cast<uint8_t>(c.attr ^ 0x35);
  });
  pairs.push_back({"blank to table", Blank(0x07), TableScreen()});
  pairs.push_back({"table to another table", TableScreen(0), TableScreen(3)});
  std::mt19937 rng(12345);
  for (int i = 0; i < 12; ++i) {
    ScreenBuffer before = RandomScreen(rng);
    pairs.push_back({"random", before, Mutate(before, rng, i * 8 + 1)});
  }
  return pairs;
}

TEST(Render, DiffOnTopOfBeforeGivesAfter) {
  for (const auto& p : Pairs()) {
    Emulator emu;
    emu.Feed(RenderFull(p.before));
    ASSERT_TRUE(emu.Shows(p.before)) << p.name;
    emu.Feed(RenderDiff(p.before, p.after));
    EXPECT_TRUE(emu.Shows(p.after)) << p.name;
    EXPECT_FALSE(emu.CursorVisible()) << p.name;
  }
}

TEST(Render, RendererTracksTheTerminalAcrossFrames) {
  // One renderer presenting a chain of frames, carrying the colour and
  // cursor it left from one frame to the next.
  std::mt19937 rng(777);
  Emulator emu;
  Renderer r;
  ScreenBuffer frame = TableScreen();
  for (int i = 0; i < 40; ++i) {
    std::string out = r.Render(frame);
    emu.Feed(out);
    ASSERT_TRUE(emu.Shows(frame)) << "frame " << i;
    frame = i % 5 == 4 ? TableScreen(i) : Mutate(frame, rng, 1 + i % 7);
  }
}

TEST(Render, UnchangedScreenGivesNoBytes) {
  ScreenBuffer t = TableScreen();
  EXPECT_EQ(RenderDiff(t, t), "");
  Renderer r;
  EXPECT_FALSE(r.Render(t).empty());
  EXPECT_EQ(r.Render(t), "");
  // Differences that do not show need nothing either: blink, and byte 0
  // against a blank.
  ScreenBuffer same = t;
  same.at(10, 10).attr |= 0x80;
  same.at(30, 20).ch = 0;
  ASSERT_EQ(t.at(30, 20).ch, ' ');
  EXPECT_EQ(r.Render(same), "");
  ScreenBuffer shown = t;
  shown.cursorHidden = false;
  shown.cursorX = 7;
  shown.cursorY = 9;
  EXPECT_FALSE(r.Render(shown).empty());
  EXPECT_EQ(r.Render(shown), "");
  EXPECT_EQ(RenderDiff(shown, shown), "");
}

TEST(Render, VisibleCursorEndsAtItsPlace) {
  ScreenBuffer t = TableScreen();
  t.cursorHidden = false;
  t.cursorX = 12;
  t.cursorY = 25;
  Emulator emu;
  Renderer r;
  emu.Feed(r.Render(t));
  EXPECT_TRUE(emu.Shows(t));
  EXPECT_TRUE(emu.CursorVisible());
  EXPECT_EQ(emu.Cursor().row, 24);
  EXPECT_EQ(emu.Cursor().col, 11);
  ScreenBuffer next = t;
  Put(next, 40, 3, "muutos", 0x0E);
  next.cursorX = 1;
  next.cursorY = 2;
  emu.Feed(r.Render(next));
  EXPECT_TRUE(emu.Shows(next));
  EXPECT_TRUE(emu.CursorVisible());
  EXPECT_EQ(emu.Cursor().row, 1);
  EXPECT_EQ(emu.Cursor().col, 0);
  next.cursorHidden = true;
  emu.Feed(r.Render(next));
  EXPECT_FALSE(emu.CursorVisible());
}

TEST(Render, DiffKeepsMovesAndColourChangesFew) {
  ScreenBuffer base = Blank(0x0F);
  struct Case {
    const char* name;
    void (*change)(ScreenBuffer&);
    int moves, sgr;
  } cases[] = {
      {"one run", [](ScreenBuffer& b) { Put(b, 10, 5, "Joukkue A", 0x0F); }, 1, 1},
      {"runs on two rows, one colour",
       [](ScreenBuffer& b) {
         Put(b, 10, 5, "abc", 0x0F);
         Put(b, 10, 6, "def", 0x0F);
       },
       2, 1},
      {"short gap rewritten",
       [](ScreenBuffer& b) {
         Put(b, 10, 5, "abc", 0x0F);
         Put(b, 15, 5, "def", 0x0F);
       },
       1, 1},
      {"long gap moved over",
       [](ScreenBuffer& b) {
         Put(b, 10, 5, "abc", 0x0F);
         Put(b, 50, 5, "def", 0x0F);
       },
       2, 1},
      {"colour changes only where they differ",
       [](ScreenBuffer& b) {
         Put(b, 10, 5, "aa", 0x0B);
         Put(b, 12, 5, "bb", 0x5B);
         Put(b, 14, 5, "cc", 0x5F);
       },
       1, 3},
      {"last cell", [](ScreenBuffer& b) { b.at(80, 25) = Cell{'z', 0x0F}; }, 1, 1},
  };
  for (const auto& c : cases) {
    ScreenBuffer after = base;
    c.change(after);
    std::string out = RenderDiff(base, after);
    Ops ops = CountOps(out);
    EXPECT_EQ(ops.moves, c.moves) << c.name;
    EXPECT_EQ(ops.sgr, c.sgr) << c.name;
    Emulator emu;
    emu.Feed(RenderFull(base));
    emu.Feed(out);
    EXPECT_TRUE(emu.Shows(after)) << c.name;
  }
  // With the colour already in effect from the last frame, none is sent.
  Renderer r;
  r.Render(base);
  ScreenBuffer after = base;
  Put(after, 10, 5, "abc", 0x0F);
  EXPECT_EQ(r.Render(after), "\x1b[5;10Habc");
}

TEST(Render, SgrCodesFollowThePcPalette) {
  struct Case {
    uint8_t attr;
    const char* sgr;
  } cases[] = {
      {0x01, "\x1b[0;34;40m"}, {0x04, "\x1b[0;31;40m"}, {0x06, "\x1b[0;33;40m"},
      {0x03, "\x1b[0;36;40m"}, {0x0E, "\x1b[0;93;40m"}, {0x09, "\x1b[0;94;40m"},
      {0x08, "\x1b[0;90;40m"}, {0x5B, "\x1b[0;96;45m"}, {0x17, "\x1b[0;37;44m"},
      {0x6C, "\x1b[0;91;43m"}, {0xCF, "\x1b[0;97;41m"},  // blink bit ignored
  };
  for (const auto& c : cases) {
    ScreenBuffer b = Blank(0x07);
    b.at(3, 3) = Cell{'x', c.attr};
    EXPECT_EQ(RenderDiff(Blank(0x07), b), std::string("\x1b[3;3H") + c.sgr + "x") << int(c.attr);
  }
}

TEST(Render, FullRedrawAfterResize) {
  ScreenBuffer a = TableScreen(0), b = TableScreen(5);
  Renderer r;
  Emulator emu;
  emu.Feed(r.Render(a));
  ASSERT_TRUE(emu.Shows(a));
  // Shrunk below the screen size and grown again: what lay outside is lost.
  emu.Resize(24, 70);
  emu.Resize(25, 80);
  EXPECT_FALSE(emu.Shows(a));
  r.Invalidate();
  std::string out = r.Render(a);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  emu.Feed(out);
  EXPECT_TRUE(emu.Shows(a));
  // A larger window shows the screen in its top left corner, the rest blank.
  emu.Resize(30, 100);
  r.Invalidate();
  emu.Feed(r.Render(b));
  EXPECT_TRUE(emu.Shows(b));
  for (int y = 1; y <= 30; ++y)
    for (int x = y <= 25 ? 81 : 1; x <= 100; ++x) EXPECT_EQ(emu.At(x, y).ch, U' ') << x << "," << y;
  // Diffs after that still land in the right place although the cursor
  // moves one column further past column 80 on a wide terminal.
  ScreenBuffer c = b;
  for (int y = 1; y <= 25; ++y) c.at(80, y) = Cell{'!', 0x0C};
  for (int y = 1; y <= 25; ++y) c.at(1, y) = Cell{'?', 0x0A};
  emu.Feed(r.Render(c));
  EXPECT_TRUE(emu.Shows(c));
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(emu.At(81, y).ch, U' ') << y;
}

TEST(Render, AnsiColourMapIsThePcOrder) {
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(PcToAnsiColor(pc), expected[pc]) << pc;
    EXPECT_EQ(PcFromAnsi(PcToAnsiColor(pc)), pc);
  }
}

// The tty back end on a pseudo-terminal: what it writes, replayed into the
// emulator, and what it reads.
class RenderTty : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    SetSize(80, 25);
    ASSERT_EQ(::tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  void SetSize(int cols, int rows) {
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &ws), 0);
  }
  // Everything the console has written so far.
  std::string Output() {
    std::string out;
    char buf[4096];
    struct pollfd p {master_, POLLIN, 0};
    while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master_ = -1, slave_ = -1;
  struct termios before_ {};
};

TEST_F(RenderTty, PresentsDiffsAndRestoresTheTerminal) {
  Emulator emu;
  TtyConsole tty(slave_, slave_);
  tty.Start();
  struct termios raw {};
  ASSERT_EQ(::tcgetattr(slave_, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);
  EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl+C still interrupts
  std::string setup = Output();
  EXPECT_NE(setup.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(setup.find("\x1b[?7l"), std::string::npos);
  EXPECT_NE(setup.find("\x1b[?25l"), std::string::npos);
  emu.Feed(setup);

  ScreenBuffer a = TableScreen(0);
  tty.Present(a);
  emu.Feed(Output());
  EXPECT_TRUE(emu.Shows(a));
  EXPECT_FALSE(emu.CursorVisible());
  tty.Present(a);
  EXPECT_EQ(Output(), "");
  ScreenBuffer b = a;
  Put(b, 3, 9, "4. Uusi joukkue"_cp, 0x0E);
  tty.Present(b);
  std::string diff = Output();
  EXPECT_LT(diff.size(), 40u);
  emu.Feed(diff);
  EXPECT_TRUE(emu.Shows(b));

  tty.Stop();
  std::string restore = Output();
  for (const char* seq : {"\x1b[0m", "\x1b[?7h", "\x1b[?25h", "\x1b[?1049l"})
    EXPECT_NE(restore.find(seq), std::string::npos) << seq + 1;
  struct termios after {};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_oflag, before_.c_oflag);
  tty.Stop();  // a second Stop writes nothing
  EXPECT_EQ(Output(), "");
}

TEST_F(RenderTty, ReadsKeysAndLoneEsc) {
  TtyConsole tty(slave_, slave_);
  tty.Start();
  Output();
  Type("\x1b[21~k\x7f\r");
  EXPECT_EQ(tty.ReadKey(), (KeyEvent{true, scan::F10}));
  EXPECT_EQ(tty.ReadKey(), (KeyEvent{false, 'k'}));
  EXPECT_EQ(tty.ReadKey(), (KeyEvent{false, key::Backspace}));
  EXPECT_EQ(tty.ReadKey(), (KeyEvent{false, key::Enter}));
  Type("\x1b");
  EXPECT_EQ(tty.ReadKey(), (KeyEvent{false, key::Esc}));
  Type("\xc3\xa4");
  EXPECT_EQ(tty.ReadKey(), (KeyEvent{false, 0x84}));
  tty.Stop();
}

TEST_F(RenderTty, TooSmallWindowSaysSoAndRedrawsWhenLargeAgain) {
  Emulator emu;
  TtyConsole tty(slave_, slave_);
  tty.Start();
  emu.Feed(Output());
  ScreenBuffer a = TableScreen(1);
  tty.Present(a);
  emu.Feed(Output());
  ASSERT_TRUE(emu.Shows(a));

  SetSize(80, 24);
  emu.Resize(24, 80);
  ::raise(SIGWINCH);  // the pty is no controlling terminal here; the kernel sends none
  tty.Present(a);
  std::string notice = Output();
  EXPECT_NE(notice.find("Ikkuna on liian pieni"), std::string::npos);
  EXPECT_NE(notice.find(ToUtf8("vähintään 80x25"_cp)), std::string::npos);
  emu.Feed(notice);
  // A key typed at the notice is dropped; the read waits until the window
  // is large again and a key comes then.
  Type("x");
  pthread_t reader = ::pthread_self();
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    SetSize(100, 30);
    ::pthread_kill(reader, SIGWINCH);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Type("y");
  });
  KeyEvent k = tty.ReadKey();
  later.join();
  EXPECT_EQ(k, (KeyEvent{false, 'y'}));
  emu.Resize(30, 100);
  emu.Feed(Output());
  EXPECT_TRUE(emu.Shows(a));
  tty.Stop();
}

TEST_F(RenderTty, SmallWindowAtStartAsksFor80x25AndForItsSizeBackAtTheEnd) {
  SetSize(80, 24);
  {
    TtyConsole tty(slave_, slave_);
    tty.Start();
    EXPECT_NE(Output().find("\x1b[8;25;80t"), std::string::npos);
    SetSize(80, 25);  // the emulator did as asked
    tty.Stop();
    std::string restore = Output();
    EXPECT_NE(restore.find("\x1b[8;24;80t"), std::string::npos);
    EXPECT_LT(restore.find("\x1b[?1049l"), restore.find("\x1b[8;24;80t"));
  }
  // Only the side that is too small grows.
  SetSize(120, 20);
  {
    TtyConsole tty(slave_, slave_);
    tty.Start();
    EXPECT_NE(Output().find("\x1b[8;25;120t"), std::string::npos);
    SetSize(120, 25);
    tty.Stop();
    EXPECT_NE(Output().find("\x1b[8;20;120t"), std::string::npos);
  }
  // A window the user has resized since (or one that never grew) keeps
  // its size at the end.
  for (auto [cols, rows] : {std::pair{100, 30}, std::pair{80, 24}}) {
    SetSize(80, 24);
    TtyConsole tty(slave_, slave_);
    tty.Start();
    EXPECT_NE(Output().find("\x1b[8;25;80t"), std::string::npos);
    SetSize(cols, rows);
    tty.Stop();
    EXPECT_EQ(Output().find("\x1b[8;"), std::string::npos) << cols << "x" << rows;
  }
  // The same holds for the restore of a signal handler.
  {
    SetSize(80, 24);
    TtyConsole tty(slave_, slave_);
    tty.Start();
    Output();
    SetSize(80, 25);
    TtyConsole::EmergencyRestore();
    EXPECT_NE(Output().find("\x1b[8;24;80t"), std::string::npos);
    tty.Stop();
    Output();
  }
  // Large enough: the window is left alone, at the start and at the end.
  SetSize(100, 30);
  TtyConsole tty(slave_, slave_);
  tty.Start();
  EXPECT_EQ(Output().find("\x1b[8;"), std::string::npos);
  tty.Stop();
  EXPECT_EQ(Output().find("\x1b[8;"), std::string::npos);
}

TEST_F(RenderTty, QAtTheTooSmallNoticeEndsTheProgram) {
  SetSize(80, 24);
  TtyConsole tty(slave_, slave_);
  tty.Start();
  tty.Present(TableScreen(0));
  std::string notice = Output();
  EXPECT_NE(notice.find(ToUtf8("vähintään 80x25 merkkiä. q lopettaa"_cp)), std::string::npos) << notice;
  Type("xQq");  // other keys, a capital Q among them, are dropped
  EXPECT_THROW(tty.ReadKey(), TerminalQuit);
  tty.Stop();
  struct termios after {};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  // With the window large enough q is an ordinary key.
  SetSize(80, 25);
  TtyConsole big(slave_, slave_);
  big.Start();
  Type("q");
  EXPECT_EQ(big.ReadKey(), (KeyEvent{false, 'q'}));
  big.Stop();
}

// The notice is broken between words to the width of the window, for any
// width; a word longer than a line is cut.
TEST_F(RenderTty, TooSmallNoticeFitsTheWidthBrokenBetweenWords) {
  const std::string whole = ToUtf8("tarvitaan vähintään 80x25 merkkiä. q lopettaa ohjelman."_cp);
  for (auto [cols, rows] : {std::pair{79, 25}, std::pair{60, 20}, std::pair{30, 10}, std::pair{7, 24}}) {
    SetSize(cols, rows);
    Emulator emu(rows, cols);
    TtyConsole tty(slave_, slave_);
    tty.Start();
    tty.Present(TableScreen(0));
    emu.Feed(Output());
    std::string joined;
    int used = 0;
    for (int y = 1; y <= rows; ++y) {
      std::string line;
      for (int x = 1; x <= cols; ++x) AppendUtf8(line, emu.At(x, y).ch);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (line.empty()) continue;
      used = y;
      if (cols > 10) {
        // Whole words: each line ends at the end of a word of the text.
        size_t at = (joined + (joined.empty() ? "" : " ") + line).size();
        std::string text = "Ikkuna on liian pieni (" + std::to_string(cols) + "x" + std::to_string(rows) + "): " + whole;
        EXPECT_TRUE(at == text.size() || text[at] == ' ') << cols << ": " << line;
      }
      joined += (joined.empty() || cols <= 10 ? "" : " ") + line;
    }
    EXPECT_GT(used, 1) << cols;
    if (cols > 10) EXPECT_NE(joined.find(whole), std::string::npos) << cols << ": " << joined;
    else EXPECT_NE(joined.find("80x25"), std::string::npos) << joined;
    tty.Stop();
    Output();
  }
}

TEST_F(RenderTty, MouseReportsOnWhileRunningOffOnEveryWayOut) {
  ::unsetenv("PALLO_NOMOUSE");
  TtyConsole tty(slave_, slave_);
  tty.Start();
  EXPECT_NE(Output().find("\x1b[?1000h\x1b[?1006h"), std::string::npos);
  Type("\x1b[<0;36;2M\x1b[<0;36;2mk");
  EXPECT_EQ(tty.ReadKey(), (KeyEvent{true, scan::Click, 36, 2}));
  EXPECT_EQ(tty.ReadKey(), (KeyEvent{false, 'k'}));
  tty.Stop();
  std::string restore = Output();
  EXPECT_NE(restore.find("\x1b[?1006l\x1b[?1000l"), std::string::npos);
  // The signal handlers' restore says the same.
  tty.Start();
  Output();
  TtyConsole::EmergencyRestore();
  EXPECT_NE(Output().find("\x1b[?1006l\x1b[?1000l"), std::string::npos);
  tty.Stop();
  Output();
}

TEST_F(RenderTty, NoMouseLeavesTheMouseToTheTerminal) {
  ::setenv("PALLO_NOMOUSE", "1", 1);
  TtyConsole tty(slave_, slave_);
  tty.Start();
  EXPECT_EQ(Output().find("\x1b[?1000h"), std::string::npos);
  tty.Stop();
  ::unsetenv("PALLO_NOMOUSE");
}

TEST_F(RenderTty, TerminationSignalAndLostTerminalEndReadsAndWaits) {
  struct sigaction inherited {};
  ::sigaction(SIGTERM, nullptr, &inherited);
  if (inherited.sa_handler == SIG_IGN) GTEST_SKIP() << "SIGTERM is ignored here";
  {
    TtyConsole tty(slave_, slave_);
    tty.Start();
    Output();
    ::kill(::getpid(), SIGTERM);
    try {
      tty.ReadKey();
      ADD_FAILURE() << "no exception";
    } catch (const TerminalSignal& s) {
      EXPECT_EQ(s.sig, SIGTERM);
    }
    tty.Stop();
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);  // handlers put back
  }
  {
    // A signal arriving during a wait ends the wait as well.
    TtyConsole tty(slave_, slave_);
    tty.Start();
    tty.Wait(20);
    pthread_t waiter = ::pthread_self();
    std::thread later([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ::pthread_kill(waiter, SIGTERM);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(tty.Wait(5000), TerminalSignal);
    later.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    tty.Stop();
  }
  TtyConsole tty(slave_, slave_);
  tty.Start();
  Output();
  ::close(master_);
  master_ = -1;
  EXPECT_THROW(tty.ReadKey(), TerminalLost);
  tty.Stop();
}


// ---- Terminal types and codesets -------------------------------------

// The table screen with the ASETUKSET pull-down open, item `item` lit.
ScreenBuffer PullDown(int item) {
  ScreenBuffer b = TableScreen();
  const char* items[] = {" Sarjat           ", " Vakion sarjat    ", " Poistu           "};
  auto at = [&](int x, int y, uint8_t ch) { b.at(x, y) = Cell{ch, 0x0B}; };
  for (int x = 3; x <= 22; ++x) at(x, 3, 0xC4), at(x, 7, 0xC4);
  for (int y = 4; y <= 6; ++y) at(2, y, 0xB3), at(23, y, 0xB3);
  at(2, 3, 0xDA), at(23, 3, 0xBF), at(2, 7, 0xC0), at(23, 7, 0xD9);
  for (int i = 0; i < 3; ++i) Put(b, 3, 4 + i, Cp437(items[i]), i == item ? 0x5B : 0x0B);
  Put(b, 3, 2, "ASETUKSET"_cp, 0x5B);
  return b;
}

std::shared_ptr<const Dialect> DialectOf(const char* type, const std::string& codeset = "UTF-8") {
  std::optional<TermCaps> caps = LoadTerminfo(type);
  if (!caps) return nullptr;
  return MakeDialect(*caps, Charset::ForCodeset(codeset));
}

// What a cell should look like on a terminal of `colors` colours: the
// colours as the buffer has them, bright foregrounds of eight colours as
// bold, and without colours the attributes of MonoAttributes.
::testing::AssertionResult ShowsOn(const Emulator& emu, const ScreenBuffer& buf, int colors,
                                   const std::function<char32_t(uint8_t)>& glyph) {
  for (int y = 1; y <= kScreenHeight; ++y) {
    for (int x = 1; x <= kScreenWidth; ++x) {
      const Cell& c = buf.at(x, y);
      Emulator::Seen s = emu.At(x, y);
      char32_t want = glyph(c.ch);
      bool blank = want == U' ' || want == U'\u00A0';
      int fg = c.attr & 15, bg = (c.attr >> 4) & 7;
      bool ok = blank ? s.ch == U' ' || s.ch == U'\u00A0' : s.ch == want;
      if (colors >= 16) {
        ok = ok && s.bg == bg && (blank || s.fg == fg) && (s.plain || (blank && !s.reverse && !s.underline));
      } else if (colors == 8) {
        ok = ok && s.bg == bg && !s.reverse && !s.underline && (blank || (s.fg == (fg & 7) && s.bold == (fg >= 8)));
      } else {
        int m = MonoAttributes(c.attr);
        ok = ok && s.reverse == ((m & look::Reverse) != 0) && s.underline == ((m & look::Underline) != 0) &&
             (blank || s.bold == ((m & look::Bold) != 0));
      }
      if (!ok)
        return ::testing::AssertionFailure()
               << "cell (" << x << "," << y << "): shows U+" << std::hex << uint32_t(s.ch) << " want U+"
               << uint32_t(want) << std::dec << ", fg " << s.fg << " bg " << s.bg << " bold " << s.bold
               << " underline " << s.underline << " reverse " << s.reverse << "; buffer attr " << std::hex
               << int(c.attr);
    }
  }
  return ::testing::AssertionSuccess();
}

char32_t Unicode(uint8_t b) { return Cp437ToUnicode(b); }

// The steps a user sees first: the table, the pull-down, the highlight
// moved down, a frame with nothing changed and one changed table row.
std::vector<std::pair<const char*, ScreenBuffer>> Steps() {
  ScreenBuffer row = TableScreen();
  Put(row, 3, 9, "4. Uusi joukkue   99   1   1   1    50 - 40"_cp, 0x0F);
  return {{"table", TableScreen()}, {"pull-down", PullDown(0)}, {"highlight move", PullDown(1)},
          {"nothing changed", PullDown(1)}, {"one row", row}};
}

// Replays the renderer's frames through the emulator, the set-up of the
// terminal first as the tty sends it.
void SetUpTerminal(Emulator& emu, const Dialect& d) {
  emu.Feed("\x1b[0m\x1b[H\x1b[2J");
  emu.Feed(d.caps.enterCa + d.caps.wrapOff + d.caps.cursorHide + (d.usesLineDrawing ? d.caps.enableAcs : ""));
}

// In UTF-8 the box lines go through the line-drawing set where the
// terminal does not ignore it there (no U8, not the Linux console or
// screen), and NCURSES_NO_UTF8_ACS=1 keeps them UTF-8; either way the
// emulator shows the intended characters. The set of `ansi` is the PC's
// own bytes, which UTF-8 cannot carry.
TEST(RenderTerminals, EachTypeShowsTheStepsInItsOwnDialect) {
  const struct {
    const char* type;
    bool lineDrawing;  // the set is used in UTF-8, the variable unset
  } cases[] = {{"xterm-256color", true}, {"tmux-256color", false}, {"screen", false},
               {"linux", false},         {"vt220", true},          {"ansi", false}};
  for (const auto& c : cases) {
    std::optional<TermCaps> caps = LoadTerminfo(c.type);
    ASSERT_TRUE(caps) << c.type << ": no terminfo entry (ncurses-term)";
    for (const char* noUtf8Acs : {static_cast<const char*>(nullptr), "1"}) {
      const std::string what = std::string(c.type) + (noUtf8Acs ? ", NCURSES_NO_UTF8_ACS=1" : "");
      const bool set = c.lineDrawing && !noUtf8Acs;
      auto d = MakeDialect(*caps, Charset::Utf8(), LineDrawingInUtf8(*caps, noUtf8Acs));
      EXPECT_EQ(d->usesLineDrawing, set) << what;
      Emulator emu;
      SetUpTerminal(emu, *d);
      Renderer r(d);
      for (const auto& [name, frame] : Steps()) {
        const std::string out = r.Render(frame);
        const bool switches = out.find(d->caps.enterAcs) != std::string::npos;
        if (!set) {
          EXPECT_FALSE(switches) << what << ", " << name;
        } else if (std::string(name) == "table") {
          EXPECT_TRUE(switches) << what;
        }
        emu.Feed(out);
        EXPECT_TRUE(ShowsOn(emu, frame, d->caps.colors, Unicode)) << what << ", " << name;
      }
      // A chain of random changes stays right too.
      std::mt19937 rng(99);
      ScreenBuffer frame = TableScreen();
      for (int i = 0; i < 12; ++i) {
        frame = Mutate(frame, rng, 1 + i % 9);
        emu.Feed(r.Render(frame));
        ASSERT_TRUE(ShowsOn(emu, frame, d->caps.colors, Unicode)) << what << ", random " << i;
      }
    }
  }
}

// Terminals that take an xterm entry do not all repeat a character of
// several bytes (tmux repeats only a one-byte one), so a repeat follows
// only a character sent as one byte: in UTF-8 without the line-drawing set
// the rules go out whole; through the set, in UTF-8 or in a one-byte
// codeset, they are repeated.
TEST(RenderTerminals, RepeatFollowsOnlyACharacterOfOneByte) {
  ASSERT_FALSE(DialectOf("xterm-256color")->caps.repeatSuffix[9].empty());
  const struct {
    const char* codeset;
    bool lineDrawingInUtf8;
    bool rulesRepeated;
  } cases[] = {{"UTF-8", false, false}, {"UTF-8", true, true}, {"ISO-8859-1", false, true}};
  for (const auto& c : cases) {
    const std::string what = std::string(c.codeset) + (c.lineDrawingInUtf8 ? ", line drawing" : "");
    auto d = MakeDialect(*LoadTerminfo("xterm-256color"), Charset::ForCodeset(c.codeset), c.lineDrawingInUtf8);
    ScreenBuffer rules = TableScreen();
    Put(rules, 3, 21, std::string(40, 'x'), 0x0F);
    // A short rule of which only the ends change: the run is repeated over
    // cells the set is not worth switching to for.
    ScreenBuffer ends = TableScreen(), joined = TableScreen();
    Put(ends, 5, 21, Cp437("a────a"), 0x0F);
    Put(joined, 5, 21, Cp437("──────"), 0x0F);
    const ScreenBuffer table = TableScreen(), pullDown = PullDown(0);
    // (shown before, frame): a first frame where nothing is shown before.
    const std::pair<const ScreenBuffer*, const ScreenBuffer*> steps[] = {
        {nullptr, &table}, {nullptr, &pullDown}, {nullptr, &rules}, {&ends, &joined}};
    for (const auto& [before, frame] : steps) {
      Renderer r(d);
      if (before) r.Render(*before);
      const std::string out = r.Render(*frame);
      // Each repeat: ESC [ digits b.
      for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        while (end < out.size() && out[end] >= '0' && out[end] <= '9') ++end;
        if (end == at + 2 || end >= out.size() || out[end] != 'b') continue;
        ASSERT_GT(at, 0u);
        EXPECT_LT(static_cast<unsigned char>(out[at - 1]), 0x80) << what << ": repeat after byte " << std::hex
                                                                 << int(static_cast<unsigned char>(out[at - 1]));
      }
    }
    // The run of x is repeated in all; the rules only where they are one byte.
    Renderer r(d);
    const std::string out = r.Render(rules);
    EXPECT_NE(out.find("x" + d->caps.repeatSuffix[39]), std::string::npos) << what;
    EXPECT_EQ(out.find("q" + d->caps.repeatSuffix[77]) != std::string::npos, c.rulesRepeated) << what;
    EXPECT_EQ(out.find("─") != std::string::npos, !c.rulesRepeated) << what;
  }
}

TEST(RenderTerminals, LineDrawingInUtf8FollowsTheEntryAndTheEnvironment) {
  EXPECT_EQ(LoadTerminfo("tmux-256color")->utf8IgnoresAcs, 1);
  EXPECT_EQ(LoadTerminfo("xterm-256color")->utf8IgnoresAcs, -1);
  // An entry as the database has it, or with another name or U8.
  auto entry = [](const char* type, const char* name = nullptr, std::optional<int> u8 = std::nullopt) {
    TermCaps t = *LoadTerminfo(type);
    if (name) t.name = name;
    if (u8) t.utf8IgnoresAcs = *u8;
    return t;
  };
  const struct {
    const char* what;
    TermCaps caps;
    const char* noUtf8Acs;  // NCURSES_NO_UTF8_ACS; null: unset
    bool set;
  } cases[] = {
      {"xterm", entry("xterm-256color"), nullptr, true},
      {"xterm, variable 1", entry("xterm-256color"), "1", false},
      {"xterm, variable 2", entry("xterm-256color"), "2", false},
      {"xterm, variable 0", entry("xterm-256color"), "0", true},
      {"xterm, variable not a number", entry("xterm-256color"), "yes", true},
      {"vt220", entry("vt220"), nullptr, true},
      {"tmux, U8#1", entry("tmux-256color"), nullptr, false},
      {"tmux, U8#1, variable 0", entry("tmux-256color"), "0", false},
      {"screen, U8#1", entry("screen"), nullptr, false},
      {"linux, U8#1", entry("linux"), nullptr, false},
      {"screen.xterm-256color: no U8, named screen", entry("screen.xterm-256color"), nullptr, false},
      {"the same, variable 0", entry("screen.xterm-256color"), "0", true},
      {"the same, variable empty", entry("screen.xterm-256color"), "", true},
      {"named linux, no U8", entry("xterm-256color", "linux-m1", -1), nullptr, false},
      {"the same, variable not a number", entry("xterm-256color", "linux-m1", -1), "off", true},
      {"named screen, U8#0", entry("xterm-256color", "screen", 0), nullptr, true},
  };
  for (const auto& c : cases) EXPECT_EQ(LineDrawingInUtf8(c.caps, c.noUtf8Acs), c.set) << c.what;
}

// In UTF-8 a box character costs three bytes as itself and, through the
// set, one byte plus the switch in and out (six bytes on xterm): the set is
// taken for runs, never where it would cost more, and never for lines the
// set does not have.
TEST(RenderTerminals, LineDrawingInUtf8OnlyWhereItCostsLess) {
  TermCaps caps = *LoadTerminfo("xterm-256color");
  auto set = MakeDialect(caps, Charset::Utf8(), true);
  auto plain = MakeDialect(caps, Charset::Utf8(), false);
  const struct {
    const char* what;
    const char* text;  // on row 10 from column 5
    bool throughSet;
  } cases[] = {
      {"a rule", "──────────────────────────────", true},
      {"corners next to a rule", "┌────┐", true},
      {"a lone line between text", "Joukkue │ 12", false},
      {"lines apart", "│ a │ b │ c │", false},
      {"a double rule", "══════════════════════════════", false},
      {"a rule of double and single lines", "╒══════╕", false},
  };
  for (const auto& c : cases) {
    ScreenBuffer b = Blank(0x0F);
    Put(b, 5, 10, Cp437(c.text), 0x0F);
    Renderer withSet(set), without(plain);
    const std::string out = withSet.Render(b), utf8 = without.Render(b);
    EXPECT_EQ(out.find(caps.enterAcs) != std::string::npos, c.throughSet) << c.what;
    EXPECT_LE(out.size(), utf8.size()) << c.what;
    if (c.throughSet) {
      EXPECT_LT(out.size(), utf8.size()) << c.what;
    }
    Emulator emu;
    SetUpTerminal(emu, *set);
    emu.Feed(out);
    EXPECT_TRUE(ShowsOn(emu, b, 16, Unicode)) << c.what;
  }
  // Over the steps a user takes and changes after them, the set costs less.
  Renderer withSet(set), without(plain);
  size_t viaSet = 0, viaUtf8 = 0;
  std::mt19937 rng(5);
  ScreenBuffer random = TableScreen();
  std::vector<ScreenBuffer> frames;
  for (const auto& step : Steps()) frames.push_back(step.second);
  for (int i = 0; i < 20; ++i) frames.push_back(random = Mutate(random, rng, 1 + i % 6));
  for (const ScreenBuffer& f : frames) {
    viaSet += withSet.Render(f).size();
    viaUtf8 += without.Render(f).size();
  }
  EXPECT_LT(viaSet, viaUtf8);
}

TEST(RenderTerminals, ColoursFollowWhatTheEntryHas) {
  EXPECT_EQ(DialectOf("xterm-256color")->caps.colors, 16);
  EXPECT_EQ(DialectOf("linux")->caps.colors, 8);
  EXPECT_EQ(DialectOf("vt220")->caps.colors, 0);
  // Without colours every highlight bar and entry field stands apart
  // from plain text, and so do headings and notices.
  const int plain = MonoAttributes(0x0F);
  EXPECT_EQ(plain, 0);
  for (const RoleColors& r : kRoleColors) {
    const uint8_t attr = static_cast<uint8_t>(r.background * 16 + r.foreground);
    if (r.role == Role::Normal) EXPECT_EQ(MonoAttributes(attr), plain);
    else EXPECT_NE(MonoAttributes(attr), plain) << int(r.role);
  }
  // A highlight bar stands apart from the list it moves in.
  auto attrOf = [](Role role) {
    const RoleColors& r = kRoleColors[static_cast<size_t>(role)];
    return static_cast<uint8_t>(r.background * 16 + r.foreground);
  };
  EXPECT_NE(MonoAttributes(attrOf(Role::MenuBar)), MonoAttributes(attrOf(Role::Menu)));
  EXPECT_NE(MonoAttributes(attrOf(Role::Cursor)), MonoAttributes(attrOf(Role::Normal)));
  EXPECT_NE(MonoAttributes(attrOf(Role::Notice)), MonoAttributes(attrOf(Role::Heading)));
  // A highlight bar on blanks still shows: reverse video does.
  EXPECT_NE(MonoAttributes(0x5F) & look::Reverse, 0);
  // The bar moved on vt220: the old line plain again, the new one reversed.
  auto d = DialectOf("vt220");
  Emulator emu;
  SetUpTerminal(emu, *d);
  Renderer r(d);
  emu.Feed(r.Render(PullDown(0)));
  emu.Feed(r.Render(PullDown(1)));
  EXPECT_TRUE(emu.At(3, 5).reverse);
  EXPECT_FALSE(emu.At(3, 4).reverse);
  EXPECT_FALSE(emu.At(5, 10).reverse || emu.At(5, 10).bold || emu.At(5, 10).underline);
}

// The bytes of a non-UTF-8 codeset as UTF-8 for the emulator; a byte with
// no character in the codeset is a failure.
::testing::AssertionResult ToUtf8From(const std::string& codeset, const std::string& bytes, std::string& out) {
  iconv_t cd = ::iconv_open("UTF-8", codeset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return ::testing::AssertionFailure() << "no iconv for " << codeset;
  out.clear();
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      continue;
    }
    char in = static_cast<char>(b), buf[8];
    char* src = &in;
    char* dst = buf;
    size_t inLeft = 1, outLeft = sizeof buf;
    // A C1 control (0x80-0x9F) is no character either.
    if (b < 0xA0 || ::iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1)) {
      ::iconv_close(cd);
      return ::testing::AssertionFailure() << "byte 0x" << std::hex << int(b) << " at " << std::dec << i
                                           << " is outside " << codeset;
    }
    out.append(buf, static_cast<size_t>(dst - buf));
  }
  ::iconv_close(cd);
  return ::testing::AssertionSuccess();
}

TEST(RenderTerminals, OtherCodesetsGetTheirOwnCharactersAndStandIns) {
  struct Case {
    const char* codeset;
    bool lineDrawing;  // the entry's alternate character set is used
    char32_t ae;       // what ä shows as
  } cases[] = {
      {"ISO-8859-1", true, U'ä'},
      {"ISO-8859-15", true, U'ä'},
      {"ANSI_X3.4-1968", true, U'a'},
      {"ISO-8859-1", false, U'ä'},
      {"ANSI_X3.4-1968", false, U'a'},
  };
  for (const char* type : {"xterm-256color", "tmux-256color", "vt220"}) {
    for (const Case& c : cases) {
      TermCaps caps = *LoadTerminfo(type);
      if (!c.lineDrawing) caps.enterAcs.clear();
      auto d = MakeDialect(caps, Charset::ForCodeset(c.codeset));
      EXPECT_EQ(d->usesLineDrawing, c.lineDrawing) << type << " " << c.codeset;
      auto glyph = [&](uint8_t b) -> char32_t {
        char32_t u = Cp437ToUnicode(b);
        if (u == U'ä') return c.ae;
        if (u == U'Ä') return c.ae == U'a' ? U'A' : U'Ä';
        if (LineDrawingOf(b) && !c.lineDrawing) return static_cast<char32_t>(PlainStandIn(b));
        return u;
      };
      Emulator emu;
      std::string setup = d->caps.enterCa + d->caps.wrapOff + d->caps.cursorHide + (c.lineDrawing ? d->caps.enableAcs : "");
      emu.Feed(setup);
      Renderer r(d);
      for (const auto& [name, frame] : Steps()) {
        std::string utf8;
        ASSERT_TRUE(ToUtf8From(c.codeset, r.Render(frame), utf8)) << type << " " << c.codeset << " " << name;
        emu.Feed(utf8);
        EXPECT_TRUE(ShowsOn(emu, frame, d->caps.colors, glyph)) << type << " " << c.codeset << " " << name;
      }
    }
  }
  // Every one of the 256 characters stays inside ASCII, line drawing or not.
  for (bool acs : {true, false}) {
    TermCaps caps = *LoadTerminfo("xterm-256color");
    if (!acs) caps.enterAcs.clear();
    auto d = MakeDialect(caps, Charset::ForCodeset("ANSI_X3.4-1968"));
    ScreenBuffer all = Blank(0x07);
    for (int b = 0; b < 256; ++b) all.at(1 + b % 64, 2 + b / 64) = Cell{static_cast<uint8_t>(b), 0x1F};
    Renderer r(d);
    std::string out = r.Render(all);
    for (unsigned char b : out) EXPECT_LT(b, 0x80);
    for (unsigned char b : out) EXPECT_TRUE(b >= 0x20 || b == 0x1b || b == '\r' || b == '\n' || b == 0x0e || b == 0x0f) << int(b);
  }
}

TEST(RenderTerminals, LocaleGivesItsCodeset) {
  // A locale of its own, made for the test: the machine need not have one.
  char dir[] = "/tmp/pallo-locale-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  std::string made = std::string(dir) + "/fi_FI.ISO-8859-1";
  int rc = std::system(("localedef -i fi_FI -f ISO-8859-1 " + made + " >/dev/null 2>&1").c_str());
  if (rc != 0 && std::system("command -v localedef >/dev/null") != 0) GTEST_SKIP() << "no localedef";
  ASSERT_EQ(rc, 0) << "localedef failed";
  const char* oldPath = std::getenv("LOCPATH");
  const char* oldAll = std::getenv("LC_ALL");
  std::string savedPath = oldPath ? oldPath : "", savedAll = oldAll ? oldAll : "";
  ::setenv("LOCPATH", dir, 1);
  ::setenv("LC_ALL", "fi_FI.ISO-8859-1", 1);
  std::string latin = LocaleCodeset();
  ::setenv("LC_ALL", "C", 1);
  std::string ascii = LocaleCodeset();
  ::setenv("LC_ALL", "C.UTF-8", 1);
  std::string utf8 = LocaleCodeset();
  if (oldPath) ::setenv("LOCPATH", savedPath.c_str(), 1);
  else ::unsetenv("LOCPATH");
  if (oldAll) ::setenv("LC_ALL", savedAll.c_str(), 1);
  else ::unsetenv("LC_ALL");
  std::system(("rm -rf " + std::string(dir)).c_str());
  EXPECT_EQ(latin, "ISO-8859-1");
  EXPECT_EQ(ascii, "ANSI_X3.4-1968");
  EXPECT_TRUE(Charset::ForCodeset(utf8).IsUtf8()) << utf8;
  // The program's own locale is left alone.
  EXPECT_STREQ(::setlocale(LC_CTYPE, nullptr), "C");
}

TEST(RenderTerminals, KeysTypedInTheCodesetAreTheSameCharacters) {
  KeyDecoder d;
  d.SetCharset(Charset::ForCodeset("ISO-8859-1"));
  d.Feed("\xe4\xf6\xe5\xc4\xd6\xc5\xa0" "a", 0);  // äöåÄÖÅ, a no-break space, a
  std::vector<uint8_t> got;
  while (auto k = d.Next()) got.push_back(k->code);
  EXPECT_EQ(got, (std::vector<uint8_t>{0x84, 0x94, 0x86, 0x8E, 0x99, 0x8F, 0xFF, 'a'}));
  // In ASCII a byte from 0x80 up is no character.
  KeyDecoder a;
  a.SetCharset(Charset::ForCodeset("ANSI_X3.4-1968"));
  a.Feed("\xe4k", 0);
  EXPECT_EQ(a.Next(), (KeyEvent{false, 'k'}));
  EXPECT_FALSE(a.HasKey());
}

TEST(RenderTerminals, MessagesGoOutInTheCodeset) {
  const std::string text = "pallo: TERM=dumb ei osaa koko näyttöä\nÅbo – Łódź\n";
  EXPECT_EQ(Charset::Utf8().FromUtf8(text), text);
  EXPECT_EQ(Charset::ForCodeset("ISO-8859-1").FromUtf8(text), "pallo: TERM=dumb ei osaa koko n\xe4ytt\xf6\xe4\n\xc5" "bo - L\xf3" "dz\n");
  EXPECT_EQ(Charset::ForCodeset("ANSI_X3.4-1968").FromUtf8(text), "pallo: TERM=dumb ei osaa koko nayttoa\nAbo - Lodz\n");
}

TEST(RenderTerminals, UnknownTypeHasNoDescriptionAndEntryKeysAreRead) {
  EXPECT_FALSE(LoadTerminfo("nosuchterm"));
  EXPECT_FALSE(LoadTerminfo("dumb"));  // no cursor addressing
  // The sun console sends F1 as ESC [ 2 2 4 z, which the built-in table
  // does not know.
  std::optional<TermCaps> sun = LoadTerminfo("sun");
  ASSERT_TRUE(sun);
  KeyDecoder plain;
  plain.Feed("\x1b[224z", 0);
  plain.Tick(1000);
  EXPECT_FALSE(plain.HasKey());
  KeyDecoder d;
  d.SetKeys(sun->keys);
  d.Feed("\x1b[22", 0);
  EXPECT_FALSE(d.HasKey());  // may still become the key
  d.Feed("4z", 1);
  EXPECT_EQ(d.Next(), (KeyEvent{true, scan::F1}));
  // The built-in ones still work beside it.
  d.Feed("\x1b[B\x1b[21~", 2);
  EXPECT_EQ(d.Next(), (KeyEvent{true, scan::Down}));
  EXPECT_EQ(d.Next(), (KeyEvent{true, scan::F10}));
}

TEST(RenderTerminals, PaddingIsTakenOut) {
  EXPECT_EQ(WithoutPadding("\x1b(0$<2>"), "\x1b(0");
  EXPECT_EQ(WithoutPadding("a$<5*/>b$c"), "ab$c");
  auto d = DialectOf("vt220");
  EXPECT_EQ(d->caps.enterAcs, "\x1b(0");
}

// Every frame ends outside the line-drawing set, and the restore turns it
// off as well, for a frame cut short by a signal; even where the entry's
// reset leaves the set on.
TEST_F(RenderTty, LineDrawingSetIsOffAfterEachFrameAndOnEveryWayOut) {
  TermCaps caps = *LoadTerminfo("xterm-256color");
  caps.attrsOff = "\x1b[m";  // a reset that leaves the set alone
  auto d = MakeDialect(caps, Charset::Utf8(), true);
  ScreenBuffer endsInLines = Blank(0x0F);
  endsInLines.at(1, 24) = Cell{0xC0, 0x0F};
  for (int x = 2; x <= 40; ++x) endsInLines.at(x, 24) = Cell{0xC4, 0x0F};
  // What comes after: plain text, not lines.
  auto plainAfter = [](Emulator& emu) {
    emu.Feed("\x1b[Hqx");
    return emu.At(1, 1).ch == U'q' && emu.At(2, 1).ch == U'x';
  };
  for (const char* way : {"frame", "Stop", "signal restore"}) {
    Emulator emu;
    TtyConsole tty(slave_, slave_, d);
    tty.Start();
    tty.Present(endsInLines);
    std::string shown = Output();
    const size_t inSet = shown.find(caps.enterAcs);
    ASSERT_NE(inSet, std::string::npos) << way;
    if (std::string(way) == "frame") {
      emu.Feed(shown);
      EXPECT_TRUE(ShowsOn(emu, endsInLines, 16, Unicode));
      EXPECT_TRUE(plainAfter(emu)) << way;
      tty.Stop();
      Output();
      continue;
    }
    // The frame cut short just after its first line character.
    emu.Feed(shown.substr(0, inSet + caps.enterAcs.size() + 1));
    if (std::string(way) == "Stop") tty.Stop();
    else TtyConsole::EmergencyRestore();
    emu.Feed(Output());
    EXPECT_TRUE(plainAfter(emu)) << way;
    tty.Stop();
    Output();
  }
}

// A terminal without an alternate screen keeps the last frame after the
// program: the cursor is left below it, so that what the shell prints next
// does not land in the middle of the frame. With one, the screen the user
// had comes back with its cursor (the emulator's started at the top left).
TEST_F(RenderTty, WithoutAnAlternateScreenTheCursorIsLeftBelowTheFrame) {
  ScreenBuffer framed = Blank(0x0F);
  for (int x = 1; x <= kScreenWidth; ++x) framed.at(x, kScreenHeight) = Cell{'=', 0x0F};
  for (const char* type : {"vt220", "linux", "xterm-256color"}) {
    SCOPED_TRACE(type);
    const TermCaps caps = *LoadTerminfo(type);
    Emulator emu(kScreenHeight + 5, kScreenWidth);
    TtyConsole tty(slave_, slave_, MakeDialect(caps, Charset::Utf8(), false));
    tty.Start();
    tty.Present(framed);
    emu.Feed(Output());
    emu.Feed("\x1b[5;5H");  // wherever the program's cursor was
    tty.Stop();
    emu.Feed(Output());
    if (caps.exitCa.empty()) {
      EXPECT_EQ(emu.Cursor().row, kScreenHeight);  // 0-based: the row below the frame
      EXPECT_EQ(emu.Cursor().col, 0);
      EXPECT_EQ(emu.At(1, kScreenHeight).ch, U'=');
    } else {
      EXPECT_EQ(emu.Cursor().row, 0);
      EXPECT_EQ(emu.Cursor().col, 0);
    }
  }
}

}  // namespace
