#pragma once

// The formula by which a line's quantity or price was worked out, as a report prints it.

#include "platform/store/row.h"

namespace qnvex::reports {

/// The line's `calfun` with its terms nA to nE (`pquan1`, `pquan2`, `pqty1`, `pqty2`, `pqty4`) written as the whole
/// numbers that they hold: nA*nB with 2.5 and 4 reads 3*4. A line without a formula gives a blank.
QString formulaWithTerms(const Row& line);

} // namespace qnvex::reports
