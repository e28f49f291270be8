#include "shell/session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "core/errors.h"
#include "screen/charset.h"
#include "screen/render.h"
#include "screen/termcaps.h"
#include "screen/tty.h"
#include "shell/cli.h"
#include "shell/startup.h"

const char* TerminalTypeProblem(const char* type) {
  // A full screen needs cursor addressing and colours, which a dumb
  // terminal, or one that names no type, does not promise.
  if (!type || !*type) return "TERM-muuttuja puuttuu";
  if (std::strcmp(type, "dumb") == 0) return "TERM=dumb ei osaa koko näyttöä";
  return nullptr;
}

int RunOnTerminal(const char* programPath) {
  if (!TtyConsole::StdioIsTerminal()) {
    PrintForUser(stderr, "pallo: ohjelma toimii vain päätteessä: vakiosyöttö ja vakiotulostus eivät ole pääte\n");
    return 1;
  }
  const char* type = std::getenv("TERM");
  std::string problem;
  if (const char* p = TerminalTypeProblem(type)) problem = p;
  std::optional<TermCaps> caps;
  if (problem.empty()) {
    caps = LoadTerminfo(type);
    if (!caps) problem = std::string("päätetyyppiä TERM=") + type + " ei tunneta";
  }
  if (!problem.empty()) {
    PrintForUser(stderr, "pallo: " + problem + ": ohjelma tarvitsee koko näytön päätteen (esimerkiksi TERM=xterm-256color)\n");
    return 1;
  }

  TtyConsole tty(0, 1, MakeDialect(*caps, Charset::ForCodeset(LocaleCodeset()),
                                   LineDrawingInUtf8(*caps, std::getenv("NCURSES_NO_UTF8_ACS"))));
  int status = 0;
  try {
    tty.Start();
    SetConsole(&tty);
    RunProgram(programPath, true);
  } catch (const ProgramEnd& e) {
    tty.Stop();
    if (e.code != 0) {
      PrintFatal(stderr, e);
    }
    status = e.code;
  } catch (const TerminalSignal& s) {
    tty.Stop();
    std::signal(s.sig, SIG_DFL);
    std::raise(s.sig);
    status = 128 + s.sig;
  } catch (const TerminalQuit&) {
    tty.Stop();
    status = 0;
  } catch (const TerminalLost&) {
    tty.Stop();
    status = 1;
  } catch (const std::exception& e) {
    tty.Stop();
    PrintForUser(stderr, std::string("pallo: sisäinen virhe: ") + e.what() + "\n");
    status = 70;
  }
  return status;
}
