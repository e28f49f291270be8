// replay [--league N] [--from-season K] [--predictions FILE] SEASON.csv...
//
// Replays whole seasons of one league, in order, through the program's own
// code (reset, team removal, import, EstimatePair) and prints how well the
// estimated odds foretold the games: RPS, Brier and log loss of the model
// and of two baselines. Exits 0, or 2 on bad arguments or a bad file.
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

constexpr const char kUsage[] = "Käyttö: replay [VALITSIMET] KAUSI.csv...\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "replay: %s\n%s", why.c_str(), kUsage);
  return 2;
}

void PrintHelp() {
  std::printf(
      "%s"
      "\n"
      "Toistaa sarjan kaudet järjestyksessä ohjelman omalla koodilla ja kertoo,\n"
      "kuinka hyvin arvioidut kertoimet ennustivat ottelut (RPS, Brier, log loss)\n"
      "mallille ja kahdelle vertailulle.\n"
      "\n"
      "Valitsimet:\n"
      "  --league N              sarja 1-10 (oletus 1; 8-10 jääkiekkoa)\n"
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
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& arg = words[i].text;
    if (words[i].operand) {
      options.files.push_back(arg);
      continue;
    }
    const bool takesValue = arg == "--league" || arg == "--from-season" || arg == "--predictions";
    if (takesValue && i + 1 >= words.size()) return Usage(arg + " tarvitsee arvon");
    if (arg == "--league") {
      if (!Number(words[++i].text, options.league) || !IsValidLeague(options.league))
        return Usage("sarjan numero on 1-10");
    } else if (arg == "--from-season") {
      if (!Number(words[++i].text, options.fromSeason) || options.fromSeason < 1)
        return Usage("--from-season tarvitsee kauden numeron 1 tai suuremman");
    } else if (arg == "--predictions") {
      options.predictionsPath = words[++i].text;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage("tuntematon valitsin " + arg);
    } else {
      options.files.push_back(arg);
    }
  }
  if (options.files.empty()) return Usage("anna ainakin yhden kauden tiedosto");
  if (options.fromSeason > static_cast<int>(options.files.size()))
    return Usage("--from-season " + std::to_string(options.fromSeason) + ", mutta kausia on vain " +
                 std::to_string(options.files.size()));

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
