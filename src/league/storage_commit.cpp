#include "league/storage_commit.h"

#include "core/commit.h"
#include "core/fileio.h"
#include "core/item.h"
#include "league/league.h"
#include "league/storage.h"

void SaveLeagueAndLongOdds() {
  std::vector<FileChange> changes;
  // Only a real league has a file; writing another league's would lose it.
  if (IsValidLeague(CurrentLeague) && LeagueMayBeSaved(CurrentLeague))
    changes.push_back({LeagueFileName(CurrentLeague), EncodeLeague(League, CurrentLeague)});
  changes.push_back({kLongOddsFile, LongOddsFileImage()});
  CommitFiles(changes);
}
