// The service module PALLOSA.OVR and the calls into it. The program calls
// the services by these names; while no module is attached the first call
// ends the program with run-time error 208.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kServiceInterfaceVersion = 5;
constexpr const char kServiceModuleName[] = "PALLOSA.OVR";

struct ServiceTable {
  uint32_t version;
  void (*StartValues)();
  void (*WriteAt)(int16_t x, int16_t y, const std::string& text);
  void (*PaintBackdrop)();
  void (*ReadNumberAt)(int16_t x, int16_t y, int16_t limit, int16_t low);
  void (*LoadLeague)();
  void (*SaveLeague)();
  void (*QuitProgram)();
  void (*PoolsAddCoupon)();
  void (*PoolsShowLatest)(int16_t count);
  void (*PoolsAddResults)();
  void (*PoolsCheck)();
  void (*PoolsSystem)();
  void (*ListTeamsNumbered)();
  void (*OfferDate)();
  void (*TypeDateAt)(int16_t x, int16_t y);
  void (*EstimatePair)(int16_t home, int16_t away);
  void (*ShowMatchOdds)();
  void (*ReadOddsAt)(int16_t x, int16_t y);
  void (*RealToText)(double value, double other);
  void (*ListCursorShow)();
  void (*ListCursorDown)();
  void (*ListCursorUp)();
  void (*ResetValues)();
};

// The module's one exported entry: its table, or null when the program
// asks for an interface version it does not serve.
extern "C" using ServiceEntryFn = const ServiceTable* (*)(uint32_t version);
constexpr const char kServiceEntrySymbol[] = "PalloServiceEntry";

// Where an installed module lies, from the program's directory.
constexpr const char kInstalledModuleDir[] = "../lib/pallo";
// The directories searched for the module, in order: the program's own
// directory, the installed module directory beside it, the current
// directory, then each PATH directory.
std::vector<std::string> ServiceModuleDirs(const std::string& programDir);
// Attaches the first module in dirs whose entry accepts our interface
// version. Fails silently: the services then end the program at their
// first use.
void AttachServiceModuleFrom(const std::vector<std::string>& dirs);
// Both of the above, from the directory of the running program.
void AttachServiceModule(const char* programPath);
// Tests attach the linked-in table directly; null detaches.
void AttachServices(const ServiceTable* table);
const ServiceTable* AttachedServices();
// The path of the attached module file, empty when none.
const std::string& AttachedModulePath();

void StartServiceValues();
void WriteAt(int16_t x, int16_t y, const std::string& text);
void PaintBackdrop();
void ReadNumberAt(int16_t x, int16_t y, int16_t limit, int16_t low);
void LoadLeague();
void SaveLeague();
void QuitProgram();
void PoolsAddCoupon();
void PoolsShowLatest(int16_t count);
void PoolsAddResults();
void PoolsCheck();
void PoolsSystem();
void ListTeamsNumbered();
void OfferDate();
void TypeDateAt(int16_t x, int16_t y);
void EstimatePair(int16_t home, int16_t away);
void ShowMatchOdds();
void ReadOddsAt(int16_t x, int16_t y);
void RealToText(double value, double other);
void ListCursorShow();
void ListCursorDown();
void ListCursorUp();
// The attached module's own values back to their start; nothing when no
// module is attached (it has no values then).
void ResetServiceValues();
