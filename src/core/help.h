// The help pages: one table of every screen's keys, colours and marks,
// shown over the screen on F1 (and ?) and printed by pallo --help.
#pragma once
#include <string>
#include <vector>

#include "screen/screen.h"

// Where the user is. Each screen sets its topic with a HelpScope for as
// long as it runs; a screen inside another sets its own.
enum class HelpTopic : int {
  Table = 1,  // the table screen between commands
  Menu,
  Settings,
  EditTable,
  ResetLeague,
  AddTeam,
  RemoveTeam,
  UpcomingGames,
  LatestResults,
  TeamGames,
  AddGame,
  DeleteGame,
  EnterResult,
  FormMeter,
  MatchOdds,
  PoolsAddCoupon,
  PoolsFixtureChoice,
  PoolsLatest,
  PoolsAddResults,
  PoolsCheck,
  PoolsSystem,
  LongOdds,
  LongOddsItem,
  LongOddsChoice,
  LongOddsRow,
};

struct HelpLine {
  const char* key;   // UTF-8; nullptr: a line of plain text across the page
  const char* text;  // UTF-8
};

struct HelpSection {
  const char* heading;  // UTF-8; nullptr for none
  std::vector<HelpLine> lines;
};

struct HelpPage {
  HelpTopic topic;
  const char* title;  // UTF-8, in the top edge of the frame
  std::vector<HelpSection> sections;
};

// Every page, one per topic, in the order of the topics.
const std::vector<HelpPage>& HelpPages();
const HelpPage& HelpPageOf(HelpTopic topic);
// The keys of an entry kind (a number field, a k/e question...), shown
// below the page of the screen; an empty section for KeyEntry::None.
const HelpSection& EntryHelp(KeyEntry entry);
// Every entry kind that has a section.
const std::vector<KeyEntry>& HelpEntries();
// The last line of every page.
const char* HelpFooter(HelpTopic topic);

// The topic while the scope lives; the first scope makes F1 show the pages.
class HelpScope {
 public:
  explicit HelpScope(HelpTopic topic);

 private:
  HelpTopicScope scope_;
};

// Draws the page of (topic, entry) over the whole screen.
void DrawHelpPage(HelpTopic topic, KeyEntry entry);
// The frame's rows a page may use for its lines, entry included.
constexpr int kHelpFirstRow = 2, kHelpLastRow = 22;
// The rows page and entry take together.
int HelpRows(HelpTopic topic, KeyEntry entry);
