// make_demo DIR (or --help): fills DIR with a demo data set (bfil.dat, pitka.dat,
// vakio.dat and four league files) so the program has something to show.
// A file that already exists in DIR is left alone.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "demo_data.h"
#include "league/storage.h"
#include "shell/cli.h"

namespace {

bool Exists(const std::string& name) {
  std::error_code ec;
  // A dangling link counts too: writing through it would create its target.
  return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
}

void Report(const std::string& dir, const std::string& name, bool written) {
  std::printf("%s/%s: %s\n", dir.c_str(), name.c_str(), written ? "created" : "exists, kept");
}

constexpr const char kUsage[] = "Käyttö: make_demo HAKEMISTO\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> dirs;
  for (const CommandWord& w : CommandLineWords(argc, argv, "h")) {
    if (!w.operand && (w.text == "--help" || w.text == "-h")) {
      std::printf(
          "%s"
          "\n"
          "Täyttää hakemiston esimerkkiaineistolla (bfil.dat, pitka.dat, vakio.dat ja\n"
          "neljän sarjan tiedostot), jotta ohjelmalla on jotain näytettävää. Jo olemassa\n"
          "olevaan tiedostoon ei kosketa. -- lopettaa valitsimet.\n"
          "\n"
          "Paluuarvo: 0 valmis, 2 väärä argumentti, muuten virheen koodi (tai 1).\n",
          kUsage);
      return 0;
    }
    if (!w.operand && w.text.size() > 1 && w.text[0] == '-') {
      std::fprintf(stderr, "make_demo: tuntematon valitsin %s\n%s", w.text.c_str(), kUsage);
      return 2;
    }
    dirs.push_back(w.text);
  }
  if (dirs.size() != 1) {
    std::fprintf(stderr, "make_demo: anna yksi hakemisto\n%s", kUsage);
    return 2;
  }
  const std::string dir = dirs.front();
  try {
    std::filesystem::create_directories(dir);
    // The league files live in the current directory, as for the program.
    std::filesystem::current_path(dir);

    const auto leagues = demo::BuildAll();
    const auto flags = demo::BetFlags();
    Report(dir, "bfil.dat", CreateFileAtomic("bfil.dat", flags.data(), flags.size()));
    const auto items = demo::LongOddsFile(leagues);
    Report(dir, "pitka.dat", CreateFileAtomic("pitka.dat", items.data(), items.size()));

    const auto coupons = pools::EncodeCoupons(demo::Coupons(leagues));
    Report(dir, pools::kCouponFileName,
           CreateFileAtomic(pools::kCouponFileName, coupons.data(), coupons.size()));

    for (const demo::DemoLeague& l : leagues) {
      const std::string name = LeagueFileName(l.league);
      bool write = !Exists(name);
      if (write) WriteLeagueFile(l.league, l.data);
      Report(dir, name, write);
    }
  } catch (const ProgramEnd& e) {
    std::fprintf(stderr, "make_demo: %s\n", FatalReport(e).c_str());
    return e.code != 0 ? e.code : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
