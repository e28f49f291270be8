#include "screen/keydecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "screen/cp437.h"

namespace {

// Longest CSI parameter run taken from a terminal; anything longer is noise.
constexpr size_t kMaxParams = 32;

KeyEvent Ext(uint8_t scan) { return {true, scan}; }

bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// The key of an `ESC [ n ~` sequence (vt220, xterm, linux console, rxvt).
std::optional<uint8_t> TildeKey(int n) {
  switch (n) {
    case 1: case 7: return scan::Home;
    case 2: return scan::Ins;
    case 3: return scan::Del;
    case 4: case 8: return scan::End;
    case 5: return scan::PgUp;
    case 6: return scan::PgDn;
    case 11: return scan::F1;
    case 12: return scan::F2;
    case 13: return scan::F3;
    case 14: return scan::F4;
    case 15: return scan::F5;
    case 17: return scan::F6;
    case 18: return scan::F7;
    case 19: return scan::F8;
    case 20: return scan::F9;
    case 21: return scan::F10;
    case 23: return scan::F11;
    case 24: return scan::F12;
    default: return std::nullopt;
  }
}

// Keys whose final byte names them; modifiers in the parameters are ignored
// so that Ctrl+Up is Up.
std::optional<uint8_t> LetterKey(uint8_t f) {
  switch (f) {
    case 'A': case 'a': return scan::Up;
    case 'B': case 'b': return scan::Down;
    case 'C': case 'c': return scan::Right;
    case 'D': case 'd': return scan::Left;
    case 'H': return scan::Home;
    case 'F': return scan::End;
    case 'P': return scan::F1;
    case 'Q': return scan::F2;
    case 'R': return scan::F3;
    case 'S': return scan::F4;
    default: return std::nullopt;
  }
}

// The keypad in application mode, should a terminal send it anyway.
std::optional<KeyEvent> KeypadKey(uint8_t f) {
  if (f == 'M') return KeyEvent{false, key::Enter};
  if (f >= 'p' && f <= 'y') return KeyEvent{false, static_cast<uint8_t>('0' + (f - 'p'))};
  static constexpr char kOps[] = "*+,-./";  // j k l m n o
  if (f >= 'j' && f <= 'o') return KeyEvent{false, static_cast<uint8_t>(kOps[f - 'j'])};
  return std::nullopt;
}

}  // namespace

int KeyDecoder::EscDelayFromEnv() {
  const char* v = std::getenv("ESCDELAY");
  if (!v || !*v) return kDefaultEscDelayMs;
  char* end = nullptr;
  errno = 0;
  long ms = std::strtol(v, &end, 10);
  if (errno != 0 || *end != '\0' || ms < 0 || ms > 10000) return kDefaultEscDelayMs;
  return static_cast<int>(ms);
}

void KeyDecoder::Feed(std::string_view bytes, int64_t nowMs) {
  // What waited from an earlier read timed out before these bytes came.
  Tick(nowMs);
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastByteMs_ = nowMs;
  Decode(false);
}

void KeyDecoder::Tick(int64_t nowMs) {
  if (!pending_.empty() && nowMs >= Deadline()) Decode(true);
}

int64_t KeyDecoder::Deadline() const {
  if (pending_.empty()) return -1;
  // A mouse report comes from the terminal, never from typing: its rest is
  // waited for longer, so that one split by a slow line is still read whole.
  bool report = pending_.size() >= 3 && static_cast<uint8_t>(pending_[0]) == key::Esc && pending_[1] == '[' &&
                (pending_[2] == '<' || pending_[2] == 'M');
  return lastByteMs_ + (report ? std::max(escDelayMs_, kReportDelayMs) : escDelayMs_);
}

std::optional<KeyEvent> KeyDecoder::Next() {
  if (keys_.empty()) return std::nullopt;
  KeyEvent k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::Decode(bool timedOut) {
  while (!pending_.empty()) {
    if (DecodeOne(timedOut) == Step::NeedMore) break;
  }
}

KeyDecoder::Step KeyDecoder::DecodeOne(bool timedOut) {
  auto b = static_cast<uint8_t>(pending_[0]);
  if (b == key::Esc) {
    Step s = DecodeTermKey(timedOut);
    return s == Step::Done && !consumedTermKey_ ? DecodeEscape(timedOut) : s;
  }
  if (b >= 0x80 && utf8_) return DecodeUtf8(timedOut);
  if (b >= 0x80) {
    Consume(1);
    if (int cp = bytes_[b - 0x80]; cp >= 0) Emit({false, static_cast<uint8_t>(cp)});
    return Step::Done;
  }
  Consume(1);
  switch (b) {
    case 0:  // would read as the start of an extended key
      break;
    case '\r': case '\n':
      Emit({false, key::Enter});
      break;
    case 0x7F: case 0x08:
      Emit({false, key::Backspace});
      break;
    default:
      Emit({false, b});
  }
  return Step::Done;
}

// A key string of the terminal's description at the front: taken whole,
// or waited for while what came so far may still become one.
KeyDecoder::Step KeyDecoder::DecodeTermKey(bool timedOut) {
  consumedTermKey_ = false;
  bool mayGrow = false;
  for (const auto& [seq, code] : termKeys_) {
    if (pending_.compare(0, seq.size(), seq) == 0) {
      Consume(seq.size());
      Emit(Ext(code));
      consumedTermKey_ = true;
      return Step::Done;
    }
    if (pending_.size() < seq.size() && seq.compare(0, pending_.size(), pending_) == 0) mayGrow = true;
  }
  return mayGrow && !timedOut ? Step::NeedMore : Step::Done;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(bool timedOut) {
  const size_t len = pending_.size();
  if (len == 1) return timedOut ? LoneEsc() : Step::NeedMore;
  const char intro = pending_[1];
  if (intro != '[' && intro != 'O') return LoneEsc();
  if (len == 2) return timedOut ? LoneEsc() : Step::NeedMore;
  if (intro == 'O') return DecodeSs3(timedOut);
  switch (pending_[2]) {
    case '<': return DecodeSgrMouse(timedOut);
    case 'M': return DecodeOldMouse(timedOut);
    case '[': return DecodeLinuxF(timedOut);
    default: return DecodeCsi(timedOut);
  }
}

// Esc on its own, or Esc and a key that starts no sequence.
KeyDecoder::Step KeyDecoder::LoneEsc() {
  Emit({false, key::Esc});
  Consume(1);
  return Step::Done;
}

// A sequence cut short: dropped whole once its time is up.
KeyDecoder::Step KeyDecoder::Truncated(bool timedOut) {
  if (!timedOut) return Step::NeedMore;
  Consume(pending_.size());
  return Step::Done;
}

// ESC O, digits and semicolons, one final byte: the cursor keys, F1-F4 and
// the keypad of the application modes.
KeyDecoder::Step KeyDecoder::DecodeSs3(bool timedOut) {
  const size_t len = pending_.size();
  auto at = [&](size_t i) { return static_cast<uint8_t>(pending_[i]); };
  size_t i = 2;
  while (i < len && ((at(i) >= '0' && at(i) <= '9') || at(i) == ';')) ++i;
  if (i == len) return Truncated(timedOut);
  uint8_t f = at(i);
  if (!IsFinal(f)) {
    Consume(i);
    return Step::Done;
  }
  Consume(i + 1);
  if (auto k = LetterKey(f)) Emit(Ext(*k));
  else if (auto kp = KeypadKey(f)) Emit(*kp);
  return Step::Done;
}

// The old mouse report: ESC [ M and three bytes, each 32 more than the
// button, the column and the row. Sent by terminals that lack the SGR
// form; its bytes are never keys.
KeyDecoder::Step KeyDecoder::DecodeOldMouse(bool timedOut) {
  if (pending_.size() < 6) return Truncated(timedOut);
  auto at = [&](size_t i) { return static_cast<uint8_t>(pending_[i]); };
  EmitClick(at(3) - 32, at(4) - 32, at(5) - 32, true);
  Consume(6);
  return Step::Done;
}

// ESC [ [ and a letter: F1-F5 of the linux console.
KeyDecoder::Step KeyDecoder::DecodeLinuxF(bool timedOut) {
  if (pending_.size() == 3) return Truncated(timedOut);
  const auto f = static_cast<uint8_t>(pending_[3]);
  if (f >= 'A' && f <= 'E') {
    Emit(Ext(static_cast<uint8_t>(scan::F1 + (f - 'A'))));
    Consume(4);
  } else {
    Consume(IsFinal(f) ? 4 : 3);
  }
  return Step::Done;
}

// CSI: parameters, intermediates, one final byte. rxvt ends its modified
// keys with '$', which stands in the intermediate range.
KeyDecoder::Step KeyDecoder::DecodeCsi(bool timedOut) {
  const size_t len = pending_.size();
  auto at = [&](size_t i) { return static_cast<uint8_t>(pending_[i]); };
  size_t i = 2;
  while (i < len) {
    uint8_t c = at(i);
    if (IsFinal(c) || c == '$') break;
    if (c < 0x20 || c > 0x3F || i - 2 >= kMaxParams) {
      Consume(i);  // not a sequence after all: drop what came so far
      return Step::Done;
    }
    ++i;
  }
  if (i == len) return Truncated(timedOut);
  uint8_t f = at(i);
  std::string_view params(pending_.data() + 2, i - 2);
  std::optional<uint8_t> key;
  if (params.empty() || (params[0] >= '0' && params[0] <= '9') || params[0] == ';') {
    if (f == '~' || f == '$' || f == '^' || f == '@') {
      int n = 0;
      size_t p = 0;
      while (p < params.size() && params[p] >= '0' && params[p] <= '9' && n < 1000)
        n = n * 10 + (params[p++] - '0');
      key = TildeKey(n);
    } else {
      key = LetterKey(f);
    }
  }
  Consume(i + 1);
  if (key) Emit(Ext(*key));
  return Step::Done;
}

// ESC [ < button ; column ; row, then M for a press or m for a release.
// Digits and semicolons belong to the report, whatever their number; a
// report of the wrong shape is dropped through its M or m. Any other byte
// ends it as broken: what came of it is dropped and that byte is a key.
KeyDecoder::Step KeyDecoder::DecodeSgrMouse(bool timedOut) {
  const size_t len = pending_.size();
  int fields[3] = {0, 0, 0};
  int field = 0;
  bool digits = false, broken = false;
  for (size_t i = 3; i < len; ++i) {
    char c = pending_[i];
    if (c >= '0' && c <= '9') {
      if (fields[field] > 99999) broken = true;  // no terminal is that large
      else fields[field] = fields[field] * 10 + (c - '0');
      digits = true;
    } else if (c == ';') {
      if (field < 2 && digits) ++field;
      else broken = true;  // an empty or a fourth field
      digits = false;
    } else if (c == 'M' || c == 'm') {
      if (field == 2 && digits && !broken) EmitClick(fields[0], fields[1], fields[2], c == 'M');
      Consume(i + 1);
      return Step::Done;
    } else {
      Consume(i);
      return Step::Done;
    }
  }
  if (timedOut || len - 3 > kMaxParams) {
    Consume(len);
    return Step::Done;
  }
  return Step::NeedMore;
}

void KeyDecoder::EmitClick(int button, int x, int y, bool press) {
  // Only a press of the left button, without motion, wheel or modifiers.
  if (press && button == 0 && x >= 1 && y >= 1) Emit({true, scan::Click, x, y});
}

KeyDecoder::Step KeyDecoder::DecodeUtf8(bool timedOut) {
  const size_t len = pending_.size();
  auto at = [&](size_t i) { return static_cast<uint8_t>(pending_[i]); };
  uint8_t lead = at(0);
  size_t need;
  char32_t c;
  if (lead >= 0xC2 && lead <= 0xDF) { need = 2; c = lead & 0x1F; }
  else if (lead >= 0xE0 && lead <= 0xEF) { need = 3; c = lead & 0x0F; }
  else if (lead >= 0xF0 && lead <= 0xF4) { need = 4; c = lead & 0x07; }
  else {
    Consume(1);
    return Step::Done;
  }
  for (size_t k = 1; k < need; ++k) {
    if (k >= len) {
      if (!timedOut) return Step::NeedMore;
      Consume(len);
      return Step::Done;
    }
    uint8_t b = at(k);
    uint8_t lo = 0x80, hi = 0xBF;
    if (k == 1) {  // no overlong forms, surrogates or values past U+10FFFF
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED) hi = 0x9F;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    }
    if (b < lo || b > hi) {
      Consume(1);
      return Step::Done;
    }
    c = (c << 6) | (b & 0x3F);
  }
  Consume(need);
  int cp = UnicodeToCp437(c);
  // Glyphs that CP437 keeps in the control range (a note, an arrow) would
  // read as Enter, Esc or Backspace; they are not typed characters.
  if (cp >= 0x20) Emit({false, static_cast<uint8_t>(cp)});
  return Step::Done;
}
