#include "stockdocs/costing/closing.h"
#include "stockdocs/costing/month.h"
#include "support/test_firm.h"
#include "trade/carry_forward/carried_month.h"

#include <gmock/gmock.h>

namespace qnvex::stockdocs {
namespace {

/// The month's goods: code, opening, sold, bought and closing quantities and prices.
QStringList monthOf(Session& session, trade::MovementProfile profile, const Month& month) {
    QStringList rows;
    for (const Row& row : calculateMonth(session, profile, month)) {
        QString line = row[monthly::goodno];
        for (const monthly::Figures& figures : {monthly::opening, monthly::sold, monthly::bought, monthly::closing})
            line += " " + row[figures.quantity].toString() + "@" + row[figures.price].toString();
        rows << line;
    }
    return rows;
}

// The month after a carried-forward one opens from what the closing kept, and counts what came after: the carry-forward
// changes neither.
TEST(CarriedForwardMonthEnd, TheNextMonthIsWorkedOutAsBefore) {
    TestFirm firm;
    trade::Month carried(firm.session);
    carried.make();
    const Date march(2025, 3, 1), april(2025, 4, 1);
    ASSERT_TRUE(closeMonth(firm.session, {"", "1403", march, march.lastOfMonth()}));
    const Month next{"1403", "1404", april, april.lastOfMonth()};
    const QStringList closing = monthOf(firm.session, trade::MovementProfile::monthClosing, next),
                      report = monthOf(firm.session, trade::MovementProfile::monthlyReport, next);
    ASSERT_FALSE(report.isEmpty());

    const trade::CarriedForward done = trade::carryForward(
        firm.session, carried.everything(), trade::previewCarryForward(firm.session, carried.everything()), "outptran");
    ASSERT_EQ(done.documents, 6);
    EXPECT_EQ(monthOf(firm.session, trade::MovementProfile::monthClosing, next), closing);
    EXPECT_EQ(monthOf(firm.session, trade::MovementProfile::monthlyReport, next), report);
}

} // namespace
} // namespace qnvex::stockdocs
