// Edits a screen keeps until it is left must survive the program being
// ended from outside (a hang-up, SIGTERM, Ctrl-C), or by q at the notice
// of a too-small window.
#pragma once
#include <csignal>

#include "screen/tty.h"

// Runs body. When a hang-up, SIGTERM or SIGINT ends the program meanwhile, the
// terminal is lost, or q is typed at the too-small notice, save runs
// first - what leaving the screen with Esc would save - and then the end
// goes on. An entry cut short keeps its old value, as Esc would, since it
// is stored only once it is complete.
template <class Body, class Save>
void SavingOnHangUp(Body&& body, Save&& save) {
  try {
    body();
  } catch (const TerminalSignal& s) {
    if (s.sig == SIGHUP || s.sig == SIGTERM || s.sig == SIGINT) save();
    throw;
  } catch (const TerminalLost&) {
    save();
    throw;
  } catch (const TerminalQuit&) {
    save();
    throw;
  }
}
