// The numbered team list and the date entry services.
#include "services/services.h"

namespace svc {

// Still to be built with the fixture commands.
void ListTeamsNumbered() {}
void OfferDate() {}
void TypeDateAt(int16_t, int16_t) {}

}  // namespace svc
