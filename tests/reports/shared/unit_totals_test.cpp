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
    // Per unit: rows of which it takes each fifth, quantities 0 to 1.5 by quarters in turn.
    Decimal box, pieces, bottle;
    for (int row = 0; row < 120'000; ++row) {
        const Decimal quantity = Decimal(row % 7) / 4;
        (row % 5 == 1 || row % 5 == 4 ? pieces : row % 5 == 3 ? bottle : box) += quantity;
    }
    const auto shown = [](const Decimal& sum, const QString& unit) {
        return sum.rounded(2).toFixed(2).trimmed() + unit + "   ";
    };
    EXPECT_EQ(unitTotals(rows, 2), shown(pieces, "PCS") + shown(bottle, "瓶") + shown(box, "箱"));
}

} // namespace
} // namespace qnvex::reports
