#pragma once

// What the sales reports print beside their lines: the quantities added up by unit.

#include "platform/store/work_table.h"

#include <map>

namespace qnvex::reports {

/// Beside each line's own unit, the unit that its goods item has on file: empty for goods not on file.
inline constexpr auto goodsUnit = textColumn("gunit", 4);

/// Sets each row's `unit` to its goods item's, from `goodsUnit`.
void takeGoodsUnits(WorkTable& rows);

/// The rows' `tradeqty` added up by `unit`, in the order of the units, each as its sum in `quantityDecimals`, its unit
/// and three blanks: "35BOX   120PCS   ".
QString unitTotals(const WorkTable& rows, int quantityDecimals);
/// The same of quantities already added up by unit, each unit without the blanks that end it.
QString unitTotals(const std::map<QString, Decimal>& byUnit, int quantityDecimals);

} // namespace qnvex::reports
