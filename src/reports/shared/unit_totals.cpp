#include "reports/shared/unit_totals.h"

#include "platform/values/big5.h"
#include "schema/tables/opitem.h"

#include <map>

namespace qnvex::reports {

void takeGoodsUnits(WorkTable& rows) {
    for (Row& row : rows)
        row.set(opitem::unit, row[goodsUnit]);
}

namespace {

QString written(const std::map<QString, Decimal, big5::Less>& byUnit, int quantityDecimals) {
    QString text;
    for (const auto& [unit, quantity] : byUnit)
        text += quantity.rounded(quantityDecimals).toFixed(quantityDecimals).trimmed() + unit + "   ";
    return text;
}

} // namespace

QString unitTotals(const WorkTable& rows, int quantityDecimals) {
    std::map<QString, Decimal, big5::Less> byUnit;
    for (const Row& row : rows)
        byUnit[row[opitem::unit].trimmed()] += row[opitem::tradeqty];
    return written(byUnit, quantityDecimals);
}

QString unitTotals(const std::map<QString, Decimal>& byUnit, int quantityDecimals) {
    std::map<QString, Decimal, big5::Less> inOrder;
    for (const auto& [unit, quantity] : byUnit)
        inOrder[unit.trimmed()] += quantity;
    return written(inOrder, quantityDecimals);
}

} // namespace qnvex::reports
