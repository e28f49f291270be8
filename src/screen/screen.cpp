/*
 * Drawing calls change only the shared Screen buffer, which reaches the installed console when a
 * key is read or a wait starts. A key read presents the buffer, offers the key to the help
 * painter, and hands it to the caller only if no help page took it. An extended key takes two
 * reads: 0 first, then its code, held in g_pendingScan in between. The help topic and entry kind
 * are also shared state, set and put back by scope objects.
 */
#include "screen/screen.h"

#include <stdexcept>

ScreenBuffer Screen;

namespace {
Console* g_console = nullptr;
int g_pendingScan = -1;

void ScrollUp() {
  // Going from the top down, each row is read before it is overwritten.
  for (int y = 1; y < kScreenHeight; ++y)
    for (int x = 1; x <= kScreenWidth; ++x) Screen.at(x, y) = Screen.at(x, y + 1);
  for (int x = 1; x <= kScreenWidth; ++x) Screen.at(x, kScreenHeight) = Cell{' ', Screen.attr};
}
}  // namespace

void SetConsole(Console* console) { g_console = console; }
Console* ActiveConsole() { return g_console; }

void ClearScreen() {
  for (auto& c : Screen.cells) c = Cell{' ', Screen.attr};
  Screen.cursorX = 1;
  Screen.cursorY = 1;
}

void MoveCursor(int x, int y) {
  if (x < 1 || x > kScreenWidth || y < 1 || y > kScreenHeight) return;
  Screen.cursorX = x;
  Screen.cursorY = y;
}

void PutChar(uint8_t ch) {
  Screen.at(Screen.cursorX, Screen.cursorY) = Cell{ch, Screen.attr};
  if (++Screen.cursorX > kScreenWidth) {
    Screen.cursorX = 1;
    // Writing at (80, 25) scrolls at once: the column wraps to 1, the row would be 26, so the text
    // moves up and the cursor stays on row 25.
    if (++Screen.cursorY > kScreenHeight) {
      ScrollUp();
      Screen.cursorY = kScreenHeight;
    }
  }
}

void PutText(std::string_view text) {
  for (char c : text) PutChar(static_cast<uint8_t>(c));
}

void SetTextBackground(int background) {
  // 0x8F keeps the foreground and the blink bit: background 1 on 0x07 gives 0x17.
  Screen.attr = static_cast<uint8_t>((Screen.attr & 0x8F) | ((background & 7) << 4));
}

void SetTextForeground(int foreground) {
  uint8_t fg = static_cast<uint8_t>(foreground & 0x0F);
  // Foreground 20 on 0x17 gives 0x94: colour 4, background 1 kept, blink bit set.
  uint8_t blink = foreground >= 16 ? 0x80 : 0;
  Screen.attr = static_cast<uint8_t>((Screen.attr & 0x70) | fg | blink);
}

void HideCursor() { Screen.cursorHidden = true; }

namespace {
ClickPlace g_lastClick;
HelpPainter g_helpPainter = nullptr;
int g_helpTopic = 0;
KeyEntry g_keyEntry = KeyEntry::None;

// The screen as it was, back when the help ends, however it ends.
struct ScreenKeeper {
  ScreenBuffer saved = Screen;
  ~ScreenKeeper() { Screen = saved; }
};

// True when k was a help key and its page has come and gone.
bool HelpTaken(const KeyEvent& k) {
  if (!g_helpPainter) return false;
  const bool f1 = k.extended && k.code == scan::F1;
  const bool question = !k.extended && k.code == '?';
  if (!f1 && !question) return false;
  // Copied before the painter can draw, so the screen also comes back when the painter declines or
  // ReadKey throws.
  ScreenKeeper keep;
  if (!g_helpPainter(g_helpTopic, g_keyEntry, question)) return false;
  g_console->Present(Screen);
  g_console->ReadKey();  // any key or click, taken whole: it reaches no screen
  return true;
}

int ReadFromConsole(bool clicks) {
  // The second half of an extended key needs no console and presents nothing.
  if (g_pendingScan >= 0) {
    int code = g_pendingScan;
    g_pendingScan = -1;
    return code;
  }
  if (!g_console) throw std::runtime_error("no console");
  for (;;) {
    g_console->Present(Screen);
    KeyEvent k = g_console->ReadKey();
    if (HelpTaken(k)) continue;
    if (k.extended && k.code == scan::Click) {
      if (!clicks) continue;
      // Stored before the 0 is returned, so LastClick() is already right when the caller sees the
      // click.
      g_lastClick = {k.x, k.y};
    }
    if (k.extended) {
      g_pendingScan = k.code;
      return 0;
    }
    return k.code;
  }
}
}  // namespace

int ReadKey() { return ReadFromConsole(false); }
int ReadKeyOrClick() { return ReadFromConsole(true); }
ClickPlace LastClick() { return g_lastClick; }

void WaitMs(int milliseconds) {
  if (!g_console) return;
  g_console->Present(Screen);
  g_console->Wait(milliseconds);
}

void WaitForKey() {
  KeyEntryScope entry(KeyEntry::AnyKey);
  // The second read collects the scan code, which would otherwise answer the next read.
  if (ReadKey() == 0) ReadKey();
}

bool ReadYesNo() {
  KeyEntryScope entry(KeyEntry::YesNo);
  for (;;) {
    int key = ReadKey();
    if (key == 'k') return true;
    if (key == 'e') return false;
    // Dropped unread, since a scan code equal to 'k' or 'e' would pass for an answer.
    if (key == 0) ReadKey();
  }
}

void ResetKeyboard() { g_pendingScan = -1; }

void ResetScreenValues() {
  Screen = ScreenBuffer{};
  ResetKeyboard();
  g_lastClick = ClickPlace{};
  g_helpTopic = 0;
  g_keyEntry = KeyEntry::None;
}

void SetHelpPainter(HelpPainter painter) { g_helpPainter = painter; }
int CurrentHelpTopic() { return g_helpTopic; }
KeyEntry CurrentKeyEntry() { return g_keyEntry; }

// The old topic is saved before the new one is set, so nested scopes unwind in order.
HelpTopicScope::HelpTopicScope(int topic) : saved_(g_helpTopic) { g_helpTopic = topic; }
HelpTopicScope::~HelpTopicScope() { g_helpTopic = saved_; }
KeyEntryScope::KeyEntryScope(KeyEntry entry) : saved_(g_keyEntry) { g_keyEntry = entry; }
KeyEntryScope::~KeyEntryScope() { g_keyEntry = saved_; }
