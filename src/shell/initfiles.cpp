#include "shell/initfiles.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <tuple>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/item.h"
#include "core/state.h"
#include "shell/cli.h"
#include "shell/datadir.h"
#include "shell/settings.h"

int InitDataFiles(const std::vector<std::string>& args) {
  if (int bad = ExpectNoArguments("--init", args)) return bad;
  // A copy running here would save over what is made; a commit left
  // half done is completed first.
  if (int status = TakeDataDirectory(); status >= 0) return status;
  std::array<uint8_t, kBetFlagsSize> flags{};
  std::array<uint8_t, kLongOddsFileSize> items{};
  for (auto [name, data, size] : {std::tuple{kBetFlagsFile, flags.data(), flags.size()},
                                  std::tuple{kLongOddsFile, items.data(), items.size()}}) {
    if (CreateFileAtomic(name, data, size))
      std::printf("Luotu %s\n", name);
    else
      std::printf("%s on jo olemassa; sitä ei muutettu\n", name);
  }
  return 0;
}
