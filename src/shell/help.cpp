#include "shell/help.h"

#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"

namespace {

// The frame of the table screen, so that the help reads as one of the program's screens.
constexpr int kLeft = 1, kRight = 80, kTop = 1, kBottom = 24;
constexpr int kKeyColumn = 4, kTextColumn = 14;

void Put(int x, int y, const std::string& utf8) {
  MoveCursor(x, y);
  PutText(Cp437(utf8));
}

// A heading and its lines; returns the row after them.
int Section(int y, const char* heading, const std::vector<HelpLine>& lines) {
  SetColors(Role::Title);
  Put(kKeyColumn, y++, heading);
  for (const HelpLine& l : lines) {
    SetColors(Role::Heading);
    Put(kKeyColumn, y, l.key);
    SetColors(Role::Normal);
    Put(kTextColumn, y++, l.text);
  }
  return y;
}

}  // namespace

const std::vector<std::string>& OpeningHelp() {
  static const std::vector<std::string> lines = {
      "Valikko avautuu taulukkonäytöltä F10:llä. Jos pääte pitää F10:n itsellään,",
      "paina Esc ja sitten 0, tai napsauta valikon nimeä hiirellä.",
  };
  return lines;
}

const std::vector<HelpLine>& MenuHelp() {
  static const std::vector<HelpLine> lines = {
      {"ASETU", "asetukset: vakion ja pitkävedon sarjat; Poistu lopettaa"},
      {"SARJA", "käsiteltävä sarja kymmenestä"},
      {"TAULU", "taulukot: yhteensä, kotona, vieraissa; muutokset, joukkueet"},
      {"TOIMI", "pelit: listat, lisäys, poisto, tulokset, kuntopuntari, kertoimet"},
      {"VAKIO", "vakioveikkaus: rivit, tulokset, tarkistus, harava"},
      {"PITKÄ", "pitkävedon kohteet, kertoimet ja rivit"},
  };
  return lines;
}

const std::vector<HelpLine>& KeyHelp() {
  static const std::vector<HelpLine> lines = {
      {"F10", "valikko (myös Esc ja sitten 0)"},
      {"nuolet", "liikkuminen valikoissa, muokkauksessa, asetuksissa ja listoilla"},
      {"Enter", "valikon kohta; luvun tai nimen hyväksyminen"},
      {"Esc", "valikon sulkeminen, syötön peruminen, näytöltä poistuminen"},
      {"k / e", "kyllä / ei kysymyksiin (pienet kirjaimet)"},
      {"1 x 2", "vakiokupongin merkit; p yleisö, e ehdota, t tallenna, a arvottu"},
      {"hiiri", "napsauta valikon nimeä tai kohtaa; napsautus muualle sulkee"},
      {"F1 / ?", "tämä ohje taulukkonäytöltä"},
  };
  return lines;
}

const char* QuitHelp() { return "Ohjelma loppuu valikosta ASETU / Poistu."; }

void ShowHelpScreen() {
  const ScreenBuffer saved = Screen;
  SetColors(Role::Normal);
  ClearScreen();
  SetColors(Role::Heading);
  DrawBox(kLeft, kTop, kRight, kBottom);
  SetColors(Role::Title);
  Put(36, kTop, " OHJE ");
  SetColors(Role::Normal);
  // Every row inside the frame is taken: the text starts right under the title.
  int y = kTop + 1;
  for (const std::string& line : OpeningHelp()) Put(kKeyColumn, y++, line);
  y = Section(y + 1, "Valikot", MenuHelp());
  y = Section(y + 1, "Näppäimet", KeyHelp());
  SetColors(Role::Normal);
  Put(kKeyColumn, y, QuitHelp());
  SetColors(Role::Title);
  Put(kKeyColumn, kBottom - 1, "Mikä tahansa näppäin tai napsautus palaa taulukkoon.");
  HideCursor();
  if (ReadKeyOrClick() == 0) ReadKeyOrClick();  // taken whole: it reaches no menu
  Screen = saved;
}
