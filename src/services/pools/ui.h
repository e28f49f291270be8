// What the pools screens share: the framed screen, row 25, number entry,
// the coupon file with its notices, texts of games, prices and chances,
// and the choice of a coupon from the list.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pools/coupon.h"
#include "pools/scoring.h"

namespace pools {

// Clears the screen, frames it and writes the title on row 2 in the
// heading colours; leaves the normal colours current.
void OpenScreen(const std::string& title);
// Blanks row 25 (columns 1..79).
void ClearRow25();
// A notice on row 25 in the notice colours with " <Press key>" (alone for an empty
// text), a key, then the row blanked.
void Notice(const std::string& text);
// A yes/no question on row 25 with the answer cell highlighted; true for
// k. The row is blanked after.
bool Ask(const std::string& question);

// A number typed at (x, y) in a field of width columns, with offer shown
// and taken by Enter; a digit starts the number anew. Only low..high is
// accepted: anything else stays in the field and row 25 names the range
// (or what refuse, when given, says of the number: "" takes it). Returns
// 13 with value set, or 27 (Esc) or a key of leave, value unchanged.
int ReadNumberField(int16_t x, int16_t y, int width, int64_t offer, int64_t low, int64_t high, int64_t& value,
                    const std::string& leave = "",
                    const std::function<std::string(int64_t)>& refuse = nullptr);
// The same; true when a number was taken.
bool ReadOfferedNumber(int16_t x, int16_t y, int width, int64_t offer, int64_t low, int64_t high,
                       int64_t& value);
// An amount of euros and cents typed like "1234,50" (a point does as the
// comma), 0..highCents; the offer shown as PriceText. False on Esc.
bool ReadMoney(int16_t x, int16_t y, int width, int64_t offerCents, int64_t highCents, int64_t& cents);
// A name typed at (x, y): up to 12 characters, ended only by Enter; what
// is typed past 12 is not taken. False on Esc.
bool ReadName(int16_t x, int16_t y, std::string& name);
// Row 25 names the keys of what is open, in the heading colours.
void ShowHint(const std::string& text);

// Reads vakio.dat; a damaged file was kept aside and row 25 says where.
std::vector<Coupon> LoadCoupons();
// False, with a notice, when a damaged vakio.dat stayed in place: nothing
// is saved over it in this run.
bool CouponsMayBeSaved();
void SaveCoupons(const std::vector<Coupon>& coupons);

// "Home - Away" of a game, each name cut to 12, or "" for a game not set.
std::string GameText(const Game& g);
// s cut or padded with blanks to width.
std::string PadTo(const std::string& s, size_t width);
// The league's name without trailing blanks, cut to 11; "" for league 0.
std::string LeagueShort(int league);
// "NN. Home - Away                 League     ": the first 43 columns of a
// game line on every pools screen, g counted from 0.
std::string GameLineStart(int g, const Game& game);
// " 1 X 2 " with a blank where a sign is not marked (7 columns).
std::string MarksText(SignSet set);
// The headings above those columns.
std::string GameHeading();
// "129,60" for 12960 cents.
std::string PriceText(int64_t cents);
// "0,52 %", "5,2 %", "52 %": two significant digits, "0 %" for none.
std::string ChanceText(double p);
// "Täysi", "Harava 12", "Harava 11" (CP437).
std::string SystemText(const System& s);

// Game g (from 0) stands on row kFirstGameRow + g of the coupon screens.
constexpr int16_t kFirstGameRow = 6;
// A coupon screen: "NAME   Kierros N   Sulkeutuu PP.KK.VV" and the
// extra text as title, the game headings on row 4 and a divider on row 19.
// Leaves the heading colours current.
void OpenCouponScreen(const std::string& name, const Coupon& c, const std::string& extra = "");
// The newest coupon whose correct line is full (full true) or not full
// (full false); else the newest; -1 with no coupons.
int NewestCoupon(const std::vector<Coupon>& coupons, bool full);

// The coupon list for choosing, newest first, the cursor on offered (an
// index into coupons). The index chosen, or -1 on Esc or with no coupons
// (then "Ei kuponkeja." has been shown).
int ChooseCoupon(const std::vector<Coupon>& coupons, int offered, const std::string& title);

// Lines of the coupon list: "kierros, date, rows, price, system" and once
// the correct line is full the best score and the counts of 13..10.
std::string CouponListLine(const Coupon& c);
// The heading above those lines.
std::string CouponListHeading();
// True when some played row is in a prize class.
bool HasWinningRows(const ScoreCounts& s);
// The money of a coupon: its stake, its winnings once its prizes are
// typed (0 once checked with no winning row), and the totals of stakes and
// winnings up to and including it.
std::string MoneyListLine(const Coupon& c, int64_t stakes, int64_t winnings);
std::string MoneyListHeading();
// Row 25 when there are no coupons to list.
std::string NoCouponsText();

}  // namespace pools
