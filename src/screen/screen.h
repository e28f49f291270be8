// The 80x25 text screen every part of the program draws on, and the
// keyboard and wait that go with it. Drawing only touches the cell buffer;
// a console back end presents it and supplies keys.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

constexpr int kScreenWidth = 80;
constexpr int kScreenHeight = 25;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;  // PC attribute: background * 16 + foreground
  bool operator==(const Cell&) const = default;
};

struct ScreenBuffer {
  std::array<Cell, kScreenWidth * kScreenHeight> cells{};
  int cursorX = 1;  // 1-based column
  int cursorY = 1;  // 1-based row
  uint8_t attr = 0x07;
  bool cursorHidden = false;

  Cell& at(int x, int y) { return cells[(y - 1) * kScreenWidth + (x - 1)]; }
  const Cell& at(int x, int y) const { return cells[(y - 1) * kScreenWidth + (x - 1)]; }
};

// One key as the keyboard delivers it: an ordinary character (CP437 code)
// or an extended key with its scan code. A press of the left mouse button
// comes as the extended key scan::Click with the cell it hit.
struct KeyEvent {
  bool extended = false;
  uint8_t code = 0;
  int x = 0, y = 0;  // a click: 1-based column and row; may lie off the screen
  bool operator==(const KeyEvent&) const = default;
};

// Codes of the ordinary keys the program tells apart by name.
namespace key {
constexpr uint8_t Backspace = 8, Enter = 13, Esc = 27;
}  // namespace key

// Scan codes of the extended keys the program and its back ends know.
namespace scan {
constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                  F9 = 67, F10 = 68, F11 = 133, F12 = 134;
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                  PgDn = 81, Ins = 82, Del = 83;
// No key of the keyboard: a mouse click, seen only through ReadKeyOrClick.
constexpr uint8_t Click = 250;
}  // namespace scan

class Console {
 public:
  virtual ~Console() = default;
  // Blocks until a key arrives. Throws when the input is gone for good.
  virtual KeyEvent ReadKey() = 0;
  // Shows the buffer; called before every blocking read and every wait.
  virtual void Present(const ScreenBuffer& screen) = 0;
  virtual void Wait(int milliseconds) = 0;
};

// The one screen of the program.
extern ScreenBuffer Screen;

// Installs the back end (not owned). Without one, reads throw.
void SetConsole(Console* console);
Console* ActiveConsole();

// Platform text-screen operations, all on Screen.
void ClearScreen();                 // blanks in the current attribute, cursor to (1, 1)
void MoveCursor(int x, int y);      // off-screen positions leave the cursor alone
void PutChar(uint8_t ch);           // at the cursor; wraps, scrolls past (80, 25)
void PutText(std::string_view text);
void SetTextBackground(int background);  // 0..7
void SetTextForeground(int foreground);  // 0..15 (16 and up: blink form, mod 16)
void HideCursor();
// Reads one key: an ordinary key gives its code; an extended key gives 0,
// and its scan code on the next call. Mouse clicks are passed over.
int ReadKey();
// ReadKey that gives mouse clicks too, as 0 and then scan::Click; the
// place of the click is then LastClick().
int ReadKeyOrClick();
struct ClickPlace {
  int x = 0, y = 0;
};
ClickPlace LastClick();
void WaitMs(int milliseconds);
// Waits for any one key; an extended key is taken whole.
void WaitForKey();
// Reads keys until a lower-case k or e: true for k. Every other key,
// capitals and extended keys included, is passed over.
bool ReadYesNo();
// Drops a scan code still waiting after a 0 (for a fresh start in tests).
void ResetKeyboard();
// The screen, the keyboard's waiting scan code, the last click and the
// help place back to their start; the console and the help painter stay.
void ResetScreenValues();

// Help over any screen. Every key read gives F1 (and ?, where the painter
// allows it) to the help painter instead of the caller: the painter draws
// the page for the place the user is at, the next key or click is taken
// whole, and the screen comes back exactly as it was, so a half-typed entry
// goes on where it stood. The place is a topic set by the floors above
// (opaque here) and the kind of entry the key read serves.
enum class KeyEntry : uint8_t {
  None,       // the screen's own keys
  AnyKey,     // a notice or a listing waits for one key
  YesNo,      // a k/e question
  Number,     // digits typed into a field
  Date,       // a date typed as PP.KK.VV
  DateOffer,  // an offered date: k takes it, another key types a new one
  Odds,       // odds typed with a decimal point
  Text,       // a name or other text typed
};
// Draws the page for (topic, entry); false when it shows none (then the
// key goes to the caller as usual). byQuestionMark: the key was ?, which
// a place that takes typed text keeps as a character.
using HelpPainter = bool (*)(int topic, KeyEntry entry, bool byQuestionMark);
void SetHelpPainter(HelpPainter painter);
int CurrentHelpTopic();
KeyEntry CurrentKeyEntry();
// The topic and the entry kind in force while a scope lives; the old one
// comes back when it ends.
class HelpTopicScope {
 public:
  explicit HelpTopicScope(int topic);
  ~HelpTopicScope();
  HelpTopicScope(const HelpTopicScope&) = delete;
  HelpTopicScope& operator=(const HelpTopicScope&) = delete;

 private:
  int saved_;
};
class KeyEntryScope {
 public:
  explicit KeyEntryScope(KeyEntry entry);
  ~KeyEntryScope();
  KeyEntryScope(const KeyEntryScope&) = delete;
  KeyEntryScope& operator=(const KeyEntryScope&) = delete;

 private:
  KeyEntry saved_;
};
