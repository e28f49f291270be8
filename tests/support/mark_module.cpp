// A stand-in service module for the module search: loading it writes its
// own path to the file $PALLO_TEST_MARK, and it accepts the interface
// version with a table of no services. Built with PALLO_MARK_VERSION, it
// serves only that version instead: a module of another version.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "core/module.h"

#ifndef PALLO_MARK_VERSION
#define PALLO_MARK_VERSION kServiceInterfaceVersion
#endif

namespace {

__attribute__((constructor)) void LeaveMark() {
  const char* mark = std::getenv("PALLO_TEST_MARK");
  Dl_info info{};
  if (!mark || !::dladdr(reinterpret_cast<void*>(&LeaveMark), &info) || !info.dli_fname) return;
  if (FILE* f = std::fopen(mark, "a")) {
    std::fprintf(f, "%s\n", info.dli_fname);
    std::fclose(f);
  }
}

// Only the version: the tests look at which file was loaded, never at a service.
const ServiceTable kNoServices = [] {
  ServiceTable t{};
  t.version = PALLO_MARK_VERSION;
  return t;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) const ServiceTable* PalloServiceEntry(uint32_t version) {
  return version == PALLO_MARK_VERSION ? &kNoServices : nullptr;
}
