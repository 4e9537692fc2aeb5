#pragma once

// What the goods and the salespeople earned: sales, cost and gross profit over a period.

#include "framework/forms.h"

namespace qnvex::reports {

void registerProfitReports(FormRegistry& forms);

} // namespace qnvex::reports
