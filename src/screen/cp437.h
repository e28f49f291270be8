// Code page 437: the character set of every text inside the program.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character that shows CP437 byte b (0x00 shows as a blank;
// 0x01-0x1F and 0x7F are their glyphs, never control bytes).
char32_t Cp437ToUnicode(uint8_t b);
// The CP437 byte for a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t c);

// UTF-8 source text to CP437 bytes; characters without a CP437 form are dropped.
std::string Cp437(std::string_view utf8);
// UTF-8 text from outside (a file) to CP437: a character with no CP437 form
// becomes its plain letter where it has one (Ł to L), else "?"; so does a
// control byte, and each byte that is no UTF-8 (an overlong form too).
std::string Cp437OrPlain(std::string_view utf8);
// The plain letter or mark of a Latin letter, typographic quote or dash
// (L for Ł, ' for ’); '?' for anything else.
char PlainLetter(char32_t c);
// A name from outside (a file's, a field's) as the program prints it: in
// double quotes, with anything a terminal could act on (an escape
// sequence) as "?".
std::string QuotedName(std::string_view utf8);
// CP437 bytes to UTF-8, for the terminal and for tests reading the screen.
std::string ToUtf8(std::string_view cp437);
void AppendUtf8(std::string& out, char32_t c);
// The length of the UTF-8 sequence at s[i] (c its character), or 0 when it
// is not one: an overlong form (C0 AF for "/"), a surrogate or a value past
// U+10FFFF is none, as a decoder that took it would let one character pass
// as another.
size_t Utf8Length(std::string_view s, size_t i, char32_t& c);
// The bytes of s from the start that are whole UTF-8 characters, up to the
// first that is not.
size_t Utf8Prefix(std::string_view s);

inline std::string operator""_cp(const char* s, size_t n) { return Cp437({s, n}); }
