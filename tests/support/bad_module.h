// Service module files the program must refuse: its own PALLOSA.OVR of
// another interface version, unreadable, no module at all, or cut short.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test {

enum class BadModule { OtherVersion, Unreadable, NotAModule, Truncated };

struct BadModuleCase {
  const char* name;
  BadModule kind;
  const char* reason;  // what the report says of it
};
inline void PrintTo(const BadModuleCase& c, std::ostream* os) { *os << c.name; }

inline const BadModuleCase kBadModules[] = {
    {"OtherVersion", BadModule::OtherVersion, "se on toista versiota"},
    {"Unreadable", BadModule::Unreadable, "sitä ei voi lukea"},
    {"NotAModule", BadModule::NotAModule, "se ei ole palvelumoduuli"},
    {"Truncated", BadModule::Truncated, "se on vioittunut"},
};

// Writes the file as path. An unreadable one stops only a user other than
// root: the caller runs the program as nobody when it is root.
inline void PlaceBadModule(BadModule kind, const std::string& path) {
  switch (kind) {
    case BadModule::OtherVersion:
      std::filesystem::copy_file(PALLO_OTHER_VERSION_MODULE, path);
      break;
    case BadModule::Unreadable:
      std::filesystem::copy_file(PALLO_MODULE, path);
      ::chmod(path.c_str(), 0);
      break;
    case BadModule::NotAModule:
      std::ofstream(path) << "no module\n";
      break;
    case BadModule::Truncated:
      std::filesystem::copy_file(PALLO_MODULE, path);
      // The headers stay, the segments they name are cut off.
      std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
      break;
  }
}

}  // namespace test
