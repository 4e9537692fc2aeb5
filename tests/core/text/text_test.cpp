/*
 * Pins down the text helpers by input and exact output: number masks, grouped numbers, amounts in
 * capital numerals, cost codes, check digits and memo trimming. The functions are called directly,
 * with no session or store.
 */
#include "core/text/check_digits.h"
#include "core/text/memo.h"
#include "core/text/numbers.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

TEST(NumberText, Masks) {
    EXPECT_EQ(getimk(5, 0), "99999");
    EXPECT_EQ(getimk(14, 2), "99999999999.99");
    EXPECT_EQ(getpiccomma(13, 2), "99,999,999.99");
    EXPECT_EQ(getpiccomma(12, 0), "9,999,999,999");
    // Ten characters cannot hold nine decimals here, so the width wins: two digits, the point and
    // seven decimals.
    EXPECT_EQ(getpiccomma(10, 9), "99.9999999");
}

TEST(NumberText, GroupedNumbersKeepEveryDigitAndTheSign) {
    EXPECT_EQ(getcomma(98765.432_d, 10, 2), "   98,765.43");
    // Rounding to zero drops the minus sign, and the result is 12 wide: the 10 asked for and two
    // for separators.
    EXPECT_EQ(getcomma(-0.004_d, 10, 2), "        0.00");
    EXPECT_EQ(getcomma(-1234567, 6, 0), "-1,234,567");
    // Where the number does not fit, decimals and separators give way before any digit does:
    // -123456.5 is rounded to -123457.
    EXPECT_EQ(getcomma(-123456.5_d, 6, 2), "-123457");
}

TEST(NumberText, AmountsInCapitalNumerals) {
    // Amounts are rounded to whole units first, so 0.49 has no numeral and 1234.5 reads as 1235.
    // Digits are named in groups of four, and gaps get no word for zero: 1005 is 壹仟伍.
    const std::pair<Decimal, QString> cases[] = {
        {0.49_d, "圓整"},
        {10, "壹拾圓整"},
        {1005, "壹仟伍圓整"},
        {10'500, "壹萬伍佰圓整"},
        {1234.5_d, "壹仟貳佰參拾伍圓整"},
        {12'300'000, "壹仟貳佰參拾萬圓整"},
        {123'456'789, "壹億貳仟參佰肆拾伍萬陸仟柒佰捌拾玖圓整"},
        {100'000'000, "壹億圓整"},
        {1'020'000'000'003, "壹萬貳佰億參圓整"},
        {-1000, "＜負＞壹仟圓整"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(capprice(amount), text);
}

TEST(NumberText, CostCodes) {
    // The first ten letters stand for 0 to 9, the eleventh for the point and the thirteenth for
    // minus: -567.80 gives M, FGH, K, IA. With ten letters the point becomes a blank.
    EXPECT_EQ(ntop(-567.8_d, "ABCDEFGHIJKLM", 2), "MFGHKIA");
    EXPECT_EQ(ntop(1.5_d, "ABCDEFGHIJ", 1), "B F");
}

TEST(CheckDigits, PassOnlySoundNumbers) {
    // A seventh digit of 7 weighs 7 x 4 = 28, whose digit sum 10 may count as 10 or 1. So 10000079
    // passes with 1 + 10 + 9 = 20 and 10000078 with 1 + 1 + 8 = 10, but 10000089 gives 15, which
    // ten does not divide.
    const std::tuple<QString, QString, bool> cases[] = {
        {"C", " 10000079 ", true},  {"C", "10000078", true},   {"C", "10000077", false},  {"C", "10000089", false},
        {"C", "0000000", false},    {"C", "ABCDEFGH", false},  {"P", "T200000009", true}, {"P", "t200000009", true},
        {"P", "T200000008", false}, {"P", "A123456789", true}, {"P", "W100000001", true}, {"P", "O100000004", true},
        {"P", "1200000009", false}, {"P", "", false},          {"X", "10000079", false},
    };
    for (const auto& [kind, number, passes] : cases)
        EXPECT_EQ(chkid(kind, number), passes) << number.toStdString();
}

TEST(MemoText, LinesAreJoinedDirectly) {
    EXPECT_EQ(getmemotrim("  甲 一\r\n乙  "), "甲 一乙");
}

} // namespace
} // namespace qnvex
