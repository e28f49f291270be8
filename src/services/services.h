// The service routines inside PALLOSA.OVR. The program reaches them only
// through the table (core/module.h); tests link them directly.
#pragma once
#include <cstdint>
#include <string>

#include "core/module.h"

namespace svc {

// Date offers on: set by StartValues.
extern uint8_t OfferDates;

// The routines of the table (core/module.h lists them and their files).
#define PALLO_SERVICE_ROUTINE(name, params, args) void name params;
PALLO_SERVICE_ROUTINES(PALLO_SERVICE_ROUTINE)
#undef PALLO_SERVICE_ROUTINE
// The parts of ResetServiceValues in the files that keep the values.
void ResetDateValues();    // dates.cpp
void ResetChoiceValues();  // choice.cpp
// Row 25 says where a damaged league file was moved, and waits for a key.
void TellLeagueKeptAside(const std::string& keptAs);
// A notice on row 25 that waits for a key; cut to fit the row.
void TellOnLastRow(std::string notice);
// The date offer of OfferDate for another date than the one added last
// (today when empty).
void OfferDateOf(const std::string& date);

// The table of the routines above, for the module's entry and the tests.
const ServiceTable& Table();

}  // namespace svc
