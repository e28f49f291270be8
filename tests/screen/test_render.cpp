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

#include "screen/cp437.h"
#include "screen/render.h"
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
        if (s.ch != want || s.fg != fg || s.bg != bg || !s.plain) {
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
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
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
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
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
    tty.Stop();
    EXPECT_NE(Output().find("\x1b[8;20;120t"), std::string::npos);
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
  EXPECT_NE(notice.find(ToUtf8("vähintään 80x25 merkkiä. q lopettaa ohjelman."_cp)), std::string::npos) << notice;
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

}  // namespace
