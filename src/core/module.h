// The service module PALLOSA.OVR and the calls into it. The program calls
// the services by these names; while no module is attached the first call
// ends the program with run-time error 208.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kServiceInterfaceVersion = 5;
constexpr const char kServiceModuleName[] = "PALLOSA.OVR";

// The service routines, each written once: its name, its parameters and
// the names it passes them on by. The table's fields, the program's calls
// below and the module's routines (services/services.h) are made from this
// list, in this order (the table's layout). Beside each routine, the file
// of the module that defines it.
#define PALLO_SERVICE_ROUTINES(X)                                                                            \
  X(StartValues, (), ()) /* services.cpp */                                                                  \
  X(WriteAt, (int16_t x, int16_t y, const std::string& text), (x, y, text)) /* services.cpp */               \
  X(PaintBackdrop, (), ()) /* services.cpp */                                                                \
  X(ReadNumberAt, (int16_t x, int16_t y, int16_t limit, int16_t low), (x, y, limit, low)) /* services.cpp */ \
  X(LoadLeague, (), ()) /* services.cpp */                                                                   \
  X(SaveLeague, (), ()) /* services.cpp */                                                                   \
  X(QuitProgram, (), ()) /* services.cpp */                                                                  \
  X(PoolsAddCoupon, (), ()) /* pools/addcoupon.cpp */                                                        \
  X(PoolsShowLatest, (int16_t count), (count)) /* pools/check.cpp */                                         \
  X(PoolsAddResults, (), ()) /* pools/results.cpp */                                                         \
  X(PoolsCheck, (), ()) /* pools/check.cpp */                                                                \
  X(PoolsSystem, (), ()) /* pools/harava.cpp */                                                              \
  X(ListTeamsNumbered, (), ()) /* dates.cpp */                                                               \
  X(OfferDate, (), ()) /* dates.cpp */                                                                       \
  X(TypeDateAt, (int16_t x, int16_t y), (x, y)) /* dates.cpp */                                              \
  X(EstimatePair, (int16_t home, int16_t away), (home, away)) /* estimate.cpp */                             \
  X(ShowMatchOdds, (), ()) /* estimate.cpp */                                                                \
  X(ReadOddsAt, (int16_t x, int16_t y), (x, y)) /* oddsentry.cpp */                                          \
  X(RealToText, (double value, double other), (value, other)) /* realtext.cpp */                             \
  X(ListCursorShow, (), ()) /* choice.cpp */                                                                 \
  X(ListCursorDown, (), ()) /* choice.cpp */                                                                 \
  X(ListCursorUp, (), ()) /* choice.cpp */                                                                   \
  X(ResetServiceValues, (), ()) /* services.cpp */

#define PALLO_SERVICE_FIELD(name, params, args) void(*name) params;
struct ServiceTable {
  uint32_t version;
  PALLO_SERVICE_ROUTINES(PALLO_SERVICE_FIELD)
};
#undef PALLO_SERVICE_FIELD


// The module's one exported entry: its table, or null when the program
// asks for an interface version it does not serve.
extern "C" using ServiceEntryFn = const ServiceTable* (*)(uint32_t version);
constexpr const char kServiceEntrySymbol[] = "PalloServiceEntry";

// Where an installed module lies, from the program's directory.
constexpr const char kInstalledModuleDir[] = "../lib/pallo";
// The program's own places for the module: its directory and the installed
// module directory beside it.
std::vector<std::string> OwnModuleDirs(const std::string& programDir);
// The directories searched for the module, in order: the program's own
// places, the current directory, then each PATH directory.
std::vector<std::string> ServiceModuleDirs(const std::string& programDir);
// Attaches the module found in dirs. A PALLOSA.OVR in one of the first
// ownDirs directories is the module: when it cannot be attached (another
// interface version, not readable, not a module, damaged) the program ends
// with 208 and the reason, and no other place is searched, since a module
// found elsewhere (a data directory's) would run code no one installed.
// Past the own places a file that cannot be attached is passed over, and
// with no module at all the services end the program at their first use.
void AttachServiceModuleFrom(const std::vector<std::string>& dirs, size_t ownDirs);
// Both of the above, from the directory of the running program.
void AttachServiceModule(const char* programPath);
// Why the module file at path cannot be attached, without mapping it:
// empty when its ELF header and segments are whole and fit this program.
std::string ModuleFileProblem(const std::string& path);
// Tests attach the linked-in table directly; null detaches.
void AttachServices(const ServiceTable* table);
const ServiceTable* AttachedServices();
// The path of the attached module file, empty when none.
const std::string& AttachedModulePath();

// The program's calls: the routine of the attached module by its name.
#define PALLO_SERVICE_CALL(name, params, args) void name params;
PALLO_SERVICE_ROUTINES(PALLO_SERVICE_CALL)
#undef PALLO_SERVICE_CALL
