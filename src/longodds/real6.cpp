#include "longodds/real6.h"

// Still to be built with the long-odds file: only zero converts so far.
double Real6ToDouble(const Real6&) { return 0.0; }
Real6 DoubleToReal6(double) { return Real6{}; }
