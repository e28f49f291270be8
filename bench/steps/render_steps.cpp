// The bytes each step of a user's first minute costs on a terminal, by our
// renderer and by ncurses drawing the very same cells; and, under
// valgrind's callgrind, the instructions of a highlight move and of a
// frame with nothing changed.
//
//   render_steps TERM...        the step-bytes table: ours in UTF-8 as the
//     environment has it (NCURSES_NO_UTF8_ACS) and with the box lines as
//     UTF-8, beside each way the ncurses program draws (kNcursesWays)
//   render_steps --cost TERM    instruction counts (run under callgrind:
//     valgrind --tool=callgrind --collect-atstart=no render_steps --cost xterm-256color)
//   render_steps --cost-ncurses TERM   the same for ncurses' refresh of the same frames
//   render_steps --show TERM, --show-ncurses TERM WAY   the bytes of each step
//
// The screens are the program's own: the demo data, started in-process,
// with F10 (the ASETUKSET pull-down), Down (the highlight moved), a key
// that changes nothing, and one team row of the table rewritten.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <valgrind/callgrind.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/module.h"
#include "screen/cp437.h"
#include "screen/render.h"
#include "screen/screen.h"
#include "screen/termcaps.h"
#include "services/services.h"
#include "shell/reset.h"
#include "shell/startup.h"

namespace {

struct KeysEnd {};

// Keys from a list; every screen presented before a key is kept.
class Recorder : public Console {
 public:
  explicit Recorder(std::deque<KeyEvent> keys) : keys_(std::move(keys)) {}
  KeyEvent ReadKey() override {
    frames.push_back(last_);
    if (keys_.empty()) throw KeysEnd{};
    KeyEvent k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void Present(const ScreenBuffer& s) override { last_ = s; }
  void Wait(int) override {}
  std::vector<ScreenBuffer> frames;

 private:
  std::deque<KeyEvent> keys_;
  ScreenBuffer last_;
};

struct Step {
  const char* name;
  ScreenBuffer screen;
  const ScreenBuffer* from = nullptr;  // shown first, not counted
};

std::vector<Step> ProgramSteps() {
  char tmpl[] = "/tmp/pallo-steps-XXXXXX";
  std::string dir = ::mkdtemp(tmpl);
  std::string cmd = std::string(PALLO_DEMO_TOOL) + " " + dir + " >/dev/null";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("make_demo failed");
  auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  ResetProgramState();
  AttachServices(&svc::Table());
  Recorder rec({{true, scan::F10}, {true, scan::Down}, {false, 'z'}});
  SetConsole(&rec);
  try {
    RunProgram("pallo", false);
  } catch (const KeysEnd&) {
  }
  SetConsole(nullptr);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  if (rec.frames.size() < 4) throw std::runtime_error("the program did not reach the menu");
  // One table row with new figures: row 8 of the first screen.
  ScreenBuffer row = rec.frames[0];
  const std::string figures = "9  9  9  9  99- 99 99";
  for (size_t i = 0; i < figures.size(); ++i) row.at(static_cast<int>(19 + i), 8).ch = static_cast<uint8_t>(figures[i]);
  static ScreenBuffer table;
  table = rec.frames[0];
  std::vector<Step> steps = {{"first screen", rec.frames[0]},
          {"ASETUKSET pull-down", rec.frames[1]},
          {"highlight move", rec.frames[2]},
          {"nothing changed", rec.frames[3]},
          {"one-row change", row, &table}};
  return steps;
}

// How the ncurses program draws. The first is the harness's own: each
// cell's character as itself (Unicode), in a colour pair of its colours,
// the screen's background left as ncurses has it (no bkgd).
enum class Lines { Unicode, Wacs, Acs };
struct NcursesWay {
  const char* name;
  // Box lines as the characters themselves, by the WACS_ symbols, or by the
  // ACS_ ones with addch (lines ACS_ lacks, the double ones, as Unicode);
  // ncurses chooses the bytes of a symbol.
  Lines lines;
  bool bkgd;       // bkgd() of light grey on black: cleared in black
  bool defaultBg;  // use_default_colors(): black backgrounds as the default one
};
constexpr NcursesWay kNcursesWays[] = {
    {"ncurses: Unicode", Lines::Unicode, false, false},
    {"ncurses: WACS_", Lines::Wacs, false, false},
    {"ncurses: ACS_", Lines::Acs, false, false},
    {"ncurses: Unicode, bkgd", Lines::Unicode, true, false},
    {"ncurses: ACS_, default background", Lines::Acs, false, true},
};

// The WACS_ symbol of a CP437 box character; null for any other. Without
// `wide` only the symbols that have an ACS_ one too.
const cchar_t* WacsOf(uint8_t ch, bool wide) {
  switch (Cp437ToUnicode(ch)) {
    case U'─': return WACS_HLINE;
    case U'│': return WACS_VLINE;
    case U'┌': return WACS_ULCORNER;
    case U'┐': return WACS_URCORNER;
    case U'└': return WACS_LLCORNER;
    case U'┘': return WACS_LRCORNER;
    case U'├': return WACS_LTEE;
    case U'┤': return WACS_RTEE;
    case U'┴': return WACS_BTEE;
    case U'┬': return WACS_TTEE;
    case U'┼': return WACS_PLUS;
    default: break;
  }
  if (!wide) return nullptr;
  switch (Cp437ToUnicode(ch)) {
    case U'═': return WACS_D_HLINE;
    case U'║': return WACS_D_VLINE;
    case U'╔': return WACS_D_ULCORNER;
    case U'╗': return WACS_D_URCORNER;
    case U'╚': return WACS_D_LLCORNER;
    case U'╝': return WACS_D_LRCORNER;
    case U'╠': return WACS_D_LTEE;
    case U'╣': return WACS_D_RTEE;
    case U'╩': return WACS_D_BTEE;
    case U'╦': return WACS_D_TTEE;
    case U'╬': return WACS_D_PLUS;
    case U'▒': return WACS_CKBOARD;
    default: return nullptr;
  }
}

// The ACS_ symbol with the same line as WACS_ symbol `line`.
chtype AcsOf(const cchar_t* line) {
  const std::pair<const cchar_t*, chtype> pairs[] = {
      {WACS_HLINE, ACS_HLINE},       {WACS_VLINE, ACS_VLINE},       {WACS_ULCORNER, ACS_ULCORNER},
      {WACS_URCORNER, ACS_URCORNER}, {WACS_LLCORNER, ACS_LLCORNER}, {WACS_LRCORNER, ACS_LRCORNER},
      {WACS_LTEE, ACS_LTEE},         {WACS_RTEE, ACS_RTEE},         {WACS_BTEE, ACS_BTEE},
      {WACS_TTEE, ACS_TTEE},         {WACS_PLUS, ACS_PLUS},         {WACS_CKBOARD, ACS_CKBOARD}};
  for (const auto& [w, a] : pairs)
    if (w == line) return a;
  return '?';
}

// The same screens through ncurses; the bytes of each refresh.
// measure: the refreshes of steps 2 and 3 (highlight move, nothing changed)
// run under callgrind's collection, each dumped on its own.
std::vector<std::string> NcursesOutput(const char* type, const std::vector<Step>& steps, const NcursesWay& way,
                                       bool measure = false) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // Not a terminal: without these ncurses takes the entry's size (24 rows).
  ::setenv("LINES", "25", 1);
  ::setenv("COLUMNS", "80", 1);
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* scr = newterm(type, out, in);
  if (!scr) throw std::runtime_error(std::string("ncurses knows no ") + type);
  set_term(scr);
  start_color();
  if (way.defaultBg) use_default_colors();
  curs_set(0);
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const short black = way.defaultBg ? -1 : COLOR_BLACK;
  for (int a = 1; a < 128; ++a) {
    int fg = a & 15, bg = (a >> 4) & 7;
    init_pair(static_cast<short>(a), static_cast<short>(kAnsi[fg & 7] + (fg & 8 && COLORS >= 16 ? 8 : 0)),
              bg == 0 ? black : static_cast<short>(kAnsi[bg]));
  }
  init_pair(128, COLOR_BLACK, black);
  if (way.bkgd) bkgd(' ' | COLOR_PAIR(7));
  std::vector<std::string> bytes;
  long before = 0;
  // The bytes written from `from` up to now.
  auto since = [&](long from) {
    long now = std::ftell(out);
    std::string got(static_cast<size_t>(now - from), '\0');
    std::fseek(out, from, SEEK_SET);
    if (std::fread(got.data(), 1, got.size(), out) != got.size()) throw std::runtime_error("tmpfile read");
    std::fseek(out, now, SEEK_SET);
    return got;
  };
  std::fflush(out);
  before = std::ftell(out);
  auto draw = [&](const ScreenBuffer& screen) {
    for (int y = 1; y <= kScreenHeight; ++y) {
      for (int x = 1; x <= kScreenWidth; ++x) {
        if (y == kScreenHeight && x == kScreenWidth) continue;  // ncurses would scroll
        const Cell& c = screen.at(x, y);
        wchar_t w[2] = {static_cast<wchar_t>(Cp437ToUnicode(c.ch)), 0};
        int a = c.attr & 0x7F;
        cchar_t cc;
        attr_t attrs = (COLORS < 16 && (a & 8)) ? A_BOLD : A_NORMAL;
        const short pair = static_cast<short>(a == 0 ? 128 : a);
        if (const cchar_t* line = way.lines == Lines::Unicode ? nullptr : WacsOf(c.ch, way.lines == Lines::Wacs)) {
          // As a program draws a box: the colours set, the symbol added.
          if (way.lines == Lines::Wacs) {
            attr_set(attrs, pair, nullptr);
            mvadd_wch(y - 1, x - 1, line);
            attr_set(A_NORMAL, 0, nullptr);
          } else {
            mvaddch(y - 1, x - 1, AcsOf(line) | attrs | COLOR_PAIR(pair));
          }
          continue;
        }
        setcchar(&cc, w, attrs, pair, nullptr);
        mvadd_wch(y - 1, x - 1, &cc);
      }
    }
  };
  for (const Step& s : steps) {
    const size_t k = static_cast<size_t>(&s - steps.data());
    if (s.from) {
      draw(*s.from);
      refresh();
      std::fflush(out);
      before = std::ftell(out);
    }
    draw(s.screen);
    const bool counted = measure && (k == 2 || k == 3);
    if (counted) CALLGRIND_TOGGLE_COLLECT;
    refresh();
    if (counted) {
      CALLGRIND_TOGGLE_COLLECT;
      CALLGRIND_DUMP_STATS_AT(k == 2 ? "ncurses highlight move" : "ncurses nothing changed");
    }
    std::fflush(out);
    bytes.push_back(since(before));
    before = std::ftell(out);
  }
  endwin();
  delscreen(scr);
  std::fclose(out);
  std::fclose(in);
  return bytes;
}

// The program's dialect in UTF-8; noUtf8Acs as NCURSES_NO_UTF8_ACS.
std::shared_ptr<const Dialect> OurDialect(const char* type, const char* noUtf8Acs) {
  auto caps = LoadTerminfo(type);
  if (!caps) throw std::runtime_error(std::string("no terminfo entry for ") + type);
  return MakeDialect(*caps, Charset::Utf8(), LineDrawingInUtf8(*caps, noUtf8Acs));
}

std::vector<long> NcursesBytes(const char* type, const std::vector<Step>& steps, const NcursesWay& way) {
  std::vector<long> sizes;
  for (const std::string& s : NcursesOutput(type, steps, way)) sizes.push_back(static_cast<long>(s.size()));
  return sizes;
}

// Bytes made readable: escapes as ^[, line ends kept.
std::string Readable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes)
    out += c == 0x1b ? std::string("^[") : c == '\r' ? std::string("^M") : c == '\n' ? std::string("^J\n")
         : c < 0x20 ? std::string("^") + static_cast<char>(c + 64) : std::string(1, static_cast<char>(c));
  return out;
}

std::vector<size_t> OurBytes(const char* type, const std::vector<Step>& steps, const char* noUtf8Acs) {
  auto d = OurDialect(type, noUtf8Acs);
  Renderer r(d);
  std::vector<size_t> bytes;
  for (const Step& s : steps) {
    if (s.from) r.Render(*s.from);
    bytes.push_back(r.Render(s.screen).size());
  }
  // The terminal's set-up and the mouse request go out before the first frame.
  const TermCaps& c = d->caps;
  bytes[0] += c.enterCa.size() + c.wrapOff.size() + c.cursorHide.size() + 16 +
              (d->usesLineDrawing ? c.enableAcs.size() : 0);
  return bytes;
}

int Cost(const char* type, const std::vector<Step>& steps) {
  Renderer r(OurDialect(type, std::getenv("NCURSES_NO_UTF8_ACS")));
  for (int i = 0; i < 2; ++i) r.Render(steps[i].screen);
  ScreenBuffer shown;
  // Each measured step as the console does it: the copy it keeps, the render.
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_TOGGLE_COLLECT;
  shown = steps[2].screen;
  std::string move = r.Render(shown);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("highlight move");
  CALLGRIND_TOGGLE_COLLECT;
  shown = steps[3].screen;
  std::string none = r.Render(shown);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("nothing changed");
  std::printf("highlight move %zu bytes, nothing changed %zu bytes\n", move.size(), none.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<Step> steps = ProgramSteps();
    if (argc == 3 && std::string(argv[1]) == "--cost") return Cost(argv[2], steps);
    if (argc == 3 && std::string(argv[1]) == "--cost-ncurses") {
      CALLGRIND_START_INSTRUMENTATION;
      NcursesOutput(argv[2], steps, kNcursesWays[0], true);
      return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--show") {
      // The bytes of each step, escapes made readable.
      Renderer r(OurDialect(argv[2], std::getenv("NCURSES_NO_UTF8_ACS")));
      for (const Step& s : steps) {
        if (s.from) r.Render(*s.from);
        std::printf("== %s\n%s\n", s.name, Readable(r.Render(s.screen)).c_str());
      }
      return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--show-ncurses") {
      // The same for one way of ncurses (its number in the table, from 1).
      const size_t way = static_cast<size_t>(std::atoi(argv[3]));
      if (way < 1 || way > std::size(kNcursesWays)) return 2;
      std::vector<std::string> out = NcursesOutput(argv[2], steps, kNcursesWays[way - 1]);
      for (size_t k = 0; k < steps.size(); ++k) std::printf("== %s\n%s\n", steps[k].name, Readable(out[k]).c_str());
      return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--dump") {
      // The cells of the steps, for replaying through another renderer.
      FILE* f = std::fopen(argv[2], "wb");
      for (const Step& s : steps) std::fwrite(&s.screen, sizeof s.screen, 1, f);
      std::fclose(f);
      return 0;
    }
    // Ours as the environment has it, and with NCURSES_NO_UTF8_ACS=1; then
    // each way of ncurses 6.4, with ours (the first column) against it.
    const char* env = std::getenv("NCURSES_NO_UTF8_ACS");
    std::printf("| step | terminal | ours%s | ours, NCURSES_NO_UTF8_ACS=1 |", env ? " (NCURSES_NO_UTF8_ACS set)" : "");
    for (const NcursesWay& w : kNcursesWays) std::printf(" %s | ours / it |", w.name);
    std::printf("\n|---|---|---|---|");
    for (size_t k = 0; k < std::size(kNcursesWays); ++k) std::printf("---|---|");
    std::printf("\n");
    for (int i = 1; i < argc; ++i) {
      std::vector<size_t> ours = OurBytes(argv[i], steps, env);
      std::vector<size_t> utf8 = OurBytes(argv[i], steps, "1");
      std::vector<std::vector<long>> theirs;
      for (const NcursesWay& w : kNcursesWays) theirs.push_back(NcursesBytes(argv[i], steps, w));
      for (size_t k = 0; k < steps.size(); ++k) {
        std::printf("| %s | %s | %zu | %zu |", steps[k].name, argv[i], ours[k], utf8[k]);
        for (const auto& t : theirs) {
          if (t[k] > 0) std::printf(" %ld | %.2f |", t[k], static_cast<double>(ours[k]) / static_cast<double>(t[k]));
          else std::printf(" %ld | - |", t[k]);
        }
        std::printf("\n");
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render_steps: %s\n", e.what());
    return 1;
  }
  return 0;
}
