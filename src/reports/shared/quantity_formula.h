#pragma once

// The formula by which a line's quantity or price was worked out, as a report prints it.

#include "core/settings/settings.h"
#include "platform/store/row.h"

#include <array>

namespace qnvex::reports {

/// The line's `calfun` with its terms nA to nE (`pquan1`, `pquan2`, `pqty1`, `pqty2`, `pqty4`, exact case) written
/// with the decimals given for each, halves away from zero: nA*nB with 2.5 and 4 reads 3*4 in whole numbers. A line
/// without a formula gives a blank.
QString formulaWithTerms(const Row& line, const std::array<int, 5>& decimals = {});

/// The decimals that the settings give the five terms of a formula.
std::array<int, 5> termDecimals(const Settings& settings);

} // namespace qnvex::reports
