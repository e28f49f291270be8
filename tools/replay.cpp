// replay [--from-season K] [--predictions FILE] [--league N] SEASON.csv... [--league M SEASON.csv...]...
//
// Replays whole seasons of one or more leagues, each in order and all in
// one date order, through the program's own code (reset, team removal,
// team adding, import, EstimatePair) and prints how well the estimated
// odds foretold the games: RPS, Brier and log loss of the model and of two
// baselines, and apart the games of newcomers and the first five.
// Exits 0, or 2 on bad arguments or a bad file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/module.h"
#include "league/league.h"
#include "replay_run.h"
#include "services/services.h"
#include "shell/cli.h"

namespace {

constexpr const char kUsage[] =
    "Käyttö: replay [VALITSIMET] [--league N] KAUSI.csv... [--league M KAUSI.csv...]\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "replay: %s\n%s", why.c_str(), kUsage);
  return 2;
}

void PrintHelp() {
  std::printf(
      "%s"
      "\n"
      "Toistaa sarjojen kaudet järjestyksessä ohjelman omalla koodilla ja kertoo,\n"
      "kuinka hyvin arvioidut kertoimet ennustivat ottelut (RPS, Brier, log loss)\n"
      "mallille ja kahdelle vertailulle.\n"
      "\n"
      "Valitsimet:\n"
      "  --league N              sarja 1-10 sitä seuraaville kausille (oletus 1;\n"
      "                          8-10 jääkiekkoa); monta sarjaa yhdessä\n"
      "                          päivämääräjärjestyksessä\n"
      "  --from-season K         pisteytä vain kaudet K:sta alkaen\n"
      "  --predictions TIEDOSTO  ennusteet CSV-tiedostoon, ottelu riviä kohden\n"
      "  -h, --help              tämä ohje\n"
      "Arvo käy myös muodossa --league=1, ja -- lopettaa valitsimet.\n"
      "\n"
      "Paluuarvo: 0 valmis, 2 väärä argumentti tai virheellinen tiedosto.\n",
      kUsage);
}

bool Number(const std::string& text, int& value) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  replay::Options options;
  const std::vector<CommandWord> words = CommandLineWords(argc, argv, "h");
  for (const CommandWord& w : words)
    if (!w.operand && (w.text == "--help" || w.text == "-h")) {
      PrintHelp();
      return 0;
    }
  // Files before any --league are league 1's.
  options.leagues.push_back({});
  bool leagueGiven = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& arg = words[i].text;
    if (words[i].operand) {
      options.leagues.back().files.push_back(arg);
      continue;
    }
    const bool takesValue = arg == "--league" || arg == "--from-season" || arg == "--predictions";
    if (takesValue && i + 1 >= words.size()) return Usage(arg + " tarvitsee arvon");
    if (arg == "--league") {
      int league = 0;
      if (!Number(words[++i].text, league) || !IsValidLeague(league)) return Usage("sarjan numero on 1-10");
      for (const replay::LeagueSeasons& l : options.leagues)
        if (leagueGiven && l.league == league) return Usage("sarja " + std::to_string(league) + " on annettu kahdesti");
      if (leagueGiven || !options.leagues.back().files.empty()) options.leagues.push_back({});
      options.leagues.back().league = league;
      leagueGiven = true;
    } else if (arg == "--from-season") {
      if (!Number(words[++i].text, options.fromSeason) || options.fromSeason < 1)
        return Usage("--from-season tarvitsee kauden numeron 1 tai suuremman");
    } else if (arg == "--predictions") {
      options.predictionsPath = words[++i].text;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("tuntematon valitsin " + arg);
    } else {
      options.leagues.back().files.push_back(arg);
    }
  }
  size_t most = 0;
  for (const replay::LeagueSeasons& l : options.leagues) {
    if (l.files.empty() && options.leagues.size() == 1) return Usage("anna ainakin yhden kauden tiedosto");
    if (l.files.empty()) return Usage("sarjalle " + std::to_string(l.league) + " ei ole annettu kauden tiedostoa");
    most = std::max(most, l.files.size());
  }
  if (options.fromSeason > static_cast<int>(most))
    return Usage("--from-season " + std::to_string(options.fromSeason) + ", mutta kausia on vain " +
                 std::to_string(most));

  AttachServices(&svc::Table());
  replay::Report report;
  std::vector<std::string> errors;
  try {
    if (!replay::Run(options, report, errors)) {
      for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
      return 2;
    }
  } catch (const ProgramEnd& e) {
    std::fprintf(stderr, "%s\n", FatalReport(e).c_str());
    return e.code;
  }
  replay::Print(report, options, stdout);
  return 0;
}
