#include "shell/importcmd.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/item.h"
#include "core/module.h"
#include "core/state.h"
#include "fixtures/csvgames.h"
#include "fixtures/import.h"
#include "league/league.h"
#include "screen/cp437.h"
#include "league/storage.h"
#include "league/storage_commit.h"
#include "shell/cli.h"
#include "shell/datadir.h"

namespace {

constexpr const char kImport[] = "--import";
constexpr const char kExport[] = "--export";
// Bad lines shown at most; the rest are counted.
constexpr size_t kShownProblems = 30;
// The largest results file read: seasons of every league for decades are
// a few megabytes; a larger file is no results file and is not read whole.
constexpr size_t kMaxImportBytes = size_t{64} << 20;

// "1".."10", else 0.
int LeagueNumber(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int n = std::stoi(text);
  return IsValidLeague(n) ? n : 0;
}

std::string LeagueTitle(int league) {
  std::string name = ToUtf8(LeagueName(league));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return "sarja " + std::to_string(league) + " (" + name + ")";
}

// The stored league into memory as LoadLeague would have it; false, with
// the reason told, when the file was damaged (it has been kept aside).
bool LoadForCommand(int league, std::FILE* err) {
  CurrentLeague = static_cast<int16_t>(league);
  LoadedLeague = CurrentLeague;
  WinPoints = WinPointsOf(league);
  FullLeagueLoad = 1;
  LoadResult r = ReadLeagueFile(league, League);
  if (r.outcome == LoadOutcome::Loaded || r.outcome == LoadOutcome::NeverSaved) return true;
  if (r.outcome == LoadOutcome::Damaged)
    std::fprintf(err, "pallo: sarjan %d tiedosto on vioittunut; se on tallessa nimellä %s. Mitään ei tallennettu.\n",
                 league, r.keptAs.c_str());
  else  // damaged and not movable: it may not be written over either
    std::fprintf(err, "pallo: sarjan %d tiedosto on vioittunut eikä sitä voi siirtää syrjään. Mitään ei tallennettu.\n",
                 league);
  return false;
}

void PrintProblems(const std::string& path, const std::vector<CsvProblem>& problems, std::FILE* err,
                   size_t unlisted = 0) {
  const std::string name = QuotedName(path);
  for (size_t i = 0; i < problems.size() && i < kShownProblems; ++i) {
    if (problems[i].line > 0)
      std::fprintf(err, "%s, rivi %d: %s\n", name.c_str(), problems[i].line, problems[i].message.c_str());
    else
      std::fprintf(err, "%s: %s\n", name.c_str(), problems[i].message.c_str());
  }
  const size_t shown = std::min(problems.size(), kShownProblems);
  if (problems.size() + unlisted > shown)
    std::fprintf(err, "... ja %zu muuta virheellistä riviä\n", problems.size() + unlisted - shown);
  std::fprintf(err, "pallo: tiedostossa on virheitä; mitään ei tallennettu.\n");
}

}  // namespace

int ImportGamesFile(int league, const std::string& path, std::FILE* out, std::FILE* err) {
  // The name comes from the command line: printed only quoted, so that
  // an escape sequence in it never reaches the terminal.
  const std::string name = QuotedName(path);
  std::vector<uint8_t> bytes;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::fprintf(err, "pallo: %s on hakemisto eikä tiedosto\n", name.c_str());
    return 2;
  }
  bool found = false;
  try {
    found = ReadWholeFile(path, bytes, kMaxImportBytes);
  } catch (const ProgramEnd& e) {
    throw ProgramEnd(e.code, e.place.substr(0, e.place.find(' ')) + " " + name);
  }
  if (!found) {
    std::fprintf(err, "pallo: tiedostoa %s ei löydy\n", name.c_str());
    return 2;
  }
  if (bytes.size() > kMaxImportBytes) {
    std::fprintf(err, "pallo: tiedosto %s on liian suuri tulostiedostoksi (yli %zu Mt); mitään ei tallennettu.\n",
                 name.c_str(), kMaxImportBytes >> 20);
    return 2;
  }
  const CsvGames file = ReadGamesCsv(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  bytes = {};
  if (!file.problems.empty()) {
    PrintProblems(path, file.problems, err, file.unlisted);
    return 2;
  }

  // What a result entry needs: the league, the long-odds items, and the
  // services for the estimates.
  if (!AttachedServices()) throw ProgramEnd(errcode::ModuleMissing, kServiceModuleName);
  if (!LoadForCommand(league, err)) return 2;
  ReadLongOddsFile();

  const std::vector<CsvProblem> problems = CheckImport(file.games);
  if (!problems.empty()) {
    PrintProblems(path, problems, err);
    return 2;
  }
  const ImportSummary sum = ApplyImport(file.games);
  SaveLeagueAndLongOdds();

  std::fprintf(out, "Tuotu %s tiedostosta %s:\n", LeagueTitle(league).c_str(), name.c_str());
  std::fprintf(out, "  joukkueita lisätty      %4d\n", sum.teamsAdded);
  std::fprintf(out, "  tuloksia lisätty        %4d\n", sum.resultsApplied);
  std::fprintf(out, "  otteluita lisätty       %4d\n", sum.fixturesAdded);
  std::fprintf(out, "  kaksoiskappaleita ohi   %4d\n", sum.duplicates);
  if (sum.tooOld > 0)
    std::fprintf(out, "  vanhoja ohi             %4d  (ei uudempia kuin vanhin tallessa oleva tulos)\n", sum.tooOld);
  // A result the file gives otherwise than the league keeps was not used:
  // the user decides which is right.
  if (!sum.otherScores.empty()) {
    std::fprintf(out, "Eri tulos kuin jo tallessa; tiedoston tulosta ei käytetty:\n");
    for (const OtherScore& o : sum.otherScores)
      std::fprintf(out, "  rivi %d: %s %s-%s %d-%d, tallessa %d-%d\n", o.line, o.date.c_str(),
                   ToUtf8(Teams[o.homeTeam].name).c_str(), ToUtf8(Teams[o.awayTeam].name).c_str(), o.homeGoals,
                   o.awayGoals, o.keptHome, o.keptAway);
  }
  // A name is kept to its first 12 characters: the user sees what each became.
  if (!file.cutNames.empty()) {
    std::fprintf(out, "Lyhennetyt nimet (nimestä jää 12 merkkiä):\n");
    for (const CutName& n : file.cutNames)
      std::fprintf(out, "  %s → %s\n", n.full.c_str(), ToUtf8(n.kept).c_str());
  }
  return 0;
}

namespace {

int ExportLeague(int league, std::FILE* out, std::FILE* err) {
  if (!LoadForCommand(league, err)) return 2;
  int skipped = 0;
  // A full disk or a closed pipe leaves the CSV short: that is no export.
  if (WriteOutput(ExportGames(&skipped), out, err, kExport) != 0) return 1;
  if (skipped > 0)
    std::fprintf(err, "pallo: %d ottelua jätettiin pois: niiden joukkueella ei ole nimeä\n", skipped);
  return 0;
}

}  // namespace

int ImportCommand(const std::vector<std::string>& args) {
  if (args.size() > 2) return BadArguments(kImport, "liikaa argumentteja: '" + args[2] + "'");
  if (args.size() != 2) return BadArguments(kImport, "anna sarjan numero 1-10 ja tiedoston nimi");
  const int league = LeagueNumber(args[0]);
  if (league == 0) return BadArguments(kImport, "sarjan numero on 1-10, ei '" + args[0] + "'");
  // A program running in the same directory would save over the import.
  if (int status = TakeDataDirectory(); status >= 0) return status;
  AttachServiceModule(nullptr);
  return ImportGamesFile(league, args[1], stdout, stderr);
}

int ExportCommand(const std::vector<std::string>& args) {
  if (args.size() > 1) return BadArguments(kExport, "liikaa argumentteja: '" + args[1] + "'");
  if (args.size() != 1) return BadArguments(kExport, "anna sarjan numero 1-10");
  const int league = LeagueNumber(args[0]);
  if (league == 0) return BadArguments(kExport, "sarjan numero on 1-10, ei '" + args[0] + "'");
  // Only the lock's holder completes a commit left half done by a crash:
  // without it the export could print the league without a result the
  // user saw saved.
  if (int status = TakeDataDirectory(); status >= 0) return status;
  return ExportLeague(league, stdout, stderr);
}
