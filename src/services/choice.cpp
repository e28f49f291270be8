// The fixture choice list of a new long-odds item.
#include "services/services.h"

namespace svc {

// Still to be built with the long-odds screens.
void ListCursorShow() {}
void ListCursorDown() {}
void ListCursorUp() {}

}  // namespace svc
