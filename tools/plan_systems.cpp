// Writes src/pools/system_plans.h: for every shape of up to 13
// games and each covering radius, the number of rows the pools builder's
// whole search plans. With these sizes the builder tries only the
// constructions a plan needs. Run it again after a change to the builder's
// constructions or code tables:
//
//   plan_systems > src/pools/system_plans.h
#include <cstdio>

#include "pools/system_builder.h"
#include "pools/system_plans.h"

int main() {
  std::printf(
      "// The rows the pools builder plans for each shape, as tools/plan_systems\n"
      "// found them by trying every construction: [whole][radius - 1][halves][fulls],\n"
      "// whole for the coupon's own shape, 0 past 13 games. Generated; do not edit.\n"
      "#pragma once\n#include <cstdint>\n\nnamespace pools {\n\n"
      "inline constexpr int kPlannedRadii = %d;\n\n"
      "inline constexpr uint32_t kPlanSizes[2][kPlannedRadii][14][14] = {\n",
      pools::kPlannedRadii);
  for (int whole = 0; whole < 2; ++whole) {
    std::printf("    {\n");
    for (int r = 1; r <= pools::kPlannedRadii; ++r) {
      std::printf("        {\n");
      for (int h = 0; h <= 13; ++h) {
        std::printf("            {");
        for (int f = 0; f <= 13; ++f) {
          const unsigned long long size = h + f <= 13 ? pools::SearchPlanSize(h, f, r, whole == 1) : 0;
          std::printf("%s%llu", f ? ", " : "", size);
        }
        std::printf("},\n");
        std::fflush(stdout);
      }
      std::printf("        },\n");
    }
    std::printf("    },\n");
  }
  std::printf("};\n\n}  // namespace pools\n");
  return 0;
}
