// Estimated odds of a pairing from the league's own figures.
#include "services/services.h"

namespace svc {

// Still to be built with the result commands.
void EstimatePair(int16_t, int16_t) {}
void ShowMatchOdds() {}

}  // namespace svc
