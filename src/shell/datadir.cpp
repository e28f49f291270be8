#include "shell/datadir.h"

#include <unistd.h>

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
#include "shell/settings.h"

namespace {

// The files whose leftover temporary files may be removed.
std::vector<std::string> DataFileNames() {
  std::vector<std::string> names = {kBetFlagsFile, kLongOddsFile, pools::kCouponFileName};
  for (int league = 1; league <= kLeagues; ++league) names.push_back(LeagueFileName(league));
  return names;
}

}  // namespace

int TakeDataDirectory() {
  try {
    if (!LockDataDirectory()) {
      char cwd[PATH_MAX];
      PrintForUser(stderr, std::string("pallo: hakemistoa ") + (::getcwd(cwd, sizeof cwd) ? cwd : ".") +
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
