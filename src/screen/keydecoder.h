// Turns the bytes a terminal sends (UTF-8, or the locale's one-byte
// codeset) into the keys of the PC keyboard: ordinary keys as CP437 codes,
// cursor and function keys (the built-in sequences and those of the
// terminal's description) as extended keys with their scan codes; mouse
// reports (the SGR form and the old one) as clicks, never as keys. A pure function of the bytes and of the time they
// arrived, so tests can drive it without sleeping.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/charset.h"
#include "screen/screen.h"

class KeyDecoder {
 public:
  static constexpr int kDefaultEscDelayMs = 30;
  // How long the rest of a mouse report is waited for, at the least.
  static constexpr int kReportDelayMs = 250;
  // ESCDELAY (milliseconds) when it holds a valid number, else the default.
  static int EscDelayFromEnv();

  explicit KeyDecoder(int escDelayMs = kDefaultEscDelayMs) : escDelayMs_(escDelayMs) {}

  // Key strings of the terminal's description (each starting with Esc),
  // understood before the built-in ones.
  void SetKeys(std::vector<std::pair<std::string, uint8_t>> keys) { termKeys_ = std::move(keys); }
  // Bytes from 0x80 up are read in this codeset (UTF-8 unless set).
  void SetCharset(const Charset& charset) {
    utf8_ = charset.IsUtf8();
    for (int b = 0x80; b < 0x100; ++b) bytes_[b - 0x80] = static_cast<int16_t>(charset.In(static_cast<uint8_t>(b)));
  }

  // Bytes read from the terminal at time nowMs (any monotonic clock).
  void Feed(std::string_view bytes, int64_t nowMs);
  // Tells the decoder the time; bytes left waiting past the deadline are
  // taken as they stand (a lone Esc becomes Esc).
  void Tick(int64_t nowMs);
  // When the bytes now waiting for more time out; -1 when nothing waits.
  int64_t Deadline() const;
  // The next decoded key, if any.
  std::optional<KeyEvent> Next();
  bool HasKey() const { return !keys_.empty(); }

 private:
  enum class Step { Done, NeedMore };
  // Decodes keys from the front of pending_; on timeout takes what is left.
  void Decode(bool timedOut);
  Step DecodeOne(bool timedOut);
  Step DecodeTermKey(bool timedOut);
  // Esc and what follows it, by the sequence's introducer.
  Step DecodeEscape(bool timedOut);
  Step LoneEsc();
  Step Truncated(bool timedOut);
  Step DecodeSs3(bool timedOut);
  Step DecodeOldMouse(bool timedOut);
  Step DecodeLinuxF(bool timedOut);
  Step DecodeCsi(bool timedOut);
  Step DecodeUtf8(bool timedOut);
  Step DecodeSgrMouse(bool timedOut);
  void EmitClick(int button, int x, int y, bool press);
  void Emit(KeyEvent k) { keys_.push_back(k); }
  void Consume(size_t n) { pending_.erase(0, n); }

  int escDelayMs_;
  std::vector<std::pair<std::string, uint8_t>> termKeys_;
  bool utf8_ = true;
  std::array<int16_t, 128> bytes_{};  // a one-byte codeset: CP437 of 0x80 + i, -1 none
  bool consumedTermKey_ = false;
  std::string pending_;
  int64_t lastByteMs_ = 0;
  std::deque<KeyEvent> keys_;
};
