/*
 * Checks the short code that names an accounts month, both as written from a date and as read back
 * to the first day of its month. The code follows the date style and the four-digit setting of the
 * firm, while reading it back is given the style alone. A second table covers the closing day,
 * which decides whether a document still belongs to its own month or to the next.
 */
#include "core/calendar/accounts_month.h"
#include "core/settings/system.h"
#include "support/test_firm.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

using enum DateStyle;

class AccountsMonth : public testing::Test, public TestFirm {};

TEST_F(AccountsMonth, EveryFormIsReadBack) {
    // In the era style 2024 is year 113, written as 13 in two digits and as 0113 in four.
    const std::tuple<DateStyle, bool, QString> cases[] = {
        {era, false, "1303"}, {era, true, "011303"}, {yearMonthDay, false, "2403"}, {yearMonthDay, true, "202403"}};
    for (const auto& [style, fourDigits, code] : cases) {
        settings.set(setting::dateStyle, int(style));
        settings.set(setting::fourDigitMonth, fourDigits);
        EXPECT_EQ(accountsMonth(session, Date(2024, 3, 31)), code);
        EXPECT_EQ(startOfAccountsMonth(code, style), Date(2024, 3, 1));
    }
    EXPECT_EQ(startOfAccountsMonth("1303", era), Date(2024, 3, 1));
    // Two digits stand for a year near the present: 13 is read as 113, but 99 as 99, which is
    // 2010.
    EXPECT_EQ(startOfAccountsMonth("9912", era), Date(2010, 12, 1));
    for (const char* wrong : {"", "11313", "+1303", "303", "三月"})
        EXPECT_EQ(startOfAccountsMonth(wrong, era), Date()) << wrong;
}

TEST_F(AccountsMonth, ADocumentAfterTheClosingDayGoesToTheNextMonth) {
    // Closing day 0 sets no limit. With 25, 26 December 2024 passes into the next year as 1401.
    // With 28, 29 February 2024 goes to March, but 28 February 2025 stays. The codes rely on the
    // style that the firm starts with, as no setting is made here.
    const std::tuple<int, Date, QString> cases[] = {
        {0, {2024, 3, 31}, "1303"},
        {25, {2024, 3, 25}, "1303"},
        {25, {2024, 3, 26}, "1304"},
        {25, {2024, 12, 26}, "1401"},
        {25, {}, ""},
        // A closing day at or past the month's last day takes in the whole month.
        {31, {2024, 3, 30}, "1303"},
        {31, {2024, 3, 31}, "1303"},
        {30, {2024, 3, 31}, "1304"},
        {31, {2024, 4, 30}, "1304"},
        {30, {2024, 4, 30}, "1304"},
        {29, {2024, 4, 30}, "1305"},
        {28, {2024, 2, 29}, "1303"},
        {29, {2024, 2, 29}, "1302"},
        {30, {2024, 2, 29}, "1302"},
        {31, {2024, 2, 29}, "1302"},
        {27, {2025, 2, 28}, "1403"},
        {28, {2025, 2, 28}, "1402"},
        {29, {2025, 2, 28}, "1402"},
        {31, {2025, 2, 28}, "1402"},
        {28, {2025, 2, 27}, "1402"},
        {32, {2024, 3, 31}, "1303"},
    };
    for (const auto& [closingDay, date, code] : cases)
        EXPECT_EQ(getdebtm(session, closingDay, date), code) << closingDay << " " << date.toIso().toStdString();
}

} // namespace
} // namespace qnvex
