// The pseudo-random numbers of the offline code searches: a xorshift
// generator, so that a run is repeated from its seed.
#pragma once
#include <cstdint>

struct Rng {
  uint64_t s;
  uint64_t Next() {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return s;
  }
  uint64_t Below(uint64_t n) { return Next() % n; }
};
