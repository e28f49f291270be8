#include "shell/cli.h"

#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "core/help.h"
#include "core/item.h"
#include "screen/charset.h"
#include "shell/settings.h"

namespace {

constexpr const char kVersion[] = "pallo 0.1";

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }
bool IsVersion(const std::string& a) { return a == "--version" || a == "-V"; }

// Text and blanks to width characters (UTF-8: continuation bytes take no room).
std::string Padded(const std::string& text, size_t width) {
  size_t shown = 0;
  for (char c : text) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return text + std::string(shown < width ? width - shown : 0, ' ');
}

// The table screen's help page: the menus and the keys.
void PrintHelpPage(const HelpPage& page) {
  for (const HelpSection& s : page.sections) {
    if (s.heading) std::printf("\n%s:\n", s.heading);
    for (const HelpLine& l : s.lines) {
      if (l.key) std::printf("  %s %s\n", Padded(l.key, 10).c_str(), l.text);
      else std::printf("%s%s\n", s.heading ? "\n" : "", l.text);
    }
  }
}

void PrintHelp(const std::vector<Command>& commands) {
  std::printf(
      "Käyttö: pallo [VALITSIN]\n"
      "\n"
      "Ilman valitsimia ohjelma käynnistyy päätteessä (vähintään 80x25 merkkiä)\n"
      "hakemistossa, jossa ovat tiedostot bfil.dat ja pitka.dat.\n"
      "\n"
      "Valitsimet:\n");
  for (const Command& c : commands) {
    std::string head = std::string(c.option) + (*c.usage ? " " : "") + c.usage;
    std::printf("  %s %s\n", Padded(head, 24).c_str(), c.help);
  }
  std::printf("  %-24s %s\n", "-h, --help", "tämä ohje");
  std::printf("  %-24s %s\n", "-V, --version", "ohjelman versio");
  std::printf(
      "N on sarjan numero 1-10. Valitsimen arvo käy myös muodossa --export=1,\n"
      "lyhyet valitsimet yhdessä (-hV), ja -- lopettaa valitsimet.\n");
  std::printf("\n");
  PrintHelpPage(HelpPageOf(HelpTopic::Table));
  std::printf(
      "\n"
      "Ympäristö:\n"
      "  PALLO_NOMOUSE=1  hiiri jää päätteelle (esimerkiksi tekstin valintaan)\n"
      "  ESCDELAY=MS      odotus, jonka jälkeen pelkkä Esc on Esc (oletus 30 ms)\n");
  std::printf("\nPaluuarvo:\n");
  for (const ExitStatus& s : ExitStatuses()) std::printf("  %-5s %s\n", s.code, s.meaning);
}

}  // namespace

const std::vector<ExitStatus>& ExitStatuses() {
  static const std::vector<ExitStatus> statuses = {
      {"0", "valmis"},
      {"1", "ei päätettä, hakemisto toisen ohjelman käytössä tai tuloste vajaa"},
      {"2", "väärä argumentti tai tiedosto (pallo: ...) tai puuttuva tiedosto"},
      {"", "(Runtime error 002 at ...)"},
      {"3-5", "ajonaikainen virhe: 3 polku, 4 liikaa tiedostoja, 5 pääsy estetty"},
      {"70", "--system: sisäinen virhe, järjestelmän takuu ei pidä"},
      {"100", "tiedosto liian lyhyt; 101 kirjoitus epäonnistui"},
      {"208", "palvelumoduuli PALLOSA.OVR puuttuu"},
  };
  return statuses;
}

int BadArguments(const char* option, const std::string& why) {
  std::fprintf(stderr, "pallo: %s: %s (katso pallo --help)\n", option, why.c_str());
  return 2;
}

int ExpectNoArguments(const char* option, const std::vector<std::string>& args) {
  if (args.empty()) return 0;
  return BadArguments(option, "ylimääräinen argumentti '" + args.front() + "'");
}

int WriteOutput(const std::string& text, std::FILE* out, std::FILE* err, const char* option) {
  // A short write leaves the error mark set even where the flush that
  // follows finds nothing left in the buffer.
  const bool whole = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fflush(out) == 0 && whole && !std::ferror(out)) return 0;
  std::fprintf(err, "pallo: %s: tulostetta ei voitu kirjoittaa loppuun\n", option);
  return 1;
}

std::string InitHint(int code, const std::string& place) {
  if (code != errcode::FileNotFound) return "";
  if (place != std::string("open ") + kBetFlagsFile && place != std::string("open ") + kLongOddsFile) return "";
  return "Tyhjät datatiedostot luodaan komennolla pallo --init.";
}

void PrintForUser(std::FILE* to, const std::string& utf8) {
  static const Charset charset = Charset::ForCodeset(LocaleCodeset());
  std::fputs(charset.FromUtf8(utf8).c_str(), to);
}

void PrintFatal(std::FILE* to, const ProgramEnd& e) {
  std::string text = FatalReport(e) + "\n";
  if (!e.detail.empty()) text += e.detail + "\n";
  const std::string hint = InitHint(e.code, e.place);
  if (!hint.empty()) text += hint + "\n";
  PrintForUser(to, text);
}

std::vector<CommandWord> CommandLineWords(int argc, char** argv, const std::string& shorts) {
  std::vector<CommandWord> words;
  bool operands = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (operands) {
      words.push_back({arg, true});
    } else if (arg == "--") {
      operands = true;
    } else if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos && eq > 2) {
      words.push_back({arg.substr(0, eq)});
      words.push_back({arg.substr(eq + 1)});
    } else if (arg.size() > 2 && arg[0] == '-' && arg[1] != '-' &&
               arg.find_first_not_of(shorts, 1) == std::string::npos) {
      for (size_t k = 1; k < arg.size(); ++k) words.push_back({std::string("-") + arg[k]});
    } else {
      words.push_back({arg});
    }
  }
  return words;
}

int RunCommandLine(int argc, char** argv, const std::vector<Command>& commands,
                   int (*interactive)(const char* programPath)) {
  bool help = false, version = false;
  const Command* chosen = nullptr;
  const Command* second = nullptr;  // another command named as well
  const Command* repeated = nullptr;  // a command named twice
  std::vector<std::string> rest;
  for (const CommandWord& word : CommandLineWords(argc, argv, "hV")) {
    const std::string& arg = word.text;
    if (word.operand) {
      rest.push_back(arg);
      continue;
    }
    if (IsHelp(arg)) {
      help = true;
      continue;
    }
    if (IsVersion(arg)) {
      version = true;
      continue;
    }
    const Command* named = nullptr;
    for (const Command& c : commands)
      if (arg == c.option) named = &c;
    if (!named) {
      rest.push_back(arg);
      continue;
    }
    if (chosen && chosen != named) second = named;
    else if (chosen) repeated = named;
    else chosen = named;
  }
  if (help) {
    PrintHelp(commands);
    return 0;
  }
  if (version) {
    std::printf("%s\n", kVersion);
    return 0;
  }
  if (second) {
    std::fprintf(stderr, "pallo: valitse yksi: %s tai %s (katso pallo --help)\n", chosen->option, second->option);
    return 2;
  }
  if (repeated) {
    std::fprintf(stderr, "pallo: %s annettu kahdesti (katso pallo --help)\n", repeated->option);
    return 2;
  }
  if (!chosen) {
    if (rest.empty()) return interactive(argv[0]);
    const char* what = rest.front().size() > 1 && rest.front()[0] == '-' ? "valitsin" : "argumentti";
    std::fprintf(stderr, "pallo: tuntematon %s '%s' (katso pallo --help)\n", what, rest.front().c_str());
    return 2;
  }
  try {
    int code = chosen->run(rest);
    std::fflush(stdout);
    return code;
  } catch (const ProgramEnd& e) {
    // On stderr: stdout may be the CSV that --export writes.
    std::fflush(stdout);
    PrintFatal(stderr, e);
    return e.code;
  }
}
