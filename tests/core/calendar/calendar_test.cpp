/*
 * Checks the calendar functions that turn dates into texts and texts into dates, mostly by tables
 * of cases. The date style is passed in as an argument, so no firm or session is needed. The
 * largest part is about getdate1, which takes a date or its digits, replaces chosen parts, and
 * returns either a result or a refusal.
 */
#include "core/calendar/calendar.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

TEST(Calendar, DaysOfAMonthAndEnglishDates) {
    // The style tells how the year is counted: 113 in the era is 2024, a leap year, while 2023 is
    // taken as it stands.
    EXPECT_EQ(getMmaxday(DateStyle::era, 113, 2), 29);
    EXPECT_EQ(getMmaxday(DateStyle::monthDayYear, 2023, 12), 31);
    EXPECT_EQ(capdate(Date(2024, 3, 5)), "MAR. 5 ,2024");
    EXPECT_EQ(capdate(Date(2024, 5, 1)), "MAY 1 ,2024");
    EXPECT_EQ(capdate(Date()), "");
}

TEST(Calendar, AMonthIsHeadedAsTheStyleWritesItsDaysWithoutTheDay) {
    // The list takes its element type from the first entry, so whichever case comes first must
    // spell out std::tuple. Era year 1 is 1912 and is padded to three digits.
    for (const auto& [style, march, farBack] : {std::tuple{DateStyle::era, "113.03", "001.01"},
                                                {DateStyle::monthDayYear, "03/2024", "01/1912"},
                                                {DateStyle::yearMonthDay, "2024/03", "1912/01"},
                                                {DateStyle::dayMonthYear, "03/2024", "01/1912"}}) {
        EXPECT_EQ(monthHeading(Date(2024, 3, 31), style), march) << int(style);
        EXPECT_EQ(monthHeading(Date(1912, 1, 1), style), farBack) << int(style);
        EXPECT_EQ(monthHeading(Date(), style), "") << int(style);
    }
}

TEST(Calendar, TheClosingDateIsReadInEitherCountOfYears) {
    // Both texts have four digits for the year, so its size tells the count: 95 is an era year, 95
    // + 1911 = 2006, and 2006 is already a calendar year.
    EXPECT_EQ(getdate("0095.01.31"), Date(2006, 1, 31));
    EXPECT_EQ(getdate("2006.01.31"), Date(2006, 1, 31));
    // A text of the right shape still gives no date when the day does not exist, as 30 February of
    // era year 113.
    for (const char* unset : {"", "    .  .  ", "0000000000", "0113.02.30"})
        EXPECT_EQ(getdate(unset), Date()) << unset;
}

// One call of getdate1 and its answer. A year, month or day of "0" keeps that part of the given
// date; anything else replaces it. The result is a Value because the wanted parts come back as
// text, but DYMD as a date.
struct Built {
    DateStyle style;
    const char* kind;
    Value given;
    const char *year, *month, *day, *wanted;
    Value result;
};

TEST(Calendar, BuildsDatesAndPartsWithPartsReplaced) {
    using enum DateStyle;
    const Date march5(2023, 3, 5);
    // Kind D is given a date and kind C eight digits, year first whatever the style; the style
    // only settles how years are counted. Kind and wanted are read in capitals or in small
    // letters, but a mix such as Ym is not known and gives the whole date. A replaced part is set
    // to the right of its width: 113 becomes " 113", 3 becomes " 3", and 12345 keeps its last four
    // digits. A replaced day is cut to the month's length, so 31 in February 2024 becomes 29.
    const Built cases[] = {
        {era, "D", march5, "0", "0", "0", "Y", "0112"},
        {era, "d", march5, "0", "0", "0", "m", "03"},
        {era, "D", march5, "0", "0", "0", "D", "05"},
        {era, "D", march5, "0", "0", "0", "YM", "011203"},
        {era, "D", march5, "0", "0", "0", "MD", "0305"},
        {era, "D", march5, "0", "0", "0", "CYMD", "01120305"},
        {era, "D", march5, "0", "0", "0", "DYMD", march5},
        {era, "C", "01120305", "0", "0", "0", "dymd", march5},
        {era, "D", march5, "113", "0", "0", "Y", " 113"},
        {era, "D", march5, "113", "2", "31", "DYMD", Date(2024, 2, 29)},
        // The day is fitted to February of the year that the override gives, in the calendar's count.
        {yearMonthDay, "C", "20240115", "0", "02", "31", "DYMD", Date(2024, 2, 29)},
        {yearMonthDay, "C", "20230115", "0", "02", "31", "DYMD", Date(2023, 2, 28)},
        {monthDayYear, "C", "20240115", "0", "02", "30", "DYMD", Date(2024, 2, 29)},
        {dayMonthYear, "C", "20230115", "0", "02", "29", "DYMD", Date(2023, 2, 28)},
        {yearMonthDay, "C", "20240115", "0", "4", "31", "DYMD", Date(2024, 4, 30)},
        {yearMonthDay, "C", "20240115", "0", "11", "31", "D", "30"},
        {yearMonthDay, "C", "20240115", "0", "12", "31", "D", "31"},
        // A kept day is not fitted: 31 February is no date, though its text is written.
        {yearMonthDay, "C", "20240131", "0", "02", "0", "DYMD", Date()},
        {yearMonthDay, "C", "20240131", "0", "02", "0", "CYMD", "20240231"},
        {yearMonthDay, "C", "20240131", "0", "3", "0", "M", " 3"},
        {yearMonthDay, "C", "20240131", "0", "0", "7", "MD", "01 7"},
        {yearMonthDay, "C", "20240131", "12345", "0", "0", "Y", "2345"},
        {yearMonthDay, "C", "20240131", "0", "0", "0", "Ym", Date(2024, 1, 31)},
        {yearMonthDay, "C", "20240131", "0", "0", "0", "", Date(2024, 1, 31)},
        // An empty date has no parts until they are given.
        {era, "D", Date(), "0", "0", "0", "DYMD", Date()},
        {era, "D", Date(), "0", "0", "0", "CYMD", "        "},
        {era, "D", Date(), "113", "3", "5", "DYMD", Date(2024, 3, 5)},
    };
    for (const auto& [style, kind, given, year, month, day, wanted, result] : cases) {
        const BuiltDate built = getdate1(kind, given, year, month, day, wanted, style);
        EXPECT_EQ(built.result, result) << kind << given.toText().toStdString() << year << month << day << wanted;
        // Even the cases that end in an empty date are accepted, so an empty result alone does not
        // mean a refusal.
        EXPECT_EQ(built.refusal, "");
    }
    // A setting that names no style builds no date, though it keeps the texts.
    EXPECT_EQ(getdate1("C", "20240131", "0", "0", "0", "DYMD", std::nullopt).result, Date());
    EXPECT_EQ(getdate1("C", "20240131", "0", "0", "0", "YM", std::nullopt).result, "202401");
    // Without a style the year of a date is written in the calendar's count, not the era's.
    EXPECT_EQ(getdate1("D", Date(2024, 1, 31), "0", "0", "0", "Y", std::nullopt).result, "2024");
}

TEST(Calendar, RefusesAMissingKindAndPartsOutOfRange) {
    // Only the exact text "0" keeps a part. "00" is taken as a month and refused, as are letters.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"X", "0", "0", "程式錯誤getdate(日期型態沒有輸入)"},
        {"C", "13", "0", "程式錯誤getdate(日期月份輸入錯誤<1 or >12)"},
        {"C", "00", "0", "程式錯誤getdate(日期月份輸入錯誤<1 or >12)"},
        {"C", "ab", "0", "程式錯誤getdate(日期月份輸入錯誤<1 or >12)"},
        {"C", "0", "32", "程式錯誤getdate(日期天數輸入錯誤<1 or >31)"},
        {"C", "0", "-1", "程式錯誤getdate(日期天數輸入錯誤<1 or >31)"},
    };
    for (const auto& [kind, month, day, why] : cases) {
        // Only the year is asked for, yet a wrong month or day still refuses the whole call.
        const BuiltDate built = getdate1(kind, "20240131", "0", month, day, "Y", DateStyle::yearMonthDay);
        EXPECT_EQ(built.refusal, why) << kind << month << day;
        // A refused call gives an empty date even where a text was wanted.
        EXPECT_EQ(built.result, Date()) << kind << month << day;
    }
}

} // namespace
} // namespace qnvex
