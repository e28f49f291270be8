#include "core/real6.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
constexpr uint64_t kSignBit = uint64_t{1} << kFractionBits;

uint64_t Field(const Real6& r) {
  uint64_t f = 0;
  for (int i = 5; i >= 1; --i) f = (f << 8) | r.bytes[i];
  return f;
}

Real6 Make(int exponent, uint64_t fraction, bool negative) {
  Real6 r;
  uint64_t field = (fraction & kFractionMask) | (negative ? kSignBit : 0);
  r.bytes[0] = static_cast<uint8_t>(exponent);
  for (int i = 1; i <= 5; ++i) {
    r.bytes[i] = static_cast<uint8_t>(field & 0xFF);
    field >>= 8;
  }
  return r;
}

}  // namespace

double Real6ToDouble(const Real6& r) {
  const int e = r.bytes[0];
  if (e == 0) return 0.0;
  const uint64_t field = Field(r);
  // 40 significant bits and exponents -128..126 all fit a double exactly.
  const double magnitude =
      std::ldexp(static_cast<double>((field & kFractionMask) | kSignBit), e - kBias - kFractionBits);
  return (field & kSignBit) ? -magnitude : magnitude;
}

Real6 DoubleToReal6(double value) {
  if (std::isnan(value) || value == 0.0) return Real6{};
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return Make(255, kFractionMask, negative);
  int k = 0;
  const double m = std::frexp(std::fabs(value), &k);  // |value| = m * 2^k, m in [0.5, 1)
  int e = k - 1 + kBias;
  // (2m - 1) * 2^39 is exact in a double; round it to nearest, ties to even.
  double scaled = std::nearbyint(std::ldexp(2.0 * m - 1.0, kFractionBits));
  uint64_t fraction = static_cast<uint64_t>(scaled);
  if (fraction > kFractionMask) {  // rounded up to the next power of two
    fraction = 0;
    ++e;
  }
  if (e > 255) return Make(255, kFractionMask, negative);  // largest there is
  if (e < 1) {
    // Below the smallest Real6 (2^-128): zero, or the smallest when nearer.
    const double smallest = std::ldexp(1.0, 1 - kBias);
    return std::fabs(value) > smallest / 2 ? Make(1, 0, negative) : Real6{};
  }
  return Make(e, fraction, negative);
}
