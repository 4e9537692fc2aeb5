#pragma once

// The customers' points: what each sale earned and spent and each return took back, and the balances.

#include "framework/forms.h"

namespace qnvex::reports {

void registerPointsReports(FormRegistry& forms);

} // namespace qnvex::reports
