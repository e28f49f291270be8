// The locale's character set: how each code page 437 character goes out to
// the terminal and how typed bytes come back as code page 437.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class Charset {
 public:
  // UTF-8: every character goes out as itself.
  static Charset Utf8();
  // Any codeset iconv knows ("ISO-8859-1", "ANSI_X3.4-1968"); UTF-8 by
  // any spelling gives Utf8(). An unknown one is taken as ASCII.
  static Charset ForCodeset(const std::string& codeset);

  bool IsUtf8() const { return utf8_; }
  const std::string& Codeset() const { return codeset_; }
  // The bytes of CP437 character b in this codeset; empty where it has none.
  const std::string& Out(uint8_t b) const { return out_[b]; }
  // The CP437 character of byte b (0x80 and up) of a one-byte codeset;
  // -1 where there is none.
  int In(uint8_t b) const { return b < 0x80 ? b : in_[b - 0x80]; }
  // UTF-8 text (a message) in this codeset: each character as itself where
  // the codeset has it, else its plain stand-in.
  std::string FromUtf8(const std::string& utf8) const;

 private:
  bool utf8_ = true;
  std::string codeset_ = "UTF-8";
  std::array<std::string, 256> out_;
  std::array<int16_t, 128> in_{};
};

// The codeset of the user's locale (LC_CTYPE from the environment). The
// program's own locale is left as it was: its texts are code page 437
// bytes, which a locale's character classes would misread.
std::string LocaleCodeset();

// The VT100 line-drawing character (q x l k m j t u v w n, 0 solid block,
// a checker board) that stands for CP437 character b; 0 when none does.
char LineDrawingOf(uint8_t b);
// The same where it is the very character (the single lines, the checker
// board), not a stand-in for it: 0 for a double line or a block.
char ExactLineDrawingOf(uint8_t b);
// A plain ASCII stand-in for CP437 character b: a for ä, + - | for the
// lines of a box, # for blocks, ? when nothing comes close.
char PlainStandIn(uint8_t b);
