// The program's entry: the terminal, the command line and the way out.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <array>
#include <exception>
#include <tuple>
#include <string>
#include <unistd.h>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/item.h"
#include "core/state.h"
#include "screen/tty.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/systemcmd.h"

namespace {

constexpr const char kVersion[] = "pallo 0.1";

void PrintHelp() {
  std::printf(
      "Käyttö: pallo [--init | --help | --version]\n"
      "       pallo --system \"MERKIT\" [--guarantee 13|12|11] [--x-count MIN-MAX] [--two-count MIN-MAX]\n"
      "\n"
      "Käynnistä ilman argumentteja hakemistossa, jossa ovat tiedostot bfil.dat ja\n"
      "pitka.dat. Palvelumoduuli PALLOSA.OVR haetaan nykyisestä hakemistosta,\n"
      "ohjelman hakemistosta ja PATH-muuttujan hakemistoista.\n"
      "\n"
      "  --init     luo tyhjät bfil.dat ja pitka.dat nykyiseen hakemistoon\n"
      "             (olemassa olevia tiedostoja ei korvata)\n"
      "  --help     tämä ohje\n"
      "  --version  ohjelman versio\n"
      "  --system   vakiojärjestelmän rivit vakiotulostukseen, rivi riviä kohden;\n"
      "             MERKIT ovat 1-13 välilyönnein erotettua ryhmää (1, X, 2, 1X, 12,\n"
      "             X2, 1X2), esimerkiksi \"1X2 1 X2 1X2\"; --guarantee 12 tai 11 tekee\n"
      "             haravan, --x-count ja --two-count rajaavat X- ja 2-merkkien määrän\n");
}

int InitDataFiles() {
  std::array<uint8_t, kBetFlagsSize> flags{};
  std::array<uint8_t, kLongOddsFileSize> items{};
  bool created = false;
  for (auto [name, data, size] : {std::tuple{kBetFlagsFile, flags.data(), flags.size()},
                                  std::tuple{kLongOddsFile, items.data(), items.size()}}) {
    if (CreateFileAtomic(name, data, size)) {
      std::printf("Luotu %s\n", name);
      created = true;
    } else {
      std::printf("%s on jo olemassa; sitä ei muutettu\n", name);
    }
  }
  (void)created;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--system") return RunSystemCommand({argv + 2, argv + argc});
  if (argc > 1) {
    std::string arg = argv[1];
    if (argc == 2 && arg == "--help") {
      PrintHelp();
      return 0;
    }
    if (argc == 2 && arg == "--version") {
      std::printf("%s\n", kVersion);
      return 0;
    }
    if (argc == 2 && arg == "--init") {
      try {
        return InitDataFiles();
      } catch (const ProgramEnd& e) {
        std::printf("%s\n", FatalReport(e).c_str());
        return e.code;
      }
    }
    std::fprintf(stderr, "pallo: tuntematon argumentti '%s' (katso pallo --help)\n", argv[1]);
    return 1;
  }

  if (!TtyConsole::StdioIsTerminal()) {
    std::fprintf(stderr, "pallo: ohjelma toimii vain päätteessä: vakiosyöttö ja vakiotulostus eivät ole pääte\n");
    return 1;
  }

  TtyConsole tty;
  int status = 0;
  try {
    tty.Start();
    SetConsole(&tty);
    RunProgram(argv[0], true);
  } catch (const ProgramEnd& e) {
    tty.Stop();
    if (e.code != 0) {
      std::printf("%s\n", FatalReport(e).c_str());
      std::fflush(stdout);
    }
    status = e.code;
  } catch (const TerminalSignal& s) {
    tty.Stop();
    std::signal(s.sig, SIG_DFL);
    std::raise(s.sig);
    status = 128 + s.sig;
  } catch (const TerminalLost&) {
    tty.Stop();
    status = 1;
  } catch (const std::exception& e) {
    tty.Stop();
    std::fprintf(stderr, "pallo: sisäinen virhe: %s\n", e.what());
    status = 70;
  }
  return status;
}
