#pragma once

// The check of each sales line's quantity against what its quantity formula gives.

#include "core/settings/settings.h"
#include "platform/store/work_table.h"

namespace qnvex::reports {

inline constexpr auto formulaQuantity = numberColumn("funqty", 13, 4);
/// Wide enough for any deviation, so that a formula that gives next to nothing is shown rather than refused.
inline constexpr auto formulaDeviation = numberColumn("funrate", 20, 2);

/// What a formula with its values written in comes to, in `quantityDecimals`: 0 for an empty formula, one that is no
/// arithmetic of numbers, a division by zero, and a value wider than ten characters.
Decimal formulaValue(const QString& formula, int quantityDecimals);

/// The lines with `calfun` written out and the two columns above: the formula's value and how far, in percent, the
/// quantity is from it. With a tolerance above 0 only the lines further from it than that are kept.
WorkTable checkedFormulas(const Settings& settings, const WorkTable& lines, Decimal tolerance);

} // namespace qnvex::reports
