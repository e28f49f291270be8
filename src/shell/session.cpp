#include "shell/session.h"

#include <csignal>
#include <cstdio>
#include <exception>

#include "core/errors.h"
#include "screen/tty.h"
#include "shell/startup.h"

int RunOnTerminal(const char* programPath) {
  if (!TtyConsole::StdioIsTerminal()) {
    std::fprintf(stderr, "pallo: ohjelma toimii vain päätteessä: vakiosyöttö ja vakiotulostus eivät ole pääte\n");
    return 1;
  }

  TtyConsole tty;
  int status = 0;
  try {
    tty.Start();
    SetConsole(&tty);
    RunProgram(programPath, true);
  } catch (const ProgramEnd& e) {
    tty.Stop();
    if (e.code != 0) {
      std::printf("%s\n", FatalReport(e).c_str());
      std::fflush(stdout);
    }
    status = e.code;
  } catch (const TerminalSignal& s) {
    tty.Stop();
    std::signal(s.sig, SIG_DFL);
    std::raise(s.sig);
    status = 128 + s.sig;
  } catch (const TerminalLost&) {
    tty.Stop();
    status = 1;
  } catch (const std::exception& e) {
    tty.Stop();
    std::fprintf(stderr, "pallo: sisäinen virhe: %s\n", e.what());
    status = 70;
  }
  return status;
}
