// The rows of a pools system: the full system, or a reduced one that keeps
// its guarantee for every line inside the marked signs (and, with sign
// limits, for every such line that keeps the limits).
#pragma once
#include <cstdint>
#include <vector>

#include "pools/system_space.h"

namespace pools {

// The rows for req, always the same for the same request. The marks must be
// non-empty sets; guarantee 13, 12, 11 or 10. With limits the rows are never
// more than without them: they keep the limits where that costs no rows,
// else they are the system without limits pruned against the limited lines.
// With limits no line can keep, the result is empty.
std::vector<SystemRow> BuildSystem(const SystemRequest& req);

// The rows the builder plans for a shape of `halves` two-sign and `fulls`
// three-sign games at a covering radius (whole: as the coupon's own shape),
// by trying every construction, as if no size were stored. For the tool
// that writes system_plans.h.
uint64_t SearchPlanSize(int halves, int fulls, int radius, bool whole);

}  // namespace pools
