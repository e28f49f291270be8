// The parts of "Harava" that need no screen: the verified reduced system of
// a coupon and its rows file.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "pools/coupon.h"

namespace pools {

// The reduced system for c's marks, proved by the verifier; nullopt with
// why (CP437, for row 25) when no row keeps the limits, the proof fails or
// the system is too large to store.
std::optional<System> MakeReducedSystem(const Coupon& c, int guarantee, const SignLimit& draws,
                                        const SignLimit& aways, std::string& why);

}  // namespace pools
