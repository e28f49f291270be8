// Puts every program-wide value of every floor, league data included, back
// to its state before start-up. It lives at the top because it touches them all.
#pragma once

void ResetProgramState();
