// Typing odds, and the text of a row's product.
#include "services/services.h"

namespace svc {

// Still to be built with the long-odds screens.
void ReadOddsAt(int16_t, int16_t) {}
void RealToText(double, double) {}

}  // namespace svc
