#include "core/module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/errors.h"
#include "screen/cp437.h"

// The running program's own ELF header: a module must match its class,
// byte order and machine.
extern "C" const ElfW(Ehdr) __ehdr_start;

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

std::string ModulePath(const std::string& dir) {
  return (dir.empty() ? std::string(".") : dir) + "/" + kServiceModuleName;
}

constexpr char kNotReadable[] = "sitä ei voi lukea";
constexpr char kNotAModule[] = "se ei ole palvelumoduuli";
constexpr char kDamaged[] = "se on vioittunut";

// Reads exactly n bytes at offset; false on a short file or an error.
bool ReadAt(int fd, void* to, size_t n, off_t offset) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    ssize_t r = ::pread(fd, p, n, offset);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
    offset += r;
  }
  return true;
}

// Whether [offset, offset + size) lies inside a file of fileSize bytes.
bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

// The attached module's table, or the reason there is none.
struct Attached {
  const ServiceTable* table = nullptr;
  std::string problem;
};

Attached TryAttach(const std::string& path) {
  Attached a;
  a.problem = ModuleFileProblem(path);
  if (!a.problem.empty()) return a;
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    a.problem = kNotAModule;
    return a;
  }
  auto entry = reinterpret_cast<ServiceEntryFn>(::dlsym(handle, kServiceEntrySymbol));
  if (!entry) {
    ::dlclose(handle);
    a.problem = kNotAModule;
    return a;
  }
  const ServiceTable* table = entry(kServiceInterfaceVersion);
  if (!table || table->version != kServiceInterfaceVersion) {
    ::dlclose(handle);
    a.problem = "se on toista versiota (ohjelma tarvitsee liittymän " + std::to_string(kServiceInterfaceVersion) + ")";
    return a;
  }
  a.table = table;
  return a;
}

void Use(const Attached& a, const std::string& path) {
  g_services = a.table;
  g_modulePath = path;
}
}  // namespace

std::string ModuleFileProblem(const std::string& path) {
  // Mapping a file that is shorter than its header says ends the program
  // with a signal at the first touch of the missing part: everything the
  // loader maps is checked against the size first.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES || errno == EPERM ? kNotReadable : kNotAModule;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return kNotAModule;
  const auto size = static_cast<uint64_t>(st.st_size);
  ElfW(Ehdr) h{};
  if (!ReadAt(fd, &h, sizeof h, 0)) {
    // A start of the magic is a cut module, anything else no module.
    unsigned char start[SELFMAG] = {};
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size, SELFMAG));
    return n > 0 && ReadAt(fd, start, n, 0) && std::memcmp(start, ELFMAG, n) == 0 ? kDamaged : kNotAModule;
  }
  if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return kNotAModule;
  if (h.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] || h.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA] ||
      h.e_machine != __ehdr_start.e_machine || h.e_type != ET_DYN)
    return kNotAModule;
  if (h.e_phentsize != sizeof(ElfW(Phdr)) || h.e_phnum == 0 ||
      !Inside(h.e_phoff, uint64_t{h.e_phnum} * sizeof(ElfW(Phdr)), size))
    return kDamaged;
  if (h.e_shnum > 0 && (h.e_shentsize != sizeof(ElfW(Shdr)) ||
                        !Inside(h.e_shoff, uint64_t{h.e_shnum} * sizeof(ElfW(Shdr)), size)))
    return kDamaged;
  std::vector<ElfW(Phdr)> ph(h.e_phnum);
  if (!ReadAt(fd, ph.data(), ph.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(h.e_phoff))) return kDamaged;
  for (const ElfW(Phdr)& p : ph)
    if (!Inside(p.p_offset, p.p_filesz, size)) return kDamaged;
  return "";
}

std::vector<std::string> OwnModuleDirs(const std::string& programDir) {
  if (programDir.empty()) return {};
  return {programDir, programDir + "/" + kInstalledModuleDir};
}

std::vector<std::string> ServiceModuleDirs(const std::string& programDir) {
  // The program's own places come first: a data directory received from
  // someone else may hold a module of the same name, and loading it would
  // run its code.
  std::vector<std::string> dirs = OwnModuleDirs(programDir);
  char cwd[4096];
  dirs.push_back(::getcwd(cwd, sizeof cwd) ? cwd : ".");
  if (const char* path = std::getenv("PATH")) {
    std::stringstream ss(path);
    std::string d;
    while (std::getline(ss, d, ':')) dirs.push_back(d.empty() ? "." : d);
  }
  return dirs;
}

void AttachServiceModuleFrom(const std::vector<std::string>& dirs, size_t ownDirs) {
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (dirs[i].empty()) continue;
    const std::string path = ModulePath(dirs[i]);
    struct stat st {};
    const bool own = i < ownDirs;
    if (::stat(path.c_str(), &st) != 0 && (!own || errno == ENOENT || errno == ENOTDIR)) continue;
    const Attached a = TryAttach(path);
    if (a.table) {
      Use(a, path);
      return;
    }
    if (own)
      throw ProgramEnd(errcode::ModuleMissing, "load " + QuotedName(path),
                       "Palvelumoduulia " + QuotedName(path) + " ei voi käyttää: " + a.problem +
                           ". Moduulia ei etsitty muualta.");
  }
}

void AttachServiceModule(const char* programPath) {
  const std::string dir = ProgramDir(programPath);
  AttachServiceModuleFrom(ServiceModuleDirs(dir), OwnModuleDirs(dir).size());
}

void AttachServices(const ServiceTable* table) {
  g_services = table;
  g_modulePath.clear();
}
const ServiceTable* AttachedServices() { return g_services; }
const std::string& AttachedModulePath() { return g_modulePath; }

#define PALLO_SERVICE_CALL(name, params, args) \
  void name params { Service(&ServiceTable::name, #name) args; }
PALLO_SERVICE_ROUTINES(PALLO_SERVICE_CALL)
#undef PALLO_SERVICE_CALL
