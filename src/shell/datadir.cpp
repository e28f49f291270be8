#include "shell/datadir.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/commit.h"
#include "core/dirlock.h"
#include "core/fileio.h"
#include "core/item.h"
#include "core/state.h"
#include "league/league.h"
#include "pools/coupon.h"
#include "league/storage.h"
#include "shell/cli.h"
#include "screen/cp437.h"
#include "shell/settings.h"

namespace {

// The files the program writes: a commit record may name them, and their
// leftover temporary files are removed.
std::vector<std::string> DataFileNames() {
  std::vector<std::string> names = {kBetFlagsFile, kLongOddsFile, pools::kCouponFileName};
  for (int league = 1; league <= kLeagues; ++league) names.push_back(LeagueFileName(league));
  // The rows files there, and those a temporary file is left of.
  if (DIR* d = ::opendir(".")) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      constexpr size_t kTempTail = 10;  // ".tmp" and six characters
      if (name.size() > 1 + kTempTail && name[0] == '.' && name.compare(name.size() - kTempTail, 4, ".tmp") == 0)
        name = name.substr(1, name.size() - 1 - kTempTail);
      if (pools::IsSystemFileName(name) && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    }
    ::closedir(d);
  }
  return names;
}

}  // namespace

int TakeDataDirectory() {
  try {
    if (!LockDataDirectory()) {
      char cwd[PATH_MAX];
      PrintForUser(stderr, "pallo: hakemistoa " + QuotedName(::getcwd(cwd, sizeof cwd) ? cwd : ".") +
                               " käyttää jo toinen pallo-ohjelma; tätä ei käynnistetty\n");
      return 1;
    }
    RecoverDataDirectory(DataFileNames());
  } catch (const ProgramEnd& e) {
    PrintFatal(stderr, e);
    return e.code;
  }
  return -1;
}
