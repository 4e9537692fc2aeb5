#include "core/calendar/calendar.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

TEST(Calendar, DaysOfAMonthAndEnglishDates) {
    EXPECT_EQ(getMmaxday(DateStyle::era, 113, 2), 29);
    EXPECT_EQ(getMmaxday(DateStyle::monthDayYear, 2023, 12), 31);
    EXPECT_EQ(capdate(Date(2024, 3, 5)), "MAR. 5 ,2024");
    EXPECT_EQ(capdate(Date(2024, 5, 1)), "MAY 1 ,2024");
    EXPECT_EQ(capdate(Date()), "");
}

TEST(Calendar, TheClosingDateIsReadInEitherCountOfYears) {
    EXPECT_EQ(getdate("0095.01.31"), Date(2006, 1, 31));
    EXPECT_EQ(getdate("2006.01.31"), Date(2006, 1, 31));
    for (const char* unset : {"", "    .  .  ", "0000000000", "0113.02.30"})
        EXPECT_EQ(getdate(unset), Date()) << unset;
}

} // namespace
} // namespace qnvex
