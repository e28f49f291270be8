// The six-byte real of odds and estimates, in its stored form: byte 0 the
// exponent (bias 129, 0 means zero), bytes 1..5 a 40-bit field, least
// significant byte first, whose top bit is the sign.
#pragma once
#include <array>
#include <cstdint>

struct Real6 {
  std::array<uint8_t, 6> bytes{};
  bool operator==(const Real6&) const = default;
};

// Exact: every Real6 is a double.
double Real6ToDouble(const Real6& r);
// Rounds to the nearest Real6.
Real6 DoubleToReal6(double value);
