#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "fixtures/addgame.h"
#include "fixtures/fixturelist.h"
#include "harness.h"
#include "screen/draw.h"

using test::Attr;
using test::Colors;
using test::Text;

namespace {

const std::string kRefused = "Päivämäärä ei kelpaa (PP.KK.VV).";

// Today as the system clock has it, "PP.KK.VV".
std::string Today() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%y", std::localtime(&now));
  return text;
}

class DateTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    svc::StartValues();
    EntryDate = "untouched";
    EntryDay = EntryMonth = EntryYear = -1;
    LastKey = -1;
  }
  // Keys written as text: \b Backspace, \r Enter, \x1b Esc, ^ the Up key.
  void Script(const std::string& text) {
    for (char c : text) {
      if (c == '^')
        Ext(scan::Up);
      else
        Key(static_cast<uint8_t>(c));
    }
  }
  int Type() {
    return RunUntilKeysEnd([] { svc::TypeDateAt(65, 10); });
  }
  // The offer as the add-game command makes it: an 8-cell field at the cursor.
  int Offer() {
    SetColors(Role::Field);
    svc::WriteAt(65, 10, std::string(8, ' '));
    MoveCursor(65, 10);
    return RunUntilKeysEnd([] { svc::OfferDate(); });
  }
  void ExpectField(const std::string& text) {
    EXPECT_EQ(Text(65, 72, 10), text);
    for (int x = 65; x <= 72; ++x) EXPECT_EQ(Attr(x, 10), AttrOf(Role::Field)) << x;
  }
  void ExpectUntouched() {
    EXPECT_EQ(EntryDate, "untouched");
    EXPECT_EQ(EntryDay, -1);
  }
};

// ---------------------------------------------------------------- typing

struct TypeCase {
  const char* name;
  const char* keys;
  int ended;          // key::Enter accepted, key::Esc, 0 still waiting (refused)
  const char* field;  // the 8 cells afterwards
  DateValue parts;    // on acceptance
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class DateEntryTest : public DateTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(DateEntryTest, TypesAndChecksTheDate) {
  const TypeCase& c = GetParam();
  Script(c.keys);
  EXPECT_EQ(Type(), c.ended == 0 ? test::kWaitingForKey : test::kReturned);
  ExpectField(c.field);
  const std::string shown = std::string(c.field).substr(0, std::string(c.field).find_last_not_of(' ') + 1);
  EXPECT_EQ(Screen.cursorX, 65 + static_cast<int>(shown.size()));
  EXPECT_EQ(Screen.cursorY, 10);
  if (c.ended == key::Enter) {
    EXPECT_EQ(LastKey, key::Enter);
    EXPECT_EQ(EntryDate, c.field);
    EXPECT_EQ(DateValue({EntryDay, EntryMonth, EntryYear}), c.parts);
    EXPECT_EQ(DateParts(EntryDate), c.parts);
  } else {
    EXPECT_EQ(LastKey, c.ended == key::Esc ? key::Esc : -1);
    ExpectUntouched();
  }
  // A refused Enter says so on row 25 until the next key.
  const std::string keys = c.keys;
  if (c.ended == 0 && keys.back() == '\r') {
    EXPECT_EQ(Text(5, 36, 25), kRefused);
    for (int x = 5; x <= 36; ++x) EXPECT_EQ(Attr(x, 25), AttrOf(Role::Notice)) << x;
  } else {
    EXPECT_EQ(Text(1, 80, 25), std::string(80, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DateEntryTest,
    ::testing::Values(
        TypeCase{"Plain", "150526\r", key::Enter, "15.05.26", {15, 5, 26}},
        TypeCase{"YearZeroRefused", "010100\r", 0, "01.01.00", {}},
        TypeCase{"YearOne", "010101\r", key::Enter, "01.01.01", {1, 1, 1}},
        TypeCase{"LastOfDecember", "311299\r", key::Enter, "31.12.99", {31, 12, 99}},
        TypeCase{"ThirtiethOfApril", "300426\r", key::Enter, "30.04.26", {30, 4, 26}},
        TypeCase{"ThirtyFirstOfAprilRefused", "310426\r", 0, "31.04.26", {}},
        TypeCase{"ThirtyFirstOfJuneRefused", "310626\r", 0, "31.06.26", {}},
        TypeCase{"LeapDay2024", "290224\r", key::Enter, "29.02.24", {29, 2, 24}},
        TypeCase{"LeapDay2096", "290296\r", key::Enter, "29.02.96", {29, 2, 96}},
        TypeCase{"NoLeapDay2026", "290226\r", 0, "29.02.26", {}},
        TypeCase{"NoLeapDay2099", "290299\r", 0, "29.02.99", {}},
        TypeCase{"ThirtiethOfFebruaryRefused", "300224\r", 0, "30.02.24", {}},
        TypeCase{"DayZeroRefused", "000126\r", 0, "00.01.26", {}},
        TypeCase{"MonthZeroRefused", "010026\r", 0, "01.00.26", {}},
        TypeCase{"MonthThirteenRefused", "121326\r", 0, "12.13.26", {}},
        TypeCase{"IncompleteRefused", "01012\r", 0, "01.01.2 ", {}},
        TypeCase{"EmptyRefused", "\r", 0, "        ", {}},
        TypeCase{"RefusedThenCorrected", "310426\r\b\b\b\b0526\r", key::Enter, "31.05.26", {31, 5, 26}},
        TypeCase{"PointsPutInByThemselves", "15", 0, "15.     ", {}},
        TypeCase{"TypedPointsIgnored", "15.05.26\r", key::Enter, "15.05.26", {15, 5, 26}},
        TypeCase{"BackspaceTakesThePointWithTheDigit", "15\b", 0, "1       ", {}},
        TypeCase{"BackspaceAfterMonth", "1505\b", 0, "15.0    ", {}},
        TypeCase{"BackspaceKeepsThePointOfAnEarlierPart", "153\b", 0, "15.     ", {}},
        TypeCase{"BackspaceThenRetype", "150\b\b\b250526\r", key::Enter, "25.05.26", {25, 5, 26}},
        TypeCase{"BackspaceOnEmpty", "\b\b2\r", 0, "2       ", {}},
        TypeCase{"SeventhDigitIgnored", "1505269\r", key::Enter, "15.05.26", {15, 5, 26}},
        TypeCase{"LettersAndArrowsIgnored", "1a5^0x526\r", key::Enter, "15.05.26", {15, 5, 26}},
        TypeCase{"Esc", "15\x1b", key::Esc, "15.     ", {}},
        TypeCase{"EscAfterRefusal", "310426\r\x1b", key::Esc, "31.04.26", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DateTest, TheRefusalNoticeStaysUntilTheNextKey) {
  // Row 25 holds something before each run; the notice must give it back.
  auto run = [this](const char* script) {
    SetColors(1, 14);
    svc::WriteAt(2, 25, std::string(60, '='));
    Script(script);
    return Type();
  };
  EXPECT_EQ(run("310427\r"), test::kWaitingForKey);
  EXPECT_EQ(Text(2, 61, 25), "===" + kRefused + std::string(25, '='));
  EXPECT_EQ(Attr(4, 25), Colors(1, 14));
  EXPECT_EQ(Attr(5, 25), AttrOf(Role::Notice));
  EXPECT_EQ(Attr(36, 25), AttrOf(Role::Notice));
  EXPECT_EQ(Attr(37, 25), Colors(1, 14));
  ExpectField("31.04.27");
  EXPECT_EQ(Screen.cursorX, 73);  // back at the end of the field
  EXPECT_EQ(Screen.cursorY, 10);

  // The next key puts row 25 back; typing goes on in the field's colours.
  for (const char* next : {"310427\r\b8", "310427\r^8"}) {
    EXPECT_EQ(run(next), test::kWaitingForKey) << next;
    EXPECT_EQ(Text(2, 61, 25), std::string(60, '=')) << next;
    for (int x = 2; x <= 61; ++x) EXPECT_EQ(Attr(x, 25), Colors(1, 14)) << next << " " << x;
  }
  ExpectField("31.04.27");  // after Up, the 8 is a seventh digit and not taken

  // A second refusal shows it again.
  EXPECT_EQ(run("31\r0\r"), test::kWaitingForKey);
  EXPECT_EQ(Text(2, 61, 25), "===" + kRefused + std::string(25, '='));
  ExpectField("31.0    ");
}

TEST_F(DateTest, TypingStartsWithABlankField) {
  SetColors(Role::Normal);
  svc::WriteAt(60, 10, "XXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(Type(), test::kWaitingForKey);
  EXPECT_EQ(Text(60, 79, 10), "XXXXX        XXXXXXX");  // only its 8 cells
  ExpectField("        ");
  EXPECT_EQ(Attr(64, 10), AttrOf(Role::Normal));
  EXPECT_EQ(Attr(73, 10), AttrOf(Role::Normal));
}

// ---------------------------------------------------------------- offer

TEST_F(DateTest, OffersTodayWhenNoGameWasAdded) {
  Key('k');
  EXPECT_EQ(Offer(), test::kReturned);
  ExpectField(Today());
  EXPECT_EQ(LastKey, 'k');
  EXPECT_EQ(EntryDate, Today());
  EXPECT_EQ(DateValue({EntryDay, EntryMonth, EntryYear}), DateParts(Today()));
}

// While the offer waits, row 25 says which key takes it; any key puts the
// row back as it was.
TEST_F(DateTest, TheOfferSaysOnRow25WhichKeyTakesIt) {
  const std::string hint = "k = hyväksy päivä, muu näppäin: uusi";
  for (const char* key : {"k", "x"}) {
    SetColors(1, 14);
    svc::WriteAt(2, 25, std::string(60, '='));
    EXPECT_EQ(Offer(), test::kWaitingForKey) << key;  // waiting for a key
    EXPECT_EQ(Text(2, 61, 25), "===" + hint + std::string(60 - 3 - 36, '=')) << key;
    EXPECT_EQ(Attr(5, 25), AttrOf(Role::Notice));
    EXPECT_EQ(Screen.cursorX, 65);  // the cursor stays in the field
    EXPECT_EQ(Screen.cursorY, 10);
    SetColors(1, 14);
    svc::WriteAt(2, 25, std::string(60, '='));  // the run cut short left it shown
    Key(key[0]);
    EXPECT_EQ(Offer(), test::kReturned) << key;
    EXPECT_EQ(Text(2, 61, 25), std::string(60, '=')) << key;
    for (int x = 2; x <= 61; ++x) EXPECT_EQ(Attr(x, 25), Colors(1, 14)) << key << " " << x;
  }
}

TEST_F(DateTest, OfferLeftByEscOrAnotherKey) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    int16_t lastKey;
  };
  for (const Case& c : {Case{"Esc", {{false, key::Esc}}, key::Esc}, Case{"Letter", {{false, 'x'}}, 'x'},
                        Case{"Capital", {{false, 'K'}}, 'K'}, Case{"Enter", {{false, key::Enter}}, key::Enter},
                        Case{"Arrow", {{true, scan::Down}}, 0}}) {
    EntryDate = "untouched";
    for (auto k : c.keys) keys.Push(k);
    EXPECT_EQ(Offer(), test::kReturned) << c.name;
    EXPECT_EQ(keys.Remaining(), 0u) << c.name;  // an extended key is taken whole
    EXPECT_EQ(LastKey, c.lastKey) << c.name;
    ExpectUntouched();
    ExpectField(Today());
    // Typing then starts from an empty field.
    EXPECT_EQ(Type(), test::kWaitingForKey) << c.name;
    ExpectField("        ");
  }
}

TEST_F(DateTest, ADigitAtTheOfferIsTheFirstDigitTyped) {
  Key('2');
  EXPECT_EQ(Offer(), test::kReturned);
  EXPECT_EQ(LastKey, '2');
  ExpectUntouched();
  Script("80526\r");
  EXPECT_EQ(Type(), test::kReturned);
  EXPECT_EQ(EntryDate, "28.05.26");
  EXPECT_EQ(LastKey, key::Enter);

  // Only straight after the offer: a later typing starts empty.
  Script("1\r");
  EXPECT_EQ(Type(), test::kWaitingForKey);
  ExpectField("1       ");
}

TEST_F(DateTest, NoOfferWhenOffersAreOff) {
  svc::OfferDates = 0;
  Key('k');
  EXPECT_EQ(Offer(), test::kReturned);
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_NE(LastKey, 'k');
  EXPECT_NE(LastKey, key::Esc);
  ExpectField("        ");
  ExpectUntouched();
}

// ---------------------------------------------------------------- team list

TEST_F(DateTest, TeamListInTwoColumns) {
  TeamCount = 28;
  for (int16_t t = 1; t <= 28; ++t) Teams[t].name = "T" + std::to_string(t);
  Teams[9].name = "Kaksitoista!";    // 12 characters: no padding
  Teams[16].name = "Neljätoista ok"_cp;  // longer names run on
  SetColors(Role::Normal);
  ClearScreen();
  SetColors(2, 14);
  svc::ListTeamsNumbered();
  EXPECT_EQ(Text(5, 20, 4), " 1. T1          ");
  EXPECT_EQ(Text(5, 20, 12), " 9. Kaksitoista!");
  EXPECT_EQ(Text(5, 20, 13), "10. T10         ");
  EXPECT_EQ(Text(5, 20, 17), "14. T14         ");
  EXPECT_EQ(Text(23, 38, 4), "15. T15         ");
  EXPECT_EQ(Text(23, 40, 5), "16. Neljätoista ok");
  EXPECT_EQ(Text(23, 38, 17), "28. T28         ");
  EXPECT_EQ(Text(1, 4, 4), "    ");
  EXPECT_EQ(Text(21, 22, 4), "  ");
  EXPECT_EQ(Text(5, 40, 18), std::string(36, ' '));
  EXPECT_EQ(Attr(5, 4), Colors(2, 14));  // in the colours of the caller
  EXPECT_EQ(Attr(38, 17), Colors(2, 14));
  EXPECT_EQ(Attr(21, 4), AttrOf(Role::Normal));

  TeamCount = 3;
  SetColors(Role::Normal);
  ClearScreen();
  svc::ListTeamsNumbered();
  EXPECT_EQ(Text(5, 20, 6), " 3. T3          ");
  EXPECT_EQ(Text(5, 20, 7), std::string(16, ' '));
  EXPECT_EQ(Text(23, 38, 4), std::string(16, ' '));
}

// ---------------------------------------------------------------- the date remembered

// Six digits as the date field shows them.
std::string FieldTextOf(const std::string& digits) {
  return digits.substr(0, 2) + "." + digits.substr(2, 2) + "." + digits.substr(4, 2);
}

class DateRememberedTest : public DateTest {
 protected:
  void SetUp() override {
    DateTest::SetUp();
    WriteDataFiles();
    CurrentLeague = 1;
    NameTeams({"Alfa", "Beeta", "Gamma"});
  }
  // One add-game pass up to the date, then the date typed (or "k").
  void Pass(const char* date) {
    Keys("1");
    Key(key::Enter);
    Keys("2");
    Key(key::Enter);
    Keys(date);
    if (std::string(date) != "k") Key(key::Enter);
  }
  // Runs the command to the offer of its next pass and reads the offer.
  std::string NextOffer() {
    Keys("3");
    Key(key::Enter);
    Keys("1");
    Key(key::Enter);
    EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kWaitingForKey);
    return Text(65, 72, 10);
  }
};

TEST_F(DateRememberedTest, TheDateOfTheGameAddedLastIsOffered) {
  Keys("3");
  Key(key::Enter);
  Keys("1");
  Key(key::Enter);
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kWaitingForKey);
  EXPECT_EQ(Text(65, 72, 10), Today());

  Pass("150526");
  Key('k');
  Key('k');
  Key('k');  // another game
  EXPECT_EQ(NextOffer(), "15.05.26");

  // Taking the offer with k stores the game on that date.
  Pass("150526");
  Key('k');
  Key('k');
  Key('k');
  Pass("k");
  Key('e');
  Key('k');
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned);
  EXPECT_EQ(FixtureList[1], (MatchRecord{"15.05.26", 1, 2, 1}));
  EXPECT_EQ(FixtureList[2], (MatchRecord{"15.05.26", 1, 2, 0}));

  // The next command offers it too.
  EXPECT_EQ(NextOffer(), "15.05.26");
}

TEST_F(DateRememberedTest, ADiscardedPassChangesNothing) {
  Pass("150526");
  Key('k');
  Key('k');
  Key('k');
  Pass("200626");
  Key('k');
  Key('e');  // not stored
  Key('k');
  EXPECT_EQ(NextOffer(), "15.05.26");

  // Nor does a pass left at the date.
  Pass("150526");
  Key('k');
  Key('k');
  Key('k');
  Keys("1");
  Key(key::Enter);
  Keys("2");
  Key(key::Enter);
  Keys("0107");
  Key(key::Esc);
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned);
  EXPECT_EQ(NextOffer(), "15.05.26");
}

TEST_F(DateRememberedTest, ARefusedDateInAddGameIsSeenAndCorrected) {
  FixtureList[1] = {"20.01.27", 2, 3, 0};
  for (const char* refused : {"310427", "150100"}) {
    Pass(refused);
    EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kWaitingForKey) << refused;
    EXPECT_EQ(Text(5, 36, 25), kRefused) << refused;
    EXPECT_EQ(Attr(5, 25), AttrOf(Role::Notice));
    EXPECT_EQ(Text(65, 72, 10), FieldTextOf(refused)) << refused;
    EXPECT_EQ(Text(45, 72, 12), std::string(28, ' ')) << refused;  // no kind question yet
  }
  // Corrected in the field: the game is stored, before the game of 20.01.27.
  Pass("150100");
  Keys("\b1");
  Key(key::Enter);
  Key('k');
  Key('k');
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned);
  EXPECT_EQ(FixtureList[1], (MatchRecord{"15.01.01", 1, 2, 0}));
  EXPECT_EQ(FixtureList[2], (MatchRecord{"20.01.27", 2, 3, 0}));
}

TEST_F(DateRememberedTest, ADiscardedFirstPassLeavesToday) {
  Pass("200626");
  Key('k');
  Key('e');
  Key('k');
  EXPECT_EQ(NextOffer(), Today());
}

TEST_F(DateRememberedTest, StartUpForgetsTheDate) {
  Pass("150526");
  Key('k');
  Key('k');
  Key('e');
  EXPECT_EQ(RunUntilKeysEnd(AddGame), test::kReturned);
  svc::StartValues();
  EXPECT_EQ(NextOffer(), Today());
}

}  // namespace
