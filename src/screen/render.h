// Turns the cell buffer into the bytes a UTF-8, xterm-like terminal needs to
// show it. Pure: no I/O, so tests can replay the output into an emulator.
//
// The terminal is expected to run with autowrap off (kTerminalSetup), so a
// character written in the last column never moves the cursor to the next
// row and writing the last cell never scrolls.
#pragma once
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace term {
// Alternate screen, autowrap off, cursor hidden.
inline constexpr std::string_view kSetup = "\x1b[?1049h\x1b[?7l\x1b[?25l";
// Back to normal: colours reset, autowrap on, cursor shown, main screen.
inline constexpr std::string_view kRestore = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
}  // namespace term

// The ANSI colour number (0..15) that shows PC colour `pc` (0..15).
int PcToAnsiColor(int pc);

// Keeps what the terminal shows (cells, colours in effect, cursor) so that
// each frame sends only what changed since the previous one.
class Renderer {
 public:
  // The bytes that bring the terminal to `next`: a diff against what it
  // shows, or a full repaint when that is not known.
  std::string Render(const ScreenBuffer& next);
  // A full repaint: colours reset, terminal cleared, every cell written.
  std::string RenderFull(const ScreenBuffer& next);
  // Forget what the terminal shows (after a resize or foreign output); the
  // next Render repaints fully.
  void Invalidate() { known_ = false; }
  bool Known() const { return known_; }

 private:
  struct TermState {
    int x = 0, y = 0;    // cursor, 1-based; 0 when not known
    int attr = -1;       // colours in effect; -1 when not known
    int visible = -1;    // cursor shown: 1, hidden: 0, not known: -1
  };
  friend std::string RenderDiff(const ScreenBuffer& prev, const ScreenBuffer& next);
  // prev null: nothing known on screen, every cell is written.
  static std::string DiffImpl(const ScreenBuffer* prev, const ScreenBuffer& next, TermState& st);

  bool known_ = false;
  ScreenBuffer shown_;
  TermState state_;
};

// A full repaint of `screen`.
std::string RenderFull(const ScreenBuffer& screen);
// Only the changes from `prev` (what the terminal shows, drawn by this
// renderer) to `next`. The colours in effect are taken as unknown, and the
// cursor as unknown too unless prev shows it. An unchanged screen gives no
// bytes.
std::string RenderDiff(const ScreenBuffer& prev, const ScreenBuffer& next);
