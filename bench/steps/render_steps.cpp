// The bytes each step of a user's first minute costs on a terminal, by our
// renderer and by ncurses drawing the very same cells; and, under
// valgrind's callgrind, the instructions of a highlight move and of a
// frame with nothing changed.
//
//   render_steps TERM...        the step-bytes table
//   render_steps --cost TERM    instruction counts (run under callgrind:
//     valgrind --tool=callgrind --collect-atstart=no render_steps --cost xterm-256color)
//   render_steps --cost-ncurses TERM   the same for ncurses' refresh of the same frames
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

// The same screens through ncurses; the bytes of each refresh.
// measure: the refreshes of steps 2 and 3 (highlight move, nothing changed)
// run under callgrind's collection, each dumped on its own.
std::vector<long> NcursesBytes(const char* type, const std::vector<Step>& steps, bool measure = false) {
  std::setlocale(LC_ALL, "C.UTF-8");
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* scr = newterm(type, out, in);
  if (!scr) throw std::runtime_error(std::string("ncurses knows no ") + type);
  set_term(scr);
  start_color();
  curs_set(0);
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int a = 1; a < 128; ++a) {
    int fg = a & 15, bg = (a >> 4) & 7;
    init_pair(static_cast<short>(a), static_cast<short>(kAnsi[fg & 7] + (fg & 8 && COLORS >= 16 ? 8 : 0)),
              static_cast<short>(kAnsi[bg]));
  }
  init_pair(128, COLOR_BLACK, COLOR_BLACK);
  std::vector<long> bytes;
  long before = 0;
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
        setcchar(&cc, w, attrs, static_cast<short>(a == 0 ? 128 : a), nullptr);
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
    long now = std::ftell(out);
    bytes.push_back(now - before);
    before = now;
  }
  endwin();
  delscreen(scr);
  std::fclose(out);
  std::fclose(in);
  return bytes;
}

std::vector<size_t> OurBytes(const char* type, const std::vector<Step>& steps) {
  auto caps = LoadTerminfo(type);
  if (!caps) throw std::runtime_error(std::string("no terminfo entry for ") + type);
  Renderer r(MakeDialect(*caps, Charset::Utf8()));
  std::vector<size_t> bytes;
  for (const Step& s : steps) {
    if (s.from) r.Render(*s.from);
    bytes.push_back(r.Render(s.screen).size());
  }
  // The terminal's set-up and the mouse request go out before the first frame.
  bytes[0] += caps->enterCa.size() + caps->wrapOff.size() + caps->cursorHide.size() + 16;
  return bytes;
}

int Cost(const char* type, const std::vector<Step>& steps) {
  auto caps = LoadTerminfo(type);
  if (!caps) return 1;
  Renderer r(MakeDialect(*caps, Charset::Utf8()));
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
      NcursesBytes(argv[2], steps, true);
      return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--show") {
      // The bytes of each step, escapes made readable.
      auto caps = LoadTerminfo(argv[2]);
      if (!caps) return 1;
      Renderer r(MakeDialect(*caps, Charset::Utf8()));
      for (const Step& s : steps) {
        if (s.from) r.Render(*s.from);
        std::string out;
        for (unsigned char c : r.Render(s.screen)) out += c == 0x1b ? std::string("^[") : c == '\r' ? std::string("^M") : c == '\n' ? std::string("^J\n") : std::string(1, static_cast<char>(c));
        std::printf("== %s\n%s\n", s.name, out.c_str());
      }
      return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--dump") {
      // The cells of the steps, for replaying through another renderer.
      FILE* f = std::fopen(argv[2], "wb");
      for (const Step& s : steps) std::fwrite(&s.screen, sizeof s.screen, 1, f);
      std::fclose(f);
      return 0;
    }
    std::printf("| step | terminal | ours | ncurses 6.4 | ours / ncurses |\n|---|---|---|---|---|\n");
    for (int i = 1; i < argc; ++i) {
      std::vector<size_t> ours = OurBytes(argv[i], steps);
      std::vector<long> theirs = NcursesBytes(argv[i], steps);
      for (size_t k = 0; k < steps.size(); ++k)
        std::printf("| %s | %s | %zu | %ld | %s |\n", steps[k].name, argv[i], ours[k], theirs[k],
                    theirs[k] > 0 ? std::to_string(static_cast<double>(ours[k]) / theirs[k]).substr(0, 4).c_str() : "-");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "render_steps: %s\n", e.what());
    return 1;
  }
  return 0;
}
