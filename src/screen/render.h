// Turns the cell buffer into the bytes a terminal needs to show it, in the
// terminal's own dialect (its terminfo description) and the locale's
// codeset. Pure: no I/O, so tests can replay the output into an emulator.
//
// The terminal runs with autowrap off where its description can turn it
// off; otherwise a write in the last column is taken to leave the cursor
// somewhere unknown, and where such a write would scroll (autowrap without
// the newline glitch) the last cell of the screen is left alone.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "screen/charset.h"
#include "screen/screen.h"
#include "screen/termcaps.h"

namespace term {
// The built-in description's set-up and restore: alternate screen,
// autowrap off, cursor hidden; and back.
inline constexpr std::string_view kSetup = "\x1b[?1049h\x1b[?7l\x1b[?25l";
inline constexpr std::string_view kRestore = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
}  // namespace term

// Attributes that stand in for colours on a terminal without them, and for
// bright foregrounds on one with eight.
namespace look {
constexpr int Bold = 1, Underline = 2, Reverse = 4;
}
// The attributes (look::) that show PC attribute `attr` on a terminal
// without colours: any background reversed, notices (light magenta)
// underlined, other bright colours but white bold.
int MonoAttributes(uint8_t attr);

// A terminal's way of showing cells: glyphs, colours and moves, made once
// from its description and the codeset.
struct Dialect {
  // A character outside the alternate character set (bytes) and, where it
  // has one there, inside it (acs). In a one-byte codeset the bytes of a
  // box character are only a plain stand-in and the set is always used; in
  // UTF-8 the renderer takes whichever costs less.
  struct Glyph {
    char bytes[4];
    uint8_t len;
    char acs;      // 0: not in the set
    bool acsOnly;  // the set or the stand-in
  };
  // How a look is set: colours (-1: none) and attributes.
  struct Look {
    int fg = -1, bg = -1, attrs = 0;
  };
  // A capability string split around its SGR parameters, so that several
  // can be sent as one sequence: head, ESC [ params m, tail.
  struct Sgr {
    std::string head, params, tail;
    bool csi = false;  // holds an ESC [ ... m
    std::string whole;
  };

  TermCaps caps;
  Charset charset;
  std::array<Glyph, 256> glyphs{};
  // attr -> look number; blank cells show only blankLook[look].
  std::array<uint8_t, 256> lookOf{};
  std::array<uint8_t, 128> blankLook{};
  std::array<Look, 128> looks{};
  Sgr reset;
  std::array<Sgr, 16> fg;
  std::array<Sgr, 8> bg;
  std::array<Sgr, 3> attrs;  // bold, underline, reverse
  bool usesLineDrawing = false;
  bool resetEndsLineDrawing = false;
  bool eraseKeepsColour = false;  // erasing fills with the current background
  bool lastCellScrolls = false;
};

// lineDrawingInUtf8: in a UTF-8 codeset the box lines the set has may go
// through it (LineDrawingInUtf8 says when a terminal allows that).
std::shared_ptr<const Dialect> MakeDialect(const TermCaps& caps, const Charset& charset,
                                           bool lineDrawingInUtf8 = false);
// The built-in description in UTF-8: what the renderer has always sent.
std::shared_ptr<const Dialect> BuiltinDialect();

// Keeps what the terminal shows (cells, colours in effect, cursor) so that
// each frame sends only what changed since the previous one.
class Renderer {
 public:
  Renderer() : Renderer(BuiltinDialect()) {}
  explicit Renderer(std::shared_ptr<const Dialect> dialect) : d_(std::move(dialect)) {}

  // The bytes that bring the terminal to `next`: a diff against what it
  // shows, or a full repaint when that is not known.
  std::string Render(const ScreenBuffer& next);
  // A full repaint: attributes reset, terminal cleared, the cells that the
  // clear did not already show written.
  std::string RenderFull(const ScreenBuffer& next);
  // Forget what the terminal shows (after a resize or foreign output); the
  // next Render repaints fully.
  void Invalidate() { known_ = false; }
  bool Known() const { return known_; }
  const Dialect& dialect() const { return *d_; }

  struct TermState {
    int x = 0, y = 0;    // cursor, 1-based; 0 when not known
    int look = -1;       // look in effect; -1 when not known
    int visible = -1;    // cursor shown: 1, hidden: 0, not known: -1
    int lineDrawing = -1;  // alternate character set on: 1, off: 0, not known: -1
  };
  // prev null: nothing known on screen, every cell is written.
  static void Diff(const Dialect& d, const ScreenBuffer* prev, const ScreenBuffer& next, TermState& st,
                   std::string& out);

 private:
  std::shared_ptr<const Dialect> d_;
  bool known_ = false;
  ScreenBuffer shown_;
  TermState state_;
};

// A full repaint of `screen` with the built-in description.
std::string RenderFull(const ScreenBuffer& screen);
// Only the changes from `prev` (what the terminal shows, drawn by this
// renderer) to `next`, with the built-in description. The colours in effect
// are taken as unknown, and the cursor as unknown too unless prev shows it.
// An unchanged screen gives no bytes.
std::string RenderDiff(const ScreenBuffer& prev, const ScreenBuffer& next);
