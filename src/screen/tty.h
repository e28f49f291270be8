// The console on a real terminal: raw keyboard through termios, the
// alternate screen, mouse clicks unless PALLO_NOMOUSE=1, the buffer
// presented as a diff of what changed, all in the terminal's own dialect.
// The terminal is put back on every way out: Stop(), a termination signal
// (raised again by main after Stop()), or a crash signal.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "screen/keydecoder.h"
#include "screen/render.h"
#include "screen/screen.h"

// A termination signal (SIGTERM, SIGHUP, SIGQUIT, SIGINT) arrived; thrown out
// of the key read or the wait. main calls Stop() and raises it again with
// its default action.
struct TerminalSignal {
  int sig;
};

// The terminal is gone (end of input, a hang-up, an I/O error).
struct TerminalLost {};

// q was typed at the notice of a too-small window: the user ends the program.
struct TerminalQuit {};

class TtyConsole : public Console {
 public:
  // Smallest terminal the screen fits in.
  static constexpr int kMinColumns = kScreenWidth;
  static constexpr int kMinRows = kScreenHeight;

  // The built-in description unless another is given.
  explicit TtyConsole(int inFd = 0, int outFd = 1, std::shared_ptr<const Dialect> dialect = BuiltinDialect());
  ~TtyConsole() override;
  TtyConsole(const TtyConsole&) = delete;
  TtyConsole& operator=(const TtyConsole&) = delete;

  // Both standard input and standard output are terminals.
  static bool StdioIsTerminal();

  // Raw mode, alternate screen, autowrap off, cursor hidden, signal handlers.
  // One console at a time may be started.
  void Start();
  // Puts the terminal back as it was. Safe to call more than once.
  void Stop();
  // Puts the terminal back from a signal handler: async-signal-safe, does
  // nothing when no console is started.
  static void EmergencyRestore();

  KeyEvent ReadKey() override;
  void Present(const ScreenBuffer& screen) override;
  void Wait(int milliseconds) override;

 private:
  // Handles what the signal handlers left; true when the screen must be
  // drawn again. Throws TerminalSignal.
  bool ActOnSignals();
  void QuerySize();
  // Asks the terminal to make the window at least 80x25; Stop() asks for
  // the old size back if the window still has the size asked for.
  void AskForFullSize();
  // The too-small notice, broken between words to the window's width.
  std::string Notice() const;
  bool TooSmall() const { return columns_ < kMinColumns || rows_ < kMinRows; }
  void Draw();
  void EnterRawMode();
  void WriteAll(const char* data, size_t len);

  int in_, out_;
  bool started_ = false;
  bool mouse_ = true;  // mouse reports asked for
  int columns_ = kMinColumns, rows_ = kMinRows;
  bool tooSmallShown_ = false;
  bool hasScreen_ = false;
  ScreenBuffer screen_;  // the latest screen presented, for redraws
  std::shared_ptr<const Dialect> dialect_;
  Renderer renderer_;
  KeyDecoder decoder_;
};
