// Little-endian byte images of the stored files: a writer that appends and
// a reader that never reads past its end.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void U32(uint32_t v) {
    for (int s = 0; s < 32; s += 8) U8(static_cast<uint8_t>((v >> s) & 0xFF));
  }
  void U64(uint64_t v) {
    for (int s = 0; s < 64; s += 8) U8(static_cast<uint8_t>((v >> s) & 0xFF));
  }
  void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
  // A length byte and the bytes; a longer text is stored cut to max.
  void Text(const std::string& s, size_t max) {
    size_t n = s.size() < max ? s.size() : max;
    U8(static_cast<uint8_t>(n));
    out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }

 private:
  std::vector<uint8_t>& out_;
};

// Reads from [begin, end) and remembers the first overrun or bad value
// instead of reading past the end; every value after an overrun reads as
// zero.
class ByteReader {
 public:
  ByteReader(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return p_ == end_; }
  size_t left() const { return static_cast<size_t>(end_ - p_); }
  void Fail() { ok_ = false; }
  void Check(bool good) {
    if (!good) ok_ = false;
  }
  uint8_t U8() { return Need(1) ? *p_++ : 0; }
  uint16_t U16() {
    uint16_t lo = U8();
    return static_cast<uint16_t>(lo | (U8() << 8));
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    uint32_t v = 0;
    for (int s = 0; s < 32; s += 8) v |= static_cast<uint32_t>(U8()) << s;
    return v;
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int s = 0; s < 64; s += 8) v |= static_cast<uint64_t>(U8()) << s;
    return v;
  }
  double F64() { return std::bit_cast<double>(U64()); }
  // A text longer than max is a bad value.
  std::string Text(size_t max) {
    size_t n = U8();
    Check(n <= max);
    if (!Need(n)) return {};
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || left() < n) {
      ok_ = false;
      return false;
    }
    return true;
  }
  const uint8_t* p_;
  const uint8_t* end_;
  bool ok_ = true;
};
