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
#include "screen/cp437.h"
#include "shell/settings.h"

namespace {

// The files the program writes: a commit record may name them, and their
// leftover temporary files are removed.
std::vector<std::string> DataFileNames() {
  std::vector<std::string> names = {kBetFlagsFile, kLongOddsFile, pools::kCouponFileName};
  for (int league = 1; league <= kLeagues; ++league) names.push_back(LeagueFileName(league));
  for (int round = 1; round <= pools::kMaxRound; ++round) names.push_back(pools::SystemFileName(round));
  return names;
}

}  // namespace

int TakeDataDirectory() {
  try {
    if (!LockDataDirectory()) {
      char cwd[PATH_MAX];
      std::fprintf(stderr, "pallo: hakemistoa %s käyttää jo toinen pallo-ohjelma; tätä ei käynnistetty\n",
                   QuotedName(::getcwd(cwd, sizeof cwd) ? cwd : ".").c_str());
      return 1;
    }
    RecoverDataDirectory(DataFileNames());
  } catch (const ProgramEnd& e) {
    PrintFatal(stdout, e);
    return e.code;
  }
  return -1;
}
