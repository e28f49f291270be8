#include "shell/cli.h"

#include <cstdio>
#include <cstring>

#include "core/errors.h"

namespace {

constexpr const char kVersion[] = "pallo 0.1";

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }
bool IsVersion(const std::string& a) { return a == "--version" || a == "-V"; }

void PrintHelp(const std::vector<Command>& commands) {
  std::printf(
      "Käyttö: pallo [VALITSIN]\n"
      "\n"
      "Ilman valitsimia ohjelma käynnistyy päätteessä hakemistossa, jossa ovat\n"
      "tiedostot bfil.dat ja pitka.dat.\n"
      "\n"
      "Valitsimet:\n");
  for (const Command& c : commands) {
    std::string head = std::string(c.option) + (*c.usage ? " " : "") + c.usage;
    std::printf("  %-24s %s\n", head.c_str(), c.help);
  }
  std::printf("  %-24s %s\n", "-h, --help", "tämä ohje");
  std::printf("  %-24s %s\n", "-V, --version", "ohjelman versio");
}

}  // namespace

int BadArguments(const char* option, const std::string& why) {
  std::fprintf(stderr, "pallo: %s: %s (katso pallo --help)\n", option, why.c_str());
  return 2;
}

int ExpectNoArguments(const char* option, const std::vector<std::string>& args) {
  if (args.empty()) return 0;
  return BadArguments(option, "ylimääräinen argumentti '" + args.front() + "'");
}

int RunCommandLine(int argc, char** argv, const std::vector<Command>& commands,
                   int (*interactive)(const char* programPath)) {
  bool help = false, version = false;
  const Command* chosen = nullptr;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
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
    if (chosen && chosen != named) {
      std::fprintf(stderr, "pallo: valitse yksi: %s tai %s (katso pallo --help)\n", chosen->option,
                   named->option);
      return 2;
    }
    chosen = named;
  }
  if (help) {
    PrintHelp(commands);
    return 0;
  }
  if (version) {
    std::printf("%s\n", kVersion);
    return 0;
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
    std::printf("%s\n", FatalReport(e).c_str());
    std::fflush(stdout);
    return e.code;
  }
}
