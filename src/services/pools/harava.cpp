// VAKIO / "Harava": a reduced system for a coupon. The rows are built,
// proved against the guarantee over the whole space, shown beside the full
// system, and on a yes stored in the coupon and written to a rows file.
#include <cstdio>

#include "core/commit.h"
#include "core/errors.h"
#include "core/fileio.h"
#include "core/state.h"
#include "pools/scoring.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/pools/harava.h"
#include "pools/system_builder.h"
#include "pools/system_verify.h"
#include "services/pools/ui.h"
#include "services/services.h"

namespace pools {

std::optional<System> MakeReducedSystem(const Coupon& c, int guarantee, const SignLimit& draws,
                                        const SignLimit& aways, std::string& why) {
  SystemRequest req;
  req.marks = MarkedSigns(c);
  req.guarantee = guarantee;
  req.draws = draws;
  req.aways = aways;
  System s;
  s.kind = SystemKind::Reduced;
  s.guarantee = static_cast<uint8_t>(guarantee);
  s.draws = draws;
  s.aways = aways;
  const std::vector<SystemRow> rows = BuildSystem(req);
  s.rows = rows;
  if (s.rows.empty()) {
    why = "Yksikään rivi ei täytä merkkirajoja."_cp;
    return std::nullopt;
  }
  const VerifyResult v = VerifySystem(req, rows);
  if (!v.Ok()) {
    why = v.fault == VerifyResult::kLineUncovered
              ? "Sisäinen virhe: takuu ei pidä riville "_cp + RowText(v.line) + "; haravaa ei tallennettu."
              : "Sisäinen virhe: haravassa on rivi merkkien ulkopuolelta."_cp;
    return std::nullopt;
  }
  if (s.rows.size() > static_cast<size_t>(kMaxSystemRows)) {
    why = "Harava on liian suuri tallennettavaksi."_cp;
    return std::nullopt;
  }
  return s;
}

namespace {

constexpr int16_t kMarksColumn = 48;
constexpr int16_t kValueColumn = 40;
constexpr size_t kTextWidth = 76;  // columns 3..78

void DrawGames(const Coupon& c) {
  SetColors(Role::Heading);
  svc::WriteAt(kMarksColumn, 4, "Merkit");
  SetColors(Role::Normal);
  for (int g = 0; g < kGames; ++g) {
    const int16_t row = static_cast<int16_t>(kFirstGameRow + g);
    svc::WriteAt(3, row, GameLineStart(g, c.games[g]));
    svc::WriteAt(kMarksColumn, row, MarksText(c.games[g].marked));
  }
}

void ClearLowerRows() {
  SetColors(Role::Normal);
  for (int16_t row = 20; row <= 23; ++row) svc::WriteAt(3, row, std::string(kTextWidth, ' '));
}

// A count typed into the field at (x, y); false on Esc.
bool ReadCount(int16_t x, int16_t y, int offer, int low, int& value) {
  int64_t v = 0;
  if (!ReadOfferedNumber(x, y, 2, offer, low, kGames, v)) return false;
  value = static_cast<int>(v);
  return true;
}

// A limit's row: the label, and min and max in their fields.
void DrawLimit(int16_t y, const std::string& label, const SignLimit& limit) {
  SetColors(Role::Heading);
  svc::WriteAt(3, y, label);
  svc::WriteAt(kValueColumn - 11, y, "vähintään"_cp);
  svc::WriteAt(kValueColumn + 4, y, "enintään"_cp);
  SetColors(Role::Normal);
  svc::WriteAt(kValueColumn - 1, y, std::to_string(limit.active ? limit.min : 0));
  svc::WriteAt(kValueColumn + 13, y, std::to_string(limit.active ? limit.max : kGames));
}

// A limit's min and max typed on row y: the whole 0..13 means none.
bool ReadLimit(int16_t y, SignLimit& limit) {
  int min = limit.active ? limit.min : 0, max = limit.active ? limit.max : kGames;
  if (!ReadCount(kValueColumn - 1, y, min, 0, min)) return false;
  if (!ReadCount(kValueColumn + 13, y, std::max(max, min), min, max)) return false;
  limit = {min > 0 || max < kGames, static_cast<uint8_t>(min), static_cast<uint8_t>(max)};
  return true;
}

// The guarantee and the limits, offered as they come in.
bool ReadChoices(int& guarantee, SignLimit& draws, SignLimit& aways) {
  ClearLowerRows();
  SetColors(Role::Heading);
  svc::WriteAt(3, 20, "Takuu (12, 11 tai 10 oikein)");
  svc::WriteAt(3, 23, "Enter: hyväksy   Esc: takaisin   Rajat 0-13: ei rajaa"_cp);
  DrawLimit(21, "X-merkkejä rivillä"_cp, draws);
  DrawLimit(22, "2-merkkejä rivillä"_cp, aways);
  int64_t g = 0;
  if (!ReadOfferedNumber(kValueColumn - 1, 20, 2, guarantee, 10, 12, g)) return false;
  guarantee = static_cast<int>(g);
  return ReadLimit(21, draws) && ReadLimit(22, aways);
}

std::string LimitText(const SignLimit& l) {
  return l.active ? std::to_string(l.min) + "-" + std::to_string(l.max) : "0-13";
}

// label is CP437.
void ShowChances(int16_t y, const std::string& label, const Chances& ch) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "13 oikein %-9s  12 tai yli %-9s  11 tai yli %s", ChanceText(ch[13]).c_str(),
                ChanceText(ChanceAtLeast(ch, 12)).c_str(), ChanceText(ChanceAtLeast(ch, 11)).c_str());
  svc::WriteAt(3, y, PadTo(PadTo(label, 9) + buf, kTextWidth));
}

void ShowSystem(const Coupon& c, const System& s) {
  const auto marked = MarkedSigns(c);
  const uint64_t full = FullRowCount(marked);
  const uint64_t rows = s.rows.size();
  const Probabilities p = ModelOf(c);
  ClearLowerRows();
  SetColors(Role::Normal);
  char buf[160];
  std::snprintf(buf, sizeof buf, "Rivejä %llu (täysi %llu, vähennys %.1f %%)   Hinta ",
                static_cast<unsigned long long>(rows), static_cast<unsigned long long>(full),
                100.0 * static_cast<double>(full - rows) / static_cast<double>(full));
  std::string line = Cp437(buf);
  for (char& ch : line)
    if (ch == '.') ch = ',';
  line += PriceText(static_cast<int64_t>(rows) * c.rowPriceCents);
  // The full system's price goes where it fits (it stands on the coupon
  // screen too); the frame is never overwritten.
  const std::string fullPrice = " (täysi "_cp + PriceText(static_cast<int64_t>(full) * c.rowPriceCents) + ")";
  if (line.size() + fullPrice.size() <= kTextWidth) line += fullPrice;
  svc::WriteAt(3, 20, PadTo(line, kTextWidth));
  const std::string guarantee = std::to_string(s.guarantee) + " oikein";
  if (s.draws.active || s.aways.active) {
    // The promise is for the lines inside the limits only.
    svc::WriteAt(3, 21, PadTo(Cp437("Takuu " + guarantee + ", jos oikea rivi on merkeissä ja rajoissa (X " +
                                    LimitText(s.draws) + ", 2 " + LimitText(s.aways) + ")"), kTextWidth));
  } else {
    svc::WriteAt(3, 21, PadTo(Cp437("Takuu " + guarantee + ", kun oikea rivi on merkittyjen merkkien sisällä"), kTextWidth));
  }
  ShowChances(22, "Harava:", RowsChances(s.rows, p));
  ShowChances(23, "Täysi:"_cp, FullSystemChances(marked, p));
}

// What went wrong with a save, for row 25: the file and why.
std::string SaveFailure(const ProgramEnd& e) {
  const size_t space = e.place.find(' ');
  const std::string file = space == std::string::npos ? e.place : e.place.substr(space + 1);
  const std::string why = e.code == errcode::AccessDenied ? "ei kirjoitusoikeutta"
                          : e.code == errcode::WriteFault ? "kirjoitus ei onnistunut (levy täynnä?)"
                                                          : "virhe " + std::to_string(e.code);
  return Cp437(ToUtf8(Cp437OrPlain(file)) + ": " + why + ".");
}

// Why the coupon cannot take a reduced system, or "".
std::string Refusal(const Coupon& c) {
  const int empty = FirstEmptyGame(c);  // the file keeps none, but the check is cheap
  if (empty >= 0) return "Peli "_cp + std::to_string(empty + 1) + " on tyhjä: merkitse se ensin."_cp;
  for (const Game& g : c.games)
    if (g.correct != kUnknown) return "Kupongilla on jo tuloksia: järjestelmää ei voi enää muuttaa."_cp;
  if (FullRowCount(MarkedSigns(c)) < 2) return "Kupongissa ei ole varmistuksia: haravasta ei ole hyötyä."_cp;
  return "";
}

}  // namespace

}  // namespace pools

namespace svc {

void PoolsSystem() {
  using namespace pools;
  TableRedrawNeeded = 1;
  std::vector<Coupon> coupons = LoadCoupons();
  int chosen = NewestCoupon(coupons, false);
  for (;;) {
    chosen = ChooseCoupon(coupons, chosen, "HARAVA: valitse kuponki");
    if (chosen < 0) return;
    const std::string why = Refusal(coupons[static_cast<size_t>(chosen)]);
    if (why.empty()) break;
    Notice(why);  // and back to the list
  }
  Coupon& c = coupons[static_cast<size_t>(chosen)];
  OpenCouponScreen("HARAVA", c, "   " + SystemText(c.system));
  DrawGames(c);
  const bool reduced = c.system.kind == SystemKind::Reduced;
  int guarantee = reduced ? c.system.guarantee : 12;
  SignLimit draws = reduced ? c.system.draws : SignLimit{}, aways = reduced ? c.system.aways : SignLimit{};
  std::optional<System> system;
  while (!system) {
    if (!ReadChoices(guarantee, draws, aways)) return;
    ClearRow25();
    SetColors(Role::Notice);
    WriteAt(2, 25, "Harava rakennetaan ja tarkistetaan..."_cp);
    SetColors(Role::Normal);
    std::string why;
    system = MakeReducedSystem(c, guarantee, draws, aways, why);
    ClearRow25();
    if (!system) Notice(why);  // the choices again, as typed
  }
  ShowSystem(c, *system);
  if (!Ask("Tallennetaanko harava (k/e)?"_cp)) return;
  if (!CouponsMayBeSaved()) return;
  if (StoredRowCount(coupons) - c.system.rows.size() + system->rows.size() > static_cast<uint64_t>(kMaxStoredRows)) {
    Notice("Haravaa ei tallennettu: tiedostoon mahtuu "_cp + std::to_string(kMaxStoredRows) + " riviä."_cp);
    return;
  }
  c.system = *system;
  // The coupon and its rows file are one commit: a rows file that cannot
  // be written leaves the coupon as it was, and the program goes on. Named
  // by the round, and never over the file of another coupon of the same
  // round (files written before rounds were kept apart).
  const std::string name = SystemFileName(coupons, static_cast<size_t>(chosen));
  const std::string text = RowsText(c.system.rows, kGames);
  try {
    CommitFiles({{kCouponFileName, EncodeCoupons(coupons)}, {name, std::vector<uint8_t>(text.begin(), text.end())}});
  } catch (const ProgramEnd& e) {
    Notice("Haravaa ei tallennettu: "_cp + SaveFailure(e));
    return;
  }
  Notice("Harava tallennettu, rivit tiedostossa "_cp + name);
}

}  // namespace svc
