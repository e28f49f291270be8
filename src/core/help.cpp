#include "core/help.h"

#include "screen/cp437.h"
#include "screen/draw.h"

namespace {

using Lines = std::vector<HelpLine>;

// The pools screens' keys in one place each, for the pages that share them.
const Lines kCouponListKeys = {
    {"nuolet", "Ylös/Alas kuponki; PgUp/PgDn sivu, Home/End ensimmäinen/viimeinen"},
    {"Enter", "ottaa korostetun kupongin; Esc palaa valikkoon"},
};

const std::vector<HelpPage>& Pages() {
  static const std::vector<HelpPage> pages = {
      {HelpTopic::Table,
       "OHJE",
       {{nullptr,
         {{nullptr, "Valikko avautuu taulukkonäytöltä F10:llä. Jos pääte pitää F10:n itsellään,"},
          {nullptr, "paina Esc ja sitten 0, tai napsauta valikon nimeä hiirellä."}}},
        {"Valikot",
         {{"ASETU", "asetukset: vakion ja pitkävedon sarjat; Poistu lopettaa"},
          {"SARJA", "käsiteltävä sarja kymmenestä"},
          {"TAULU", "taulukot: yhteensä, kotona, vieraissa; muutokset, joukkueet"},
          {"TOIMI", "pelit: listat, lisäys, poisto, tulokset, kuntopuntari, kertoimet"},
          {"VAKIO", "vakioveikkaus: rivit, tulokset, tarkistus, harava"},
          {"PITKÄ", "pitkävedon kohteet, kertoimet ja rivit"}}},
        {"Näppäimet",
         {{"F10", "valikko (myös Esc ja sitten 0)"},
          {"nuolet", "liikkuminen valikoissa, muokkauksessa, asetuksissa ja listoilla"},
          {"Enter", "valikon kohta; luvun tai nimen hyväksyminen"},
          {"Esc", "valikon sulkeminen, syötön peruminen, näytöltä poistuminen"},
          {"k / e", "kyllä / ei kysymyksiin (pienet kirjaimet)"},
          {"1 x 2", "vakiokupongin merkit; p yleisö, e ehdota, t tallenna, a arvottu"},
          {"hiiri", "napsauta valikon nimeä tai kohtaa; napsautus muualle sulkee"},
          {"F1 / ?", "ohje näytöllä kuin näytöllä (? kun näyttö ei ota tekstiä)"},
          {nullptr, "Ohjelma loppuu valikosta ASETU / Poistu."}}}}},
      {HelpTopic::Menu,
       "VALIKKO",
       {{nullptr,
         {{"nuolet", "Ylös/Alas: kohta (kiertää); Vasen/Oikea: viereinen valikko"},
          {"Enter", "suorittaa korostetun kohdan (magentalla pohjalla)"},
          {"Esc", "sulkee valikon ja piirtää taulukon"},
          {"muu", "muu näppäin sulkee valikon; se jää näkyviin taulukon päälle"},
          {"hiiri", "kohta suorittaa sen, valikon nimi avaa sen, muualle sulkee"},
          {"O", "SARJA-valikossa nykyisen sarjan nimen perässä"}}},
        {"Valikkorivi",
         {{"ASETU", "ASETUKSET: Asetukset, Poistu"},
          {"SARJA", "SARJA: kymmenen sarjaa; Enter vaihtaa sarjan"},
          {"TAULU", "TAULUKOT: Yhteensä, Kotona, Vieraissa, Muuta, Resetoi,"},
          {"", "Lis. jouk, Poi. jouk"},
          {"TOIMI", "TOIMINTO: Tul. pelit, Vii. pelit, Pelit/jouk, Lisää peli,"},
          {"", "Poista peli, Lisää tulos, Kuntopuntari, Kertoimet"},
          {"VAKIO", "VAKIO: Lis. vakio, Vii. vakio, Lis. tulos, Tarkistus, Harava"},
          {"PITKÄ", "PITKÄVETO: Pitkäveto"}}}}},
      {HelpTopic::Settings,
       "ASETUKSET",
       {{nullptr,
         {{nullptr, "Vasemmalla vakion sarjat, oikealla pitkävedon sarjat: niiden tulevista"},
          {nullptr, "otteluista valitaan vakiokupongin ja pitkävedon kohteet."},
          {"[O]", "sarja on mukana; [ ] ei ole"},
          {"magenta", "kohdistin: ruutu, jota Enter vaihtaa"},
          {"nuolet", "Ylös/Alas: sarja (kiertää); Vasen/Oikea: toinen sarake"},
          {"Enter", "ottaa sarjan mukaan tai pois (välilyönti ei vaihda)"},
          {"Esc", "tallentaa valinnat (bfil.dat) ja palaa; peruutusta ei ole"}}}}},
      {HelpTopic::EditTable,
       "TAULUKOT / Muuta",
       {{nullptr,
         {{nullptr, "Koti- tai vierastaulukon luvut korjataan käsin; yhteensä-taulukkoa ei"},
          {nullptr, "muuteta (valitse ensin Kotona tai Vieraissa)."},
          {"magenta", "kenttä, jota muutetaan"},
          {"nuolet", "kenttä: nimi, voitot, tasapelit, häviöt, tehdyt, päästetyt"},
          {"Enter", "kirjoita kenttään uusi nimi tai luku; sitten seuraava rivi"},
          {"Esc", "tallentaa muutokset ja palaa taulukkoon"}}}}},
      {HelpTopic::ResetLeague,
       "TAULUKOT / Resetoi",
       {{nullptr,
         {{nullptr, "Uusi kausi: taulukon luvut, ottelut ja tulokset tyhjenevät; joukkueet"},
          {nullptr, "jäävät, ja osa kauden tasosta jää kertoimien arvion pohjaksi."},
          {"k", "resetoi ja tallentaa sarjan"},
          {"e", "palaa muuttamatta mitään"}}}}},
      {HelpTopic::AddTeam,
       "TAULUKOT / Lis. jouk",
       {{nullptr,
         {{nullptr, "Uusi joukkue sarjan loppuun; sarjassa voi olla 28 joukkuetta."},
          {"Enter", "lisää joukkueen ja tallentaa sarjan"},
          {"Esc", "palaa lisäämättä"}}}}},
      {HelpTopic::RemoveTeam,
       "TAULUKOT / Poi. jouk",
       {{nullptr,
         {{nullptr, "Joukkue poistetaan nimellä, kirjoitettuna kuten taulukossa. Sen"},
          {nullptr, "ottelut poistuvat; sen pitkävedon kohteet jäävät nimillä kirjoitetuiksi."},
          {"Enter", "etsii nimen; Oletko varma (k/e)? ennen poistoa"},
          {"Esc", "palaa poistamatta"}}}}},
      {HelpTopic::UpcomingGames,
       "TOIMINTO / Tul. pelit",
       {{nullptr,
         {{nullptr, "Tulevat ottelut päivämäärän mukaan; sama päivä näkyy vain kerran."},
          {"c", "cup-ottelu (ei sarjataulukkoon)"},
          {"näppäin", "mikä tahansa näppäin palaa taulukkoon"}}}}},
      {HelpTopic::LatestResults,
       "TOIMINTO / Vii. pelit",
       {{nullptr,
         {{nullptr, "Sarjan 40 viimeistä tulosta, vanhin ensin."},
          {"c", "cup-ottelu (ei sarjataulukkoon)"},
          {"näppäin", "mikä tahansa näppäin palaa taulukkoon"}}}}},
      {HelpTopic::TeamGames,
       "TOIMINTO / Pelit/jouk",
       {{nullptr,
         {{nullptr, "Joukkueen kuusi viimeistä ottelua; ensin joukkueen numero listasta."},
          {"m", "muuttaa yhden ottelun (1-6): joukkueet, päivä ja tulos"},
          {"värit", "listassa valittu kotijoukkue magentalla, vierasjoukkue syaanilla"},
          {"Esc", "palaa taulukkoon"}}}}},
      {HelpTopic::AddGame,
       "TOIMINTO / Lisää peli",
       {{nullptr,
         {{nullptr, "Ottelu otteluluetteloon päivämääränsä kohdalle: koti- ja"},
          {nullptr, "vierasjoukkue numerolla listasta, päivämäärä, sarja- vai cup-ottelu."},
          {"värit", "listassa valittu kotijoukkue magentalla, vierasjoukkue syaanilla"},
          {"k / e", "sarja(k)- vai cup(e)-ottelu; Oletko varma; Lisäätkö uuden"},
          {"Esc", "peruu ottelun ja palaa taulukkoon"}}}}},
      {HelpTopic::DeleteGame,
       "TOIMINTO / Poista peli",
       {{nullptr,
         {{nullptr, "Ottelu poistetaan otteluluettelosta numerollaan (c = cup-ottelu)."},
          {"k / e", "Oletko varma; Poistatko toisen"},
          {"Esc", "palaa poistamatta"}}}}},
      {HelpTopic::EnterResult,
       "TOIMINTO / Lisää tulos",
       {{nullptr,
         {{nullptr, "Pelin numero luettelosta, sitten kotijoukkueen ja vierasjoukkueen"},
          {nullptr, "maalit. Tulos päivittää taulukon, viimeiset pelit, tuloslistan ja"},
          {nullptr, "saman ottelun pitkävedon kohteet, ja ottelu poistuu luettelosta."},
          {"k / e", "Oletko varma; Lisäätkö toisen"},
          {"Esc", "palaa tulosta lisäämättä"}}}}},
      {HelpTopic::FormMeter,
       "TOIMINTO / Kuntopuntari",
       {{nullptr,
         {{nullptr, "Joukkueet järjestyksessä kuuden viimeisen ottelunsa mukaan: ottelut,"},
          {nullptr, "voitot, tasapelit, häviöt, maalit ja pisteet niistä otteluista."},
          {"näppäin", "mikä tahansa näppäin palaa taulukkoon"}}}}},
      {HelpTopic::MatchOdds,
       "TOIMINTO / Kertoimet",
       {{nullptr,
         {{nullptr, "Pelin numero luettelosta: ottelun arvioidut kertoimet ja"},
          {nullptr, "todennäköisyydet kotivoitolle (1), tasapelille (X) ja vierasvoitolle (2)."},
          {"Enter", "numeron jälkeen näyttää kertoimet; sitten seuraava numero"},
          {"Esc", "palaa taulukkoon"}}}}},
      {HelpTopic::PoolsAddCoupon,
       "VAKIO / Lis. vakio",
       {{nullptr,
         {{nullptr, "Ensin kierros, sulkeutumispäivä ja rivihinta sentteinä; sitten kuponki."},
          {"m", "(kierros) tallennetun kupongin muutos, kopio tai poisto"},
          {"nuolet", "Ylös/Alas: peli"},
          {"Enter", "valitse pelin ottelu (viimeinen rivi: kirjoita nimet)"},
          {"1 x 2", "merkki päälle tai pois"},
          {"p", "yleisön prosentit pelille; + yleisö alipelaa merkkiä, - ylipelaa"},
          {"l", "lukitsee pelin (*): ehdotukset eivät muuta sen merkkejä"},
          {"e", "ehdota: merkit rivimäärän rajaan, paras 13 oikein -mahdollisuus"},
          {"v", "ehdota arvon mukaan: mallin mahdollisuus / yleisön osuus"},
          {"t", "tallentaa kupongin (vakio.dat)"},
          {"Esc", "hylkää kupongin kysyttyään"},
          {"Malli %", "mallin arvio merkeille; alla rivit, hinta, arvo, mahdollisuudet"},
          {"Arvo", "rivien arvo tasajakoon verrattuna (1 = yleisö pelaa tasan)"}}}}},
      {HelpTopic::PoolsFixtureChoice,
       "VAKIO / Valitse ottelu",
       {{nullptr,
         {{nullptr, "Vakion sarjojen tulevat ottelut sulkeutumispäivästä alkaen; c = cup-ottelu."},
          {"nuolet", "Ylös/Alas ottelu; PgUp/PgDn sivu; Home/End alku ja loppu"},
          {"Enter", "ottaa ottelun; viimeinen rivi: kirjoita joukkueiden nimet"},
          {"Esc", "palaa kuponkiin valitsematta"}}}}},
      {HelpTopic::PoolsLatest,
       "VAKIO / Vii. vakio",
       {{nullptr,
         {{nullptr, "30 viimeistä kuponkia, uusin ensin; tarkistetusta paras tulos ja"},
          {nullptr, "13, 12, 11 ja 10 oikein -rivien määrät."},
          {"PgDn", "seuraava sivu (myös Alas ja Enter); PgUp ja Ylös edellinen"},
          {"Home/End", "ensimmäinen / viimeinen sivu"},
          {"r", "rahat: panos, voitot ja niiden juoksevat summat; uudelleen rivit"},
          {"Esc", "palaa; Enter viimeisellä sivulla samoin"}}}}},
      {HelpTopic::PoolsAddResults,
       "VAKIO / Lis. tulos",
       {{nullptr,
         {{nullptr, "Kupongin oikeat merkit: sarjasta = täytetty sarjojen tuloksista."},
          {"nuolet", "Ylös/Alas: peli"},
          {"1 x 2", "oikea merkki"},
          {"a", "arvottu: peruttu peli, merkki arvottu"},
          {"0", "tyhjentää merkin"},
          {"Esc", "tallentaa ja palaa"}}},
        {"Kupongin valinta", kCouponListKeys}}},
      {HelpTopic::PoolsCheck,
       "VAKIO / Tarkistus",
       {{nullptr,
         {{nullptr, "Tarkistettu kuponki: pelin oikea merkki ja osuiko kuponki (osui / ei),"},
          {nullptr, "13, 12, 11 ja 10 oikein -rivit, paras rivi ja mallin ennuste sille."},
          {"vihreä", "osunut merkki; punainen: merkki, joka ei osunut"},
          {"voitot", "voittoluokan voitto riviltä euroina (12,50); Esc ohittaa"},
          {"näppäin", "mikä tahansa näppäin palaa"}}},
        {"Kupongin valinta", kCouponListKeys}}},
      {HelpTopic::PoolsSystem,
       "VAKIO / Harava",
       {{nullptr,
         {{nullptr, "Supistettu järjestelmä kupongin merkeistä: takuu 12, 11 tai 10 oikein, ja"},
          {nullptr, "halutessa X- ja 2-merkkien rajat riville (0 ja 13: ei rajaa)."},
          {"Enter", "hyväksyy luvun; rivit rakennetaan ja tarkistetaan"},
          {"k / e", "Tallennetaanko harava: rivit kuponkiin ja haravaN.txt"},
          {"Esc", "palaa tallentamatta"}}},
        {"Kupongin valinta", kCouponListKeys}}},
      {HelpTopic::LongOdds,
       "PITKÄVETO",
       {{nullptr,
         {{nullptr, "40 kohdetta, 20 sivulla. Sarakkeet: numero, ottelu, sitten 1, X ja 2:"},
          {nullptr, "tarjottu/arvioitu kerroin; tuloksen saaneella merkki, maalit ja kerroin."},
          {"punainen", "tarjottu kerroin selvästi arviota pienempi"},
          {"syaani", "arvio, kun tarjottu kerroin on selvästi sitä suurempi"},
          {"nuolet", "Ylös/Alas rivi (sivun yli); Vasen/Oikea lista tai napit"},
          {"Enter", "rivillä: kohteen valikko; napilla sen toiminto"},
          {"R", "tyhjentää listan kysyttyään"},
          {"Y", "rivi: kohteet, joiden kerroin on eniten yli arvion"},
          {"S", "rivi: kohteet, joiden arvioitu kerroin on pienin"},
          {"Esc", "tallentaa listan (pitka.dat) ja palaa taulukkoon"}}}}},
      {HelpTopic::LongOddsItem,
       "PITKÄVETO / kohde",
       {{nullptr,
         {{"1", "Lisää kohde: päivämäärä, ottelu listalta tai kaksi nimeä"},
          {"2", "Lisää kerroin: kotivoitto, tasapeli, vierasvoitto"},
          {"3", "Lisää tulos: kotijoukkueen ja vierasjoukkueen maalit"},
          {"4", "Poista kohde"},
          {"Esc", "palaa listalle; nimessä Esc ensin tyhjentää rivin"}}}}},
      {HelpTopic::LongOddsChoice,
       "PITKÄVETO / ottelun valinta",
       {{nullptr,
         {{nullptr, "Pitkävedon sarjojen ottelut valitusta päivästä alkaen."},
          {"nuolet", "Ylös/Alas ottelu"},
          {"Enter", "ottaa ottelun; ilman ottelua: kirjoita joukkueiden nimet"},
          {"Esc", "palaa kohdetta muuttamatta"}}}}},
      {HelpTopic::LongOddsRow,
       "PITKÄVETO / rivi",
       {{nullptr,
         {{nullptr, "Rivi 1-6 kohteesta, joilla ei ole tulosta: Y ottaa ne, joiden tarjottu"},
          {nullptr, "kerroin on eniten yli arvion, S pienimmät arviot. Alla kertoimien tulo."},
          {"näppäin", "mikä tahansa näppäin palaa listalle"}}}}},
  };
  return pages;
}

const std::vector<std::pair<KeyEntry, HelpSection>>& Entries() {
  static const std::vector<std::pair<KeyEntry, HelpSection>> entries = {
      {KeyEntry::AnyKey, {"Ilmoitus", {{"näppäin", "mikä tahansa näppäin jatkaa"}}}},
      {KeyEntry::YesNo,
       {"Kysymys (k/e)",
        {{"k", "kyllä"}, {"e", "ei"}, {"muut", "eivät vastaa, eivät myöskään isot K ja E"}}}},
      {KeyEntry::Number,
       {"Luvun syöttö",
        {{"numerot", "luku kenttään; Backspace pyyhkii viimeisen numeron"},
         {"Enter", "hyväksyy; luku sallitun alueen ulkopuolelta kysytään uudelleen"},
         {"Esc", "peruu syötön"}}}},
      {KeyEntry::Date,
       {"Päivämäärän syöttö (PP.KK.VV)",
        {{"numerot", "kuusi numeroa, pisteet tulevat itse; Backspace pyyhkii"},
         {"Enter", "hyväksyy; päivä, jota ei ole, jää kenttään korjattavaksi"},
         {"Esc", "peruu"}}}},
      {KeyEntry::DateOffer,
       {"Tarjottu päivämäärä",
        {{"k", "hyväksyy tarjotun päivän"},
         {"numero", "aloittaa uuden päivän sillä numerolla"},
         {"muu", "aloittaa uuden päivän tyhjästä; Esc peruu"}}}},
      {KeyEntry::Odds,
       {"Kertoimen syöttö",
        {{"numerot", "kerroin, desimaalit pisteen tai pilkun jälkeen; Backspace pyyhkii"},
         {"Enter", "hyväksyy 1.00-999.99; tyhjä tai 0: ei kerrointa"},
         {"Esc", "jättää vanhan kertoimen"}}}},
      {KeyEntry::Text,
       {"Tekstin syöttö",
        {{"merkit", "kirjoitettu teksti kenttään; Backspace pyyhkii viimeisen"},
         {"Enter", "hyväksyy"},
         {"Esc", "peruu"}}}},
  };
  return entries;
}

void Put(int x, int y, const std::string& utf8) {
  MoveCursor(x, y);
  PutText(Cp437(utf8));
}

constexpr int kLeft = 1, kRight = 80, kTop = 1, kBottom = 24;
constexpr int kKeyColumn = 4, kTextColumn = 14;

int DrawSection(int y, const HelpSection& s) {
  if (s.heading) {
    SetColors(Role::Title);
    Put(kKeyColumn, y++, s.heading);
  }
  for (const HelpLine& l : s.lines) {
    if (!l.key) {
      SetColors(Role::Normal);
      Put(kKeyColumn, y++, l.text);
      continue;
    }
    SetColors(Role::Heading);
    Put(kKeyColumn, y, l.key);
    SetColors(Role::Normal);
    Put(kTextColumn, y++, l.text);
  }
  return y;
}

int SectionRows(const HelpSection& s) { return (s.heading ? 1 : 0) + static_cast<int>(s.lines.size()); }

bool TakesTypedText(KeyEntry entry) {
  return entry == KeyEntry::Number || entry == KeyEntry::Date || entry == KeyEntry::DateOffer ||
         entry == KeyEntry::Odds || entry == KeyEntry::Text;
}

bool Paint(int topic, KeyEntry entry, bool byQuestionMark) {
  if (topic < static_cast<int>(HelpTopic::Table) || topic > static_cast<int>(Pages().size())) return false;
  if (byQuestionMark && TakesTypedText(entry)) return false;
  DrawHelpPage(static_cast<HelpTopic>(topic), entry);
  return true;
}

}  // namespace

const std::vector<HelpPage>& HelpPages() { return Pages(); }

const HelpPage& HelpPageOf(HelpTopic topic) { return Pages()[static_cast<size_t>(topic) - 1]; }

const HelpSection& EntryHelp(KeyEntry entry) {
  static const HelpSection none{nullptr, {}};
  for (const auto& [kind, section] : Entries())
    if (kind == entry) return section;
  return none;
}

const std::vector<KeyEntry>& HelpEntries() {
  static const std::vector<KeyEntry> kinds = [] {
    std::vector<KeyEntry> k;
    for (const auto& e : Entries()) k.push_back(e.first);
    return k;
  }();
  return kinds;
}

const char* HelpFooter(HelpTopic topic) {
  return topic == HelpTopic::Table ? "Mikä tahansa näppäin tai napsautus palaa taulukkoon."
                                   : "Mikä tahansa näppäin tai napsautus palaa näytölle.";
}

HelpScope::HelpScope(HelpTopic topic) : scope_(static_cast<int>(topic)) { SetHelpPainter(&Paint); }

int HelpRows(HelpTopic topic, KeyEntry entry) {
  int rows = 0;
  const HelpPage& page = HelpPageOf(topic);
  for (size_t i = 0; i < page.sections.size(); ++i) rows += (i > 0 ? 1 : 0) + SectionRows(page.sections[i]);
  const HelpSection& e = EntryHelp(entry);
  if (!e.lines.empty()) rows += 1 + SectionRows(e);
  return rows;
}

void DrawHelpPage(HelpTopic topic, KeyEntry entry) {
  const HelpPage& page = HelpPageOf(topic);
  SetColors(Role::Normal);
  ClearScreen();
  SetColors(Role::Heading);
  DrawBox(kLeft, kTop, kRight, kBottom);
  SetColors(Role::Title);
  std::string title(1, ' ');
  title.append(page.title).push_back(' ');
  Put(39 - static_cast<int>(Cp437(title).size()) / 2, kTop, title);
  int y = kHelpFirstRow;
  for (size_t i = 0; i < page.sections.size(); ++i) y = DrawSection(y + (i > 0 ? 1 : 0), page.sections[i]);
  // An entry that would not fit leaves its lines out rather than push the page off the screen.
  const HelpSection& e = EntryHelp(entry);
  if (!e.lines.empty() && HelpRows(topic, entry) <= kHelpLastRow - kHelpFirstRow + 1) DrawSection(y + 1, e);
  SetColors(Role::Title);
  Put(kKeyColumn, kBottom - 1, HelpFooter(topic));
  SetColors(Role::Normal);
  HideCursor();
}
