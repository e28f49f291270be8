#include "core/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "core/errors.h"

namespace {
const ServiceTable* g_services = nullptr;
std::string g_modulePath;

// A module that lacks a service ends the program as one that is missing
// would, never by a call through an empty entry.
template <class Fn>
Fn Service(Fn ServiceTable::*entry, const char* name) {
  if (!g_services || !(g_services->*entry))
    throw ProgramEnd(errcode::ModuleMissing, std::string(name) + " (" + kServiceModuleName + ")");
  return g_services->*entry;
}

std::string ProgramDir(const char* programPath) {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(programPath ? programPath : "");
  auto slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

bool TryAttach(const std::string& dir) {
  std::string path = (dir.empty() ? std::string(".") : dir) + "/" + kServiceModuleName;
  if (::access(path.c_str(), R_OK) != 0) return false;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  auto entry = reinterpret_cast<ServiceEntryFn>(::dlsym(handle, kServiceEntrySymbol));
  const ServiceTable* table = entry ? entry(kServiceInterfaceVersion) : nullptr;
  if (!table || table->version != kServiceInterfaceVersion) {
    ::dlclose(handle);
    return false;
  }
  g_services = table;
  g_modulePath = path;
  return true;
}
}  // namespace

std::vector<std::string> ServiceModuleDirs(const std::string& programDir) {
  // The program's own places come first: a data directory received from
  // someone else may hold a module of the same name, and loading it would
  // run its code.
  std::vector<std::string> dirs;
  if (!programDir.empty()) {
    dirs.push_back(programDir);
    dirs.push_back(programDir + "/" + kInstalledModuleDir);
  }
  char cwd[4096];
  dirs.push_back(::getcwd(cwd, sizeof cwd) ? cwd : ".");
  if (const char* path = std::getenv("PATH")) {
    std::stringstream ss(path);
    std::string d;
    while (std::getline(ss, d, ':')) dirs.push_back(d.empty() ? "." : d);
  }
  return dirs;
}

void AttachServiceModuleFrom(const std::vector<std::string>& dirs) {
  for (const auto& d : dirs)
    if (!d.empty() && TryAttach(d)) return;
}

void AttachServiceModule(const char* programPath) {
  AttachServiceModuleFrom(ServiceModuleDirs(ProgramDir(programPath)));
}

void AttachServices(const ServiceTable* table) {
  g_services = table;
  g_modulePath.clear();
}
const ServiceTable* AttachedServices() { return g_services; }
const std::string& AttachedModulePath() { return g_modulePath; }

void StartServiceValues() { Service(&ServiceTable::StartValues, "StartValues")(); }
void WriteAt(int16_t x, int16_t y, const std::string& text) { Service(&ServiceTable::WriteAt, "WriteAt")(x, y, text); }
void PaintBackdrop() { Service(&ServiceTable::PaintBackdrop, "PaintBackdrop")(); }
void ReadNumberAt(int16_t x, int16_t y, int16_t limit, int16_t low) {
  Service(&ServiceTable::ReadNumberAt, "ReadNumberAt")(x, y, limit, low);
}
void LoadLeague() { Service(&ServiceTable::LoadLeague, "LoadLeague")(); }
void SaveLeague() { Service(&ServiceTable::SaveLeague, "SaveLeague")(); }
void QuitProgram() { Service(&ServiceTable::QuitProgram, "QuitProgram")(); }
void PoolsAddCoupon() { Service(&ServiceTable::PoolsAddCoupon, "PoolsAddCoupon")(); }
void PoolsShowLatest(int16_t count) { Service(&ServiceTable::PoolsShowLatest, "PoolsShowLatest")(count); }
void PoolsAddResults() { Service(&ServiceTable::PoolsAddResults, "PoolsAddResults")(); }
void PoolsCheck() { Service(&ServiceTable::PoolsCheck, "PoolsCheck")(); }
void PoolsSystem() { Service(&ServiceTable::PoolsSystem, "PoolsSystem")(); }
void ListTeamsNumbered() { Service(&ServiceTable::ListTeamsNumbered, "ListTeamsNumbered")(); }
void OfferDate() { Service(&ServiceTable::OfferDate, "OfferDate")(); }
void TypeDateAt(int16_t x, int16_t y) { Service(&ServiceTable::TypeDateAt, "TypeDateAt")(x, y); }
void EstimatePair(int16_t home, int16_t away) { Service(&ServiceTable::EstimatePair, "EstimatePair")(home, away); }
void ShowMatchOdds() { Service(&ServiceTable::ShowMatchOdds, "ShowMatchOdds")(); }
void ReadOddsAt(int16_t x, int16_t y) { Service(&ServiceTable::ReadOddsAt, "ReadOddsAt")(x, y); }
void RealToText(double value, double other) { Service(&ServiceTable::RealToText, "RealToText")(value, other); }
void ListCursorShow() { Service(&ServiceTable::ListCursorShow, "ListCursorShow")(); }
void ListCursorDown() { Service(&ServiceTable::ListCursorDown, "ListCursorDown")(); }
void ListCursorUp() { Service(&ServiceTable::ListCursorUp, "ListCursorUp")(); }
void ResetServiceValues() {
  if (g_services && g_services->ResetValues) g_services->ResetValues();
}
