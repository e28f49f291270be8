/*
 * Holds the long-odds list in memory and moves it to and from a byte image of fixed layout.
 * DecodeItem and EncodeItem mirror each other offset by offset, so a change in one needs the same
 * change in the other. Reading replaces every slot of the list; writing builds the whole image
 * first and passes it on in one call.
 */
#include "core/item.h"

#include <algorithm>

#include "core/fileio.h"

Array1<LongOddsItem, kLongOddsSlots> LongOddsList;

void ResetLongOddsValues() {
  for (auto& item : LongOddsList) item = LongOddsItem{};
}

std::string TypedName::text() const {
  if (length > kTypedNameMax) return {};
  return std::string(chars.begin(), chars.begin() + length);
}

void TypedName::set(const std::string& text) {
  // The limit is applied before the narrowing: 300 bytes give 12, not 300 mod 256 = 44.
  length = static_cast<uint8_t>(std::min<size_t>(text.size(), kTypedNameMax));
  std::copy_n(text.begin(), length, chars.begin());
}

namespace {
// Low byte first: 0x2C 0x01 gives 300, and 0xFF 0xFF gives -1.
int16_t GetInt(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void PutInt(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}
}  // namespace

LongOddsItem DecodeItem(const uint8_t* b) {
  LongOddsItem it;
  it.league = GetInt(b + 0);
  it.homeTeam = GetInt(b + 2);
  it.awayTeam = GetInt(b + 4);
  Real6* reals[] = {&it.homeOdds, &it.drawOdds, &it.awayOdds, &it.homeEstimate, &it.drawEstimate, &it.awayEstimate};
  // The last real (i = 5) fills bytes 36 to 41, right up to the length byte at 42.
  for (int i = 0; i < 6; ++i) std::copy_n(b + 6 + 6 * i, 6, reals[i]->bytes.begin());
  // A length above 12 is kept as read, so EncodeItem writes the same byte back.
  it.homeName.length = b[42];
  std::copy_n(b + 43, kTypedNameMax, it.homeName.chars.begin());
  it.awayName.length = b[55];
  std::copy_n(b + 56, kTypedNameMax, it.awayName.chars.begin());
  it.homeGoals = GetInt(b + 68);
  it.awayGoals = GetInt(b + 70);
  it.hasResult = b[72];
  return it;
}

void EncodeItem(const LongOddsItem& it, uint8_t* b) {
  PutInt(b + 0, it.league);
  PutInt(b + 2, it.homeTeam);
  PutInt(b + 4, it.awayTeam);
  const Real6* reals[] = {&it.homeOdds, &it.drawOdds, &it.awayOdds, &it.homeEstimate, &it.drawEstimate, &it.awayEstimate};
  for (int i = 0; i < 6; ++i) std::copy_n(reals[i]->bytes.begin(), 6, b + 6 + 6 * i);
  b[42] = it.homeName.length;
  std::copy_n(it.homeName.chars.begin(), kTypedNameMax, b + 43);
  b[55] = it.awayName.length;
  std::copy_n(it.awayName.chars.begin(), kTypedNameMax, b + 56);
  PutInt(b + 68, it.homeGoals);
  PutInt(b + 70, it.awayGoals);
  b[72] = it.hasResult;
}

void ReadLongOddsFile() {
  std::array<uint8_t, kLongOddsSlots * kLongOddsItemSize> bytes{};
  ReadRecordFile(kLongOddsFile, bytes.data(), bytes.size());
  // Slots count from 1 and records from 0: slot 40 starts at byte 39 * 73 = 2847.
  for (int s = 1; s <= kLongOddsSlots; ++s) LongOddsList[s] = DecodeItem(bytes.data() + (s - 1) * kLongOddsItemSize);
}

std::vector<uint8_t> LongOddsFileImage() {
  std::vector<uint8_t> bytes(kLongOddsSlots * kLongOddsItemSize);
  for (int s = 1; s <= kLongOddsSlots; ++s) EncodeItem(LongOddsList[s], bytes.data() + (s - 1) * kLongOddsItemSize);
  return bytes;
}

void WriteLongOddsFile() {
  const std::vector<uint8_t> bytes = LongOddsFileImage();
  WriteFileAtomic(kLongOddsFile, bytes.data(), bytes.size());
}
