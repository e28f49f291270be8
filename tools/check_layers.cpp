// Checks the #include lines of a source tree against the floors of the
// program: a file may include headers of its own floor and the floors below,
// and no two files of one folder may include each other. Given the
// CMakeLists.txt, it also reads the floor libraries there (the lines
// `pallo_floor(FLOOR BELOW...)`): a floor's library may link only floors
// below it, and a file may include only headers of its own floor and of the
// floors its library links, directly or through them.
//
//   check_layers SRC_DIR [CMAKELISTS]
//
// Prints one line per fault, naming the file and the line, and exits 1 when
// there is any; exits 0 on a clean tree, 2 on bad arguments.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// From the ground up. This list is the one place the floors are written.
const std::vector<std::string> kFloors = {"screen",   "core",  "league",   "fixtures",
                                          "longodds", "pools", "services", "shell"};

int FloorOf(const std::string& folder) {
  auto it = std::find(kFloors.begin(), kFloors.end(), folder);
  return it == kFloors.end() ? -1 : static_cast<int>(it - kFloors.begin());
}

struct Include {
  std::string target;  // as written, e.g. "core/state.h"
  int line;
};

// The quoted includes of one file.
std::vector<Include> ReadIncludes(const fs::path& path) {
  std::vector<Include> out;
  std::ifstream in(path);
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    size_t p = text.find_first_not_of(" \t");
    if (p == std::string::npos || text[p] != '#') continue;
    p = text.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || text.compare(p, 7, "include") != 0) continue;
    size_t open = text.find('"', p + 7);
    if (open == std::string::npos) continue;
    size_t close = text.find('"', open + 1);
    if (close == std::string::npos) continue;
    out.push_back({text.substr(open + 1, close - open - 1), number});
  }
  return out;
}

// "a/b.h" -> "a"; no folder -> "".
std::string FolderOf(const std::string& target) {
  size_t slash = target.find('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash);
}

// A header and its source file are one unit: "league/roster".
std::string UnitOf(const std::string& relative) {
  fs::path p(relative);
  return (p.parent_path() / p.stem()).generic_string();
}

// floor -> the floors its library links, as pallo_floor(...) lines name them.
using Links = std::map<std::string, std::vector<std::string>>;

// The words between "pallo_floor(" and ")" of each such line; counts the
// faults of links that go up or name no floor.
bool ReadLinks(const fs::path& cmake, Links& links, int& faults) {
  std::ifstream in(cmake);
  if (!in) return false;
  std::string text;
  int number = 0;
  const std::string call = "pallo_floor(";
  while (std::getline(in, text)) {
    ++number;
    size_t p = text.find_first_not_of(" \t");
    if (p == std::string::npos || text.compare(p, call.size(), call) != 0) continue;
    size_t close = text.find(')', p);
    std::istringstream words(text.substr(p + call.size(), close - p - call.size()));
    std::string floor, below;
    if (!(words >> floor)) continue;
    const std::string where = cmake.filename().string() + ":" + std::to_string(number);
    if (FloorOf(floor) < 0) {
      std::printf("%s: pallo_%s is the library of no floor\n", where.c_str(), floor.c_str());
      ++faults;
      continue;
    }
    std::vector<std::string>& uses = links[floor];
    while (words >> below) {
      if (FloorOf(below) < 0 || FloorOf(below) >= FloorOf(floor)) {
        std::printf("%s: pallo_%s links pallo_%s, %s\n", where.c_str(), floor.c_str(), below.c_str(),
                    FloorOf(below) < 0 ? "the library of no floor" : "a floor not below it");
        ++faults;
        continue;
      }
      uses.push_back(below);
    }
  }
  for (const std::string& floor : kFloors) {
    if (links.count(floor)) continue;
    std::printf("%s: no library for the floor %s\n", cmake.filename().string().c_str(), floor.c_str());
    ++faults;
  }
  return true;
}

// The floors a floor's library reaches through its links, itself included.
std::set<std::string> Reach(const Links& links, const std::string& floor) {
  std::set<std::string> seen;
  std::vector<std::string> todo = {floor};
  while (!todo.empty()) {
    std::string f = todo.back();
    todo.pop_back();
    if (!seen.insert(f).second) continue;
    auto it = links.find(f);
    if (it != links.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
  }
  return seen;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: check_layers SRC_DIR [CMAKELISTS]\n");
    return 2;
  }
  const fs::path root(argv[1]);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    std::fprintf(stderr, "check_layers: %s is not a directory\n", argv[1]);
    return 2;
  }

  int faults = 0;
  Links links;
  const bool linked = argc == 3;
  if (linked && !ReadLinks(argv[2], links, faults)) {
    std::fprintf(stderr, "check_layers: cannot read %s\n", argv[2]);
    return 2;
  }

  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string ext = it->path().extension().string();
    if (ext == ".h" || ext == ".cpp") files.push_back(fs::relative(it->path(), root).generic_string());
  }
  std::sort(files.begin(), files.end());

  // unit -> (unit it includes in the same folder -> first file:line)
  std::map<std::string, std::map<std::string, std::string>> sameFolder;
  for (const std::string& file : files) {
    const std::string folder = FolderOf(file);
    const int floor = FloorOf(folder);
    if (floor < 0) {
      // Outside every floor nothing about its includes could be checked.
      std::printf("%s: not in a floor; the floors are the folders", file.c_str());
      for (const std::string& f : kFloors) std::printf(" %s", f.c_str());
      std::printf("\n");
      ++faults;
      continue;
    }
    for (const Include& inc : ReadIncludes(root / file)) {
      const std::string where = file + ":" + std::to_string(inc.line);
      const std::string target = FolderOf(inc.target);
      const int targetFloor = FloorOf(target);
      if (targetFloor > floor) {
        std::printf("%s: includes \"%s\", a header of the floor %s above %s\n", where.c_str(),
                    inc.target.c_str(), target.c_str(), folder.c_str());
        ++faults;
      } else if (linked && targetFloor >= 0 && !Reach(links, folder).count(target)) {
        std::printf("%s: includes \"%s\", a header of the floor %s that pallo_%s does not link\n",
                    where.c_str(), inc.target.c_str(), target.c_str(), folder.c_str());
        ++faults;
      }
      if (target == folder && UnitOf(inc.target) != UnitOf(file)) {
        auto& seen = sameFolder[UnitOf(file)];
        seen.emplace(UnitOf(inc.target), where);
      }
    }
  }
  // Two units of one folder that include each other.
  std::set<std::pair<std::string, std::string>> reported;
  for (const auto& [unit, targets] : sameFolder) {
    for (const auto& [other, where] : targets) {
      auto back = sameFolder.find(other);
      if (back == sameFolder.end()) continue;
      auto reverse = back->second.find(unit);
      if (reverse == back->second.end()) continue;
      auto key = std::minmax(unit, other);
      if (!reported.insert(key).second) continue;
      std::printf("%s: %s and %s include each other (the other way at %s)\n", where.c_str(), unit.c_str(),
                  other.c_str(), reverse->second.c_str());
      ++faults;
    }
  }
  if (faults > 0) {
    std::printf("%d include fault%s\n", faults, faults == 1 ? "" : "s");
    return 1;
  }
  return 0;
}
