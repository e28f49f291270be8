#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "screen/cp437.h"
#include "screen/keydecoder.h"

namespace {

KeyEvent Ch(uint8_t c) { return {false, c}; }
KeyEvent Ex(uint8_t scan) { return {true, scan}; }
KeyEvent Click(int x, int y) { return {true, scan::Click, x, y}; }
const KeyEvent kEscKey = Ch(key::Esc);

std::vector<KeyEvent> Drain(KeyDecoder& d) {
  std::vector<KeyEvent> keys;
  while (auto k = d.Next()) keys.push_back(*k);
  return keys;
}

std::string Show(const std::vector<KeyEvent>& keys) {
  std::string s;
  for (const auto& k : keys) {
    s += (k.extended ? "ext " : "chr ") + std::to_string(k.code);
    if (k.extended && k.code == scan::Click) s += " at " + std::to_string(k.x) + "," + std::to_string(k.y);
    s += "; ";
  }
  return s;
}

std::string Printable(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1B) s += "ESC";
    else if (c < 0x20 || c >= 0x7F) s += "\\x" + std::to_string(c);
    else s += static_cast<char>(c);
  }
  return s;
}

// Feeds the chunks one millisecond apart (well inside the Esc delay) and
// returns what came out without any timeout taking effect.
std::vector<KeyEvent> FeedChunks(KeyDecoder& d, const std::vector<std::string>& chunks) {
  int64_t t = 1000;
  for (const auto& c : chunks) d.Feed(c, t++);
  return Drain(d);
}

struct Case {
  std::string bytes;
  std::vector<KeyEvent> keys;
};

// Complete input: every key is known as soon as its last byte arrives.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // CSI and SS3 cursor keys
      {"\x1b[A", {Ex(scan::Up)}},
      {"\x1b[B", {Ex(scan::Down)}},
      {"\x1b[C", {Ex(scan::Right)}},
      {"\x1b[D", {Ex(scan::Left)}},
      {"\x1b[H", {Ex(scan::Home)}},
      {"\x1b[F", {Ex(scan::End)}},
      {"\x1bOA", {Ex(scan::Up)}},
      {"\x1bOB", {Ex(scan::Down)}},
      {"\x1bOC", {Ex(scan::Right)}},
      {"\x1bOD", {Ex(scan::Left)}},
      {"\x1bOH", {Ex(scan::Home)}},
      {"\x1bOF", {Ex(scan::End)}},
      {"\x1bOP", {Ex(scan::F1)}},
      {"\x1bOQ", {Ex(scan::F2)}},
      {"\x1bOR", {Ex(scan::F3)}},
      {"\x1bOS", {Ex(scan::F4)}},
      // vt220 forms
      {"\x1b[1~", {Ex(scan::Home)}},
      {"\x1b[2~", {Ex(scan::Ins)}},
      {"\x1b[3~", {Ex(scan::Del)}},
      {"\x1b[4~", {Ex(scan::End)}},
      {"\x1b[5~", {Ex(scan::PgUp)}},
      {"\x1b[6~", {Ex(scan::PgDn)}},
      {"\x1b[11~", {Ex(scan::F1)}},
      {"\x1b[12~", {Ex(scan::F2)}},
      {"\x1b[13~", {Ex(scan::F3)}},
      {"\x1b[14~", {Ex(scan::F4)}},
      {"\x1b[15~", {Ex(scan::F5)}},
      {"\x1b[17~", {Ex(scan::F6)}},
      {"\x1b[18~", {Ex(scan::F7)}},
      {"\x1b[19~", {Ex(scan::F8)}},
      {"\x1b[20~", {Ex(scan::F9)}},
      {"\x1b[21~", {Ex(scan::F10)}},
      {"\x1b[23~", {Ex(scan::F11)}},
      {"\x1b[24~", {Ex(scan::F12)}},
      // linux console
      {"\x1b[[A", {Ex(scan::F1)}},
      {"\x1b[[B", {Ex(scan::F2)}},
      {"\x1b[[C", {Ex(scan::F3)}},
      {"\x1b[[D", {Ex(scan::F4)}},
      {"\x1b[[E", {Ex(scan::F5)}},
      // rxvt
      {"\x1b[7~", {Ex(scan::Home)}},
      {"\x1b[8~", {Ex(scan::End)}},
      {"\x1b[2$", {Ex(scan::Ins)}},
      {"\x1b[5^", {Ex(scan::PgUp)}},
      {"\x1b[21$", {Ex(scan::F10)}},
      {"\x1bOa", {Ex(scan::Up)}},
      {"\x1b[d", {Ex(scan::Left)}},
      // modifiers give the plain key
      {"\x1b[1;5A", {Ex(scan::Up)}},
      {"\x1b[1;2B", {Ex(scan::Down)}},
      {"\x1b[1;3C", {Ex(scan::Right)}},
      {"\x1b[1;5D", {Ex(scan::Left)}},
      {"\x1b[1;5H", {Ex(scan::Home)}},
      {"\x1b[1;2F", {Ex(scan::End)}},
      {"\x1b[1;2P", {Ex(scan::F1)}},
      {"\x1b[1;5S", {Ex(scan::F4)}},
      {"\x1b[3;5~", {Ex(scan::Del)}},
      {"\x1b[5;3~", {Ex(scan::PgUp)}},
      {"\x1b[21;2~", {Ex(scan::F10)}},
      {"\x1b[24;6~", {Ex(scan::F12)}},
      // ordinary keys
      {"\r", {Ch(key::Enter)}},
      {"\n", {Ch(key::Enter)}},
      {"\x7f", {Ch(key::Backspace)}},
      {"\x08", {Ch(key::Backspace)}},
      {"\t", {Ch(9)}},
      {"k", {Ch('k')}},
      {"e", {Ch('e')}},
      {"\x01", {Ch(1)}},
      {std::string(1, '\0') + "a", {Ch('a')}},
      // several keys arriving together
      {"ab\x1b[Ac", {Ch('a'), Ch('b'), Ex(scan::Up), Ch('c')}},
      {"\x1b[A\x1b[B\x1bOP", {Ex(scan::Up), Ex(scan::Down), Ex(scan::F1)}},
      {"\x1b[21~\x1b[C\x1b[C\x1b[B\r", {Ex(scan::F10), Ex(scan::Right), Ex(scan::Right),
                                       Ex(scan::Down), Ch(key::Enter)}},
      // Esc before a byte that starts no sequence: Esc, then that key
      {"\x1bx", {kEscKey, Ch('x')}},
      {"\x1b\x1b[A", {kEscKey, Ex(scan::Up)}},
      {"\x1b\r", {kEscKey, Ch(key::Enter)}},
      // unknown complete sequences leave nothing behind
      {"\x1b[99~", {}},
      {"x\x1b[200~y", {Ch('x'), Ch('y')}},
      {"\x1b[?1;2c", {}},
      {"\x1b[Z1", {Ch('1')}},
      {"\x1bOZ", {}},
      {"\x1b[[Z", {}},
      {"\x1b[E", {}},
      // mouse reports: a press of the left button is a click, the rest is dropped
      {"\x1b[<0;12;5M", {Click(12, 5)}},
      {"\x1b[<0;12;5m", {}},                   // release
      {"\x1b[<0;300;120M", {Click(300, 120)}},  // no column limit
      {"\x1b[<2;5;7M\x1b[<1;5;7M", {}},         // right and middle button
      {"\x1b[<64;5;7M\x1b[<65;5;7M", {}},       // wheel
      {"\x1b[<32;5;7M", {}},                    // motion with the button down
      {"\x1b[<4;5;7M\x1b[<16;5;7M", {}},        // with Shift, with Ctrl
      {"a\x1b[<0;36;2Mb", {Ch('a'), Click(36, 2), Ch('b')}},
      {"\x1b[A\x1b[<0;1;1M\x1b[<0;1;1m\r", {Ex(scan::Up), Click(1, 1), Ch(key::Enter)}},
      {"\x1b[<0;5;7M\x1b[<0;6;8M", {Click(5, 7), Click(6, 8)}},
      // ... and a broken one never eats the key after it
      {"\x1b[<0;12Mk", {Ch('k')}},       // a field short
      {"\x1b[<0;1;2;3Mk", {Ch('k')}},    // a field too many
      {"\x1b[<;1;2Mk", {Ch('k')}},       // an empty field
      {"\x1b[<0;5k", {Ch('k')}},         // cut off by a key
      {"\x1b[<0;5\x1b[A", {Ex(scan::Up)}},  // cut off by the next sequence
      {"\x1b[<0;99999999;1Mz", {Ch('z')}},  // a number past any screen
      // the old report form: ESC [ M and three bytes that are never keys
      {"\x1b[M !!", {Click(1, 1)}},
      {"\x1b[M#!!k", {Ch('k')}},               // release
      {"x\x1b[M D%y", {Ch('x'), Click(36, 5), Ch('y')}},
      // UTF-8 to CP437
      {"ä", {Ch(0x84)}},
      {"ö", {Ch(0x94)}},
      {"Ä", {Ch(0x8E)}},
      {"Pää", {Ch('P'), Ch(0x84), Ch(0x84)}},
      {"─", {Ch(0xC4)}},
      {"a€b", {Ch('a'), Ch('b')}},       // no CP437 form
      {"\xF0\x9F\x98\x80z", {Ch('z')}},  // four-byte character without one
      {"♪←", {}},                        // CP437 glyphs of control codes
      {"\xFF" "a", {Ch('a')}},           // invalid byte
      {"\xC3" "a", {Ch('a')}},           // lead byte without continuation
      {"\x84z", {Ch('z')}},              // stray continuation byte
      {"\xC0\xAF" "b", {Ch('b')}},       // overlong form
      {"\xED\xA0\x80" "c", {Ch('c')}},   // surrogate
  };
  return cases;
}

void ExpectKeys(const std::vector<KeyEvent>& got, const std::vector<KeyEvent>& want,
                const std::string& what) {
  EXPECT_EQ(got, want) << what << ": got " << Show(got) << " want " << Show(want);
}

TEST(KeyDecoder, TableFedWhole) {
  for (const auto& c : Cases()) {
    KeyDecoder d;
    auto keys = FeedChunks(d, {c.bytes});
    ExpectKeys(keys, c.keys, Printable(c.bytes) + " whole");
    EXPECT_EQ(d.Deadline(), -1) << Printable(c.bytes) << ": bytes left waiting";
    d.Tick(1'000'000);
    EXPECT_FALSE(d.HasKey()) << Printable(c.bytes) << ": key appeared after timeout";
  }
}

TEST(KeyDecoder, TableFedByteByByte) {
  for (const auto& c : Cases()) {
    std::vector<std::string> chunks;
    for (char b : c.bytes) chunks.emplace_back(1, b);
    KeyDecoder d;
    ExpectKeys(FeedChunks(d, chunks), c.keys, Printable(c.bytes) + " byte by byte");
    EXPECT_EQ(d.Deadline(), -1) << Printable(c.bytes);
  }
}

TEST(KeyDecoder, TableSplitAtEveryOffset) {
  for (const auto& c : Cases()) {
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder d;
      auto keys = FeedChunks(d, {c.bytes.substr(0, cut), c.bytes.substr(cut)});
      ExpectKeys(keys, c.keys, Printable(c.bytes) + " split at " + std::to_string(cut));
    }
  }
}

TEST(KeyDecoder, SequenceWaitsForItsRestWithinTheDelay) {
  KeyDecoder d(30);
  d.Feed("\x1b", 0);
  EXPECT_FALSE(d.HasKey());
  EXPECT_EQ(d.Deadline(), 30);
  d.Feed("[", 20);
  EXPECT_EQ(d.Deadline(), 50);  // measured from the latest byte
  d.Tick(49);
  EXPECT_FALSE(d.HasKey());
  d.Feed("21~", 45);
  EXPECT_EQ(Drain(d), (std::vector<KeyEvent>{Ex(scan::F10)}));
}

TEST(KeyDecoder, LoneEscIsEscAfterTheDelay) {
  KeyDecoder d(30);
  d.Feed("\x1b", 100);
  EXPECT_EQ(d.Deadline(), 130);
  d.Tick(129);
  EXPECT_FALSE(d.HasKey());
  d.Tick(130);
  EXPECT_EQ(Drain(d), (std::vector<KeyEvent>{kEscKey}));
  EXPECT_EQ(d.Deadline(), -1);
  // Later bytes start afresh.
  d.Feed("\x1b[B", 500);
  EXPECT_EQ(Drain(d), (std::vector<KeyEvent>{Ex(scan::Down)}));
}

TEST(KeyDecoder, LateBytesAfterLoneEscAreKeysOfTheirOwn) {
  // No tick in between: the feed itself notices that the Esc timed out.
  KeyDecoder d(30);
  d.Feed("\x1b", 0);
  d.Feed("x", 31);
  EXPECT_EQ(Drain(d), (std::vector<KeyEvent>{kEscKey, Ch('x')}));
  d.Feed("\x1b", 100);
  d.Feed("[A", 200);
  EXPECT_EQ(Drain(d), (std::vector<KeyEvent>{kEscKey, Ch('['), Ch('A')}));
}

TEST(KeyDecoder, TimedOutPrefixes) {
  struct TimeoutCase {
    std::string bytes;
    std::vector<KeyEvent> keys;
  } cases[] = {
      {"\x1b", {kEscKey}},
      {"\x1b\x1b", {kEscKey, kEscKey}},
      {"a\x1b", {Ch('a'), kEscKey}},
      {"\x1b[", {kEscKey, Ch('[')}},  // Alt+[ or Esc and [ typed at once
      {"\x1bO", {kEscKey, Ch('O')}},
      {"\x1b[1;5", {}},             // a sequence cut short is dropped whole
      {"\x1b[[", {}},
      {"\x1bO5", {}},
      {"\xC3", {}},                 // half a character
      {"\xE2\x94", {}},
  };
  for (const auto& c : cases) {
    KeyDecoder d(30);
    d.Feed(c.bytes, 0);
    EXPECT_NE(d.Deadline(), -1) << Printable(c.bytes);
    d.Tick(30);
    std::vector<KeyEvent> want = c.keys;
    // What follows is decoded normally.
    d.Feed("z", 40);
    want.push_back(Ch('z'));
    ExpectKeys(Drain(d), want, Printable(c.bytes) + " timed out");
  }
}

TEST(KeyDecoder, MouseReportSplitBeyondTheEscDelayIsStillReadWhole) {
  const std::pair<std::string, std::string> splits[] = {
      {"\x1b[<0;36", ";2M"}, {"\x1b[<", "0;36;2M"}, {"\x1b[M ", "D\""}, {"\x1b[M", " D\""}};
  for (const auto& [head, tail] : splits) {
    KeyDecoder d(30);
    d.Feed(head, 0);
    EXPECT_EQ(d.Deadline(), KeyDecoder::kReportDelayMs) << Printable(head);
    d.Tick(200);
    EXPECT_FALSE(d.HasKey());
    d.Feed(tail + "z", 220);
    ExpectKeys(Drain(d), {Click(36, 2), Ch('z')}, Printable(head) + " then " + Printable(tail));
  }
  // Never finished: dropped when its time is up, and what follows is keys.
  KeyDecoder d(30);
  d.Feed("\x1b[<0;36", 0);
  d.Tick(KeyDecoder::kReportDelayMs);
  d.Feed("z", 300);
  ExpectKeys(Drain(d), {Ch('z')}, "unfinished report");
}

TEST(KeyDecoder, EscDelayFromEnvironment) {
  const char* old = std::getenv("ESCDELAY");
  std::string saved = old ? old : "";
  struct {
    const char* value;
    int ms;
  } cases[] = {{nullptr, 30}, {"100", 100}, {"0", 0}, {"", 30}, {"abc", 30}, {"25ms", 30},
               {"-5", 30}};
  for (const auto& c : cases) {
    if (c.value) ::setenv("ESCDELAY", c.value, 1);
    else ::unsetenv("ESCDELAY");
    EXPECT_EQ(KeyDecoder::EscDelayFromEnv(), c.ms) << (c.value ? c.value : "(unset)");
  }
  if (old) ::setenv("ESCDELAY", saved.c_str(), 1);
  else ::unsetenv("ESCDELAY");

  KeyDecoder slow(100);
  slow.Feed("\x1b", 0);
  slow.Tick(99);
  EXPECT_FALSE(slow.HasKey());
  slow.Feed("OB", 99);
  EXPECT_EQ(Drain(slow), (std::vector<KeyEvent>{Ex(scan::Down)}));

  KeyDecoder quick(0);
  quick.Feed("\x1b", 5);
  quick.Tick(5);
  EXPECT_EQ(Drain(quick), (std::vector<KeyEvent>{kEscKey}));
}

TEST(KeyDecoder, FinnishLettersMapToCp437) {
  KeyDecoder d;
  d.Feed("äöÄÖå", 0);
  EXPECT_EQ(Drain(d), (std::vector<KeyEvent>{Ch(0x84), Ch(0x94), Ch(0x8E), Ch(0x99), Ch(0x86)}));
  // The same bytes as the program's own literals.
  std::string cp = "äöÄ"_cp;
  ASSERT_EQ(cp.size(), 3u);
  EXPECT_EQ(static_cast<uint8_t>(cp[0]), 0x84);
  EXPECT_EQ(static_cast<uint8_t>(cp[1]), 0x94);
  EXPECT_EQ(static_cast<uint8_t>(cp[2]), 0x8E);
}

TEST(KeyDecoder, OverlongParameterRunIsNotKeptForever) {
  KeyDecoder d;
  d.Feed("\x1b[" + std::string(100, '1') + "~q", 0);
  auto keys = Drain(d);
  // Nothing of the junk reaches the program as a key code it reacts to.
  for (const auto& k : keys) EXPECT_FALSE(k.extended) << Show(keys);
  EXPECT_EQ(d.Deadline(), -1);
}

}  // namespace
