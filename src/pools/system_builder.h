// The rows of a pools system: the full system, or a reduced one that keeps
// its guarantee for every line inside the marked signs (and, with sign
// limits, for every such line that keeps the limits).
#pragma once
#include <vector>

#include "pools/system_space.h"

namespace pools {

// The rows for req, always the same for the same request. The marks must be
// non-empty sets; guarantee 13, 12 or 11. Rows keep the limits; with limits
// no line can keep, the result is empty.
std::vector<SystemRow> BuildSystem(const SystemRequest& req);

}  // namespace pools
