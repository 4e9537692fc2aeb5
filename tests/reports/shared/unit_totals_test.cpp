#include "reports/shared/unit_totals.h"
#include "schema/tables/opitem.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

TEST(UnitTotals, AddUpEachUnitOverManyRowsInBig5OrderWithTheBlanksThatEndAUnitLeftOut) {
    // Enough rows to be added up in parts at once, with units that change from row to row and repeat far apart.
    WorkTable rows({opitem::unit, opitem::tradeqty});
    const QString units[] = {"箱", "PCS", "箱 ", "瓶", "PCS"};
    for (int row = 0; row < 120'000; ++row)
        rows.append().set(opitem::unit, units[row % 5]).set(opitem::tradeqty, Decimal(row % 7) / 4);
    // Per unit, of the rows that it takes each fifth of, the quantities 0 to 1.5 by quarters in turn.
    EXPECT_EQ(unitTotals(rows, 2), "36000.00PCS   18000.50瓶   35998.75箱   ");
}

} // namespace
} // namespace qnvex::reports
