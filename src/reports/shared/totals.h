#pragma once

// How a report holds what it adds up over many lines.

#include "platform/store/column.h"

#include <algorithm>

namespace qnvex::reports {

/// The number column as a total of many lines holds it, at its decimals: as wide as a work table's own numbers, since a
/// firm's year of lines adds up to more than a line's own column holds.
constexpr Column<Decimal> asTotal(Column<Decimal> column) {
    column.width = std::max(column.width, numberColumn(Name()).width);
    return column;
}

} // namespace qnvex::reports
