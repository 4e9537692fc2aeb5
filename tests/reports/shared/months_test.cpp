/*
 * Checks how dated amounts spread over the twelve months of a year by code, and which days a year
 * spans under each date style. The tables are built from short lists and flattened to one line of
 * text per code, so that an expectation reads as the whole result.
 */
#include "reports/shared/months.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;

constexpr auto code = textColumn("ctmno", 10);
constexpr auto day = dateColumn("tradedate");
constexpr auto amount = numberColumn("amount", 14, 4);

WorkTable dated(const std::vector<std::tuple<QString, Date, Decimal>>& rows) {
    WorkTable table({code, day, amount});
    for (const auto& [customer, date, figure] : rows)
        table.append().set(code, customer).set(day, date).set(amount, figure);
    return table;
}

/// Each row as its code, its non-zero months as month:amount, and its total.
std::vector<QString> shown(const WorkTable& spread) {
    std::vector<QString> lines;
    for (const Row& row : spread) {
        QString line = row[code];
        // monthColumns counts from 0 and the text from 1, so January, at index 0, shows as 1.
        for (int index = 0; index < 12; ++index)
            if (row[monthColumns[index]] != Decimal())
                line += QString(" %1:%2").arg(index + 1).arg(row[monthColumns[index]].toString());
        lines.push_back(line + " = " + row[yearTotal].toString());
    }
    return lines;
}

// C1 takes 30 + 12.5 = 42.5 in January and C2 takes 100 - 40 = 60 in December. The rows go in
// unsorted and come out by code as text, C10 ahead of C2.
TEST(MonthSpread, AddsEachAmountIntoItsCodesMonth) {
    const WorkTable rows = dated({
        {"C2", Date(2024, 12, 31), 100},
        {"C1", Date(2024, 1, 1), 30},
        {"C2", Date(2024, 12, 1), -40},
        {"C1", Date(2024, 3, 5), 0.0004_d},
        {"C1", Date(2024, 3, 6), 0.0004_d},
        {"C1", Date(2024, 1, 31), 12.5_d},
        {"C10", Date(2024, 6, 1), 5},
        {"C10", Date(2024, 6, 2), -5},
        {"C3", Date(), 9},
    });
    // Three decimals: 0.0008 in March holds as 0.001; a code whose months cancel, or that has no month, still has
    // its row.
    EXPECT_THAT(shown(spreadOverMonths(rows, code, monthOfDate(day), amount)),
                ElementsAre("C1 1:42.5 3:0.001 = 42.501", "C10 = 0", "C2 12:60 = 60", "C3 = 0"));
    EXPECT_TRUE(spreadOverMonths(WorkTable({code, day, amount}), code, monthOfDate(day), amount).empty());
}

// Year 113 of the era style is 113 + 1911 = 2024; the other two styles take the year as it stands.
TEST(MonthSpread, TakesTheYearAsTheDateStyleCountsIt) {
    EXPECT_EQ(daysOfYear(113, DateStyle::era), std::pair(Date(2024, 1, 1), Date(2024, 12, 31)));
    EXPECT_EQ(daysOfYear(2024, DateStyle::yearMonthDay), std::pair(Date(2024, 1, 1), Date(2024, 12, 31)));
    EXPECT_EQ(daysOfYear(2024, DateStyle::dayMonthYear), std::pair(Date(2024, 1, 1), Date(2024, 12, 31)));
}

} // namespace
} // namespace qnvex::reports
