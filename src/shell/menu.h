// The menu bar and its pull-down menus.
#pragma once

void RunMenu();
