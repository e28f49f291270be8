/*
 * Converts between UTF-8, Unicode code points and code page 437 bytes. One table gives the code
 * point of each byte, and the reverse map is derived from it on first use. Text comes in through a
 * strict UTF-8 decoder, after which characters without a CP437 byte are either dropped or replaced
 * by a plain ASCII one, depending on the function called. Going back out, each byte is looked up
 * in the table and encoded again.
 */
#include "screen/cp437.h"

#include <array>
#include <unordered_map>

namespace {
// Indexed by the CP437 byte. Bytes 1 to 31 and 127 stand for their printed symbols, not for
// control codes, so 0x0A is U+25D9 and not a line break.
constexpr std::array<char32_t, 256> kToUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The map is built once, on the first call, and deliberately outlives static destruction because
// it is never deleted.
const std::unordered_map<char32_t, uint8_t>& FromUnicode() {
  static const auto* map = [] {
    auto* m = new std::unordered_map<char32_t, uint8_t>();
    // Byte 0 is left out since it shares U+0020 with byte 0x20. Running downwards lets the lowest
    // byte win should two entries hold the same character.
    for (int b = 255; b >= 1; --b) (*m)[kToUnicode[b]] = static_cast<uint8_t>(b);
    (*m)[U' '] = 0x20;  // byte 0 also shows as a blank; typing one gives 0x20
    // Characters that other code pages put where CP437 has close relatives.
    (*m)[U'\u00A0'] = 0xFF;
    return m;
  }();
  return *map;
}
}  // namespace

char32_t Cp437ToUnicode(uint8_t b) { return kToUnicode[b]; }

// Returns -1 for control characters, U+007F included, as no table entry holds them. Symbols can
// give results below 0x20, such as 1 for U+263A, so a caller that treats bytes as keys must filter
// those.
int UnicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  auto& m = FromUnicode();
  auto it = m.find(c);
  return it == m.end() ? -1 : it->second;
}

// Picks the shortest form by range: U+00E9 becomes C3 A9 and U+2500 becomes E2 94 80. The code
// point is not checked, so the caller must pass a valid one.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes the character starting at s[i] and returns its length in bytes, or 0 when it is
// malformed or cut off. The index must lie inside s, and c may already have been changed when 0
// comes back.
size_t Utf8Length(std::string_view s, size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
  for (size_t k = 1; k < len; ++k) {
    const auto n = static_cast<unsigned char>(s[i + k]);
    if ((n & 0xC0) != 0x80) return 0;
    c = (c << 6) | (n & 0x3F);
  }
  // The least code point that needs each length, which rejects overlong forms: C0 AF decodes to
  // 0x2F, below the 0x80 that two bytes require. The next test also refuses surrogates and values
  // past U+10FFFF.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

// Returns how many leading bytes form whole characters, which is the full size for valid text. For
// 61 C3 the answer is 1, as the second character is cut off.
size_t Utf8Prefix(std::string_view s) {
  size_t i = 0;
  char32_t c;
  while (i < s.size()) {
    const size_t len = Utf8Length(s, i, c);
    if (len == 0) break;
    i += len;
  }
  return i;
}

std::string Cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t c;
    const size_t len = Utf8Length(utf8, i, c);
    if (len == 0) {
      ++i;  // not a character: dropped
      continue;
    }
    i += len;
    // Control characters such as a newline pass through here unchanged; UnicodeToCp437 would give
    // -1 and they would be lost.
    if (c < 0x80) { out += static_cast<char>(c); continue; }
    int cp = UnicodeToCp437(c);
    if (cp >= 0) out += static_cast<char>(cp);
  }
  return out;
}

namespace {

// Plain letters of U+00C0..U+00FF and U+0100..U+017F; '?' where none.
constexpr char kLatin1Plain[] = "AAAAAAACEEEEIIIIDNOOOOO?OUUUUYTsaaaaaaaceeeeiiiidnooooo?ouuuuyty";
constexpr char kLatinExtAPlain[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// One letter for each code point of the two ranges, plus the closing NUL. The sizes are checked
// because PlainLetter indexes by offset, so a missing letter would shift all those after it.
static_assert(sizeof kLatin1Plain == 65 && sizeof kLatinExtAPlain == 129);

}  // namespace

// Gives exactly one character for any input, so Æ becomes a single A. ASCII is not handled here
// and yields '?'; callers deal with it first.
char PlainLetter(char32_t c) {
  if (c >= 0xC0 && c <= 0xFF) return kLatin1Plain[c - 0xC0];
  if (c >= 0x100 && c <= 0x17F) return kLatinExtAPlain[c - 0x100];
  if (c >= 0x218 && c <= 0x21B) return "SsTt"[c - 0x218];
  // Typographic quotes and dashes, as in "M’gladbach": the plain ones.
  if ((c >= 0x2018 && c <= 0x201B) || c == 0x2032) return '\'';
  if (c >= 0x201C && c <= 0x201F) return '"';
  if (c >= 0x2010 && c <= 0x2015) return '-';
  if (c == 0x2007 || c == 0x202F) return ' ';
  return '?';
}

// Each decoded character yields one byte, and each byte that starts no valid character yields its
// own '?', so a trailing E2 94 gives two. Any byte below 0x20 in the result therefore stands for a
// CP437 symbol, not a control code.
std::string Cp437OrPlain(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    size_t len = Utf8Length(utf8, i, c);
    if (len == 0) {
      // No character: one byte of it stands for the lot.
      out += '?';
      ++i;
      continue;
    }
    i += len;
    if (c < 0x20 || c == 0x7F) {
      out += '?';
      continue;
    }
    // A no-break space names the same team as a space would.
    const int cp = c == 0xA0 ? ' ' : UnicodeToCp437(c);
    // é is in CP437 and becomes 0x82; Ł is not and becomes L.
    out += cp >= 0 ? static_cast<char>(cp) : PlainLetter(c);
  }
  return out;
}

// The trip through CP437 makes the quoted name show the same substitutions as the stored form: Ł
// appears as L, while é stays é.
std::string QuotedName(std::string_view utf8) {
  std::string out(1, '"');
  out += ToUtf8(Cp437OrPlain(utf8));
  out += '"';
  return out;
}

// Every byte becomes a visible character or blank, so a 0x0A in the input comes out as its symbol.
// Text with real line breaks has to be split beforehand.
std::string ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (unsigned char b : cp437) AppendUtf8(out, Cp437ToUnicode(b));
  return out;
}
