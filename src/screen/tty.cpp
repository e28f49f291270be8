#include "screen/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "screen/cp437.h"

namespace {

// What the signal handlers may touch: plain data, set up before any
// handler is installed.
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_termSignal = 0;
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_continued = 0;
int g_inFd = 0;
int g_outFd = 1;
struct termios g_saved;
struct termios g_raw;
// The window-size request that gives back the size the window had, when
// start-up asked for a larger one; empty otherwise. It is sent only while
// the window has the size asked for: one resized by hand since is kept.
char g_sizeBack[32];
size_t g_sizeBackLen = 0;
int g_askedColumns = 0, g_askedRows = 0;

// What puts the terminal back, in its own dialect; made by Start().
char g_restore[256];
size_t g_restoreLen = 0;
// CAN first: it cuts short any sequence a signal interrupted half-written.
// Mouse reports go off whether or not they were asked for.
constexpr char kRestoreHead[] = "\x18\x1b[?1006l\x1b[?1000l";
// Reports of button presses and releases, in the SGR form (no column limit).
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";

// PALLO_NOMOUSE=1 leaves the mouse to the terminal, for selecting text.
bool MouseWanted() {
  const char* v = std::getenv("PALLO_NOMOUSE");
  return !v || !*v || std::strcmp(v, "0") == 0;
}

constexpr int kTermSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kSignalCount = 12;
struct sigaction g_oldActions[kSignalCount];
int g_oldSignals[kSignalCount];

void WriteRaw(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = ::write(fd, data, len);
    if (n > 0) {
      data += n;
      len -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // nothing more can be done for a terminal that fails
    }
  }
}

// The restore sequence and, when the window was asked to grow, the request
// for its old size.
void WriteRestore(int fd) {
  WriteRaw(fd, g_restore, g_restoreLen);
  if (g_sizeBackLen == 0) return;
  struct winsize ws {};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col == g_askedColumns && ws.ws_row == g_askedRows)
    WriteRaw(fd, g_sizeBack, g_sizeBackLen);
}

// A byte in this pipe wakes the key wait, so that a signal that lands
// between the check of the flags and the poll is not missed. Made once and
// never closed: a handler may write to it at any time.
int g_wake[2] = {-1, -1};

void Wake() {
  if (g_wake[1] < 0) return;
  int savedErrno = errno;
  char b = 1;
  [[maybe_unused]] ssize_t n = ::write(g_wake[1], &b, 1);  // full pipe: a wake-up is pending anyway
  errno = savedErrno;
}

void DrainWake() {
  char buf[64];
  while (g_wake[0] >= 0 && ::read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

void OnTermSignal(int sig) {
  if (g_termSignal != 0) {
    // The first one was not acted on (the program is stuck somewhere):
    // leave now, with the terminal restored.
    TtyConsole::EmergencyRestore();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  g_termSignal = sig;
  Wake();
}

void OnCrashSignal(int sig) {
  TtyConsole::EmergencyRestore();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}
void OnContinue(int) {
  g_continued = 1;
  Wake();
}

void Install(int sig, void (*handler)(int), int flags);

// Ctrl+Z: give the terminal back while stopped; the key loop takes it
// again after SIGCONT.
void OnSuspend(int) {
  int savedErrno = errno;
  if (g_active) {
    // Under a script the shell may have the terminal back already (the
    // script stopped first): from the background a write or a mode change
    // would stop the program by SIGTTOU, and SIGCONT would then only lead
    // to the stop below, with the terminal left to a stopped program. So
    // SIGTTOU waits, and the modes are the shell's to set once it has the
    // terminal.
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &old);
    WriteRaw(g_outFd, g_restore, g_restoreLen);
    if (::tcgetpgrp(g_inFd) == ::getpgrp()) ::tcsetattr(g_inFd, TCSANOW, &g_saved);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
  }
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);
  // Running again.
  Install(SIGTSTP, OnSuspend, 0);
  g_continued = 1;
  errno = savedErrno;
}

int g_installed = 0;

void Install(int sig, void (*handler)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;  // no SA_RESTART: poll and write return EINTR
  ::sigaction(sig, &sa, nullptr);
}

void InstallAll() {
  g_installed = 0;
  auto keep = [](int sig, void (*handler)(int), int flags) {
    ::sigaction(sig, nullptr, &g_oldActions[g_installed]);
    g_oldSignals[g_installed++] = sig;
    Install(sig, handler, flags);
  };
  for (int s : kTermSignals) {
    // What the parent chose to ignore (nohup, a background job) stays ignored.
    struct sigaction old {};
    ::sigaction(s, nullptr, &old);
    if (old.sa_handler != SIG_IGN) keep(s, OnTermSignal, 0);
  }
  for (int s : kCrashSignals) keep(s, OnCrashSignal, SA_RESETHAND | SA_NODEFER);
  keep(SIGWINCH, OnResize, 0);
  keep(SIGTSTP, OnSuspend, 0);
  keep(SIGCONT, OnContinue, 0);
  static_assert(std::size(kTermSignals) + std::size(kCrashSignals) + std::size(kOtherSignals) ==
                kSignalCount);
}

void RestoreAll() {
  for (int i = 0; i < g_installed; ++i) ::sigaction(g_oldSignals[i], &g_oldActions[i], nullptr);
  g_installed = 0;
}

int64_t NowMs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TtyConsole::TtyConsole(int inFd, int outFd, std::shared_ptr<const Dialect> dialect)
    : in_(inFd), out_(outFd), dialect_(dialect), renderer_(dialect), decoder_(KeyDecoder::EscDelayFromEnv()) {
  decoder_.SetKeys(dialect_->caps.keys);
  decoder_.SetCharset(dialect_->charset);
}

TtyConsole::~TtyConsole() { Stop(); }

bool TtyConsole::StdioIsTerminal() { return ::isatty(0) == 1 && ::isatty(1) == 1; }

void TtyConsole::EmergencyRestore() {
  if (!g_active) return;
  g_active = 0;
  WriteRestore(g_outFd);
  ::tcsetattr(g_inFd, TCSANOW, &g_saved);
}

void TtyConsole::Start() {
  if (started_) return;
  if (g_active) throw std::logic_error("a terminal console is already started");
  struct termios saved;
  if (::tcgetattr(in_, &saved) != 0)
    throw std::system_error(errno, std::generic_category(), "tcgetattr");

  struct termios raw = saved;
  // Every byte as typed, no echo; Ctrl+S and Ctrl+Q reach the program.
  // ISIG stays on so that Ctrl+C still interrupts.
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  g_inFd = in_;
  g_outFd = out_;
  {
    const TermCaps& c = dialect_->caps;
    std::string restore = kRestoreHead + c.attrsOff;
    if (dialect_->usesLineDrawing) restore += c.exitAcs;
    restore += c.wrapOn + c.cursorShow + c.exitCa;
    // Without an alternate screen the last frame stays on the terminal: the
    // shell's prompt goes below it, not into its middle.
    if (c.exitCa.empty() && c.cup.size() >= static_cast<size_t>(kScreenWidth) * kScreenHeight)
      restore += c.cup[static_cast<size_t>(kScreenHeight - 1) * kScreenWidth] + "\r\n";
    g_restoreLen = std::min(restore.size(), sizeof g_restore);
    std::memcpy(g_restore, restore.data(), g_restoreLen);
  }
  g_saved = saved;
  g_raw = raw;
  g_termSignal = 0;
  g_resized = 0;
  g_continued = 0;
  g_active = 1;
  started_ = true;
  mouse_ = MouseWanted();
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) g_wake[0] = g_wake[1] = -1;
  DrainWake();
  InstallAll();
  try {
    EnterRawMode();
  } catch (...) {
    Stop();
    throw;
  }
  QuerySize();
  g_sizeBackLen = 0;
  if (TooSmall()) AskForFullSize();
  renderer_.Invalidate();
  tooSmallShown_ = false;
}

void TtyConsole::AskForFullSize() {
  // The xterm window-size request; terminals that do not honour it ignore
  // it. A side that is large enough already is kept.
  int n = std::snprintf(g_sizeBack, sizeof g_sizeBack, "\x1b[8;%d;%dt", rows_, columns_);
  g_sizeBackLen = n > 0 && static_cast<size_t>(n) < sizeof g_sizeBack ? static_cast<size_t>(n) : 0;
  g_askedRows = std::max(rows_, kMinRows);
  g_askedColumns = std::max(columns_, kMinColumns);
  char ask[32];
  int m = std::snprintf(ask, sizeof ask, "\x1b[8;%d;%dt", g_askedRows, g_askedColumns);
  WriteAll(ask, static_cast<size_t>(m));
}

void TtyConsole::EnterRawMode() {
  if (::tcsetattr(in_, TCSAFLUSH, &g_raw) != 0) throw TerminalLost{};
  const TermCaps& c = dialect_->caps;
  std::string setup = c.enterCa + c.wrapOff + c.cursorHide;
  if (dialect_->usesLineDrawing) setup += c.enableAcs;
  WriteAll(setup.data(), setup.size());
  if (mouse_) WriteAll(kMouseOn, sizeof kMouseOn - 1);
}

void TtyConsole::Stop() {
  if (!started_) return;
  started_ = false;
  WriteRestore(out_);
  g_sizeBackLen = 0;
  ::tcsetattr(in_, TCSAFLUSH, &g_saved);
  g_active = 0;
  RestoreAll();
  g_resized = 0;
  g_continued = 0;
}

void TtyConsole::QuerySize() {
  struct winsize ws {};
  if (::ioctl(out_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
    if (::ioctl(in_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) {
      // A terminal that does not tell its size: take it as large enough.
      columns_ = kMinColumns;
      rows_ = kMinRows;
      return;
    }
  }
  columns_ = ws.ws_col;
  rows_ = ws.ws_row;
}

bool TtyConsole::ActOnSignals() {
  if (g_termSignal != 0) throw TerminalSignal{g_termSignal};
  bool redraw = false;
  if (g_continued) {
    g_continued = 0;
    g_active = 1;
    EnterRawMode();
    g_resized = 1;  // the size may have changed while stopped
  }
  if (g_resized) {
    g_resized = 0;
    QuerySize();
    renderer_.Invalidate();
    tooSmallShown_ = false;
    redraw = true;
  }
  return redraw;
}

void TtyConsole::Draw() {
  if (TooSmall()) {
    if (tooSmallShown_) return;
    std::string msg = Notice();
    WriteAll(msg.data(), msg.size());
    tooSmallShown_ = true;
    renderer_.Invalidate();
    return;
  }
  tooSmallShown_ = false;
  if (!hasScreen_) return;
  std::string out = renderer_.Render(screen_);
  WriteAll(out.data(), out.size());
}

std::string TtyConsole::Notice() const {
  const std::string text = "Ikkuna on liian pieni ("_cp + std::to_string(columns_) + "x" + std::to_string(rows_) +
                           "): tarvitaan vähintään 80x25 merkkiä. q lopettaa ohjelman."_cp;
  // Lines of whole words; a word longer than the window is cut.
  std::vector<std::string> lines(1);
  const size_t width = static_cast<size_t>(std::max(columns_, 1));
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (!word.empty()) {
      std::string& line = lines.back();
      size_t need = line.empty() ? word.size() : line.size() + 1 + word.size();
      if (need <= width) {
        line += (line.empty() ? "" : " ") + word;
        word.clear();
      } else if (line.empty()) {
        line = word.substr(0, width);
        word.erase(0, width);
        lines.emplace_back();
      } else {
        lines.emplace_back();
      }
    }
  }
  if (lines.back().empty()) lines.pop_back();
  const Dialect& d = *dialect_;
  std::string out = d.caps.attrsOff + d.caps.clear;
  const std::string newline = d.caps.down1.empty() ? "\r\n" : d.caps.carriageReturn + d.caps.down1;
  for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(std::max(rows_, 1)); ++i) {
    if (i > 0) out += newline;
    for (unsigned char ch : lines[i]) {
      // Outside the line-drawing set: a character shown only there has
      // its plain stand-in.
      const Dialect::Glyph& g = d.glyphs[ch];
      out.append(g.bytes, g.len);
    }
  }
  return out;
}

void TtyConsole::Present(const ScreenBuffer& screen) {
  screen_ = screen;
  hasScreen_ = true;
  ActOnSignals();
  Draw();
}

KeyEvent TtyConsole::ReadKey() {
  char buf[256];
  for (;;) {
    if (ActOnSignals()) Draw();
    while (auto k = decoder_.Next()) {
      if (!TooSmall()) return *k;
      // At the too-small notice q ends the program; other keys are dropped.
      if (*k == KeyEvent{false, 'q'}) throw TerminalQuit{};
    }
    int64_t deadline = decoder_.Deadline();
    int timeout = -1;
    if (deadline >= 0) timeout = static_cast<int>(std::max<int64_t>(0, deadline - NowMs()));
    struct pollfd fds[2] = {{in_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const struct pollfd& p = fds[0];
    int r = ::poll(fds, g_wake[0] >= 0 ? 2 : 1, timeout);
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw TerminalLost{};
    }
    if (r == 0) {
      decoder_.Tick(NowMs());
      continue;
    }
    if (fds[1].revents & POLLIN) DrainWake();  // a signal: acted on at the top
    if (p.revents & POLLNVAL) throw TerminalLost{};
    if (p.revents == 0) continue;
    ssize_t n = ::read(in_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)), NowMs());
    } else if (n == 0) {
      throw TerminalLost{};
    } else if (errno != EINTR && errno != EAGAIN) {
      throw TerminalLost{};
    }
  }
}

void TtyConsole::Wait(int milliseconds) {
  const int64_t end = NowMs() + std::max(0, milliseconds);
  for (;;) {
    if (ActOnSignals()) Draw();
    int64_t left = end - NowMs();
    if (left <= 0) return;
    struct pollfd wake {g_wake[0], POLLIN, 0};
    if (::poll(&wake, g_wake[0] >= 0 ? 1 : 0, static_cast<int>(left)) > 0) DrainWake();
  }
}

void TtyConsole::WriteAll(const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = ::write(out_, data, len);
    if (n > 0) {
      data += n;
      len -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (g_termSignal != 0) throw TerminalSignal{g_termSignal};
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd p {out_, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    throw TerminalLost{};
  }
}
