// The one symbol PALLOSA.OVR exports.
#include "services/services.h"

extern "C" __attribute__((visibility("default"))) const ServiceTable* PalloServiceEntry(uint32_t version) {
  return version == kServiceInterfaceVersion ? &svc::Table() : nullptr;
}
