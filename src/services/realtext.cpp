// The text of a row's product.
#include <cmath>
#include <cstdio>

#include "core/state.h"
#include "services/services.h"

namespace svc {

// RealText := the return of a bet of `other` units on odds `value`, that is
// value * other, with two decimals ("12.35"). Beyond what fits the screen
// beside the row (a billion and up) it is given in scientific form
// ("1.235E+12"); a value with no number form reads "-".
void RealToText(double value, double other) {
  const double v = value * other;
  char text[64];
  if (std::isnan(v) || std::isinf(v))
    std::snprintf(text, sizeof text, "-");
  else if (std::fabs(v) < 1e9)
    std::snprintf(text, sizeof text, "%.2f", v);
  else
    std::snprintf(text, sizeof text, "%.3E", v);
  RealText = text;
}

}  // namespace svc
