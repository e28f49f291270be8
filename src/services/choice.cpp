// The fixture choice list of a new long-odds item: the games on
// LongOddsDate of the leagues chosen for long-odds, and a last line for
// typing the names instead.
#include <algorithm>
#include <string>

#include "core/state.h"
#include "fixtures/fixturelist.h"
#include "league/league.h"
#include "screen/cp437.h"
#include "screen/draw.h"
#include "screen/screen.h"
#include "services/services.h"
#include "league/storage.h"

namespace svc {

namespace {

// Inside the frame (40, 4)-(70, 21) that AddItem draws.
constexpr int16_t kLeft = 41;
constexpr int16_t kFirstRow = 5;
constexpr int kVisibleLines = 16;  // rows 5..20
constexpr int kWidth = 29;         // columns 41..69
// Each name is cut to half the line, so both sides of a game show.
constexpr size_t kNameWidth = (kWidth - 1) / 2;

// The lines of the list as built by ListCursorShow; the typing line is
// always the last, so at most kChoiceLines - 1 games are offered.
int16_t g_lineCount = 0;
int16_t g_topLine = 1;
std::string g_lines[kChoiceLines + 1];

}  // namespace

void ResetChoiceValues() {
  g_lineCount = 0;
  g_topLine = 1;
  for (std::string& line : g_lines) line.clear();
}

namespace {

std::string Cut(const std::string& name) { return name.substr(0, std::min(name.size(), kNameWidth)); }

void AddLine(int16_t league, int16_t fixture, const std::string& text) {
  ++g_lineCount;
  ChoiceLeague[g_lineCount] = league;
  ChoiceFixture[g_lineCount] = fixture;
  g_lines[g_lineCount] = text.substr(0, kWidth);
}

void AddGamesOf(int16_t league, const LeagueData& data, DateValue date) {
  for (int16_t place = 1; place <= kFixturePlaces; ++place) {
    if (g_lineCount >= kChoiceLines - 1) return;
    const MatchRecord& game = data.fixtures[place];
    if (game.homeTeam <= 0 || game.awayTeam <= 0) continue;
    if (!(DateParts(game.date) == date)) continue;
    AddLine(league, place, Cut(data.teams[game.homeTeam].name) + "-" + Cut(data.teams[game.awayTeam].name));
  }
}

void DrawLine(int16_t line) {
  if (line < 1 || line > g_lineCount || line < g_topLine || line >= g_topLine + kVisibleLines) return;
  const int16_t row = static_cast<int16_t>(kFirstRow + line - g_topLine);
  if (line == ChoiceIndex)
    SetColors(Role::Cursor);
  else
    SetColors(Role::Normal);
  const std::string& text = g_lines[line];
  WriteAt(kLeft, row, text + std::string(static_cast<size_t>(kWidth) - text.size(), ' '));
  SetColors(Role::Normal);
}

void DrawPage() {
  for (int i = 0; i < kVisibleLines; ++i) {
    const int16_t line = static_cast<int16_t>(g_topLine + i);
    if (line <= g_lineCount) {
      DrawLine(line);
    } else {
      SetColors(Role::Normal);
      WriteAt(kLeft, static_cast<int16_t>(kFirstRow + i), std::string(kWidth, ' '));
    }
  }
}

// Moves the cursor to line, scrolling the page when it leaves it.
void MoveTo(int16_t line) {
  if (line < 1 || line > g_lineCount || line == ChoiceIndex) return;
  const int16_t old = ChoiceIndex;
  ChoiceIndex = line;
  if (line < g_topLine) {
    g_topLine = line;
    DrawPage();
  } else if (line >= g_topLine + kVisibleLines) {
    g_topLine = static_cast<int16_t>(line - kVisibleLines + 1);
    DrawPage();
  } else {
    DrawLine(old);
    DrawLine(line);
  }
}

}  // namespace

// Games of the leagues chosen for long-odds in bfil.dat, league by league
// and in fixture order, then the typing line; the cursor starts on line 1.
// The league in memory is listed from memory, the others are read from
// storage into a copy of their own, so the league in memory stays as it is.
void ListCursorShow() {
  g_lineCount = 0;
  g_topLine = 1;
  ChoiceLeague.fill(0);
  ChoiceFixture.fill(0);
  const DateValue date = DateParts(LongOddsDate);
  for (int16_t league = 1; league <= kLeagues; ++league) {
    if (BetLeagueFlags[static_cast<size_t>(10 + league - 1)] != 1) continue;
    if (league == LoadedLeague) {
      AddGamesOf(league, League, date);
      continue;
    }
    LeagueData other;
    LoadResult r = ReadLeagueFile(league, other);
    if (r.outcome == LoadOutcome::Damaged) TellLeagueKeptAside(r.keptAs);
    AddGamesOf(league, other, date);
  }
  AddLine(0, 0, "Kirjoita nimet");
  ChoiceIndex = 1;
  DrawPage();
}

// Down on the last line and Up on the first stay where they are.
void ListCursorDown() { MoveTo(static_cast<int16_t>(ChoiceIndex + 1)); }
void ListCursorUp() { MoveTo(static_cast<int16_t>(ChoiceIndex - 1)); }

}  // namespace svc
