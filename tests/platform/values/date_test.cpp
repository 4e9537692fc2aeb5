/*
 * Holds Date to its text forms, parsing and month arithmetic, and Value to its conversions,
 * blankness and order, by direct calls on the two types. A style is tested both ways, so what
 * toString writes must come back through parse. The empty Date runs through the whole: blank text
 * gives it, arithmetic keeps it, and a Value holding it is blank.
 */
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

using enum DateStyle;

TEST(Date, ShowsAndParsesInEveryStyle) {
    const Date day(2024, 3, 5);
    const std::pair<DateStyle, QString> cases[] = {
        {era, "113.03.05"}, {monthDayYear, "03/05/2024"}, {yearMonthDay, "2024/03/05"}, {dayMonthYear, "05/03/2024"}};
    for (const auto& [style, text] : cases) {
        EXPECT_EQ(day.toString(style), text);
        EXPECT_EQ(Date::parse(text, style), day);
        // The digits alone must do as well: the era text becomes 1130305, the month-first one
        // 03052024.
        EXPECT_EQ(Date::parse(QString(text).remove(u'.').remove(u'/'), style), day);
        EXPECT_EQ(Date().toString(style), "");
        EXPECT_EQ(Date::parse(u"  /  /  ", style), Date());
        // 1905 lies before era year 1, which is 1912, and 1950 is era year 39, so neither has a
        // three-digit era year.
        for (const Date other : {Date(1905, 12, 31), Date(1950, 1, 1)})
            EXPECT_EQ(Date::parse(other.toString(style), style), other);
    }
    // Era year 99 is 99 + 1911 = 2010.
    EXPECT_EQ(Date::parse(u"99-1-2", era), Date(2010, 1, 2));
    EXPECT_EQ(Date::parse(u"0095.01.01", era), Date(2006, 1, 1));
}

TEST(Date, RefusesPartialAndImpossibleDates) {
    // nullopt marks a refusal and differs from the empty Date. Era year 112 is 2023, which has no
    // 29 February.
    for (const QString text : {"113.03.  ", "112.02.29", "113.13.01", "0305", "0.1.1", "明天", "113.3.5.1"})
        EXPECT_EQ(Date::parse(text, era), std::nullopt) << text.toStdString();
    EXPECT_EQ(Date::parse(u"24/03/05", yearMonthDay), std::nullopt);
    EXPECT_EQ(Date::fromIso(u"2024-3-5"), Date());
}

TEST(Date, TheEmptyDateSortsFirstAndStaysEmpty) {
    EXPECT_LT(Date(), Date(1, 1, 1));
    EXPECT_EQ(Date().addDays(5).addMonths(1).lastOfMonth(), Date());
    EXPECT_EQ(Date().daysTo(Date(2024, 1, 1)), 0);
    // February 2024 has no 31st, so the day is held at the month's last.
    EXPECT_EQ(Date(2024, 1, 31).addMonths(1), Date(2024, 2, 29));
    EXPECT_EQ(Date(2023, 2, 3).lastOfMonth(), Date(2023, 2, 28));
}

TEST(Value, ConvertsBetweenKindsWithoutFailing) {
    const DateTime moment(Date(2024, 3, 5), QTime(14, 30, 9));
    EXPECT_EQ(Value(moment).toText(), "2024-03-05 14:30:09");
    EXPECT_EQ(Value("2024-03-05 14:30:09").toDateTime(), moment);
    EXPECT_EQ(Value("20240305").toDate(), moment.date());
    EXPECT_EQ(Value("12箱").toDecimal(), 12);
    EXPECT_TRUE(Value(Value(true).toText()).toBool());
    EXPECT_TRUE(Value(5).toDate().isEmpty());
    for (const Value& blank : {Value(), Value(""), Value(0.00_d), Value(Date()), Value(false)})
        EXPECT_TRUE(blank.isBlank());
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_LT(Value(), Value(""));
    // By code point 退 (U+9000) would come after 貨 (U+8CA8), so text is not ordered by code point.
    EXPECT_LT(Value("退"), Value("貨"));
}

} // namespace
} // namespace qnvex
