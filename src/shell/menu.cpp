#include "shell/menu.h"

// The pull-down menus come with the menu commands; until then F10 opens
// nothing and the table stays as it is.
void RunMenu() {}
