// The long-odds screens in a real terminal on the demo data: an Esc at an
// odds prompt keeps those odds, and rows of one and two outcomes, and an
// Esc at the row prompt, from the Y button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "demo_terminal.h"
#include "harness.h"

namespace {

class LongOddsTerminalTest : public test::DemoTerminalTest {
 protected:
  void DemoMade() override {
    before_ = test::ReadBytes(kLongOddsFile);
    ASSERT_EQ(before_.size(), static_cast<size_t>(kLongOddsFileSize));
  }
  // Columns x1..x2 of row y as the terminal shows them.
  std::string Cols(int x1, int x2, int y) {
    auto row = tmux->Cells(y);
    std::string s;
    for (int x = x1; x <= x2; ++x) s += x <= static_cast<int>(row.size()) ? row[static_cast<size_t>(x) - 1].ch : " ";
    return s;
  }
  bool ListShown() { return tmux->WaitForText(3, " 1. "); }
  void Type(const std::string& text) {
    tmux->Literal(text);
    tmux->Keys("Enter");
  }
  // The six bytes of odds field f (0 home, 1 draw, 2 away) of item n.
  static std::vector<uint8_t> Odds(const std::vector<uint8_t>& file, int n, int f) {
    const size_t at = static_cast<size_t>((n - 1) * kLongOddsItemSize + 6 + 6 * f);
    return {file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + 6)};
  }

  std::vector<uint8_t> before_;
};

TEST_F(LongOddsTerminalTest, EscKeepsOddsAndRowsOfOneAndTwo) {
  tmux->Keys("F10");
  ASSERT_TRUE(tmux->WaitForText(2, "ASETUKSET"));
  tmux->Keys("Right Right Right Right Right Enter");  // PITKÄVETO / "Pitkäveto"
  ASSERT_TRUE(ListShown());
  // Item 4 of the demo list is linked and has all three odds.
  ASSERT_NE(tmux->Line(6).find(" 4. "), std::string::npos) << tmux->Line(6);
  const std::string draw = Cols(48, 57, 6);
  ASSERT_EQ(draw.find('-'), std::string::npos) << draw;

  // "Lisää kerroin": 1.85, Esc at the draw, 2.9.
  tmux->Keys("Right Down Down Down Enter");
  ASSERT_TRUE(tmux->WaitForText(11, "Lisää kerroin"));
  tmux->Literal("2");
  ASSERT_TRUE(tmux->WaitForText(9, "Kotijoukkueen kerroin?"));
  Type("1.85");
  ASSERT_TRUE(tmux->WaitForText(10, "Tasapelin kerroin?"));
  tmux->Literal("7");
  tmux->Keys("Escape");
  ASSERT_TRUE(tmux->WaitForText(11, "Vierasjoukkueen kerroin?"));
  Type("2.9");
  ASSERT_TRUE(ListShown());
  ASSERT_TRUE(tmux->WaitFor([&] { return Cols(38, 43, 6) == " 1.85/"; })) << tmux->Line(6);
  EXPECT_EQ(Cols(48, 57, 6), draw);
  EXPECT_EQ(Cols(58, 63, 6), " 2.90/");

  // Y with a row of one: one line on row 8, its odds as the product on row 10.
  tmux->Keys("Down Enter");  // the cursor is back on R
  ASSERT_TRUE(tmux->WaitForText(25, "Montako ottelua tahdot riviin (1-6)?"));
  EXPECT_EQ(Cols(5, 41, 25), "Montako ottelua tahdot riviin (1-6)? ");
  Type("1");
  ASSERT_TRUE(tmux->WaitFor([&] { return Cols(50, 50, 10) != " "; })) << tmux->Line(10);
  const std::string odds = Cols(50, 54, 8);
  EXPECT_NE(Cols(21, 23, 8), "   ") << tmux->Line(8);
  EXPECT_EQ(Cols(2, 79, 9), std::string(78, ' '));
  EXPECT_EQ(Cols(50, 53, 10), odds.substr(odds[0] == ' ' ? 1 : 0, 4)) << tmux->Line(10);
  tmux->Keys("Space");
  ASSERT_TRUE(ListShown());

  // A row of two: two lines, the product on row 11.
  tmux->Keys("Down Enter");
  ASSERT_TRUE(tmux->WaitForText(25, "Montako ottelua tahdot riviin (1-6)?"));
  Type("2");
  ASSERT_TRUE(tmux->WaitFor([&] { return Cols(50, 50, 11) != " "; })) << tmux->Line(11);
  EXPECT_NE(Cols(21, 23, 8), "   ");
  EXPECT_NE(Cols(21, 23, 9), "   ");
  EXPECT_EQ(Cols(2, 79, 10), std::string(78, ' '));
  tmux->Keys("Space");
  ASSERT_TRUE(ListShown());

  // Esc at the prompt: straight back to the list, no row.
  tmux->Keys("Down Enter");
  ASSERT_TRUE(tmux->WaitForText(25, "Montako ottelua tahdot riviin (1-6)?"));
  tmux->Keys("Escape");
  ASSERT_TRUE(tmux->WaitFor([&] { return tmux->Line(25).find("Montako") == std::string::npos; }));
  EXPECT_TRUE(ListShown()) << tmux->Line(3);
  EXPECT_NE(tmux->Line(6).find(" 4. "), std::string::npos);

  // Leaving the list writes the file: only item 4's home and away odds changed.
  tmux->Keys("Escape");
  ASSERT_TRUE(tmux->WaitForText(23, "Yhteensä"));
  const std::vector<uint8_t> after = test::ReadBytes(kLongOddsFile);
  ASSERT_EQ(after.size(), before_.size());
  EXPECT_EQ(Odds(after, 4, 0), (std::vector<uint8_t>{0x81, 0xCD, 0xCC, 0xCC, 0xCC, 0x6C}));  // 1.85
  EXPECT_EQ(Odds(after, 4, 1), Odds(before_, 4, 1));
  const Real6 away = DoubleToReal6(2.9);
  EXPECT_EQ(Odds(after, 4, 2), std::vector<uint8_t>(away.bytes.begin(), away.bytes.end()));
  std::vector<uint8_t> expected = before_;
  const size_t item4 = 3 * kLongOddsItemSize;
  std::copy(after.begin() + static_cast<long>(item4 + 6), after.begin() + static_cast<long>(item4 + 12),
            expected.begin() + static_cast<long>(item4 + 6));
  std::copy(after.begin() + static_cast<long>(item4 + 18), after.begin() + static_cast<long>(item4 + 24),
            expected.begin() + static_cast<long>(item4 + 18));
  EXPECT_EQ(after, expected);
}

}  // namespace
