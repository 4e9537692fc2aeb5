#pragma once

// The quantity formula of a sales line with the line's own terms written into it, as the reports print it.

#include "core/settings/settings.h"
#include "platform/store/row.h"

namespace qnvex::reports {

/// The line's `calfun` with each of nA to nE (exact case) replaced by `pquan1`, `pquan2`, `pqty1`, `pqty2` and
/// `pqty4`, written with the decimals that the settings give that term. A blank formula stays blank.
QString formulaWithValues(const Settings& settings, const Row& line);

} // namespace qnvex::reports
