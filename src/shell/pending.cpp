// Menu commands whose screens are still to be built: the entries are in
// the menu already and do nothing until their command lands.
#include "shell/commands.h"

void LongOddsScreen() {}
