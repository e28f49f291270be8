#include "core/state.h"

uint8_t FullLeagueLoad = 0;
uint8_t TableRedrawNeeded = 0;
int16_t OpenMenu = 0;
int16_t MenuColumn = 0;
int16_t MenuRow = 0;

std::array<uint8_t, kBetFlagsSize> BetLeagueFlags{};

int16_t InputNumber = 0;
int16_t InputKey = 0;
int16_t LastKey = 0;
std::string EntryText;
std::string EntryDate;
int16_t EntryDay = 0, EntryMonth = 0, EntryYear = 0;
Real6 EstimateHome, EstimateDraw, EstimateAway;
Real6 InputReal;
std::string RealText;
std::string LongOddsDate;
int16_t ChoiceIndex = 0;
std::array<int16_t, kChoiceLines + 1> ChoiceLeague{};
std::array<int16_t, kChoiceLines + 1> ChoiceFixture{};

void ResetCoreValues() {
  FullLeagueLoad = 0;
  TableRedrawNeeded = 0;
  OpenMenu = MenuColumn = MenuRow = 0;
  BetLeagueFlags.fill(0);
  InputNumber = InputKey = LastKey = 0;
  EntryText.clear();
  EntryDate.clear();
  EntryDay = EntryMonth = EntryYear = 0;
  EstimateHome = EstimateDraw = EstimateAway = Real6{};
  InputReal = Real6{};
  RealText.clear();
  LongOddsDate.clear();
  ChoiceIndex = 0;
  ChoiceLeague.fill(0);
  ChoiceFixture.fill(0);
}
