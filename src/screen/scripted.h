// A console for tests: keys come from a list, waits return at once, and
// presenting only keeps a copy of the screen. When the list runs out the read throws
// ScriptEnd, which ends the run under test.
#pragma once
#include <deque>
#include <stdexcept>
#include <vector>

#include "screen/screen.h"

struct ScriptEnd : std::runtime_error {
  ScriptEnd() : std::runtime_error("scripted keys ran out") {}
};

class ScriptedConsole : public Console {
 public:
  ScriptedConsole() = default;
  explicit ScriptedConsole(std::vector<KeyEvent> keys) : keys_(keys.begin(), keys.end()) {}

  void Push(KeyEvent k) { keys_.push_back(k); }
  void PushChar(uint8_t c) { keys_.push_back({false, c}); }
  void PushExtended(uint8_t scan) { keys_.push_back({true, scan}); }
  // Ordinary keys for every byte of a CP437 text.
  void PushText(std::string_view cp437) {
    for (char c : cp437) PushChar(static_cast<uint8_t>(c));
  }
  size_t Remaining() const { return keys_.size(); }
  int Presents() const { return presents_; }
  int WaitedMs() const { return waited_; }

  KeyEvent ReadKey() override {
    if (keys_.empty()) throw ScriptEnd();
    KeyEvent k = keys_.front();
    keys_.pop_front();
    return k;
  }
  // The screen as it stood at the latest read or wait.
  const ScreenBuffer& LastPresented() const { return last_; }

  void Present(const ScreenBuffer& screen) override {
    ++presents_;
    last_ = screen;
  }
  void Wait(int ms) override { waited_ += ms; }

 private:
  std::deque<KeyEvent> keys_;
  ScreenBuffer last_;
  int presents_ = 0;
  int waited_ = 0;
};
