#include "screen/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "screen/cp437.h"

namespace {

bool IsUtf8Name(const std::string& codeset) {
  std::string n;
  for (char c : codeset)
    if (c != '-' && c != '_') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n == "utf8";
}

// Converts `in` with an open iconv descriptor; false when any of it has no
// form in the target or is cut short.
bool Convert(iconv_t cd, const char* in, size_t inLen, std::string& out) {
  // Room for one character with any shift bytes; a result that does not fit makes iconv fail, and
  // out is then left untouched.
  char buf[16];
  char* src = const_cast<char*>(in);
  char* dst = buf;
  size_t dstLeft = sizeof buf;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &src, &inLen, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  // A codeset with shift states may owe closing bytes; this call writes them, so the stored bytes
  // leave the terminal in its initial state.
  if (::iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
  out.assign(buf, static_cast<size_t>(dst - buf));
  return true;
}

}  // namespace

Charset Charset::Utf8() {
  Charset c;
  for (int b = 0; b < 256; ++b) AppendUtf8(c.out_[b], Cp437ToUnicode(static_cast<uint8_t>(b)));
  for (int b = 0x80; b < 0x100; ++b) c.in_[b - 0x80] = -1;  // read as UTF-8, not byte by byte
  return c;
}

Charset Charset::ForCodeset(const std::string& codeset) {
  if (IsUtf8Name(codeset)) return Utf8();
  Charset c;
  // A new Charset starts out as UTF-8 with zeros in in_, so both must be changed here: a zero
  // would read as character 0, not as "none".
  c.utf8_ = false;
  c.codeset_ = codeset;
  c.in_.fill(-1);
  // The byte order is named so that iconv adds no byte order mark and the result can be compared
  // with le byte for byte.
  iconv_t out = ::iconv_open(codeset.c_str(), "UTF-32LE");
  iconv_t in = ::iconv_open("UTF-32LE", codeset.c_str());
  for (int b = 0; b < 256; ++b) {
    char32_t u = Cp437ToUnicode(static_cast<uint8_t>(b));
    // ASCII needs no iconv, so these entries are filled even when the codeset is unknown. Bytes 1
    // to 31 are symbols above 0x7F in the table and never take this path.
    if (u < 0x80) {
      c.out_[b] = std::string(1, static_cast<char>(u));
      continue;
    }
    if (out == reinterpret_cast<iconv_t>(-1)) continue;
    unsigned char le[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                           static_cast<unsigned char>(u >> 16), 0};
    std::string bytes;
    // Only a character that comes back as itself, no look-alike.
    if (!Convert(out, reinterpret_cast<const char*>(le), 4, bytes) || bytes.empty()) continue;
    // In ISO-8859-1, byte 0x82 (é, U+00E9) goes out as E9, which reads back as E9 00 00 00 and is
    // kept. iconv may report success for an approximation, so its return value alone would not
    // show this.
    std::string back;
    if (in == reinterpret_cast<iconv_t>(-1) || !Convert(in, bytes.data(), bytes.size(), back) || back.size() != 4 ||
        std::memcmp(back.data(), le, 4) != 0)
      continue;
    c.out_[b] = bytes;
  }
  if (in != reinterpret_cast<iconv_t>(-1)) {
    for (int b = 0x80; b < 0x100; ++b) {
      char byte = static_cast<char>(b);
      std::string u;
      if (!Convert(in, &byte, 1, u) || u.size() != 4) continue;
      auto at = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(u[i])); };
      // For ISO-8859-1, byte 0xE9 gives 0x82, while 0xB6 (¶) gives 0x14 and stays -1.
      int cp = UnicodeToCp437(at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24);
      // CP437 glyphs in the control range would read as Enter or Esc.
      if (cp >= 0x20) c.in_[b - 0x80] = static_cast<int16_t>(cp);
    }
    ::iconv_close(in);
  }
  if (out != reinterpret_cast<iconv_t>(-1)) ::iconv_close(out);
  return c;
}

std::string Charset::FromUtf8(const std::string& utf8) const {
  if (utf8_) return utf8;
  std::string out;
  size_t at = 0;
  // Goes line by line because Cp437OrPlain would turn a newline into '?'. With "a\n" the last pass
  // starts at the text's size and adds nothing; without a final newline, at ends one past the
  // size.
  while (at <= utf8.size()) {
    size_t end = std::min(utf8.find('\n', at), utf8.size());
    for (char c : Cp437OrPlain(utf8.substr(at, end - at))) {
      auto b = static_cast<uint8_t>(c);
      out += !out_[b].empty() ? out_[b] : std::string(1, PlainStandIn(b));
    }
    if (end < utf8.size()) out += '\n';
    at = end + 1;
  }
  return out;
}

std::string LocaleCodeset() {
  std::string saved;
  // Copied at once, since a later setlocale call may overwrite the string it returned.
  if (const char* now = ::setlocale(LC_CTYPE, nullptr)) saved = now;
  std::string codeset = "ANSI_X3.4-1968";
  // This switches the locale of the whole process until it is restored below. If the environment
  // names an unusable locale, the ASCII name above stands.
  if (::setlocale(LC_CTYPE, "") != nullptr) {
    if (const char* cs = ::nl_langinfo(CODESET); cs && *cs) codeset = cs;
  }
  ::setlocale(LC_CTYPE, saved.empty() ? "C" : saved.c_str());
  return codeset;
}

char LineDrawingOf(uint8_t b) {
  char32_t u = Cp437ToUnicode(b);
  switch (u) {
    case U'─': case U'═': return 'q';
    case U'│': case U'║': return 'x';
    case U'┌': case U'╔': case U'╓': case U'╒': return 'l';
    case U'┐': case U'╗': case U'╖': case U'╕': return 'k';
    case U'└': case U'╚': case U'╙': case U'╘': return 'm';
    case U'┘': case U'╝': case U'╜': case U'╛': return 'j';
    case U'├': case U'╞': case U'╟': case U'╠': return 't';
    case U'┤': case U'╡': case U'╢': case U'╣': return 'u';
    case U'┴': case U'╧': case U'╨': case U'╩': return 'v';
    case U'┬': case U'╤': case U'╥': case U'╦': return 'w';
    case U'┼': case U'╪': case U'╫': case U'╬': return 'n';
    // This is the character '0', distinct from the 0 returned for no match.
    case U'█': return '0';
    case U'▒': case U'░': case U'▓': return 'a';
    default: return 0;
  }
}

char ExactLineDrawingOf(uint8_t b) {
  switch (Cp437ToUnicode(b)) {
    case U'─': case U'│': case U'┌': case U'┐': case U'└': case U'┘':
    case U'├': case U'┤': case U'┴': case U'┬': case U'┼': case U'▒':
      return LineDrawingOf(b);
    default:
      return 0;
  }
}

char PlainStandIn(uint8_t b) {
  char32_t u = Cp437ToUnicode(b);
  if (u < 0x80) return static_cast<char>(u);
  switch (LineDrawingOf(b)) {
    case 'q': return '-';
    case 'x': return '|';
    case 0: break;
    case '0': case 'a': return '#';
    default: return '+';
  }
  // Full and shaded blocks were caught above, so this serves the half blocks.
  if (u >= 0x2580 && u <= 0x259F) return '#';
  switch (u) {
    case U'↑': case U'▲': return '^';
    case U'↓': case U'▼': return 'v';
    case U'→': case U'►': return '>';
    case U'←': case U'◄': return '<';
    case U'•': case U'■': return '*';
    case U'·': case U'∙': return '.';
    case U'\u00A0': return ' ';
    case U'α': return 'a';
    case U'µ': return 'u';
    case U'°': return 'o';
    case U'±': return '+';
    // Must come before PlainLetter, whose Latin-1 range includes this sign and answers '?'.
    case U'÷': return '/';
    case U'≤': return '<';
    case U'≥': return '>';
    case U'≡': return '=';
    case U'≈': return '~';
    default: break;
  }
  return PlainLetter(u);
}
