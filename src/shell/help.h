// The help: the menus and the keys, on a screen of its own (F1 at the
// table screen) and in pallo --help. One text for both.
#pragma once
#include <string>
#include <vector>

struct HelpLine {
  const char* key;   // UTF-8; "" continues the line above
  const char* text;  // UTF-8
};

// What each menu of the bar holds.
const std::vector<HelpLine>& MenuHelp();
// The keys of the screens.
const std::vector<HelpLine>& KeyHelp();
// How the menu is opened, how the program ends: whole sentences, UTF-8.
const std::vector<std::string>& OpeningHelp();
const char* QuitHelp();

// Draws the help screen over everything, waits for one key and puts the
// screen back exactly as it was.
void ShowHelpScreen();
